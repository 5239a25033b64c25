#pragma once
// The objects of the collision groups' lists in turn, gathered into one
// array before a pass reads them: the gathering waits only for the list
// nodes and the handle table, and the pass over the array can ask for each
// object's lines well before it reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "play/Obj.h"
#include "play/Prefetch.h"

class cGroupObjects {
public:
    // Gathers the objects of the first nGroups lists, then calls fn(g, nPos,
    // p) for each one that is there and active (and on the screen when
    // bOnScreenOnly), in list order with its group and place in its list
    // (every node counts). Most characters of a long stage are inactive or
    // off the screen: the two flags, side by side in the object's first
    // line, settle those without the lines of its class and its members.
    template <class Fn>
    void ForEachActive(const std::vector<OBJREFLIST>& vecGroup, int nGroups, bool bOnScreenOnly, Fn fn) {
        Gather(vecGroup, nGroups);
        const size_t nObj = m_vecObj.size();
        size_t nGroupStart = 0;
        for (size_t g = 0; g < m_vecGroupEnd.size(); g++) {
            const size_t nEnd = m_vecGroupEnd[g];
            for (size_t i = nGroupStart; i < nEnd; i++) {
                if (i + PREFETCH_AHEAD < nObj)
                    if (const cObj* n = m_vecObj[i + PREFETCH_AHEAD]) PrefetchAt(&n->m_bActive);
                cObj* o = m_vecObj[i];
                if (!o || !o->m_bActive || (bOnScreenOnly && !o->m_bOnScreen)) continue;
                fn(static_cast<uint32_t>(g), static_cast<uint32_t>(i - nGroupStart), o);
            }
            nGroupStart = nEnd;
        }
    }

private:
    // How far ahead a pass over the array asks for an object's lines.
    static constexpr size_t PREFETCH_AHEAD = 16;

    // The objects of the first nGroups lists (null where a reference finds
    // nothing).
    void Gather(const std::vector<OBJREFLIST>& vecGroup, int nGroups) {
        size_t nObj = 0;
        for (int g = 0; g < nGroups; g++) nObj += vecGroup[static_cast<size_t>(g)].size();
        m_vecObj.resize(nObj);
        m_vecGroupEnd.clear();
        size_t k = 0;
        for (int g = 0; g < nGroups; g++) {
            for (const cObjRef& r : vecGroup[static_cast<size_t>(g)]) m_vecObj[k++] = r.Get();
            m_vecGroupEnd.push_back(k);
        }
    }
    std::vector<cObj*> m_vecObj;          // null where a reference finds nothing
    std::vector<size_t> m_vecGroupEnd;    // where each list's objects end in m_vecObj
};
