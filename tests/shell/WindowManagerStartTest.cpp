// The real program under a window manager that has only just started and
// loses the first map request of the game window (as openbox started at
// the same moment as the game did in 6 starts of 40): the window
// is asked for again, mapped, and the game shows its frames and ends as
// asked, where SDL's own show would wait for the map for ever.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "foundation/Log.h"
#include "platform/Clock.h"
#include "platform/WindowShow.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"
#include "shell/StartUp.h"
#include "support/ByteBuilder.h"
#include "support/DialogOnScreen.h"
#include "support/DroppingWindowManager.h"
#include "support/EnvSetting.h"
#include "support/FrameTraceFile.h"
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
    EXPECT_EQ(run.Wait(120), 0) << run.Err();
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

// A start that fails before the first frame shows its box in the game
// window, which is still hidden then: under the same manager the box's show
// asks again too, the box is answered, and the run ends with status 1.
// (SDL's own show would wait for ever for the lost map, the box never up.)
TEST(WindowManagerStart, ABoxBeforeTheFirstFrameIsAskedForAgainAndAnswered) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    ASSERT_EQ(std::remove(dir.File("data/System.dat").c_str()), 0);
    cDroppingWindowManager wm(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1), 1);
    ASSERT_EQ(wm.Missing(), "");
    cGameProcess run(strExe, {}, {x.DisplayEnv(), "SDL_VIDEODRIVER=x11"}, "run");
    unsigned long nWindow = 0;
    int nX = 0, nY = 0;
    ASSERT_TRUE(WaitUntil([&] { return (nWindow = x.FindWindow(run.Pid(), 640, 480, 0, &nX, &nY)) != 0; }, run))
        << "the window with the box was not mapped\n" << run.Err();
    // The box takes the key once it is drawn: Enter, held until the run
    // has ended.
    ASSERT_TRUE(WaitUntil([&] { return DialogTitleShown(x, nX, nY); }, run)) << "no box drawn\n" << run.Err();
    EXPECT_TRUE(x.PressKey(nWindow, "Return", [&] { return !run.Running(); })) << run.Err();
    EXPECT_EQ(run.Wait(60), 1) << run.Err();
    EXPECT_GE(wm.Requests(), 2);
}

// Under a manager that maps nothing, the start's show of the game window
// gives up after its wait, and the report says so once, with the count of
// map requests the show made (the first and at least one asked again); the
// map that comes later shows the window.
TEST(WindowManagerStart, AWindowNeverMappedIsNamedInTheReport) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    const std::string strDisplay = x.DisplayEnv().substr(sizeof("DISPLAY=") - 1);
    cDroppingWindowManager wm(strDisplay, 1 << 30);
    ASSERT_EQ(wm.Missing(), "");
    cTempDir dir;
    cEnvSetting display("DISPLAY", strDisplay), driver("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    InitReport(dir.File("Report_Game.txt").c_str());
    SetStartUpServices(nullptr);
    ASSERT_TRUE(Wnd_Main.Create());
    hWndMain = Wnd_Main.m_hWnd;   // as the start sets it
    GetStartUpServices().ShowMainWindow(0);
    const int nRequests = LastWindowShowRequests();
    EXPECT_GE(nRequests, 2);
    EXPECT_TRUE(SDL_GetWindowFlags(Wnd_Main.m_hWnd) & SDL_WINDOW_HIDDEN);
    const auto vReport = ReadHostFile(dir.File("Report_Game.txt"));
    const std::string strReport(vReport.begin(), vReport.end());
    const std::string strLine = "Window : not mapped after " + std::to_string(nRequests) + " map requests";
    const size_t nAt = strReport.find(strLine);
    EXPECT_NE(nAt, std::string::npos) << strReport;
    if (nAt != std::string::npos) {
        EXPECT_EQ(strReport.find("not mapped", nAt + strLine.size()), std::string::npos) << strReport;
    }
    // The window is destroyed once shown, while its manager is still there.
    wm.MapFromNowOn();
    bool bShown = false;
    for (int i = 0; i < 3000 && !bShown; i++) {
        bShown = SDL_GetWindowFlags(Wnd_Main.m_hWnd) & SDL_WINDOW_SHOWN;
        if (!bShown) SDL_WaitEventTimeout(nullptr, 10);
    }
    EXPECT_TRUE(bShown);
    Wnd_Main.Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Off X11 (SDL's dummy video) the toolkit shows the window itself and it is
// shown at once: the start's show writes no line of a window left unmapped.
TEST(WindowManagerStart, AWindowShownByTheToolkitIsNotNamedInTheReport) {
    cTempDir dir;
    cEnvSetting driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    InitReport(dir.File("Report_Game.txt").c_str());
    SetStartUpServices(nullptr);
    ASSERT_TRUE(Wnd_Main.Create());
    hWndMain = Wnd_Main.m_hWnd;   // as the start sets it
    WriteReport("App : before the show");
    GetStartUpServices().ShowMainWindow(0);
    EXPECT_TRUE(SDL_GetWindowFlags(Wnd_Main.m_hWnd) & SDL_WINDOW_SHOWN);
    const auto vReport = ReadHostFile(dir.File("Report_Game.txt"));
    const std::string strReport(vReport.begin(), vReport.end());
    EXPECT_NE(strReport.find("App : before the show"), std::string::npos) << strReport;
    EXPECT_EQ(strReport.find("not mapped"), std::string::npos) << strReport;
    Wnd_Main.Destroy();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
