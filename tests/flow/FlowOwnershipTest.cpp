// A character's flows change only while no walk over its runs is under way:
// a change asked for meanwhile, by whoever, waits or is made where it cannot
// move a run that is being stepped.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "play/Item.h"
#include "play/PlayHarness.h"

namespace {

constexpr int OTHER_FLOW_ID = 5;
constexpr int ADDED_FLOWS = 8;
constexpr int TRIGGER_BY_OPERATION = 22;   // never starts by itself

// The item's list: one flow change that adds ADDED_FLOWS flows to the hero.
cItemData AddFlowsItem() {
    cEdCmd change = cFlowFixture::MakeItemCmd(1, {{0, 0}, {1, 0}});
    for (int i = 0; i < ADDED_FLOWS; i++) {
        cFlow f;
        f.m_nId = 9;
        f.m_nTrigger = TRIGGER_BY_OPERATION;
        change.m_vFlow.push_back(f);
    }
    cItemData item;
    item.m_vCmd.push_back(change);
    return item;
}

// The hero's one flow, every frame: target 1 = the nearest character of group
// 1 (the characters'; the hero's is 0), then
// start that character's flows of id 5.
cFlow HeroStartsTheOthersFlow() {
    cFlow f;
    f.m_nTrigger = TRIGGER_ALWAYS;
    f.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_SET_TARGET, {{0, 0}, {1, 2}, {2, 1}, {4, 1}}, 0, 1));
    f.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_FLOW_OP, {{0, 0}, {1, 2}, {2, OTHER_FLOW_ID}, {3, 1}}, 0, 1));
    return f;
}

// The hero's flow starts another character's before-start flow, whose get-item
// runs an item that adds flows to the hero: the hero's run vector would grow
// while the hero's run is still in its step. The change waits until the
// hero's flows are done for the frame.
TEST(FlowOwnership, AnItemOfAnotherCharactersFlowWaitsForTheHerosStep) {
    cPlayHarness h({"..........",
                    "..H..C....",
                    "##########"});
    h.HeroTemplate().m_vFlow.push_back(HeroStartsTheOthersFlow());
    cFlow other;
    other.m_nId = OTHER_FLOW_ID;
    other.m_nTrigger = TRIGGER_BEFORE_START;
    // Stage palette (0 would be the common one), entry 1: added after the
    // set-up, so the set-up's own start of this flow finds no item (the
    // palette holds only its entry 0 then).
    other.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, 1}}, 0, 1));
    h.CharaTemplate().m_vFlow.push_back(other);
    h.SetUp();
    ASSERT_EQ(h.Stage().m_vItemPalette.size(), 1u);
    h.Stage().m_vItemPalette.push_back(AddFlowsItem());
    cHero& hero = h.Hero();
    ASSERT_EQ(hero.m_vecFlowRun.size(), 1u);
    hero.m_vecFlowRun.shrink_to_fit();   // any growth moves the runs
    h.Frame();
    // One frame: one start of the other's flow, one item, eight flows more,
    // and nothing left waiting.
    EXPECT_EQ(hero.m_vecFlowRun.size(), 1u + ADDED_FLOWS);
    EXPECT_EQ(hero.m_Data.m_vFlow.size(), 1u + ADDED_FLOWS);
    EXPECT_TRUE(hero.m_vecPendingCmd.empty());
    EXPECT_EQ(hero.m_nRunWalks, 0);
}

// A flow change asked for while a walk over the hero's runs is under way
// waits, whichever character is current; with none under way it is made at
// once.
TEST(FlowOwnership, AFlowChangeWaitsWhileTheHerosRunsAreWalked) {
    cFlowFixture fx;
    cHero* pHero = fx.AddHero();
    cChara* pOther = fx.AddChara();
    cItemData item = AddFlowsItem();
    const cEdCmd& change = item.m_vCmd[0];
    fx.scene.m_lpCurChara = pOther;
    {
        cRunWalkScope walk(pHero);
        CmdExec_FlowChange(pHero, &change, 0);
        EXPECT_EQ(pHero->m_Data.m_vFlow.size(), 0u);
        EXPECT_EQ(pHero->m_vecPendingCmd.size(), 1u);
    }
    CmdExec_FlowChange(pHero, &change, 0);
    EXPECT_EQ(pHero->m_Data.m_vFlow.size(), static_cast<size_t>(ADDED_FLOWS));
    EXPECT_EQ(pHero->m_vecPendingCmd.size(), 1u);
    fx.scene.m_lpCurChara = nullptr;
}

// The hero deletes another character's "always" flow: it goes at once, so
// that character's own event firing, later in the same frame, cannot start it
// once more. Its flow counts common variable 1 up once a step.
TEST(FlowOwnership, AnotherCharactersDeletedFlowGoesAtOnce) {
    cPlayHarness h({"..........",
                    "..H..C....",
                    "##########"});
    cFlow del;
    del.m_nTrigger = TRIGGER_BY_OPERATION;   // started below
    del.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_SET_TARGET, {{0, 0}, {1, 2}, {2, 1}, {4, 1}}, 0, 1));
    del.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_FLOW_OP, {{0, 4}, {1, 2}, {2, OTHER_FLOW_ID}, {3, 1}}, 0, 1));
    h.HeroTemplate().m_vFlow.push_back(del);
    cFlow count;
    count.m_nId = OTHER_FLOW_ID;
    count.m_nTrigger = TRIGGER_ALWAYS;
    cEdCmd code = cFlowFixture::MakeCmd(CMD_CODE);
    code.m_strText = "C1 = C1 + 1";
    count.m_vCmd.push_back(code);
    cFlow keep;   // stays: the deletion takes flows of id 5 only
    keep.m_nId = 6;
    keep.m_nTrigger = TRIGGER_BY_OPERATION;
    h.CharaTemplate().m_vFlow.push_back(keep);
    h.CharaTemplate().m_vFlow.push_back(count);
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& other = *h.Ctx().lstChara.front();
    const auto Counted = [&]() { return h.Progress().m_vCommonVar[1]; };
    const int32_t c0 = Counted();
    h.Frame();
    ASSERT_EQ(Counted(), c0 + 1);   // one step, one count
    h.Hero().m_vecFlowRun[0].Start(&h.Hero());
    h.Frame();
    EXPECT_EQ(Counted(), c0 + 1);
    ASSERT_EQ(other.m_vecFlowRun.size(), 1u);
    EXPECT_EQ(other.m_Data.m_vFlow[0].m_nId, 6);
    EXPECT_EQ(other.m_vecFlowRun[0].m_lpFlow, &other.m_Data.m_vFlow[0]);
    EXPECT_EQ(other.m_bRemovePending, 0);
    h.Frames(3);
    EXPECT_EQ(Counted(), c0 + 1);
}

// Flows of ids 5, 6, 5, 5, 7 for the owner, started only by an operation,
// each one code command: those of id 5 count common variable 1 up, the
// others variable 2. The actor's target 1 is the owner.
void GiveFiveFlows(cChara* pOwner, cChara* pActor) {
    for (int nId : {5, 6, 5, 5, 7}) {
        cFlow f;
        f.m_nId = static_cast<uint8_t>(nId);
        f.m_nTrigger = TRIGGER_BY_OPERATION;
        cEdCmd code = cFlowFixture::MakeCmd(CMD_CODE);
        code.m_strText = nId == OTHER_FLOW_ID ? "C1 = C1 + 1" : "C2 = C2 + 1";
        f.m_vCmd.push_back(code);
        pOwner->m_Data.m_vFlow.push_back(f);
    }
    pOwner->InsertFlows(&pOwner->m_Data.m_vFlow.Get(), 0, 0);
    cFlowFixture::SetTarget(pActor, 0, pOwner);
}

// The deletion (op 4) of the flows of id 5 of the subject's target 1.
cEdCmd DeleteTheTargetsFlows() {
    return cFlowFixture::MakeCmd(CMD_FLOW_OP, {{0, 4}, {1, 2}, {2, OTHER_FLOW_ID}, {3, 1}});
}

// Deleting flows of a character whose runs are being walked (its flow step is
// under way) only marks them; they go at the end of that step. Every flow of
// id 5 goes, in order, whichever way.
TEST(FlowOwnership, ADeletionDuringTheOwnersWalkWaitsForItsEnd) {
    for (bool bWalking : {false, true}) {
        cFlowFixture fx;
        cChara* pActor = fx.AddChara();
        cChara* pOwner = fx.AddChara();
        GiveFiveFlows(pOwner, pActor);
        cEdCmd del = DeleteTheTargetsFlows();
        {
            cRunWalkScope walk(bWalking ? pOwner : nullptr);
            cFlowFixture::Exec(pActor, del);
            EXPECT_EQ(pOwner->m_vecFlowRun.size(), bWalking ? 5u : 2u) << bWalking;
            EXPECT_EQ(pOwner->m_bRemovePending, bWalking ? 1 : 0) << bWalking;
        }
        if (bWalking) pOwner->RunFlows(0);
        std::vector<int> vIds;
        for (const cFlowRun& r : pOwner->m_vecFlowRun) vIds.push_back(r.m_lpFlow ? r.m_lpFlow->m_nId : -1);
        EXPECT_EQ(vIds, (std::vector<int>{6, 7})) << bWalking;
    }
}

}  // namespace

namespace {

// A character's flow deletes its other flows: they are marked and go at the
// end of the character's flow step; a marked flow later in the walk still
// takes its step in that frame, and never again.
TEST(FlowOwnership, AnOwnFlowDeletedInTheWalkStillStepsThatFrame) {
    cPlayHarness h({"..........",
                    "..H..C....",
                    "##########"});
    cFlow del;
    del.m_nTrigger = TRIGGER_ALWAYS;
    del.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_FLOW_OP, {{0, 4}, {1, 1}}, 0, 1));
    cFlow count;
    count.m_nTrigger = TRIGGER_ALWAYS;
    cEdCmd code = cFlowFixture::MakeCmd(CMD_CODE);
    code.m_strText = "C1 = C1 + 1";
    count.m_vCmd.push_back(code);
    h.CharaTemplate().m_vFlow.push_back(del);
    h.CharaTemplate().m_vFlow.push_back(count);
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& other = *h.Ctx().lstChara.front();
    const int32_t c0 = h.Progress().m_vCommonVar[1];
    h.Frame();
    EXPECT_EQ(h.Progress().m_vCommonVar[1], c0 + 1);
    EXPECT_EQ(other.m_vecFlowRun.size(), 1u);
    h.Frames(3);
    EXPECT_EQ(h.Progress().m_vCommonVar[1], c0 + 1);
}

// A flow that deletes itself ends its step there: the commands after the
// deletion that would run in the same step (each set to go on at once) do
// not run, and the flow is gone after the character's flow step.
TEST(FlowOwnership, AFlowDeletingItselfRunsNoFurtherCommandOfItsStep) {
    cPlayHarness h({"..........",
                    "..H..C....",
                    "##########"});
    cFlow self;
    self.m_nTrigger = TRIGGER_ALWAYS;
    self.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_FLOW_OP, {{0, 4}, {1, 0}}, 0, 1));
    cEdCmd code = cFlowFixture::MakeCmd(CMD_CODE, {}, 0, 1);
    code.m_strText = "C1 = C1 + 1";
    self.m_vCmd.push_back(code);
    h.CharaTemplate().m_vFlow.push_back(self);
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& other = *h.Ctx().lstChara.front();
    const int32_t c0 = h.Progress().m_vCommonVar[1];
    h.Frame();
    EXPECT_EQ(h.Progress().m_vCommonVar[1], c0);
    EXPECT_TRUE(other.m_vecFlowRun.empty());
    h.Frames(2);
    EXPECT_EQ(h.Progress().m_vCommonVar[1], c0);
}

}  // namespace

namespace {

// Another character deletes flows of a character whose walk is under way:
// they are marked and go at the end of its flow step, and they stop at once,
// so a deleted flow takes no step before it goes.
TEST(FlowOwnership, AFlowDeletedDuringTheOwnersWalkTakesNoMoreSteps) {
    cFlowFixture fx;
    fx.progress.m_vCommonVar.assign(8, 0);
    cChara* pActor = fx.AddChara();
    cChara* pOwner = fx.AddChara();
    GiveFiveFlows(pOwner, pActor);
    for (cFlowRun& r : pOwner->m_vecFlowRun) r.Start(pOwner);
    cEdCmd del = DeleteTheTargetsFlows();
    {
        cRunWalkScope walk(pOwner);
        cFlowFixture::Exec(pActor, del);
    }
    // The owner's flow step: the deleted flows go at its end.
    pOwner->RunFlows(0);
    EXPECT_EQ(fx.progress.m_vCommonVar[1], 0);   // none of the three deleted flows stepped
    EXPECT_EQ(fx.progress.m_vCommonVar[2], 2);   // flows 6 and 7 did, once each
    EXPECT_EQ(pOwner->m_vecFlowRun.size(), 2u);
}

}  // namespace
