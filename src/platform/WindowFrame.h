#pragma once
// The frame a window manager puts around a window (title bar and borders),
// known before the window is shown, so that a place can be chosen where the
// whole framed window lies on the screen.
#include <cstdint>

struct SDL_Window;

struct WINDOWFRAME {
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

// The frame's thickness on each side as the window's manager tells it
// (_NET_FRAME_EXTENTS). A window the manager has not framed yet has none to
// tell: the manager is asked for the frame it would give
// (_NET_REQUEST_FRAME_EXTENTS), again while no answer has come (a manager
// that has only just started may drop the request), and its answer is
// waited for at most nWaitMs. No frame (all 0) off X11, without a window
// manager that names the request among what it supports, or when the
// manager does not answer.
WINDOWFRAME GetWindowFrame(SDL_Window* lpWindow, uint32_t nWaitMs = 1000);
