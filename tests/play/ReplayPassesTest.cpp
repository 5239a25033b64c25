// A replay has no end of its own: its playback starts the recorded attempt
// again when the recorded input runs out, when the hero's defeat has ended
// and after the stage's clear, until the player quits. Every pass must play
// as the recording did: each play frame's state hash, the hero's place, the
// score and the lives as the recording had them, the third pass as the
// first. The plays are the demo's stages (as mkdemo writes them, read
// through the stage loader), recorded with the replay function on and saved
// through the replay writer as the replay keys save them; and a stage built
// in code entered at a cell that a clear gave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "play/DemoProjectFixture.h"
#include "play/Hero.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/WaitHost.h"
#include "project/ReplayLog.h"
#include "stage/CmdVocabulary.h"
#include "support/TempDir.h"

namespace {

using GROUPHASHES = std::array<uint64_t, STATEHASH_GROUPS>;

const char* const REPLAY_FILE = "user_data\\rpl4\\passes.rpl4_854";

// One play frame as the player sees it, with the state hash by group.
struct SEEN {
    GROUPHASHES hash{};
    double dX = 0, dY = 0;
    int nScore = 0, nLife = 0;
};

// The play frames of one attempt (or one pass of a playback) and the miss
// and clear sounds played in them.
struct ATTEMPT {
    std::vector<SEEN> vFrames;
    int nMissSounds = 0, nClearSounds = 0;
};

// A harness whose waits for a button are answered as a player answers a
// note: the first button on every fourth frame of a wait.
struct ANSWERED {
    explicit ANSWERED(const std::vector<std::string>& vMap) : h(vMap), host(h.Input()) {
        for (int i = 0; i < 4000; i++) host.vecButtons.push_back(static_cast<int16_t>(i % 4 == 3 ? 1 : 0));
        h.Ctx().lpHost = &host;
    }
    cPlayHarness h;
    cWaitHost host;
};

// Steps the harness frame by frame and files each play frame (one that
// counted a stage frame) under its attempt: the set-up starts the stage
// frames again, so a play frame that counts 1 begins a new attempt. The
// input of frame f is fnInput(f, bPlay), bPlay whether the scene plays;
// stepping stops after nFrames frames or once fnStop says so.
std::vector<ATTEMPT> Watch(ANSWERED& a, int nFrames, const std::function<void(int, bool)>& fnInput,
                           const std::function<bool(const std::vector<ATTEMPT>&)>& fnStop) {
    cPlayHarness& h = a.h;
    const std::vector<int>& vSound = a.host.vecSound;
    std::vector<ATTEMPT> v;
    int nPrev = h.Scene().m_nStageFrame;
    size_t nSound = vSound.size();
    for (int f = 0; f < nFrames && !fnStop(v); f++) {
        fnInput(f, h.Scene().m_nState == PLAYSTATE_PLAY);
        h.Frame();
        const int n = h.Scene().m_nStageFrame;
        if (n == nPrev + 1) {
            if (n == 1 || v.empty()) v.emplace_back();
            SEEN s;
            s.hash = h.Ctx().StateHashGroups();
            s.dX = h.Hero().m_dX;
            s.dY = h.Hero().m_dY;
            s.nScore = h.Progress().m_nScore;
            s.nLife = h.Progress().m_nLife;
            v.back().vFrames.push_back(s);
        }
        nPrev = n;
        for (; nSound < vSound.size() && !v.empty(); nSound++) {
            v.back().nMissSounds += vSound[nSound] == SYSSOUND_MISS;
            v.back().nClearSounds += vSound[nSound] == SYSSOUND_CLEAR;
        }
    }
    return v;
}

// The first frame where a pass parts from the recorded attempt, with what
// differs; empty when they are alike frame for frame.
std::string FirstDifference(const ATTEMPT& rec, const ATTEMPT& pass) {
    if (pass.vFrames.size() != rec.vFrames.size())
        return "the pass played " + std::to_string(pass.vFrames.size()) + " frames, the recording " +
               std::to_string(rec.vFrames.size());
    for (size_t i = 0; i < rec.vFrames.size(); i++) {
        const SEEN& a = rec.vFrames[i];
        const SEEN& b = pass.vFrames[i];
        std::string s;
        for (int g = 0; g < STATEHASH_GROUPS; g++)
            if (a.hash[static_cast<size_t>(g)] != b.hash[static_cast<size_t>(g)])
                s += std::string(" group ") + STATEHASH_GROUP_NAMES[g];
        if (a.dX != b.dX || a.dY != b.dY) s += " the hero's place";
        if (a.nScore != b.nScore) s += " the score";
        if (a.nLife != b.nLife) s += " the lives";
        if (!s.empty()) return "frame " + std::to_string(i + 1) + ":" + s;
    }
    if (pass.nMissSounds != rec.nMissSounds || pass.nClearSounds != rec.nClearSounds) return "the sounds";
    return std::string();
}

// Loads REPLAY_FILE as the title's replay entry does (into a progress of
// its own, the playback's) and plays it until its fourth pass has begun:
// the first button is pressed every other frame outside play, which goes on
// from a clear's display and chooses the pause menu's continue. With
// nPauseAt, Space is down on that frame of the playback (the pause key).
std::vector<ATTEMPT> PlayBack(ANSWERED& a, int nPauseAt = -1) {
    cPlayHarness& h = a.h;
    cStage snapshot, header;
    cProgress progress;
    recReplayA.Clear();
    if (LoadReplayFile(recReplayA, REPLAY_FILE, snapshot, header, progress) != 1) {
        ADD_FAILURE() << "the replay file does not load";
        return {};
    }
    a.host.nSeed = 777;   // another seed offered: the replay plays its own
    h.Progress() = progress;
    h.Game().m_nPlayType = PLAYTYPE_REPLAY;
    h.Game().m_nGameMode = GAMEMODE_REPLAY;
    h.UseStage(snapshot);
    h.SetUp();
    if (::testing::Test::HasFatalFailure()) return {};
    return Watch(
        a, 6000,
        [&a, nPauseAt](int f, bool bPlay) {
            a.h.Hold(0, !bPlay && f % 2 ? 1 : 0);
            a.host.vecKeyDown[PLAYKEY_SPACE] = f == nPauseAt;
        },
        [](const std::vector<ATTEMPT>& v) { return v.size() > 3; });
}

// Every pass of the playback against the recorded attempt.
void ExpectEveryPassAsRecorded(const ATTEMPT& rec, const std::vector<ATTEMPT>& vPass) {
    ASSERT_GE(vPass.size(), 3u) << "the replay did not play three passes";
    for (size_t p = 0; p < 3; p++) EXPECT_EQ(FirstDifference(rec, vPass[p]), "") << "pass " << p + 1;
}

class ReplayPasses : public cDemoProjectTest {
protected:
    void SetUp() override {
        cDemoProjectTest::SetUp();
        if (HasFatalFailure()) return;
        InstallPalette();
    }

    void LoadStage(const char* pszStage) { LoadDemoStage(pszStage, m_Stage); }

    // A harness on the demo's database and settings playing m_Stage.
    void Use(cPlayHarness& h) {
        h.Ctx().lpDatabase = &m_Db;
        h.System() = m_Sys;
        h.UseStage(m_Stage);
    }

    // Records m_Stage with the replay function on, the input of fnInput,
    // until fnStop; then saves the replay of the attempt under way (nWhich
    // 0, F1) or of the one before it (1, F2). The attempts are returned.
    std::vector<ATTEMPT> Record(const std::function<void(cPlayHarness&, int)>& fnInput,
                                const std::function<bool(const std::vector<ATTEMPT>&)>& fnStop, int nWhich) {
        ANSWERED a({"."});
        cPlayHarness& h = a.h;
        Use(h);
        h.System().m_bReplay = 1;
        h.SetUp();
        if (::testing::Test::HasFatalFailure()) return {};
        std::vector<ATTEMPT> v = Watch(
            a, 6000, [&](int f, bool) { fnInput(h, f); }, fnStop);
        EXPECT_TRUE(a.host.vecError.empty()) << a.host.vecError.front();
        EXPECT_EQ(recReplayA.m_nSeed, 12345);
        cReplayLog& log = nWhich ? recReplayB : recReplayA;
        EXPECT_EQ(log.SaveReplayFile(REPLAY_FILE, h.Stage(), h.Header(), nWhich ? recProgressB : recProgressA), 1);
        return v;
    }

    cStage m_Stage;
};

// Right with a jump every 50 frames after a short stand.
void RunAndJump(cPlayHarness& h, int f) {
    h.Hold(f < 20 ? 0 : HARNESS_DIR_RIGHT, f % 50 < 12 ? 1 : 0);
}

// The forest, saved with F1 after 110 play frames of its first attempt: the
// recorded input runs out and the replay plays again, three times as it
// was recorded. The coins taken on the way score in every pass.
TEST_F(ReplayPasses, AReplayWhoseInputRunsOutPlaysEveryPassAsRecorded) {
    LoadStage("data\\stg4\\c01-1.stg4");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ATTEMPT> vRec = Record(
        RunAndJump, [](const std::vector<ATTEMPT>& v) { return !v.empty() && v[0].vFrames.size() == 110; }, 0);
    ASSERT_EQ(vRec.size(), 1u);
    ASSERT_EQ(vRec[0].vFrames.size(), 110u);
    EXPECT_GT(vRec[0].vFrames.back().nScore, 0) << "no coin taken: the score shows nothing";
    ANSWERED a({"."});
    Use(a.h);
    const std::vector<ATTEMPT> vPass = PlayBack(a);
    ExpectEveryPassAsRecorded(vRec[0], vPass);

    // Paused in the first pass and continued from the pause menu: the pause
    // takes no play frame, and neither that pass nor the later ones part
    // from the recording.
    ANSWERED p({"."});
    Use(p.h);
    const std::vector<ATTEMPT> vPaused = PlayBack(p, 50);
    EXPECT_EQ(CountOf(p.host.vecSound, SYSSOUND_PAUSE), 1);
    ExpectEveryPassAsRecorded(vRec[0], vPaused);
}

// The block gallery walked right past its signpost, whose note stops the
// play until the first button (the host answers it as a player does), saved
// with F1 after 150 play frames: the note shows in every pass, and what it
// leaves behind for the live buttons is no part of the next pass.
TEST_F(ReplayPasses, AReplayThroughANoteThatWaitsForAButtonPlaysEveryPassAsRecorded) {
    LoadStage("data\\stg4\\c02-1.stg4");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ATTEMPT> vRec = Record(
        [](cPlayHarness& h, int) { h.Hold(HARNESS_DIR_RIGHT, 0); },
        [](const std::vector<ATTEMPT>& v) { return !v.empty() && v[0].vFrames.size() == 150; }, 0);
    ASSERT_EQ(vRec.size(), 1u);
    ANSWERED a({"."});
    Use(a.h);
    const std::vector<ATTEMPT> vPass = PlayBack(a);
    ExpectEveryPassAsRecorded(vRec[0], vPass);
    EXPECT_GE(CountOf(a.host.vecSound, SYSSOUND_MESSAGE_OPEN), 3) << "the note did not show in every pass";
}

// Standing for 30 frames of each attempt, then right (into the hills' spike
// pit).
void StandThenRight(cPlayHarness& h, int) { h.Hold(h.Scene().m_nStageFrame < 30 ? 0 : HARNESS_DIR_RIGHT, 0); }

// The hills, whose hero walks into the spike pit in every attempt; the
// second attempt (after the first one's miss, with a life fewer) saved with
// F2 once the third has begun. Its playback starts again when the hero's
// defeat has ended, on the frame the recording's attempt ended, and each
// pass has the recorded attempt's lives, not those of a new play.
TEST_F(ReplayPasses, AReplayWhoseHeroIsDefeatedPlaysEveryPassAsRecorded) {
    LoadStage("data\\stg4\\c01-2.stg4");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ATTEMPT> vRec =
        Record(StandThenRight, [](const std::vector<ATTEMPT>& v) { return v.size() == 3; }, 1);
    ASSERT_EQ(vRec.size(), 3u);
    const ATTEMPT& rec = vRec[1];
    ASSERT_FALSE(rec.vFrames.empty());
    EXPECT_EQ(rec.nMissSounds, 1);
    EXPECT_EQ(rec.vFrames[0].nLife, vRec[0].vFrames[0].nLife - 1);
    ANSWERED a({"."});
    Use(a.h);
    const std::vector<ATTEMPT> vPass = PlayBack(a);
    ExpectEveryPassAsRecorded(rec, vPass);
}

// A flow that waits and then clears the stage, asking for the next stage by
// its path.
cFlow ClearByPathAfterAWait() {
    cFlow f;
    f.m_nTrigger = TRIGGER_ALWAYS;
    cEdCmd wait;
    wait.m_nKind = CMD_WAIT;
    wait.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(false, CMD_WAIT))), 0);
    wait.m_nTime = 30;
    cEdCmd clear;
    clear.m_nKind = CMD_STAGE_CLEAR;
    clear.m_vParam.assign(static_cast<size_t>(std::max(0, GetCmdParamCount(false, CMD_STAGE_CLEAR))), 0);
    clear.m_vParam[0] = 2;   // the next stage by its path
    clear.m_strText = "data\\stg4\\c01-2.";
    f.m_vCmd.push_back(wait);
    f.m_vCmd.push_back(clear);
    return f;
}

// The forest whose hero's flow clears it by a path after a wait, saved with
// F1 on the clear: confirmed on the clear's display, the replay plays again
// from its start, and the clear's next stage is no part of the next pass.
TEST_F(ReplayPasses, AReplayThatClearsPlaysEveryPassAsRecorded) {
    LoadStage("data\\stg4\\c01-1.stg4");
    ASSERT_FALSE(HasFatalFailure());
    m_Stage.m_vCharaPlace[static_cast<size_t>(m_Stage.FindHero())].m_vFlow.push_back(ClearByPathAfterAWait());
    const std::vector<ATTEMPT> vRec = Record(
        RunAndJump, [](const std::vector<ATTEMPT>& v) { return !v.empty() && v[0].nClearSounds > 0; }, 0);
    ASSERT_EQ(vRec.size(), 1u);
    EXPECT_EQ(vRec[0].nClearSounds, 1);
    EXPECT_GT(vRec[0].vFrames.size(), 60u);
    ANSWERED a({"."});
    Use(a.h);
    const std::vector<ATTEMPT> vPass = PlayBack(a);
    ExpectEveryPassAsRecorded(vRec[0], vPass);
    EXPECT_EQ(a.h.Scene().m_strNextStage, "");
}

// A stage built in code, entered at the cell (6, 2) that the clear of the
// stage before it gave (set up again with the progress's next start, as the
// next stage of a chain is), recorded for 40 frames and saved with F1. The
// replay's progress carries that start: every pass, the first too, starts
// the hero in column 6 (map dots (6 + 10) x 32 = 512 to 543), not at its
// placement in column 1.
TEST(ReplayPassesInCode, AReplayOfAStageEnteredAtAClearsCellStartsThereInEveryPass) {
    nDataVer = DATA_VERSION;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    ATTEMPT rec;
    {
        ANSWERED a(HeroRoom());
        cPlayHarness& h = a.h;
        h.System().m_bReplay = 1;
        h.SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        h.Progress().m_bNextStart = 1;
        h.Progress().m_nNextX = 6;
        h.Progress().m_nNextY = 2;
        h.Scene().SetStage(1, 0);
        const std::vector<ATTEMPT> v = Watch(
            a, 40, [](int, bool) {}, [](const std::vector<ATTEMPT>&) { return false; });
        ASSERT_EQ(v.size(), 1u);
        rec = v[0];
        ASSERT_EQ(rec.vFrames.size(), 40u);
        ASSERT_EQ(recReplayA.SaveReplayFile(REPLAY_FILE, h.Stage(), h.Header(), recProgressA), 1);
    }
    EXPECT_GE(rec.vFrames[0].dX, 512.0);
    EXPECT_LT(rec.vFrames[0].dX, 544.0);
    ANSWERED b({"."});
    const std::vector<ATTEMPT> vPass = PlayBack(b);
    ExpectEveryPassAsRecorded(rec, vPass);
}

}  // namespace
