#pragma once
// The frame a window manager puts around a window (title bar and borders),
// known before the window is shown, so that a place can be chosen where the
// whole framed window lies on the screen.
#include <cstdint>

struct SDL_Window;

struct WINDOWFRAME {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
    // The window's manager frames windows and was asked, but its answer had
    // not come when the wait ended: the frame is still to come, and the
    // toolkit takes it when it comes (see GetToldWindowFrame).
    bool bLate = false;
};

// The frame's thickness on each side as the window's manager tells it
// (_NET_FRAME_EXTENTS). A window the manager has not framed yet has none to
// tell: the manager is asked for the frame it would give
// (_NET_REQUEST_FRAME_EXTENTS), again each nAskAgainMs while no answer has
// come (a manager that has only just started may drop the request), and its
// answer is waited for at most nWaitMs, less at a close (a termination
// signal or a close request ends the wait at once). No frame (all 0) off
// X11, or without a window manager that names the request among what it
// supports; no frame and bLate when the answer did not come within the
// wait. A window waits once: a later call for the same window reads what
// has come and neither asks nor waits again.
WINDOWFRAME GetWindowFrame(SDL_Window* lpWindow, uint32_t nWaitMs = 1000, uint32_t nAskAgainMs = 250);

// The frame the toolkit has taken from the window's manager so far (its
// event handling reads the frame whenever the manager changes it), without
// asking or waiting. False while it knows of no frame.
bool GetToldWindowFrame(SDL_Window* lpWindow, WINDOWFRAME* pFrame);
