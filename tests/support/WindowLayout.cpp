/*
 * Reads a window's client place and size, the frame extents the manager announced, its maximised
 * state and the top-level window that holds it. Read takes all of these under a server grab, so
 * the manager cannot move anything between two of the reads. It reads into a local copy and fills
 * the caller's layout only when every part was read.
 */
#include "WindowLayout.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "XProperty.h"
#include "XServer.h"

namespace {

// Both maximised states in _NET_WM_STATE.
bool HasMaximizedStates(Display* d, Window w) {
    // A window without the property gives an empty list, so it counts as not maximised.
    const std::vector<unsigned long> v = AtomProperty(d, w, "_NET_WM_STATE");
    auto has = [&](const char* pszState) {
        return std::find(v.begin(), v.end(), XInternAtom(d, pszState, False)) != v.end();
    };
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The child of the root that holds w (w itself when it is one).
bool TopLevel(Display* d, Window w, Window* pTop) {
    const Window root = DefaultRootWindow(d);
    for (;;) {
        Window r = 0, parent = 0, *pChildren = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &r, &parent, &pChildren, &n)) return false;
        if (pChildren) XFree(pChildren);
        // A parent of 0 means w is the root itself, which is then its own top level.
        if (parent == root || parent == 0) {
            *pTop = w;
            return true;
        }
        w = parent;
    }
}

bool ReadLocked(Display* d, Window w, WINDOWLAYOUT* p) {
    const Window root = DefaultRootWindow(d);
    XWindowAttributes wa;
    Window child = 0;
    // Fails when the window is gone, before any field is filled.
    if (!XGetWindowAttributes(d, w, &wa) || !XTranslateCoordinates(d, w, root, 0, 0, &p->nX, &p->nY, &child))
        return false;
    p->nW = wa.width;
    p->nH = wa.height;
    // _NET_FRAME_EXTENTS: left, right, top, bottom; zeros without a frame.
    auto side = [&](int i) { return static_cast<int>(std::max(0L, CardinalProperty(d, w, "_NET_FRAME_EXTENTS", i))); };
    // A missing property gives -1 from CardinalProperty, which is clamped to 0 here.
    p->nLeft = side(0);
    p->nRight = side(1);
    p->nTop = side(2);
    p->nBottom = side(3);
    p->bMaximized = HasMaximizedStates(d, w);
    Window top = 0;
    XWindowAttributes ta;
    int nInX = 0, nInY = 0;
    if (!TopLevel(d, w, &top) || !XGetWindowAttributes(d, top, &ta) ||
        !XTranslateCoordinates(d, top, root, 0, 0, &nInX, &nInY, &child))
        return false;
    // The translated corner is inside the window's own border.
    p->nOuterX = nInX - ta.border_width;
    p->nOuterY = nInY - ta.border_width;
    // With a border of 1 and an inner corner at 100,50 of 640x480, the outer window is 99,49 and
    // 642x482.
    p->nOuterW = ta.width + 2 * ta.border_width;
    p->nOuterH = ta.height + 2 * ta.border_width;
    return true;
}

}  // namespace

// A client at 10,30 of 640x480 with extents of 2 left, 2 right, 26 top and 2 bottom agrees only
// with an outer window at 8,4 of 644x508.
bool WINDOWLAYOUT::FrameAgrees() const {
    return nOuterX == nX - nLeft && nOuterY == nY - nTop && nOuterW == nW + nLeft + nRight &&
           nOuterH == nH + nTop + nBottom;
}

std::ostream& operator<<(std::ostream& os, const WINDOWLAYOUT& l) {
    return os << "client " << l.nW << "x" << l.nH << " at " << l.nX << "," << l.nY << "; frame told left " << l.nLeft
              << " right " << l.nRight << " top " << l.nTop << " bottom " << l.nBottom << "; outer window "
              << l.nOuterW << "x" << l.nOuterH << " at " << l.nOuterX << "," << l.nOuterY
              << (l.bMaximized ? "; maximised" : "; not maximised");
}

cWindowLayout::cWindowLayout(const cXServer& x) {
    if (!x.Missing().empty()) return;
    // DisplayEnv gives "DISPLAY=:n"; the prefix's size minus its terminator leaves ":n".
    m_lpDisplay = XOpenDisplay(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1).c_str());
}

cWindowLayout::~cWindowLayout() {
    if (m_lpDisplay) XCloseDisplay(m_lpDisplay);
}

bool cWindowLayout::Read(unsigned long nWindow, WINDOWLAYOUT* pLayout) {
    if (!m_lpDisplay || !nWindow) return false;
    WINDOWLAYOUT l;
    XGrabServer(m_lpDisplay);
    const bool bRead = ReadLocked(m_lpDisplay, nWindow, &l);
    // The ungrab is only queued by Xlib, and the sync sends it. Without the sync, the server could
    // stay grabbed and stall the manager and the game.
    XUngrabServer(m_lpDisplay);
    XSync(m_lpDisplay, False);
    // The caller's layout is left untouched on failure.
    if (bRead) *pLayout = l;
    return bRead;
}
