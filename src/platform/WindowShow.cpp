#include "platform/WindowShow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/CloseRequest.h"

namespace {

std::atomic<int> nLastRequests{0};

bool IsMapped(Display* lpDisplay, Window nWindow) {
    XWindowAttributes attr;
    // A window mapped inside a frame that is not yet mapped is IsUnviewable:
    // its window manager is showing it.
    return XGetWindowAttributes(lpDisplay, nWindow, &attr) && attr.map_state != IsUnmapped;
}

void AskForMap(Display* lpDisplay, Window nWindow) {
    XMapRaised(lpDisplay, nWindow);
    XFlush(lpDisplay);
}

// A window whose show ended without a map keeps, beside the toolkit's own
// data, when its map was last asked for and how many times it has been
// asked for since (values, not pointers: nothing to free when it goes).
constexpr const char* ASKED_AT = "mossgrove.map-asked-at";
constexpr const char* ASKED_LATER = "mossgrove.map-asked-later";
constexpr uintptr_t MARK = uintptr_t(1) << 32;   // never a null pointer

void NoteAsked(SDL_Window* lpWindow, uint32_t nAt) {
    SDL_SetWindowData(lpWindow, ASKED_AT, reinterpret_cast<void*>(MARK | nAt));
}

bool WhenAsked(SDL_Window* lpWindow, uint32_t* pAt) {
    const auto n = reinterpret_cast<uintptr_t>(SDL_GetWindowData(lpWindow, ASKED_AT));
    *pAt = static_cast<uint32_t>(n);
    return n != 0;
}

void ForgetAsked(SDL_Window* lpWindow) { SDL_SetWindowData(lpWindow, ASKED_AT, nullptr); }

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
    AskForMap(lpDisplay, nWindow);
    nLastRequests = 1;
    while (!IsMapped(lpDisplay, nWindow)) {
        const uint32_t nNow = GetRealTicks();
        if (nNow - nStart >= wait.nWaitMs || IsCloseAsked()) {
            // Asked for again by whoever serves the window's events.
            NoteAsked(lpWindow, nAsked);
            return WINDOWSHOW_NOT_MAPPED;
        }
        if (nNow - nAsked >= wait.nAskAgainMs) {
            // An unmapped window asks again: a window manager that dropped
            // the first request gets a new one.
            AskForMap(lpDisplay, nWindow);
            nAsked = nNow;
            nLastRequests++;
        }
        SDL_Delay(5);
    }
    // Mapped: SDL's show finds it so, marks it shown and does not wait.
    SDL_ShowWindow(lpWindow);
    return WINDOWSHOW_MAPPED;
}

bool AskAgainWhileNotMapped(SDL_Window* lpWindow, uint32_t nAskAgainMs) {
    uint32_t nAsked = 0;
    if (!lpWindow || !WhenAsked(lpWindow, &nAsked)) return false;
    // A map that came is taken by SDL's event handling: the window is shown,
    // or, minimised since, no longer hidden only by its manager's choice.
    const uint32_t nFlags = SDL_GetWindowFlags(lpWindow);
    if (!(nFlags & SDL_WINDOW_HIDDEN) || (nFlags & SDL_WINDOW_MINIMIZED)) {
        ForgetAsked(lpWindow);
        return false;
    }
    const uint32_t nNow = GetRealTicks();
    if (nNow - nAsked < nAskAgainMs) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(lpWindow, &info) || info.subsystem != SDL_SYSWM_X11) {
        ForgetAsked(lpWindow);
        return false;
    }
    if (IsMapped(info.info.x11.display, info.info.x11.window)) {
        // Mapped, its notification not yet taken: SDL's show finds it so.
        ForgetAsked(lpWindow);
        SDL_ShowWindow(lpWindow);
        return false;
    }
    AskForMap(info.info.x11.display, info.info.x11.window);
    NoteAsked(lpWindow, nNow);
    const auto nLater = reinterpret_cast<uintptr_t>(SDL_GetWindowData(lpWindow, ASKED_LATER));
    SDL_SetWindowData(lpWindow, ASKED_LATER, reinterpret_cast<void*>(nLater + 1));
    return true;
}

int LaterWindowShowRequests(SDL_Window* lpWindow) {
    return lpWindow ? static_cast<int>(reinterpret_cast<uintptr_t>(SDL_GetWindowData(lpWindow, ASKED_LATER))) : 0;
}

int LastWindowShowRequests() { return nLastRequests; }
