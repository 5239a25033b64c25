// The keypad in a file dialog, pressed with real keys on an X server of the
// test's own. With NumLock off the keypad's 8, 2, 3 and 7 are the keyboard's
// Up, Down, Page Down and Home: the keyboard hook takes them as those keys,
// so they move the list's choice as the arrow and page keys do. Each key is
// let go once the window has shown what it did, as a player lets a key go.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "project/SystemIni.h"
#include "dialog/DialogOverlay.h"
#include "dialog/FileDlg.h"
#include "dialog/Hook.h"
#include "support/DialogTestWindow.h"
#include "support/TempDir.h"

namespace {

// A bound on every wait of the player (a wait that runs out is a failure):
// long, since only a failure waits that long.
constexpr uint32_t KEYPAD_WAIT_MS = cXServer::WAIT_MS;

struct KEYPADWATCH {
    std::atomic<int> nFrames{0};
    std::atomic<int> nSel{-2};            // the list's choice as the last frame showed it
    std::atomic<int> nDowns{0}, nUps{0};  // keypad key events SDL took from the server
    std::atomic<bool> bNumLock{false};
    std::atomic<bool> bDone{false};
};

int WatchKeypad(void* p, SDL_Event* ev) {
    KEYPADWATCH& w = *static_cast<KEYPADWATCH*>(p);
    if ((ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP) && !ev->key.repeat &&
        ev->key.keysym.scancode >= SDL_SCANCODE_KP_1 && ev->key.keysym.scancode <= SDL_SCANCODE_KP_0)
        (ev->type == SDL_KEYDOWN ? w.nDowns : w.nUps)++;
    return 1;
}

// The player's part: each keypad key and the choice it leaves; empty when
// every step was seen, else the step that went wrong.
std::string PlayKeypad(cXServer& x, unsigned long nWindow, KEYPADWATCH& w) {
    auto waitFor = [&](const std::function<bool()>& fn) {
        const uint32_t nStart = GetRealTicks();
        while (!fn()) {
            if (GetRealTicks() - nStart > KEYPAD_WAIT_MS) return false;
            SleepMs(2);
        }
        return true;
    };
    // Two frames drawn after SDL took the key event: the dialog has had it.
    auto taken = [&](std::atomic<int>& nSeen, int nCount) {
        if (!waitFor([&] { return nSeen >= nCount; })) return false;
        const int nFrame = w.nFrames;
        return waitFor([&] { return w.nFrames >= nFrame + 2; });
    };
    if (!waitFor([&] { return w.nFrames >= 3; })) return "the dialog did not come up";
    if (!x.FocusWindow(nWindow)) return "no focus for the window";
    if (w.bNumLock) return "NumLock is on";
    // The list: "..", "a.stg4_854", "b.stg4_854"; nothing chosen at first.
    const struct {
        const char* pszKey;
        int nSel;
    } aStep[] = {{"KP_Down", 0}, {"KP_Down", 1}, {"KP_Down", 2}, {"KP_Up", 1}, {"KP_Home", 0}, {"KP_Next", 2}};
    int n = 0;
    for (const auto& s : aStep) {
        n++;
        if (!x.SendKeyEvent(s.pszKey, true)) return "xdotool failed";
        const bool bDown = taken(w.nDowns, n);
        if (!x.SendKeyEvent(s.pszKey, false)) return "xdotool failed";
        if (!bDown || !taken(w.nUps, n)) return std::string("the key never reached the window: ") + s.pszKey;
        if (!waitFor([&] { return w.nSel == s.nSel; }))
            return "after " + std::string(s.pszKey) + " (step " + std::to_string(n) + "): the choice is " +
                   std::to_string(w.nSel.load()) + ", not " + std::to_string(s.nSel);
    }
    return "";
}

TEST(FileDialogKeypad, WithNumLockOffTheKeypadMovesTheListsChoiceAsTheArrowsDo) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(gw.m_win, &info)) << SDL_GetError();
    const unsigned long nWindow = info.info.x11.window;
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("data/stg4/a.stg4_854", "x"));
    ASSERT_TRUE(dir.WriteFile("data/stg4/b.stg4_854", "x"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 0;

    KEYPADWATCH w;
    SDL_AddEventWatch(WatchKeypad, &w);
    SetDialogOverlayFrameHook([&](cDialog& dlg, int, SDL_Renderer*) {
        auto& file = static_cast<cFileDlg&>(dlg);
        w.nSel = file.m_nSel;
        w.bNumLock = (SDL_GetModState() & KMOD_NUM) != 0;
        w.nFrames++;
        if (w.bDone) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    std::string strStep;
    std::thread player([&] {
        strStep = PlayKeypad(gw.m_x, nWindow, w);
        w.bDone = true;
    });
    std::string strPath;
    const int r = ShowFileDialog(FILEMODE_LOADSTAGE, strPath);
    player.join();
    SetDialogOverlayFrameHook(nullptr);
    SDL_DelEventWatch(WatchKeypad, &w);
    bEnglish = bPrevEnglish;
    if (strStep == "NumLock is on") GTEST_SKIP() << "the server's NumLock is on";
    EXPECT_EQ(strStep, "");
    EXPECT_EQ(r, 0);   // closed, nothing opened
}

}  // namespace
