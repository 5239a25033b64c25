/*
 * Caches flow lists and command lists made ready for play, single-flow changes and command-run
 * lists, so that characters that would build the same thing share one object. Derived lists are
 * keyed on the source body, the step and its outcome; changed flows on the source flow's address
 * and the change; run lists on the flow's address, then compared run by run. Derived and changed
 * entries hold a copy of their source, keeping the keyed address alive. Clear empties all four
 * records together.
 */
#include "play/SharedFlows.h"

#include <algorithm>

template <class L>
L cSharedFlows::DerivedIn(MADE<L>& made, const L& src, int nStep, const std::vector<int32_t>& vKey,
                          const std::function<void(typename L::List&)>& fnMake) {
    // An unshareable source bypasses the record entirely, so DerivedCount does not grow for it.
    if (!src.IsShareable()) {
        // A list something may still change through is nobody's source:
        // its result is made for this holder alone.
        L own = src;
        fnMake(own.Edit());
        own.Seal();
        return own;
    }
    // Keying on Body() lets two cFlowList values over one body hit the same entry; vKey takes part
    // in the key element by element.
    auto key = std::make_tuple(src.Body(), nStep, vKey);
    auto it = made.mapMade.find(key);
    if (it != made.mapMade.end()) return it->second.Result;
    typename MADE<L>::ENTRY e;
    e.Src = src;
    e.Result = src;
    // fnMake works on the result's own list, which starts as a copy of src.
    fnMake(e.Result.Edit());
    // Nothing handed out by Edit is kept: the result is shared from now on.
    e.Result.Seal();
    // The find above missed, so this emplace inserts; the caller receives a copy of the stored
    // result.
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
        // Hint and size are checked first, so the run-by-run comparison runs only on likely
        // matches.
        if (nKnownHint != nHint || pKnown->size() != vRuns.size()) continue;
        if (std::equal(vRuns.begin(), vRuns.end(), pKnown->begin(), SameCmdRun)) return pKnown;
    }
    // On a miss, a copy of vRuns is stored and shared.
    auto p = std::make_shared<cCmdRunList::List>(vRuns);
    vKnown.emplace_back(nHint, p);
    return p;
}

namespace {
constexpr size_t CHANGED_FLOWS_MAX = 512;
}

std::shared_ptr<cFlow> cSharedFlows::ChangedIn(const cFlow* pKey, const CHANGE& change,
                                               const std::function<void(cFlow&)>& fnChange, const cFlowList* pSrcList,
                                               const std::shared_ptr<cFlow>* pSrc) {
    const auto key = std::make_pair(pKey, change);
    auto it = m_mapChanged.find(key);
    if (it != m_mapChanged.end()) return it->second.pResult;
    CHANGED entry;
    if (pSrcList) entry.SrcList = *pSrcList;
    if (pSrc) entry.pSrc = *pSrc;
    // A crowd whose changes never repeat keeps no more than this many.
    if (m_mapChanged.size() >= CHANGED_FLOWS_MAX) m_mapChanged.clear();
    entry.pResult = std::make_shared<cFlow>(*pKey);
    fnChange(*entry.pResult);
    // The copy is made from the flow at pKey, so the source must still be valid here.
    return m_mapChanged.insert_or_assign(key, std::move(entry)).first->second.pResult;
}

std::shared_ptr<cFlow> cSharedFlows::ChangedFlow(const cFlowList& src, size_t nFlow, const CHANGE& change,
                                                 const std::function<void(cFlow&)>& fnChange) {
    // An out-of-range index or an unshareable list yields null and records nothing.
    if (!src.IsShareable() || nFlow >= src.size()) return nullptr;
    return ChangedIn(&src.Get()[nFlow], change, fnChange, &src, nullptr);
}

std::shared_ptr<cFlow> cSharedFlows::ChangedFlow(const std::shared_ptr<cFlow>& pSrc, const CHANGE& change,
                                                 const std::function<void(cFlow&)>& fnChange) {
    if (!pSrc) return nullptr;
    return ChangedIn(pSrc.get(), change, fnChange, nullptr, &pSrc);
}

void cSharedFlows::Clear() {
    m_mapChanged.clear();
    m_Flows.mapMade.clear();
    m_Cmds.mapMade.clear();
    m_mapRuns.clear();
}

size_t cSharedFlows::CmdRunListCount() const {
    size_t n = 0;
    // Totals run lists over all flows: flows holding 3 and 1 lists give 4.
    for (const auto& [pFlow, v] : m_mapRuns) n += v.size();
    return n;
}
