#pragma once
// What the characters of one stage share of their flows.
//
// A stage may place ten thousand characters that take the same forty flows
// from one palette entry. Each character's flows are its own value, but
// until one of them changes its flows they all hold the same ones: the
// placement's list itself (cFlowList shares it), or the list made ready for
// play from it (loops expanded, the durations that commands' initialisers
// store), made once per source list and outcome; items' command lists the
// same (their loops expanded). The command runs that a
// flow's insertion makes are shared the same way, once per distinct set of
// runs (cCmdRunList). A character that changes its flows or starts a flow
// gets copies of its own first.
//
// Kept by the play scene from one set-up to the next; a set-up starts it
// afresh.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "flow/FlowRun.h"
#include "stage/FlowList.h"

class cSharedFlows {
public:
    // The steps that make a list ready for play (each keyed on its outcome).
    enum : int { STEP_LOOPS = 1, STEP_INIT_TIMES = 2 };

    // The list fnMake makes of src by step nStep with outcome vKey: made
    // once for src's body and that outcome, shared from then on. Two
    // characters whose step would write the same values into the same list
    // share the result; vKey must therefore hold everything the step
    // writes. A source that is not shareable (something handed out may
    // still change it) gets a result of its own.
    cFlowList Derived(const cFlowList& src, int nStep, const std::vector<int32_t>& vKey,
                      const std::function<void(cFlowList::List&)>& fnMake);
    // The same for an item's command list (the items set up from one
    // placement or palette entry).
    cCmdList Derived(const cCmdList& src, int nStep, const std::vector<int32_t>& vKey,
                     const std::function<void(cCmdList::List&)>& fnMake);
    // A list of command runs equal to vRuns (SameCmdRun for every run) made
    // for the flow at pFlow: one already shared when there is one, else a
    // new one shared from now on. nHint only narrows the search (runs of
    // different hints may still be equal; equal runs of different hints are
    // kept twice).
    std::shared_ptr<cCmdRunList::List> CmdRuns(const cFlow* pFlow, int nHint, const cCmdRunList::List& vRuns);

    // The copy of a flow with one change made by fnChange (change holds
    // all it writes: a command, and what of it takes which value), made once
    // per source flow and change and shared from then on: flow nFlow of the
    // list src (null when src is not shareable), or the copy pSrc. Copies
    // made for the changes of a few hundred sources and values are kept;
    // past that the record starts afresh.
    using CHANGE = std::array<int32_t, 4>;
    std::shared_ptr<cFlow> ChangedFlow(const cFlowList& src, size_t nFlow, const CHANGE& change,
                                       const std::function<void(cFlow&)>& fnChange);
    std::shared_ptr<cFlow> ChangedFlow(const std::shared_ptr<cFlow>& pSrc, const CHANGE& change,
                                       const std::function<void(cFlow&)>& fnChange);
    size_t ChangedFlowCount() const { return m_mapChanged.size(); }

    void Clear();
    size_t DerivedCount() const { return m_Flows.mapMade.size() + m_Cmds.mapMade.size(); }
    size_t CmdRunListCount() const;

private:
    template <class L>
    struct MADE {
        struct ENTRY {
            L Src;      // keeps the source body (the key) alive
            L Result;
        };
        std::map<std::tuple<const void*, int, std::vector<int32_t>>, ENTRY> mapMade;
    };
    template <class L>
    static L DerivedIn(MADE<L>& made, const L& src, int nStep, const std::vector<int32_t>& vKey,
                       const std::function<void(typename L::List&)>& fnMake);
    MADE<cFlowList> m_Flows;
    MADE<cCmdList> m_Cmds;
    std::unordered_map<const cFlow*, std::vector<std::pair<int, std::shared_ptr<cCmdRunList::List>>>> m_mapRuns;
    struct CHANGED {
        cFlowList SrcList;               // keeps the source (the key) alive: its list
        std::shared_ptr<cFlow> pSrc;     // or the copy it is
        std::shared_ptr<cFlow> pResult;
    };
    // The entry is made (and the source kept) only when no copy is known.
    std::shared_ptr<cFlow> ChangedIn(const cFlow* pKey, const CHANGE& change,
                                     const std::function<void(cFlow&)>& fnChange, const cFlowList* pSrcList,
                                     const std::shared_ptr<cFlow>* pSrc);
    std::map<std::pair<const cFlow*, CHANGE>, CHANGED> m_mapChanged;
};
