#pragma once
// Showing a window that was made hidden, without waiting on the window
// system for ever.
//
// SDL's own show, on X11, asks for the map and then waits for the map
// notification with no time limit. A window manager that is only starting
// takes the map request over and may drop it (openbox, started at the same
// moment as the game, did so in 6 starts of 40): nothing then
// ever maps the window and the game hangs before its first frame, where
// only a kill ends it. Here the map is asked for, asked again while no map
// has come, and waited for a bounded time; the game goes on after it either
// way (a map that comes later is taken as SDL takes any map).
#include <cstdint>

struct SDL_Window;

enum WINDOWSHOW : int {
    WINDOWSHOW_MAPPED,       // the window is on the screen (or being shown by its window manager)
    WINDOWSHOW_NOT_MAPPED,   // no map within the wait: the window may come later
    WINDOWSHOW_BY_TOOLKIT,   // not an X11 window: the toolkit's own show
};

struct WINDOWSHOWWAIT {
    uint32_t nWaitMs = 5000;       // the longest wait for the map
    uint32_t nAskAgainMs = 250;    // a map request not answered this long is made again
};

// Shows a window made hidden (SDL_WINDOW_HIDDEN); a window already shown
// counts as mapped. Where it returns WINDOWSHOW_MAPPED the toolkit knows
// the window as shown; otherwise it learns it when the map comes.
WINDOWSHOW ShowWindowBounded(SDL_Window* lpWindow, const WINDOWSHOWWAIT& wait = WINDOWSHOWWAIT());
// The number of map requests the last ShowWindowBounded made (0 for the
// toolkit's own show).
int LastWindowShowRequests();
