// The stage-play scene's modes: the pause menu and its entries, the held
// buttons after a menu, lives and the miss, and the order of the play frame
// where a stage clear, a loss and the time limit meet.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "project/Cursor.h"
#include "project/Paths.h"
#include "project/Progress.h"
#include "project/ReplayLog.h"
#include "support/TempDir.h"
#include "stage/CmdVocabulary.h"

namespace {

// Opens the pause menu with Space (one frame) and lets the key go.
void OpenPause(cPlayHarness& h) {
    h.System().m_bSpacePause = 1;
    h.Host().vecKeyDown[PLAYKEY_SPACE] = true;
    h.Frame();
    h.Host().vecKeyDown[PLAYKEY_SPACE] = false;
}

// Chooses pause-menu row n (counted over the enabled entries) with button 1.
void Choose(cPlayHarness& h, int nRow) {
    h.Frame();   // the menu's first frame puts the cursor on "continue"
    Cursor_Menu.Cur().nY = nRow;
    h.Hold(0, 1);
    h.Frame();
    h.Release();
}

void PutItemOnHero(cPlayHarness& h) {
    ASSERT_EQ(h.Ctx().lstItem.size(), 1u);
    h.PutFirstItemOnHero();
}

}  // namespace

TEST(PlayModes, PauseKeySavesTheModeAndButton2ResumesIt) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    h.Frames(5);
    OpenPause(h);
    cPlayScene& s = h.Scene();
    EXPECT_EQ(s.m_nState, PLAYSTATE_PAUSE);
    EXPECT_EQ(s.m_nSaveState, PLAYSTATE_PLAY);
    EXPECT_EQ(CountOf(h.Host().vecSound, 4), 1);
    const int nFrames = s.m_nPlayFrame;
    h.Frames(10);   // nothing plays while paused
    EXPECT_EQ(s.m_nPlayFrame, nFrames);
    h.Hold(0, 2);
    h.Frame();
    EXPECT_EQ(s.m_nState, PLAYSTATE_PLAY);
    EXPECT_EQ(s.m_bHoldButtons, 1);
    // The button still held from the menu is not seen by play.
    h.Frame();
    EXPECT_EQ(h.Input().m_wButton, 0);
    EXPECT_EQ(s.m_bHoldButtons, 1);
    h.Release();
    h.Frame();
    EXPECT_EQ(s.m_bHoldButtons, 0);
}

// The hero's direction lock takes the direction away and its button lock
// the buttons before anything of the frame sees the input: the rules, the
// input history and the replay log all get the input without them. Right
// and button 1 are held throughout.
TEST(PlayModes, TheHerosLocksTakeTheInputAwayForTheRulesAndTheLog) {
    cPlayHarness h(HeroRoom());
    h.System().m_bReplay = 1;
    h.SetUp();
    cHero& hero = h.Hero();
    struct CASE {
        int bLockDir, bLockButton;
        int16_t wDir, wButton;
        int nDirCode;
    };
    const CASE aCase[] = {{0, 0, HARNESS_DIR_RIGHT, 1, 6},
                          {1, 0, 0, 1, 5},
                          {0, 1, HARNESS_DIR_RIGHT, 0, 6},
                          {1, 1, 0, 0, 5}};
    h.Hold(HARNESS_DIR_RIGHT, 1);
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "locks " << c.bLockDir << c.bLockButton);
        hero.m_bLockDir = c.bLockDir;
        hero.m_bLockButton = c.bLockButton;
        h.Frame();
        EXPECT_EQ(h.Input().m_wDir, c.wDir);
        EXPECT_EQ(h.Input().m_wButton, c.wButton);
        EXPECT_EQ(h.Input().m_nDirCode, c.nDirCode);
        EXPECT_EQ(h.Input().GetHistory(0, 0), c.wDir);
        EXPECT_EQ(h.Input().GetHistory(1, 0), c.wButton);
        ASSERT_FALSE(recReplayA.m_vDirLog.empty());
        EXPECT_EQ(recReplayA.m_vDirLog.back(), c.wDir);
        EXPECT_EQ(recReplayA.m_vButtonLog.back(), c.wButton);
    }
    // Buttons the lock takes away count as released: the hold of buttons
    // kept over from a menu ends under the lock, so the button held on is
    // seen once the lock is off.
    hero.m_bLockDir = 0;
    hero.m_bLockButton = 1;
    h.Scene().m_bHoldButtons = 1;
    h.Frame();
    EXPECT_EQ(h.Scene().m_bHoldButtons, 0);
    hero.m_bLockButton = 0;
    h.Frame();
    EXPECT_EQ(h.Input().m_wButton, 1);
}

TEST(PlayModes, PauseMenuContinueRetryAndQuit) {
    {
        cPlayHarness h(HeroRoom());
        h.SetUp();
        OpenPause(h);
        Choose(h, 1);   // continue
        EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_PLAY);
    }
    {
        // Retry: the stage is set up again and the start banner mode follows.
        cPlayHarness h(HeroRoom());
        h.SetUp();
        h.Frames(40);
        h.Scene().m_vecStageVar[3] = 7;
        OpenPause(h);
        Choose(h, 2);
        EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_START);
        EXPECT_EQ(h.Scene().m_vecStageVar[3], 0);
        EXPECT_EQ(h.Scene().m_nPlayFrame, 0);
        h.Frame();
        EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_PLAY);
    }
    {
        // Quit: to the title through the fade-out.
        cPlayHarness h(HeroRoom());
        h.SetUp();
        OpenPause(h);
        Choose(h, 0);
        EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_FADEOUT);
        EXPECT_EQ(h.Game().m_nNextScene, SCENE_TITLE);
        EXPECT_EQ(h.Host().nCloseRequests, 0);
    }
    {
        // Quit in a game started directly on a stage file closes the program.
        cPlayHarness h(HeroRoom());
        h.SetUp();
        bFreeStageStart = 1;
        OpenPause(h);
        Choose(h, 0);
        EXPECT_EQ(h.Host().nCloseRequests, 1);
        EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_PAUSE);
    }
}

TEST(PlayModes, PauseMenuEntriesByPlayMode) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    cPlayScene& s = h.Scene();
    auto enabled = [&]() {
        std::vector<int> v;
        for (const cCmd& c : s.m_vecPauseMenu) v.push_back(c.m_bEnable);
        return v;
    };
    h.Game().m_nGameMode = GAMEMODE_FREE;
    s.BuildPauseMenu();
    EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 0}));
    // Challenge world 0 has no result entry: retry is refused, nothing read at -1.
    h.Game().m_nGameMode = GAMEMODE_CHALLENGE;
    h.System().m_bChallengePauseRetry = 1;
    h.Progress().m_nWorld = 0;
    s.BuildPauseMenu();
    EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 0, 0}));
    h.Progress().m_vWorldResult.assign(2, cIntPair());
    h.Progress().m_vWorldResult[0].m_nFirst = 1;
    h.Progress().m_nWorld = 1;
    s.BuildPauseMenu();
    EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 0}));
}

TEST(PlayModes, LivesAndTheMiss) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    cPlayScene& s = h.Scene();
    cProgress& p = h.Progress();
    // A play that starts with 3 lives used one on entry.
    EXPECT_EQ(p.m_nLife, 2);
    struct CASE {
        int nLife, bDirect, nResult, nAfter;
    } const acase[] = {{2, 0, 1, 1}, {0, 0, 0, 0}, {-3, 0, 0, -3}, {LIFE_UNLIMITED, 0, 1, LIFE_UNLIMITED}, {0, 1, 1, 0}};
    for (const CASE& t : acase) {
        p.m_nLife = t.nLife;
        bFreeStageStart = t.bDirect;
        EXPECT_EQ(s.UseLife(), t.nResult) << t.nLife;
        EXPECT_EQ(p.m_nLife, t.nAfter) << t.nLife;
    }
    bFreeStageStart = 0;
    // The miss with no life left is the game over; with one, the stage again.
    p.m_nLife = 0;
    s.OnHeroDefeatEnded();
    EXPECT_EQ(s.m_nState, PLAYSTATE_GAMEOVER);
    p.m_nLife = 1;
    s.OnHeroDefeatEnded();
    EXPECT_EQ(s.m_nState, PLAYSTATE_START);
    EXPECT_EQ(p.m_nLife, 0);
    // Button 1 on the game over goes to the title.
    s.SetMode(PLAYSTATE_GAMEOVER);
    h.Hold(0, 1);
    h.Frame();
    EXPECT_EQ(s.m_nState, PLAYSTATE_FADEOUT);
    EXPECT_EQ(h.Game().m_nNextScene, SCENE_TITLE);
}

TEST(PlayModes, StartBannersShow79FramesEach) {
    cPlayHarness h(HeroRoom());
    h.Stage().m_nWidth = 0;   // the stage's defaults, then both banners on
    h.BuildStage();
    h.Stage().m_bShowStartBanner = 1;
    h.Stage().m_bShowStartBanner2 = 1;
    h.SetUp();
    // SetUp steps until play: fade-in (1 frame), 79 + 79 banner frames, then
    // the frame that moves on.
    EXPECT_EQ(h.Scene().m_nModeFrame, 0);
    EXPECT_EQ(h.Scene().m_nModeFrame2, 80);
}

TEST(PlayFrameOrder, AClearRequestedBeforeTheHeroStepBeatsTheHits) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    h.Frames(10);
    h.Scene().m_nClear = 1;
    h.Frame();
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_CLEAR);
    EXPECT_EQ(CountOf(h.Host().vecSound, 8), 0);
}

TEST(PlayFrameOrder, TimeUpEndsTheFrameBeforeAnyLogic) {
    // An item put on the hero would be taken by this frame's logic (its
    // sound 5 plays as 21); the time running out loses the hero before that.
    cPlayHarness h({"..........", ".HI.......", "..........", "##########"});
    h.ItemTemplate().m_nSound = 5;
    h.Stage().m_nWidth = 0;
    h.BuildStage();
    h.Stage().m_bShowStartBanner = h.Stage().m_bShowStartBanner2 = 0;
    h.Stage().m_bTimeLimit = 1;
    h.Stage().m_nTimeLimit = 1;
    h.SetUp();
    cPlayScene& s = h.Scene();
    ASSERT_EQ(s.m_nTime, 1);
    ASSERT_EQ(CountOf(h.Host().vecSound, 21), 0);
    PutItemOnHero(h);
    h.Ctx().nFrameDivider = 59;
    h.Frame();
    EXPECT_EQ(s.m_nTime, 0);
    EXPECT_EQ(CountOf(h.Host().vecSound, 8), 1);
    EXPECT_EQ(CountOf(h.Host().vecSound, 21), 0);
    EXPECT_NE(s.m_nState, PLAYSTATE_CLEAR);

    // Without the time limit the same frame takes the item.
    cPlayHarness c({"..........", ".HI.......", "..........", "##########"});
    c.ItemTemplate().m_nSound = 5;
    c.SetUp();
    PutItemOnHero(c);
    c.Frames(2);
    EXPECT_EQ(CountOf(c.Host().vecSound, 21), 1);
}

TEST(PlayModes, AFailedReloadOnTheWayToTheTitleDoesNotClose) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    h.Host().nRestartResult = 0;
    OpenPause(h);
    Choose(h, 0);   // quit: a free play from a stage file loads it again
    ASSERT_EQ(h.Scene().m_nState, PLAYSTATE_FADEOUT);
    h.Frame();
    EXPECT_EQ(h.Host().nRestarts, 1);
    EXPECT_EQ(h.Host().nCloseRequests, 0);
    EXPECT_EQ(h.Game().m_nScene, SCENE_TITLE);
    EXPECT_EQ(h.Scene().m_nState, -1);
}

TEST(PlayModes, AMissOnADeathFloorUsesALifeAndStartsTheStageAgain) {
    cPlayHarness h({"..........", ".H........", "..........", "XXXXXXXXXX"});
    h.SetUp();
    ASSERT_EQ(h.Progress().m_nLife, 2);
    int nFrames = 0;
    while (h.Progress().m_nLife == 2 && nFrames < 600) {
        h.Frame();
        nFrames++;
    }
    EXPECT_GE(CountOf(h.Host().vecSound, 8), 1);
    EXPECT_EQ(h.Progress().m_nLife, 1);
    // The stage was set up again: a live hero back on its placement.
    EXPECT_EQ(h.Hero().m_bDead, 0);
    EXPECT_EQ(h.Scene().m_nPlayFrame, 0);
    // With no life left, the next miss is the game over.
    h.Progress().m_nLife = 0;
    for (int i = 0; i < 600 && h.Scene().m_nState != PLAYSTATE_GAMEOVER; i++) h.Frame();
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_GAMEOVER);
}

namespace {

// A flow that runs always and clears the stage (to the next stage number).
cFlow ClearFlow() {
    cFlow f;
    f.m_nTrigger = 0;
    cEdCmd c;
    c.m_nKind = static_cast<uint8_t>(CMD_STAGE_CLEAR);
    c.m_vParam.assign(9, 0);
    f.m_vCmd.push_back(c);
    return f;
}

// A hero with an enemy placed on it whose body attack kills it
// at once; nWho says who carries the clearing flow (1 the hero, 2 the enemy).
void SetUpRace(cPlayHarness& h, int nWho) {
    cCharaData& e = h.CharaTemplate();
    e.m_nPower = 1000;
    e.m_nGroup = 1;
    e.m_nShiftX = -32;   // placed one cell left: on the hero
    e.m_bMirrorShiftX = 0;
    h.HeroTemplate().m_nMaxHp = 1;
    if (nWho == 1) h.HeroTemplate().m_vFlow.push_back(ClearFlow());
    else e.m_vFlow.push_back(ClearFlow());
    h.Stage().m_nWidth = 0;
    h.BuildStage();
    h.Stage().m_bShowStartBanner = h.Stage().m_bShowStartBanner2 = 0;
    h.Stage().m_nJudgeLevel = 1;   // one sub-step a frame
    h.Header() = h.Stage();
    h.SetUpBuilt();
}

}  // namespace

TEST(PlayFrameOrder, AHeroFlowClearBeatsALethalHitInTheSameSubStep) {
    cPlayHarness h({"..........", ".HC.......", "##########"});
    SetUpRace(h, 1);
    h.Frame();
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_CLEAR);
    EXPECT_EQ(CountOf(h.Host().vecSound, 8), 0);
}

TEST(PlayFrameOrder, AClearFromAnotherCharacterComesTooLateForALethalHit) {
    cPlayHarness h({"..........", ".HC.......", "##########"});
    SetUpRace(h, 2);
    for (int i = 0; i < 5 && CountOf(h.Host().vecSound, 8) == 0 && h.Scene().m_nState == PLAYSTATE_PLAY; i++)
        h.Frame();
    EXPECT_EQ(CountOf(h.Host().vecSound, 8), 1);
    EXPECT_NE(h.Scene().m_nState, PLAYSTATE_CLEAR);
}

// The end of a challenge chain files the world's result in the entry of that
// world (entry 0 for world 1), raises the highest world reached and writes
// the challenge file. The play's running total is the world's result; a
// world's best only improves, and the total of the challenge grows by each
// improvement, so it stays the sum of the worlds' bests.
TEST(PlayModes, TheEndOfAChallengeChainKeepsTheWorldResult) {
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/challenge"));
    cPlayHarness h(HeroRoom());
    h.SetUp();
    cPlayScene& s = h.Scene();
    cProgress& p = h.Progress();
    h.Game().m_nPlayType = PLAYTYPE_CHALLENGE;
    h.Game().m_nGameMode = GAMEMODE_CHALLENGE;
    h.System().m_nWorldCount = 3;
    p.m_vWorldResult.assign(3, cIntPair());
    p.m_nWorld = 1;
    p.m_nWorldReached = 1;
    p.m_bChain = 0;
    p.m_nTotalScore = 0;
    p.m_nPlayScore = 500;
    s.m_nNextStage = 0;
    EXPECT_EQ(s.NextSceneAfterClear(), SCENE_STAGESELECT);
    EXPECT_EQ(p.m_vWorldResult[0].m_nFirst, 1);
    EXPECT_EQ(p.m_vWorldResult[0].m_nSecond, 500);
    EXPECT_EQ(p.m_vWorldResult[1].m_nFirst, 0);     // world 2 untouched
    EXPECT_EQ(p.m_vWorldResult[1].m_nSecond, 0);
    EXPECT_EQ(p.m_nTotalScore, 500);
    EXPECT_EQ(p.m_nWorldReached, 2);
    cProgress back;
    ASSERT_EQ(back.Load(aPath[PATH_CHALLENGE_FILE]), 1);
    ASSERT_GE(back.m_vWorldResult.size(), 3u);
    EXPECT_EQ(back.m_vWorldResult[0].m_nSecond, 500);
    EXPECT_EQ(back.m_nTotalScore, 500);
    EXPECT_EQ(back.m_nWorldReached, 2);

    // Later plays: world, the play's total, then each world's best and the
    // challenge total as worked out by hand.
    struct PLAY {
        int nWorld, nPlay;
        int nBest1, nBest2, nBest3, nTotal;
    } const aPlay[] = {
        {2, 70, 500, 70, 0, 570},    // a second world adds its whole total
        {1, 300, 500, 70, 0, 570},   // a worse run keeps the best and the total
        {1, 500, 500, 70, 0, 570},   // an equal run changes nothing
        {1, 650, 650, 70, 0, 720},   // a better run adds the difference only
        {3, 40, 650, 70, 40, 760},   // the last world: entry 2
    };
    for (const PLAY& c : aPlay) {
        SCOPED_TRACE(c.nWorld * 10000 + c.nPlay);
        p.m_nWorld = c.nWorld;
        p.m_nPlayScore = c.nPlay;
        EXPECT_EQ(s.NextSceneAfterClear(), SCENE_STAGESELECT);
        EXPECT_EQ(p.m_vWorldResult[0].m_nSecond, c.nBest1);
        EXPECT_EQ(p.m_vWorldResult[1].m_nSecond, c.nBest2);
        EXPECT_EQ(p.m_vWorldResult[2].m_nSecond, c.nBest3);
        EXPECT_EQ(p.m_nTotalScore, c.nTotal);
        EXPECT_EQ(p.m_nPlayScore, c.nPlay);
        ASSERT_EQ(back.Load(aPath[PATH_CHALLENGE_FILE]), 1);
        EXPECT_EQ(back.m_nTotalScore, c.nTotal);
    }
    EXPECT_EQ(p.m_vWorldResult[2].m_nFirst, 1);
    // The highest world stays at the world count.
    EXPECT_EQ(p.m_nWorldReached, 3);
}

// A story clear files the play's running total as the stage's best; the
// sum of the bests grows by an improvement only. A new play clears its own
// running total and leaves the sum of the bests alone.
TEST(PlayModes, AStoryClearFilesThePlaysTotalAsTheStagesBest) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    cPlayScene& s = h.Scene();
    cProgress& p = h.Progress();
    h.Game().m_nPlayType = PLAYTYPE_NEWGAME;
    h.Game().m_nGameMode = GAMEMODE_STORY;
    p.m_bChain = 0;
    s.m_nNextStage = 0;
    p.m_strStageFile = p.m_strStageKey = "data\\stg4\\m01.";
    p.m_nTotalScore = 200;   // another stage's best, filed before
    // The play's total; the sum of the bests before and after; the best.
    struct PLAY {
        int nPlay, nTotalBefore, nTotal, nBest;
    } const aPlay[] = {{350, 200, 550, 350}, {100, 550, 550, 350}, {400, 550, 600, 400}};
    for (const PLAY& c : aPlay) {
        SCOPED_TRACE(c.nPlay);
        s.ResetPlay();
        EXPECT_EQ(p.m_nPlayScore, 0);
        EXPECT_EQ(p.m_nTotalScore, c.nTotalBefore);
        p.m_nPlayScore = c.nPlay;
        EXPECT_EQ(s.NextSceneAfterClear(), SCENE_WORLDMAP);
        EXPECT_EQ(p.GetBestResult("data\\stg4\\m01."), c.nBest);
        EXPECT_EQ(p.m_nTotalScore, c.nTotal);
    }
}

namespace {

// The race of a lethal body hit and an item in one step: the enemy (power
// 1000) stands on the hero (1 HP) and the item (sound 5, played as 21) is
// put on the hero too, both before the same frame. With no life left the
// miss is the game over, so the stage is not set up again and the item list
// shows what the frame did to it.
void SetUpHitAndItem(cPlayHarness& h) {
    h.ItemTemplate().m_nSound = 5;
    cCharaData& e = h.CharaTemplate();
    e.m_nPower = 1000;
    e.m_nGroup = 1;
    e.m_nShiftX = -32;   // placed one cell left: on the hero
    e.m_bMirrorShiftX = 0;
    h.HeroTemplate().m_nMaxHp = 1;
    h.Stage().m_nWidth = 0;
    h.BuildStage();
    h.Stage().m_bShowStartBanner = h.Stage().m_bShowStartBanner2 = 0;
    h.Stage().m_nJudgeLevel = 1;   // one sub-step a frame
    h.Header() = h.Stage();
    h.SetUpBuilt();
    h.Progress().m_nLife = 0;
    PutItemOnHero(h);
}

}  // namespace

TEST(PlayFrameOrder, ALethalHitBeatsAnItemInTheSameStep) {
    cPlayHarness h({"..........", ".HC.I.....", "##########"});
    SetUpHitAndItem(h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(h.Scene().m_nState, PLAYSTATE_PLAY);
    h.Frame();
    EXPECT_EQ(CountOf(h.Host().vecSound, 8), 1) << "the hit is lethal: the miss";
    EXPECT_EQ(CountOf(h.Host().vecSound, 21), 0) << "the item was taken after the lethal hit";
    EXPECT_EQ(h.Ctx().lstItem.size(), 1u) << "the item is still there";
    EXPECT_LE(h.Hero().m_nHp, 0);

    // The fixture shows the fault: without the enemy's power the same frame
    // takes the item.
    cPlayHarness c({"..........", ".HC.I.....", "##########"});
    c.CharaTemplate().m_nPower = 0;
    SetUpHitAndItem(c);
    c.CharaTemplate().m_nPower = 0;
    for (const auto& p : c.Ctx().lstChara) p->m_Data.m_nPower = 0;
    c.Frame();
    EXPECT_EQ(CountOf(c.Host().vecSound, 8), 0);
    EXPECT_EQ(CountOf(c.Host().vecSound, 21), 1);
    EXPECT_TRUE(c.Ctx().lstItem.empty());
}

// A defeated hero without a defeat effect stays down for a second of play
// frames before the miss. The death comes in a frame's logic, which then
// ends undrawn; each following frame draws the hero and counts one: the
// count passes 60 on the 61st frame after the death frame, and the miss
// (a life used) comes on that frame.
TEST(PlayModes, TheMissWaitsSixtyFramesAfterTheDefeat) {
    cPlayHarness h({"..........", ".H........", "..........", "XXXXXXXXXX"});
    h.HeroTemplate().m_nDefeatEffect = 0;
    h.SetUp();
    ASSERT_EQ(h.Progress().m_nLife, 2);
    int nGuard = 0;
    while (!h.Hero().m_bDead && nGuard++ < 600) h.Frame();
    ASSERT_EQ(h.Hero().m_bDead, 1);
    int nAfter = 0;
    while (h.Progress().m_nLife == 2 && nAfter < 600) {
        h.Frame();
        nAfter++;
    }
    EXPECT_EQ(nAfter, 61);
    EXPECT_EQ(h.Progress().m_nLife, 1);
}

// After the hero's flows no character is current: a flow change made by an
// item the hero takes later in the same sub-step is applied at once, not
// kept waiting for the hero's next flow step.
TEST(PlayFrameOrder, AFlowChangeItemTakenAfterTheHerosFlowsAppliesAtOnce) {
    cPlayHarness h({"..........", ".H.I......", "..........", "##########"});
    cEdCmd change;
    change.m_bItemCmd = 1;
    change.m_nKind = 1;   // the flow change
    change.m_vParam.assign({0, 0});   // add
    cFlow f;
    f.m_nId = 7;
    f.m_nTrigger = 22;   // never starts by itself
    change.m_vFlow.push_back(f);
    h.ItemTemplate().m_nGraphic = 1;
    h.ItemTemplate().m_vCmd.push_back(change);
    h.BuildStage();   // the stage's defaults, then one setting changed
    h.Stage().m_nJudgeLevel = 1;   // one sub-step a frame
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstItem.size(), 1u);
    PutItemOnHero(h);
    cHero& hero = h.Hero();
    auto has7 = [&]() {
        for (const cFlow& g : hero.m_Data.m_vFlow)
            if (g.m_nId == 7) return true;
        return false;
    };
    ASSERT_FALSE(has7());
    h.Frame();
    EXPECT_TRUE(has7());
    EXPECT_TRUE(hero.m_vecPendingCmd.empty());
}
