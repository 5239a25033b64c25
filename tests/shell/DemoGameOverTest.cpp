// The demo's challenge lost to its last life, played by the real program on
// scripted keys without a display: a challenge run starts with three lives,
// the third miss shows the game-over screen, and its confirm leads to the
// title. The challenge file keeps what it held (only the clear of a world
// writes it), and the next challenge run starts with three lives again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "project/Progress.h"
#include "project/SystemData.h"
#include "support/ByteBuilder.h"
#include "support/DemoCopyTest.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"

namespace {

namespace fs = std::filesystem;

// The key script (game frames). At the title "チャレンジ" (the third
// entry); in the stage select world 2, the block gallery, whose stage is set
// up at frame 171. Right held from 330 walks past the signpost, whose note
// (opened 5 frames into each walk) waits for Z (pressed at 350, 1000 and
// 1652), over the springs, the ice, the mud and the conveyors into the
// spikes: each attempt ends there, and the third (set up at 1556) ends the
// run in the game-over screen, shown from about frame 2170. Its confirm at 2330 goes
// to the title, whose cursor is still on the challenge: at 2400 the
// challenge again and at 2460 world 2, where the stage select's cursor
// stayed. The same walk from 2620 (the notes closed at 2640, 3297 and 3954)
// loses the three new lives, the last at 4450; the run is closed at 4620 in
// the second game-over screen.
constexpr int GAMEOVER_LAST_FRAME = 4620;
std::string GameOverKeys() {
    return "60 down\n80 down\n100 z\n140 down\n160 z\n330 right 1990\n350 z\n1000 z\n1652 z\n"
           "2330 z\n2400 z\n2460 z\n2620 right 1990\n2640 z\n3297 z\n3954 z\n";
}

// The frame trace's scenes ("scene N" lines), in order.
std::vector<int> FrameTraceScenes(const std::string& strTrace) {
    std::vector<int> v;
    for (size_t p = strTrace.find(": scene "); p != std::string::npos; p = strTrace.find(": scene ", p + 1))
        v.push_back(std::atoi(strTrace.c_str() + p + 8));
    return v;
}

class DemoGameOver : public cDemoCopyTest {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &m_strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        fs::remove_all(dir.Path() + "/user_data");
        ASSERT_TRUE(dir.MakeDir("user_data"));
        ASSERT_TRUE(dir.MakeDir("user_data/challenge"));
    }
};

TEST_F(DemoGameOver, TheLastLifeLostInTheChallengeEndsAtTheTitleKeepingTheChallengeFile) {
    // A challenge file with the first world cleared (its best 1234) and the
    // second reached, as its clear would have left it.
    InDemo([&] {
        const cSystemData sysOld = recSystem;
        ASSERT_EQ(recSystem.Load("data\\System.dat"), 1);
        cProgress p;
        p.Reset();
        p.m_vWorldResult.resize(3);
        p.m_vWorldResult[0].m_nFirst = 1;
        p.m_vWorldResult[0].m_nSecond = 1234;
        p.m_nWorldReached = 2;
        p.m_nTotalScore = 1234;
        ASSERT_EQ(p.SaveChallenge(), 1);
        recSystem = sysOld;
    });
    const std::vector<uint8_t> vBefore = ReadHostFile(dir.File("user_data/challenge/Challenge.dat"));
    ASSERT_FALSE(vBefore.empty());

    ASSERT_TRUE(dir.WriteFile("keys.txt", GameOverKeys()));
    const int r = RunGameProcess(m_strExe, {"--close-after-frames", std::to_string(GAMEOVER_LAST_FRAME)},
                                 {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                                  "MOSSGROVE_UNPACED=1", "MOSSGROVE_SEED=4242",
                                  "MOSSGROVE_PLAY_TRACE=" + dir.File("trace.txt"),
                                  "MOSSGROVE_FRAME_TRACE=" + dir.File("frames.txt"),
                                  "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")},
                                 240);
    EXPECT_EQ(r, 0);
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));

    // Title, stage select, the stage; after the game over the title (a
    // challenge stage left any other way goes on to the next stage or back
    // to the stage select), then the same again up to the second game over.
    const std::vector<int> vScenes = {0, 3, 4, 0, 3, 4};
    EXPECT_EQ(FrameTraceScenes(ReadHostText(dir.File("frames.txt"))), vScenes) << strReport;
    EXPECT_EQ(ReportSceneSwitches(strReport), vScenes) << strReport;

    // Three attempts on each run: three lives, and the second run has its
    // three again.
    const std::string strTrace = ReadHostText(dir.File("trace.txt"));
    std::vector<std::string> vAttempts;
    for (size_t p = strTrace.find("attempt "); p != std::string::npos; p = strTrace.find("attempt ", p + 1))
        vAttempts.push_back(strTrace.substr(p, strTrace.find('\n', p) - p));
    EXPECT_EQ(vAttempts.size(), 6u) << strTrace.substr(0, 2000);

    // The game over writes nothing: the challenge file is as it was.
    EXPECT_EQ(ReadHostFile(dir.File("user_data/challenge/Challenge.dat")), vBefore);
    InDemo([&] {
        cProgress p;
        ASSERT_EQ(p.Load("user_data\\challenge\\Challenge.dat"), 1);
        ASSERT_GE(p.m_vWorldResult.size(), 2u);
        EXPECT_EQ(p.m_vWorldResult[0].m_nFirst, 1);
        EXPECT_EQ(p.m_vWorldResult[0].m_nSecond, 1234);
        EXPECT_EQ(p.m_vWorldResult[1].m_nFirst, 0);
        EXPECT_EQ(p.m_nWorldReached, 2);
    });

    // The last frame is the game-over screen: the word "GAME OVER" of the
    // word sheet (144 x 32 at (248, 224)), drawn in the demo's red (220, 40,
    // 40) over the frozen stage, whose sky there has no red.
    const std::vector<SNAPRGB> px = ReadSnapshot(dir.File("shot.ppm"));
    ASSERT_EQ(px.size(), 640u * 480u) << "no snapshot";
    auto IsRed = [&](int x, int y) {
        const SNAPRGB& c = px[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        return c.r == 220 && c.g == 40 && c.b == 40;
    };
    int nWord = 0, nAround = 0;
    for (int y = 200; y < 280; y++)
        for (int x = 200; x < 440; x++) {
            if (!IsRed(x, y)) continue;
            if (x >= 248 && x < 248 + 144 && y >= 224 && y < 224 + 32) nWord++;
            else nAround++;
        }
    EXPECT_GT(nWord, 200) << "no game-over word in the last frame";
    EXPECT_EQ(nAround, 0);
}

}  // namespace
