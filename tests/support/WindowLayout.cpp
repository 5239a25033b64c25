#include "WindowLayout.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <ostream>

#include "XServer.h"

namespace {

// The four numbers of _NET_FRAME_EXTENTS (left, right, top, bottom); zeros
// when the window has none.
void FrameExtents(Display* d, Window w, long aExtents[4]) {
    for (int i = 0; i < 4; i++) aExtents[i] = 0;
    const Atom a = XInternAtom(d, "_NET_FRAME_EXTENTS", True);
    if (a == None) return;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    if (XGetWindowProperty(d, w, a, 0, 4, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter, &p) == Success && p &&
        nFormat == 32 && nItems == 4)
        for (int i = 0; i < 4; i++) aExtents[i] = reinterpret_cast<long*>(p)[i];
    if (p) XFree(p);
}

bool HasMaximizedStates(Display* d, Window w) {
    const Atom a = XInternAtom(d, "_NET_WM_STATE", True);
    if (a == None) return false;
    const Atom vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    bool bVert = false, bHorz = false;
    if (XGetWindowProperty(d, w, a, 0, 64, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter, &p) == Success && p &&
        nFormat == 32)
        for (unsigned long i = 0; i < nItems; i++) {
            bVert |= reinterpret_cast<Atom*>(p)[i] == vert;
            bHorz |= reinterpret_cast<Atom*>(p)[i] == horz;
        }
    if (p) XFree(p);
    return bVert && bHorz;
}

// The child of the root that holds w (w itself when it is one).
bool TopLevel(Display* d, Window w, Window* pTop) {
    const Window root = DefaultRootWindow(d);
    for (;;) {
        Window r = 0, parent = 0, *pChildren = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &r, &parent, &pChildren, &n)) return false;
        if (pChildren) XFree(pChildren);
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
    if (!XGetWindowAttributes(d, w, &wa) || !XTranslateCoordinates(d, w, root, 0, 0, &p->nX, &p->nY, &child))
        return false;
    p->nW = wa.width;
    p->nH = wa.height;
    long aExtents[4];
    FrameExtents(d, w, aExtents);
    p->nLeft = static_cast<int>(aExtents[0]);
    p->nRight = static_cast<int>(aExtents[1]);
    p->nTop = static_cast<int>(aExtents[2]);
    p->nBottom = static_cast<int>(aExtents[3]);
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
    p->nOuterW = ta.width + 2 * ta.border_width;
    p->nOuterH = ta.height + 2 * ta.border_width;
    return true;
}

}  // namespace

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
    XUngrabServer(m_lpDisplay);
    XSync(m_lpDisplay, False);
    if (bRead) *pLayout = l;
    return bRead;
}
