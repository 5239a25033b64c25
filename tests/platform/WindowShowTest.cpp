// Showing a window made hidden without waiting on the window system for
// ever: on an X display of the test's own, under a window manager of the
// test's that loses the first map requests (as one that has only just
// started may), the window is asked for again until it is mapped; under one
// that maps nothing the show gives up after its wait and the game goes on,
// and a map that comes later is taken by SDL's event handling.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CloseRequest.h"
#include "platform/WindowShow.h"
#include "support/DroppingWindowManager.h"
#include "support/EnvSetting.h"
#include "support/WaitOnAThread.h"
#include "support/XServer.h"

namespace {

// The show of a window made on a thread of its own (see WaitOnAThread.h),
// for a show that is to give up: one that never ends fails the test.
WINDOWSHOW ShowOnAThread(SDL_Window* w, const WINDOWSHOWWAIT& wait) {
    cWaitOnAThread<WINDOWSHOW> call([=] { return ShowWindowBounded(w, wait); });
    if (!call.Ended()) {
        ADD_FAILURE() << "the show's wait did not end";
        return WINDOWSHOW_BY_TOOLKIT;
    }
    return call.Result();
}

class WindowShowOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_x.Missing().empty()) GTEST_SKIP() << m_x.Missing();
        m_strDisplay = m_x.DisplayEnv().substr(sizeof("DISPLAY=") - 1);
    }
    // A hidden window on the test's display; SDL's video is started for it.
    SDL_Window* MakeHidden() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << SDL_GetError();
            return nullptr;
        }
        m_bVideo = true;
        m_lpWindow = SDL_CreateWindow("show", 10, 10, 64, 48, SDL_WINDOW_HIDDEN);
        return m_lpWindow;
    }
    void CloseWindow() {
        if (m_lpWindow) SDL_DestroyWindow(m_lpWindow);
        if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_lpWindow = nullptr;
        m_bVideo = false;
    }
    // A test closes its window while its window manager is still there:
    // SDL's destroy of a mapped window waits for the window's unmap without
    // a limit, and once the manager has gone its frame, and the window in
    // it, may go before that unmap comes. The tear-down closes what a
    // failed assertion left.
    void TearDown() override { CloseWindow(); }
    // Whether SDL, pumping its events, finds the window shown within the
    // pumps a generous limit allows (each pump waits for an event).
    bool PumpUntilShown() {
        for (int i = 0; i < 3000; i++) {
            if (SDL_GetWindowFlags(m_lpWindow) & SDL_WINDOW_SHOWN) return true;
            SDL_WaitEventTimeout(nullptr, 10);
        }
        return false;
    }

    cXServer m_x{false};
    std::string m_strDisplay;
    SDL_Window* m_lpWindow = nullptr;
    bool m_bVideo = false;
};

// A manager that loses its first requests: the show asks again and the
// window is mapped, shown as SDL knows it, after one request more than
// were lost. (SDL's own show waits for ever after the first lost request.)
TEST_F(WindowShowOnX, AManagerThatLosesRequestsGetsThemAgain) {
    for (int nDrop : {0, 1, 3}) {
        SCOPED_TRACE(nDrop);
        cDroppingWindowManager wm(m_strDisplay, nDrop);
        ASSERT_EQ(wm.Missing(), "");
        cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
        SDL_Window* w = MakeHidden();
        ASSERT_NE(w, nullptr) << SDL_GetError();
        // A wait far past what any loaded machine needs: only a lost
        // request can make the show give up. Asking again only after a
        // second unanswered: a manager slowed by a loaded machine answers
        // long before, so no request is made twice that was not lost.
        EXPECT_EQ(ShowWindowBounded(w, WINDOWSHOWWAIT{60000, 1000}), WINDOWSHOW_MAPPED);
        EXPECT_EQ(LastWindowShowRequests(), nDrop + 1);
        EXPECT_EQ(wm.Requests(), nDrop + 1);
        // Each request, the first and every one asked again, also asks for
        // the window over the others, as the toolkit's own show does.
        EXPECT_EQ(wm.RaiseRequests(), nDrop + 1);
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
        // Shown already: no request is made, and the count says so.
        EXPECT_EQ(ShowWindowBounded(w), WINDOWSHOW_MAPPED);
        EXPECT_EQ(LastWindowShowRequests(), 0);
        EXPECT_EQ(wm.Requests(), nDrop + 1);
        EXPECT_EQ(wm.RaiseRequests(), nDrop + 1);
        CloseWindow();
    }
}

// A window mapped inside its manager's frame that the manager has not shown
// yet is the manager's to show: the show takes it as mapped at once and
// does not wait for the frame.
TEST_F(WindowShowOnX, AWindowMappedInAFrameNotYetShownCountsAsMapped) {
    cDroppingWindowManager wm(m_strDisplay, 0);
    ASSERT_EQ(wm.Missing(), "");
    wm.KeepFramesUnmapped();
    cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr) << SDL_GetError();
    // The wait is far past what a loaded machine needs; the frame is never
    // shown, so only a show that waits for the frame reaches its end.
    EXPECT_EQ(ShowWindowBounded(w, WINDOWSHOWWAIT{60000, 50}), WINDOWSHOW_MAPPED);
    EXPECT_EQ(wm.Requests(), 1);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
    CloseWindow();
}

// A manager that maps nothing: the show asks again while it waits, gives
// up after the wait, and returns; the window is mapped later, and SDL's
// event handling then knows it as shown.
TEST_F(WindowShowOnX, NoMapEndsTheWaitAndALaterMapIsTaken) {
    const struct {
        WINDOWSHOWWAIT wait;
        int nMinRequests, nMaxRequests;
    } aCase[] = {
        // Each request waits its 50 ms unanswered before the next, and none
        // is made once the 400 ms are up: the first at 0, the others at
        // 50 ms or later apart, all before 400 ms, so at most 1 + 7 however
        // slow the machine is.
        {{400, 50}, 2, 8},
        // A wait of none: the one request, and the show gives up at once
        // without asking again, even where asking again is due at every look.
        {{0, 0}, 1, 1},
    };
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.wait.nWaitMs);
        cDroppingWindowManager wm(m_strDisplay, 1 << 30);
        ASSERT_EQ(wm.Missing(), "");
        cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
        SDL_Window* w = MakeHidden();
        ASSERT_NE(w, nullptr) << SDL_GetError();
        EXPECT_EQ(ShowOnAThread(w, c.wait), WINDOWSHOW_NOT_MAPPED);
        EXPECT_GE(LastWindowShowRequests(), c.nMinRequests);
        EXPECT_LE(LastWindowShowRequests(), c.nMaxRequests);
        EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN);
        wm.MapFromNowOn();
        EXPECT_TRUE(PumpUntilShown());
        CloseWindow();
    }
}

// A manager that lost every request of the show's wait: whoever serves the
// window's events asks for it again, once each interval and never more
// often, and the manager, answering again, maps the window from the first
// request made after. Mapped, the window is not asked for again.
TEST_F(WindowShowOnX, AShowThatEndedUnmappedIsAskedForAgainUntilMapped) {
    cDroppingWindowManager wm(m_strDisplay, 1 << 30);
    ASSERT_EQ(wm.Missing(), "");
    cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_EQ(ShowOnAThread(w, WINDOWSHOWWAIT{0, 0}), WINDOWSHOW_NOT_MAPPED);
    EXPECT_EQ(AskAgainWhileNotMapped(w, 60000), true);
    EXPECT_EQ(LaterWindowShowRequests(w), 0);   // not due within a minute
    // Two more lost: each asked once its interval is over.
    for (int i = 0; i < 12000 && wm.Requests() < 3; i++) {
        EXPECT_TRUE(AskAgainWhileNotMapped(w, 20));
        SDL_WaitEventTimeout(nullptr, 10);
    }
    ASSERT_GE(wm.Requests(), 3);
    wm.CarryOutFromNowOn();
    const int nLost = wm.Requests();
    bool bAsking = true;
    for (int i = 0; i < 12000 && bAsking; i++) {
        bAsking = AskAgainWhileNotMapped(w, 20);
        if (bAsking) SDL_WaitEventTimeout(nullptr, 10);
    }
    EXPECT_FALSE(bAsking);
    EXPECT_GT(wm.Requests(), nLost);
    EXPECT_TRUE(PumpUntilShown());
    // The show's request and every later one reached the manager.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(w, &info)) << SDL_GetError();
    ASSERT_TRUE(wm.SeenAllFrom(info.info.x11.display));
    EXPECT_EQ(wm.Requests(), 1 + LaterWindowShowRequests(w));
    const int nAll = wm.Requests();
    EXPECT_FALSE(AskAgainWhileNotMapped(w, 0));
    EXPECT_EQ(LaterWindowShowRequests(w), nAll - 1);
    CloseWindow();
}

// A window shown at once, or shown by the toolkit, is never asked for again.
TEST_F(WindowShowOnX, AWindowMappedInTheShowIsNotAskedForAgain) {
    cDroppingWindowManager wm(m_strDisplay, 0);
    ASSERT_EQ(wm.Missing(), "");
    cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_EQ(ShowWindowBounded(w, WINDOWSHOWWAIT{60000, 1000}), WINDOWSHOW_MAPPED);
    EXPECT_FALSE(AskAgainWhileNotMapped(w, 0));
    EXPECT_EQ(LaterWindowShowRequests(w), 0);
    EXPECT_EQ(wm.Requests(), 1);
    CloseWindow();
}

// A close asked while the show waits for the map ends the wait at once,
// however long it was to be; the window is left to be asked for again.
TEST_F(WindowShowOnX, ACloseEndsTheShowsWait) {
    cDroppingWindowManager wm(m_strDisplay, 1 << 30);
    ASSERT_EQ(wm.Missing(), "");
    cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr) << SDL_GetError();
    {
        cWaitOnAThread<WINDOWSHOW> call([w] { return ShowWindowBounded(w, WINDOWSHOWWAIT{UINT32_MAX, 250}); });
        // The wait has begun once its first request is seen.
        for (int i = 0; i < 12000 && wm.Requests() == 0; i++) SDL_Delay(10);
        EXPECT_GT(wm.Requests(), 0);
        PostCloseRequest(CLOSE_USER);
        ASSERT_TRUE(call.Ended()) << "a close did not end the wait";
        EXPECT_EQ(call.Result(), WINDOWSHOW_NOT_MAPPED);
    }
    EXPECT_TRUE(AskAgainWhileNotMapped(w, 60000));
    wm.MapFromNowOn();
    EXPECT_TRUE(PumpUntilShown());
    CloseWindow();
}

// Without a window manager the map is the window system's own, at once:
// the window shown comes over the windows made after it (a new window is
// put over its siblings), as the toolkit's own show puts it, not under
// them where it was made.
TEST_F(WindowShowOnX, TheShownWindowComesOverWindowsMadeAfterIt) {
    cEnvSetting display("DISPLAY", m_strDisplay), driver("SDL_VIDEODRIVER", "x11");
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(w, &info)) << SDL_GetError();
    Display* lpDisplay = XOpenDisplay(m_strDisplay.c_str());
    ASSERT_NE(lpDisplay, nullptr);
    const Window nRoot = DefaultRootWindow(lpDisplay);
    const Window nOther = XCreateSimpleWindow(lpDisplay, nRoot, 0, 0, 200, 200, 0, 0, 0);
    XMapWindow(lpDisplay, nOther);
    XSync(lpDisplay, False);
    EXPECT_EQ(ShowWindowBounded(w, WINDOWSHOWWAIT{60000, 50}), WINDOWSHOW_MAPPED);
    EXPECT_EQ(LastWindowShowRequests(), 1);
    // The root's children, bottom first: the game's window is the top one.
    Window nRootBack = 0, nParent = 0;
    Window* pChildren = nullptr;
    unsigned nChildren = 0;
    ASSERT_TRUE(XQueryTree(lpDisplay, nRoot, &nRootBack, &nParent, &pChildren, &nChildren));
    std::vector<Window> vOrder(pChildren, pChildren + nChildren);
    if (pChildren) XFree(pChildren);
    ASSERT_FALSE(vOrder.empty());
    EXPECT_EQ(vOrder.back(), info.info.x11.window);
    EXPECT_NE(std::find(vOrder.begin(), vOrder.end(), nOther), vOrder.end());
    XDestroyWindow(lpDisplay, nOther);
    XCloseDisplay(lpDisplay);
    CloseWindow();
}

// Without X11 (SDL's dummy video) the toolkit's own show is used.
TEST(WindowShow, WithoutX11TheToolkitShows) {
    cEnvSetting driver("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("show", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_EQ(ShowWindowBounded(w), WINDOWSHOW_BY_TOOLKIT);
    EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
