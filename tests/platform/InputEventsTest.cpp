#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/InputEvents.h"
#include "platform/KeyState.h"
#include "support/VirtualPad.h"

namespace {

SDL_Event KeyEvent(bool bDown, SDL_Scancode nScancode, SDL_Keycode nKey, uint16_t nMod, bool bRepeat = false) {
    SDL_Event ev{};
    ev.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = bRepeat ? 1 : 0;
    ev.key.keysym.scancode = nScancode;
    ev.key.keysym.sym = nKey;
    ev.key.keysym.mod = nMod;
    return ev;
}

SDL_Event MouseEvent(bool bDown, uint8_t nButton) {
    SDL_Event ev{};
    ev.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = nButton;
    ev.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    return ev;
}

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ProcessInputEvent(ev);
    }
};

// A key file may bind the mouse's buttons (virtual keys 1, 2, 4, 5, 6).
TEST_F(InputEventsTest, MouseButtonsAreHeldAsTheirKeys) {
    struct CASE {
        uint8_t nButton;
        int nVk;
    };
    const CASE cases[] = {{SDL_BUTTON_LEFT, 0x01}, {SDL_BUTTON_RIGHT, 0x02}, {SDL_BUTTON_MIDDLE, 0x04},
                          {SDL_BUTTON_X1, 0x05},   {SDL_BUTTON_X2, 0x06}};
    for (const auto& c : cases) {
        ProcessInputEvent(MouseEvent(true, c.nButton));
        EXPECT_TRUE(IsVirtualKeyHeld(c.nVk)) << int(c.nButton);
        ProcessInputEvent(MouseEvent(false, c.nButton));
        EXPECT_FALSE(IsVirtualKeyHeld(c.nVk)) << int(c.nButton);
    }
}

// The keypad's 4 with NumLock off walks left; NumLock switched on while it is
// held does not leave the left arrow held after the key is let go.
TEST_F(InputEventsTest, AKeyLetsGoOfTheCodeItWasPressedAs) {
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE));
    EXPECT_TRUE(IsVirtualKeyHeld(VK_LEFT));
    EXPECT_FALSE(IsVirtualKeyHeld(0x64));
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, true));   // a repeat
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
    EXPECT_FALSE(IsVirtualKeyHeld(VK_LEFT));
    EXPECT_FALSE(IsVirtualKeyHeld(0x64));

    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
    EXPECT_TRUE(IsVirtualKeyHeld(0x64));
    EXPECT_FALSE(IsVirtualKeyHeld(VK_LEFT));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM));
}

// A box takes the focus and every key is let go; a key held down through the
// box sends only repeats once the window has the focus back. Its first repeat
// presses it, as the code its layout gives it now; a repeat of a key held all
// along keeps the code it was pressed as.
TEST_F(InputEventsTest, AKeyHeldThroughABoxIsPressedByItsFirstRepeat) {
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE));
    ASSERT_TRUE(IsVirtualKeyHeld('Z'));
    Reset();   // the box comes up: the window loses the focus
    EXPECT_FALSE(IsVirtualKeyHeld('Z'));
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, true));
    EXPECT_TRUE(IsVirtualKeyHeld('Z'));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_Z, SDLK_z, KMOD_NONE));
    EXPECT_FALSE(IsVirtualKeyHeld('Z'));

    // The keypad's 8 held through the box with NumLock off walks up; NumLock
    // switched on while the box was up makes its first repeat the digit.
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE));
    ASSERT_TRUE(IsVirtualKeyHeld(VK_UP));
    Reset();
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, true));
    EXPECT_TRUE(IsVirtualKeyHeld(0x68));
    EXPECT_FALSE(IsVirtualKeyHeld(VK_UP));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM));
    EXPECT_FALSE(IsVirtualKeyHeld(0x68));
}

// The left arrow and the keypad's left arrow give one code: it stays held
// while either key is down.
TEST_F(InputEventsTest, TwoKeysOfOneCode) {
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE));
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE));
    EXPECT_TRUE(IsVirtualKeyHeld(VK_LEFT));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE));
    EXPECT_FALSE(IsVirtualKeyHeld(VK_LEFT));
}

// The event path names a key by the character of the event's key code: the
// Japanese keyboard's '@' key (at the US '[' position) is 0xC0.
TEST_F(InputEventsTest, KeyEventsFollowTheLayoutsCharacter) {
    ProcessInputEvent(KeyEvent(true, SDL_SCANCODE_LEFTBRACKET, '@', KMOD_NONE));
    EXPECT_TRUE(IsVirtualKeyHeld(0xC0));
    EXPECT_FALSE(IsVirtualKeyHeld(0xDB));
    ProcessInputEvent(KeyEvent(false, SDL_SCANCODE_LEFTBRACKET, '@', KMOD_NONE));
    EXPECT_FALSE(IsVirtualKeyHeld(0xC0));
}

// The direction a joystick snapshot gives, read by hand from the axis
// codes: left/up at 10000 and below, right/down at 55535 and above.
enum : int { DIR_L = 1, DIR_R = 2, DIR_U = 4, DIR_D = 8 };
int DirectionOf(const JOYINFO& info) {
    int n = 0;
    if (info.dwXpos <= 10000) n |= DIR_L;
    if (info.dwXpos >= 55535) n |= DIR_R;
    if (info.dwYpos <= 10000) n |= DIR_U;
    if (info.dwYpos >= 55535) n |= DIR_D;
    return n;
}

struct PADCASE {
    const char* pszWhat;
    int nX, nY;      // the stick, as SDL reads it (-32768..32767)
    uint8_t nHat;    // the d-pad
    int nDir;        // the direction the game reads
};

void CheckPad(cVirtualPad& pad, bool bStick, const PADCASE* pCases, size_t nCases) {
    for (size_t i = 0; i < nCases; i++) {
        const PADCASE& c = pCases[i];
        if (bStick) {
            pad.SetAxis(0, c.nX);
            pad.SetAxis(1, c.nY);
        }
        pad.SetHat(c.nHat);
        JOYINFO info;
        ASSERT_TRUE(GetJoystickState(0, &info)) << c.pszWhat;
        EXPECT_EQ(DirectionOf(info), c.nDir) << c.pszWhat << " (x " << info.dwXpos << ", y " << info.dwYpos << ")";
    }
}

// A pad with a d-pad and no stick walks with its d-pad, diagonals too.
TEST(JoystickHat, ADpadWithoutAStickGivesEveryDirection) {
    cVirtualPad pad(0, 1);
    ASSERT_EQ(pad.Error(), "");
    const PADCASE cases[] = {
        {"d-pad at rest", 0, 0, SDL_HAT_CENTERED, 0},
        {"d-pad left", 0, 0, SDL_HAT_LEFT, DIR_L},
        {"d-pad right", 0, 0, SDL_HAT_RIGHT, DIR_R},
        {"d-pad up", 0, 0, SDL_HAT_UP, DIR_U},
        {"d-pad down", 0, 0, SDL_HAT_DOWN, DIR_D},
        {"d-pad up-left", 0, 0, SDL_HAT_LEFTUP, DIR_L | DIR_U},
        {"d-pad down-right", 0, 0, SDL_HAT_RIGHTDOWN, DIR_R | DIR_D},
        {"d-pad let go", 0, 0, SDL_HAT_CENTERED, 0},
    };
    CheckPad(pad, false, cases, std::size(cases));
}

// A pad with a stick and a d-pad: the d-pad moves each axis the stick leaves
// in its dead zone, wherever in it the stick rests; a stick pushed past the
// dead zone keeps its axis whatever the d-pad says. Axis value v reads as
// v + 32768, so -22768 is 10000 (pushed) and -22767 is 10001 (resting);
// 22767 is 55535 (pushed) and 22766 is 55534 (resting).
TEST(JoystickHat, TheDpadMovesWhatTheStickLeavesResting) {
    cVirtualPad pad(2, 1);
    ASSERT_EQ(pad.Error(), "");
    const PADCASE cases[] = {
        {"stick at 0, d-pad at rest", 0, 0, SDL_HAT_CENTERED, 0},
        {"stick at 0, d-pad up", 0, 0, SDL_HAT_UP, DIR_U},
        {"stick at 0, d-pad right", 0, 0, SDL_HAT_RIGHT, DIR_R},
        {"stick at 0, d-pad down-left", 0, 0, SDL_HAT_LEFTDOWN, DIR_L | DIR_D},
        {"stick at -1, d-pad left", -1, -1, SDL_HAT_LEFT, DIR_L},
        {"stick at -1, d-pad down", -1, -1, SDL_HAT_DOWN, DIR_D},
        {"stick noise +300 on x, d-pad up", 300, 0, SDL_HAT_UP, DIR_U},
        {"stick noise -300/+300, d-pad up", -300, 300, SDL_HAT_UP, DIR_U},
        {"stick noise -300/+300, d-pad down-right", -300, 300, SDL_HAT_RIGHTDOWN, DIR_R | DIR_D},
        {"stick noise +300/-300, d-pad left", 300, -300, SDL_HAT_LEFT, DIR_L},
        {"stick noise -300/-300, d-pad at rest", -300, -300, SDL_HAT_CENTERED, 0},
        {"stick left, d-pad at rest", -32768, 0, SDL_HAT_CENTERED, DIR_L},
        {"stick left, d-pad right", -32768, 0, SDL_HAT_RIGHT, DIR_L},
        {"stick right, d-pad left", 32767, 0, SDL_HAT_LEFT, DIR_R},
        {"stick up, d-pad down", 0, -32768, SDL_HAT_DOWN, DIR_U},
        {"stick down, d-pad up", 0, 32767, SDL_HAT_UP, DIR_D},
        {"stick left, d-pad up", -32768, 0, SDL_HAT_UP, DIR_L | DIR_U},
        {"stick left, d-pad up-right", -32768, 0, SDL_HAT_RIGHTUP, DIR_L | DIR_U},
        {"stick down, d-pad up-left", 0, 32767, SDL_HAT_LEFTUP, DIR_L | DIR_D},
        {"stick at x 10000, d-pad right", -22768, 0, SDL_HAT_RIGHT, DIR_L},
        {"stick at x 10001, d-pad right", -22767, 0, SDL_HAT_RIGHT, DIR_R},
        {"stick at x 10001, d-pad at rest", -22767, 0, SDL_HAT_CENTERED, 0},
        {"stick at x 55535, d-pad left", 22767, 0, SDL_HAT_LEFT, DIR_R},
        {"stick at x 55534, d-pad left", 22766, 0, SDL_HAT_LEFT, DIR_L},
        {"stick at x 55534, d-pad at rest", 22766, 0, SDL_HAT_CENTERED, 0},
        {"stick at y 10000, d-pad down", 0, -22768, SDL_HAT_DOWN, DIR_U},
        {"stick at y 10001, d-pad down", 0, -22767, SDL_HAT_DOWN, DIR_D},
        {"stick at y 55535, d-pad up", 0, 22767, SDL_HAT_UP, DIR_D},
        {"stick at y 55534, d-pad up", 0, 22766, SDL_HAT_UP, DIR_U},
        {"stick back at 0, d-pad at rest", 0, 0, SDL_HAT_CENTERED, 0},
    };
    CheckPad(pad, true, cases, std::size(cases));
}

// A pad the game opened at start is announced by SDL once more as it
// arrives: it stays one joystick, and closing the game's joysticks lets go
// of it.
TEST(JoystickHat, APadOpenedAtStartAndAnnouncedIsOpenedOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    CloseJoysticks();
    const int nDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(nDevice, 0) << SDL_GetError();
    const SDL_JoystickID nId = SDL_JoystickGetDeviceInstanceID(nDevice);
    OpenJoysticks();
    SDL_PumpEvents();
    SDL_Event ev;
    int nAnnounced = 0;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_JOYDEVICEADDED, SDL_JOYDEVICEADDED) > 0) {
        if (SDL_JoystickGetDeviceInstanceID(ev.jdevice.which) != nId) continue;
        ProcessInputEvent(ev);
        nAnnounced++;
    }
    EXPECT_EQ(nAnnounced, 1);
    EXPECT_NE(SDL_JoystickFromInstanceID(nId), nullptr);
    CloseJoysticks();
    EXPECT_EQ(SDL_JoystickFromInstanceID(nId), nullptr);
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == nId) SDL_JoystickDetachVirtual(i);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYDEVICEREMOVED);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
