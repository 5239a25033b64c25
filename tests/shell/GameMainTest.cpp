#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/GameThreads.h"
#include "foundation/Timing.h"
#include "graphics/DDFade.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "play/PlayContext.h"
#include "shell/GameMain.h"
#include "shell/MainWindow.h"
#include "shell/PlayHost.h"
#include "shell/ShellState.h"
#include "project/SystemIni.h"
#include "stage/Stage.h"
#include "platform/Presenter.h"
#include "support/DDTestSupport.h"
#include "support/FakeClock.h"

namespace {

std::vector<std::string> vLog;

class cFakeScene : public cScene {
public:
    explicit cFakeScene(int n) : m_nType(n) { vLog.push_back("new " + std::to_string(n)); }
    ~cFakeScene() override { vLog.push_back("delete " + std::to_string(m_nType)); }
    void Run() override { RunStates(); }
    void Init() override { vLog.push_back("init " + std::to_string(m_nType)); }
    void RunState(int nState) override { vLog.push_back("state " + std::to_string(m_nType) + ":" + std::to_string(nState)); }
    int m_nType;
};

cScene* FakeFactory(int n) { return n == SCENE_OPTION ? nullptr : new cFakeScene(n); }

// A cGameMain makes itself the game's state and leaves the default one when
// it goes; a test's own hands the state back to the one it found (declared
// before the test's cGameMain, so that it goes after it).
struct GAMESTATEKEPT {
    cGameState* pFound = &GetGameState();
    ~GAMESTATEKEPT() { SetGameState(pFound); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        vLog.clear();
        SetSceneFactory(FakeFactory);
    }
    void TearDown() override {
        gm.DeleteScenes();
        SetSceneFactory(nullptr);
    }
    void Frame(int nScene) {
        gm.m_nScene = nScene;
        gm.SwitchScene(gm.m_nScene);
        if (cScene* p = gm.GetScene(gm.m_nScene)) p->Run();
    }
    GAMESTATEKEPT kept;
    cGameMain gm;
};

using V = std::vector<std::string>;

TEST_F(SceneTest, SwitchSceneLifecycle) {
    Frame(SCENE_TITLE);
    Frame(SCENE_TITLE);
    EXPECT_EQ(vLog, (V{"new 0", "init 0", "state 0:0", "state 0:0"}));
    vLog.clear();
    Frame(SCENE_PLAY);
    EXPECT_EQ(vLog, (V{"delete 0", "new 4", "init 4", "state 4:0"}));
    EXPECT_EQ(lpPlayScene, gm.GetScene(SCENE_PLAY));
    // Play to play keeps the object; a reset state runs Init again.
    vLog.clear();
    gm.GetScene(SCENE_PLAY)->m_nState = -1;
    Frame(SCENE_PLAY);
    EXPECT_EQ(vLog, (V{"init 4", "state 4:0"}));
    // Leaving the play scene clears the published pointer.
    vLog.clear();
    Frame(SCENE_WORLDMAP);
    EXPECT_EQ(vLog, (V{"delete 4", "new 1", "init 1", "state 1:0"}));
    EXPECT_EQ(lpPlayScene, nullptr);
    // A type without a scene runs no scene and closes nothing.
    vLog.clear();
    Frame(SCENE_OPTION);
    EXPECT_EQ(vLog, (V{"delete 1"}));
    EXPECT_EQ(gm.GetScene(SCENE_OPTION), nullptr);
    // A type beyond the table deletes everything and creates nothing.
    Frame(SCENE_TITLE);
    vLog.clear();
    Frame(9);
    EXPECT_EQ(vLog, (V{"delete 0"}));
}

TEST_F(SceneTest, NewSceneStartsWithNoFadeUnderWay) {
    Frame(SCENE_TITLE);
    DDResetFades();
    const double dStart = DDGetFadeOutAngle();
    PALETTEENTRY aPal[256] = {};
    DDFadeOut(aPal, 0, 255, 0, 0, 0, 10.0, aPal, false);
    ASSERT_NE(DDGetFadeOutAngle(), dStart);
    // Staying on the scene keeps the fade; a switch starts the next afresh.
    Frame(SCENE_TITLE);
    EXPECT_NE(DDGetFadeOutAngle(), dStart);
    Frame(SCENE_WORLDMAP);
    EXPECT_EQ(DDGetFadeOutAngle(), dStart);
}

TEST(PingPongStep, RunsBetweenTheBoundsWithoutReachingThem) {
    int v = 0, d = 0;
    std::vector<int> seen;
    int nTurns = 0;
    for (int i = 0; i < 12; i++) {
        nTurns += PingPongStep(v, d, 100, 0, 255);
        seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{100, 200, 200, 100, 100, 200, 200, 100, 100, 200, 200, 100}));
    EXPECT_EQ(nTurns, 2);
}

TEST(AnimateSystemColor, EntriesFollowTheChannelValue) {
    SYSCOLORSTATE s;
    AnimateSystemColorStep(s, 64);   // written from the value before the step: 0
    EXPECT_EQ(s.aColor[1].dwColor, 0xFF000000u);
    AnimateSystemColorStep(s, 64);   // v = 64
    EXPECT_EQ(s.aColor[1].dwColor, 0xFF404040u);
    EXPECT_EQ(s.aColor[2].nColorOp, 10);
    EXPECT_EQ(s.aColor[3].nColorOp, 7);
    EXPECT_EQ(s.aColor[7].dwColor, 0xFF400010u);
    EXPECT_EQ(s.aColor[8].dwColor, 0xFF100040u);
    EXPECT_EQ(s.aColor[9].dwColor, 0xFF400000u);
    // Entry 9 moves to the next phase after a full rise and fall.
    for (int i = 0; i < 6; i++) AnimateSystemColorStep(s, 64);
    EXPECT_EQ(s.nPhase, 1);
    AnimateSystemColorStep(s, 64);
    EXPECT_EQ(s.aColor[9].dwColor & 0x00FF00FFu, 0u);
}

TEST(FpsRing, AverageChangesOnlyEvery16Frames) {
    FPSRING r;
    for (int i = 0; i < 15; i++) {
        r.Push(8);
        EXPECT_EQ(r.nAverage, 0u);
    }
    r.Push(24);
    EXPECT_EQ(r.nAverage, (15 * 8 + 24) >> 4);
    for (int i = 0; i < 15; i++) r.Push(100);
    EXPECT_EQ(r.nAverage, (15 * 8 + 24) >> 4);
    r.Push(100);
    EXPECT_EQ(r.nAverage, 100u);
}

}  // namespace

namespace {

class cFakeFrame : public IFrameServices {
public:
    int nRestore = 1, nShowResult = 1, nShown = 0, nFpsTexts = 0;
    bool bD3D = false, bLastFastStage = false;
    bool PresentPacesFrames() override { return true; }
    int RestoreSurfaces() override { return nRestore; }
    int ShowFrame(int, bool bFastStage) override {
        nShown++;
        bLastFastStage = bFastStage;
        return nShowResult;
    }
    void DrawFpsText(int, const char*) override { nFpsTexts++; }
    bool IsDirect3D() override { return bD3D; }
    bool IsPaletteMode() override { return false; }
    void RotateCyclingColours() override {}
    int GetSysColorStep() override { return 8; }
    bool IsColourCyclingOn() override { return false; }
};

TEST(FrameStep, RunsTheSceneAndPresents) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    SetSceneFactory(FakeFactory);
    vLog.clear();
    GAMESTATEKEPT kept;
    cGameMain gm;
    gm.m_nFps = 60;
    gm.m_nScene = SCENE_WORLDMAP;
    int nSavedFps = nShowFps;
    nShowFps = 1;
    EXPECT_EQ(gm.FrameStep(), 1);
    EXPECT_EQ(vLog, (V{"new 1", "init 1", "state 1:0"}));
    EXPECT_EQ(fake.nShown, 1);
    EXPECT_EQ(fake.nFpsTexts, 1);
    // Surfaces that cannot be restored end the game before anything is drawn.
    fake.nRestore = 0;
    vLog.clear();
    EXPECT_EQ(gm.FrameStep(), 0);
    EXPECT_TRUE(vLog.empty());
    EXPECT_EQ(fake.nShown, 1);
    nShowFps = nSavedFps;
    gm.DeleteScenes();
    SetSceneFactory(nullptr);
    SetFrameServices(nullptr);
}

// Whether a DirectDraw frame waits for the vertical blank: in a window the
// copy waits, in full screen the flip waits and the copy that replaces it
// does not; a stage faster than 60 frames a second never waits.
TEST(FrameStep, DirectDrawWaitsForTheBlankUnlessItCopiesOrTheStageIsFast) {
    struct CASE {
        bool bWindow, bFlipByBlt, bFastStage, bWait;
    } const cases[] = {
        {true, false, false, true},    // a window: the blit waits for the blank
        {true, true, false, true},     // bFlipByBlt is always set in a window; the wait stays
        {true, false, true, false},    // a stage of 120 frames a second in a window
        {false, false, false, true},   // full screen: the flip
        {false, true, false, false},   // full screen copying (vsync off, or a slow display)
        {false, false, true, false},   // full screen, a fast stage copies
        {false, true, true, false},
    };
    for (const CASE& k : cases)
        EXPECT_EQ(WaitsForBlank(k.bWindow, k.bFlipByBlt, k.bFastStage), k.bWait)
            << k.bWindow << k.bFlipByBlt << k.bFastStage;
}

// The same through the frame services the game installs: a DirectDraw
// profile in full screen hands each frame to the presentation with its
// blank wait, the flip waiting and the copy of a fast stage not.
TEST(FrameStep, TheGamesDirectDrawPresentationWaitsOnlyWhereTheFlipWould) {
    SetFrameServices(nullptr);
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 8, 8));
    const int nSavedWindowed = bWindowed, nSavedFlipByBlt = bFlipByBlt;
    const bool bSavedVSync = PresenterGetVSync();
    bWindowed = 0;
    bFlipByBlt = 0;
    EXPECT_EQ(GetFrameServices().ShowFrame(60, false), 1);
    EXPECT_TRUE(PresenterGetVSync());
    EXPECT_EQ(GetFrameServices().ShowFrame(120, true), 1);
    EXPECT_FALSE(PresenterGetVSync());
    bFlipByBlt = 1;
    GetFrameServices().ShowFrame(60, false);
    EXPECT_FALSE(PresenterGetVSync());
    bWindowed = 1;
    GetFrameServices().ShowFrame(60, false);
    EXPECT_TRUE(PresenterGetVSync());
    bWindowed = nSavedWindowed;
    bFlipByBlt = nSavedFlipByBlt;
    PresenterSetVSync(bSavedVSync);
    DDRelease();
    DDGetHostDisplay() = DDHOSTDISPLAY();
}

// The frame step tells the presentation whether a fast stage is being
// played: the stage-play scene must exist and its stage run above 60.
TEST(FrameStep, TellsThePresentationWhenAFastStageIsPlayed) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    SetSceneFactory(FakeFactory);
    GAMESTATEKEPT kept;
    cGameMain gm;
    const int nSavedStageFps = recStage.m_nStageFps;
    struct CASE {
        int nScene, nStageFps;
        bool bFast;
    } const cases[] = {
        {SCENE_PLAY, 120, true}, {SCENE_PLAY, 61, true}, {SCENE_PLAY, 60, false},
        {SCENE_WORLDMAP, 120, false},   // a stage left behind does not count
    };
    for (const CASE& k : cases) {
        gm.DeleteScenes();
        gm.m_nScene = k.nScene;
        gm.SwitchScene(gm.m_nScene);
        recStage.m_nStageFps = k.nStageFps;
        gm.ShowFrame();
        EXPECT_EQ(fake.bLastFastStage, k.bFast) << k.nScene << " " << k.nStageFps;
    }
    recStage.m_nStageFps = nSavedStageFps;
    gm.DeleteScenes();
    vLog.clear();
    SetSceneFactory(nullptr);
    SetFrameServices(nullptr);
}

// The game's frame wait through the frame services the game installs (no
// display yet, so the gate paces): 60 frames in every second, frame 600
// 10 s after the first, not 9.6 s.
TEST(WaitNextFrame, SixtyFramesInEverySecondThroughTheGamesFrameServices) {
    SetFrameServices(nullptr);
    ASSERT_FALSE(GetFrameServices().PresentPacesFrames());
    ResetTiming();
    const int nSavedFps = Game_Main.m_nFps;
    Game_Main.m_nFps = 60;
    {
        cFakeClock clock(5000);
        std::vector<uint32_t> vAt;
        for (int i = 0; i < 601; i++) {
            WaitNextFrame();
            vAt.push_back(clock.Now() - 5000);
        }
        // 0, 16.67, 33.33, 50 ms ... 983.33, 1000 ms, on the tick at or after.
        EXPECT_EQ(std::vector<uint32_t>(vAt.begin(), vAt.begin() + 4), (std::vector<uint32_t>{0, 17, 34, 50}));
        EXPECT_EQ(vAt[59], 984u);
        EXPECT_EQ(vAt[60], 1000u);
        EXPECT_EQ(vAt[599], 9984u);
        EXPECT_EQ(vAt[600], 10000u);
    }
    Game_Main.m_nFps = nSavedFps;
    ResetTiming();
}

// A frame rate of 0 or below, as a stage may set it, paces nothing: the
// frame gate and the textured display's present each let every frame
// through at once (no sleep moves the clock on); 60 paces them.
TEST(WaitNextFrame, ARateOfZeroOrBelowIsUnpacedThroughTheGamesFrameServices) {
    SetFrameServices(nullptr);
    ASSERT_FALSE(GetFrameServices().PresentPacesFrames());
    const int nSavedFps = Game_Main.m_nFps;
    for (int nFps : {0, -5}) {
        ResetTiming();
        Game_Main.m_nFps = nFps;
        cFakeClock clock(5000);
        for (int i = 0; i < 10; i++) WaitNextFrame();
        EXPECT_EQ(clock.Now(), 5000u) << nFps;
    }
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    ASSERT_NE(lpDTCon, nullptr);
    struct CASE {
        int nFps;
        uint32_t nClockAfter;   // after 3 frames from 5000 ms
    };
    for (const CASE& c : {CASE{0, 5000}, CASE{-5, 5000}, CASE{60, 5034}}) {
        ResetTiming();
        cFakeClock clock(5000);
        for (int i = 0; i < 3; i++) EXPECT_EQ(GetGraphicsFrameServices().ShowFrame(c.nFps, false), 1);
        EXPECT_EQ(clock.Now(), c.nClockAfter) << c.nFps;
    }
    DDRelease();
    Game_Main.m_nFps = nSavedFps;
    ResetTiming();
}

// A frame of a stage-play wait presents the frame before, restores lost
// surfaces and goes on; surfaces that cannot be restored ask for a close
// that needs no answer, and this frame still goes on.
TEST(PlayWaitFrame, RestoresLostSurfacesAndGoesOn) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    ResetCloseRequests();
    bAppActive = 1;
    struct CASE {
        int nRestore;
        bool bClose;
    } const cases[] = {{1, false}, {0, true}};
    for (const CASE& k : cases) {
        fake.nRestore = k.nRestore;
        const int nShown = fake.nShown;
        EXPECT_EQ(PlayWaitFrame(), 1) << k.nRestore;
        EXPECT_EQ(fake.nShown, nShown + 1);
        eCloseKind eKind = CLOSE_USER;
        EXPECT_EQ(TakeCloseRequest(&eKind), k.bClose) << k.nRestore;
        if (k.bClose) {
            EXPECT_EQ(eKind, CLOSE_FATAL);
        }
    }
    ResetCloseRequests();
    SetFrameServices(nullptr);
}

// A clock whose sleeps are counted instead of slept: at a given sleep the
// window becomes active, or a close gets under way; past 1000 sleeps it
// makes the window active so that a loop that should have ended does end.
class cSleepClock : public IClock {
public:
    explicit cSleepClock(const cFakeFrame* pFake) : m_pFake(pFake) { SetClock(this); }
    ~cSleepClock() override { SetClock(nullptr); }
    uint32_t Now() override { return nNow; }
    bool Sleep(unsigned nMs) override {
        nNow += nMs;
        nSleeps++;
        if (m_pFake) vecShownAtSleep.push_back(m_pFake->nShown);
        if (nSleeps == nActivateAt || nSleeps > 1000) bAppActive = 1;
        if (nSleeps == nCloseAt) bPlayClosing = 1;
        return true;
    }
    uint32_t nNow = 0;
    int nSleeps = 0, nActivateAt = 0, nCloseAt = 0;
    std::vector<int> vecShownAtSleep;

private:
    const cFakeFrame* m_pFake;
};

// While the application is inactive a frame of a wait sleeps a millisecond
// at a time, draws and counts nothing, and goes on when the window is
// active again; a close under way ends the sleep without a frame. The same
// through the frame of the host the game installs for the waits and the
// ranking screen.
TEST(PlayWaitFrame, SleepsWhileTheApplicationIsInactive) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    ResetCloseRequests();
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    InstallPlayHost();
    ASSERT_NE(ctx.lpHost, nullptr);
    struct CASE {
        int nActivateAt, nCloseAt;
        int nResult, nSleeps, nShown;
    } const cases[] = {
        {3, 0, 1, 3, 1},   // active again at the third sleep: one frame
        {0, 2, 0, 2, 0},   // a close at the second sleep: no frame
    };
    for (const CASE& k : cases) {
        for (int bThroughHost = 0; bThroughHost <= 1; bThroughHost++) {
            bAppActive = 0;
            bPlayClosing = 0;
            cSleepClock clock(&fake);
            clock.nActivateAt = k.nActivateAt;
            clock.nCloseAt = k.nCloseAt;
            fake.nShown = 0;
            const uint32_t nCounted = GetFrameCount();
            EXPECT_EQ(bThroughHost ? ctx.lpHost->WaitFrame() : PlayWaitFrame(), k.nResult) << k.nActivateAt;
            EXPECT_EQ(clock.nSleeps, k.nSleeps) << k.nActivateAt;
            EXPECT_EQ(fake.nShown, k.nShown) << k.nActivateAt;
            EXPECT_EQ(GetFrameCount() - nCounted, static_cast<uint32_t>(k.nShown)) << k.nActivateAt;
            EXPECT_EQ(clock.vecShownAtSleep, std::vector<int>(static_cast<size_t>(k.nSleeps), 0)) << k.nActivateAt;
        }
    }
    bPlayClosing = 0;
    bAppActive = 1;
    ResetCloseRequests();
    SetFrameServices(nullptr);
}

// After a wait the game the shell installs sleeps while the application is
// inactive, until it is active again; a close under way (a minimised game
// being closed) ends it at once.
TEST(PlayWaitFrame, AfterAWaitTheGameSleepsUntilActiveUnlessClosing) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    InstallPlayHost();
    ASSERT_NE(ctx.lpHost, nullptr);
    struct CASE {
        int bActive, bClosing, nActivateAt, nSleeps;
    } const cases[] = {
        {1, 0, 0, 0},   // active: on at once
        {0, 0, 4, 4},   // inactive: four sleeps until active
        {0, 1, 0, 0},   // inactive but closing: no sleep
    };
    for (const CASE& k : cases) {
        bAppActive = k.bActive;
        bPlayClosing = k.bClosing;
        cSleepClock clock(nullptr);
        clock.nActivateAt = k.nActivateAt;
        ctx.lpHost->WaitWhileInactive();
        EXPECT_EQ(clock.nSleeps, k.nSleeps) << k.bActive << k.bClosing;
    }
    bPlayClosing = 0;
    bAppActive = 1;
    ResetCloseRequests();
}

// The window thread holds the game threads around the quit question and a
// close (SuspendThreads): a game asleep in either of the inactive sleeps (a
// wait's frame, and the sleep after a wait), through the host the game
// installs, parks at its gate from within the sleep, so the hold does not
// wait out its time limit while the game runs on behind the question. The
// game thread is seen asleep (sleeps counted) before it is held; a close
// ends the sleep afterwards.
class cCountingSleeps : public IClock {
public:
    cCountingSleeps() { SetClock(this); }
    ~cCountingSleeps() override { SetClock(nullptr); }
    uint32_t Now() override { return 0; }
    bool Sleep(unsigned) override {
        nSleeps++;
        return false;   // SleepMs sleeps for real
    }
    std::atomic<int> nSleeps{0};
};

struct HELDSLEEP {
    IPlayHost* pHost;
    int bAfterWait;   // 0: a wait's frame, 1: the sleep after a wait
};

unsigned HeldSleepProc(void* p) {
    const HELDSLEEP& h = *static_cast<HELDSLEEP*>(p);
    if (h.bAfterWait) h.pHost->WaitWhileInactive();
    else h.pHost->WaitFrame();
    return 0;
}

TEST(PlayWaitFrame, AGameAsleepWhileInactiveParksWhenTheWindowHoldsIt) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    ResetCloseRequests();
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    InstallPlayHost();
    ASSERT_NE(ctx.lpHost, nullptr);
    for (int bAfterWait = 0; bAfterWait <= 1; bAfterWait++) {
        SCOPED_TRACE(bAfterWait ? "the sleep after a wait" : "a wait's frame");
        bAppActive = 0;
        bPlayClosing = 0;
        cCountingSleeps clock;
        HELDSLEEP h{ctx.lpHost, bAfterWait};
        ASSERT_EQ(thGame.Start(HeldSleepProc, &h), 1);
        while (clock.nSleeps.load() < 2) std::this_thread::yield();
        SuspendThreads(false);
        // A safety net only: parking takes a sleep of 1 ms.
        EXPECT_TRUE(thGame.WaitParked(20000));
        EXPECT_TRUE(thGame.IsRunning());
        bPlayClosing = 1;
        ResumeThreads();
        thGame.Wait();
        EXPECT_EQ(fake.nShown, 0);
    }
    bPlayClosing = 0;
    bAppActive = 1;
    ResetCloseRequests();
    SetFrameServices(nullptr);
}

// An unattended run counts, while its window is not active, the frames it
// would have shown at 60 a second: with 60 frames to go its close is asked
// for once 1000 ms have been waited, in a frame of a stage's wait and after
// a wait alike; a window active again before that, or a run without a
// count, asks for nothing.
TEST(PlayWaitFrame, AnUnattendedRunCountsTheFramesOfAnInactiveWait) {
    cFakeFrame fake;
    SetFrameServices(&fake);
    ResetCloseRequests();
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    InstallPlayHost();
    ASSERT_NE(ctx.lpHost, nullptr);
    const int nSavedFps = Game_Main.m_nFps;
    Game_Main.m_nFps = 60;
    struct CASE {
        uint32_t nToGo;   // frames of the count still to go; 0: no count
        int nActivateAt;
        bool bClose;
    } const cases[] = {
        {60, 1001, true},    // 1000 ms waited: 60 frames
        {60, 1000, false},   // 999 ms: 59.94 frames
        {0, 1001, false},
    };
    for (const CASE& k : cases) {
        for (int bAfterWait = 0; bAfterWait <= 1; bAfterWait++) {
            SCOPED_TRACE(std::to_string(k.nToGo) + " to go, active at " + std::to_string(k.nActivateAt) +
                         (bAfterWait ? ", after a wait" : ", a wait's frame"));
            SetCloseAfterFrames(k.nToGo ? GetFrameCount() + k.nToGo : 0);
            bAppActive = 0;
            bPlayClosing = 0;
            cSleepClock clock(nullptr);
            clock.nActivateAt = k.nActivateAt;
            if (bAfterWait) ctx.lpHost->WaitWhileInactive();
            else PlayWaitFrame();
            EXPECT_EQ(clock.nSleeps, k.nActivateAt);
            eCloseKind eKind = CLOSE_USER;
            EXPECT_EQ(TakeCloseRequest(&eKind), k.bClose);
            if (k.bClose) {
                EXPECT_EQ(eKind, CLOSE_SIGNAL) << "an unattended close asks nothing and is no error";
            }
        }
    }
    SetCloseAfterFrames(0);
    Game_Main.m_nFps = nSavedFps;
    bPlayClosing = 0;
    bAppActive = 1;
    ResetCloseRequests();
    SetFrameServices(nullptr);
}

}  // namespace
