// Characters share their placement's flows and their flows' command runs
// until one changes them, and a change reaches only the one that makes it.
//
// The stages here are written to a file and read back with the loader, as
// the game reads them: every computer character (and, where a test says so,
// the hero) takes the flows of stage palette entry 1, so the read gives all
// placements one shared copy; the play harness then sets the stage up with
// the scene's SetStage. Each kind of write into a live character's flows is
// made by one character ("A") while two others ("B", "C") keep theirs: A
// ends up with a copy of its own of the flow it changed (of its list where
// it removed a flow), B and C still share theirs, and the placements keep
// what was read.
//
// The flows start on trigger 22 (never by themselves), fired by hand on the
// character that is to run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "flow/CmdDispatch.h"
#include "flow/StatusAccess.h"
#include "foundation/Thread.h"
#include "CharaFixture.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/SharedFlows.h"
#include "project/ProjectContext.h"
#include "project/Progress.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/StageLoader.h"
#include "support/TempDir.h"

namespace {

constexpr int TRIGGER_BY_HAND = 22;

cEdCmd Cmd(int nKind, std::initializer_list<std::pair<int, int>> params = {}, int nTime = 1) {
    cEdCmd c;
    c.m_nKind = static_cast<uint8_t>(nKind);
    c.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(false, nKind))), 0);
    for (auto& kv : params) c.m_vParam[kv.first] = kv.second;
    c.m_nTime = static_cast<int16_t>(nTime);
    return c;
}

cFlow Flow(std::initializer_list<cEdCmd> cmds, int nId = 0) {
    cFlow f;
    f.m_nTrigger = TRIGGER_BY_HAND;
    f.m_nId = static_cast<uint8_t>(nId);
    for (const cEdCmd& c : cmds) f.m_vCmd.push_back(c);
    return f;
}

// Three computer characters in a row over the floor, the hero at the left.
const std::vector<std::string> ROOM = {
    "............",
    "H..C.C.C....",
    "############",
};

class SharedFlows : public ::testing::Test {
protected:
    // Writes the harness's stage with palette entry 1 holding vFlows, the
    // characters (and with bHero the hero) taking them, reads it back with
    // the loader and sets it up.
    void Start(cPlayHarness& h, const std::vector<cFlow>& vFlows, bool bHero = false) {
        h.BuildStage();
        cStage& st = h.Stage();
        st.m_vCharaPalette.resize(2);
        st.m_vCharaPalette[1].m_vFlow = cChkVector<cFlow>(vFlows.begin(), vFlows.end());
        for (cCharaData& c : st.m_vCharaPlace) {
            if (c.m_nOperator == 0 && !bHero) continue;
            c.m_nInheritType = PALETTE_STAGE;
            c.m_nInheritNum = 1;
            c.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
        }
        ASSERT_EQ(st.Save("shared.stg4"), 1);
        cThread th;
        ASSERT_EQ(LoadStageOn(th, "shared.stg4", 0, nullptr, nullptr), 1);
        h.UseStage(recStage);
        recStage.m_vCharaPlace.clear();
        recStage.m_vCharaPalette.clear();
        h.SetUp();
        for (auto& p : h.Ctx().lstChara) m_vChara.push_back(p.get());
        ASSERT_EQ(m_vChara.size(), 3u);
        a = m_vChara[0];
        b = m_vChara[1];
        c = m_vChara[2];
    }
    // The placement the characters were set up from.
    static const cFlowList& Placed(cPlayHarness& h) { return h.Stage().m_vCharaPlace.back().m_vFlow; }
    // Fires the hand trigger on a character and steps its flows until none
    // runs (at most 50 steps).
    static void Run(cCharaBase* p) {
        p->FireEvent(TRIGGER_BY_HAND);
        for (int i = 0; i < 50; i++) {
            p->RunFlows(0);
            bool bRunning = false;
            for (const cFlowRun& r : p->m_vecFlowRun) bRunning = bRunning || r.m_bRun;
            if (!bRunning) break;
        }
    }
    // The flow a run reads: the character's, or the run's own copy.
    static const cFlow& FlowOf(const cCharaBase* p, size_t i) { return *p->m_vecFlowRun[i].m_lpFlow; }
    // How many of the character's runs read a copy of their own.
    static size_t OwnFlows(const cCharaBase* p) {
        return static_cast<size_t>(std::count_if(p->m_vecFlowRun.begin(), p->m_vecFlowRun.end(),
                                                 [](const cFlowRun& r) { return r.m_pOwnFlow != nullptr; }));
    }
    // Every run points at its own flow (in the character's list, or its
    // own copy) and at the commands of that flow.
    static void ExpectLinked(const cCharaBase* p) {
        const cChkVector<cFlow>& v = p->m_Data.m_vFlow.Get();
        ASSERT_EQ(p->m_vecFlowRun.size(), v.size());
        for (size_t i = 0; i < v.size(); i++) {
            const cFlowRun& run = p->m_vecFlowRun[i];
            const cFlow* pFlow = run.m_pOwnFlow ? run.m_pOwnFlow.get() : &v[i];
            EXPECT_EQ(run.m_lpFlow, pFlow);
            const cCmdRunList& runs = run.m_vecCmdRun;
            ASSERT_EQ(runs.size(), pFlow->m_vCmd.size());
            for (size_t k = 0; k < runs.size(); k++) EXPECT_EQ(runs[k].m_lpCmd, &pFlow->m_vCmd[k]);
        }
    }
    // A changed its flows (a copy of the one it changed, or a list of its
    // own where it removed one); B and C share theirs with each other and
    // the placement still, and hold no copies.
    void ExpectOnlyAChanged(cPlayHarness& h) {
        EXPECT_TRUE(a->m_Data.m_vFlow.Body() != b->m_Data.m_vFlow.Body() || OwnFlows(a) > 0);
        EXPECT_EQ(b->m_Data.m_vFlow.Body(), c->m_Data.m_vFlow.Body());
        EXPECT_EQ(b->m_Data.m_vFlow.Body(), Placed(h).Body());
        EXPECT_EQ(OwnFlows(b), 0u);
        EXPECT_EQ(OwnFlows(c), 0u);
        ExpectLinked(a);
        ExpectLinked(b);
    }

    cTempDir m_Dir;
    std::vector<cChara*> m_vChara;
    cChara* a = nullptr;
    cChara* b = nullptr;
    cChara* c = nullptr;
};

// Set up, the characters hold the placement's own list (nothing makes it
// ready: no loops, no jumps) and one list of runs per flow between them.
TEST_F(SharedFlows, CharactersSetUpFromOnePaletteEntryShareItsFlowsAndRuns) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT, {}, 3), Cmd(CMD_WAIT, {}, 4)}), Flow({Cmd(CMD_WAIT, {}, 5)})});
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), Placed(h).Body());
    EXPECT_EQ(b->m_Data.m_vFlow.Body(), Placed(h).Body());
    EXPECT_EQ(c->m_Data.m_vFlow.Body(), Placed(h).Body());
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(a->m_vecFlowRun[i].m_vecCmdRun.Body(), b->m_vecFlowRun[i].m_vecCmdRun.Body());
        EXPECT_EQ(a->m_vecFlowRun[i].m_vecCmdRun.Body(), c->m_vecFlowRun[i].m_vecCmdRun.Body());
    }
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun[1].m_nTime, 4 * 6 * h.Stage().m_nSubStep);
    ExpectLinked(a);
    // A retry sets them up again, sharing the same way.
    h.Scene().SetStage(1, 0);
    ASSERT_EQ(h.Ctx().lstChara.size(), 3u);
    const cChara* pFirst = h.Ctx().lstChara.front().get();
    for (auto& p : h.Ctx().lstChara) {
        EXPECT_EQ(p->m_Data.m_vFlow.Body(), Placed(h).Body());
        EXPECT_EQ(p->m_vecFlowRun[1].m_vecCmdRun.Body(), pFirst->m_vecFlowRun[1].m_vecCmdRun.Body());
    }
}

// Starting a flow gives its runs a list of their own: B's and C's stay
// shared and as the insertion made them.
TEST_F(SharedFlows, AStartedFlowsRunsAreItsOwn) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT, {}, 2), Cmd(CMD_WAIT, {}, 2)})});
    a->FireEvent(TRIGGER_BY_HAND);
    a->RunFlows(0);
    EXPECT_NE(a->m_vecFlowRun[0].m_vecCmdRun.Body(), b->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_EQ(b->m_vecFlowRun[0].m_vecCmdRun.Body(), c->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_GT(a->m_vecFlowRun[0].m_vecCmdRun[0].m_nLeft, 0);
    EXPECT_EQ(b->m_vecFlowRun[0].m_vecCmdRun[0].m_nLeft, 0);
    // Starting flows writes nothing into the flows themselves.
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
}

// An arrange changes the next command's stored parameter in A's list only.
TEST_F(SharedFlows, AnArrangeChangesOnlyItsCharactersCommand) {
    cPlayHarness h(ROOM);
    // Graphic number (field 0 of the change-graphic row) := common variable 1.
    Start(h, {Flow({Cmd(CMD_ARRANGE, {{0, CMD_GRAPHIC}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}, 0),
                    Cmd(CMD_GRAPHIC, {{0, 1}, {1, 3}})})});
    h.Progress().m_vCommonVar.At(1) = 7;
    Run(a);
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[1].m_vParam[1], 7);
    EXPECT_EQ(FlowOf(b, 0).m_vCmd[1].m_vParam[1], 3);
    EXPECT_EQ(Placed(h).Get()[0].m_vCmd[1].m_vParam[1], 3);
    ExpectOnlyAChanged(h);
    // An arrange that stores the value the field holds copies nothing.
    h.Progress().m_vCommonVar.At(1) = 3;
    Run(b);
    EXPECT_EQ(b->m_Data.m_vFlow.Body(), c->m_Data.m_vFlow.Body());
    EXPECT_EQ(OwnFlows(b), 0u);
}

// Characters that make the same change to a shared flow share one changed
// copy; another value, or a change of that copy, makes another; a copy one
// character alone holds (the scene's record of copies started afresh) is
// changed where it lies.
TEST_F(SharedFlows, CharactersChangingAFlowAlikeShareTheChangedCopy) {
    cPlayHarness h(ROOM);
    // Graphic number (field 0 of the change-graphic row) := common variable 1.
    Start(h, {Flow({Cmd(CMD_ARRANGE, {{0, CMD_GRAPHIC}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}, 0),
                    Cmd(CMD_GRAPHIC, {{0, 1}, {1, 3}})})});
    h.Progress().m_vCommonVar.At(1) = 7;
    Run(a);
    Run(b);
    EXPECT_EQ(&FlowOf(a, 0), &FlowOf(b, 0));
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[1].m_vParam[1], 7);
    EXPECT_EQ(FlowOf(c, 0).m_vCmd[1].m_vParam[1], 3);
    EXPECT_EQ(Placed(h).Get()[0].m_vCmd[1].m_vParam[1], 3);
    h.Progress().m_vCommonVar.At(1) = 9;
    Run(c);
    EXPECT_NE(&FlowOf(c, 0), &FlowOf(a, 0));
    EXPECT_EQ(FlowOf(c, 0).m_vCmd[1].m_vParam[1], 9);
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[1].m_vParam[1], 7);
    // A changes the copy it shares with B: B keeps 7.
    a->m_vecFlowRun[0].Stop(a);
    a->ClearFrameFlags();
    Run(a);
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[1].m_vParam[1], 9);
    EXPECT_EQ(FlowOf(b, 0).m_vCmd[1].m_vParam[1], 7);
    ExpectLinked(a);
    ExpectLinked(b);
    ExpectLinked(c);
    h.Scene().m_SharedFlows.Clear();
    const cFlow* pC = &FlowOf(c, 0);
    h.Progress().m_vCommonVar.At(1) = 5;
    c->m_vecFlowRun[0].Stop(c);
    c->ClearFrameFlags();
    Run(c);
    EXPECT_EQ(&FlowOf(c, 0), pC);
    EXPECT_EQ(FlowOf(c, 0).m_vCmd[1].m_vParam[1], 5);
    EXPECT_EQ(FlowOf(b, 0).m_vCmd[1].m_vParam[1], 7);
}

// The hero's changes to its flows are carried over to the next stage with
// its flows: the changed flow goes back into the hero's list (a list of its
// own), whose runs then read it; the characters keep sharing theirs.
TEST_F(SharedFlows, TheHerosChangedFlowsAreCarriedOverWithTheirChanges) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_ARRANGE, {{0, CMD_GRAPHIC}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}, 0),
                    Cmd(CMD_GRAPHIC, {{0, 1}, {1, 3}})})},
          true);
    cHero& hero = h.Hero();
    h.Progress().m_vCommonVar.At(1) = 7;
    Run(&hero);
    ASSERT_EQ(FlowOf(&hero, 0).m_vCmd[1].m_vParam[1], 7);
    const cChkVector<uint8_t> vKept = recSystem.m_vCarryOver;
    recSystem.m_vCarryOver.assign(PROGRESS_CARRY_FLAGS, 0);
    recSystem.m_vCarryOver[CARRY_FLOWS] = 1;
    h.Stage().m_bSaveCarryOver = 1;
    h.Scene().NextSceneAfterClear();
    recSystem.m_vCarryOver = vKept;
    ASSERT_FALSE(h.Progress().m_vSaveChara.empty());
    const cFlowList& carried = h.Progress().m_vSaveChara[0].m_recChara.m_vFlow;
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried.Get()[0].m_vCmd[1].m_vParam[1], 7);
    EXPECT_EQ(hero.m_Data.m_vFlow.Get()[0].m_vCmd[1].m_vParam[1], 7);
    EXPECT_EQ(OwnFlows(&hero), 0u);
    ExpectLinked(&hero);
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[1].m_vParam[1], 3);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), Placed(h).Body());
}

// The stage clear by path keeps the path's stored form (extension taken
// off, a dot put on) in A's command only.
TEST_F(SharedFlows, AStageClearByPathRewritesOnlyItsCharactersText) {
    cPlayHarness h(ROOM);
    cEdCmd clear = Cmd(CMD_STAGE_CLEAR, {{0, 2}});
    clear.m_strText = "next.stg4";
    Start(h, {Flow({clear})});
    Run(a);
    EXPECT_EQ(h.Scene().m_strNextStage, "next.");
    EXPECT_EQ(FlowOf(a, 0).m_vCmd[0].m_strText, "next.");
    EXPECT_EQ(FlowOf(b, 0).m_vCmd[0].m_strText, "next.stg4");
    EXPECT_EQ(Placed(h).Get()[0].m_vCmd[0].m_strText, "next.stg4");
    ExpectOnlyAChanged(h);
    // Its second run finds the text as it is and copies nothing more.
    const cFlow* pOwn = a->m_vecFlowRun[0].m_pOwnFlow.get();
    ASSERT_NE(pOwn, nullptr);
    Run(a);
    EXPECT_EQ(a->m_vecFlowRun[0].m_pOwnFlow.get(), pOwn);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
}

// A path stored in that form already changes nothing: the flows stay
// shared.
TEST_F(SharedFlows, AStageClearByAPathInItsStoredFormCopiesNothing) {
    cPlayHarness h(ROOM);
    cEdCmd clear = Cmd(CMD_STAGE_CLEAR, {{0, 2}});
    clear.m_strText = "next.";
    Start(h, {Flow({clear})});
    Run(a);
    EXPECT_EQ(h.Scene().m_strNextStage, "next.");
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(OwnFlows(a), 0u);
}

// A flow that deletes itself goes from A's flows only.
TEST_F(SharedFlows, AFlowDeletingItselfGoesFromItsCharacterOnly) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT)}, 3), Flow({Cmd(CMD_FLOW_OP, {{0, 4}, {1, 0}}, 0), Cmd(CMD_WAIT)}, 4)});
    Run(a);
    ASSERT_EQ(a->m_Data.m_vFlow.size(), 1u);
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_nId, 3);
    EXPECT_EQ(b->m_Data.m_vFlow.size(), 2u);
    EXPECT_EQ(b->m_vecFlowRun.size(), 2u);
    EXPECT_EQ(Placed(h).size(), 2u);
    ExpectOnlyAChanged(h);
}

// A deletes the flows of id 3 of its target 1, the hero, who took the same
// flows: the hero's go at once, A's, B's and C's stay.
TEST_F(SharedFlows, AFlowDeletingItsTargetsFlowsChangesOnlyTheTarget) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT)}, 3), Flow({Cmd(CMD_FLOW_OP, {{0, 4}, {1, 2}, {2, 3}, {3, 1}}, 0)}, 4)}, true);
    cHero& hero = h.Hero();
    ASSERT_EQ(hero.m_Data.m_vFlow.Body(), a->m_Data.m_vFlow.Body());
    a->m_vecFlowRun[0].m_bStop = 1;   // only the deleting flow runs
    Run(a);
    // The hero's flows go at the end of its own flow step.
    hero.RunFlows(0);
    ASSERT_EQ(hero.m_Data.m_vFlow.size(), 1u);
    EXPECT_EQ(hero.m_Data.m_vFlow.Get()[0].m_nId, 4);
    ExpectLinked(&hero);
    for (cChara* p : m_vChara) {
        EXPECT_EQ(p->m_Data.m_vFlow.size(), 2u);
        EXPECT_EQ(p->m_Data.m_vFlow.Body(), Placed(h).Body());
    }
}

// The flow change of an item adds, replaces or removes flows of the hero,
// who took the characters' flows: theirs stay as they are.
TEST_F(SharedFlows, AFlowChangeChangesOnlyTheHerosFlows) {
    const struct {
        int nMode, nId;
        size_t nHeroFlows;
    } aCase[] = {{0, 0, 3}, {1, 3, 2}, {2, 3, 1}};
    for (const auto& k : aCase) {
        cPlayHarness h(ROOM);
        m_vChara.clear();
        Start(h, {Flow({Cmd(CMD_WAIT)}, 3), Flow({Cmd(CMD_WAIT)}, 4)}, true);
        cHero& hero = h.Hero();
        cEdCmd change;
        change.m_bItemCmd = 1;
        change.m_nKind = ITEMCMD_FLOW_CHANGE;
        change.m_vParam.assign(static_cast<size_t>(GetCmdParamCount(true, ITEMCMD_FLOW_CHANGE)), 0);
        change.m_vParam[0] = k.nMode;
        change.m_vParam[1] = k.nId;
        change.m_vFlow.push_back(Flow({Cmd(CMD_WAIT, {}, 9)}, 5));
        cCmdList list;
        list.push_back(change);
        hero.RunItemCmds(list);
        EXPECT_EQ(hero.m_Data.m_vFlow.size(), k.nHeroFlows) << k.nMode;
        ExpectLinked(&hero);
        for (cChara* p : m_vChara) {
            EXPECT_EQ(p->m_Data.m_vFlow.size(), 2u);
            EXPECT_EQ(p->m_Data.m_vFlow.Body(), Placed(h).Body());
        }
    }
}

// A character that changes one of its flows gets a copy of that flow alone:
// its list stays shared, and so do the runs of its other flows; the changed
// flow's runs point into the copy. A copy of the character shares the copy
// until one of them changes it again.
TEST_F(SharedFlows, AChangeCopiesTheOneFlowChanged) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT, {}, 3)}), Flow({Cmd(CMD_WAIT, {}, 4), Cmd(CMD_WAIT, {}, 5)}),
              Flow({Cmd(CMD_WAIT, {}, 6)})});
    cFlow* pOwn = a->OwnFlow(1);
    ASSERT_NE(pOwn, nullptr);
    pOwn->m_vCmd[1].m_nTime = 9;
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), Placed(h).Body());
    EXPECT_EQ(OwnFlows(a), 1u);
    EXPECT_EQ(a->m_vecFlowRun[1].m_lpFlow, pOwn);
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun.Body(), b->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_EQ(a->m_vecFlowRun[2].m_vecCmdRun.Body(), b->m_vecFlowRun[2].m_vecCmdRun.Body());
    EXPECT_NE(a->m_vecFlowRun[1].m_vecCmdRun.Body(), b->m_vecFlowRun[1].m_vecCmdRun.Body());
    EXPECT_EQ(FlowOf(b, 1).m_vCmd[1].m_nTime, 5);
    ExpectOnlyAChanged(h);
    // A second change of the same flow writes into the same copy.
    EXPECT_EQ(a->OwnFlow(1), pOwn);
    // A copy of A shares A's copy; its own change makes another.
    cChara copy(*a);
    EXPECT_EQ(copy.m_vecFlowRun[1].m_lpFlow, pOwn);
    EXPECT_EQ(copy.m_Data.m_vFlow.Body(), Placed(h).Body());
    cFlow* pCopyOwn = copy.OwnFlow(1);
    ASSERT_NE(pCopyOwn, pOwn);
    pCopyOwn->m_vCmd[1].m_nTime = 2;
    EXPECT_EQ(FlowOf(a, 1).m_vCmd[1].m_nTime, 9);
    EXPECT_EQ(copy.m_vecFlowRun[1].m_vecCmdRun[1].m_lpCmd, &pCopyOwn->m_vCmd[1]);
    EXPECT_EQ(a->m_vecFlowRun[1].m_vecCmdRun[1].m_lpCmd, &pOwn->m_vCmd[1]);
    ExpectLinked(&copy);
}

// A character whose runs are linked again (a copy of it, its flows set
// anew, a removal) keeps sharing what it shared: no flow and no list of
// runs is copied for it. A flow without commands has no list of runs at
// all, also once it has been started and stopped.
TEST_F(SharedFlows, RelinkingCopiesNothingAndNoCommandsAllocateNothing) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_WAIT, {}, 3)}, 3), Flow({Cmd(CMD_WAIT, {}, 4)}, 4), Flow({}, 5)});
    for (cChara* p : m_vChara) EXPECT_EQ(p->m_vecFlowRun[2].m_vecCmdRun.Body(), nullptr);
    a->m_vecFlowRun[0].m_bStop = a->m_vecFlowRun[1].m_bStop = 1;   // only the empty flow starts
    Run(a);
    EXPECT_EQ(a->m_vecFlowRun[2].m_bRun, 0);
    EXPECT_EQ(a->m_vecFlowRun[2].m_vecCmdRun.Body(), nullptr);
    a->m_vecFlowRun[0].m_bStop = a->m_vecFlowRun[1].m_bStop = 0;

    // Its flows set anew from its own list: the same bodies.
    b->InsertFlows(&b->m_Data.m_vFlow.Get(), 0, 0);
    EXPECT_EQ(b->m_Data.m_vFlow.Body(), Placed(h).Body());
    for (size_t i = 0; i < 2; i++) EXPECT_EQ(b->m_vecFlowRun[i].m_vecCmdRun.Body(), c->m_vecFlowRun[i].m_vecCmdRun.Body());
    EXPECT_EQ(b->m_vecFlowRun[2].m_vecCmdRun.Body(), nullptr);

    // A removal gives A a list of its own (its list changed); a copy of A
    // then shares that list and every list of runs with A.
    a->RemoveFlow(0);
    ASSERT_EQ(a->m_Data.m_vFlow.size(), 2u);
    EXPECT_NE(a->m_Data.m_vFlow.Body(), Placed(h).Body());
    cChara copy(*a);
    EXPECT_EQ(copy.m_Data.m_vFlow.Body(), a->m_Data.m_vFlow.Body());
    for (size_t i = 0; i < 2; i++)
        EXPECT_EQ(copy.m_vecFlowRun[i].m_vecCmdRun.Body(), a->m_vecFlowRun[i].m_vecCmdRun.Body()) << i;
    EXPECT_EQ(copy.m_vecFlowRun[1].m_vecCmdRun.Body(), nullptr);
    ExpectLinked(&copy);
    ExpectLinked(a);
}

// Loops are expanded and jump lengths stored for play once for all the
// characters set up alike; the placement keeps its loop and its time.
TEST_F(SharedFlows, FlowsMadeReadyForPlayAreMadeOnceAndShared) {
    cPlayHarness h(ROOM);
    Start(h, {Flow({Cmd(CMD_LOOP, {{0, 2}, {1, 1}}, 0), Cmd(CMD_WAIT, {}, 2), Cmd(CMD_JUMP, {{2, 6}}, 0)})});
    const cChkVector<cEdCmd>& placed = Placed(h).Get()[0].m_vCmd;
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].m_nKind, CMD_LOOP);
    EXPECT_EQ(placed[2].m_nTime, 0);
    const cChkVector<cEdCmd>& ready = a->m_Data.m_vFlow.Get()[0].m_vCmd;
    ASSERT_EQ(ready.size(), 3u);
    EXPECT_EQ(ready[0].m_nKind, CMD_WAIT);
    EXPECT_EQ(ready[1].m_nKind, CMD_WAIT);
    EXPECT_EQ(ready[2].m_nTime, JumpCmdTime(a, 6));
    EXPECT_GT(ready[2].m_nTime, 0);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), c->m_Data.m_vFlow.Body());
    EXPECT_EQ(h.Scene().m_SharedFlows.DerivedCount(), 2u);   // the expansion, then the times
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun.Body(), c->m_vecFlowRun[0].m_vecCmdRun.Body());
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun[2].m_nTime, ready[2].m_nTime * 6 * h.Stage().m_nSubStep);
    ExpectLinked(a);
}

// The hero's jump may differ from the characters' (a system rule scales
// it): the hero's flows get its own length, the characters keep theirs.
TEST_F(SharedFlows, AJumpOfADifferentLengthGetsAListOfItsOwn) {
    cPlayHarness h(ROOM);
    h.System().m_bRuleGravityJump = 1;
    h.BuildStage();   // the stage's defaults first, then the gravity
    h.Stage().m_dGravity = 20;   // the hero's rise scaled by 0.99 - 0.025 x 20
    Start(h, {Flow({Cmd(CMD_JUMP, {{2, 20}}, 0)})}, true);
    cHero& hero = h.Hero();
    const int16_t nHero = hero.m_Data.m_vFlow.Get()[0].m_vCmd[0].m_nTime;
    const int16_t nChara = a->m_Data.m_vFlow.Get()[0].m_vCmd[0].m_nTime;
    EXPECT_EQ(nHero, JumpCmdTime(&hero, 20));
    EXPECT_EQ(nChara, JumpCmdTime(a, 20));
    ASSERT_NE(nHero, nChara);
    EXPECT_NE(hero.m_Data.m_vFlow.Body(), a->m_Data.m_vFlow.Body());
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(Placed(h).Get()[0].m_vCmd[0].m_nTime, 0);
}

// A status condition with a random right value is evaluated without
// writing into the shared condition.
TEST_F(SharedFlows, AStatusConditionWritesNothingIntoTheFlows) {
    cPlayHarness h(ROOM);
    cFlow f = Flow({Cmd(CMD_WAIT)});
    cCond cond;
    cond.m_nKind = COND_STATUS;
    cond.m_nStatus = CSTAT_HP;
    cond.m_nSource = 1;
    cond.m_nRandMin = cond.m_nRandMax = 1;
    cond.m_nValue = 77;
    cond.m_nCompare = 2;   // HP >= 1
    f.m_vCond.push_back(cond);
    Start(h, {f});
    a->FireEvent(TRIGGER_BY_HAND);
    EXPECT_TRUE(a->m_vecFlowRun[0].m_bRun);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_vCond[0].m_nValue, 77);
}

// Values a file cannot hold (its reading raises them) but a record made in
// memory can: a shot size of 0 and a sword type past the database's list.
// The launch raises the size to 1 and takes the type as 0 in the command
// itself, in the launching character's own list only.
class SharedFlowsInMemory : public cCharaFixture {
protected:
    SharedFlowsInMemory() {
        db.m_vSwordType.assign(1, cSwordType());
        db.m_vSwordType[0].m_vPart.push_back(cSwordPart());
        db.m_vSwordType[0].m_vPart[0].m_nWidth = 20;
        db.m_vSwordType[0].m_vPart[0].m_nHeight = 8;
        db.m_vSwordType[0].m_vPart[0].m_nTime = 2;
    }
    // Two characters set up from one record whose list is shareable, as a
    // read leaves it.
    void Place(const cEdCmd& cmd) {
        d.m_vFlow.push_back(Flow({cmd}));
        d.m_vFlow.Seal();
        a = AddChara(d, 640, 640);
        b = AddChara(d, 800, 640);
        ASSERT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    }
    static void Fire(cCharaBase* p) {
        p->FireEvent(TRIGGER_BY_HAND);
        p->RunFlows(0);
    }
    cCharaData d;
    cChara* a = nullptr;
    cChara* b = nullptr;
};

TEST_F(SharedFlowsInMemory, AShotOfSizeZeroIsRaisedInItsCharactersCommandOnly) {
    cEdCmd shot = Cmd(CMD_SHOT, {}, 2);
    NewEdShot(shot.m_pShot);
    shot.m_pShot->m_nSize = 0;
    shot.m_pShot->m_nCount = 1;
    Place(shot);
    const size_t nShots = scene.m_lstShot.size();
    Fire(a);
    EXPECT_GT(scene.m_lstShot.size(), nShots);
    ASSERT_NE(a->m_vecFlowRun[0].m_pOwnFlow, nullptr);
    const cFlow& own = *a->m_vecFlowRun[0].m_pOwnFlow;
    EXPECT_EQ(a->m_vecFlowRun[0].m_lpFlow, &own);
    EXPECT_EQ(own.m_vCmd[0].m_pShot->m_nSize, 1);
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_vCmd[0].m_pShot->m_nSize, 0);   // the shared list
    EXPECT_EQ(b->m_vecFlowRun[0].m_lpFlow->m_vCmd[0].m_pShot->m_nSize, 0);
    EXPECT_EQ(d.m_vFlow.Get()[0].m_vCmd[0].m_pShot->m_nSize, 0);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    EXPECT_EQ(a->m_vecFlowRun[0].m_vecCmdRun[0].m_lpCmd, &own.m_vCmd[0]);
    // A size of 1 launches with nothing to raise: the flows stay shared.
    cCharaData one;
    shot.m_pShot->m_nSize = 1;
    one.m_vFlow.push_back(Flow({shot}));
    one.m_vFlow.Seal();
    cChara* e = AddChara(one, 900, 640);
    cChara* f = AddChara(one, 1000, 640);
    Fire(e);
    EXPECT_EQ(e->m_Data.m_vFlow.Body(), f->m_Data.m_vFlow.Body());
    EXPECT_EQ(e->m_vecFlowRun[0].m_pOwnFlow, nullptr);
}

TEST_F(SharedFlowsInMemory, ASwordTypePastTheListIsTakenAsZeroInItsCharactersCommandOnly) {
    cEdCmd sword = Cmd(CMD_SWORD, {}, 2);
    NewEdShot(sword.m_pShot);
    sword.m_pShot->m_nType = 1;   // the list holds type 0 only
    Place(sword);
    const size_t nShots = scene.m_lstShot.size();
    Fire(a);
    EXPECT_EQ(scene.m_lstShot.size(), nShots + 1);   // the sword of type 0
    EXPECT_EQ(a->m_vecFlowRun[0].m_lpFlow->m_vCmd[0].m_pShot->m_nType, 0);
    EXPECT_EQ(b->m_vecFlowRun[0].m_lpFlow->m_vCmd[0].m_pShot->m_nType, 1);
    EXPECT_EQ(d.m_vFlow.Get()[0].m_vCmd[0].m_pShot->m_nType, 1);
}

// The command of a run that is none of the character's (one made on its
// own) is changed where it lies; a run of the character's own flows gets
// the character's own copy.
TEST_F(SharedFlowsInMemory, OwnCmdFindsTheRunsPlace) {
    Place(Cmd(CMD_WAIT, {}, 3));
    cEdCmd loose = Cmd(CMD_WAIT, {}, 4);
    cCmdRun run;
    InitCmdRun(run, &loose, a);
    EXPECT_EQ(a->OwnCmd(nullptr, &run), &loose);
    EXPECT_EQ(a->m_Data.m_vFlow.Body(), b->m_Data.m_vFlow.Body());
    // Found among the runs when no flow run is given.
    cEdCmd* p = a->OwnCmd(nullptr, &a->m_vecFlowRun[0].m_vecCmdRun.Edit()[0]);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(a->m_vecFlowRun[0].m_pOwnFlow, nullptr);
    EXPECT_EQ(p, &a->m_vecFlowRun[0].m_pOwnFlow->m_vCmd[0]);
    p->m_nTime = 8;
    EXPECT_EQ(a->m_vecFlowRun[0].m_lpFlow->m_vCmd[0].m_nTime, 8);
    EXPECT_EQ(b->m_vecFlowRun[0].m_lpFlow->m_vCmd[0].m_nTime, 3);
    EXPECT_EQ(a->m_Data.m_vFlow.Get()[0].m_vCmd[0].m_nTime, 3);
}

// The cache itself: a result is made once per source body, step and
// outcome; a source that is not shareable gets a result of its own each
// time; equal runs of a flow are one list, runs that differ another.
TEST(SharedFlowsCache, ResultsAreMadeOncePerSourceStepAndOutcome) {
    cSharedFlows shared;
    cFlowList src;
    src.push_back(Flow({Cmd(CMD_WAIT, {}, 1)}));
    src.Seal();
    int nMade = 0;
    auto Make = [&nMade](int16_t t) {
        return [&nMade, t](cFlowList::List& v) {
            nMade++;
            v[0].m_vCmd[0].m_nTime = t;
        };
    };
    cFlowList r1 = shared.Derived(src, cSharedFlows::STEP_INIT_TIMES, {5}, Make(5));
    cFlowList r2 = shared.Derived(src, cSharedFlows::STEP_INIT_TIMES, {5}, Make(5));
    EXPECT_EQ(nMade, 1);
    EXPECT_EQ(r1.Body(), r2.Body());
    EXPECT_NE(r1.Body(), src.Body());
    EXPECT_EQ(r1.Get()[0].m_vCmd[0].m_nTime, 5);
    EXPECT_EQ(src.Get()[0].m_vCmd[0].m_nTime, 1);
    EXPECT_TRUE(r1.IsShareable());
    // Another outcome, another step, another source: made anew.
    cFlowList r3 = shared.Derived(src, cSharedFlows::STEP_INIT_TIMES, {6}, Make(6));
    cFlowList r4 = shared.Derived(src, cSharedFlows::STEP_LOOPS, {5}, Make(5));
    cFlowList other = src;
    other.Unshare();
    cFlowList r5 = shared.Derived(other, cSharedFlows::STEP_INIT_TIMES, {5}, Make(5));
    EXPECT_EQ(nMade, 4);
    EXPECT_NE(r3.Body(), r1.Body());
    EXPECT_NE(r4.Body(), r1.Body());
    EXPECT_NE(r5.Body(), r1.Body());
    EXPECT_EQ(shared.DerivedCount(), 4u);
    // A list something may still change through is nobody's source.
    cFlowList open = src;
    open.Edit();
    cFlowList r6 = shared.Derived(open, cSharedFlows::STEP_INIT_TIMES, {5}, Make(5));
    cFlowList r7 = shared.Derived(open, cSharedFlows::STEP_INIT_TIMES, {5}, Make(5));
    EXPECT_EQ(nMade, 6);
    EXPECT_NE(r6.Body(), r7.Body());
    EXPECT_EQ(shared.DerivedCount(), 4u);
    shared.Clear();
    EXPECT_EQ(shared.DerivedCount(), 0u);
    // What was handed out lives on with its holders.
    EXPECT_EQ(r1.Get()[0].m_vCmd[0].m_nTime, 5);
}

TEST(SharedFlowsCache, EqualRunsAreOneList) {
    cSharedFlows shared;
    cFlow f = Flow({Cmd(CMD_WAIT, {}, 1), Cmd(CMD_WAIT, {}, 2)});
    cCmdRunList::List v(2);
    v[0].m_lpCmd = &f.m_vCmd[0];
    v[1].m_lpCmd = &f.m_vCmd[1];
    v[1].m_nTime = 12;
    auto p1 = shared.CmdRuns(&f, 0, v);
    auto p2 = shared.CmdRuns(&f, 0, v);
    EXPECT_EQ(p1, p2);
    cCmdRunList::List w = v;
    w[1].m_nTime = 13;
    auto p3 = shared.CmdRuns(&f, 0, w);
    EXPECT_NE(p3, p1);
    EXPECT_EQ((*p3)[1].m_nTime, 13);
    EXPECT_EQ(shared.CmdRuns(&f, 0, w), p3);
    // Another hint keeps its own list; another flow too.
    EXPECT_NE(shared.CmdRuns(&f, 1, v), p1);
    cFlow g = f;
    EXPECT_NE(shared.CmdRuns(&g, 0, v), p1);
    cCmdRunList::List shorter(1, v[0]);
    EXPECT_NE(shared.CmdRuns(&f, 0, shorter), p1);
    EXPECT_EQ(shared.CmdRunListCount(), 5u);
}

// A source let go after its result was made is never taken for a list made
// later in its place: the cache keeps every source it made a result of, so
// no later list can have the same body.
TEST(SharedFlowsCache, ASourceLetGoIsNeverTakenForALaterListInItsPlace) {
    cSharedFlows shared;
    auto Make = [](cFlowList::List& v) { v[0].m_vCmd[0].m_nTime = static_cast<int16_t>(v[0].m_vCmd[0].m_nTime + 100); };
    for (int16_t t = 1; t <= 40; t++) {
        SCOPED_TRACE(t);
        cFlowList src;
        src.push_back(Flow({Cmd(CMD_WAIT, {}, t)}));
        src.Seal();
        const cFlowList r = shared.Derived(src, cSharedFlows::STEP_INIT_TIMES, {0}, Make);
        ASSERT_EQ(r.Get()[0].m_vCmd[0].m_nTime, t + 100);
    }
    EXPECT_EQ(shared.DerivedCount(), 40u);
}

// The result made for a holder alone from a list that is not shareable is
// itself shareable: the copies made of that holder share it, as they share
// any other result.
TEST(SharedFlowsCache, AResultMadeForOneHolderIsSharedByItsCopies) {
    cSharedFlows shared;
    cFlowList open;
    open.push_back(Flow({Cmd(CMD_WAIT, {}, 1)}));
    ASSERT_FALSE(open.IsShareable());
    cFlowList r = shared.Derived(open, cSharedFlows::STEP_INIT_TIMES, {0},
                                 [](cFlowList::List& v) { v[0].m_vCmd[0].m_nTime = 9; });
    EXPECT_TRUE(r.IsShareable());
    const cFlowList copy = r;
    EXPECT_EQ(copy.Body(), r.Body());
    EXPECT_EQ(copy.Get()[0].m_vCmd[0].m_nTime, 9);
}

// A new set-up starts the runs afresh: after Clear no list of runs is
// known, and equal runs make a new one.
// Changed copies of one source, every one with another value: each is
// right, and no more than a few hundred are kept.
TEST(SharedFlowsCache, ChangedCopiesAreKeptToAFewHundred) {
    cSharedFlows shared;
    auto pSrc = std::make_shared<cFlow>();
    pSrc->m_vCmd.push_back(cEdCmd());
    for (int32_t v = 1; v <= 600; v++) {
        auto p = shared.ChangedFlow(pSrc, {0, v}, [v](cFlow& f) { f.m_vCmd[0].m_nTime = static_cast<int16_t>(v); });
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_vCmd[0].m_nTime, v);
        EXPECT_LE(shared.ChangedFlowCount(), 512u);
    }
    EXPECT_EQ(pSrc->m_vCmd[0].m_nTime, 0);
}

TEST(SharedFlowsCache, ClearForgetsTheRunsToo) {
    cSharedFlows shared;
    cFlow f = Flow({Cmd(CMD_WAIT, {}, 1)});
    cCmdRunList::List v(1);
    v[0].m_lpCmd = &f.m_vCmd[0];
    auto p1 = shared.CmdRuns(&f, 0, v);
    EXPECT_EQ(shared.CmdRunListCount(), 1u);
    shared.Clear();
    EXPECT_EQ(shared.CmdRunListCount(), 0u);
    EXPECT_NE(shared.CmdRuns(&f, 0, v), p1);
    EXPECT_EQ(shared.CmdRunListCount(), 1u);
}

// Items set up from one placement share its commands; an item whose list
// an arrange changes when it is taken gets a list of its own (kept for its
// next take), the others keep theirs. Loops are expanded once for the items
// set up from one list.
TEST_F(SharedFlowsInMemory, ItemsShareTheirPlacementsCommandsUntilOneChanges) {
    cCharaData heroData;
    heroData.m_nOperator = 0;
    cHero* pHero = AddHero(heroData);
    scene.m_vecStageVar.assign(10, 0);
    scene.m_vecStageVar[1] = 2;
    auto ItemCmd = [](int nKind, std::initializer_list<std::pair<int, int>> params) {
        cEdCmd c;
        c.m_bItemCmd = 1;
        c.m_nKind = static_cast<uint8_t>(nKind - ITEMCMD_KIND_OFFSET);
        c.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(true, c.m_nKind))), 0);
        for (auto& kv : params) c.m_vParam[kv.first] = kv.second;
        return c;
    };
    cItemData def;
    def.m_vCmd.push_back(ItemCmd(CMD_ARRANGE, {{0, CMD_BACKGROUND}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
    def.m_vCmd.push_back(ItemCmd(CMD_BACKGROUND, {{0, 1}}));
    def.m_vCmd.Seal();
    cItem one, two;
    one.Setup(1, def, 0);
    two.Setup(2, def, 0);
    EXPECT_EQ(one.m_Item.m_vCmd.Body(), def.m_vCmd.Body());
    EXPECT_EQ(two.m_Item.m_vCmd.Body(), def.m_vCmd.Body());
    EXPECT_EQ(pHero->RunItemCmds(one.m_Item.m_vCmd), 0);
    EXPECT_EQ(one.m_Item.m_vCmd.Get()[1].m_vParam[0], 3);
    EXPECT_EQ(two.m_Item.m_vCmd.Get()[1].m_vParam[0], 1);
    EXPECT_EQ(def.m_vCmd.Get()[1].m_vParam[0], 1);
    EXPECT_EQ(two.m_Item.m_vCmd.Body(), def.m_vCmd.Body());
    EXPECT_EQ(pHero->RunItemCmds(one.m_Item.m_vCmd), 0);
    EXPECT_EQ(one.m_Item.m_vCmd.Get()[1].m_vParam[0], 5);
    // A carried copy of an item shares its commands too.
    cItem carried(two);
    EXPECT_EQ(carried.m_Item.m_vCmd.Body(), def.m_vCmd.Body());

    cItemData looped;
    looped.m_vCmd.push_back(ItemCmd(CMD_LOOP, {{0, 3}, {1, 1}}));
    looped.m_vCmd.push_back(ItemCmd(CMD_BACKGROUND, {{0, 1}}));
    looped.m_vCmd.Seal();
    cItem three, four;
    three.Setup(3, looped, 0);
    four.Setup(4, looped, 0);
    EXPECT_EQ(three.m_Item.m_vCmd.size(), 3u);
    EXPECT_EQ(looped.m_vCmd.size(), 2u);
    EXPECT_EQ(three.m_Item.m_vCmd.Body(), four.m_Item.m_vCmd.Body());
    EXPECT_EQ(scene.m_SharedFlows.DerivedCount(), 1u);
}

}  // namespace
