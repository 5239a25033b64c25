// A close that arrives while the first scene loads its pictures, through
// the real program without a display on a copy of the demo. The run is held
// inside the load, between two pictures, until the close reaches the game
// thread (foundation/StepHold.h); the termination signal comes while it is
// held. The load gives up before its next picture and the run ends as asked:
// status 0, no error line, every thread ended. So does a stage's set-up,
// held before its placements.
//
// A load that does not come back at all (held past its quit) is left
// running after the thread wrapper's 200 polls: a close that was asked for
// still ends with status 0, the report naming the thread left behind; a
// close on an error still ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/HeldRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct LOADCASE {
    const char* pszWhat;
    std::vector<std::string> vArgs;
    const char* pszScene;   // the report's line of the scene that loads
};
const LOADCASE LOAD_CASES[] = {
    {"the title", {}, "Scene : 0"},
    {"a stage started from the command line", {"data\\stg4\\m02.stg4"}, "Scene : 4"},
};

TEST(CloseDuringLoad, ASignalWhileTheFirstSceneLoadsEndsTheRunCleanly) {
    for (const LOADCASE& c : LOAD_CASES) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        std::vector<std::string> vEnv = HoldEnv("scene-picture", dir.File("note.txt"));
        vEnv.push_back("SDL_VIDEODRIVER=dummy");
        cGameProcess run(strExe, c.vArgs, vEnv, "run");
        ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "scene-picture", run)) << "the scene never loaded\n"
                                                                              << run.Err();
        // The scene has begun and waits inside its load.
        const std::string strBefore = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(strBefore.find(c.pszScene), std::string::npos) << strBefore;
        EXPECT_EQ(strBefore.find("close asked"), std::string::npos) << strBefore;

        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        EXPECT_EQ(run.Err(), "");
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(strReport.find("App : close asked (without question) on a termination signal"), std::string::npos)
            << strReport;
        EXPECT_EQ(strReport.find("did not end"), std::string::npos) << strReport;
        EXPECT_NE(LastLine(strReport).find("every thread ended"), std::string::npos) << strReport;
    }
}

// The stage on the command line is being set up (its placements next) when
// the signal comes: the set-up is given up, the stage never plays a frame
// (its attempt begun, no frame traced), and the run ends as asked.
TEST(CloseDuringLoad, ASignalWhileTheStageIsSetUpEndsTheRunBeforeItsFirstFrame) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    std::vector<std::string> vEnv = HoldEnv("stage-placements", dir.File("note.txt"));
    vEnv.push_back("SDL_VIDEODRIVER=dummy");
    vEnv.push_back("MOSSGROVE_PLAY_TRACE=" + dir.File("trace.txt"));
    cGameProcess run(strExe, {"data\\stg4\\m02.stg4"}, vEnv, "run");
    ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "stage-placements", run)) << "the stage was never set up\n"
                                                                           << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(60), 0) << run.Err();
    EXPECT_EQ(run.Err(), "");
    const std::string strTrace = ReadHostText(dir.File("trace.txt"));
    EXPECT_EQ(strTrace.rfind("attempt ", 0), 0u) << strTrace;
    EXPECT_EQ(strTrace.find('\n'), strTrace.size() - 1) << "a frame was played:\n" << strTrace;
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
    EXPECT_NE(strReport.find("App : close asked (without question) on a termination signal"), std::string::npos)
        << strReport;
    EXPECT_EQ(strReport.find("did not end"), std::string::npos) << strReport;
    EXPECT_NE(LastLine(strReport).find("every thread ended"), std::string::npos) << strReport;
}

TEST(CloseDuringLoad, ALoadThatDoesNotComeBackIsLeftAndTheSignalsCloseStillEndsWell) {
    for (const LOADCASE& c : LOAD_CASES) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        std::vector<std::string> vEnv = HoldEnv("scene-picture,stuck", dir.File("note.txt"));
        vEnv.push_back("SDL_VIDEODRIVER=dummy");
        cGameProcess run(strExe, c.vArgs, vEnv, "run");
        ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "scene-picture", run)) << run.Err();
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        EXPECT_EQ(run.Err(), "");
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(strReport.find("App : close asked (without question) on a termination signal"), std::string::npos)
            << strReport;
        EXPECT_NE(strReport.find("Thread thGame ("), std::string::npos) << strReport;
        EXPECT_NE(strReport.find(") did not end on its quit message within 200 polls; left running\n"),
                  std::string::npos)
            << strReport;
        EXPECT_NE(LastLine(strReport).find("a thread did not end"), std::string::npos) << strReport;
    }
}

// The title's picture is missing: its box, then a close on an error, while
// the game thread does not come back from its loop.
TEST(CloseDuringLoad, ACloseOnAnErrorWithAThreadLeftBehindStillEndsWithAnError) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    ASSERT_TRUE(fs::remove(dir.File("bmp/Title.bmp")));
    std::vector<std::string> vEnv = HoldEnv("game-loop-end,stuck", dir.File("note.txt"));
    vEnv.push_back("SDL_VIDEODRIVER=dummy");
    cGameProcess run(strExe, {}, vEnv, "run");
    EXPECT_EQ(run.Wait(60), 1) << run.Err();
    EXPECT_EQ(ReadHostText(dir.File("note.txt")), "game-loop-end\n");
    EXPECT_NE(run.Err().find("mossgrove: the game ended on an error"), std::string::npos) << run.Err();
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
    EXPECT_NE(strReport.find("App : close asked (without question) on an error"), std::string::npos) << strReport;
    EXPECT_NE(strReport.find(") did not end on its quit message within 200 polls; left running\n"),
              std::string::npos)
        << strReport;
    EXPECT_NE(LastLine(strReport).find("a thread did not end"), std::string::npos) << strReport;
}

}  // namespace
