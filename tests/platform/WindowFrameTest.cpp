// The window manager's frame of a window not yet shown, on an X display of
// the test's own: under openbox it is the frame the shown window then gets
// (a title bar above, borders, and the handle below a resizable window);
// without a window manager there is none. A manager that drops the first
// requests (as one that has only just started may) is asked again; one that
// never answers is waited for a bounded time, less at a close, and its
// answer, when it comes after all, is taken then.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/CloseRequest.h"
#include "platform/WindowFrame.h"
#include "platform/WindowShow.h"
#include "support/DroppingWindowManager.h"
#include "support/EnvSetting.h"
#include "support/WaitOnAThread.h"
#include "support/XServer.h"

namespace {

// The frame of a call of GetWindowFrame made on a thread of its own (see
// WaitOnAThread.h).
WINDOWFRAME FrameOnAThread(SDL_Window* w, uint32_t nWaitMs, uint32_t nAskAgainMs = 250) {
    cWaitOnAThread<WINDOWFRAME> call([=] { return GetWindowFrame(w, nWaitMs, nAskAgainMs); });
    if (!call.Ended()) {
        ADD_FAILURE() << "the wait for the frame did not end";
        return WINDOWFRAME();
    }
    return call.Result();
}

Display* DisplayOf(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(w, &info) ? info.info.x11.display : nullptr;
}

// A test window manager of its own, made anew for each case, on an X
// display of the test's own, and a hidden window on it.
class WindowFrameOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_x.Missing().empty()) GTEST_SKIP() << m_x.Missing();
        m_strDisplay = m_x.DisplayEnv().substr(sizeof("DISPLAY=") - 1);
        m_pDisplayEnv = std::make_unique<cEnvSetting>("DISPLAY", m_strDisplay);
        m_pDriverEnv = std::make_unique<cEnvSetting>("SDL_VIDEODRIVER", "x11");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        m_bVideo = true;
    }
    // The case's manager; the last case's window and manager are gone.
    cDroppingWindowManager& NewWm() {
        CloseWindow();
        m_pWm.reset();
        m_pWm = std::make_unique<cDroppingWindowManager>(m_strDisplay, 0);
        EXPECT_EQ(m_pWm->Missing(), "");
        return *m_pWm;
    }
    SDL_Window* MakeHidden() {
        CloseWindow();
        m_lpWindow = SDL_CreateWindow("frame", 100, 100, 320, 240, SDL_WINDOW_HIDDEN);
        EXPECT_NE(m_lpWindow, nullptr) << SDL_GetError();
        return m_lpWindow;
    }
    void CloseWindow() {
        if (m_lpWindow) SDL_DestroyWindow(m_lpWindow);
        m_lpWindow = nullptr;
    }
    // The frame requests the manager has seen, once it has seen every one
    // made so far on the window's connection.
    int FrameRequestsSeen() {
        EXPECT_TRUE(m_pWm->SeenAllFrom(DisplayOf(m_lpWindow)));
        return m_pWm->FrameRequests();
    }
    void TearDown() override {
        CloseWindow();
        m_pWm.reset();
        if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    cXServer m_x{false};
    std::string m_strDisplay;
    std::unique_ptr<cDroppingWindowManager> m_pWm;
    std::unique_ptr<cEnvSetting> m_pDisplayEnv, m_pDriverEnv;
    SDL_Window* m_lpWindow = nullptr;
    bool m_bVideo = false;
};

void ExpectNoFrame(const WINDOWFRAME& f) {
    EXPECT_EQ(f.nLeft, 0);
    EXPECT_EQ(f.nTop, 0);
    EXPECT_EQ(f.nRight, 0);
    EXPECT_EQ(f.nBottom, 0);
}

TEST(WindowFrame, AWindowNotYetShownIsToldTheFrameItGets) {
    for (bool bManager : {true, false}) {
        SCOPED_TRACE(bManager ? "openbox" : "no window manager");
        cXServer x(bManager);
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
        cEnvSetting display("DISPLAY", x.DisplayEnv().substr(sizeof("DISPLAY=") - 1)), driver("SDL_VIDEODRIVER", "x11");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Window* w = SDL_CreateWindow("frame", 100, 100, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        // A wait far past what a loaded machine needs.
        const WINDOWFRAME before = GetWindowFrame(w, 60000);
        EXPECT_FALSE(before.bLate);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(w, &info));
        const unsigned long nWindow = info.info.x11.window;
        ASSERT_EQ(ShowWindowBounded(w, WINDOWSHOWWAIT{60000, 1000}), WINDOWSHOW_MAPPED);
        if (bManager) {
            // Shown, the window is framed; the frame is the one told before.
            int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
            for (int i = 0; i < 3000 && nTop == 0; i++) {
                x.WindowPlace(nWindow, nullptr, nullptr, &nLeft, &nTop, &nRight, &nBottom);
                if (nTop == 0) SDL_WaitEventTimeout(nullptr, 10);
            }
            EXPECT_GT(before.nTop, 0);
            EXPECT_GT(before.nBottom, 0);
            EXPECT_EQ(before.nLeft, nLeft);
            EXPECT_EQ(before.nTop, nTop);
            EXPECT_EQ(before.nRight, nRight);
            EXPECT_EQ(before.nBottom, nBottom);
            // Framed, the window tells the same.
            const WINDOWFRAME after = GetWindowFrame(w, 0);
            EXPECT_EQ(after.nTop, nTop);
            EXPECT_EQ(after.nBottom, nBottom);
            EXPECT_FALSE(after.bLate);
        } else {
            ExpectNoFrame(before);
        }
        // Closed while its manager is still there (see WindowShowTest).
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The frame comes from the manager's answer, after as many requests as
// it dropped and one more; a manager that answers none leaves no frame, the
// frame still to come, once the wait is over.
TEST_F(WindowFrameOnX, ADroppedRequestIsMadeAgain) {
    for (int nDrop : {0, 1, 2, 1 << 30}) {
        SCOPED_TRACE(nDrop);
        cDroppingWindowManager& wm = NewWm();
        wm.AnswerFrameRequests(nDrop, 3, 4, 21, 6);
        SDL_Window* w = MakeHidden();
        ASSERT_NE(w, nullptr);
        const bool bAnswers = nDrop < 100;
        // Far past what a loaded machine needs where the manager answers;
        // where it never does, long enough for several requests.
        const WINDOWFRAME f = FrameOnAThread(w, bAnswers ? 60000 : 1200);
        if (bAnswers) {
            EXPECT_EQ(f.nLeft, 3);
            EXPECT_EQ(f.nRight, 4);
            EXPECT_EQ(f.nTop, 21);
            EXPECT_EQ(f.nBottom, 6);
            EXPECT_FALSE(f.bLate);
            EXPECT_GE(FrameRequestsSeen(), nDrop + 1);
        } else {
            ExpectNoFrame(f);
            EXPECT_TRUE(f.bLate);
            // The first request, then one each 250 ms unanswered, all
            // before the 1200 ms are up: at 0, and at 250 ms or later
            // apart, so at most at 0, 250, 500, 750 and 1000 however slow
            // the machine is; at least one asked again.
            const int nMade = FrameRequestsSeen();
            EXPECT_GE(nMade, 2);
            EXPECT_LE(nMade, 5);
        }
    }
}

// A manager that names the request among what it supports and never
// answers: the wait ends without a frame, the frame still to come; a wait
// of none makes the one request, and does not ask again even where asking
// again is due at every look.
TEST_F(WindowFrameOnX, AManagerThatNeverAnswersIsWaitedForABoundedTime) {
    const struct {
        uint32_t nWaitMs, nAskAgainMs;
        int nMin, nMax;   // requests made
    } aCase[] = {
        {1000, 250, 1, 4},   // the game's own wait: at 0, 250, 500 and 750 at most
        {0, 0, 1, 1},
    };
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.nWaitMs);
        NewWm().AnswerFrameRequests(1 << 30, 3, 4, 21, 6);
        SDL_Window* w = MakeHidden();
        ASSERT_NE(w, nullptr);
        const WINDOWFRAME f = FrameOnAThread(w, c.nWaitMs, c.nAskAgainMs);
        ExpectNoFrame(f);
        EXPECT_TRUE(f.bLate);
        const int nMade = FrameRequestsSeen();
        EXPECT_GE(nMade, c.nMin);
        EXPECT_LE(nMade, c.nMax);
    }
}

// Without a manager that names the request (none that names itself, or one
// that names itself without the request) nothing is asked and nothing
// waited for: no frame, none to come.
TEST_F(WindowFrameOnX, AManagerThatDoesNotSupportTheRequestIsNotAsked) {
    for (bool bNamed : {false, true}) {
        SCOPED_TRACE(bNamed ? "named without the request" : "not named");
        cDroppingWindowManager& wm = NewWm();
        if (bNamed) wm.NameWithoutFrameRequests();
        SDL_Window* w = MakeHidden();
        ASSERT_NE(w, nullptr);
        const WINDOWFRAME f = FrameOnAThread(w, 60000);
        ExpectNoFrame(f);
        EXPECT_FALSE(f.bLate);
        EXPECT_EQ(FrameRequestsSeen(), 0);
    }
}

// A close asked while the frame is waited for ends the wait at once, however
// long it was to be: no frame, the frame still to come.
TEST_F(WindowFrameOnX, ACloseEndsTheWait) {
    cDroppingWindowManager& wm = NewWm();
    wm.AnswerFrameRequests(1 << 30, 3, 4, 21, 6);
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr);
    cWaitOnAThread<WINDOWFRAME> call([w] { return GetWindowFrame(w, UINT32_MAX); });
    // The wait has begun once its first request is seen.
    for (int i = 0; i < 12000 && wm.FrameRequests() == 0; i++) SDL_Delay(10);
    EXPECT_GT(wm.FrameRequests(), 0);
    PostCloseRequest(CLOSE_USER);
    ASSERT_TRUE(call.Ended()) << "a close did not end the wait";
    const WINDOWFRAME f = call.Result();
    ExpectNoFrame(f);
    EXPECT_TRUE(f.bLate);
}

// A manager that answers late (it holds the request until it frames the
// window): the wait ends without the frame; a second ask for the same
// window neither asks nor waits again; the answer, when it comes, is taken
// by the toolkit's event handling, and from then on the window tells it.
TEST_F(WindowFrameOnX, ALateAnswerIsTakenWhenItComes) {
    cDroppingWindowManager& wm = NewWm();
    wm.HoldFrameRequests(3, 4, 21, 6);
    SDL_Window* w = MakeHidden();
    ASSERT_NE(w, nullptr);
    const WINDOWFRAME first = FrameOnAThread(w, 300);
    ExpectNoFrame(first);
    EXPECT_TRUE(first.bLate);
    const int nFirst = FrameRequestsSeen();
    EXPECT_GE(nFirst, 1);
    WINDOWFRAME told;
    EXPECT_FALSE(GetToldWindowFrame(w, &told));
    const WINDOWFRAME second = FrameOnAThread(w, 60000);
    ExpectNoFrame(second);
    EXPECT_TRUE(second.bLate);
    EXPECT_EQ(FrameRequestsSeen(), nFirst);
    wm.AnswerHeldFrameRequests();
    bool bTold = false;
    for (int i = 0; i < 12000 && !bTold; i++) {
        SDL_PumpEvents();
        bTold = GetToldWindowFrame(w, &told);
        if (!bTold) SDL_Delay(10);
    }
    ASSERT_TRUE(bTold) << "the late answer was not taken";
    EXPECT_EQ(told.nLeft, 3);
    EXPECT_EQ(told.nRight, 4);
    EXPECT_EQ(told.nTop, 21);
    EXPECT_EQ(told.nBottom, 6);
    const WINDOWFRAME third = FrameOnAThread(w, 60000);
    EXPECT_EQ(third.nLeft, 3);
    EXPECT_EQ(third.nRight, 4);
    EXPECT_EQ(third.nTop, 21);
    EXPECT_EQ(third.nBottom, 6);
    EXPECT_FALSE(third.bLate);
    EXPECT_EQ(FrameRequestsSeen(), nFirst);
}

}  // namespace
