#include "platform/WindowFrame.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/CloseRequest.h"

namespace {

// The four extents (left, right, top, bottom) when the window has them.
bool ReadExtents(Display* lpDisplay, Window nWindow, Atom aExtents, WINDOWFRAME* pFrame) {
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    bool bRead = false;
    if (XGetWindowProperty(lpDisplay, nWindow, aExtents, 0, 4, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter,
                           &p) == Success &&
        p && nFormat == 32 && nItems == 4) {
        const long* v = reinterpret_cast<const long*>(p);
        // A manager's numbers, kept sane: no side thicker than a screen.
        auto side = [](long n) { return static_cast<int>(std::clamp<long>(n, 0, 4096)); };
        pFrame->nLeft = side(v[0]);
        pFrame->nRight = side(v[1]);
        pFrame->nTop = side(v[2]);
        pFrame->nBottom = side(v[3]);
        bRead = true;
    }
    if (p) XFree(p);
    return bRead;
}

// Whether a window manager runs that names the request among what it
// supports (_NET_SUPPORTED).
bool ManagerAnswersRequest(Display* lpDisplay, Atom aRequest) {
    const Window root = DefaultRootWindow(lpDisplay);
    const Atom aSupported = XInternAtom(lpDisplay, "_NET_SUPPORTED", True);
    const Atom aCheck = XInternAtom(lpDisplay, "_NET_SUPPORTING_WM_CHECK", True);
    if (aSupported == None || aCheck == None) return false;
    Atom type = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* p = nullptr;
    bool bManager = XGetWindowProperty(lpDisplay, root, aCheck, 0, 1, False, XA_WINDOW, &type, &nFormat, &nItems,
                                       &nAfter, &p) == Success &&
                    p && nItems == 1;
    if (p) XFree(p);
    if (!bManager) return false;
    p = nullptr;
    bool bNamed = false;
    if (XGetWindowProperty(lpDisplay, root, aSupported, 0, 4096, False, XA_ATOM, &type, &nFormat, &nItems, &nAfter,
                           &p) == Success &&
        p && nFormat == 32) {
        const Atom* a = reinterpret_cast<const Atom*>(p);
        bNamed = std::find(a, a + nItems, aRequest) != a + nItems;
    }
    if (p) XFree(p);
    return bNamed;
}

void AskForFrame(Display* lpDisplay, Window nWindow, Atom aRequest) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = nWindow;
    ev.xclient.message_type = aRequest;
    ev.xclient.format = 32;
    XSendEvent(lpDisplay, DefaultRootWindow(lpDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &ev);
    XFlush(lpDisplay);
}

// The mark of a window whose wait for its frame has ended without an
// answer: it is not waited for again.
constexpr const char* WAITED_OUT = "mossgrove.frame-waited-out";

WINDOWFRAME LateFrame() {
    WINDOWFRAME f;
    f.bLate = true;
    return f;
}

}  // namespace

WINDOWFRAME GetWindowFrame(SDL_Window* lpWindow, uint32_t nWaitMs, uint32_t nAskAgainMs) {
    WINDOWFRAME f;
    if (!lpWindow) return f;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(lpWindow, &info) || info.subsystem != SDL_SYSWM_X11) return f;
    Display* lpDisplay = info.info.x11.display;
    const Window nWindow = info.info.x11.window;
    const Atom aExtents = XInternAtom(lpDisplay, "_NET_FRAME_EXTENTS", False);
    if (ReadExtents(lpDisplay, nWindow, aExtents, &f)) return f;
    const Atom aRequest = XInternAtom(lpDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (!ManagerAnswersRequest(lpDisplay, aRequest)) return f;
    if (SDL_GetWindowData(lpWindow, WAITED_OUT)) return LateFrame();
    // A manager that has only just started may drop the request, as it may
    // drop a map request (see WindowShow.h): one not answered for a while is
    // made again. Only the property is read while waiting: its change
    // notification stays in the queue for SDL's own event handling, which
    // takes the frame whenever it comes.
    const uint32_t nStart = GetRealTicks();
    uint32_t nAsked = nStart;
    AskForFrame(lpDisplay, nWindow, aRequest);
    while (!ReadExtents(lpDisplay, nWindow, aExtents, &f)) {
        const uint32_t nNow = GetRealTicks();
        if (nNow - nStart >= nWaitMs || IsCloseAsked()) {
            SDL_SetWindowData(lpWindow, WAITED_OUT, lpWindow);
            return LateFrame();
        }
        if (nNow - nAsked >= nAskAgainMs) {
            AskForFrame(lpDisplay, nWindow, aRequest);
            nAsked = nNow;
        }
        SDL_Delay(2);
    }
    return f;
}

bool GetToldWindowFrame(SDL_Window* lpWindow, WINDOWFRAME* pFrame) {
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
    if (!lpWindow || SDL_GetWindowBordersSize(lpWindow, &nTop, &nLeft, &nBottom, &nRight) != 0) return false;
    if (nTop <= 0 && nLeft <= 0 && nBottom <= 0 && nRight <= 0) return false;
    *pFrame = WINDOWFRAME();
    pFrame->nLeft = std::max(0, nLeft);
    pFrame->nTop = std::max(0, nTop);
    pFrame->nRight = std::max(0, nRight);
    pFrame->nBottom = std::max(0, nBottom);
    return true;
}
