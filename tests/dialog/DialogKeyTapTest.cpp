// Keys tapped faster than the dialog's frames, in a real window on an X
// server of the test's own: what the controls see of each tap.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "dialog/DialogOverlay.h"
#include "dialog/NameDlg.h"
#include "frontend/Option.h"
#include "project/SystemIni.h"
#include "shell/GameMain.h"
#include "shell/ShellState.h"
#include "support/DialogInput.h"
#include "support/DialogTestWindow.h"

namespace {

// A key tapped twice, each tap pressed and let go between two frames, acts
// twice: the let-go held back a frame still reaches the controls, so the
// second tap is a press again rather than a key that never came up. In the
// name field, "xyz" typed, then Backspace tapped twice: "x".
TEST(DialogKeyTap, AKeyTappedTwiceBetweenFramesActsTwice) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    const int nPrevPlayType = Game_Main.m_nPlayType;
    const std::string strPrevName = recOption.m_strName;
    const int bPrevEnglish = bEnglish;
    Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
    recOption.m_strName = "aaa";
    bEnglish = 0;
    const Uint32 nWin = gw.Id();
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        switch (nFrame) {
        case 3: PushText(nWin, "x"); break;   // replaces the selected "aaa"
        case 4: PushText(nWin, "y"); break;
        case 5: PushText(nWin, "z"); break;
        case 7: PushKey(nWin, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE); break;
        case 10: PushKey(nWin, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE); break;
        case 13: PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN); break;
        case 300: dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0); break;   // never hang
        default: break;
        }
    });
    const int r = ShowNameDialog();
    SetDialogOverlayFrameHook(nullptr);
    const std::string strName = recOption.m_strName;
    Game_Main.m_nPlayType = nPrevPlayType;
    recOption.m_strName = strPrevName;
    bEnglish = bPrevEnglish;
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strName, "x");
}

}  // namespace
