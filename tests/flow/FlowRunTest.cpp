/*
 * Exercises the flow runner through a fixture that gives each test one character holding a single
 * flow, plus a cFlowRun bound to that flow. A test builds the flow with Make, calls Start once,
 * then calls Step each frame until it returns 1, which marks the step the flow ends; Stop, Pause
 * and Resume act between steps. Status commands that count into common variables show how many
 * steps each command ran. Further tests check the command and item-command dispatch tables, the
 * member-by-member comparison of command runs, and the copy-on-write list through which copies of
 * a flow run share their command runs until one of them changes.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "platform/CloseRequest.h"

namespace {

// A status operation that adds 1 to common variable n each step it runs.
cEdCmd Count(int n, int nTime, int bContinue) {
    // nTime is the command's duration and bContinue its continue flag; the tests below read the
    // count in C(n) to see how many steps the command ran.
    return cFlowFixture::MakeCmd(CMD_STATUS, {{0, 1}, {1, 0}, {2, n}, {5, 1}, {6, 0}, {7, 1}}, nTime, bContinue);
}

}  // namespace

// Inherits cFlowFixture so the tests reach its scene, stage, progress and sys state and its
// helpers unqualified.
class FlowRunTest : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override { me = AddChara(); }
    // Calling Make again replaces the character's only flow and reinitialises the same run, so one
    // test can build several flows in turn.
    cFlowRun& Make(std::initializer_list<cEdCmd> cmds, int nTrigger = 1) {
        cFlow f;
        f.m_nTrigger = static_cast<uint8_t>(nTrigger);
        for (const cEdCmd& c : cmds) f.m_vCmd.push_back(c);
        me->m_Data.m_vFlow.clear();
        me->m_Data.m_vFlow.push_back(f);
        // The flow pointer is taken only after push_back, because the push may reallocate m_vFlow
        // and move the flow.
        InitFlowRun(run, &me->m_Data.m_vFlow[0], 0, me);
        return run;
    }
    int32_t& C(int n) { return progress.m_vCommonVar[n]; }
    cChara* me = nullptr;
    cFlowRun run;
};

TEST_F(FlowRunTest, ZeroDurationRunsOnceAndFinishes) {
    Make({Count(1, 0, 0)});
    run.Start(me);
    EXPECT_EQ(run.Step(me), 1);
    EXPECT_EQ(C(1), 1);
}

TEST_F(FlowRunTest, WaitingContinuingAndWaiting) {
    // 1 s waiting, 0.5 s with the continue flag, 0.2 s waiting (b = 2).
    stage.m_nSubStep = 2;
    // At sub-step 2, duration 10 gives 120 steps and duration 2 gives 24, while duration 5 gives
    // 60, so the second command is still running when the third ends.
    Make({Count(1, 10, 0), Count(2, 5, 1), Count(3, 2, 0)});
    run.Start(me);
    int nStep = 0;
    for (; nStep < 120; nStep++) ASSERT_EQ(run.Step(me), 0) << nStep;
    EXPECT_EQ(C(1), 120);
    EXPECT_EQ(C(2), 0);
    EXPECT_EQ(C(3), 0);
    // The second and third begin in the same step; the flow ends with the
    // third while the second still runs.
    int r = 0;
    for (int i = 0; i < 24; i++) r = run.Step(me);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(C(2), 24);
    EXPECT_EQ(C(3), 24);
    // The flow can report its end while a command with the continue flag has not finished its run.
    EXPECT_EQ(run.m_vecCmdRun[1].m_bDone, 0);
}

TEST_F(FlowRunTest, LastContinuingCommandEndsTheFlow) {
    // The zero-length count is followed by a continuing command of duration 1; because it is last,
    // the flow waits for it and returns 1 only on the seventh call.
    Make({Count(1, 0, 0), Count(2, 1, 1)});
    run.Start(me);
    EXPECT_EQ(run.Step(me), 0);
    for (int i = 0; i < 5; i++) EXPECT_EQ(run.Step(me), 0);
    EXPECT_EQ(run.Step(me), 1);   // the step the last command's six steps end
    EXPECT_EQ(C(2), 6);
}

TEST_F(FlowRunTest, ArrangeWaitsForTheNextOtherCommand) {
    // Two arranges, then a status operation: both entries reach it.
    scene.m_vecStageVar[3] = -4;
    scene.m_vecStageVar[4] = 9;
    // Each arrange is queued in m_lstArrange until the status command runs, and then both are
    // applied. Stage variables 3 (-4) and 4 (9) land in parameters 8 and 9 of the stored command
    // in m_vFlow, so the flow data itself is changed.
    Make({MakeCmd(CMD_ARRANGE, {{0, CMD_STATUS}, {1, 0}, {2, 0}, {3, 1}, {4, 3}}),
          MakeCmd(CMD_ARRANGE, {{0, CMD_STATUS}, {1, 1}, {2, 0}, {3, 1}, {4, 4}}), MakeCmd(CMD_STATUS)});
    run.Start(me);
    run.Step(me);
    EXPECT_EQ(run.m_lstArrange.size(), 1u);
    run.Step(me);
    EXPECT_EQ(run.m_lstArrange.size(), 2u);
    EXPECT_EQ(run.Step(me), 1);
    EXPECT_TRUE(run.m_lstArrange.empty());
    EXPECT_EQ(me->m_Data.m_vFlow[0].m_vCmd[2].m_vParam[8], -4);
    EXPECT_EQ(me->m_Data.m_vFlow[0].m_vCmd[2].m_vParam[9], 9);

    // Stopping drops what is queued.
    Make({MakeCmd(CMD_ARRANGE, {{0, CMD_STATUS}}), MakeCmd(CMD_WAIT, {}, 10)});
    // Run was reinitialised by Make, so after Start and one Step only the arrange is queued while
    // the ten-unit wait runs.
    run.Start(me);
    run.Step(me);
    EXPECT_EQ(run.m_lstArrange.size(), 1u);
    // Stop returns 1 when it stops a running flow and 0 when the run has already stopped.
    EXPECT_EQ(run.Stop(me), 1);
    EXPECT_TRUE(run.m_lstArrange.empty());
    EXPECT_EQ(run.Stop(me), 0);
}

TEST_F(FlowRunTest, BeforeStartFlowRunsOnlyLaterKindsWithTheContinueFlag) {
    cEdCmd move = MakeCmd(CMD_MOVE_STRAIGHT, {}, 0, 1);
    // The move gets its movement record so that it is skipped by the trigger rule. Without the
    // record it would be refused for lacking one, as CmdDispatchTest shows.
    NewEdMove(move.m_pMove);
    move.m_pMove->m_nSpeed = 10;
    Make({move, Count(1, 0, 1), Count(2, 0, 0)}, TRIGGER_BEFORE_START);
    run.Start(me);
    EXPECT_EQ(C(1), 1);
    EXPECT_EQ(C(2), 0);
    EXPECT_EQ(me->m_dVx, 0);
    EXPECT_EQ(run.m_bRun, 0);
}

TEST_F(FlowRunTest, PauseKeepsThePosition) {
    // Each command has duration 1, which is six steps, so the three counts sum to 18 only if
    // pausing neither repeats nor skips a step.
    Make({Count(1, 1, 0), Count(2, 1, 0), Count(3, 1, 0)});
    run.Start(me);
    for (int i = 0; i < 8; i++) run.Step(me);
    int nCur = run.m_nCur;
    int nLeft = run.m_vecCmdRun[nCur].m_nLeft;
    run.Pause();
    EXPECT_EQ(run.m_bPause, 1);
    run.Resume();
    EXPECT_EQ(run.m_nCur, nCur);
    EXPECT_EQ(run.m_vecCmdRun[nCur].m_nLeft, nLeft);
    // The 100-step cap ends the loop if the flow never reports its end after resuming.
    int r = 0, n = 0;
    while (!(r = run.Step(me)) && n < 100) n++;
    EXPECT_EQ(C(1) + C(2) + C(3), 18);
}

TEST_F(FlowRunTest, ExclusiveGroupIsTakenAndReleased) {
    // The flow belongs to group 3. Start marks the group blocked and fired. Stop does not reset
    // the block flag directly; it sets the group in m_vecFlowBlockNext and raises the dirty flag.
    Make({Count(1, 0, 0)}, TRIGGER_ALWAYS);
    me->m_Data.m_vFlow[0].m_nFlowGroup = 3;
    run.Start(me);
    EXPECT_EQ(me->m_vecFlowBlock[3], 1);
    EXPECT_EQ(me->m_vecFlowFired[3], 1);
    run.Stop(me);
    EXPECT_EQ(me->m_vecFlowBlockNext[3], 1);
    EXPECT_EQ(me->m_bFlowBlockDirty, 1);
}

class CmdDispatchTest : public FlowRunTest {};

TEST_F(CmdDispatchTest, KindsOutsideTheTablesRunNothing) {
    ResetCloseRequests();
    // Four kinds outside the character table leave CmdReported at 1, and none of them runs the
    // count.
    for (int nKind : {40, 127, 200, 255}) {
        cEdCmd c = Count(1, 0, 0);
        c.m_nKind = static_cast<uint8_t>(nKind);
        Exec(me, c);
    }
    EXPECT_EQ(C(1), 0);
    EXPECT_EQ(CmdReported(CMDREPORT_RANGE + 0), 1);
    for (int nKind : {25, 200}) {
        cEdCmd c = MakeItemCmd(7, {{0, 1}, {1, 0}, {2, 1}, {5, 1}, {7, 1}});
        c.m_nKind = static_cast<uint8_t>(nKind);
        cCmdList l{c};
        // ItemCmdDispatch returns 0 for item kinds outside its table, so the list is not stopped.
        EXPECT_EQ(ItemCmdDispatch(AddHero(), &l, 0, nullptr), 0);
    }
    EXPECT_EQ(C(1), 0);
    EXPECT_EQ(CmdReported(CMDREPORT_RANGE + 1), 1);
    // A move without its movement record runs nothing.
    cEdCmd bare = MakeCmd(CMD_MOVE_STRAIGHT);
    Exec(me, bare);
    EXPECT_EQ(CmdReported(CMDREPORT_RECORD + CMD_MOVE_STRAIGHT), 1);
    // Out-of-range kinds and a missing record are reported but never request that the program
    // close.
    EXPECT_EQ(GetCloseRequestCount(), 0u);
}

TEST_F(CmdDispatchTest, ItemListStopsAtTheStageClear) {
    cHero* hero = AddHero();
    cCmdList list{MakeItemCmd(7, {{0, 1}, {1, 0}, {2, 1}, {5, 1}, {7, 5}}), MakeItemCmd(2), MakeItemCmd(4)};
    size_t nRan = 0;
    for (size_t i = 0; i < list.size(); i++) {
        nRan++;
        // A nonzero return from ItemCmdDispatch stops the list. The item of kind 2 does so, which
        // is why nRan is 2 and the kind 4 message never runs.
        if (ItemCmdDispatch(hero, &list, i, nullptr)) break;
    }
    EXPECT_EQ(nRan, 2u);
    EXPECT_EQ(C(1), 5);
    EXPECT_EQ(scene.m_bMesShown, 0);
    // A message marks the message shown, so the next one continues it.
    cCmdList msg{MakeItemCmd(4)};
    EXPECT_EQ(ItemCmdDispatch(hero, &msg, 0, nullptr), 0);
    EXPECT_EQ(scene.m_bMesShown, 1);
}

TEST_F(CmdDispatchTest, WaitTakesItsDuration) {
    Make({MakeCmd(CMD_WAIT, {}, 20), Count(1, 0, 0)});
    run.Start(me);
    // n counts calls, including the one that returns 1, so duration 20 gives 120 waiting steps
    // plus one step for the count.
    int n = 1;
    while (!run.Step(me) && n < 1000) n++;
    EXPECT_EQ(n, 121);   // 120 steps of waiting, then the count
    EXPECT_EQ(C(1), 1);
}

TEST_F(CmdDispatchTest, EveryRowIsSet) {
    // A null row would leave a kind with no executor, so every row of both tables must be filled.
    for (int k = 0; k < CMDKIND_COUNT; k++) EXPECT_NE(pfnCmdExec[k], nullptr) << k;
    for (int k = 0; k < ITEMCMDKIND_COUNT; k++) EXPECT_NE(pfnItemCmdExec[k], nullptr) << k;
    // Item kinds 2..24 run the executor of character kind k + 15.
    for (int k = ITEMCMD_FIRST_SHARED; k < ITEMCMDKIND_COUNT; k++)
        EXPECT_EQ(pfnItemCmdExec[k], pfnCmdExec[k + ITEMCMD_KIND_OFFSET]) << k;
}

TEST_F(FlowRunTest, RestartFromItsOwnCommandBeginsAfresh) {
    // Count, start this flow (waiting), count: the restart does not mark its
    // command done or move on, so the flow begins again from command 0.
    cFlow f;
    f.m_nTrigger = 1;
    f.m_vCmd.push_back(Count(1, 0, 0));
    f.m_vCmd.push_back(MakeCmd(CMD_FLOW_OP, {{0, 0}, {1, 0}}));
    f.m_vCmd.push_back(Count(2, 0, 0));
    me->m_Data.m_vFlow.clear();
    me->m_Data.m_vFlow.push_back(f);
    // The character's run 0 is used in place of the fixture's run, so the flow operation naming
    // flow 0 acts on this run.
    me->m_vecFlowRun.resize(1);
    cFlowRun& r = me->m_vecFlowRun[0];
    InitFlowRun(r, &me->m_Data.m_vFlow[0], 0, me);
    r.Start(me);
    // Each cycle takes two steps (count, then restart), so six steps give C(1) = 3 and the third
    // command is never reached.
    for (int i = 0; i < 6; i++) EXPECT_EQ(r.Step(me), 0) << i;
    EXPECT_EQ(C(1), 3);
    EXPECT_EQ(C(2), 0);
    EXPECT_EQ(r.m_bRun, 1);
    EXPECT_EQ(r.m_nCur, 0);
}

TEST_F(FlowRunTest, BeforeStartFlowStartingItselfEnds) {
    cFlow f;
    f.m_nTrigger = TRIGGER_BEFORE_START;
    f.m_vCmd.push_back(Count(1, 0, 1));
    f.m_vCmd.push_back(MakeCmd(CMD_FLOW_OP, {{0, 0}, {1, 0}}, 0, 1));
    f.m_vCmd.push_back(Count(2, 0, 1));
    me->m_Data.m_vFlow.clear();
    me->m_Data.m_vFlow.push_back(f);
    me->m_vecFlowRun.resize(1);
    cFlowRun& r = me->m_vecFlowRun[0];
    InitFlowRun(r, &me->m_Data.m_vFlow[0], 0, me);
    // Start runs the continuing commands at once. Starting itself ends the run before the second
    // count, and it leaves no walk pending.
    r.Start(me);
    EXPECT_EQ(C(1), 1);
    EXPECT_EQ(C(2), 0);
    EXPECT_EQ(r.m_bRun, 0);
    EXPECT_EQ(r.m_bStartWalk, 0);
}

TEST_F(FlowRunTest, PauseFromItsOwnCommandPassesItAfterResuming) {
    cFlow f;
    f.m_nTrigger = 1;
    f.m_vCmd.push_back(MakeCmd(CMD_FLOW_OP, {{0, 2}, {1, 0}}));
    f.m_vCmd.push_back(Count(1, 0, 0));
    me->m_Data.m_vFlow.clear();
    me->m_Data.m_vFlow.push_back(f);
    me->m_vecFlowRun.resize(1);
    cFlowRun& r = me->m_vecFlowRun[0];
    InitFlowRun(r, &me->m_Data.m_vFlow[0], 0, me);
    r.Start(me);
    // The operation with parameter 0 set to 2 pauses flow 0, so this step returns 0 with m_bPause
    // set.
    EXPECT_EQ(r.Step(me), 0);
    EXPECT_EQ(r.m_bPause, 1);
    r.Resume();
    // After Resume, the step moves past the pause command without pausing again, runs the count
    // and ends the flow.
    EXPECT_EQ(r.Step(me), 1);
    EXPECT_EQ(C(1), 1);
}

namespace {

// Runs equal in every member are the same; a difference in any one member
// (reals bit for bit, so -0 is not 0) makes them differ. A member the
// comparison forgot would let two characters share runs that differ.
TEST(CmdRunList, SameRunsDifferInAnyMember) {
    cEdCmd cmd;
    cCmdRun base;
    base.m_lpCmd = &cmd;
    base.m_nTime = 12;
    base.m_Move.dSpeed = 0.5;
    EXPECT_TRUE(SameCmdRun(base, base));
    cEdCmd other;
    using CHANGE = void (*)(cCmdRun&, const cEdCmd*);
    // Captureless lambdas convert to the plain function pointer CHANGE. The pointer argument lets
    // a single table also replace m_lpCmd.
    const CHANGE aChange[] = {
        [](cCmdRun& r, const cEdCmd* p) { r.m_lpCmd = p; },
        [](cCmdRun& r, const cEdCmd*) { r.m_bDone = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nTime = 13; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nLeft = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nCount = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_bInit = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nWork1 = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nWork2 = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_lstSample.push_back({1, 2}); },
        [](cCmdRun& r, const cEdCmd*) { r.m_nMoveDir = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nOfsX = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nOfsY = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_Move.dVX = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_Move.dVY = -0.0; },
        [](cCmdRun& r, const cEdCmd*) { r.m_Move.dSpeed = 0.25; },
        [](cCmdRun& r, const cEdCmd*) { r.m_Move.dSpeed2 = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nAngle = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nMoveA = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nAngleStart = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nAngleEnd = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nFaceReq = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_dPhase1 = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_dPhase2 = 1; },
        [](cCmdRun& r, const cEdCmd*) { r.m_nPrevDir = 1; },
    };
    int n = 0;
    for (CHANGE fn : aChange) {
        cCmdRun r = base;
        fn(r, &other);
        EXPECT_FALSE(SameCmdRun(base, r)) << "member " << n;
        // Both argument orders are checked, so a comparison that looks at only one side would
        // fail.
        EXPECT_FALSE(SameCmdRun(r, base)) << "member " << n;
        n++;
    }
    // Samples compared point by point.
    cCmdRun s1 = base, s2 = base;
    s1.m_lstSample.push_back({1, 2});
    s2.m_lstSample.push_back({1, 3});
    EXPECT_FALSE(SameCmdRun(s1, s2));
    s2.m_lstSample.back().dY = 2;
    // Samples that differ only in dY compare unequal, and they compare equal again once dY
    // matches.
    EXPECT_TRUE(SameCmdRun(s1, s2));
}

// Holders of one list of runs see it as their own: a change through one
// copies first, the others keep theirs; a list held once changes in place.
TEST(CmdRunList, AChangeCopiesASharedListFirst) {
    cCmdRunList one;
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(one.Holders(), 0);
    // A fresh list has no body and no holders; Edit creates a body.
    one.Edit().resize(2);
    one.Edit()[0].m_nTime = 5;
    const void* pBody = one.Body();
    cCmdRunList two = one;
    EXPECT_EQ(two.Body(), pBody);
    EXPECT_EQ(one.Holders(), 2);
    // two shares one's body, so Edit copies it first. one keeps the original body, and the holder
    // count drops back to 1.
    two.Edit()[0].m_nTime = 6;
    EXPECT_NE(two.Body(), pBody);
    EXPECT_EQ(one.Body(), pBody);
    EXPECT_EQ(one[0].m_nTime, 5);
    EXPECT_EQ(two[0].m_nTime, 6);
    EXPECT_EQ(one.Holders(), 1);
    one.Edit()[1].m_nTime = 7;   // held once: in place
    EXPECT_EQ(one.Body(), pBody);
    auto p = std::make_shared<cCmdRunList::List>(3);
    cCmdRunList three, four;
    three.Share(p);
    four.Share(p);
    // The count includes p itself, so three holders are reported. An Edit through four therefore
    // copies, and p and three keep their own values.
    EXPECT_EQ(three.Holders(), 3);   // with p itself
    four.Edit()[2].m_nLeft = 1;
    EXPECT_EQ((*p)[2].m_nLeft, 0);
    EXPECT_EQ(three[2].m_nLeft, 0);
}

}  // namespace

// Starting, stepping and stopping a run that shares its runs with another
// copy of it change only the started one's.
TEST_F(FlowRunTest, AStartedRunsCommandRunsAreItsOwn) {
    Make({Count(1, 2, 0), Count(2, 2, 0)});
    cFlowRun copy = run;
    // Copying the run shares its command runs, so the ASSERT holds before Start.
    ASSERT_EQ(copy.m_vecCmdRun.Body(), run.m_vecCmdRun.Body());
    run.Start(me);
    run.Step(me);
    // Start and Step give run a body of its own, so copy's m_nLeft stays 0 both then and after
    // Stop.
    EXPECT_NE(copy.m_vecCmdRun.Body(), run.m_vecCmdRun.Body());
    EXPECT_GT(run.m_vecCmdRun[0].m_nLeft, 0);
    EXPECT_EQ(copy.m_vecCmdRun[0].m_nLeft, 0);
    run.Stop(me);
    EXPECT_EQ(copy.m_vecCmdRun[0].m_nLeft, 0);
    EXPECT_EQ(run.m_vecCmdRun[0].m_nLeft, 0);
}
