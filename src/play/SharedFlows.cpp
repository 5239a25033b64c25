#include "play/SharedFlows.h"

#include <algorithm>

cFlowList cSharedFlows::Derived(const cFlowList& src, int nStep, const std::vector<int32_t>& vKey,
                                       const std::function<void(cFlowList::List&)>& fnMake) {
    if (!src.IsShareable()) {
        // A list something may still change through is nobody's source:
        // its result is made for this holder alone.
        cFlowList own = src;
        fnMake(own.Edit());
        own.Seal();
        return own;
    }
    auto key = std::make_tuple(src.Body(), nStep, vKey);
    auto it = m_mapDerived.find(key);
    if (it != m_mapDerived.end()) return it->second.Result;
    DERIVED d;
    d.Src = src;
    d.Result = src;
    fnMake(d.Result.Edit());
    // Nothing handed out by Edit is kept: the result is shared from now on.
    d.Result.Seal();
    return m_mapDerived.emplace(std::move(key), std::move(d)).first->second.Result;
}

std::shared_ptr<cCmdRunList::List> cSharedFlows::CmdRuns(const cFlow* pFlow, int nHint,
                                                         const cCmdRunList::List& vRuns) {
    auto& vKnown = m_mapRuns[pFlow];
    for (const auto& [nKnownHint, pKnown] : vKnown) {
        if (nKnownHint != nHint || pKnown->size() != vRuns.size()) continue;
        if (std::equal(vRuns.begin(), vRuns.end(), pKnown->begin(), SameCmdRun)) return pKnown;
    }
    auto p = std::make_shared<cCmdRunList::List>(vRuns);
    vKnown.emplace_back(nHint, p);
    return p;
}

void cSharedFlows::Clear() {
    m_mapDerived.clear();
    m_mapRuns.clear();
}

size_t cSharedFlows::CmdRunListCount() const {
    size_t n = 0;
    for (const auto& [pFlow, v] : m_mapRuns) n += v.size();
    return n;
}
