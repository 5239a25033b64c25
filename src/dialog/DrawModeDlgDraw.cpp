// Drawing of the drawing-mode dialog.
#include "dialog/DialogDraw.h"
#include "dialog/DialogWrap.h"
#include "dialog/DrawModeDlg.h"

namespace {
// The keyboard focus: a frame around the last item drawn.
void MarkFocus(bool bFocus) {
    // Draws nothing unless the last item has the focus.
    if (!bFocus) return;
    const float s = DlgScale();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 3 * s, a.y - 3 * s), ImVec2(b.x + 3 * s, b.y + 3 * s),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight), 0.0f, 0, 2.0f * s);
}
}  // namespace

void cDrawModeDlg::Draw() {
    const float s = DlgScale();
    DlgPlace(16, 34);
    // The dialog width less 16 units on each side: with a width of 480 at scale 1, the group is
    // 448 wide.
    const float fGroupW = (m_nWidth - 32) * s;
    ImGui::BeginChild("##group", ImVec2(fGroupW, 96 * s), true, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextDisabled("%s", SjisToUtf8(m_strGroup).c_str());
    bool bAnyChecked = false;
    // Worked out once before any radio is drawn, so it reflects the state at the start of the
    // frame.
    for (auto& r : m_vecRadio) bAnyChecked |= r.m_nCheck != 0;
    for (size_t i = 0; i < m_vecRadio.size(); i++) {
        cCtrlRadio& r = m_vecRadio[i];
        if (i > 0) ImGui::SameLine(0, 40 * s);
        if (ImGui::RadioButton(DlgLabel(r.m_strLabel, r.m_nId).c_str(), r.m_nCheck != 0)) {
            CheckRadio(r.m_nId);
            m_nFocus = FOCUS_RADIOS;
        }
        // The focus sits on the checked radio (on the first when none is).
        MarkFocus(m_nFocus == FOCUS_RADIOS && (r.m_nCheck != 0 || (!bAnyChecked && i == 0)));
    }
    // The child's width less its padding on both sides, so wrapped lines fit in a group drawn
    // without a scrollbar.
    const float fTextW = fGroupW - 2 * ImGui::GetStyle().WindowPadding.x;
    for (auto& l : m_vecLabel)
        for (const std::string& strLine : WrapDialogText(SjisToUtf8(l.m_strLabel), fTextW, [](const std::string& t) {
                 return ImGui::CalcTextSize(t.c_str()).x;
             }))
            ImGui::TextUnformatted(strLine.c_str());
    ImGui::EndChild();
    DlgPlace(80, 146);
    for (auto& c : m_vecCheck) {
        bool b = c.m_nCheck != 0;
        if (ImGui::Checkbox(DlgLabel(c.m_strLabel, c.m_nId).c_str(), &b)) {
            c.m_nCheck = b ? 1 : 0;
            m_nFocus = FOCUS_CHECK;
        }
        MarkFocus(m_nFocus == FOCUS_CHECK);
    }
    DlgPlace(160, 182);
    if (DlgButton(m_strStart, IDC_DRAWMODE_START, 120, 36)) PressButton(IDC_DRAWMODE_START);
    // Pressing a button can end the dialog, so drawing stops there and nothing more is drawn for
    // an ended dialog.
    if (IsEnded()) return;
    MarkFocus(m_nFocus == FOCUS_START);
    DlgPlace(160, 228);
    if (DlgButton(m_strCancel, IDC_DRAWMODE_CANCEL, 120, 28)) PressButton(IDC_DRAWMODE_CANCEL);
    if (IsEnded()) return;
    MarkFocus(m_nFocus == FOCUS_CANCEL);
}
