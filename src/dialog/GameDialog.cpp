/*
 * Routes Enter and Escape to the default and cancel buttons, and turns presses into WM_COMMAND,
 * holding them while a frame is drawn until PressWaitingButtons sends them.
 */
#include "dialog/GameDialog.h"

#include "platform/KeyState.h"

int cGameDialog::OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    int r = cDialog::OnMessage(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_KEYDOWN && !IsEnded()) {
        int nVk = static_cast<int>(wParam);
        if (nVk == VK_RETURN && m_nDefaultId) PressButton(m_nDefaultId);
        else if (nVk == VK_ESCAPE && m_nCancelId) PressButton(m_nCancelId);
    }
    return r;
}

void cGameDialog::PressButton(int nId) {
    if (m_bDrawing) {
        m_vWaitingIds.push_back(nId);
        return;
    }
    WndProc(m_hWnd, WM_COMMAND, static_cast<uintptr_t>(nId & 0xFFFF), 0);
}

void cGameDialog::PressWaitingButtons() {
    std::vector<int> vIds;
    // Swapped out first: a press that has to wait again goes to the emptied list, not the one
    // being walked.
    vIds.swap(m_vWaitingIds);
    for (int nId : vIds) {
        if (IsEnded()) break;
        PressButton(nId);
    }
}
