#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/CloseRequest.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "play/PlayContext.h"
#include "shell/GameMain.h"
#include "shell/PlayHost.h"
#include "shell/Requests.h"
#include "shell/ShellState.h"
#include "project/ReplayLog.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/FsFault.h"
#include "support/NonRegularFiles.h"
#include "support/TempDir.h"

namespace {

// A scripted request service: records every call as a line.
class cScriptedServices : public IRequestServices {
public:
    std::vector<std::string> calls;
    int nDialogResult = 1;
    std::string strChosen = "data\\stg4\\a.stg4";
    int nStartResult = 1, nLoadResult = 1, nSaveResult = 1, nNameResult = 1;
    int nSounds = 20;
    int anSceneBgm[4] = {3, 0, 5, 7};
    int anSceneLoop[4] = {1, 0, 0, 1};
    int nStageLoop = 1;

    void Log(const std::string& s) { calls.push_back(s); }
    int RunNameDialog() override { Log("name"); return nDialogResult; }
    int RunFileDialog(int nMode, std::string& strPath) override {
        Log("file " + std::to_string(nMode) + " " + strPath);
        if (nDialogResult == 1) strPath = strChosen;
        return nDialogResult;
    }
    void SetDialogMode(int b) override { Log("dialogmode " + std::to_string(b)); }
    int StartFreeGame(const std::string& s) override { Log("start " + s); return nStartResult; }
    int LoadReplay(const std::string& s) override { Log("loadreplay " + s); return nLoadResult; }
    int SaveReplay(int w, const std::string& s) override {
        Log("savereplay " + std::to_string(w) + " " + s);
        return pReal ? pReal->SaveReplay(w, s) : nSaveResult;
    }
    // The services the game installs, for the replay's own save.
    IRequestServices* pReal = nullptr;
    int MakeReplayFileName(std::string& s) override {
        s = "C:\\game\\user_data\\rpl4\\m01__2024__03_02__14_05.rpl4_854";
        return nNameResult;
    }
    int SoundCount() override { return nSounds; }
    void PlaySound(int i) override { Log("se " + std::to_string(i)); }
    int GetSceneBgm(int nSlot, int* pbLoop) override {
        *pbLoop = anSceneLoop[nSlot];
        return anSceneBgm[nSlot];
    }
    void GetBgmFile(int n, std::string& s, int* pVol) override {
        s = "bgm" + std::to_string(n);
        *pVol = 10 * n;
    }
    void SetStageBgm(int n) override { Log("stagebgm " + std::to_string(n)); }
    void SetStageBgmLoop(int b) override {
        Log("stageloop " + std::to_string(b));
        nStageLoop = b;
    }
    int GetStageBgmLoop() override { return nStageLoop; }
    void BgmSetFile(int slot, const std::string& s, int v) override {
        Log("setfile " + std::to_string(slot) + " " + s + " " + std::to_string(v));
    }
    void BgmPlay(int ch, int slot, int loop, int arg, int force) override {
        Log("play " + std::to_string(ch) + " " + std::to_string(slot) + " " + std::to_string(loop) + " " +
            std::to_string(arg) + " " + std::to_string(force));
    }
    void BgmStop() override { Log("stop"); }
    void RestoreDisplay() override { Log("restore"); }
};

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRequestServices(&svc);
        ResetCloseRequests();
    }
    void TearDown() override {
        SetRequestServices(nullptr);
        ResetCloseRequests();
    }
    // The dialog chooses strChosen; the replay (of seed 1) is saved by the
    // game's own save.
    void SaveWithTheGamesSave(const std::string& strChosen) {
        SetRequestServices(nullptr);
        svc.pReal = &GetRequestServices();
        SetRequestServices(&svc);
        svc.strChosen = strChosen;
        recReplayA.Clear();
        recReplayA.m_nSeed = 1;
    }
    cScriptedServices svc;
};

using V = std::vector<std::string>;

TEST_F(RequestTest, BgmTable) {
    struct BGMCASE {
        int nSlot, n;
        V want;
    };
    const BGMCASE cases[] = {
        {0, 0, {"setfile 0 bgm3 30", "play 0 0 1 0 1"}},
        {1, 0, {"stop"}},   // the screen's music number is 0
        {3, 9, {"setfile 3 bgm7 70", "play 0 3 1 0 1"}},
        {4, 6, {"stagebgm 6", "setfile 4 bgm6 60", "play 0 4 1 0 1"}},
        {4, 0, {"stagebgm 0", "setfile 4 bgm0 0", "stop"}},
        {5, 2, {}},
        {-1, 2, {}},
    };
    for (const auto& c : cases) {
        svc.calls.clear();
        RequestBgm(c.nSlot, c.n);
        EXPECT_EQ(svc.calls, c.want) << c.nSlot << " " << c.n;
    }
}

// Every music request passes the game object: a screen asking for the
// looping song its slot remembers sends nothing; the stage's music (slot 4)
// is always sent and leaves the slot alone, so only a stage's set-up, which
// makes the slot forget its song through the play host the game installs,
// has the next screen ask again. Screen slots as the scripted services
// have them: 0 music 3 looping, 2 music 5 once.
TEST_F(RequestTest, TheGameObjectSendsEachSongItDoesNotKnowToBePlaying) {
    IPlayHost* pHostBefore = PlayCtx().lpHost;
    auto* pInputBefore = PlayCtx().lpInput;
    InstallPlayHost();
    Game_Main.ClearBgmSlot();
    struct STEP {
        const char* pszWhat;
        std::function<void()> fn;
        V want;
    };
    const V vTitle = {"setfile 0 bgm3 30", "play 0 0 1 0 1"};
    const STEP steps[] = {
        {"the title", [] { Game_Main.RequestBgm(3, 1, 0); }, vTitle},
        {"the title again", [] { Game_Main.RequestBgm(3, 1, 0); }, {}},
        {"the same song not looping", [] { Game_Main.RequestBgm(3, 0, 0); }, vTitle},
        {"it looping again", [] { Game_Main.RequestBgm(3, 1, 0); }, vTitle},
        {"music 0", [] { Game_Main.RequestBgm(0, 1, 0); }, vTitle},
        {"a screen after music 0", [] { Game_Main.RequestBgm(3, 1, 0); }, vTitle},
        {"the stage's music", [] { PlayCtx().lpHost->RequestBgm(6, 1, 4); },
         {"stageloop 1", "stagebgm 6", "setfile 4 bgm6 60", "play 0 4 1 0 1"}},
        {"a screen with the slot not cleared", [] { Game_Main.RequestBgm(3, 1, 0); }, {}},
        {"after the stage's set-up", [] {
             PlayCtx().lpHost->ClearSceneBgm();
             Game_Main.RequestBgm(3, 1, 0);
         }, vTitle},
        {"the stage's music twice", [] { PlayCtx().lpHost->RequestBgm(6, 1, 4); },
         {"stageloop 1", "stagebgm 6", "setfile 4 bgm6 60", "play 0 4 1 0 1"}},
    };
    for (const STEP& st : steps) {
        svc.calls.clear();
        st.fn();
        EXPECT_EQ(svc.calls, st.want) << st.pszWhat;
    }
    // What the play host answers a stage asking whether its song plays:
    // the stage's music until a screen's song is sent (after the set-up
    // that made the slot forget its song), then none.
    EXPECT_EQ(PlayCtx().lpHost->StageBgmNow(), 6);
    PlayCtx().lpHost->ClearSceneBgm();
    Game_Main.RequestBgm(3, 1, 0);
    EXPECT_EQ(PlayCtx().lpHost->StageBgmNow(), -1);
    PlayCtx().lpHost->RequestBgm(0, 1, 4);
    EXPECT_EQ(PlayCtx().lpHost->StageBgmNow(), 0);
    Game_Main.ForgetMusic();
    EXPECT_EQ(PlayCtx().lpHost->StageBgmNow(), -1);
    PlayCtx().lpHost = pHostBefore;
    PlayCtx().lpInput = pInputBefore;
}

// The stage's music keeps its loop flag for the play that follows.
TEST_F(RequestTest, StageBgmKeepsItsLoopFlag) {
    struct STAGECASE {
        int n, bLoop;
        V want;
    };
    const STAGECASE cases[] = {
        {6, 1, {"stageloop 1", "stagebgm 6", "setfile 4 bgm6 60", "play 0 4 1 0 1"}},
        {6, 0, {"stageloop 0", "stagebgm 6", "setfile 4 bgm6 60", "play 0 4 0 0 1"}},
        {0, 1, {"stageloop 1", "stagebgm 0", "setfile 4 bgm0 0", "stop"}},
    };
    for (const auto& c : cases) {
        svc.calls.clear();
        RequestStageMusic(c.n, c.bLoop);
        EXPECT_EQ(svc.calls, c.want) << c.n << " " << c.bLoop;
    }
}

// A sound outside the table is a checked access by a bad index: sound 0
// plays, and the close it asks is handled as the player's (the quit
// question, where "No" plays on), marked as asked on an error, and the run
// counts as ended on one.
TEST_F(RequestTest, PlaySoundIndexIsChecked) {
    RequestPlaySE(19);
    EXPECT_EQ(svc.calls, V{"se 19"});
    EXPECT_EQ(GetCloseRequestCount(), 0u);
    svc.calls.clear();
    RequestPlaySE(20);
    EXPECT_EQ(svc.calls, V{"se 0"});
    EXPECT_EQ(GetCloseRequestCount(), 1u);
    eCloseKind eKind = CLOSE_FATAL;
    bool bOnError = false;
    ASSERT_TRUE(TakeCloseRequest(&eKind, &bOnError));
    EXPECT_EQ(eKind, CLOSE_USER);
    EXPECT_TRUE(bOnError);
    EXPECT_TRUE(WasFatalCloseRequested());
}

TEST_F(RequestTest, LoadStageOutcomes) {
    struct CASE {
        int nDialog, nStart, nResult;
        V want;
    };
    const CASE cases[] = {
        {1, 1, 1, {"dialogmode 1", "file 0 ", "dialogmode 0", "start data\\stg4\\a.stg4"}},
        {0, 1, 0, {"dialogmode 1", "file 0 ", "dialogmode 0"}},
        {-1, 1, 0, {"dialogmode 1", "file 0 ", "dialogmode 0"}},   // the dialog failed: not a confirmation
        {1, 0, 0, {"dialogmode 1", "file 0 ", "dialogmode 0", "start data\\stg4\\a.stg4"}},
    };
    for (const auto& c : cases) {
        svc.calls.clear();
        svc.nDialogResult = c.nDialog;
        svc.nStartResult = c.nStart;
        EXPECT_EQ(RequestLoadStage(), c.nResult);
        EXPECT_EQ(nRequestResult.load(), c.nResult);
        EXPECT_EQ(bRequestDone.load(), 1);
        EXPECT_EQ(svc.calls, c.want);
    }
    // An unreadable stage keeps the game running.
    EXPECT_EQ(GetCloseRequestCount(), 0u);
}

TEST_F(RequestTest, ReplayOutcomes) {
    svc.nSaveResult = 0;
    EXPECT_EQ(RequestSaveReplay(1), 0);
    EXPECT_EQ(svc.calls.back(), "savereplay 1 data\\stg4\\a.stg4");
    // The dialog is offered the plain file name: it refuses a name with a
    // folder, and it saves into the replay folder itself.
    EXPECT_EQ(svc.calls[1], "file 2 m01__2024__03_02__14_05.rpl4_854");
    EXPECT_EQ(GetCloseRequestCount(), 0u);                    // a failed save keeps the game
    svc.nSaveResult = 1;
    EXPECT_EQ(RequestSaveReplay(0), 1);
    svc.nNameResult = 0;
    svc.calls.clear();
    EXPECT_EQ(RequestSaveReplay(0), 0);
    EXPECT_TRUE(svc.calls.empty());                           // no name: no dialog
    svc.nLoadResult = 0;
    EXPECT_EQ(RequestLoadReplay(), 0);
    EXPECT_EQ(svc.calls.back(), "loadreplay data\\stg4\\a.stg4");
    EXPECT_EQ(GetCloseRequestCount(), 0u);                    // a failed load replaced nothing: the game goes on
    svc.nDialogResult = 1;
    EXPECT_EQ(RequestNameEntry(), 1);
    EXPECT_EQ(bNameDlgDone.load(), 1);
}

// A replay saved by the game's own save where the file system refuses it
// (each way a save can be refused): the replay already there stays whole, a
// box names the file, and the game goes on (no close). Once the fault is
// gone the same save goes through.
TEST_F(RequestTest, AReplayTheFileSystemRefusesKeepsTheOldFile) {
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    SaveWithTheGamesSave("user_data\\rpl4\\kept.rpl4_854");
    ASSERT_EQ(RequestSaveReplay(0), 1);
    const std::vector<uint8_t> before = ReadHostFile(dir.File("user_data/rpl4/kept.rpl4_854"));
    ASSERT_FALSE(before.empty());
    recReplayA.m_nSeed = 2;
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFakeMessageBox boxes;
        cFsFault fault(f.nFault, "kept.rpl4_854");
        EXPECT_EQ(RequestSaveReplay(0), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, "user_data\\rpl4\\kept.rpl4_854 の保存に失敗しました！");
        EXPECT_EQ(ReadHostFile(dir.File("user_data/rpl4/kept.rpl4_854")), before);
        EXPECT_EQ(GetCloseRequestCount(), 0u);
    }
    EXPECT_EQ(RequestSaveReplay(0), 1);
    EXPECT_NE(ReadHostFile(dir.File("user_data/rpl4/kept.rpl4_854")), before);
    recReplayA.Clear();
}

// A replay saved under a name that something other than a file has (a
// pipe, a socket, a device; the file dialog lists none of them): the save's
// usual box names the file, the entry is left as it was, and no temporary
// stays behind.
TEST_F(RequestTest, AReplayWhoseNameIsTakenByNoFileLeavesTheEntry) {
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    SaveWithTheGamesSave("user_data\\rpl4\\taken.rpl4_854");
    for (eSpecialEntry e : {SPECIAL_PIPE, SPECIAL_PIPE_IDLE_WRITER, SPECIAL_SOCKET, SPECIAL_DEVICE}) {
        SCOPED_TRACE(SpecialEntryName(e));
        cSpecialEntry entry(e, dir.File("user_data/rpl4/taken.rpl4_854"));
        ASSERT_TRUE(entry.Made());
        struct stat before;
        ASSERT_EQ(lstat(dir.File("user_data/rpl4/taken.rpl4_854").c_str(), &before), 0);
        cFakeMessageBox boxes;
        EXPECT_EQ(RequestSaveReplay(0), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, "user_data\\rpl4\\taken.rpl4_854 の保存に失敗しました！");
        struct stat after;
        ASSERT_EQ(lstat(dir.File("user_data/rpl4/taken.rpl4_854").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the entry is left as it was";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry is left as it was";
        EXPECT_FALSE(FsExists("user_data\\rpl4\\taken.rpl4_854.tmp"));
        EXPECT_EQ(GetCloseRequestCount(), 0u);
    }
    recReplayA.Clear();
}

// A replay saved into a folder as deep as the save dialog allows (a path of
// 259 bytes) and refused by the file system: the box names the whole path
// and says the save failed, nothing cut off.
TEST_F(RequestTest, AReplayOfTheLongestPathIsNamedWholeInItsBox) {
    cTempDir dir;
    const std::string strFolder1(129, 'd'), strFolder2(100, 'e');
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/" + strFolder1 + "/" + strFolder2));
    SaveWithTheGamesSave("user_data\\rpl4\\" + strFolder1 + "\\" + strFolder2 + "\\kept.rpl4_854");
    ASSERT_EQ(svc.strChosen.size(), 259u);
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFakeMessageBox boxes;
        cFsFault fault(f.nFault, "kept.rpl4_854");
        EXPECT_EQ(RequestSaveReplay(0), 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, svc.strChosen + " の保存に失敗しました！");
    }
    EXPECT_EQ(RequestSaveReplay(0), 1);   // once the fault is gone the save goes through
    recReplayA.Clear();
}

TEST_F(RequestTest, RequestsGoToTheMainThreadAndEndAtShutdown) {
    // This thread plays the main loop; another thread asks.
    SetMainThread();
    SetMainLoopServing(true);
    std::atomic<int> nResult{-5};
    std::thread game([&] { nResult = RequestLoadStage(); });
    while (svc.calls.empty()) ServeMainThreadRequests();
    game.join();
    EXPECT_EQ(nResult.load(), 1);

    // Shutdown: a request that is pending is cancelled and its requester
    // goes on with "cancelled".
    svc.calls.clear();
    std::atomic<bool> bAsked{false};
    std::thread late([&] {
        bAsked = true;
        nResult = RequestLoadStage();
    });
    while (!bAsked) std::this_thread::yield();
    // The request is pending when the shutdown cancels it (not refused
    // before it was made).
    bool bPending = false;
    for (int i = 0; i < 100 && !bPending; i++) bPending = WaitMainThreadRequests(100);
    EXPECT_TRUE(bPending);
    CancelMainThreadRequests();
    late.join();
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_EQ(bRequestDone.load(), 1);
    EXPECT_TRUE(svc.calls.empty());
    SetMainLoopServing(false);
}

}  // namespace

#include <algorithm>
#include <cmath>

#include "flow/FlowFixture.h"
#include "project/Database.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "shell/PlayHost.h"
#include "sound/AudioSystem.h"
#include "sound/BgmManager.h"
#include "sound/OggFixture.h"
#include "support/TempDir.h"

namespace {

// The music manager, the request services and the play host the game itself
// installs, on a project whose music 1 is a tenth of a second of tone.
class GameMusicTest : public ::testing::Test {
protected:
    static constexpr int kClip = 4410;   // 0.1 s at the mixer's 44100 Hz

    void SetUp() override {
        SetRequestServices(nullptr);
        SetAudioDeviceEnabled(false);
        std::vector<float> v(kClip);
        for (int i = 0; i < kClip; ++i) v[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * i / 44100.0));
        ASSERT_TRUE(m_dir.WriteFile("bgm/Tune.ogg", soundtest::EncodeOgg(v, 1, 44100)));
        m_vSavedBgm = recDatabase.m_vBgm;
        m_SavedProgress = recProgress;
        recDatabase.m_vBgm.assign(2, cBgm());
        recDatabase.m_vBgm[1].m_strFile = "bgm\\Tune.ogg";
        recDatabase.m_vBgm[1].m_nVolume = 100;
        ASSERT_TRUE(Bgm_Main.Init(MakeBgmInitData(0)));
        m_fx.ctx.lpProgress = &recProgress;
        InstallPlayHost();
    }
    void TearDown() override {
        Bgm_Main.Release();
        recDatabase.m_vBgm = m_vSavedBgm;
        recProgress = m_SavedProgress;
        SetAudioDeviceEnabled(true);
    }
    // The loudest sample of the mixer's next n frames.
    static float Peak(int n) {
        std::vector<float> v(2 * static_cast<size_t>(n));
        GetAudioMixer().Render(v.data(), n);
        float f = 0.0f;
        for (float x : v) f = std::max(f, std::fabs(x));
        return f;
    }

    cTempDir m_dir;
    cChkVector<cBgm> m_vSavedBgm;
    cProgress m_SavedProgress;
    cFlowFixture m_fx;
};

}  // namespace

// The stage's music, asked for by a flow's music command or by the play host
// as the stage set-up asks: it plays on past its end with the loop flag and
// falls silent after one pass without it, and the live progress keeps the
// number and the flag either way.
TEST_F(GameMusicTest, StageMusicLoopsOrPlaysOnceByItsFlag) {
    cHero* pHero = m_fx.AddHero();
    struct ROUTE {
        const char* pszName;
        void (*pfnRequest)(cHero* pHero, int n, int bLoop);
    } aRoutes[] = {
        {"the music command",
         [](cHero* p, int n, int bLoop) {
             cEdCmd cmd = cFlowFixture::MakeCmd(CMD_BGM, {{0, n}, {1, bLoop}});
             cFlowFixture::Exec(p, cmd);
         }},
        {"the play host", [](cHero*, int n, int bLoop) { PlayCtx().lpHost->RequestBgm(n, bLoop, 4); }},
    };
    for (const ROUTE& r : aRoutes) {
        for (int bLoop : {1, 0}) {
            SCOPED_TRACE(std::string(r.pszName) + (bLoop ? ", looping" : ", once"));
            recProgress.m_nBgm = 0;
            recProgress.m_nBgmArg = -1;
            r.pfnRequest(pHero, 1, bLoop);
            EXPECT_EQ(recProgress.m_nBgm, 1);
            EXPECT_EQ(recProgress.m_nBgmArg, bLoop);
            EXPECT_EQ(Bgm_Main.GetCurSlot(), 4);
            EXPECT_GT(Peak(kClip - 100), 0.4f);   // the first pass
            Peak(200);                            // its end
            if (bLoop) EXPECT_GT(Peak(kClip - 200), 0.4f);
            else EXPECT_EQ(Peak(kClip - 200), 0.0f);
        }
        // Music 0 stops it.
        r.pfnRequest(pHero, 1, 1);
        r.pfnRequest(pHero, 0, 1);
        EXPECT_EQ(recProgress.m_nBgm, 0);
        Peak(882);                        // its 20 ms fade
        EXPECT_EQ(Peak(kClip), 0.0f);
    }
}
