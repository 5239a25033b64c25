// Unpaced frames, through the real program without a display on a copy of
// the demo: a run with the setting plays frame for frame what the run at the
// game's own rate plays (the same play state after every frame of a stage
// on the same keys and seed), and its report says the frames were unpaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Timing.h"
#include "shell/Entry.h"
#include "support/ByteBuilder.h"
#include "support/EnvSetting.h"
#include "support/FakeClock.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

constexpr int FRAMES = 300;
// Play frames both runs must have played at least: the stage starts well
// before the count's end.
constexpr size_t MIN_PLAYED = 120;

struct RUN {
    std::map<int, std::string> mHash;   // play frame -> state hash
    int nAttempts = 0;
    std::string strReport;
};

RUN PlayForest(bool bUnpaced) {
    RUN r;
    cTempDir dir;
    std::string strExe;
    EXPECT_TRUE(CopyBuiltDemo(dir.Path(), &strExe));
    // Right held with jumps and shots: the hero, the creatures and the
    // shots all move.
    EXPECT_TRUE(dir.WriteFile("keys.txt", "10 right 240\n40 z 10\n90 z 10\n120 x 8\n160 z 10\n200 x 8\n"));
    std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_SEED=4242",
                                     "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                                     "MOSSGROVE_PLAY_TRACE=" + dir.File("trace.txt")};
    if (bUnpaced) vEnv.push_back("MOSSGROVE_UNPACED=1");
    EXPECT_EQ(RunGameProcess(strExe, {"data\\stg4\\m01.stg4", "--close-after-frames", std::to_string(FRAMES)}, vEnv, 120),
              0);
    const auto vTrace = ReadHostFile(dir.File("trace.txt"));
    std::istringstream in(std::string(vTrace.begin(), vTrace.end()));
    for (std::string strLine; std::getline(in, strLine);) {
        if (strLine.rfind("attempt ", 0) == 0) {
            r.nAttempts++;
            continue;
        }
        std::istringstream line(strLine);
        int nFrame = 0;
        std::string strHash;
        if (line >> nFrame >> strHash) r.mHash[nFrame] = strHash;
    }
    const auto vReport = ReadHostFile(dir.File("Report_Game.txt"));
    r.strReport.assign(vReport.begin(), vReport.end());
    return r;
}

TEST(UnpacedFrames, PlayTheSameFramesAsTheGamesOwnRate) {
    {
        cTempDir probe;
        std::string strExe;
        if (!CopyBuiltDemo(probe.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }
    const RUN paced = PlayForest(false);
    const RUN unpaced = PlayForest(true);
    ASSERT_FALSE(paced.mHash.empty()) << paced.strReport;
    ASSERT_FALSE(unpaced.mHash.empty()) << unpaced.strReport;
    // Both runs end after the same frame: they played the same play frames.
    ASSERT_GE(paced.mHash.size(), MIN_PLAYED) << paced.strReport;
    EXPECT_EQ(paced.nAttempts, 1);
    EXPECT_EQ(unpaced.nAttempts, 1);
    EXPECT_EQ(unpaced.mHash, paced.mHash);
    const std::string strNote = "App : frames unpaced";
    EXPECT_EQ(paced.strReport.find(strNote), std::string::npos) << paced.strReport;
    EXPECT_NE(unpaced.strReport.find(strNote), std::string::npos) << unpaced.strReport;
}

// The setting unpaces the frames only at "1": the frame gate then lets
// every frame through at one instant of a clock that stands still. Any other
// value, or none, leaves the game's pace: the gate's first frame passes and
// the next one at the same instant waits.
TEST(UnpacedFrames, OnlyTheValueOneUnpacesTheFrameGate) {
    const struct {
        const char* pszValue;   // nullptr: not set
        bool bUnpaced;
    } aCase[] = {{"1", true}, {"0", false}, {"", false}, {"yes", false}, {"10", false}, {nullptr, false}};
    cFakeClock clock(1000);
    cTempDir dir;
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.pszValue ? c.pszValue : "(not set)");
        ResetTiming();
        // The report of each case is its own: it names the unpaced frames
        // only where the setting unpaced them.
        InitReport(dir.File("Report_Game.txt").c_str());
        cEnvSetting unpaced("MOSSGROVE_UNPACED", c.pszValue);
        TakeUnpacedSetting();
        EXPECT_TRUE(IsFrameTime(60));
        EXPECT_EQ(IsFrameTime(60), c.bUnpaced);
        EXPECT_EQ(IsFrameTime(60), c.bUnpaced);
        const auto vReport = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string strReport(vReport.begin(), vReport.end());
        EXPECT_EQ(strReport.find("App : frames unpaced") != std::string::npos, c.bUnpaced) << strReport;
    }
    ResetTiming();
}

}  // namespace
