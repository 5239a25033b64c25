/*
 * Translates SDL scancodes, layout keycodes and mouse buttons into Windows virtual-key codes, and
 * keeps the held state of those codes and the joystick snapshots. The main thread writes through
 * SetVirtualKeyDown and SetJoystickState, and any thread reads through IsVirtualKeyHeld and
 * GetJoystickState. Key state is a table of 256 atomic flags indexed by code, used with relaxed
 * order because each flag stands alone. Joystick state is guarded by one mutex so that a reader
 * always gets a whole JOYINFO. VirtualKeyOfLayoutKey tries the layout's character first and falls
 * back to the position-based code of VirtualKeyFromScancode.
 */
#include "platform/KeyState.h"

#include <SDL2/SDL_scancode.h>

#include <atomic>
#include <mutex>

namespace {

// One flag per virtual-key code, 0 or 1. Index 0 is never written because SetVirtualKeyDown drops
// codes at or below 0.
std::atomic<uint8_t> abKeyDown[256];

// One row of the table that VirtualKeyFromScancode searches in order. Several scancodes may share
// a code: both Enter keys give VK_RETURN.
struct SCANCODEVK {
    int nScancode;
    int nVk;
};

// Keys outside the letter, digit, function-key and keypad-digit runs.
const SCANCODEVK aScancodeVk[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB}, {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, 0xBD}, {SDL_SCANCODE_EQUALS, 0xBB}, {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_GRAVE, 0xC0},
    {SDL_SCANCODE_COMMA, 0xBC}, {SDL_SCANCODE_PERIOD, 0xBE}, {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_CAPSLOCK, 0x14}, {SDL_SCANCODE_PRINTSCREEN, 0x2C}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_PAUSE, 0x13}, {SDL_SCANCODE_INSERT, 0x2D}, {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_PAGEUP, 0x21}, {SDL_SCANCODE_DELETE, VK_DELETE}, {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_PAGEDOWN, 0x22}, {SDL_SCANCODE_RIGHT, VK_RIGHT}, {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN}, {SDL_SCANCODE_UP, VK_UP}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F}, {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_MINUS, 0x6D},
    {SDL_SCANCODE_KP_PLUS, 0x6B}, {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DECIMAL, 0x6E}, {SDL_SCANCODE_KP_COMMA, 0x6C},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2}, {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL}, {SDL_SCANCODE_LSHIFT, VK_LSHIFT}, {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_LGUI, 0x5B}, {SDL_SCANCODE_RCTRL, VK_RCONTROL}, {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_RALT, VK_RMENU}, {SDL_SCANCODE_RGUI, 0x5C},
    // Japanese keyboards: ro, yen, katakana/hiragana, henkan, muhenkan.
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2}, {SDL_SCANCODE_INTERNATIONAL3, 0xDC},
    {SDL_SCANCODE_INTERNATIONAL2, 0xF2}, {SDL_SCANCODE_INTERNATIONAL4, 0x1C},
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D}, {SDL_SCANCODE_LANG1, 0x15}, {SDL_SCANCODE_LANG2, 0x19},
    {SDL_SCANCODE_LANG3, 0xF1}, {SDL_SCANCODE_LANG4, 0xF2}, {SDL_SCANCODE_LANG5, 0xF3},
};

// The characters a layout puts on its punctuation keys, and the code each
// answers to wherever the layout puts it. ';' is left out: its code depends
// on the layout (bColonKey). '\\' is left out too: the Japanese layouts have
// it on two keys (yen and ro) with two codes, so it goes by position.
struct CHARVK {
    int nChar;
    int nVk;
};
// A character listed with the same code as another ('=' and '+', '^' and '\'', '@' and '`') means
// a key showing either character yields that code.
const CHARVK aCharVk[] = {
    {'-', 0xBD}, {'=', 0xBB}, {'+', 0xBB}, {'^', 0xDE}, {'\'', 0xDE}, {'@', 0xC0}, {'`', 0xC0},
    {'[', 0xDB}, {']', 0xDD}, {':', 0xBA}, {',', 0xBC}, {'.', 0xBE},  {'/', 0xBF},
};

// The keypad with NumLock off: insert, end, down, page down, left, clear,
// right, home, up, page up for the digits 0-9.
const int aKeypadEditVk[10] = {0x2D, 0x23, VK_DOWN, 0x22, VK_LEFT, 0x0C, VK_RIGHT, 0x24, VK_UP, 0x21};

// The keys whose code follows the layout's character in VirtualKeyOfLayoutKey. Digits, keypad and
// function keys keep their positional code whatever the layout prints on them.
bool IsPunctuationScancode(int n) {
    switch (n) {
    case SDL_SCANCODE_MINUS: case SDL_SCANCODE_EQUALS: case SDL_SCANCODE_LEFTBRACKET:
    case SDL_SCANCODE_RIGHTBRACKET: case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH:
    case SDL_SCANCODE_SEMICOLON: case SDL_SCANCODE_APOSTROPHE: case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_COMMA: case SDL_SCANCODE_PERIOD: case SDL_SCANCODE_SLASH:
    case SDL_SCANCODE_NONUSBACKSLASH: case SDL_SCANCODE_INTERNATIONAL1: case SDL_SCANCODE_INTERNATIONAL3:
        return true;
    default:
        return false;
    }
}

// Guards abJoyPresent and aJoyInfo together, so presence and snapshot are always read as a pair.
std::mutex mtxJoy;
JOYINFO aJoyInfo[MAX_JOYSTICK];
bool abJoyPresent[MAX_JOYSTICK];

}  // namespace

// Contiguous scancode runs map by offset, so SDL_SCANCODE_C, two after A, gives 'C'. SDL puts 0
// after 9 in the digit row, so '0' is its own case. F13-F24 continue from 0x7C rather than from
// VK_F1. Any other key is looked up in aScancodeVk, and an unknown scancode gives 0.
int VirtualKeyFromScancode(int nScancode) {
    if (nScancode >= SDL_SCANCODE_A && nScancode <= SDL_SCANCODE_Z) return 'A' + (nScancode - SDL_SCANCODE_A);
    if (nScancode >= SDL_SCANCODE_1 && nScancode <= SDL_SCANCODE_9) return '1' + (nScancode - SDL_SCANCODE_1);
    if (nScancode == SDL_SCANCODE_0) return '0';
    if (nScancode >= SDL_SCANCODE_F1 && nScancode <= SDL_SCANCODE_F12) return VK_F1 + (nScancode - SDL_SCANCODE_F1);
    if (nScancode >= SDL_SCANCODE_F13 && nScancode <= SDL_SCANCODE_F24) return 0x7C + (nScancode - SDL_SCANCODE_F13);
    if (nScancode >= SDL_SCANCODE_KP_1 && nScancode <= SDL_SCANCODE_KP_9) return 0x61 + (nScancode - SDL_SCANCODE_KP_1);
    if (nScancode == SDL_SCANCODE_KP_0) return 0x60;
    for (const auto& e : aScancodeVk)
        if (e.nScancode == nScancode) return e.nVk;
    return 0;
}

int KeyMessageCode(int nVk) {
    switch (nVk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return nVk;
    }
}

// With NumLock off, KP_3 gives aKeypadEditVk[1 + 2] = aKeypadEditVk[3], the page-down entry; KP_0
// takes index 0 because SDL puts it after KP_9. With NumLock on these keys fall through to their
// digit codes. For letter and punctuation keys a lowercase layout keycode is uppercased: a key at
// the Q position that the layout labels 'a' gives 'A'. A character not found in aCharVk falls
// through to the positional code.
int VirtualKeyOfLayoutKey(int nScancode, int nLayoutKey, bool bNumLock, bool bColonKey) {
    if (!bNumLock) {
        if (nScancode >= SDL_SCANCODE_KP_1 && nScancode <= SDL_SCANCODE_KP_9)
            return aKeypadEditVk[1 + (nScancode - SDL_SCANCODE_KP_1)];
        if (nScancode == SDL_SCANCODE_KP_0) return aKeypadEditVk[0];
        if (nScancode == SDL_SCANCODE_KP_PERIOD) return VK_DELETE;
    }
    const bool bLetterKey = nScancode >= SDL_SCANCODE_A && nScancode <= SDL_SCANCODE_Z;
    if (bLetterKey || IsPunctuationScancode(nScancode)) {
        if (nLayoutKey >= 'a' && nLayoutKey <= 'z') return 'A' + (nLayoutKey - 'a');
        if (nLayoutKey == ';') return bColonKey ? 0xBB : 0xBA;
        for (const auto& e : aCharVk)
            if (e.nChar == nLayoutKey) return e.nVk;
    }
    return VirtualKeyFromScancode(nScancode);
}

// Index 0 is a placeholder, so SDL's button number indexes the table directly.
int VirtualKeyOfMouseButton(int nButton) {
    static const int aButtonVk[] = {0, 0x01, 0x04, 0x02, 0x05, 0x06};
    return nButton >= 1 && nButton <= 5 ? aButtonVk[nButton] : 0;
}

// Codes outside 1..255 are dropped, which also keeps the index inside abKeyDown.
void SetVirtualKeyDown(int nVk, bool bDown) {
    if (nVk <= 0 || nVk > 255) return;
    abKeyDown[nVk].store(bDown ? 1 : 0, std::memory_order_relaxed);
}

// The either-side codes also check their own flag, so a code set directly with
// SetVirtualKeyDown(VK_SHIFT, true) reads as held too.
bool IsVirtualKeyHeld(int nVk) {
    if (nVk <= 0 || nVk > 255) return false;
    auto held = [](int vk) { return abKeyDown[vk].load(std::memory_order_relaxed) != 0; };
    switch (nVk) {
    case VK_SHIFT: return held(VK_LSHIFT) || held(VK_RSHIFT) || held(VK_SHIFT);
    case VK_CONTROL: return held(VK_LCONTROL) || held(VK_RCONTROL) || held(VK_CONTROL);
    case VK_MENU: return held(VK_LMENU) || held(VK_RMENU) || held(VK_MENU);
    default: return held(nVk);
    }
}

void ReleaseAllKeys() {
    for (auto& k : abKeyDown) k.store(0, std::memory_order_relaxed);
}

// A missing joystick gets a default JOYINFO, so its slot holds centred axes and no buttons.
// Out-of-range indexes are ignored.
void SetJoystickState(int n, bool bPresent, const JOYINFO& info) {
    if (n < 0 || n >= MAX_JOYSTICK) return;
    std::lock_guard<std::mutex> lock(mtxJoy);
    abJoyPresent[n] = bPresent;
    aJoyInfo[n] = bPresent ? info : JOYINFO();
}

// pInfo may be null to ask only whether joystick n is present.
bool GetJoystickState(int n, JOYINFO* pInfo) {
    if (n < 0 || n >= MAX_JOYSTICK) return false;
    std::lock_guard<std::mutex> lock(mtxJoy);
    if (!abJoyPresent[n]) return false;
    if (pInfo) *pInfo = aJoyInfo[n];
    return true;
}

// Shifts by 32768 in a wider type and then clamps: -32768 gives 0, 0 gives 32768 and 32767 gives
// 65535.
uint32_t JoyAxisFromSDL(int nValue) {
    long long v = static_cast<long long>(nValue) + 32768;
    if (v < 0) v = 0;
    if (v > 65535) v = 65535;
    return static_cast<uint32_t>(v);
}

bool IsJoyAxisLow(uint32_t nPos) { return nPos <= 10000; }
bool IsJoyAxisHigh(uint32_t nPos) { return nPos >= 55535; }
