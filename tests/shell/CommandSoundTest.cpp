// A command's own sound on the real program: the demo's castle, played
// from the command line with the hero walking right, hopping and shooting,
// meets the knight and the bats, whose flows start commands that carry the
// database's sound 3 (the hit: the knight's wait when a shot hits it, the
// slime's and bat's defeat count). The frame trace names every sound the
// game asks the mixer for ("sound: N", N its place in the sound table,
// where database sound 3 comes after the 17 system sounds: 19). No other
// part of the game plays that sound in the castle: before commands played
// their own sounds, the same run asked for it not once.
#include <gtest/gtest.h>

#include <string>

#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

TEST(CommandSound, TheCastlesCommandsAreHeardOnTheRealProgram) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    std::string strKeys = "60 right 1400\n";
    for (int f = 78; f < 1460; f += 30) strKeys += std::to_string(f) + " z 12\n";
    for (int f = 90; f < 1460; f += 30) strKeys += std::to_string(f) + " x 8\n";
    ASSERT_TRUE(dir.WriteFile("keys.txt", strKeys));
    const cFrameTraceFile trace(dir.File("trace.txt"));
    cGameProcess run(strExe, {"--close-after-frames", "1500", "data\\stg4\\m03.stg4"},
                     {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_UNPACED=1", "MOSSGROVE_SEED=5",
                      "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"), trace.Env()},
                     "run");
    ASSERT_EQ(run.Wait(120), 0) << run.Err();
    const std::string s = trace.Text();
    int nHits = 0;
    for (size_t at = s.find("sound: 19\n"); at != std::string::npos; at = s.find("sound: 19\n", at + 1)) nHits++;
    EXPECT_GE(nHits, 1) << s.substr(0, 4000);
    // The hero's jump plays its own sound (database sound 1: 17) with each
    // jump it starts, as before.
    EXPECT_NE(s.find("sound: 17\n"), std::string::npos);
}

}  // namespace
