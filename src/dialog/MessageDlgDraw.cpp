// Drawing of the message box in the game window.
#include "dialog/DialogDraw.h"
#include "dialog/DialogWrap.h"
#include "dialog/MessageDlg.h"

void cMessageDlg::Draw() {
    const float s = DlgScale();
    DlgPlace(24, 34);
    // The box was sized for 8 pixels a half-width character; the font's
    // own widths may be a little more, taken from the right margin.
    for (const std::string& strLine : WrapDialogText(SjisToUtf8(m_strText), (m_nWidth - 40) * s, [](const std::string& t) {
             return ImGui::CalcTextSize(t.c_str()).x;
         })) {
        ImGui::SetCursorPosX(24 * s);
        ImGui::TextUnformatted(strLine.c_str());
    }
    // The buttons side by side, centred at the bottom.
    const float fButtonW = 96, fGap = 16;
    const float fRowW = m_nButtons * fButtonW + (m_nButtons - 1) * fGap;
    for (int i = 0; i < m_nButtons && !IsEnded(); i++) {
        DlgPlace((m_nWidth - fRowW) / 2 + i * (fButtonW + fGap), static_cast<float>(m_nHeight - 40));
        // The focused button stands out as a button under the pointer does.
        const bool bFocus = i == m_nFocus;
        if (bFocus) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        const bool bPressed = DlgButton(m_aLabel[i], m_aButton[i], fButtonW, 28);
        if (bFocus) ImGui::PopStyleColor();
        if (bPressed) PressButton(m_aButton[i]);
    }
}
