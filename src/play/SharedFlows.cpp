#include "play/SharedFlows.h"

#include <algorithm>

template <class L>
L cSharedFlows::DerivedIn(MADE<L>& made, const L& src, int nStep, const std::vector<int32_t>& vKey,
                          const std::function<void(typename L::List&)>& fnMake) {
    if (!src.IsShareable()) {
        // A list something may still change through is nobody's source:
        // its result is made for this holder alone.
        L own = src;
        fnMake(own.Edit());
        own.Seal();
        return own;
    }
    auto key = std::make_tuple(src.Body(), nStep, vKey);
    auto it = made.mapMade.find(key);
    if (it != made.mapMade.end()) return it->second.Result;
    typename MADE<L>::ENTRY e;
    e.Src = src;
    e.Result = src;
    fnMake(e.Result.Edit());
    // Nothing handed out by Edit is kept: the result is shared from now on.
    e.Result.Seal();
    return made.mapMade.emplace(std::move(key), std::move(e)).first->second.Result;
}

cFlowList cSharedFlows::Derived(const cFlowList& src, int nStep, const std::vector<int32_t>& vKey,
                                const std::function<void(cFlowList::List&)>& fnMake) {
    return DerivedIn(m_Flows, src, nStep, vKey, fnMake);
}

cCmdList cSharedFlows::Derived(const cCmdList& src, int nStep, const std::vector<int32_t>& vKey,
                               const std::function<void(cCmdList::List&)>& fnMake) {
    return DerivedIn(m_Cmds, src, nStep, vKey, fnMake);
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
    m_Flows.mapMade.clear();
    m_Cmds.mapMade.clear();
    m_mapRuns.clear();
}

size_t cSharedFlows::CmdRunListCount() const {
    size_t n = 0;
    for (const auto& [pFlow, v] : m_mapRuns) n += v.size();
    return n;
}
