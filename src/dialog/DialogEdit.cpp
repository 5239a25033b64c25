/*
 * Carries text between UTF-8, as the player types it, and the edit's Shift-JIS text with "\r\n"
 * line breaks. ApplyEditText converts the text and turns the caret's character count into a byte
 * offset. It stores both with SetShown, notes the Backspace key and runs the limit pass as an
 * EN_UPDATE through the dialog's WndProc, or directly when no dialog is attached. EditDisplayText
 * and EditDisplayCaret map the other way, dropping "\r" and turning the byte offset back into a
 * character count.
 */
#include "dialog/DialogEdit.h"

#include "foundation/Text.h"
#include "platform/TextCodec.h"
#include "platform/KeyState.h"

namespace {

// Byte offset of the character nChar of a Shift-JIS text; a "\r" is not
// counted (it belongs to the "\r\n" that shows as one line break).
int SjisOffsetOfChar(const std::string& s, int nChar) {
    int i = 0;
    const int n = static_cast<int>(s.size());
    for (int c = 0; c < nChar && i < n;) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == '\r') {
            i++;
            continue;
        }
        // A lead byte takes two bytes unless it is the final byte; after one two-byte character,
        // character 1 starts at offset 2.
        i += IsSJISLead(b) && i + 1 < n ? 2 : 1;
        c++;
    }
    // A count past the end clamps to the text's size.
    return i < n ? i : n;
}

int SjisCharAt(const std::string& s, int nOffset) {
    int c = 0;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < nOffset && i < n;) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == '\r') {
            i++;
            continue;
        }
        i += IsSJISLead(b) && i + 1 < n ? 2 : 1;
        c++;
    }
    return c;
}

}  // namespace

int ApplyEditText(cCtrlEdit& edit, const std::string& strUtf8, int nCaretChars) {
    std::string sjis;
    // On a failed conversion the field's text and selection stay unchanged.
    if (!Utf8ToSjis(strUtf8, sjis)) return 0;
    std::string strText;
    for (char c : sjis) {
        // A typed "\r" is dropped and each "\n" becomes "\r\n", so "a\nb" is stored as "a\r\nb".
        if (c == '\r') continue;
        if (c == '\n') strText += "\r\n";
        else strText.push_back(c);
    }
    // A negative caret is taken as 0.
    int nCaret = SjisOffsetOfChar(strText, nCaretChars < 0 ? 0 : nCaretChars);
    edit.SetShown(strText, nCaret, nCaret);
    // The limit pass reads this flag to tell a Backspace deletion from other changes.
    edit.m_bBackspace = IsVirtualKeyHeld(VK_BACK) ? 1 : 0;
    if (edit.m_pDialog)
        edit.m_pDialog->WndProc(edit.m_pDialog->m_hWnd, WM_COMMAND,
                                static_cast<uintptr_t>(edit.m_nId & 0xFFFF) | (static_cast<uintptr_t>(EN_UPDATE) << 16),
                                0);
    else
        edit.OnUpdate();
    return 1;
}

std::string EditDisplayText(const cCtrlEdit& edit) {
    std::string s;
    for (char c : edit.GetShown())
        if (c != '\r') s.push_back(c);
    return SjisToUtf8(s);
}

int EditDisplayCaret(const cCtrlEdit& edit) { return SjisCharAt(edit.GetShown(), edit.m_nSelStart); }
