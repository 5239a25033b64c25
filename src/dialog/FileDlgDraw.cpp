// Drawing of the file selection dialog.
#include "dialog/DialogDraw.h"
#include "dialog/DialogEdit.h"
#include "dialog/DialogWrap.h"
#include "dialog/DialogOverlay.h"
#include "dialog/FileDlg.h"
#include "project/SystemIni.h"

void cFileDlg::Draw() {
    const float s = DlgScale();
    const bool bSave = m_Kind.bSave != 0;
    // The folder shown: a path too long for the line keeps its end, the
    // folder the player is in, in sight.
    const std::string strFolder = SjisToUtf8(m_strFolder.empty() ? std::string(".\\") : JoinDataPath(m_strFolder, ""));
    ImGui::TextUnformatted(KeepTextEnd(strFolder, ImGui::GetContentRegionAvail().x, [](const std::string& t) {
                               return ImGui::CalcTextSize(t.c_str()).x;
                           }).c_str());
    // The list leaves room below it for the name's line and the filter's
    // line: the open modes' filters are wider than the room left of the
    // buttons, so their line ends above the buttons' row; the save's narrow
    // one shares that row.
    const float fListH = bSave ? 190.0f : 168.0f;
    ImGui::BeginChild("##list", ImVec2(0, fListH * s), true, ImGuiWindowFlags_NoNavInputs);
    // The row the keyboard chose is the one that looks chosen: the row under
    // the pointer only gets a faint mark, and the chosen row keeps its colour
    // under the pointer.
    const ImVec4 colChosen = ImGui::GetStyleColorVec4(ImGuiCol_Header);
    const ImVec4 colHover(colChosen.x, colChosen.y, colChosen.z, colChosen.w * 0.3f);
    for (int i = 0; i < static_cast<int>(m_vEntries.size()); i++) {
        const FILEENTRY& e = m_vEntries[static_cast<size_t>(i)];
        const bool bChosen = i == m_nSel;
        std::string strLabel = SjisToUtf8(e.bFolder ? JoinDataPath(e.strName, "") : e.strName) + "##f" + std::to_string(i);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, bChosen ? colChosen : colHover);
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, bChosen ? colChosen : colHover);
        const bool bClicked = ImGui::Selectable(strLabel.c_str(), bChosen, ImGuiSelectableFlags_AllowDoubleClick);
        ImGui::PopStyleColor(2);
        if (bClicked) {
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                Activate(i);
                break;   // ended, or the list changed (a folder opened)
            }
            Select(i);
        }
        if (bChosen && m_bScrollToSel) {
            ImGui::SetScrollHereY();
            m_bScrollToSel = 0;
        }
    }
    ImGui::EndChild();
    if (IsEnded()) return;

    if (!m_vecEdit.empty()) {
        ImGui::TextUnformatted(SjisToUtf8(bEnglish ? "File name:" : "ファイル名:").c_str());
        ImGui::SameLine();
        // A new id when the list set the field, so that it shows the new name.
        ImGui::PushID(m_nEditRevision);
        m_strFieldBefore = m_vecEdit.At(0).GetShown();
        DrawDialogEdit(m_vecEdit.At(0), m_bFirstFrame != 0 || m_nEditRevision != m_nDrawnRevision, 0);
        ImGui::PopID();
        m_nDrawnRevision = m_nEditRevision;
        const std::string& strComp = GetDialogComposition();
        if (!strComp.empty()) ImGui::TextDisabled("%s", strComp.c_str());
    }
    ImGui::TextDisabled("%s", m_Kind.strFilterLabel.c_str());

    float fButtonY = static_cast<float>(m_nHeight) - 40.0f - ImGui::GetFrameHeight() / s;
    DlgPlace(static_cast<float>(m_nWidth) - 220.0f, fButtonY);
    const char* pszOk = bSave ? (bEnglish ? "Save" : "保存") : (bEnglish ? "Open" : "開く");
    if (DlgButton(pszOk, IDC_FILE_OK, 100, 26)) PressButton(IDC_FILE_OK);
    if (IsEnded()) return;
    ImGui::SameLine();
    if (DlgButton(bEnglish ? "Cancel" : "キャンセル", IDC_FILE_CANCEL, 100, 26)) PressButton(IDC_FILE_CANCEL);
}
