/*
 * Fills a rectangle of another program's window over a connection of its own to the test's X
 * server. It syncs, so the fill has been drawn before Paint returns.
 */
#include "WindowMark.h"

#include <X11/Xlib.h>

#include "XServer.h"

cWindowMark::cWindowMark(const cXServer& x) {
    if (!x.Missing().empty()) return;
    m_lpDisplay = XOpenDisplay(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1).c_str());
}

cWindowMark::~cWindowMark() {
    if (m_lpDisplay) XCloseDisplay(m_lpDisplay);
}

bool cWindowMark::Paint(unsigned long nWindow, int x, int y, int w, int h, uint32_t nRgb) {
    if (!m_lpDisplay || !nWindow || w <= 0 || h <= 0) return false;
    XWindowAttributes wa;
    // A window that has gone fails here, before anything is drawn.
    if (!XGetWindowAttributes(m_lpDisplay, nWindow, &wa)) return false;
    // The server's 24-bit TrueColor visual: the pixel value is the colour.
    GC gc = XCreateGC(m_lpDisplay, nWindow, 0, nullptr);
    XSetForeground(m_lpDisplay, gc, nRgb);
    XFillRectangle(m_lpDisplay, nWindow, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(m_lpDisplay, gc);
    // Waits until the server has processed the fill, which the promise of Paint's result rests on.
    XSync(m_lpDisplay, False);
    return true;
}
