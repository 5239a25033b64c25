#pragma once
// The game window on an X server of the test's own, with the dialog host, the
// frame presenter and the box handler that the program installs, for tests
// of dialogs and boxes drawn in a real window.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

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
