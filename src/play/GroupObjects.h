#pragma once
// The objects of the collision groups' lists in turn, gathered into one
// array before a pass reads them: the gathering waits only for the list
// nodes and the handle table, and the pass over the array can ask for each
// object's lines well before it reads them.
#include <cstddef>
#include <vector>

#include "play/Obj.h"

class cGroupObjects {
public:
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
    const std::vector<cObj*>& Objects() const { return m_vecObj; }
    // Where each list's objects end in Objects().
    const std::vector<size_t>& GroupEnds() const { return m_vecGroupEnd; }

    // How far ahead a pass over the array asks for an object's lines.
    static constexpr size_t PREFETCH_AHEAD = 16;

private:
    std::vector<cObj*> m_vecObj;
    std::vector<size_t> m_vecGroupEnd;
};
