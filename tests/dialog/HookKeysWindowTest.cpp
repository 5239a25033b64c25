// The keys the keyboard hook treats apart, in the game window with the
// dialog host and the box handler the program installs, on an X server of
// the test's own: Escape in the name field, Escape in a box once a dialog
// has run, and either Ctrl key in a dialog. Keys arrive as SDL events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "frontend/Option.h"
#include "dialog/DialogOverlay.h"
#include "dialog/Hook.h"
#include "dialog/MessageDlg.h"
#include "dialog/NameDlg.h"
#include "shell/GameMain.h"
#include "project/SystemIni.h"
#include "support/DialogInput.h"
#include "support/DialogTestWindow.h"

namespace {

// The name entry of the options screen, bound to the option record's name.
class HookKeysWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string strWhy;
        if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
        Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
        recOption.m_strName = "aaa";
        bEnglish = 0;
        UnhookKeyboard();
    }
    void TearDown() override {
        Game_Main.m_nPlayType = nPrevPlayType;
        recOption.m_strName = strPrevName;
        bEnglish = bPrevEnglish;
        bHookCtrlDown = 0;
    }

    cDialogTestWindow gw;
    const int nPrevPlayType = Game_Main.m_nPlayType;
    const std::string strPrevName = recOption.m_strName;
    const int bPrevEnglish = bEnglish;
};

// Escape in the name field does nothing: the letters typed after it go
// into the field as those typed before it.
TEST_F(HookKeysWindow, EscapeInTheNameFieldLosesNoLetterTypedAfterIt) {
    const Uint32 nWin = gw.Id();
    int nLastFrame = 0;
    bool bUpAfterEscape = false;
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        nLastFrame = nFrame;
        switch (nFrame) {
        case 3: PushText(nWin, "b"); break;   // replaces the selected "aaa"
        // Held over a few frames, as a player presses a key.
        case 5: PushKeyEvent(nWin, SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false); break;
        case 8: PushKeyEvent(nWin, SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false); break;
        case 10:
            bUpAfterEscape = !dlg.IsEnded();
            PushText(nWin, "c");
            break;
        case 12: PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN); break;
        case 300: dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0); break;   // never hang
        default: break;
        }
    });
    EXPECT_EQ(ShowNameDialog(), 1);
    EXPECT_TRUE(bUpAfterEscape);
    EXPECT_LT(nLastFrame, 300) << "Enter did not press OK";
    EXPECT_EQ(recOption.m_strName, "bc");
}

// Once the name entry has run, Escape in a box answers nothing: the box
// stays up, twice pressed, until a button answers it (Enter presses the
// focused one); its window's close still answers with its cancelling
// button.
TEST_F(HookKeysWindow, OnceADialogHasRunEscapeInABoxAnswersNothing) {
    const Uint32 nWin = gw.Id();
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        if (nFrame == 2) PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN);
        if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    ASSERT_EQ(ShowNameDialog(), 1);
    ASSERT_TRUE(IsKeyboardHookInstalled());
    struct CASE {
        unsigned nType;
        bool bCloseBox;   // answered by the window's close instead of Enter
        int nAnswer;
    };
    const CASE aCase[] = {
        {MB_OK, false, IDOK},
        {MB_YESNO, false, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, false, IDNO},
        {MB_OKCANCEL, false, IDOK},
        {MB_YESNO, true, IDNO},
        {MB_OKCANCEL, true, IDCANCEL},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << (c.bCloseBox ? ", closed" : ""));
        bool bUpAfterEscape = false;
        int nLastFrame = 0;
        SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
            nLastFrame = nFrame;
            // Two presses, each held over a few frames.
            if (nFrame == 2 || nFrame == 6) PushKeyEvent(nWin, SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
            if (nFrame == 4 || nFrame == 8) PushKeyEvent(nWin, SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
            if (nFrame == 10) {
                bUpAfterEscape = !dlg.IsEnded();
                if (c.bCloseBox) PushWindowClose(nWin);
                else PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN);
            }
            if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(ShowWindowBox("終了しますか？\n", "終了確認", c.nType), c.nAnswer);
        EXPECT_TRUE(bUpAfterEscape);
        EXPECT_GE(nLastFrame, 10) << "answered by Escape";
        EXPECT_LT(nLastFrame, 300) << "not answered";
    }
}

// Either Ctrl key down in a dialog sets the hook's Ctrl state, and its
// key-up clears it.
TEST_F(HookKeysWindow, EitherCtrlKeySetsTheCtrlStateWhileItIsDown) {
    const Uint32 nWin = gw.Id();
    std::vector<int> vSeen;
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer*) {
        switch (nFrame) {
        case 2: PushKeyEvent(nWin, SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, false); break;
        case 4:
            vSeen.push_back(bHookCtrlDown);
            PushKeyEvent(nWin, SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
            break;
        case 6:
            vSeen.push_back(bHookCtrlDown);
            PushKeyEvent(nWin, SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL, false);
            break;
        case 8:
            vSeen.push_back(bHookCtrlDown);
            PushKeyEvent(nWin, SDL_KEYUP, SDL_SCANCODE_RCTRL, SDLK_RCTRL, false);
            break;
        case 10:
            vSeen.push_back(bHookCtrlDown);
            PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN);
            break;
        case 300: dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0); break;
        default: break;
        }
    });
    bHookCtrlDown = 0;
    EXPECT_EQ(ShowNameDialog(), 1);
    EXPECT_EQ(vSeen, (std::vector<int>{1, 0, 1, 0}));
}

}  // namespace
