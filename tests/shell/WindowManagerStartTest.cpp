// The real program under a window manager that has only just started and
// loses the first map request of the game window (as openbox started at
// the same moment as the game did in 6 starts of 40): the window
// is asked for again, mapped, and the game shows its frames and ends as
// asked, where SDL's own show would wait for the map for ever.
#include <gtest/gtest.h>

#include <string>

#include "support/ByteBuilder.h"
#include "support/DroppingWindowManager.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

TEST(WindowManagerStart, ALostMapRequestIsAskedAgainAndTheGamePlays) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    cDroppingWindowManager wm(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1), 1);
    ASSERT_EQ(wm.Missing(), "");
    cGameProcess run(strExe, {"--close-after-frames", "30"},
                     {x.DisplayEnv(), "SDL_VIDEODRIVER=x11", "MOSSGROVE_FRAME_TRACE=" + dir.File("trace.txt")}, "run");
    EXPECT_EQ(run.Wait(90), 0) << run.Err();
    EXPECT_GE(wm.Requests(), 2);
    const auto v = ReadHostFile(dir.File("trace.txt"));
    const std::string strTrace(v.begin(), v.end());
    EXPECT_NE(strTrace.find(": frame 1\n"), std::string::npos) << strTrace;
    EXPECT_NE(strTrace.find("window shown"), std::string::npos) << strTrace;
    // Mapped within the show's wait: the report has no line of a window
    // left unmapped.
    const auto vReport = ReadHostFile(dir.File("Report_Game.txt"));
    const std::string strReport(vReport.begin(), vReport.end());
    EXPECT_NE(strReport.find("App : "), std::string::npos) << strReport;
    EXPECT_EQ(strReport.find("not mapped"), std::string::npos) << strReport;
}

}  // namespace
