// Items of the stage palette given while a stage plays: by a block that
// carries one, by the get-item command of a character and by the get-item
// command of an item. The harness installs the stage context the game's
// start-up installs (the project's), so these run on what the game runs on.
// The common palette holds other items at the same numbers: a lookup in the
// wrong palette shows in the variables.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "project/ProjectContext.h"
#include "stage/CmdVocabulary.h"
#include "stage/CommonPalette.h"

namespace {

cEdCmd Code(const char* pszText) {
    cEdCmd c;
    c.m_bItemCmd = 1;
    c.m_nKind = static_cast<uint8_t>(CMD_CODE - ITEMCMD_KIND_OFFSET);
    c.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(true, c.m_nKind))), 0);
    c.m_strText = pszText;
    return c;
}

cItemData ItemOf(std::initializer_list<cEdCmd> cmds) {
    cItemData item;
    item.m_nGraphic = 1;
    for (const cEdCmd& c : cmds) item.m_vCmd.push_back(c);
    return item;
}

// Get item: parameter 0 the palette (0 common, 1 stage), 1 the number.
cEdCmd GetItem(bool bItemCmd, int nSelector, int nNumber) {
    cEdCmd c;
    c.m_bItemCmd = bItemCmd ? 1 : 0;
    c.m_nKind = static_cast<uint8_t>(bItemCmd ? CMD_GET_ITEM - ITEMCMD_KIND_OFFSET : CMD_GET_ITEM);
    c.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(bItemCmd, c.m_nKind))), 0);
    c.m_vParam[0] = nSelector;
    c.m_vParam[1] = nNumber;
    return c;
}

// Common palette: 1 sets C3 to 10, 2 sets C4 to 99, 3 sets C5 to 99.
// Stage palette: 1 sets C3 to 1, 2 sets C4 to 22, 3 sets C5 to 33.
class StagePaletteItems : public ::testing::Test {
protected:
    void SetUp() override {
        m_SavedCommon = recCommonPalette;
        recCommonPalette.m_vItemPalette.assign(1, cItemData());
        recCommonPalette.m_vItemPalette.push_back(ItemOf({Code("C3 = 10")}));
        recCommonPalette.m_vItemPalette.push_back(ItemOf({Code("C4 = 99")}));
        recCommonPalette.m_vItemPalette.push_back(ItemOf({Code("C5 = 99")}));
    }
    void TearDown() override { recCommonPalette = m_SavedCommon; }

    // The stage's lists are laid, its palette items added, then play starts.
    static void StartWithStageItems(cPlayHarness& h) {
        h.BuildStage();
        h.Stage().m_vItemPalette.push_back(ItemOf({Code("C3 = 1")}));
        h.Stage().m_vItemPalette.push_back(ItemOf({Code("C4 = 22")}));
        h.Stage().m_vItemPalette.push_back(ItemOf({Code("C5 = 33")}));
        h.SetUpBuilt();
    }
    static int Var(cPlayHarness& h, int n) { return h.Progress().m_vCommonVar.At(n); }

    cCommonPalette m_SavedCommon;
};

TEST_F(StagePaletteItems, TheHarnessPlaysOnTheGamesStageContext) {
    cPlayHarness h({"..........", "..H.......", "##########"});
    EXPECT_EQ(&GetStageContext(), &ctxProject);
    StartWithStageItems(h);
    // The stage palette is the one of the stage being played.
    EXPECT_EQ(GetStageContext().ItemPalette(PALETTE_STAGE), &h.Stage().m_vItemPalette);
    EXPECT_EQ(GetItemPaletteEntry(PALETTE_STAGE, 3), &h.Stage().m_vItemPalette[3]);
    EXPECT_EQ(GetItemPaletteEntry(PALETTE_STAGE, 4), nullptr);
    EXPECT_EQ(GetItemPaletteEntry(PALETTE_COMMON, 3), &recCommonPalette.m_vItemPalette[3]);
}

// The hero stands on the block from the start and is given its item.
TEST_F(StagePaletteItems, ABlockGivesItsItemFromThePaletteItNames) {
    struct CASE {
        uint8_t nType;
        int nC3;
    } const cases[] = {{PALETTE_STAGE, 1}, {PALETTE_COMMON, 10}};
    for (const CASE& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.nType));
        cPlayHarness h({"..........", "..H.......", "##G#######"});
        cBlockData giver = h.SolidBlock();
        giver.m_nItemType = k.nType;
        giver.m_nItemNum = 1;
        h.DefineBlock('G', giver);
        StartWithStageItems(h);
        ASSERT_FALSE(HasFatalFailure());
        h.Frames(30);
        EXPECT_EQ(Var(h, 3), k.nC3);
    }
}

// A character's get-item command (kind 25): the hero's own flow, run every
// frame.
TEST_F(StagePaletteItems, ACharactersGetItemTakesThePaletteItsSelectorNames) {
    struct CASE {
        int nSelector;
        int nC4;
    } const cases[] = {{1, 22}, {0, 99}};
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.nSelector);
        cPlayHarness h({"..........", "..H.......", "##########"});
        cFlow f;
        f.m_nTrigger = TRIGGER_ALWAYS;
        f.m_vCmd.push_back(GetItem(false, k.nSelector, 2));
        h.HeroTemplate().m_vFlow.push_back(f);
        StartWithStageItems(h);
        ASSERT_FALSE(HasFatalFailure());
        h.Frames(5);
        EXPECT_EQ(Var(h, 4), k.nC4);
    }
}

// An item's get-item command (item kind 10), run when the hero takes the
// item: it lies out of reach at first and is then put onto the hero.
TEST_F(StagePaletteItems, AnItemsGetItemTakesThePaletteItsSelectorNames) {
    struct CASE {
        int nSelector;
        int nC5;
    } const cases[] = {{1, 33}, {0, 99}};
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.nSelector);
        cPlayHarness h({"..........", "..H....I..", "##########"});
        h.ItemTemplate() = ItemOf({GetItem(true, k.nSelector, 3)});
        StartWithStageItems(h);
        ASSERT_FALSE(HasFatalFailure());
        h.Frames(2);
        ASSERT_EQ(h.Ctx().lstItem.size(), 1u);
        EXPECT_EQ(Var(h, 5), 0);
        h.PutFirstItemOnHero();
        h.Frames(2);
        EXPECT_TRUE(h.Ctx().lstItem.empty()) << "the hero did not take the item";
        EXPECT_EQ(Var(h, 5), k.nC5);
    }
}

}  // namespace
