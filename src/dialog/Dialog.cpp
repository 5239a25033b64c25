/*
 * Implements the bound controls and the modal dialog base. Each control's Bind records its kind,
 * id and the variable it mirrors. DataToCtrls pushes the variables into the controls with
 * m_bPushing set, so any CtrlToData made meanwhile is ignored; CtrlsToData copies them back.
 * DoModal hands the dialog to the installed IDialogHost, which drives WndProc, and OnCommand
 * routes edit notifications to the edit control with the matching id.
 */
#include "dialog/Dialog.h"

#include "foundation/ErrorBox.h"
#include "platform/KeyState.h"

// ---------------------------------------------------------------------------
// Controls

void cCtrl::Attach(cDialog* pDialog, int nId) {
    m_pDialog = pDialog;
    // The window handle is copied when the control is attached, so a control attached before the
    // dialog has a window keeps a null handle.
    m_hWndDlg = pDialog ? pDialog->m_hWnd : nullptr;
    m_nId = nId;
}

void cCtrlEdit::Bind(cDialog* pDialog, const EDITDESC& desc) {
    m_nKind = CTRL_EDIT;
    Attach(pDialog, desc.nId);
    m_Desc = desc;
    // Zero fields of the descriptor take defaults: 4096 bytes in all, 1024 per line, 32 lines.
    m_Limit.nSize = desc.nSize ? desc.nSize : 4096;
    m_Limit.nMaxPerLine = desc.nMaxPerLine ? desc.nMaxPerLine : 1024;
    m_Limit.nMaxLines = desc.nMaxLines ? desc.nMaxLines : 32;
    m_Limit.bCountChar = desc.bCountChar;
    m_strShown = desc.lpText ? *desc.lpText : std::string();
    m_strPrev = m_strShown;
    // With m_bBinding set, the first limit pass leaves the selection as it is and is told it runs
    // during binding.
    m_bBinding = 1;
    OnUpdate();
    m_bBinding = 0;
}

void cCtrlEdit::DataToCtrl() {
    if (m_Desc.lpText) m_strShown = *m_Desc.lpText;
}

void cCtrlEdit::CtrlToData() {
    // Skipped while the dialog pushes values into its controls, so nothing is copied back during
    // DataToCtrls.
    if (m_pDialog && m_pDialog->m_bPushing) return;
    if (m_Desc.lpText) *m_Desc.lpText = ReadEditBuffer(m_Limit, m_strShown);
}

void cCtrlEdit::SetShown(const std::string& strText, int nSelStart, int nSelEnd) {
    m_strShown = strText;
    m_nSelStart = nSelStart;
    m_nSelEnd = nSelEnd;
}

void cCtrlEdit::OnUpdate() {
    // Re-entry guard: an OnUpdate reached from inside the pass returns at once.
    if (m_bInUpdate) return;
    m_bInUpdate = 1;
    // The pass compares the last accepted text with the new one. Its result becomes both what is
    // shown and m_strPrev, the base of the next pass.
    EDITSTATE cur{ReadEditBuffer(m_Limit, m_strShown), m_nSelStart, m_nSelEnd};
    EDITSTATE r = EditLimitPass(m_Limit, m_strPrev, cur, m_bBackspace != 0, m_bBinding != 0);
    m_strShown = r.strText;
    if (!m_bBinding) {
        m_nSelStart = r.nSelStart;
        m_nSelEnd = r.nSelEnd;
    }
    m_strPrev = m_strShown;
    m_bInUpdate = 0;
}

void cCtrlCheck::Bind(cDialog* pDialog, int nId, int32_t* pValue) {
    m_nKind = CTRL_CHECK;
    Attach(pDialog, nId);
    m_pValue = pValue;
}

void cCtrlCheck::DataToCtrl() {
    if (m_pValue) m_nCheck = *m_pValue;
}

void cCtrlCheck::CtrlToData() {
    if (m_pDialog && m_pDialog->m_bPushing) return;
    if (m_pValue) *m_pValue = m_nCheck;
}

void cCtrlRadio::Bind(cDialog* pDialog, int nId, int32_t* pValue, int nOwnValue) {
    m_nKind = CTRL_RADIO;
    Attach(pDialog, nId);
    m_pValue = pValue;
    m_nOwnValue = nOwnValue;
}

void cCtrlRadio::DataToCtrl() {
    // Checked only when the variable equals this radio's own value; a variable of 2 checks only
    // the radio bound with nOwnValue 2.
    if (m_pValue) m_nCheck = *m_pValue == m_nOwnValue;
}

void cCtrlRadio::CtrlToData() {
    if (m_pDialog && m_pDialog->m_bPushing) return;
    // Only a checked radio writes, so an unchecked one never overwrites the value its checked
    // sibling stores.
    if (m_pValue && m_nCheck) *m_pValue = m_nOwnValue;
}

// ---------------------------------------------------------------------------
// Dialog

cDialog::~cDialog() = default;

void cDialog::Init(int nResourceId, cWindow* pParent) {
    m_nResourceId = nResourceId;
    m_pParent = pParent;
    m_hWndParent = pParent ? pParent->m_hWnd : nullptr;
    Setup(0, 0, 100, 100, 640, 480, 0);
}

int cDialog::DoModal() {
    // A dialog that already has a window is not run a second time.
    if (m_hWnd) return 0;
    // End(0) resets the result and empties the control list; with no window it leaves m_bEnded
    // alone, which is why the next line clears it.
    End(0);
    m_bEnded = false;
    int r = GetDialogHost().Run(*this);
    // The host has destroyed the window; clearing the handle lets the same dialog be run again.
    m_hWnd = nullptr;
    return r;
}

void cDialog::End(int nResult) {
    m_nResult = nResult;
    m_vecCtrl.clear();
    // Only a dialog with a live window is marked ended; before the run, End just stores the
    // result.
    if (m_hWnd) m_bEnded = true;
}

void cDialog::DataToCtrls() {
    m_bPushing = 1;
    for (cCtrl* p : m_vecCtrl) p->DataToCtrl();
    m_bPushing = 0;
}

void cDialog::CtrlsToData() {
    for (cCtrl* p : m_vecCtrl) p->CtrlToData();
}

void cDialog::OnCommand(uintptr_t wParam, intptr_t) {
    // wParam packs the control id in its low 16 bits and the notification code in its high 16
    // bits: 0x04000065 is EN_UPDATE from id 0x65.
    int nId = static_cast<int>(wParam & 0xFFFF);
    uint32_t nCode = static_cast<uint32_t>((wParam >> 16) & 0xFFFF);
    for (cCtrl* p : m_vecCtrl) {
        // Only edit controls react, and the first edit with that id handles a known code and stops
        // the search.
        if (p->m_nId != nId || p->m_nKind != CTRL_EDIT) continue;
        if (nCode == EN_UPDATE) {
            p->OnUpdate();
            return;
        }
        if (nCode == EN_KILLFOCUS) {
            p->OnKillFocus();
            return;
        }
    }
}

intptr_t cDialog::WndProc(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    // OnMessage runs first for every message. WM_DESTROY and WM_CLOSE are then always reported as
    // handled, and WM_CLOSE ends the dialog with 0.
    int r = OnMessage(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_DESTROY) return 1;
    if (uMsg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return r ? 1 : 0;
}

int cDialog::OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    int r = cWindow::OnMessage(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_INITDIALOG: OnInitDialog(wParam, lParam); break;
    case WM_KEYDOWN:
        // Every control sees each key-down, together with the current Ctrl state of the hook.
        for (cCtrl* p : m_vecCtrl) p->OnKeyDown(static_cast<int>(wParam), lParam, bHookCtrlDown);
        break;
    // A hooked key is handled as WM_KEYDOWN through a recursive call, which runs the base handler
    // once more.
    case WMU_HOOKKEY: OnMessage(hWnd, WM_KEYDOWN, wParam, lParam); break;
    default: break;
    }
    return r;
}

void cDialog::UpdateControls() {
    for (cCtrl* p : m_vecCtrl)
        if (p->m_nKind == CTRL_REFRESH) p->Refresh();
}

void cDialog::OnInitDialog(uintptr_t, intptr_t) {
    // Controls added before this base call are dropped.
    m_vecCtrl.clear();
    RefreshFrame();
    PlaceAtWanted();
    // A failed hook install shows an error box, but the dialog goes on.
    if (!m_bBox && !m_Hook.Install(m_hWnd, 0)) ErrorBox("KeyboardHookに失敗!");
}

HOOKRESULT cDialog::HookKey(int nVk, bool bKeyUp, bool bComposition) const {
    if (m_bBox) {
        HOOKRESULT r = KeyboardHookDecide(false, bComposition, nVk, bKeyUp, 0);
        r.bCopy = !r.bDiscard;
        return r;
    }
    const cHook* pHook = FindHook(m_hWnd);
    // The Ctrl-hold setting comes from the hook found for this window; 0 when none is found.
    return KeyboardHookDecide(pHook != nullptr, bComposition, nVk, bKeyUp, pHook ? pHook->m_bHoldWithCtrl : 0);
}

void cDialog::Draw() {
    // Controls are drawn in list order, so each one follows the one before it in the frame.
    for (cCtrl* p : m_vecCtrl) p->Draw();
}
