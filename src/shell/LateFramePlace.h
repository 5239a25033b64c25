#pragma once
// The main window's place from Window.dat when the window manager's frame
// came later than the start could wait for it. The start fits the place
// with the frame it knows, none then, so the frame's far sides may fall
// past the screen's edges: the start keeps the place, and once the frame
// is known the place is fitted again with it, as it is where the frame
// comes in time. A slow window manager leaves the framed window where a
// quick one does.
#include "shell/WindowData.h"

// Kept by the start: the place it gave the window (the outer corner, and
// the client size where the file sizes the window) without the frame.
void KeepPlaceForLateFrame(const cWindowData& placed, bool bSized);
// At each turn of the main loop: once the frame is known (the toolkit takes
// it whenever the manager tells it), fits the kept place to the usable area
// with the frame and puts the window there, then forgets the place. A
// window moved since (by its player or its manager), maximised, minimised
// or in full screen keeps where it is. Never waits.
void FitPlaceToLateFrame();
