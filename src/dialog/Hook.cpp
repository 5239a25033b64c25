/*
 * Decides for each key event whether it is copied to a dialog, diverted or dropped, and keeps the
 * list of dialog windows with hooks. The shared state is the installed flag, which the first
 * Install sets and only UnhookKeyboard clears, and the Ctrl flag that KeyboardHookDecide keeps.
 */
#include "dialog/Hook.h"

#include <vector>

#include "platform/KeyState.h"

int bHookCtrlDown = 0;

namespace {
bool bHookInstalled = false;
std::vector<cHook*> vHooks;

bool IsDivertKey(int nVk) {
    return nVk == VK_SPACE || (nVk >= VK_LEFT && nVk <= VK_DOWN) || nVk == VK_DELETE || (nVk >= VK_F1 && nVk <= VK_F8);
}
}  // namespace

HOOKRESULT KeyboardHookDecide(bool bDialog, bool bComposition, int nVk, bool bKeyUp, int bHoldWithCtrl) {
    HOOKRESULT r;
    if (!bDialog) {
        r.bDiscard = nVk == VK_ESCAPE && HookDiscardsEscape(bComposition);
        return r;
    }
    // With bHoldWithCtrl set, nothing is copied while Ctrl is down. Ctrl's own key-down is held
    // back because the flag is set before this check, and its key-up is copied because the flag is
    // cleared first.
    auto copyAllowed = [&] { return !bHoldWithCtrl || !bHookCtrlDown; };
    if (bKeyUp) {
        if (nVk == VK_CONTROL) bHookCtrlDown = 0;
        r.bCopy = copyAllowed();
        return r;
    }
    if (nVk == VK_RETURN) {
        if (bComposition) return r;   // the input method finishes its composition
        r.bCopy = copyAllowed();
        return r;
    }
    if (nVk == VK_TAB) return r;
    if (!bComposition && IsDivertKey(nVk)) {
        r.bDivert = true;
        return r;
    }
    if (nVk == VK_CONTROL) bHookCtrlDown = 1;
    r.bCopy = copyAllowed();
    return r;
}

cHook::~cHook() { Uninstall(); }

int cHook::Install(SDL_Window* hWnd, int bHoldWithCtrl) {
    m_hWnd = hWnd;
    m_bHoldWithCtrl = bHoldWithCtrl;
    bool bKnown = false;
    // A hook already in the list is not added twice; only its window and Ctrl setting change.
    for (cHook* p : vHooks) bKnown |= p == this;
    if (!bKnown) vHooks.push_back(this);
    bHookInstalled = true;
    return 1;
}

void cHook::Uninstall() {
    for (auto it = vHooks.begin(); it != vHooks.end(); ++it) {
        if (*it == this) {
            vHooks.erase(it);
            break;
        }
    }
}

cHook* FindHook(SDL_Window* hWnd) {
    if (!hWnd) return nullptr;
    for (cHook* p : vHooks)
        if (p->m_hWnd == hWnd) return p;
    return nullptr;
}

void UnhookKeyboard() {
    bHookInstalled = false;
    bHookCtrlDown = 0;
}

bool IsKeyboardHookInstalled() { return bHookInstalled; }

bool HookDiscardsEscape(bool bComposition) { return bHookInstalled && !bComposition; }
