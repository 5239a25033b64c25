#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "shell/InputDevice.h"

namespace {

class cFakeInput : public IInputSource {
public:
    std::set<int> keys;
    bool bJoy = false;
    JOYINFO joy;
    int nJoyQueries = 0;
    bool IsKeyHeld(int nVk) override { return keys.count(nVk) != 0; }
    bool GetJoyPos(int n, JOYINFO* p) override {
        nJoyQueries++;
        if (!bJoy || n != 0) return false;
        *p = joy;
        return true;
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetInputSource(&src);
        saved = Key_Config;
        SetDefaultKeyConfig(&Key_Config);
        dev.SetDefaultButtonMask();
        dev.SetRepeat(18, 6);
    }
    void TearDown() override {
        SetInputSource(nullptr);
        Key_Config = saved;
    }
    cFakeInput src;
    cInputDevice dev;
    KEYCONFIG saved;
};

// Little-endian test fixture of the key file, built field by field.
std::vector<uint8_t> KeyFile(const KEYCONFIG& k) {
    std::vector<uint8_t> v(108, 0xEE);   // padding bytes hold junk
    auto put32 = [&](size_t o, int32_t x) { for (int i = 0; i < 4; i++) v[o + i] = static_cast<uint8_t>(x >> (8 * i)); };
    auto put16 = [&](size_t o, int16_t x) { v[o] = static_cast<uint8_t>(x); v[o + 1] = static_cast<uint8_t>(x >> 8); };
    for (int i = 0; i < 12; i++) {
        put32(8 * i, k.aKey[i].nDevice);
        put16(8 * i + 4, k.aKey[i].wCode);
    }
    put32(96, k.nKey);
    put32(100, k.nJoystick);
    put32(104, k.bUse);
    return v;
}

TEST(KeyConfigFile, ReadsEveryFieldAtItsOffset) {
    KEYCONFIG in;
    for (int i = 0; i < 12; i++) in.aKey[i] = KEYBIND{i % 2 ? 8 : 0, static_cast<int16_t>(i % 2 ? 0x41 + i : 256 << (i % 4))};
    in.nKey = 10;
    in.nJoystick = 1;
    in.bUse = 1;
    auto bytes = KeyFile(in);
    KEYCONFIG out;
    ParseKeyConfig(bytes.data(), bytes.size(), &out);
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(out.aKey[i].nDevice, in.aKey[i].nDevice) << i;
        EXPECT_EQ(out.aKey[i].wCode, in.aKey[i].wCode) << i;
    }
    EXPECT_EQ(out.nKey, 10);
    EXPECT_EQ(out.nJoystick, 1);
    EXPECT_EQ(out.bUse, 1);
}

TEST(KeyConfigFile, ShortFileFillsOnlyWhatItHolds) {
    KEYCONFIG in;
    SetDefaultKeyConfig(&in);
    in.aKey[0].wCode = 'Q';
    in.bUse = 1;
    auto bytes = KeyFile(in);
    KEYCONFIG out;
    SetDefaultKeyConfig(&out);
    out.aKey[1].wCode = 'W';
    ParseKeyConfig(bytes.data(), 10, &out);   // binding 0 whole, binding 1's device only
    EXPECT_EQ(out.aKey[0].wCode, 'Q');
    EXPECT_EQ(out.aKey[1].wCode, 'W');
    EXPECT_EQ(out.bUse, 0);
}

TEST(KeyConfigFile, AbsurdValuesAreClamped) {
    KEYCONFIG in;
    SetDefaultKeyConfig(&in);
    in.nKey = 1000;
    in.nJoystick = 99999;
    in.aKey[4] = KEYBIND{8, 300};       // no such key
    in.aKey[5] = KEYBIND{8, -5};
    in.aKey[6] = KEYBIND{40, 1};        // joystick beyond the count
    in.aKey[7] = KEYBIND{-7, 1};
    auto bytes = KeyFile(in);
    KEYCONFIG out;
    ParseKeyConfig(bytes.data(), bytes.size(), &out);
    EXPECT_EQ(out.nKey, 12);
    EXPECT_EQ(out.nJoystick, 16);
    EXPECT_EQ(out.aKey[4].wCode, 0);
    EXPECT_EQ(out.aKey[5].wCode, 0);
    EXPECT_EQ(out.aKey[6].nDevice, -1);
    EXPECT_EQ(out.aKey[7].nDevice, -1);
    in.nJoystick = -3;
    bytes = KeyFile(in);
    ParseKeyConfig(bytes.data(), bytes.size(), &out);
    EXPECT_EQ(out.nJoystick, 0);
}

TEST_F(InputTest, KeyRepeatPassesOnPressThenEverySpanAfterTheWait) {
    std::vector<int> passed;
    src.keys = {VK_RIGHT};
    for (int f = 0; f < 40; f++) {
        dev.PollDefault(0, 3, 60);
        dev.ApplyKeyRepeat();
        if (dev.m_wDir & KEYDIR_RIGHT) passed.push_back(f);
    }
    EXPECT_EQ(passed, (std::vector<int>{0, 18, 24, 30, 36}));
    // Pressing left while right is held changes the state and passes at once.
    src.keys = {VK_RIGHT, VK_LEFT};
    dev.PollDefault(0, 3, 60);
    dev.ApplyKeyRepeat();
    EXPECT_EQ(dev.m_wDir & 3, 3);
}

TEST_F(InputTest, LatchShowsAPressForOneFrameUntilAllReleased) {
    std::vector<int> trace;
    auto frame = [&](std::set<int> keys) {
        src.keys = keys;
        dev.PollDefault(0, 3, 60);
        dev.LatchButtons(3);
        trace.push_back(dev.m_wButton);
    };
    frame({'Z'});
    frame({'Z'});
    frame({'Z', 'X'});
    frame({'X'});
    frame({});
    frame({'X'});
    frame({'C'});   // button 3 is not latched by mask 3
    frame({'C'});
    EXPECT_EQ(trace, (std::vector<int>{1, 0, 0, 0, 0, 2, 4, 4}));
}

TEST_F(InputTest, DefaultPollDirectionsAndCodes) {
    src.keys = {VK_LEFT, VK_RIGHT};
    dev.PollDefault(0, 3, 60);
    EXPECT_EQ(dev.m_wDir, 3);
    EXPECT_EQ(dev.m_nDirCode, 5);
    EXPECT_EQ(GetDirCode(dev.m_wDir), 4);
    src.keys = {VK_UP, VK_RIGHT};
    dev.PollDefault(0, 3, 60);
    EXPECT_EQ(dev.m_nDirCode, 3);
    EXPECT_EQ(GetDirCode(10), 3 + 6);
}

TEST_F(InputTest, JoystickDirectionWinsOverKeyboard) {
    src.bJoy = true;
    src.joy.dwXpos = 0;
    src.joy.dwButtons = 2;
    src.keys = {VK_RIGHT, 'Z'};
    dev.PollDefault(0, 3, 60);
    EXPECT_EQ(dev.m_wDir, KEYDIR_LEFT);
    EXPECT_EQ(dev.m_nDirCode, 4);
    EXPECT_EQ(dev.m_wButton, 2);
}

TEST_F(InputTest, WithoutJoystickKeyboardIsReadEveryFrame) {
    // The joystick is missing: it is queried once, then skipped while the
    // retry wait runs; the keyboard must still be read on those frames.
    src.keys = {VK_LEFT};
    dev.PollDefault(0, 3, 60);
    EXPECT_EQ(dev.m_nDirCode, 4);
    src.keys = {};
    dev.PollDefault(0, 3, 60);
    EXPECT_EQ(dev.m_wDir, 0);
    EXPECT_EQ(dev.m_nDirCode, 5);
    EXPECT_EQ(src.nJoyQueries, 1);
    for (int i = 0; i < 120; i++) dev.PollDefault(0, 3, 60);
    EXPECT_EQ(src.nJoyQueries, 2);
}

TEST_F(InputTest, ConfiguredBindings) {
    Key_Config.bUse = 1;
    Key_Config.aKey[0] = KEYBIND{0, JOYAXIS_LEFT};
    Key_Config.aKey[4] = KEYBIND{8, 'Q'};
    Key_Config.aKey[11] = KEYBIND{8, 'P'};
    Key_Config.nKey = 11;   // the last binding is not in use
    EXPECT_EQ(dev.PollDefault(0, 3, 60), 0);
    src.bJoy = true;
    src.joy.dwButtons = 256;   // joystick button 9 meets axis code 256 as a mask
    src.keys = {'Q', 'P', VK_RIGHT};
    EXPECT_EQ(dev.PollConfig(1, 60), 1);
    EXPECT_EQ(dev.m_wDir, KEYDIR_LEFT);   // left held: right is not examined
    EXPECT_EQ(dev.m_wButton, 1);
}

// Two configured joysticks, one of them unplugged: the missing one waits
// out its retry on its own, and the plugged one is read on every frame,
// whichever of the two numbers is the missing one.
TEST_F(InputTest, AMissingJoystickNeverDelaysAPluggedOne) {
    class cOnePad : public IInputSource {
    public:
        int nPlugged = 0;
        std::vector<int> vQueries = std::vector<int>(2, 0);
        bool IsKeyHeld(int) override { return false; }
        bool GetJoyPos(int n, JOYINFO* p) override {
            vQueries.at(static_cast<size_t>(n))++;
            if (n != nPlugged) return false;
            *p = JOYINFO();
            p->dwButtons = 1;   // button 1 held
            return true;
        }
    };
    for (int nPlugged : {0, 1}) {
        SCOPED_TRACE(nPlugged);
        cOnePad pad;
        pad.nPlugged = nPlugged;
        SetInputSource(&pad);
        cInputDevice d;
        Key_Config.bUse = 1;
        Key_Config.nJoystick = 2;
        Key_Config.aKey[4] = KEYBIND{nPlugged, 1};   // button 1 of the plugged pad
        int nSeen = 0;
        for (int i = 0; i < 122; i++) {
            d.PollConfig(1, 60);
            if (d.m_wButton & 1) nSeen++;
        }
        EXPECT_EQ(nSeen, 122);
        EXPECT_EQ(pad.vQueries[static_cast<size_t>(nPlugged)], 122);
        // The missing pad: asked on the first frame, then after 120 frames.
        EXPECT_EQ(pad.vQueries[static_cast<size_t>(1 - nPlugged)], 2);
    }
    SetInputSource(&src);
}

TEST_F(InputTest, HistoryAndPatternRuns) {
    for (int i = 0; i < 40; i++) {
        dev.m_wDir = KEYDIR_LEFT;
        dev.RecordHistory();
        dev.UpdatePatternRuns();
    }
    dev.m_wDir = KEYDIR_RIGHT;
    dev.RecordHistory();
    dev.UpdatePatternRuns();
    EXPECT_EQ(dev.GetHistory(0, 0), KEYDIR_RIGHT);
    EXPECT_EQ(dev.GetHistory(0, 1), KEYDIR_LEFT);
    EXPECT_EQ(dev.GetHistory(0, 40), KEYDIR_LEFT);
    EXPECT_EQ(dev.m_vDirRun[1][0].bHeld, 0);
    EXPECT_EQ(dev.m_vDirRun[1][1].bHeld, 1);
    EXPECT_EQ(dev.m_vDirRun[1][1].nFrames, 40);
    EXPECT_EQ(dev.m_vDirRun[9][0].nFrames, 41);   // any direction, all along
    EXPECT_EQ(dev.m_vDirRun[1].size(), 32u);
    dev.Reset();
    EXPECT_EQ(dev.m_nDirCode, 5);
    EXPECT_EQ(dev.GetHistory(0, 0), 0);
}

}  // namespace

#include "play/PlayContext.h"
#include "project/ProgressRequests.h"
#include "platform/KeyState.h"
#include "shell/PlayHost.h"

namespace {

// The keys the game reads outside the key bindings (the pause key, the
// ranking key, the replay keys) come from the same source as the bindings,
// so scripted input reaches them and the real keyboard does not.
TEST_F(InputTest, PauseRankingAndReplayKeysComeFromTheInputSource) {
    cPlayContext& ctx = PlayCtx();
    IPlayHost* pSavedHost = ctx.lpHost;
    cInputState* pSavedInput = ctx.lpInput;
    InstallPlayHost();
    ReleaseAllKeys();
    SetVirtualKeyDown(VK_F1 + 1, true);   // the real keyboard holds F2: not read
    src.keys = {VK_SPACE, VK_F1 + 2, VK_F1};
    EXPECT_TRUE(ctx.lpHost->IsKeyDown(VK_SPACE));
    EXPECT_TRUE(ctx.lpHost->IsKeyDown(VK_F1 + 2));
    EXPECT_FALSE(ctx.lpHost->IsKeyDown(VK_F1 + 1));
    EXPECT_TRUE(GetProgressHost().IsKeyHeld(VK_F1));
    EXPECT_FALSE(GetProgressHost().IsKeyHeld(VK_F1 + 1));
    src.keys.clear();
    EXPECT_FALSE(ctx.lpHost->IsKeyDown(VK_SPACE));
    EXPECT_FALSE(GetProgressHost().IsKeyHeld(VK_F1));
    ReleaseAllKeys();
    ctx.lpHost = pSavedHost;
    ctx.lpInput = pSavedInput;
}

}  // namespace

#include "frontend/FrontEndFakes.h"
#include "frontend/TitleScene.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "shell/GameMain.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"
#include "support/VirtualPad.h"

namespace {

// A pad made by SDL, read the way the game reads it every frame: its SDL
// events go through the main loop's ProcessInputEvent and the game's poll
// (Game_Main.UpdateInput) reads device 0 through the source the game
// installs.
class PadInput : public ::testing::Test {
protected:
    void SetUp() override {
        SetInputSource(nullptr);
        savedKeys = Key_Config;
        savedDevice = Input_List.At(0);
        SetDefaultKeyConfig(&Key_Config);
        Input_List.At(0) = cInputDevice();
        Input_List.At(0).SetDefaultButtonMask();
        Input_List.At(0).SetRepeat(18, 6);
        ReleaseAllKeys();
    }
    void TearDown() override {
        Key_Config = savedKeys;
        Input_List.At(0) = savedDevice;
    }
    KEYCONFIG savedKeys;
    cInputDevice savedDevice;
};

struct POLLCASE {
    const char* pszWhat;
    int nX, nY;      // the stick, as SDL reads it
    uint8_t nHat;    // the d-pad
    int nDir;        // direction bits of the frame
    int nDirCode;    // keypad code of the frame
};

void SetPad(cVirtualPad& pad, int nX, int nY, uint8_t nHat) {
    pad.SetAxis(0, nX);
    pad.SetAxis(1, nY);
    pad.SetHat(nHat);
}

void CheckPoll(cVirtualPad& pad, const POLLCASE* pCases, size_t nCases) {
    for (size_t i = 0; i < nCases; i++) {
        const POLLCASE& c = pCases[i];
        SetPad(pad, c.nX, c.nY, c.nHat);
        Game_Main.UpdateInput();
        EXPECT_EQ(Input_List.At(0).m_wDir, c.nDir) << c.pszWhat;
        EXPECT_EQ(Input_List.At(0).m_nDirCode, c.nDirCode) << c.pszWhat;
    }
}

// The fixed assignment: a pad whose stick rests a little off centre still
// walks with its d-pad; a pushed stick keeps its axis.
TEST_F(PadInput, TheDefaultPollReadsTheDpadBesideARestingStick) {
    cVirtualPad pad(2, 1);
    ASSERT_EQ(pad.Error(), "");
    const POLLCASE cases[] = {
        {"stick at 0, d-pad up", 0, 0, SDL_HAT_UP, KEYDIR_UP, 2},
        {"stick noise +300/-300, d-pad up", 300, -300, SDL_HAT_UP, KEYDIR_UP, 2},
        {"stick noise -300/+300, d-pad down", -300, 300, SDL_HAT_DOWN, KEYDIR_DOWN, 8},
        {"stick at -1, d-pad left", -1, -1, SDL_HAT_LEFT, KEYDIR_LEFT, 4},
        {"stick noise, d-pad right", 300, 300, SDL_HAT_RIGHT, KEYDIR_RIGHT, 6},
        {"stick noise, d-pad at rest", 300, 300, SDL_HAT_CENTERED, 0, 5},
        {"stick left, d-pad right", -32768, 0, SDL_HAT_RIGHT, KEYDIR_LEFT, 4},
        {"stick left, d-pad up", -32768, 0, SDL_HAT_UP, KEYDIR_LEFT | KEYDIR_UP, 1},
        {"stick down, d-pad up-right", 0, 32767, SDL_HAT_RIGHTUP, KEYDIR_RIGHT | KEYDIR_DOWN, 9},
        {"stick at x 10001, d-pad right", -22767, 0, SDL_HAT_RIGHT, KEYDIR_RIGHT, 6},
        {"stick at x 10000, d-pad right", -22768, 0, SDL_HAT_RIGHT, KEYDIR_LEFT, 4},
    };
    CheckPoll(pad, cases, std::size(cases));
}

// A key file binding the four directions to the pad's axis codes (256, 512,
// 1024, 2048) reads the d-pad the same way.
TEST_F(PadInput, AxisBindingsOfTheKeyFileReadTheDpad) {
    Key_Config.bUse = 1;
    Key_Config.nJoystick = 1;
    Key_Config.aKey[0] = KEYBIND{0, JOYAXIS_LEFT};
    Key_Config.aKey[1] = KEYBIND{0, JOYAXIS_RIGHT};
    Key_Config.aKey[2] = KEYBIND{0, JOYAXIS_UP};
    Key_Config.aKey[3] = KEYBIND{0, JOYAXIS_DOWN};
    cVirtualPad pad(2, 1);
    ASSERT_EQ(pad.Error(), "");
    const POLLCASE cases[] = {
        {"stick at 0, d-pad down", 0, 0, SDL_HAT_DOWN, KEYDIR_DOWN, 8},
        {"stick noise -300/+300, d-pad up", -300, 300, SDL_HAT_UP, KEYDIR_UP, 2},
        {"stick noise +300/-300, d-pad left", 300, -300, SDL_HAT_LEFT, KEYDIR_LEFT, 4},
        {"stick at -1, d-pad up-right", -1, -1, SDL_HAT_RIGHTUP, KEYDIR_RIGHT | KEYDIR_UP, 3},
        {"stick noise, d-pad at rest", -300, -300, SDL_HAT_CENTERED, 0, 5},
        {"stick right, d-pad left", 32767, 0, SDL_HAT_LEFT, KEYDIR_RIGHT, 6},
        {"stick up, d-pad down", 0, -32768, SDL_HAT_DOWN, KEYDIR_UP, 2},
        {"stick at y 55534, d-pad up", 0, 22766, SDL_HAT_UP, KEYDIR_UP, 2},
        {"stick at y 55535, d-pad up", 0, 22767, SDL_HAT_UP, KEYDIR_DOWN, 8},
    };
    CheckPoll(pad, cases, std::size(cases));
}

// The title scene as the game runs it: a headless display, title settings
// with save slots, and the menu input on the game's input device 0; what it
// replaced comes back when it goes.
class cTitleMenuScope {
public:
    cTitleMenuScope() {
        bDisplay = DDStartProfile({1, 32, 1, "D3D32"}, 640, 480);
        recSystem = cSystemData();
        recSystem.m_bUseSaveSlots = 1;
        game.m_nFadeStep = 10;
        SetFrontEndHost(&host);
        SetGameState(&game);
        SetMenuInput(&Input_List.At(0));
        Cursor_Menu.Reset();
    }
    ~cTitleMenuScope() {
        Cursor_Menu.Reset();
        SetMenuInput(pSavedMenu);
        SetGameState(pSavedState);
        SetFrontEndHost(pSavedHost);
        recSystem = savedSystem;
        if (bDisplay) DDEnd();
    }
    cTempDir dir;
    cFakeFrontEndHost host;
    cGameState game;
    bool bDisplay = false;

private:
    const cSystemData savedSystem = recSystem;
    IFrontEndHost* pSavedHost = &GetFrontEndHost();
    cGameState* pSavedState = &GetGameState();
    cInputState* pSavedMenu = &GetMenuInput();
};

// The title menu walks down with the d-pad of a pad whose stick rests a
// little off centre: a step on the press, the next after the repeat wait.
TEST_F(PadInput, TheTitleMenuWalksWithTheDpad) {
    cTitleMenuScope scope;
    ASSERT_TRUE(scope.bDisplay);
    cVirtualPad pad(2, 1);
    ASSERT_EQ(pad.Error(), "");
    SetPad(pad, 300, -300, SDL_HAT_CENTERED);
    cTitleScene title;
    auto frame = [&] {
        Game_Main.UpdateInput();
        title.Run();
    };
    for (int i = 0; i < 60 && title.m_nState != TITLESTATE_MENU; i++) frame();
    ASSERT_EQ(title.m_nState, TITLESTATE_MENU);
    frame();
    ASSERT_EQ(Cursor_Menu.Cur().nY, 0);
    pad.SetHat(SDL_HAT_DOWN);
    std::vector<int> vRow;
    for (int i = 0; i < 19; i++) {
        frame();
        vRow.push_back(Cursor_Menu.Cur().nY);
    }
    const std::vector<int> vWant = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(vRow, vWant);
    pad.SetHat(SDL_HAT_CENTERED);
    frame();
    pad.SetHat(SDL_HAT_UP);
    frame();
    EXPECT_EQ(Cursor_Menu.Cur().nY, 1);
}

}  // namespace
