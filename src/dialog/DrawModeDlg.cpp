/*
 * Builds and runs the start-up drawing-mode dialog. The constructor sizes it and records it in
 * lpDrawModeDlg. OnInitDialog binds two radios to Boot_Data.m_nDrawMode and a check box to
 * m_bNoAsk, then copies that data into the controls. OnMessage lets the base class handle a
 * message first, then moves the keyboard focus or acts on arrows, Space and Enter. OnCommand
 * writes the controls back into Boot_Data and saves it on Start, or just ends on Cancel.
 * SetDrawModeDialogTitle has to run before OnInitDialog for the caption to show its text.
 */
#include "dialog/DrawModeDlg.h"

#include "foundation/ErrorBox.h"
#include "platform/CloseRequest.h"
#include "dialog/BootData.h"
#include "dialog/DialogShell.h"
#include "project/SystemIni.h"
#include "platform/KeyState.h"

cDrawModeDlg* lpDrawModeDlg = nullptr;

namespace {
// Kept at file scope so the title can be set before any dialog exists; an empty one becomes a
// single space in OnInitDialog.
std::string strDialogTitle;
}

void SetDrawModeDialogTitle(const std::string& strTitle) { strDialogTitle = strTitle; }

cDrawModeDlg::cDrawModeDlg(int nResourceId, cWindow* pParent) {
    Init(nResourceId, pParent);
    // Points at the most recently built dialog; the destructor clears it only while it still
    // points at this one.
    lpDrawModeDlg = this;
    Setup(0, 0, 100, 100, 640, 480, 0);
    // Centred in the game window. Mend: the pointer is left where it is, not
    // moved over Start: many desktops refuse to let a program move it, and
    // Enter already presses Start.
    m_nWidth = 480;
    m_nHeight = 290;
    // Enter is the dialog's own (OnMessage).
    m_nDefaultId = 0;
    m_nHeadlessId = IDC_DRAWMODE_START;
    // OnInitDialog fills these with At(0) and At(1), so the sizes set here must cover those
    // indices.
    m_vecRadio.resize(2);
    m_vecCheck.resize(1);
    m_vecLabel.resize(1);
}

cDrawModeDlg::~cDrawModeDlg() {
    if (lpDrawModeDlg == this) lpDrawModeDlg = nullptr;
}

void cDrawModeDlg::OnInitDialog(uintptr_t wParam, intptr_t lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    m_strTitle = strDialogTitle.empty() ? std::string(" ") : strDialogTitle;
    // Each radio carries the value it stands for in m_nDrawMode: 1 for Direct3D, 0 for DirectDraw.
    m_vecRadio.At(0).Bind(this, IDC_DRAWMODE_D3D, &Boot_Data.m_nDrawMode, 1);
    m_vecRadio.At(0).m_strLabel = "Direct3D";
    m_vecRadio.At(1).Bind(this, IDC_DRAWMODE_DD, &Boot_Data.m_nDrawMode, 0);
    m_vecRadio.At(1).m_strLabel = "DirectDraw";
    m_vecCheck.At(0).Bind(this, IDC_DRAWMODE_NOASK, &Boot_Data.m_bNoAsk);
    m_vecCheck.At(0).m_strLabel = "次回からこのダイアログを表示しない";
    m_vecLabel.At(0).Attach(this, IDC_DRAWMODE_NOTE);
    m_vecLabel.At(0).m_strLabel = "詳細な設定は環境設定ファイル「System.ini」で行って下さい。";
    // m_vecCtrl holds pointers into the three vectors, so they must not be resized after this
    // point.
    for (auto& r : m_vecRadio) m_vecCtrl.push_back(&r);
    for (auto& c : m_vecCheck) m_vecCtrl.push_back(&c);
    for (auto& l : m_vecLabel) m_vecCtrl.push_back(&l);
    // Runs after every control is registered, so each one takes its value from Boot_Data.
    DataToCtrls();
    m_strGroup = "描画モード";
    m_strStart = "ゲーム開始";
    m_strCancel = "ゲーム中止";
    if (bEnglish) {
        m_strGroup = "Drawing mode";
        m_strStart = "Start";
        m_strCancel = "Cancel";
        // The English texts replace the Japanese labels, which are looked up by id; a missing id
        // is reported by FindTextCtrl.
        if (cCtrl* p = FindTextCtrl(IDC_DRAWMODE_NOTE)) p->m_strLabel = "Configure the detail settings at \"System.ini\".";
        if (cCtrl* p = FindTextCtrl(IDC_DRAWMODE_NOASK)) p->m_strLabel = "Do not ask this dialog again";
    }
}

cCtrlRadio* cDrawModeDlg::FindRadio(int nId) {
    for (auto& r : m_vecRadio)
        if (r.m_nId == nId) return &r;
    return nullptr;
}

cCtrlCheck* cDrawModeDlg::FindCheck(int nId) {
    for (auto& c : m_vecCheck)
        if (c.m_nId == nId) return &c;
    return nullptr;
}

cCtrl* cDrawModeDlg::FindTextCtrl(int nId) {
    if (cCtrlCheck* p = FindCheck(nId)) return p;
    for (auto& l : m_vecLabel)
        if (l.m_nId == nId) return &l;
    // An unknown id is reported and a fatal close is requested; the caller gets nullptr and skips
    // the label.
    ErrorBoxEC("コントロールID 【%u】 が見つかりません！", static_cast<unsigned>(nId));
    PostCloseRequest(CLOSE_FATAL);
    return nullptr;
}

void cDrawModeDlg::CheckRadio(int nId) {
    cCtrlRadio* p = FindRadio(nId);
    if (!p) return;
    // Only the radios bound to the same variable as the chosen one are cleared; an unknown id
    // changes nothing.
    for (auto& r : m_vecRadio)
        if (r.m_pValue == p->m_pValue) r.m_nCheck = 0;
    p->m_nCheck = 1;
}

int cDrawModeDlg::OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    const int r = cGameDialog::OnMessage(hWnd, uMsg, wParam, lParam);
    // Keys are not acted on once the base class has ended the dialog.
    if (uMsg != WM_KEYDOWN || IsEnded()) return r;
    switch (static_cast<int>(wParam)) {
    // The focus is clamped between FOCUS_RADIOS and FOCUS_CANCEL: Up at the radios (0) stays at 0,
    // Down at Cancel (3) stays at 3.
    case VK_UP: m_nFocus = m_nFocus > FOCUS_RADIOS ? m_nFocus - 1 : m_nFocus; break;
    case VK_DOWN: m_nFocus = m_nFocus < FOCUS_CANCEL ? m_nFocus + 1 : m_nFocus; break;
    case VK_LEFT:
    case VK_RIGHT:
        // Left picks Direct3D and Right picks DirectDraw, but only while the radios have the
        // focus.
        if (m_nFocus == FOCUS_RADIOS) CheckRadio(static_cast<int>(wParam) == VK_LEFT ? IDC_DRAWMODE_D3D : IDC_DRAWMODE_DD);
        break;
    case VK_SPACE:
        if (m_nFocus == FOCUS_CHECK) {
            cCtrlCheck* p = FindCheck(IDC_DRAWMODE_NOASK);
            if (p) p->m_nCheck = p->m_nCheck ? 0 : 1;
        } else if (m_nFocus != FOCUS_RADIOS) {
            PressButton(m_nFocus == FOCUS_CANCEL ? IDC_DRAWMODE_CANCEL : IDC_DRAWMODE_START);
        }
        break;
    // Cancel is pressed only when it has the focus; from the radios, the check box or Start, Enter
    // presses Start.
    case VK_RETURN: PressButton(m_nFocus == FOCUS_CANCEL ? IDC_DRAWMODE_CANCEL : IDC_DRAWMODE_START); break;
    default: break;
    }
    return r;
}

void cDrawModeDlg::OnCommand(uintptr_t wParam, intptr_t lParam) {
    cDialog::OnCommand(wParam, lParam);
    switch (static_cast<int>(wParam & 0xFFFF)) {
    case IDC_DRAWMODE_START:
        // The controls are copied back before the save, so the file holds the choice just made.
        CtrlsToData();
        Boot_Data.Save("user_data\\Boot.dat");   // a failed save only asks again next time
        End(1);
        break;
    case IDC_DRAWMODE_CANCEL: End(0); break;
    default: break;
    }
}

int ShowDrawModeDialog() {
    cDrawModeDlg dlg(103, GetDialogShell().GetMainWindow());
    return dlg.DoModal();
}
