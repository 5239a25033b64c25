#include "platform/InputEvents.h"

#include <SDL2/SDL.h>

#include <vector>

#include "platform/KeyState.h"

namespace {

std::vector<SDL_Joystick*> vJoystick;   // index = the game's joystick number
bool bComposing = false;
// The code each held key was pressed as: its release lets go of that code
// even when NumLock or the layout changed meanwhile.
uint8_t abScancodeVk[SDL_NUM_SCANCODES];

void PressKey(int nScancode, int nVk) {
    if (nScancode <= 0 || nScancode >= SDL_NUM_SCANCODES || nVk <= 0 || nVk > 255) return;
    abScancodeVk[nScancode] = static_cast<uint8_t>(nVk);
    SetVirtualKeyDown(nVk, true);
}

bool IsScancodeHeld(int nScancode) {
    return nScancode > 0 && nScancode < SDL_NUM_SCANCODES && abScancodeVk[nScancode] != 0;
}

void ReleaseKey(int nScancode) {
    if (nScancode <= 0 || nScancode >= SDL_NUM_SCANCODES) return;
    const int nVk = abScancodeVk[nScancode];
    abScancodeVk[nScancode] = 0;
    if (nVk == 0) return;
    // Two keys may give one code (an arrow and the keypad's arrow): the code
    // is held while either is.
    for (uint8_t v : abScancodeVk)
        if (v == nVk) return;
    SetVirtualKeyDown(nVk, false);
}

void ReleaseEveryKey() {
    for (uint8_t& v : abScancodeVk) v = 0;
    ReleaseAllKeys();
}

// The pad's first hat (its d-pad) moves the first two axes, each axis on its
// own: the hat moves an axis the stick leaves resting in its dead zone (a
// little off centre as sticks rest), and a stick pushed past the dead zone
// keeps its axis whatever the hat says.
void FoldHat(Uint8 nHat, JOYINFO* pInfo) {
    if (IsJoyAxisResting(pInfo->dwXpos)) {
        if (nHat & SDL_HAT_LEFT) pInfo->dwXpos = 0;
        if (nHat & SDL_HAT_RIGHT) pInfo->dwXpos = 65535;
    }
    if (IsJoyAxisResting(pInfo->dwYpos)) {
        if (nHat & SDL_HAT_UP) pInfo->dwYpos = 0;
        if (nHat & SDL_HAT_DOWN) pInfo->dwYpos = 65535;
    }
}

void Snapshot(int n) {
    if (n < 0 || n >= static_cast<int>(vJoystick.size()) || n >= MAX_JOYSTICK) return;
    SDL_Joystick* j = vJoystick[n];
    if (!j || !SDL_JoystickGetAttached(j)) {
        SetJoystickState(n, false, JOYINFO());
        return;
    }
    JOYINFO info;
    info.dwXpos = SDL_JoystickNumAxes(j) > 0 ? JoyAxisFromSDL(SDL_JoystickGetAxis(j, 0)) : 32767;
    info.dwYpos = SDL_JoystickNumAxes(j) > 1 ? JoyAxisFromSDL(SDL_JoystickGetAxis(j, 1)) : 32767;
    uint32_t dwButtons = 0;
    int nButtons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < nButtons && b < 32; b++)
        if (SDL_JoystickGetButton(j, b)) dwButtons |= 1u << b;
    if (SDL_JoystickNumHats(j) > 0) FoldHat(SDL_JoystickGetHat(j, 0), &info);
    info.dwButtons = dwButtons;
    SetJoystickState(n, true, info);
}

int IndexOf(SDL_JoystickID id) {
    for (size_t i = 0; i < vJoystick.size(); i++)
        if (vJoystick[i] && SDL_JoystickInstanceID(vJoystick[i]) == id) return static_cast<int>(i);
    return -1;
}

void Open(int nDevice) {
    SDL_Joystick* j = SDL_JoystickOpen(nDevice);
    if (!j) return;
    // SDL announces the pads present at start once more as they arrive: a
    // pad already open keeps one hold on it.
    if (IndexOf(SDL_JoystickInstanceID(j)) >= 0) {
        SDL_JoystickClose(j);
        return;
    }
    for (size_t i = 0; i < vJoystick.size(); i++) {
        if (!vJoystick[i]) {
            vJoystick[i] = j;
            Snapshot(static_cast<int>(i));
            return;
        }
    }
    vJoystick.push_back(j);
    Snapshot(static_cast<int>(vJoystick.size()) - 1);
}

}  // namespace

void OpenJoysticks() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    for (int i = 0; i < SDL_NumJoysticks(); i++) Open(i);
}

void CloseJoysticks() {
    for (size_t i = 0; i < vJoystick.size(); i++) {
        if (vJoystick[i]) SDL_JoystickClose(vJoystick[i]);
        SetJoystickState(static_cast<int>(i), false, JOYINFO());
    }
    vJoystick.clear();
}

bool IsTextComposing() { return bComposing; }

int VirtualKeyOfEvent(const SDL_KeyboardEvent& key) {
    const bool bColonKey = SDL_GetKeyFromScancode(SDL_SCANCODE_APOSTROPHE) == SDLK_COLON;
    return VirtualKeyOfLayoutKey(key.keysym.scancode, key.keysym.sym, (key.keysym.mod & KMOD_NUM) != 0, bColonKey);
}

void ProcessInputEvent(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_KEYDOWN:
        // A repeat keeps the code of the press (a key held since before the
        // window had the focus is pressed by its first repeat).
        if (!ev.key.repeat || !IsScancodeHeld(ev.key.keysym.scancode))
            PressKey(ev.key.keysym.scancode, VirtualKeyOfEvent(ev.key));
        break;
    case SDL_KEYUP:
        ReleaseKey(ev.key.keysym.scancode);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        SetVirtualKeyDown(VirtualKeyOfMouseButton(ev.button.button), ev.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_TEXTEDITING:
        bComposing = ev.edit.text[0] != 0;
        break;
    case SDL_TEXTINPUT:
        bComposing = false;
        break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEveryKey();
        break;
    case SDL_JOYDEVICEADDED:
        Open(ev.jdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED: {
        int n = IndexOf(ev.jdevice.which);
        if (n >= 0) {
            SDL_JoystickClose(vJoystick[n]);
            vJoystick[n] = nullptr;
            SetJoystickState(n, false, JOYINFO());
        }
        break;
    }
    case SDL_JOYAXISMOTION:
        Snapshot(IndexOf(ev.jaxis.which));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        Snapshot(IndexOf(ev.jbutton.which));
        break;
    case SDL_JOYHATMOTION:
        Snapshot(IndexOf(ev.jhat.which));
        break;
    default:
        break;
    }
}
