#pragma once
// The characters a shot has already hit (a piercing shot or a sword meets
// each one once): kept in the order of the hits, which the state hash reads,
// and found by handle in a sorted copy, so that a shot that has passed
// through a crowd does not walk all of it at every character it meets. The
// last few hits are also kept in the list itself: a shot goes on meeting the
// character it is passing through for several steps, and most shots hit only
// a few, so most look-ups end there without reaching the sorted copy.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/Obj.h"

class cHitList {
public:
    bool Contains(const cObjRef& r) const {
        const uint64_t nHandle = r.GetHandle();
        for (uint32_t i = 0; i < m_nRecent; i++)
            if (m_anRecent[i] == nHandle) return true;
        // Up to RECENT hits, every one is among the recent ones.
        if (m_nCount <= RECENT) return false;
        return std::binary_search(m_vecSorted.begin(), m_vecSorted.end(), nHandle);
    }
    void Add(const cObjRef& r) {
        const uint64_t nHandle = r.GetHandle();
        m_vecOrder.push_back(r);
        m_vecSorted.insert(std::upper_bound(m_vecSorted.begin(), m_vecSorted.end(), nHandle), nHandle);
        m_nCount++;
        m_anRecent[m_nNextRecent] = nHandle;
        m_nNextRecent = (m_nNextRecent + 1) % RECENT;
        if (m_nRecent < RECENT) m_nRecent++;
    }
    void Clear() {
        m_vecOrder.clear();
        m_vecSorted.clear();
        m_nCount = m_nRecent = m_nNextRecent = 0;
    }
    std::size_t size() const { return m_vecOrder.size(); }
    bool empty() const { return m_vecOrder.empty(); }
    std::vector<cObjRef>::const_iterator begin() const { return m_vecOrder.begin(); }
    std::vector<cObjRef>::const_iterator end() const { return m_vecOrder.end(); }

private:
    static constexpr uint32_t RECENT = 4;
    uint64_t m_anRecent[RECENT] = {0, 0, 0, 0};   // the last hits, a ring
    uint32_t m_nRecent = 0;                       // how many of them are set
    uint32_t m_nNextRecent = 0;                   // where the next hit goes
    std::size_t m_nCount = 0;                     // every hit
    std::vector<cObjRef> m_vecOrder;
    std::vector<uint64_t> m_vecSorted;   // the handles, in increasing order
};
