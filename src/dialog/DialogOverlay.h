#pragma once
// The dialog host of the game: a modal dialog is drawn with Dear ImGui inside
// the game window, over the last presented frame, on the main thread. The
// window is the presenter's (or the main window, to which the presenter is
// then attached, as before the display is set up). The picture keeps its
// 640x480 proportion; in full screen the dialog is scaled with it.
#include <functional>
#include <string>

#include "dialog/Dialog.h"

struct SDL_Renderer;

IDialogHost& GetDialogOverlayHost();

// Called once per frame of a running dialog, after the frame is rendered and
// before it is presented (tests read the pixels and push input events here).
using DIALOGFRAMEHOOK = std::function<void(cDialog& dlg, int nFrame, SDL_Renderer* lpRenderer)>;
void SetDialogOverlayFrameHook(DIALOGFRAMEHOOK fn);

// The input method's composition while one is open (UTF-8), for showing it
// beside the field it goes to.
const std::string& GetDialogComposition();

// The picture's place in an output of w x h: the largest 4:3 rectangle,
// centred. Scale is output pixels per client pixel.
struct CLIENTVIEW {
    float fX = 0, fY = 0, fScale = 1;
};
CLIENTVIEW GetClientView(int nOutW, int nOutH);

// The dialogs' look: Dear ImGui's dark style with opaque backgrounds, set
// in the current context.
void SetDialogStyle();

// Where a dialog's window is drawn, in window pixels.
struct DIALOGPLACE {
    float fX = 0, fY = 0, fW = 0, fH = 0;
};
// Draws the dialog's window in the current frame (between ImGui's NewFrame
// and Render) at its place in the picture vWin (bOwnWindow: a window of its
// own, which it fills), scaled by the frame's font scale. True when it drew
// a character the dialogs' font does not hold yet: the frame is then drawn
// again once the font is built anew.
bool DrawDialogWindow(cDialog& dlg, const CLIENTVIEW& vWin, bool bOwnWindow, DIALOGPLACE* pPlace);
// The place the input method was last given for its list of candidates, in
// window pixels: a strip 20 pixels high right below the dialog's window and
// as wide as it, so that the list never covers the field typed into.
DIALOGPLACE GetDialogTextInputPlace();
