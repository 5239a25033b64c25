#pragma once
// Where the game window was when the game last closed in window mode,
// "user_data\Window.dat".
#include <cstdint>
#include <functional>

#include "foundation/Record.h"
#include "platform/WindowFrame.h"

// A rectangle of the desktop: position and size.
struct DISPLAYAREA {
    int nX = 0;
    int nY = 0;
    int nWidth = 0;
    int nHeight = 0;
};

constexpr int WINDOW_MIN_CLIENT = 100;
// The game's client area, the size of its pictures, which the window has
// unless the player may size it.
constexpr int GAME_CLIENT_W = 640;
constexpr int GAME_CLIENT_H = 480;

class cWindowData : public cRecord {
public:
    cWindowData();
    void RegisterFields(int nVer) override;
    // The base read, then the placement is brought inside the usable display.
    void Read(cDataFile* fp) override;
    void Set(int nX, int nY, int nWidth, int nHeight, int bMaximized);

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bMaximized = 0;
};

extern cWindowData Window_Data;

// Client size between 100x100 and what the usable area leaves inside the
// window manager's frame, and a position of the outer corner that keeps the
// whole framed window inside the area. Bounding only the left and top edges
// by the display's size would let a file written with the window on a larger
// or a removed display put the whole window past the right or bottom edge,
// out of the player's reach, and a size of 0 or less would leave no client
// area to draw in: the whole window is brought back instead. The frame counts
// too: a client area that fits while its title bar and borders do not leaves
// the window's bottom below the screen.
void ClampWindowPlacement(cWindowData& data, const DISPLAYAREA& usable, const WINDOWFRAME& frame = WINDOWFRAME());

// The usable area of the desktop (the main window's display, without task
// bars). The shell installs the SDL query; without one a 1920x1080 desktop
// is assumed.
DISPLAYAREA GetUsableDisplayArea();
void SetUsableDisplayProvider(std::function<DISPLAYAREA()> fn);

// The frame the window manager puts around the main window (the shell
// installs the query of platform/WindowFrame.h); without one, no frame.
WINDOWFRAME GetMainWindowFrame();
void SetWindowFrameProvider(std::function<WINDOWFRAME()> fn);
