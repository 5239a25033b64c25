// The sizes a window tells its window manager (WM_NORMAL_HINTS on an X
// display of the test's own), by its style and its limits: a window with a
// maximise box may be resized by its manager once its limits are told,
// between its own client limits or, with the system's maximum, up to any
// size; a window without the box, or whose limits leave no room, keeps its
// size, and so does one whose limits were never told.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/Window.h"
#include "support/EnvSetting.h"
#include "support/XServer.h"

namespace {

TEST(WindowSizeLimits, TheManagerIsToldTheSizesByStyleAndLimits) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cEnvSetting display("DISPLAY", x.DisplayEnv().substr(sizeof("DISPLAY=") - 1)), driver("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    constexpr long NO_MAXIMUM = 1L << 20;   // far past any screen
    const struct CASE {
        const char* pszName;
        uint32_t dwStyle;
        int nMinW, nMinH, nMaxW, nMaxH;   // the client limits of Setup
        int bTell, bSystemMaximum;
        int nWantMinW, nWantMinH;
        long nWantMaxW, nWantMaxH;        // NO_MAXIMUM: at least that
    } aCase[] = {
        {"own limits", WS_MAINWINDOW, 100, 100, 640, 480, 1, 0, 100, 100, 640, 480},
        {"the system's maximum", WS_MAINWINDOW, 100, 100, 640, 480, 1, 1, 100, 100, NO_MAXIMUM, NO_MAXIMUM},
        {"no maximise box", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 100, 640, 480, 1, 1, 640, 480, 640, 480},
        {"limits without room", WS_MAINWINDOW, 640, 480, 640, 480, 1, 0, 640, 480, 640, 480},
        {"limits not told", WS_MAINWINDOW, 100, 100, 640, 480, 0, 0, 640, 480, 640, 480},
        {"a sizing border", WS_MAINWINDOW | WS_THICKFRAME, 100, 100, 640, 480, 1, 1, 100, 100, NO_MAXIMUM, NO_MAXIMUM},
        {"a sizing border, limits not told", WS_MAINWINDOW | WS_THICKFRAME, 100, 100, 640, 480, 0, 0, 100, 100,
         NO_MAXIMUM, NO_MAXIMUM},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszName);
        cWindow w;
        w.Setup(640, 480, c.nMinW, c.nMinH, c.nMaxW, c.nMaxH, c.dwStyle & ~WS_THICKFRAME);
        SDL_Window* lpWindow = SDL_CreateWindow("limits", 10, 10, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(lpWindow, nullptr) << SDL_GetError();
        SDL_SetWindowMinimumSize(lpWindow, c.nMinW, c.nMinH);   // as the main window is made
        w.m_hWnd = lpWindow;
        // A sizing border is given as the start gives it.
        if (c.dwStyle & WS_THICKFRAME) w.AddStyle(WS_THICKFRAME);
        if (c.bTell) w.TellSizeLimits(c.bSystemMaximum != 0);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(lpWindow, &info));
        // The server has taken what the toolkit asked for before the hints
        // are read over another connection.
        XSync(info.info.x11.display, False);
        int nMinW = 0, nMinH = 0;
        long nMaxW = 0, nMaxH = 0;
        ASSERT_TRUE(x.SizeHints(info.info.x11.window, &nMinW, &nMinH, &nMaxW, &nMaxH));
        EXPECT_EQ(nMinW, c.nWantMinW);
        EXPECT_EQ(nMinH, c.nWantMinH);
        if (c.nWantMaxW == NO_MAXIMUM) {
            EXPECT_GE(nMaxW, NO_MAXIMUM);
            EXPECT_GE(nMaxH, NO_MAXIMUM);
        } else {
            EXPECT_EQ(nMaxW, c.nWantMaxW);
            EXPECT_EQ(nMaxH, c.nWantMaxH);
        }
        // The style stays as written: a window resizable for its manager
        // has no sizing border unless it was given one.
        EXPECT_EQ((w.m_dwStyle & WS_THICKFRAME) != 0, (c.dwStyle & WS_THICKFRAME) != 0);
        w.m_hWnd = nullptr;
        SDL_DestroyWindow(lpWindow);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A maximise box given again before the limits are told leaves the window's
// size fixed at its client size (640 x 480 for the manager); told its own
// limits (100 x 100 to 640 x 480), the same window may be sized between them.
TEST(WindowSizeLimits, AMaximiseBoxAloneFixesTheSizeUntilTheLimitsAreTold) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cEnvSetting display("DISPLAY", x.DisplayEnv().substr(sizeof("DISPLAY=") - 1)), driver("SDL_VIDEODRIVER", "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    cWindow w;
    w.Setup(640, 480, 100, 100, 640, 480, WS_MAINWINDOW);
    SDL_Window* lpWindow = SDL_CreateWindow("limits", 10, 10, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(lpWindow, nullptr) << SDL_GetError();
    SDL_SetWindowMinimumSize(lpWindow, 100, 100);
    w.m_hWnd = lpWindow;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(lpWindow, &info));
    auto hints = [&](int* pMinW, int* pMinH, long* pMaxW, long* pMaxH) {
        XSync(info.info.x11.display, False);
        return x.SizeHints(info.info.x11.window, pMinW, pMinH, pMaxW, pMaxH);
    };
    int nMinW = 0, nMinH = 0;
    long nMaxW = 0, nMaxH = 0;
    w.AddStyle(WS_MAXIMIZEBOX);
    ASSERT_TRUE(hints(&nMinW, &nMinH, &nMaxW, &nMaxH));
    EXPECT_EQ(nMinW, 640);
    EXPECT_EQ(nMinH, 480);
    EXPECT_EQ(nMaxW, 640);
    EXPECT_EQ(nMaxH, 480);
    w.TellSizeLimits(false);
    ASSERT_TRUE(hints(&nMinW, &nMinH, &nMaxW, &nMaxH));
    EXPECT_EQ(nMinW, 100);
    EXPECT_EQ(nMinH, 100);
    EXPECT_EQ(nMaxW, 640);
    EXPECT_EQ(nMaxH, 480);
    w.m_hWnd = nullptr;
    SDL_DestroyWindow(lpWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
