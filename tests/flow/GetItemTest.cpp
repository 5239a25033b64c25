// The get-item command runs the palette entry's list as the attempt has run
// it: an arrange in it adds up over the attempt's get-items, while the
// palette outlives the attempt (a retry, a later stage), so an arrange there
// must not carry over into later plays or their replays.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "play/PlayHarness.h"
#include "project/Database.h"
#include "stage/CommonPalette.h"
#include "stage/CmdVocabulary.h"
#include "stage/StageContext.h"

namespace {

// Animations 0 and 1 of the database: cell 5 held for 10 ticks.
void SetOneFrameAnimes(cDatabase& db) {
    cAnime anime;
    anime.m_vFrame.clear();
    cAnimeFrame f;
    f.m_nCell = 5;
    f.m_nTime = 10;
    anime.m_vFrame.push_back(f);
    db.m_vAnime.assign(2, anime);
}

// An entry whose list adds stage variable 1 to the graphic offset of its
// graphic change, then changes the graphic (offset from 0).
cItemData OffsetArrangingItem() {
    cItemData item;
    item.m_vCmd.push_back(cFlowFixture::MakeItemCmd(CMD_ARRANGE - ITEMCMD_KIND_OFFSET,
                                                    {{0, CMD_GRAPHIC}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    item.m_vCmd.push_back(cFlowFixture::MakeItemCmd(CMD_GRAPHIC - ITEMCMD_KIND_OFFSET, {{0, 0}, {1, 1}, {2, 0}}));
    return item;
}

// A stage set up with that entry added to its palette as number n.
struct cOffsetArrangeStage {
    cOffsetArrangeStage()
        : h({"..........",
             "..H.......",
             "##########"}) {
        h.SetUp();
        h.Stage().m_vItemPalette.push_back(item);
        n = static_cast<int32_t>(h.Stage().m_vItemPalette.size() - 1);
    }
    cPlayHarness h;
    const cItemData item = OffsetArrangingItem();
    int32_t n = 0;
};

TEST(GetItem, ArrangesDoNotChangeThePaletteEntry) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    h.SetUp();
    h.Scene().m_vecStageVar.assign(10, 0);
    h.Scene().m_vecStageVar[1] = 2;
    // The entry's list: background number += stage variable 1 (2), then
    // change background 1. The palette keeps 1 whatever the get-items
    // arrange.
    cItemData item;
    item.m_vCmd.push_back(cFlowFixture::MakeItemCmd(CMD_ARRANGE - ITEMCMD_KIND_OFFSET,
                                                    {{0, CMD_BACKGROUND}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
    item.m_vCmd.push_back(cFlowFixture::MakeItemCmd(CMD_BACKGROUND - ITEMCMD_KIND_OFFSET, {{0, 1}}));
    h.Stage().m_vItemPalette.push_back(item);
    const int32_t n = static_cast<int32_t>(h.Stage().m_vItemPalette.size() - 1);
    cEdCmd get = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, n}});
    for (int i = 0; i < 2; i++) {
        cFlowFixture::Exec(&h.Hero(), get);
        EXPECT_EQ(h.Stage().m_vItemPalette[static_cast<size_t>(n)].m_vCmd[1].m_vParam[0], 1) << i;
    }
    EXPECT_TRUE(h.Hero().m_lstArrange.empty());
}

// An arrange in the entry's list changes the stored command, so it stays for
// the next get-item of the entry: adding stage variable 1 (2) to the graphic
// offset ("ズレ") gives 2, then 4. A retry sets the stage up from the
// palettes as loaded: 2 again. The common palette's entry of the same
// number is a list of its own.
TEST(GetItem, ArrangesAddUpWithinAnAttemptAndAgainFromTheLoadedListAfterARetry) {
    cOffsetArrangeStage stage;
    cPlayHarness& h = stage.h;
    const cItemData& item = stage.item;
    const int32_t n = stage.n;
    cEdCmd get = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, n}});
    auto offsetAfterGet = [&]() {
        cFlowFixture::Exec(&h.Hero(), get);
        return static_cast<int>(h.Hero().m_Data.m_nGraphicRow);
    };
    h.Scene().m_vecStageVar[1] = 2;
    EXPECT_EQ(offsetAfterGet(), 2);
    EXPECT_EQ(offsetAfterGet(), 4);
    EXPECT_EQ(offsetAfterGet(), 6);
    EXPECT_EQ(h.Stage().m_vItemPalette[static_cast<size_t>(n)].m_vCmd[1].m_vParam[2], 0);

    h.Scene().SetStage(1, 0);
    h.Scene().m_vecStageVar[1] = 2;
    EXPECT_EQ(offsetAfterGet(), 2);

    // The common palette's entry n: its own list, from its own 0.
    const cChkVector<cItemData> savedCommon = recCommonPalette.m_vItemPalette;
    recCommonPalette.m_vItemPalette.resize(static_cast<size_t>(n) + 1);
    recCommonPalette.m_vItemPalette[static_cast<size_t>(n)] = item;
    cEdCmd getCommon = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 0}, {1, n}});
    cFlowFixture::Exec(&h.Hero(), getCommon);
    EXPECT_EQ(h.Hero().m_Data.m_nGraphicRow, 2);
    EXPECT_EQ(offsetAfterGet(), 4);
    recCommonPalette.m_vItemPalette = savedCommon;
}

// Any palette number but 0 (a hand-edited file may store 2) takes the stage
// palette's entry, and with it the attempt's one list of that entry: the
// arrange adds up over the gets through 1 and through 2 alike (2, 4, 6),
// while the common entry of the same number keeps a list of its own (2).
TEST(GetItem, EveryPaletteNumberButZeroSharesTheStageEntrysList) {
    cOffsetArrangeStage stage;
    cPlayHarness& h = stage.h;
    const cItemData& item = stage.item;
    const int32_t n = stage.n;
    const cChkVector<cItemData> savedCommon = recCommonPalette.m_vItemPalette;
    recCommonPalette.m_vItemPalette.resize(static_cast<size_t>(n) + 1);
    recCommonPalette.m_vItemPalette[static_cast<size_t>(n)] = item;
    h.Scene().m_vecStageVar[1] = 2;
    struct STEP {
        int nPalette;
        int nRow;   // the graphic offset after the get
    } const steps[] = {{1, 2}, {2, 4}, {0, 2}, {1, 6}, {-1, 8}};
    for (const STEP& k : steps) {
        cEdCmd get = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, k.nPalette}, {1, n}});
        cFlowFixture::Exec(&h.Hero(), get);
        EXPECT_EQ(h.Hero().m_Data.m_nGraphicRow, k.nRow) << "palette " << k.nPalette;
    }
    recCommonPalette.m_vItemPalette = savedCommon;
}

// An item status operation on the hero: status nStatus (0 a character
// variable, nVar; 1 HP) changed by op (1 +, 2 -) by nValue.
cEdCmd ItemStatus(int nStatus, int nVar, int nOp, int nValue) {
    return cFlowFixture::MakeItemCmd(CMD_STATUS - ITEMCMD_KIND_OFFSET,
                                     {{2, nVar}, {4, nStatus}, {5, nOp}, {7, nValue}});
}
cEdCmd ItemGet(int32_t n) { return cFlowFixture::MakeItemCmd(CMD_GET_ITEM - ITEMCMD_KIND_OFFSET, {{0, 1}, {1, n}}); }

// A get-item in an item's list runs the other item's list inside it. A chain
// of 200 different items, each adding 1 to the hero's variable 1 and getting
// the next, runs all 200 lists. An item that takes 1 HP and gets itself
// again runs until the hero falls: 100 levels for 100 HP. A ring that nothing
// stops ends at the depth bound: 256 lists (variable 2 counts them).
TEST(GetItem, ChainsRunInFullAndARingEndsAtTheDepthBound) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    h.SetUp();
    cHero& hero = h.Hero();
    auto& pal = h.Stage().m_vItemPalette;
    const int32_t nChain = static_cast<int32_t>(pal.size());
    for (int i = 0; i < 200; i++) {
        cItemData item;
        item.m_vCmd.push_back(ItemStatus(0, 1, 1, 1));
        if (i < 199) item.m_vCmd.push_back(ItemGet(nChain + i + 1));
        pal.push_back(item);
    }
    const int32_t nRing = static_cast<int32_t>(pal.size());
    cItemData ring;
    ring.m_vCmd.push_back(ItemStatus(0, 2, 1, 1));
    ring.m_vCmd.push_back(ItemGet(nRing));
    pal.push_back(ring);
    const int32_t nFall = static_cast<int32_t>(pal.size());
    cItemData fall;
    fall.m_vCmd.push_back(ItemStatus(1, 0, 2, 1));
    fall.m_vCmd.push_back(ItemGet(nFall));
    pal.push_back(fall);

    hero.m_vecVar.assign(8, 0);
    cEdCmd get = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, nChain}});
    cFlowFixture::Exec(&hero, get);
    EXPECT_EQ(hero.m_vecVar[1], 200);

    cEdCmd getRing = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, nRing}});
    cFlowFixture::Exec(&hero, getRing);
    EXPECT_EQ(hero.m_vecVar[2], 256);
    EXPECT_EQ(hero.m_nItemCmdDepth, 0);

    hero.m_Data.m_nMaxHp = 100;
    hero.m_nHp = 100;
    cEdCmd getFall = cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, nFall}});
    cFlowFixture::Exec(&hero, getFall);
    EXPECT_EQ(hero.m_nHp, 0);
}

}  // namespace

namespace {

// An animation started by an item's list that a flow's get-item runs belongs
// to that flow: it carries the flow run's serial, so it goes when the flow is
// ended. Outside any flow (an item touched between the steps) it belongs to
// none.
class ItemAnimeOfAFlow : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        SetOneFrameAnimes(db);
        ctx.lpDatabase = &db;
        hero = AddHero();
        cItemData item;
        item.m_vCmd.push_back(MakeItemCmd(CMD_ANIME - ITEMCMD_KIND_OFFSET, {{0, 1}}));
        stage.m_vItemPalette.push_back(item);
        palettes.SetPalette(PALETTE_STAGE, stage);
        nItem = static_cast<int>(stage.m_vItemPalette.size()) - 1;
    }
    void TearDown() override { ctx.lpDatabase = nullptr; }
    cDatabase db;
    cHero* hero = nullptr;
    int nItem = 0;
    cPaletteContext palettes{GetStageContext()};
    cStageContextScope paletteScope{palettes};
};

TEST_F(ItemAnimeOfAFlow, TheEntryCarriesTheSteppedFlowsSerial) {
    cFlow f;
    f.m_nTrigger = 1;
    f.m_vCmd.push_back(MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, nItem}}, 10));
    hero->m_Data.m_vFlow.clear();
    hero->m_Data.m_vFlow.push_back(f);
    cFlowRun run;
    InitFlowRun(run, &hero->m_Data.m_vFlow[0], 0, hero);
    run.m_nSerial = 7;
    run.Start(hero);
    EXPECT_EQ(run.Step(hero), 0);
    ASSERT_EQ(hero->m_lstAnimeQueue.size(), 1u);
    EXPECT_EQ(hero->m_lstAnimeQueue.front().nSerial, 7);
    // Ending the flow takes its animation with it.
    hero->EraseFlowAnims(7);
    EXPECT_TRUE(hero->m_lstAnimeQueue.empty());

    // Taken between the flow steps: no flow, serial -1.
    ASSERT_EQ(hero->RunItemCmds(stage.m_vItemPalette[static_cast<size_t>(nItem)].m_vCmd), 0);
    ASSERT_EQ(hero->m_lstAnimeQueue.size(), 1u);
    EXPECT_EQ(hero->m_lstAnimeQueue.front().nSerial, -1);
}

}  // namespace

namespace {

// The same through the play frame: the hero's own flow takes a stage-palette
// item whose list starts an animation; the entry belongs to that flow.
TEST(GetItem, AnAnimationOfAnItemTakenByTheHerosFlowGoesWithThatFlow) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    // The stage palette is laid anew with entry 0 blank: the item is 1.
    cFlow f;
    f.m_nTrigger = 0;
    f.m_vCmd.push_back(cFlowFixture::MakeCmd(CMD_GET_ITEM, {{0, 1}, {1, 1}}, 10));
    h.HeroTemplate().m_vFlow.push_back(f);
    h.BuildStage();
    cItemData item;
    item.m_vCmd.push_back(cFlowFixture::MakeItemCmd(CMD_ANIME - ITEMCMD_KIND_OFFSET, {{0, 1}}));
    h.Stage().m_vItemPalette.push_back(item);
    ASSERT_EQ(h.Stage().m_vItemPalette.size(), 2u);
    h.SetUpBuilt();
    cDatabase db;
    SetOneFrameAnimes(db);
    h.Ctx().lpDatabase = &db;
    cHero& hero = h.Hero();
    hero.m_lstAnimeQueue.clear();
    h.Frame();
    ASSERT_FALSE(hero.m_vecFlowRun.empty());
    // The get-item runs on every step of its second: one entry a step.
    ASSERT_FALSE(hero.m_lstAnimeQueue.empty());
    for (const ANIMEQUEUE& q : hero.m_lstAnimeQueue) EXPECT_EQ(q.nSerial, hero.m_vecFlowRun[0].m_nSerial);
    hero.EraseFlowAnims(hero.m_vecFlowRun[0].m_nSerial);
    EXPECT_TRUE(hero.m_lstAnimeQueue.empty());
    h.Ctx().lpDatabase = nullptr;
}

}  // namespace
