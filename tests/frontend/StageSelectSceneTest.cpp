#include "frontend/SceneTestBase.h"
#include "frontend/StageSelectScene.h"
#include "stage/Stage.h"
#include "graphics/Font.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "project/GameFonts.h"
#include "support/RecordingRasterizer.h"

namespace {

TEST(StageSelect, WorldStageNames) {
    EXPECT_EQ(MakeWorldStageName(1), "data\\stg4\\c01-1.stg4");
    EXPECT_EQ(MakeWorldStageName(12), "data\\stg4\\c12-1.stg4");
    EXPECT_EQ(MakeWorldStageName(100), "data\\stg4\\c100-1.stg4");
}

class StageSelectScene : public SceneTest {};

// The list as the scene draws it: texts recorded as written, the fonts of
// the list, and the scene's pictures (plain 8-bit bitmaps) so that it draws.
class StageSelectListDraw : public StageSelectScene {
protected:
    void SetUp() override {
        StageSelectScene::SetUp();
        UseRecordingRasterizer();
        aFont[1].Create("ＭＳ ゴシック", 0, 16, 0, 16, 241, nullptr, 1, 240, nullptr, 0);
        aFont[2].Create("ＭＳ ゴシック", 0, 32, 0, 32, 241, nullptr, 1, 240, nullptr, 0);
        const std::vector<uint8_t> bmp = DDBuildBmp(64, 128, 8, {0, 0xFFFFFF}, std::vector<uint32_t>(64 * 128, 1));
        for (const char* psz : {"Window", "Accessory"}) ASSERT_TRUE(dir.WriteFile(std::string("bmp/") + psz + ".bmp", bmp));
        lpImageData = Img_Data;
        nImageCount = IMAGE_SLOT_COUNT;
    }
    void TearDown() override {
        for (int n : {IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW}) DDReleaseSurface(&Off_Img[n]);
        lpImageData = nullptr;
        nImageCount = 0;
        aFont[1].Release();
        aFont[2].Release();
        DDSetRasterizerFactory(nullptr);
        StageSelectScene::TearDown();
    }
    // The challenge's list of two open worlds with their high scores, the
    // ranking not in view; the score text (2) and the high-score text (3)
    // told apart.
    void ChallengeListOfTwoWorlds() {
        recSystem.m_vSysText.At(2) = "SCORE";
        recSystem.m_vSysText.At(3) = "HIGH";
        recSystem.m_bChallengeHighScore = 1;
        recSystem.m_bAllWorldsOpen = 1;
        recSystem.m_nWorldCount = 2;
        recProgress.m_bRankView = 0;
        nStageSelectRow = nStageSelectTop = 0;
        fe.game.m_nGameMode = GAMEMODE_CHALLENGE;
    }
};

TEST_F(StageSelectScene, WorldCountRule) {
    struct CASE {
        int bAllOpen, nWorldCount, nReached, nWant;
    } const acase[] = {
        {1, 12, 3, 12},
        {0, 12, 3, 3},
        {0, 12, 0, 1},   // at least one world
        {1, 0, 5, 1},    // a world count of 0 lists one
    };
    for (const auto& c : acase) {
        recSystem.m_bAllWorldsOpen = c.bAllOpen;
        recSystem.m_nWorldCount = c.nWorldCount;
        recProgress.m_nWorldReached = c.nReached;
        EXPECT_EQ(GetSelectWorldCount(), c.nWant);
    }
}

TEST_F(StageSelectScene, ChoosingAWorldLoadsItsFirstStageWithTheChallengeLives) {
    // World 2's first stage exists as a numbered file.
    ASSERT_TRUE(dir.MakeDir("data/stg4"));
    ASSERT_EQ(SaveOneHeroStage("data\\stg4\\c02-1.stg4_000"), 1);
    recSystem.m_bAllWorldsOpen = 1;
    recSystem.m_nWorldCount = 3;
    recSystem.m_vLife.At(1) = 4;
    recSystem.m_vLifeInfinite.At(1) = 0;
    nStageSelectRow = nStageSelectTop = 0;
    fe.game.m_nGameMode = GAMEMODE_CHALLENGE;
    cStageSelectScene s;
    RunUntil(s, SELECTSTATE_SELECT);
    Press(s, 0, 1);                       // world 1 has no file: refused and reported
    EXPECT_EQ(s.m_nState, SELECTSTATE_SELECT);
    EXPECT_EQ(fe.host.vSounds.back(), 3);
    ASSERT_EQ(fe.host.vErrors.size(), 1u);
    Press(s, 8, 0);                       // down to world 2
    Press(s, 0, 1);
    EXPECT_EQ(s.m_nState, SELECTSTATE_FADEOUT);
    EXPECT_EQ(fe.game.m_nNextScene, SCENE_PLAY);
    EXPECT_EQ(recProgress.m_nWorld, 2);
    EXPECT_EQ(recProgress.m_nStage, 1);
    EXPECT_EQ(recProgress.m_nLifeStart, 4);
    EXPECT_EQ(recProgress.m_nLife, 3);
    EXPECT_EQ(recProgress.m_bChain, 1);
    // The stage that was read is named: "data\stg4\c02-1.stg4_000" loses
    // the chain's "-1" and what follows, keeping a dot for the stage number.
    EXPECT_EQ(recProgress.m_strStageFile, "data\\stg4\\c02.");
    EXPECT_EQ(nStageSelectRow, 1);        // the next visit starts on world 2
}

// With the challenge's high scores shown and the ranking not in view, the
// list's head writes the high-score text (system text 3), set off by nine
// spaces; the score text (2) is another one.
TEST_F(StageSelectListDraw, TheListHeadWritesTheHighScoreText) {
    ChallengeListOfTwoWorlds();
    {
        RenderedTexts().clear();
        cStageSelectScene s;
        RunUntil(s, SELECTSTATE_SELECT);
        ASSERT_TRUE(s.m_bDisplay);
        EXPECT_TRUE(WasRendered("         HIGH"));
        EXPECT_FALSE(WasRendered("         SCORE"));
    }
}

// The list writes the total score after system text 4 and each world's
// name as system text 0 and its number; the high score of a world stands
// right of the name, 32 x (characters of text 0) + 192 from the left: with
// "W" that is 224, where the score text's 5 characters would give 352.
TEST_F(StageSelectListDraw, TheListWritesTheWorldAndTotalTexts) {
    ChallengeListOfTwoWorlds();
    recSystem.m_vSysText.At(0) = "W";
    recSystem.m_vSysText.At(4) = "TOTAL";
    recSystem.m_bChallengeTotalScore = 1;
    recProgress.m_nTotalScore = 77;
    {
        RenderedTexts().clear();
        cStageSelectScene s;
        RunUntil(s, SELECTSTATE_SELECT);
        ASSERT_TRUE(s.m_bDisplay);
        EXPECT_TRUE(WasRendered("TOTAL77"));
        EXPECT_FALSE(WasRendered("HIGH77"));
        EXPECT_TRUE(WasRendered("W1"));
        EXPECT_TRUE(WasRendered("W2"));
        EXPECT_FALSE(WasRendered("SCORE1"));
        // World 1's high score "0" at (224, 160); nothing at 352 on its row.
        EXPECT_NE(Raw(&s.m_sdList, 226, 164), Raw(&s.m_sdList, 300, 164));
        EXPECT_EQ(Raw(&s.m_sdList, 354, 164), Raw(&s.m_sdList, 300, 164));
    }
}

TEST_F(StageSelectScene, CancelGoesBackToTheTitle) {
    cStageSelectScene s;
    RunUntil(s, SELECTSTATE_SELECT);
    Press(s, 0, 2);
    EXPECT_EQ(s.m_nState, SELECTSTATE_FADEOUT);
    EXPECT_EQ(fe.game.m_nNextScene, SCENE_TITLE);
    EXPECT_EQ(fe.host.vSounds.back(), 2);
}

}  // namespace
