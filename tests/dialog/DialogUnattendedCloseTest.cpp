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
#include "dialog/BootData.h"
#include "dialog/DialogOverlay.h"
#include "dialog/DrawModeDlg.h"
#include "shell/GameMain.h"
#include "dialog/Hook.h"
#include "shell/MainWindow.h"
#include "dialog/MessageDlg.h"
#include "shell/ShellState.h"
#include "support/DialogTestWindow.h"

namespace {


// The quit question and the drawing-mode dialog, each left waiting in a run
// whose count is six frames past the frames shown: at 60 frames a second
// the count runs out 100 ms into the wait. Nobody answers; the dialog ends,
// and a close without question is pending when it returns. The count is
// set once the dialog's first frame is drawn: a busy machine may take more
// than 100 ms to draw it, and the count then runs out at once after it.
TEST(DialogUnattendedClose, ADialogWaitingWhenTheCountRunsOutAsksTheRunsCloseAtOnce) {
    cDialogTestWindow gw;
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
        SetCloseAfterFrames(0);
        int nFrames = 0;
        bool bPendingWhileShown = false;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            nFrames = nFrame + 1;
            if (nFrame == 0) SetCloseAfterFrames(GetFrameCount() + 6);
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
