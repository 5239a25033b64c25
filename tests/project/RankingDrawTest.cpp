// The ranking window's letters: a project that draws its text font's small
// letters as pictures (System.dat's English switch) still shows the players'
// names, and under the English setting the "Ranking" title with its label,
// in letters; the picture letters are on again after them. A project
// without picture letters keeps them off. Which parts the windows show:
// the table's footer and the tallies of the stage-result window.
#include <gtest/gtest.h>

#include <string>

#include "graphics/DD.h"
#include "graphics/Font.h"
#include "project/GameFonts.h"
#include "project/ProjectContext.h"
#include "project/Ranking.h"
#include "project/RankingDraw.h"
#include "project/SystemData.h"
#include "project/GameState.h"
#include "project/SystemIni.h"
#include "stage/Stage.h"
#include "support/DDTestSupport.h"
#include "support/RecordingRasterizer.h"

namespace {

class RankingDraw : public ::testing::Test {
protected:
    void SetUp() override {
        savedSystem = recSystem;
        nSavedEnglish = bEnglish;
        recSystem = cSystemData();
        // The label of the score table (kind 0): letters of its own.
        recSystem.m_vSysText.resize(6);
        recSystem.m_vSysText[5] = "vw";
        UseRecordingRasterizer();
        ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 640, 480));
        ASSERT_TRUE(DDMakeTarget(&sdLetters, 16 * 26, 16, 1));
        ASSERT_TRUE(DDMakeTarget(&sdTarget, 320, 400, 1));
        table.m_vEntry.assign(2, cRankEntry());
        table.m_vEntry[0].m_bUse = 1;
        table.m_vEntry[0].m_nScore = 500;
        table.m_vEntry[0].m_strName = "bob";
    }
    void TearDown() override {
        aFont[1].Release();
        DDReleaseSurface(&sdTarget);
        DDReleaseSurface(&sdLetters);
        DDRelease();
        DDSetRasterizerFactory(nullptr);
        bEnglish = nSavedEnglish;
        recSystem = savedSystem;
    }
    // The text font with the letter sheet (picture letters on) or without.
    void MakeFont(bool bPictureLetters) {
        aFont[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, nullptr, 1, 240, bPictureLetters ? &sdLetters : nullptr, 0);
        ASSERT_EQ(aFont[1].m_bSymbolLetters, bPictureLetters ? 1 : 0);
    }
    static bool AllRendered(const std::string& strLetters) {
        for (char c : strLetters)
            if (!WasRendered(std::string(1, c))) return false;
        return true;
    }
    static bool NoneRendered(const std::string& strLetters) {
        for (char c : strLetters)
            if (WasRendered(std::string(1, c))) return false;
        return true;
    }

    cSystemData savedSystem;
    int nSavedEnglish = 0;
    DDSURFACEDATA sdLetters, sdTarget;
    cRankTable table;
};

TEST_F(RankingDraw, NamesAndTheEnglishTitleAreDrawnInLettersUnderPictureLetters) {
    MakeFont(true);
    recSystem.m_bSymbolLetters = 1;
    // English: the title "Ranking" and the label in letters, the name too.
    bEnglish = 1;
    RenderedTexts().clear();
    DrawRankTable(&sdTarget, 0, 0, table, 0, -1, 0);
    EXPECT_TRUE(AllRendered("ankig")) << "the title";
    EXPECT_TRUE(AllRendered("vw")) << "the label";
    EXPECT_TRUE(AllRendered("bo")) << "the name";
    EXPECT_EQ(aFont[1].m_bSymbolLetters, 1);
    // Japanese: the title has no small letters; the label keeps the project's
    // picture letters, the name is still drawn in letters.
    bEnglish = 0;
    RenderedTexts().clear();
    DrawRankTable(&sdTarget, 0, 0, table, 0, -1, 0);
    EXPECT_TRUE(NoneRendered("vw")) << "the label";
    EXPECT_TRUE(AllRendered("bo")) << "the name";
    EXPECT_EQ(aFont[1].m_bSymbolLetters, 1);
}

// The start-up gives the text font its letter sheet either way and turns
// the picture letters off for a project that does not use them: every
// window, in either language, then shows all its letters as letters, the
// label of a window drawn after an English one included.
TEST_F(RankingDraw, AProjectWithoutPictureLettersKeepsThemOff) {
    MakeFont(true);
    aFont[1].m_bSymbolLetters = 0;
    recSystem.m_bSymbolLetters = 0;
    for (int bEng : {1, 0, 1}) {
        bEnglish = bEng;
        RenderedTexts().clear();
        DrawRankTable(&sdTarget, 0, 0, table, 0, -1, 0);
        EXPECT_TRUE(AllRendered("bovw")) << bEng;
        EXPECT_EQ(aFont[1].m_bSymbolLetters, 0) << bEng;
    }
}

// The footer ("V key switches the kind", system text 25) tells the player a
// key changes the table: it is drawn only when the play mode ranks more than
// one kind, and not at all for a mode whose ranking is off.
TEST_F(RankingDraw, TheFooterOnlyWhenThePlayModeRanksMoreThanOneKind) {
    MakeFont(false);
    recSystem.m_vSysText.resize(26);
    recSystem.m_vSysText[25] = "xy";
    struct CASE {
        int bRanking;
        uint8_t aKind[5];
        bool bFooter;
    } const acase[] = {
        {1, {1, 1, 0, 0, 0}, true},  {1, {0, 0, 1, 0, 1}, true},  {1, {0, 0, 1, 0, 0}, false},
        {1, {0, 0, 0, 0, 0}, false}, {0, {1, 1, 1, 1, 1}, false},
    };
    for (const CASE& c : acase) {
        cRankingFlags& f = recSystem.m_vRankingFlags.At(1);
        f.m_bRanking = c.bRanking;
        f.m_vKind.assign(c.aKind, c.aKind + 5);
        RenderedTexts().clear();
        DrawRankTable(&sdTarget, 0, 0, table, 0, -1, 1);
        EXPECT_EQ(AllRendered("xy"), c.bFooter) << c.bRanking << " " << int(c.aKind[0]) << int(c.aKind[1]);
        EXPECT_TRUE(AllRendered("bo"));   // the table itself either way
    }
}

// The tally window at a stage clear shows a tally when the stage keeps it
// and either the play mode ranks that kind or the game was started directly
// on the stage.
TEST_F(RankingDraw, TheResultWindowShowsTheStagesTalliesThatTheModeOrADirectStartRanks) {
    MakeFont(false);
    recSystem.m_vSysText.resize(26);
    const char* const apszLabel[5] = {"p", "q", "r", "s", "t"};
    for (int k = 0; k < 5; k++) recSystem.m_vSysText[static_cast<size_t>(5 + k)] = apszLabel[k];
    const cChkVector<int32_t> vSavedTally = recStage.m_vTallyFlag;
    const int nSavedDirect = bFreeStageStart;
    recStage.m_vTallyFlag.assign({1, 1, 0, 1, 0});   // the stage keeps kinds 0, 1 and 3
    cRankingFlags& f = recSystem.m_vRankingFlags.At(0);
    f.m_bRanking = 1;
    f.m_vKind.assign({1, 0, 1, 1, 1});   // the story ranks all but kind 1
    const int32_t anValue[5] = {120, 30, 6000, 5, 2};
    const int anPos[5] = {0, -1, -1, 3, -1};
    struct CASE {
        int bDirect;
        const char* pszShown;
        const char* pszHidden;
    } const acase[] = {{0, "ps", "qrt"}, {1, "pqs", "rt"}};
    for (const CASE& c : acase) {
        bFreeStageStart = c.bDirect;
        RenderedTexts().clear();
        DrawResultWindow(&sdTarget, 0, 0, anValue, anPos, 0);
        EXPECT_TRUE(AllRendered(c.pszShown)) << c.bDirect;
        EXPECT_TRUE(NoneRendered(c.pszHidden)) << c.bDirect;
    }
    // A stage that keeps no tally: no window at all.
    recStage.m_vTallyFlag.assign({0, 0, 0, 0, 0});
    bFreeStageStart = 1;
    RenderedTexts().clear();
    DrawResultWindow(&sdTarget, 0, 0, anValue, anPos, 0);
    EXPECT_TRUE(NoneRendered("pqrst"));
    recStage.m_vTallyFlag = vSavedTally;
    bFreeStageStart = nSavedDirect;
}

}  // namespace
