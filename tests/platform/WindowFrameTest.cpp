// The window manager's frame of a window not yet shown, on an X display of
// the test's own: under openbox it is the frame the shown window then gets
// (a title bar above, borders, and the handle below a resizable window);
// without a window manager there is none. A manager that drops the first
// requests (as one that has only just started may) is asked again.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <string>

#include "platform/WindowFrame.h"
#include "platform/WindowShow.h"
#include "support/DroppingWindowManager.h"
#include "support/EnvSetting.h"
#include "support/XServer.h"

namespace {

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
        } else {
            EXPECT_EQ(before.nLeft, 0);
            EXPECT_EQ(before.nTop, 0);
            EXPECT_EQ(before.nRight, 0);
            EXPECT_EQ(before.nBottom, 0);
        }
        // Closed while its manager is still there (see WindowShowTest).
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// The frame comes from the manager's answer, after as many requests as
// it dropped and one more; a manager that answers none leaves no frame once
// the wait is over.
TEST(WindowFrame, ADroppedRequestIsMadeAgain) {
    for (int nDrop : {0, 1, 2, 1 << 30}) {
        SCOPED_TRACE(nDrop);
        cXServer x(false);
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
        const std::string strDisplay = x.DisplayEnv().substr(sizeof("DISPLAY=") - 1);
        cDroppingWindowManager wm(strDisplay, 0);
        ASSERT_EQ(wm.Missing(), "");
        wm.AnswerFrameRequests(nDrop, 3, 4, 21, 6);
        cEnvSetting display("DISPLAY", strDisplay), driver("SDL_VIDEODRIVER", "x11");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Window* w = SDL_CreateWindow("frame", 100, 100, 320, 240, SDL_WINDOW_HIDDEN);
        ASSERT_NE(w, nullptr) << SDL_GetError();
        const bool bAnswers = nDrop < 100;
        // Far past what a loaded machine needs where the manager answers;
        // where it never does, long enough for several requests.
        const WINDOWFRAME f = GetWindowFrame(w, bAnswers ? 60000 : 1200);
        if (bAnswers) {
            EXPECT_EQ(f.nLeft, 3);
            EXPECT_EQ(f.nRight, 4);
            EXPECT_EQ(f.nTop, 21);
            EXPECT_EQ(f.nBottom, 6);
            EXPECT_GE(wm.FrameRequests(), nDrop + 1);
        } else {
            EXPECT_EQ(f.nLeft + f.nRight + f.nTop + f.nBottom, 0);
            EXPECT_GE(wm.FrameRequests(), 1);
        }
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}  // namespace
