#include "platform/WindowShow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

#include "platform/Clock.h"

namespace {

std::atomic<int> nLastRequests{0};

bool IsMapped(Display* lpDisplay, Window nWindow) {
    XWindowAttributes attr;
    // A window mapped inside a frame that is not yet mapped is IsUnviewable:
    // its window manager is showing it.
    return XGetWindowAttributes(lpDisplay, nWindow, &attr) && attr.map_state != IsUnmapped;
}

}  // namespace

WINDOWSHOW ShowWindowBounded(SDL_Window* lpWindow, const WINDOWSHOWWAIT& wait) {
    nLastRequests = 0;
    if (!lpWindow) return WINDOWSHOW_NOT_MAPPED;
    if (!(SDL_GetWindowFlags(lpWindow) & SDL_WINDOW_HIDDEN)) return WINDOWSHOW_MAPPED;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(lpWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_ShowWindow(lpWindow);
        return WINDOWSHOW_BY_TOOLKIT;
    }
    Display* lpDisplay = info.info.x11.display;
    const Window nWindow = info.info.x11.window;
    // Only the state of the window is asked for: the map notification stays
    // in the queue for SDL's own event handling.
    const uint32_t nStart = GetRealTicks();
    uint32_t nAsked = nStart;
    XMapRaised(lpDisplay, nWindow);
    XFlush(lpDisplay);
    nLastRequests = 1;
    while (!IsMapped(lpDisplay, nWindow)) {
        const uint32_t nNow = GetRealTicks();
        if (nNow - nStart >= wait.nWaitMs) return WINDOWSHOW_NOT_MAPPED;
        if (nNow - nAsked >= wait.nAskAgainMs) {
            // An unmapped window asks again: a window manager that dropped
            // the first request gets a new one.
            XMapRaised(lpDisplay, nWindow);
            XFlush(lpDisplay);
            nAsked = nNow;
            nLastRequests++;
        }
        SDL_Delay(5);
    }
    // Mapped: SDL's show finds it so, marks it shown and does not wait.
    SDL_ShowWindow(lpWindow);
    return WINDOWSHOW_MAPPED;
}

int LastWindowShowRequests() { return nLastRequests; }
