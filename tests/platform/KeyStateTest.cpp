#include <gtest/gtest.h>

#include <SDL2/SDL_scancode.h>

#include <thread>

#include "platform/KeyState.h"

TEST(KeyState, ScancodesMapToVirtualKeys) {
    struct CASE {
        int nScancode, nVk;
    };
    const CASE cases[] = {
        {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_Z, 'Z'},           {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_9, '9'},          {SDL_SCANCODE_F1, 0x70},         {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_F24, 0x87},       {SDL_SCANCODE_LEFT, VK_LEFT},    {SDL_SCANCODE_DOWN, VK_DOWN},
        {SDL_SCANCODE_LSHIFT, 0xA0},    {SDL_SCANCODE_RCTRL, 0xA3},      {SDL_SCANCODE_RALT, 0xA5},
        {SDL_SCANCODE_KP_0, 0x60},      {SDL_SCANCODE_KP_9, 0x69},       {SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_INTERNATIONAL3, 0xDC}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.nScancode), c.nVk) << c.nScancode;
}

// A key message names Shift, Ctrl and Alt without their side (0x10, 0x11,
// 0x12 for 0xA0-0xA5); the other keys keep their codes.
TEST(KeyState, KeyMessagesNameTheModifiersWithoutTheirSide) {
    const struct {
        int nVk, nMessage;
    } cases[] = {
        {0xA0, 0x10}, {0xA1, 0x10}, {0xA2, 0x11}, {0xA3, 0x11}, {0xA4, 0x12}, {0xA5, 0x12},
        {0x10, 0x10}, {0x11, 0x11}, {0x12, 0x12}, {0x1B, 0x1B}, {'A', 'A'},   {0x5B, 0x5B},
        {0x9F, 0x9F}, {0xA6, 0xA6}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyMessageCode(c.nVk), c.nMessage) << c.nVk;
}

TEST(KeyState, EitherSideKeysAndOtherThreads) {
    ReleaseAllKeys();
    SetVirtualKeyDown(VK_RSHIFT, true);
    bool bSeen = false;
    std::thread t([&] { bSeen = IsVirtualKeyHeld(VK_SHIFT) && IsVirtualKeyHeld(VK_RSHIFT) && !IsVirtualKeyHeld(VK_LSHIFT); });
    t.join();
    EXPECT_TRUE(bSeen);
    ReleaseAllKeys();
    EXPECT_FALSE(IsVirtualKeyHeld(VK_SHIFT));
    SetVirtualKeyDown(300, true);   // out of range: ignored
    EXPECT_FALSE(IsVirtualKeyHeld(300));
}

TEST(KeyState, JoystickAxesAndSnapshots) {
    EXPECT_EQ(JoyAxisFromSDL(-32768), 0u);
    EXPECT_EQ(JoyAxisFromSDL(32767), 65535u);
    EXPECT_EQ(JoyAxisFromSDL(0), 32768u);
    JOYINFO in;
    in.dwXpos = 5;
    in.dwButtons = 3;
    SetJoystickState(2, true, in);
    JOYINFO out;
    EXPECT_TRUE(GetJoystickState(2, &out));
    EXPECT_EQ(out.dwXpos, 5u);
    SetJoystickState(2, false, in);
    EXPECT_FALSE(GetJoystickState(2, &out));
    EXPECT_FALSE(GetJoystickState(MAX_JOYSTICK, &out));
    EXPECT_FALSE(GetJoystickState(-1, &out));
}

// What the key file stores for a key is the code the player's layout gives
// it. Each row: the key's position, the character the layout prints on it
// (SDL's key code), and the code under the US and the Japanese layout.
TEST(KeyState, PunctuationKeysAnswerToTheLayoutsCodes) {
    struct CASE {
        int nScancode;
        int nUsKey, nUsVk;
        int nJpKey, nJpVk;
    };
    const CASE cases[] = {
        // position        US key  US code   JP key  JP code
        {SDL_SCANCODE_LEFTBRACKET, '[', 0xDB, '@', 0xC0},
        {SDL_SCANCODE_RIGHTBRACKET, ']', 0xDD, '[', 0xDB},
        {SDL_SCANCODE_BACKSLASH, '\\', 0xDC, ']', 0xDD},
        {SDL_SCANCODE_SEMICOLON, ';', 0xBA, ';', 0xBB},
        {SDL_SCANCODE_APOSTROPHE, '\'', 0xDE, ':', 0xBA},
        {SDL_SCANCODE_EQUALS, '=', 0xBB, '^', 0xDE},
        {SDL_SCANCODE_MINUS, '-', 0xBD, '-', 0xBD},
        {SDL_SCANCODE_GRAVE, '`', 0xC0, 0x40000035 /* not a character */, 0xC0},
        {SDL_SCANCODE_COMMA, ',', 0xBC, ',', 0xBC},
        {SDL_SCANCODE_PERIOD, '.', 0xBE, '.', 0xBE},
        {SDL_SCANCODE_SLASH, '/', 0xBF, '/', 0xBF},
        // The yen and ro keys both print a backslash: they keep their codes.
        {SDL_SCANCODE_INTERNATIONAL3, '\\', 0xDC, '\\', 0xDC},
        {SDL_SCANCODE_INTERNATIONAL1, '\\', 0xE2, '\\', 0xE2},
        {SDL_SCANCODE_A, 'a', 'A', 'a', 'A'},
        {SDL_SCANCODE_1, '1', '1', '1', '1'},
        {SDL_SCANCODE_LEFT, 0x40000050, VK_LEFT, 0x40000050, VK_LEFT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyOfLayoutKey(c.nScancode, c.nUsKey, true, false), c.nUsVk) << "US, scancode " << c.nScancode;
        EXPECT_EQ(VirtualKeyOfLayoutKey(c.nScancode, c.nJpKey, true, true), c.nJpVk) << "JP, scancode " << c.nScancode;
    }
    // A layout that moves the letters (the French one has A where Q is) names
    // the key by its letter; a character without a code of its own (Cyrillic
    // on the Q key) keeps the position's code.
    EXPECT_EQ(VirtualKeyOfLayoutKey(SDL_SCANCODE_Q, 'a', true, false), 'A');
    EXPECT_EQ(VirtualKeyOfLayoutKey(SDL_SCANCODE_Q, 0x439, true, false), 'Q');
}

// The keys of the ISO keyboards (the German layout): the plus key where the
// US keyboard has ']' is 0xBB as '=' is; '#' beside Enter has no code of its
// own and keeps its position's, the backslash's 0xDC; '<' between the left
// Shift and Y likewise keeps its 0xE2, while a layout printing '-' on that
// key makes it the minus key, 0xBD, as every key of punctuation follows its
// character.
TEST(KeyState, TheIsoKeysFollowTheLayoutsCharacters) {
    struct CASE {
        int nScancode, nKey, nVk;
    } const cases[] = {
        {SDL_SCANCODE_RIGHTBRACKET, '+', 0xBB},
        {SDL_SCANCODE_NONUSHASH, '#', 0xDC},
        {SDL_SCANCODE_NONUSBACKSLASH, '<', 0xE2},
        {SDL_SCANCODE_NONUSBACKSLASH, '-', 0xBD},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(VirtualKeyOfLayoutKey(c.nScancode, c.nKey, true, false), c.nVk)
            << "scancode " << c.nScancode << ", key " << c.nKey;
}

TEST(KeyState, KeypadDigitsAreArrowsWithNumLockOff) {
    struct CASE {
        int nScancode, nVkNumLock, nVkNoNumLock;
    };
    const CASE cases[] = {
        {SDL_SCANCODE_KP_4, 0x64, VK_LEFT}, {SDL_SCANCODE_KP_6, 0x66, VK_RIGHT}, {SDL_SCANCODE_KP_8, 0x68, VK_UP},
        {SDL_SCANCODE_KP_2, 0x62, VK_DOWN}, {SDL_SCANCODE_KP_7, 0x67, 0x24},     {SDL_SCANCODE_KP_1, 0x61, 0x23},
        {SDL_SCANCODE_KP_9, 0x69, 0x21},    {SDL_SCANCODE_KP_3, 0x63, 0x22},     {SDL_SCANCODE_KP_5, 0x65, 0x0C},
        {SDL_SCANCODE_KP_0, 0x60, 0x2D},    {SDL_SCANCODE_KP_PERIOD, 0x6E, VK_DELETE},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VirtualKeyOfLayoutKey(c.nScancode, 0, true, false), c.nVkNumLock) << c.nScancode;
        EXPECT_EQ(VirtualKeyOfLayoutKey(c.nScancode, 0, false, false), c.nVkNoNumLock) << c.nScancode;
    }
}
