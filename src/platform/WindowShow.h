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
// the window as shown; otherwise it learns it when the map comes. A close
// (a termination signal or a close request) ends the wait at once.
WINDOWSHOW ShowWindowBounded(SDL_Window* lpWindow, const WINDOWSHOWWAIT& wait = WINDOWSHOWWAIT());
// The number of map requests the last ShowWindowBounded made (0 for the
// toolkit's own show).
int LastWindowShowRequests();
// For a window whose ShowWindowBounded ended without a map, called at each
// turn of the loop that serves the window's events: makes the map request
// again once the last one has waited nAskAgainMs unanswered (a manager that
// lost every request of the show's wait gets one more), until the window is
// mapped. Never waits. True while the window is still not mapped; false
// for any other window (one shown, or minimised since it was shown, is not
// asked for).
bool AskAgainWhileNotMapped(SDL_Window* lpWindow, uint32_t nAskAgainMs = WINDOWSHOWWAIT().nAskAgainMs);
// The map requests AskAgainWhileNotMapped has made for the window so far.
int LaterWindowShowRequests(SDL_Window* lpWindow);
