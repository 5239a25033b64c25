// The box drawn in the game window: which button the keys press for each
// box type, and the answer of a box closed without a button; Escape once the
// first dialog has run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedDialogHost.h"
#include "platform/MessageBox.h"
#include "platform/KeyState.h"
#include "dialog/Hook.h"
#include "dialog/MessageDlg.h"

namespace {

// Before any dialog has run (no keyboard hook yet).
TEST(MessageDlg, KeysPressTheFocusedOrTheCancellingButton) {
    UnhookKeyboard();
    struct CASE {
        unsigned nType;
        std::vector<int> vKeys;   // none: closed without a button
        int nAnswer;
    };
    const CASE aCase[] = {
        {MB_YESNO, {VK_RETURN}, IDYES},                       // Yes has the focus at first
        {MB_YESNO, {VK_SPACE}, IDYES},
        {MB_YESNO, {VK_RIGHT, VK_RETURN}, IDNO},
        {MB_YESNO, {VK_RIGHT, VK_RIGHT, VK_RETURN}, IDNO},    // no further than the last
        {MB_YESNO, {VK_RIGHT, VK_LEFT, VK_RETURN}, IDYES},
        {MB_YESNO, {VK_LEFT, VK_RETURN}, IDYES},              // no further than the first
        {MB_YESNO, {VK_ESCAPE}, IDNO},
        {MB_YESNO, {}, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},        // the second button is the default
        {MB_YESNO | MB_DEFBUTTON2, {VK_LEFT, VK_RETURN}, IDYES},
        {MB_OKCANCEL, {VK_RETURN}, IDOK},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_OKCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
        {MB_OKCANCEL, {}, IDCANCEL},
        {MB_OK | MB_ICONERROR, {VK_RETURN}, IDOK},
        {MB_OK, {VK_ESCAPE}, IDOK},
        {MB_OK, {VK_RIGHT, VK_RETURN}, IDOK},
        {MB_OK, {}, IDOK},
    };
    cScriptedDialogHost host;
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType << ", case " << (&c - aCase));
        cMessageDlg dlg("終了しますか？\n", "終了確認", c.nType);
        host.Script([&](cDialog& d) {
            for (int nVk : c.vKeys) script::Key(d, nVk);
        });
        const int r = dlg.DoModal();
        // Closed without a button: the host's close ends it with 0, which
        // the box service turns into the cancelling answer.
        EXPECT_EQ(r == 0 ? CancelBoxAnswer(c.nType) : r, c.nAnswer);
        if (!c.vKeys.empty()) {
            EXPECT_NE(r, 0) << "no button was pressed";
        }
    }
}

// Once a dialog has run, the keyboard hook is there for the rest of the
// run and discards an Escape in every window that is no dialog: a box of
// any type stays up on Escape, and its buttons still answer it.
TEST(MessageDlg, OnceADialogHasRunEscapeAnswersNoBox) {
    cScriptedDialogHost host;
    UnhookKeyboard();
    cDialog first;
    first.Init(102, nullptr);
    ASSERT_EQ(first.DoModal(), 0);
    ASSERT_TRUE(IsKeyboardHookInstalled());
    struct CASE {
        unsigned nType;
        int nAnswer;   // of the Enter after the Escapes
    };
    const CASE aCase[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDOK},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "type " << c.nType);
        cMessageDlg dlg("終了しますか？\n", "終了確認", c.nType);
        bool bUpAfterEscape = false;
        host.Script([&](cDialog& d) {
            script::Key(d, VK_ESCAPE);
            script::Key(d, VK_ESCAPE);
            bUpAfterEscape = !d.IsEnded();
            script::Key(d, VK_RETURN);
        });
        EXPECT_EQ(dlg.DoModal(), c.nAnswer);
        EXPECT_TRUE(bUpAfterEscape);
    }
    UnhookKeyboard();
}

TEST(MessageDlg, TheBoxGrowsWithItsTextWithinThePicture) {
    cMessageDlg one("short", "c", MB_OK);
    cMessageDlg three("a\nb\nc", "c", MB_OK);
    EXPECT_GT(three.m_nHeight, one.m_nHeight);
    // 60 half-width characters are 480 pixels: wider than the smallest box.
    cMessageDlg wide(std::string(60, 'x').c_str(), "c", MB_OK);
    EXPECT_GT(wide.m_nWidth, one.m_nWidth);
    // Whatever the text, the box stays inside the 640 x 480 picture.
    cMessageDlg huge(std::string(1023, 'x').c_str(), "c", MB_OK);
    EXPECT_LE(huge.m_nWidth, 640);
    EXPECT_LE(huge.m_nHeight, 480);
}

// The box's size from its text, worked out by hand: 8 pixels a byte and a
// margin of 24 on each side, between 240 and 560 wide; 90 pixels of caption,
// gaps and buttons and 20 a line of text, a line wider than the text's room
// taking as many lines as it needs.
TEST(MessageDlg, TheBoxIsAsLargeAsItsLines) {
    const std::string str64(64, 'x'), str65(65, 'x');
    struct CASE {
        const char* pszWhat;
        std::string strText;
        int nWidth, nHeight;
    };
    const CASE aCase[] = {
        {"one line", "short", 240, 110},
        {"a line break at the end adds no line", "終了しますか？\n", 240, 110},
        {"three lines", "a\nb\nc", 240, 150},
        {"an empty line inside counts", "a\n\nb", 240, 150},
        {"64 bytes fill the widest box's 512", str64, 560, 110},
        {"65 bytes take a second line", str65, 560, 130},
        {"a carriage return before a line break is no byte of the line", str64 + "\r\nb", 560, 130},
    };
    for (const CASE& c : aCase) {
        cMessageDlg dlg(c.strText.c_str(), "c", MB_OK);
        EXPECT_EQ(dlg.m_nWidth, c.nWidth) << c.pszWhat;
        EXPECT_EQ(dlg.m_nHeight, c.nHeight) << c.pszWhat;
    }
}

}  // namespace
