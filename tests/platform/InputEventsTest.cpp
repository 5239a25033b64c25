#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/InputEvents.h"
#include "platform/KeyState.h"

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

}  // namespace
