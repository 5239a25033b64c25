#include <gtest/gtest.h>

#include <string>

#include "dialog/Dialog.h"
#include "dialog/EditLimit.h"
#include "dialog/Hook.h"
#include "platform/KeyState.h"
#include "platform/Window.h"

namespace {

const EDITLIMIT NAME_FIELD{4, 3, 1, 1};

EDITSTATE Type(const EDITLIMIT& lim, const std::string& prev, const std::string& shown, int caret) {
    return EditLimitPass(lim, prev, EDITSTATE{ReadEditBuffer(lim, shown), caret, caret}, false, false);
}

TEST(EditLimit, NameFieldRefusesAFourthCharacter) {
    EDITSTATE r = Type(NAME_FIELD, "abc", "abcd", 4);
    EXPECT_EQ(r.strText, "abc");
    EXPECT_EQ(r.nSelStart, 3);
    // Six pasted letters into an empty field: refused whole.
    EXPECT_EQ(Type(NAME_FIELD, "", "abcdef", 6).strText, "");
    // Four pasted katakana: the read holds three, which fit.
    EXPECT_EQ(Type(NAME_FIELD, "", "アイウエ", 8).strText, "アイウ");
}

TEST(EditLimit, LongLineIsBrokenAndCaretMoves) {
    // Two lines of three bytes at most.
    const EDITLIMIT lim{4096, 3, 2, 0};
    struct CASE {
        const char* pszWhat;
        const char* pszPrev;
        const char* pszShown;
        int nSelStart, nSelEnd;
        const char* pszResult;
        int nResultStart, nResultEnd;
    };
    const CASE aCase[] = {
        {"broken after abc", "abc", "abcd", 4, 4, "abc\r\nd", 6, 6},
        {"a selection across the break: only its end lies after it", "abc", "abcd", 1, 4, "abc\r\nd", 1, 6},
        {"the cut bytes begin the following line", "abc\r\nd", "abxc\r\nd", 3, 3, "abx\r\ncd", 5, 5},
        {"a caret between CR and LF moves after the break", "ab", "ab\r\ncd", 3, 3, "ab\r\ncd", 4, 4},
        // "x" after "ab" pushes "c" down and "f" into a third line, which is
        // refused: the text and the caret as they were before the cut moved
        // it (3, not 5).
        {"a refused change puts the selection back", "abc\r\ndef", "abxc\r\ndef", 3, 3, "abc\r\ndef", 3, 3},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        EDITSTATE r = EditLimitPass(lim, c.pszPrev, EDITSTATE{c.pszShown, c.nSelStart, c.nSelEnd}, false, false);
        EXPECT_EQ(r.strText, c.pszResult);
        EXPECT_EQ(r.nSelStart, c.nResultStart);
        EXPECT_EQ(r.nSelEnd, c.nResultEnd);
    }
}

TEST(EditLimit, BackspaceThatJoinsTooLongLinesIsRefused) {
    EDITLIMIT lim{4096, 3, 4, 0};
    std::string prev = "abc\r\nde";
    EDITSTATE r = EditLimitPass(lim, prev, EDITSTATE{"abcde", 3, 3}, true, false);
    EXPECT_EQ(r.strText, prev);
    EXPECT_EQ(r.nSelStart, 3);   // refused, not broken again after "abc"
    // Only the line the caret is in counts, its "\n" as a byte: "\nde" is
    // three bytes and refused, "\nd" is two and joined with "ef".
    struct CASE {
        const char* pszPrev;
        const char* pszJoined;
        int nCaret;
        const char* pszResult;
    };
    const CASE aCase[] = {
        {"abc\r\nde\r\nf", "abc\r\ndef", 7, "abc\r\nde\r\nf"},
        {"abc\r\nd\r\nef", "abc\r\ndef", 6, "abc\r\ndef"},
    };
    for (const CASE& c : aCase) {
        r = EditLimitPass(lim, c.pszPrev, EDITSTATE{c.pszJoined, c.nCaret, c.nCaret}, true, false);
        EXPECT_EQ(r.strText, c.pszResult) << c.pszPrev;
        EXPECT_EQ(r.nSelStart, c.nCaret) << c.pszPrev;
    }
}

TEST(EditLimit, BindingCutsTheBoundText) {
    cDialog dlg;
    cCtrlEdit edit;
    std::string strName = "abcde";
    EDITDESC d;
    d.lpText = &strName;
    d.nSize = 4;
    d.nMaxPerLine = 3;
    d.nMaxLines = 1;
    d.bCountChar = 1;
    edit.SetShown("", 1, 1);
    edit.Bind(&dlg, d);
    EXPECT_EQ(edit.GetShown(), "abc");
    EXPECT_EQ(edit.m_nSelStart, 1);   // binding leaves the selection alone
    edit.CtrlToData();
    EXPECT_EQ(strName, "abc");
}

TEST(DialogControls, PushingDoesNotWriteBack) {
    cDialog dlg;
    int32_t nCheck = 1, nMode = 7;
    cCtrlCheck check;
    cCtrlRadio r0, r1;
    check.Bind(&dlg, 10, &nCheck);
    r0.Bind(&dlg, 11, &nMode, 0);
    r1.Bind(&dlg, 12, &nMode, 1);
    dlg.m_vecCtrl = {&check, &r0, &r1};
    dlg.DataToCtrls();
    EXPECT_EQ(check.m_nCheck, 1);
    EXPECT_EQ(r0.m_nCheck + r1.m_nCheck, 0);   // no radio owns 7
    dlg.CtrlsToData();
    EXPECT_EQ(nMode, 7);                         // every radio clear: unchanged
    r1.m_nCheck = 1;
    check.m_nCheck = 0;
    dlg.m_bPushing = 1;
    dlg.CtrlsToData();
    EXPECT_EQ(nCheck, 1);
    dlg.m_bPushing = 0;
    dlg.CtrlsToData();
    EXPECT_EQ(nCheck, 0);
    EXPECT_EQ(nMode, 1);
}

class cReentrantDialog : public cDialog {
public:
    int nCommands = 0;
    void OnCommand(uintptr_t wParam, intptr_t lParam) override {
        nCommands++;
        // A command that arrives while this one is handled is dropped.
        EXPECT_EQ(OnMessage(m_hWnd, WM_COMMAND, wParam, lParam), 0);
    }
};

TEST(DialogControls, CommandReentryIsDropped) {
    cReentrantDialog dlg;
    EXPECT_EQ(dlg.OnMessage(nullptr, WM_COMMAND, 1, 0), 1);
    EXPECT_EQ(dlg.OnMessage(nullptr, WM_COMMAND, 1, 0), 1);
    EXPECT_EQ(dlg.nCommands, 2);
}

class cScriptedHost : public IDialogHost {
public:
    int nResult = 1;
    bool bFail = false;
    int Run(cDialog& dlg) override {
        if (bFail) return -1;
        dlg.WndProc(reinterpret_cast<SDL_Window*>(0x10), WM_INITDIALOG, 0, 0);
        dlg.End(nResult);
        dlg.WndProc(dlg.m_hWnd, WM_DESTROY, 0, 0);
        return dlg.m_nResult;
    }
};

// A host that asks the dialog it shows to run once more.
class cNestingHost : public IDialogHost {
public:
    int nRuns = 0;
    int nNested = -2;
    int Run(cDialog& dlg) override {
        if (++nRuns > 1) return 7;
        dlg.WndProc(reinterpret_cast<SDL_Window*>(0x10), WM_INITDIALOG, 0, 0);
        nNested = dlg.DoModal();
        dlg.m_nResult = 5;
        dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        return dlg.m_nResult;
    }
};

TEST(DialogControls, DoModalResults) {
    cScriptedHost host;
    SetDialogHost(&host);
    cDialog dlg;
    dlg.Init(102, nullptr);
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    host.bFail = true;
    EXPECT_EQ(dlg.DoModal(), -1);
    // Shown already: not shown again; a close ends it with 0.
    cNestingHost nesting;
    SetDialogHost(&nesting);
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(nesting.nNested, 0);
    EXPECT_EQ(nesting.nRuns, 1);
    SetDialogHost(nullptr);
    UnhookKeyboard();
}

TEST(KeyboardHook, Decisions) {
    bHookCtrlDown = 0;
    HOOKRESULT r = KeyboardHookDecide(true, false, VK_LEFT, false, 0);
    EXPECT_TRUE(r.bDivert);
    EXPECT_FALSE(r.bCopy);
    r = KeyboardHookDecide(true, true, VK_LEFT, false, 0);
    EXPECT_FALSE(r.bDivert);
    EXPECT_TRUE(r.bCopy);
    r = KeyboardHookDecide(true, true, VK_RETURN, false, 0);
    EXPECT_FALSE(r.bDivert || r.bCopy);
    r = KeyboardHookDecide(true, false, VK_RETURN, false, 0);
    EXPECT_TRUE(r.bCopy);
    r = KeyboardHookDecide(true, false, VK_TAB, false, 0);
    EXPECT_FALSE(r.bDivert || r.bCopy);
    for (int vk : {int(VK_TAB), int(VK_RETURN), int('A')}) EXPECT_TRUE(KeyboardHookDecide(true, false, vk, true, 0).bCopy);
    // Outside a dialog nothing is taken: before the hook is installed Escape
    // still reaches the window (the game window, a box)...
    UnhookKeyboard();
    r = KeyboardHookDecide(false, false, VK_ESCAPE, false, 0);
    EXPECT_FALSE(r.bDivert || r.bCopy || r.bDiscard);
    // ... and once it is, Escape down and up is discarded there, unless a
    // composition is open; every other key passes.
    {
        cHook hook;
        ASSERT_EQ(hook.Install(reinterpret_cast<SDL_Window*>(0x10), 0), 1);
    }
    for (bool bUp : {false, true}) {
        EXPECT_TRUE(KeyboardHookDecide(false, false, VK_ESCAPE, bUp, 0).bDiscard) << bUp;
        EXPECT_FALSE(KeyboardHookDecide(false, true, VK_ESCAPE, bUp, 0).bDiscard) << bUp;
        for (int vk : {int(VK_RETURN), int(VK_SPACE), int('A')}) {
            r = KeyboardHookDecide(false, false, vk, bUp, 0);
            EXPECT_FALSE(r.bDivert || r.bCopy || r.bDiscard) << vk;
        }
    }
    // In a dialog Escape is copied as any key.
    r = KeyboardHookDecide(true, false, VK_ESCAPE, false, 0);
    EXPECT_TRUE(r.bCopy);
    EXPECT_FALSE(r.bDiscard);
    UnhookKeyboard();
    KeyboardHookDecide(true, false, VK_CONTROL, false, 0);
    EXPECT_EQ(bHookCtrlDown, 1);
    EXPECT_FALSE(KeyboardHookDecide(true, false, 'A', false, 1).bCopy);   // held back while Ctrl is down
    KeyboardHookDecide(true, false, VK_CONTROL, true, 0);
    EXPECT_EQ(bHookCtrlDown, 0);
}

TEST(WindowBase, FrameMarginsAndPlacement) {
    FRAMEMETRICS m;
    m.nCaption = 19;
    m.nCxDlgFrame = m.nCyDlgFrame = 3;
    m.nCxFrame = m.nCyFrame = 4;
    SetFrameMetrics(m);
    DESKTOPINFO d;
    d.rcDesktop = WINRECT{0, 0, 1024, 768};
    d.rcWorkArea = WINRECT{0, 0, 1024, 738};
    SetDesktopInfo(d);

    cWindow w;
    w.Setup(640, 480, 100, 100, 640, 480, WS_MAINWINDOW);
    EXPECT_EQ(w.m_rcWindow.right, 646);
    EXPECT_EQ(w.m_rcWindow.bottom, 480 + 19 + 6);
    w.AddStyle(WS_THICKFRAME);
    EXPECT_EQ(w.m_rcWindow.right, 648);
    MINMAXINFO mm;
    w.FillMinMaxInfo(&mm);
    EXPECT_EQ(mm.ptMinTrackSize.x, 108);
    EXPECT_EQ(mm.ptMaxTrackSize.y, 480 + 19 + 8);

    cWindow c;
    c.Setup(645, 400, 100, 100, 640, 480, WS_CAPTION);   // outer width 651
    c.CenterOnDesktop();
    EXPECT_EQ(c.m_ptPos.x, 186);

    cWindow p;
    p.Setup(200, 100, 100, 100, 640, 480, 0);
    p.m_ptWant = WINPOINT{-5, 300};
    p.PlaceAtWanted();
    EXPECT_EQ(p.m_ptPos.x, 0);
    p.m_ptWant = WINPOINT{900, 700};
    p.PlaceAtWanted();
    EXPECT_EQ(p.m_ptPos.x, 824);
    EXPECT_EQ(p.m_ptPos.y, 638);
    p.m_ptWant = WINPOINT{-1000, 300};
    p.PlaceAtWanted();
    EXPECT_EQ(p.m_ptPos.x, 824);
    SetFrameMetrics(FRAMEMETRICS());
}

}  // namespace
