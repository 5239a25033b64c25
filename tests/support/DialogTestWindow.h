#pragma once
// The game window on an X server of the test's own, with the dialog host, the
// frame presenter and the box handler that the program installs, for tests
// of dialogs and boxes drawn in a real window.
#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"
#include "dialog/DialogOverlay.h"
#include "dialog/Hook.h"
#include "shell/MainWindow.h"
#include "dialog/MessageDlg.h"
#include "shell/ShellState.h"
#include "support/XServer.h"

// Open() shows the window over a plain picture; everything is put back after.
class cDialogTestWindow {
public:
    bool Open(std::string* pWhy) {
        if (!m_x.Missing().empty()) {
            *pWhy = m_x.Missing();
            return false;
        }
        const char* psz = std::getenv("DISPLAY");
        m_strPrevDisplay = psz ? psz : "";
        m_bHadDisplay = psz != nullptr;
        const char* pszDriver = std::getenv("SDL_VIDEODRIVER");
        m_strPrevDriver = pszDriver ? pszDriver : "";
        m_bHadDriver = pszDriver != nullptr;
        setenv("DISPLAY", m_x.DisplayEnv().substr(8).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *pWhy = SDL_GetError();
            return false;
        }
        m_bVideo = true;
        m_win = SDL_CreateWindow("mossgrove dialog test", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
        if (!m_win || !PresenterAttachWindow(m_win)) {
            *pWhy = SDL_GetError();
            return false;
        }
        std::vector<uint32_t> frame(640 * 480, 0x204080u);
        PresenterSubmit(frame.data(), 640, 480, 640 * 4, PRESENT_XRGB8888, nullptr);
        hWndMain = m_win;
        SetDialogHost(&GetDialogOverlayHost());
        SetMainThread();
        SetWindowBoxHandler(ShowWindowBox);
        return true;
    }
    ~cDialogTestWindow() {
        SetWindowBoxHandler(nullptr);
        SetDialogHost(nullptr);
        SetDialogOverlayFrameHook(nullptr);
        UnhookKeyboard();
        hWndMain = nullptr;
        PresenterAttachWindow(nullptr);
        if (m_win) SDL_DestroyWindow(m_win);
        if (m_bVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (m_bHadDriver) setenv("SDL_VIDEODRIVER", m_strPrevDriver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
        if (m_bHadDisplay) setenv("DISPLAY", m_strPrevDisplay.c_str(), 1);
        else unsetenv("DISPLAY");
    }

    Uint32 Id() const { return SDL_GetWindowID(m_win); }

    cXServer m_x{false};
    SDL_Window* m_win = nullptr;

private:
    std::string m_strPrevDisplay, m_strPrevDriver;
    bool m_bHadDisplay = false, m_bHadDriver = false;
    bool m_bVideo = false;
};

// A player's quick tap of one real key in a dialog, whatever the machine's
// load: the dialog has the key down in exactly one of its frames. A dialog's
// text field repeats a key held on by the clock of its frames, so a key held
// across slow frames (a loaded machine may take longer than the repeat delay
// between the press and the release that xdotool sends) would act twice.
// Here the frame that took the key-down waits, in the frame hook, until the
// key is up on the server again and SDL has the key-up; the next frame sees
// it up.
class cKeyTap {
public:
    explicit cKeyTap(SDL_Scancode sc) : m_sc(sc) { SDL_AddEventWatch(Watch, this); }
    ~cKeyTap() { SDL_DelEventWatch(Watch, this); }
    cKeyTap(const cKeyTap&) = delete;
    cKeyTap& operator=(const cKeyTap&) = delete;

    // In the dialog's frame hook, last (the main thread).
    void InFrame() {
        if (m_nDowns <= m_nHeld) return;
        m_nHeld = m_nDowns.load();
        m_bHolding = true;
        const uint32_t nStart = GetRealTicks();
        while (!m_bReleased && GetRealTicks() - nStart < cXServer::WAIT_MS) SleepMs(2);
        while (m_nUps < m_nHeld && GetRealTicks() - nStart < cXServer::WAIT_MS) {
            SDL_PumpEvents();
            SleepMs(2);
        }
        m_bReleased = false;
        m_bHolding = false;
    }
    // On the player's thread: the key goes down, and up once a frame has
    // taken it; true once that frame is done. fnEnded: the dialog has ended
    // (no frame will take the key).
    bool Tap(cXServer& x, const std::string& strKey, const std::function<bool()>& fnEnded) {
        const int nWant = m_nDowns + 1;
        if (!x.SendKeyEvent(strKey, true)) return false;
        auto waitFor = [](const std::function<bool()>& fn) {
            const uint32_t nStart = GetRealTicks();
            while (!fn()) {
                if (GetRealTicks() - nStart >= cXServer::WAIT_MS) return false;
                SleepMs(2);
            }
            return true;
        };
        const bool bHeld = waitFor([&] { return (m_bHolding && m_nHeld >= nWant) || fnEnded(); });
        const bool bUp = x.SendKeyEvent(strKey, false);
        m_bReleased = true;
        return bHeld && bUp && waitFor([&] { return (!m_bHolding && m_nUps >= nWant) || fnEnded(); });
    }

private:
    static int Watch(void* p, SDL_Event* ev) {
        auto& tap = *static_cast<cKeyTap*>(p);
        if ((ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP) && ev->key.keysym.scancode == tap.m_sc &&
            !ev->key.repeat)
            (ev->type == SDL_KEYDOWN ? tap.m_nDowns : tap.m_nUps)++;
        return 1;
    }

    const SDL_Scancode m_sc;
    std::atomic<int> m_nDowns{0}, m_nUps{0};
    std::atomic<int> m_nHeld{0};
    std::atomic<bool> m_bHolding{false}, m_bReleased{false};
};
