// A dialog under a box: once the box (a refusal, a question, an error) is
// answered, the dialog under it looks as it did before, its texts drawn as
// texts. Runs in a real window on an X server of the test's own, with the
// box shown as the program shows it (the message-box service with the
// game window's box handler).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frontend/Option.h"
#include "platform/CloseRequest.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "dialog/BootData.h"
#include "dialog/DialogOverlay.h"
#include "dialog/DrawModeDlg.h"
#include "dialog/FileDlg.h"
#include "shell/GameMain.h"
#include "dialog/Hook.h"
#include "shell/MainWindow.h"
#include "dialog/MessageDlg.h"
#include "dialog/NameDlg.h"
#include "shell/ShellState.h"
#include "project/SystemIni.h"
#include "support/TempDir.h"
#include "support/DialogInput.h"
#include "support/DialogTestWindow.h"

namespace {

// The pixels of a rectangle of the window, row by row.
std::vector<uint32_t> ReadRect(SDL_Renderer* ren, const SDL_Rect& rc) {
    std::vector<uint32_t> v(static_cast<size_t>(rc.w) * static_cast<size_t>(rc.h), 0);
    SDL_RenderReadPixels(ren, &rc, SDL_PIXELFORMAT_ARGB8888, v.data(), rc.w * 4);
    for (uint32_t& p : v) p &= 0xFFFFFF;
    return v;
}

// Pixels of the dialogs' white text (each channel above 0xC0).
int CountLight(const std::vector<uint32_t>& v) {
    int n = 0;
    for (uint32_t p : v) n += ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
    return n;
}

// The save dialog's name field, as if the player had typed it.
void TypeSaveName(cDialog& d, const std::string& strName) {
    auto& dlg = static_cast<cFileDlg&>(d);
    dlg.m_vecEdit.At(0).SetShown(strName, 0, static_cast<int>(strName.size()));
    dlg.m_nEditRevision++;
}


// What the frame hook saw of the dialog and of the box over it.
struct SEEN {
    cDialog* pOuter = nullptr;
    std::vector<uint32_t> vBefore, vAfter;   // the outer's texts, the parts one after another
    int nBoxFrames = 0;
    int nFramesAfterBox = -1;                // the outer's frames since the box closed
    int nRaiseAt = -1;                       // the outer's frame that brings the box up
};

std::vector<uint32_t> ReadRects(SDL_Renderer* ren, const std::vector<SDL_Rect>& vRects) {
    std::vector<uint32_t> v;
    for (const SDL_Rect& rc : vRects) {
        std::vector<uint32_t> vPart = ReadRect(ren, rc);
        v.insert(v.end(), vPart.begin(), vPart.end());
    }
    return v;
}

// The frame hook of a run: the first dialog is the outer one; its texts are
// read once it has drawn a frame with the pointer away from it (from its
// frame 2 on), the box is brought up the frame after (fnRaise), the box is
// answered at its frame 2 with OK or No, and the outer's texts are read
// again from its second frame after the box until they look as before (the
// last reading kept when they never do).
DIALOGFRAMEHOOK WatchBoxOverDialog(SEEN& seen, const std::vector<SDL_Rect>& vRects, SDL_Window* win,
                                   std::function<void(cDialog&)> fnRaise) {
    return [&seen, vRects, win, fnRaise](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
        if (!seen.pOuter) seen.pOuter = &dlg;
        if (&dlg != seen.pOuter) {
            if (++seen.nBoxFrames == 2) {
                static_cast<cGameDialog&>(dlg).PressButton(IDOK);
                static_cast<cGameDialog&>(dlg).PressButton(IDNO);
            }
            if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        // Away from the dialog: nothing of it is under the pointer.
        if (nFrame == 0) SDL_WarpMouseInWindow(win, 636, 476);
        const ImVec2 ptr = ImGui::GetIO().MousePos;
        if (nFrame >= 2 && seen.vBefore.empty() && static_cast<int>(ptr.x) == 636 && static_cast<int>(ptr.y) == 476) {
            seen.vBefore = ReadRects(ren, vRects);
            seen.nRaiseAt = nFrame + 1;
        }
        if (nFrame == seen.nRaiseAt) fnRaise(dlg);
        if (seen.nBoxFrames > 0 && ++seen.nFramesAfterBox >= 2) {
            seen.vAfter = ReadRects(ren, vRects);
            if (seen.vAfter == seen.vBefore) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        }
        if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);   // never hang
    };
}

// Every dialog under a box, once the box is answered, shows its texts as it
// did before: the save dialog after its refusal box (a box of characters the
// dialogs' font already held, and one of new characters, for which the font
// is built anew), after the overwrite question answered No and after the
// box that says a folder has the name; the name entry, the drawing-mode
// dialog and a box under another box.
TEST(DialogUnderABox, EveryDialogShowsItsTextsAgainOnceTheBoxIsAnswered) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/old.rpl4_854", "x"));
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/taken.rpl4_854"));
    const int bPrevEnglish = bEnglish;
    const int nPrevPlayType = Game_Main.m_nPlayType;
    const std::string strPrevName = recOption.m_strName;
    cBootData prevBoot;
    prevBoot = Boot_Data;
    Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
    recOption.m_strName = "abc";
    const Uint32 nWin = gw.Id();

    auto saveDialog = [] {
        std::string strPath = "proposed";
        return ShowFileDialog(FILEMODE_SAVEREPLAY, strPath);
    };
    auto enterName = [nWin](const char* pszName) {
        return [nWin, pszName](cDialog& dlg) {
            TypeSaveName(dlg, pszName);
            PushKey(nWin, SDL_SCANCODE_RETURN, SDLK_RETURN);
        };
    };
    auto errorBox = [](cDialog&) {
        ShowWindowBox("ファイルの保存に失敗しました！\n「user_data」を確かめて下さい。", "エラー", MB_OK);
    };
    // The file dialog (460 x 330, centred): its caption, folder line and
    // list; the name field (its caret blinks) is left out. The name entry
    // (240 x 110 at (240, 220)): its label and OK. The drawing-mode dialog
    // (480 x 290, centred) and the quit question (240 x 110, centred): all.
    const std::vector<SDL_Rect> vFileDialog = {{90, 75, 460, 230}};
    const std::vector<SDL_Rect> vNameDialog = {{244, 230, 140, 28}, {310, 286, 100, 28}};
    const std::vector<SDL_Rect> vDrawMode = {{80, 95, 480, 290}};
    const std::vector<SDL_Rect> vQuitBox = {{200, 185, 240, 110}};
    struct CASE {
        const char* pszWhat;
        int bEnglish;
        std::function<int()> fnShow;
        std::function<void(cDialog&)> fnRaise;
        std::vector<SDL_Rect> vRects;
    };
    const CASE aCase[] = {
        {"the save dialog after its refusal of a name with ':'", 0, saveDialog, enterName("a:b"), vFileDialog},
        {"the save dialog after its refusal, in English (no new characters)", 1, saveDialog, enterName("a?b"),
         vFileDialog},
        {"the save dialog after the overwrite question answered No", 0, saveDialog, enterName("old"), vFileDialog},
        {"the save dialog after its refusal of a name a folder has", 0, saveDialog, enterName("taken"), vFileDialog},
        {"the name entry", 0, [] { return ShowNameDialog(); }, errorBox, vNameDialog},
        {"the drawing-mode dialog", 0, [] { return ShowDrawModeDialog(); }, errorBox, vDrawMode},
        {"a box under a box", 0, [] { return ShowWindowBox("終了しますか？\n", "終了確認", MB_YESNO); }, errorBox,
         vQuitBox},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        bEnglish = c.bEnglish;
        SEEN seen;
        SetDialogOverlayFrameHook(WatchBoxOverDialog(seen, c.vRects, gw.m_win, c.fnRaise));
        c.fnShow();
        SetDialogOverlayFrameHook(nullptr);
        EXPECT_GE(seen.nBoxFrames, 2) << "no box came up";
        ASSERT_FALSE(seen.vBefore.empty());
        ASSERT_EQ(seen.vAfter.size(), seen.vBefore.size()) << "the dialog was not drawn after the box";
        // The texts are there to compare: white letters on the dark dialog.
        EXPECT_GT(CountLight(seen.vBefore), 100);
        int nDiffering = 0;
        for (size_t i = 0; i < seen.vBefore.size(); i++) nDiffering += seen.vBefore[i] != seen.vAfter[i];
        EXPECT_EQ(nDiffering, 0) << "light pixels before " << CountLight(seen.vBefore) << ", after "
                                 << CountLight(seen.vAfter);
    }
    bEnglish = bPrevEnglish;
    Game_Main.m_nPlayType = nPrevPlayType;
    recOption.m_strName = strPrevName;
    Boot_Data = prevBoot;
}

// A click on the save dialog's Save button brings the refusal box up once
// the dialog's frame is done, not in the middle of drawing it (the box
// builds the dialogs' font anew for its characters, which the half-drawn
// frame was using); the dialog shows its texts again after the box.
TEST(DialogUnderABox, AClickedButtonsBoxComesUpAfterTheDialogsFrame) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 0;
    const Uint32 nWin = gw.Id();
    // The Save button: 100 x 26 at (240, 264) of the dialog at (90, 75).
    const int nButtonX = 90 + 240 + 50, nButtonY = 75 + 264 + 13;
    ImGuiContext* pOuter = nullptr;
    int nInFrame = -1;
    bool bClicked = false;
    SEEN seen;
    // The name is typed when the box would be brought up (the field takes
    // the keyboard in the next frame), the click comes three frames later,
    // once the dialog has the pointer on the button.
    DIALOGFRAMEHOOK fnWatch = WatchBoxOverDialog(seen, {{90, 75, 460, 230}}, gw.m_win, [&](cDialog& dlg) {
        TypeSaveName(dlg, "a:b");
        SDL_WarpMouseInWindow(gw.m_win, nButtonX, nButtonY);
    });
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
        if (!pOuter) pOuter = ImGui::GetCurrentContext();
        else if (ImGui::GetCurrentContext() != pOuter && nInFrame < 0) nInFrame = pOuter->WithinFrameScope ? 1 : 0;
        const ImVec2 ptr = ImGui::GetIO().MousePos;
        if (ImGui::GetCurrentContext() == pOuter && !bClicked && seen.nRaiseAt >= 0 && nFrame >= seen.nRaiseAt + 3 &&
            static_cast<int>(ptr.x) == nButtonX && static_cast<int>(ptr.y) == nButtonY) {
            PushClick(nWin, nButtonX, nButtonY);
            bClicked = true;
        }
        fnWatch(dlg, nFrame, ren);
    });
    std::string strPath = "proposed";
    EXPECT_EQ(ShowFileDialog(FILEMODE_SAVEREPLAY, strPath), 0);
    SetDialogOverlayFrameHook(nullptr);
    ASSERT_GE(seen.nBoxFrames, 2) << "the click brought no box up";
    EXPECT_EQ(nInFrame, 0) << "the box came up inside the dialog's frame";
    ASSERT_EQ(seen.vAfter.size(), seen.vBefore.size());
    EXPECT_EQ(seen.vAfter, seen.vBefore);
    bEnglish = bPrevEnglish;
}

// The save dialog asked to save "a:b", as a player does it: the name is in
// the field, which has the keys, and Enter is held over two frames; the
// refusal box comes up over the dialog. fnBefore sees the dialog's frame 2,
// fnBox each of the box's frames (counted from 1; it may answer the box),
// fnAfter each of the dialog's frames after the box came up (counted from
// 1), closing the dialog when it returns true.
struct REFUSALRUN {
    int nResult = -1;
    int nBoxFrames = 0;
    int nFramesAfter = 0;
};
using DIALOGSEES = std::function<void(cDialog&, SDL_Renderer*)>;
using BOXSEES = std::function<void(cDialog&, int, SDL_Renderer*)>;
using AFTERSEES = std::function<bool(cDialog&, int, SDL_Renderer*)>;

REFUSALRUN SaveDialogWithItsRefusal(cDialogTestWindow& gw, const DIALOGSEES& fnBefore, const BOXSEES& fnBox,
                                    const AFTERSEES& fnAfter) {
    REFUSALRUN run;
    cDialog* pOuter = nullptr;
    int nBase = -1;
    const Uint32 nWin = gw.Id();
    SetDialogOverlayFrameHook([&](cDialog& dlg, int nFrame, SDL_Renderer* ren) {
        if (!pOuter) pOuter = &dlg;
        if (&dlg != pOuter) {
            fnBox(dlg, ++run.nBoxFrames, ren);
            if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        if (nFrame == 300) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);   // never hang
        if (nFrame == 0) SDL_WarpMouseInWindow(gw.m_win, 636, 476);
        // The run starts once the dialog has drawn a frame with the pointer
        // away from it.
        const ImVec2 ptr = ImGui::GetIO().MousePos;
        if (nFrame >= 2 && nBase < 0 && static_cast<int>(ptr.x) == 636 && static_cast<int>(ptr.y) == 476) nBase = nFrame;
        if (nBase < 0) return;
        if (nFrame == nBase && fnBefore) fnBefore(dlg, ren);
        if (nFrame == nBase + 1) TypeSaveName(dlg, "a:b");
        if (nFrame == nBase + 4) PushKeyEvent(nWin, SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        if (nFrame == nBase + 6) PushKeyEvent(nWin, SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        if (run.nBoxFrames > 0 && fnAfter(dlg, ++run.nFramesAfter, ren)) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    std::string strPath = "proposed";
    run.nResult = ShowFileDialog(FILEMODE_SAVEREPLAY, strPath);
    SetDialogOverlayFrameHook(nullptr);
    EXPECT_GE(run.nBoxFrames, 2) << "no refusal box came up";
    return run;
}

// The box's OK pressed at its frame 2.
void PressOkAtFrameTwo(cDialog& box, int nBoxFrame, SDL_Renderer*) {
    if (nBoxFrame == 2) static_cast<cGameDialog&>(box).PressButton(IDOK);
}

// A close asked while a box is over a dialog closes the box and the dialog
// under it, and the close goes on: a termination signal (through the
// program's own handler) is a close without a question, the window's close
// box the player's close. Before, only the box went, and the dialog waited
// for an answer nobody would give.
TEST(DialogUnderABox, ACloseWhileABoxIsOverADialogClosesBoth) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 0;
    struct sigaction saPrev;
    sigaction(SIGTERM, nullptr, &saPrev);
    InstallCloseSignal();
    ResetCloseSignal();
    ResetCloseRequests();
    SetMainLoopServing(true);
    const Uint32 nWin = gw.Id();
    struct CASE {
        const char* pszWhat;
        std::function<void()> fnClose;
        eCloseKind eKind;
    };
    const CASE aCase[] = {
        {"a termination signal", [] { raise(SIGTERM); }, CLOSE_SIGNAL},
        {"the window's close box",
         [nWin] { PushWindowClose(nWin); },
         CLOSE_USER},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        const REFUSALRUN run = SaveDialogWithItsRefusal(
            gw, nullptr,
            [&c](cDialog&, int nBoxFrame, SDL_Renderer*) {
                if (nBoxFrame == 2) c.fnClose();
            },
            [](cDialog&, int, SDL_Renderer*) { return false; });
        EXPECT_EQ(run.nResult, 0);
        // Closed by the close, within a frame or two, not by the test's
        // safety at frame 300.
        EXPECT_LE(run.nFramesAfter, 3);
        eCloseKind eKind = CLOSE_FATAL;
        EXPECT_TRUE(TakeCloseRequest(&eKind)) << "the close did not go on";
        EXPECT_EQ(eKind, c.eKind);
        ResetCloseSignal();
        ResetCloseRequests();
    }
    SetMainLoopServing(false);
    sigaction(SIGTERM, &saPrev, nullptr);
    bEnglish = bPrevEnglish;
}

// After a refused name the name field has the keys again: what the player
// types next replaces the refused name, without a click on the field first.
// While the box is up, the dialog under it stays in sight as it was last
// drawn: its caption and folder line, above the box, read the same as
// before the box came.
TEST(DialogUnderABox, TheDialogStaysInSightUnderItsBoxAndItsNameFieldHasTheKeysAfter) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 0;
    const Uint32 nWin = gw.Id();
    // The file dialog (460 x 330 at (90, 75)): its caption and folder line.
    const SDL_Rect rcTop{90, 75, 460, 40};
    std::vector<uint32_t> vBefore, vUnderBox;
    std::string strField;
    const REFUSALRUN run = SaveDialogWithItsRefusal(
        gw, [&](cDialog&, SDL_Renderer* ren) { vBefore = ReadRect(ren, rcTop); },
        [&](cDialog& box, int nBoxFrame, SDL_Renderer* ren) {
            if (nBoxFrame == 2) vUnderBox = ReadRect(ren, rcTop);
            PressOkAtFrameTwo(box, nBoxFrame, ren);
        },
        [&](cDialog& dlg, int nAfter, SDL_Renderer*) {
            if (nAfter == 3) PushText(nWin, "ok");
            if (nAfter < 4) return false;
            strField = static_cast<cFileDlg&>(dlg).m_vecEdit.At(0).GetShown();
            return strField == "ok";
        });
    EXPECT_EQ(run.nResult, 0);
    EXPECT_GT(CountLight(vBefore), 50);
    EXPECT_EQ(vUnderBox, vBefore) << "light pixels before " << CountLight(vBefore) << ", under the box "
                                  << CountLight(vUnderBox);
    EXPECT_EQ(strField, "ok");
    bEnglish = bPrevEnglish;
}

}  // namespace
