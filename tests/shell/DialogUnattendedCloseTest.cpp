// A dialog that waits in an unattended run: once the frames of its wait
// bring the run to its frame count, the dialog is closed unanswered and the
// run's close is asked at once, as a close from outside the game (nobody is
// asked, and it is no error), not only when the game would show its next
// frames. Runs in a real window on an X server of the test's own, with the
// dialog host the program installs.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/CloseRequest.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "shell/BootData.h"
#include "shell/DialogOverlay.h"
#include "shell/DrawModeDlg.h"
#include "shell/GameMain.h"
#include "shell/Hook.h"
#include "shell/MainWindow.h"
#include "shell/MessageDlg.h"
#include "shell/ShellState.h"
#include "support/XServer.h"

namespace {

// The game window on the test's own X server with the program's dialog host;
// everything is put back after.
class cUnattendedWindow {
public:
    bool Open(std::string* pWhy) {
        if (!m_x.Missing().empty()) {
            *pWhy = m_x.Missing();
            return false;
        }
        const char* psz = std::getenv("DISPLAY");
        m_strPrevDisplay = psz ? psz : "";
        m_bHadDisplay = psz != nullptr;
        const char* pszDriver = std::getenv("SDL_VIDEODRIVER");
        m_strPrevDriver = pszDriver ? pszDriver : "";
        m_bHadDriver = pszDriver != nullptr;
        setenv("DISPLAY", m_x.DisplayEnv().substr(8).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *pWhy = SDL_GetError();
            return false;
        }
        m_bVideo = true;
        m_win = SDL_CreateWindow("mossgrove unattended dialog test", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
        if (!m_win || !PresenterAttachWindow(m_win)) {
            *pWhy = SDL_GetError();
            return false;
        }
        std::vector<uint32_t> frame(640 * 480, 0x204080u);
        PresenterSubmit(frame.data(), 640, 480, 640 * 4, PRESENT_XRGB8888, nullptr);
        hWndMain = m_win;
        SetDialogHost(&GetDialogOverlayHost());
        SetMainThread();
        SetWindowBoxHandler(ShowWindowBox);
        return true;
    }
    ~cUnattendedWindow() {
        SetWindowBoxHandler(nullptr);
        SetDialogHost(nullptr);
        SetDialogOverlayFrameHook(nullptr);
        UnhookKeyboard();
        hWndMain = nullptr;
        PresenterAttachWindow(nullptr);
        if (m_win) SDL_DestroyWindow(m_win);
        if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (m_bHadDriver) setenv("SDL_VIDEODRIVER", m_strPrevDriver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
        if (m_bHadDisplay) setenv("DISPLAY", m_strPrevDisplay.c_str(), 1);
        else unsetenv("DISPLAY");
    }

    cXServer m_x{false};
    SDL_Window* m_win = nullptr;

private:
    std::string m_strPrevDisplay, m_strPrevDriver;
    bool m_bHadDisplay = false, m_bHadDriver = false;
    bool m_bVideo = false;
};

// The quit question and the drawing-mode dialog, each left waiting in a run
// whose count is six frames past the frames shown: at 60 frames a second
// the count runs out 100 ms into the wait. Nobody answers; the dialog ends,
// and a close without question is pending when it returns.
TEST(DialogUnattendedClose, ADialogWaitingWhenTheCountRunsOutAsksTheRunsCloseAtOnce) {
    cUnattendedWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    struct CASE {
        const char* pszWhat;
        std::function<int()> fnShow;
        int nNotAnswer;   // the answer the player would have given
    };
    const CASE aCase[] = {
        {"the quit question", [] { return ShowWindowBox("終了しますか？\n", "終了確認", MB_YESNO); }, IDYES},
        {"the drawing-mode dialog", [] { return ShowDrawModeDialog(); }, IDOK},
    };
    const int nSavedFps = Game_Main.m_nFps;
    cBootData prevBoot;
    prevBoot = Boot_Data;
    Game_Main.m_nFps = 60;
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        ResetCloseRequests();
        SetCloseAfterFrames(GetFrameCount() + 6);
        int nFrames = 0;
        bool bPendingWhileShown = false;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            nFrames = nFrame + 1;
            bPendingWhileShown = bPendingWhileShown || IsCloseRequested();
            // A safety net only: the count ends the dialog long before.
            if (nFrame == 6000) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        });
        const int nResult = c.fnShow();
        SetDialogOverlayFrameHook(nullptr);
        SetCloseAfterFrames(0);
        EXPECT_GT(nFrames, 0) << "the dialog was never drawn";
        EXPECT_LT(nFrames, 6000) << "the count did not end the dialog";
        EXPECT_FALSE(bPendingWhileShown);
        EXPECT_NE(nResult, c.nNotAnswer);
        eCloseKind eKind = CLOSE_USER;
        ASSERT_TRUE(TakeCloseRequest(&eKind)) << "no close was asked when the dialog ended";
        EXPECT_EQ(eKind, CLOSE_SIGNAL);
        EXPECT_FALSE(WasFatalCloseRequested());
    }
    Game_Main.m_nFps = nSavedFps;
    Boot_Data = prevBoot;
    ResetCloseRequests();
}

}  // namespace
