/*
 * Keeps the place the start gave the window, then on a later main-loop turn fits it again once the
 * frame is known, moving the window and resizing it when the place was sized. The three file-local
 * values are set together by KeepPlaceForLateFrame and cleared by the first FitPlaceToLateFrame
 * that sees a known frame or no window.
 */
#include "shell/LateFramePlace.h"

#include <SDL2/SDL.h>

#include "platform/WindowFrame.h"
#include "shell/MainWindow.h"

namespace {
bool bKept = false;
bool bKeptSized = false;
cWindowData Kept_Place;
}  // namespace

void KeepPlaceForLateFrame(const cWindowData& placed, bool bSized) {
    Kept_Place = placed;
    bKeptSized = bSized;
    bKept = true;
}

void FitPlaceToLateFrame() {
    if (!bKept) return;
    SDL_Window* w = Wnd_Main.m_hWnd;
    WINDOWFRAME frame;
    // With no window the kept place is dropped at once; with a window, each turn waits until the
    // frame is told.
    if (w && !GetToldWindowFrame(w, &frame)) return;
    bKept = false;
    if (!w || (SDL_GetWindowFlags(w) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)))
        return;
    // Still where the start put it: the client area at the kept corner, or,
    // framed since, inside the frame whose corner is there.
    int x = 0, y = 0;
    SDL_GetWindowPosition(w, &x, &y);
    const bool bUnframed = x == Kept_Place.m_nX && y == Kept_Place.m_nY;
    // With a kept corner of (100, 50) and a frame of left 4 and top 30, a window at (100, 50) or
    // (104, 80) counts as unmoved.
    const bool bFramed = x == Kept_Place.m_nX + frame.nLeft && y == Kept_Place.m_nY + frame.nTop;
    if (!bUnframed && !bFramed) return;
    cWindowData fitted = Kept_Place;
    ClampWindowPlacement(fitted, GetUsableDisplayArea(), frame);
    // When the clamp changed nothing, the window is left where it is.
    if (fitted.m_nX == Kept_Place.m_nX && fitted.m_nY == Kept_Place.m_nY &&
        fitted.m_nWidth == Kept_Place.m_nWidth && fitted.m_nHeight == Kept_Place.m_nHeight)
        return;
    if (bKeptSized) Wnd_Main.SetClientSize(fitted.m_nWidth, fitted.m_nHeight);
    Wnd_Main.MoveTo(fitted.m_nX, fitted.m_nY);
}
