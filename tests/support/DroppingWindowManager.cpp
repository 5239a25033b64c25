/*
 * A test window manager of its own: the constructor opens a connection of its own and takes over
 * the root window's substructure redirect, then hands the connection to the thread in Run. Run
 * alone uses the connection until the destructor has joined it. The test's thread only sets atomic
 * flags (naming, mapping all, answering held frames) and reads counters, which Run acts on between
 * batches of events. Run drops the first nDrop map requests, counts raise and frame requests, and
 * counts marked messages for SeenAllFrom.
 */
#include "DroppingWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <vector>

#include "platform/Clock.h"

namespace {

// Set by the error handler below; it lives at file scope because an Xlib error handler gets no
// pointer of the caller's.
bool bRedirectRefused = false;

// X lets one client at a time select substructure redirect on a window, and a second one gets
// BadAccess. Returning 0 keeps Xlib going instead of its default handling.
int NoteRedirectRefused(Display*, XErrorEvent* e) {
    if (e->error_code == BadAccess) bRedirectRefused = true;
    return 0;
}

}  // namespace

cDroppingWindowManager::cDroppingWindowManager(const std::string& strDisplay, int nDrop) : m_nDrop(nDrop) {
    m_lpDisplay = XOpenDisplay(strDisplay.c_str());
    if (!m_lpDisplay) {
        m_strMissing = "cannot open display " + strDisplay;
        return;
    }
    // Reset first: the flag is shared by every manager made in the program.
    bRedirectRefused = false;
    XErrorHandler old = XSetErrorHandler(NoteRedirectRefused);
    XSelectInput(m_lpDisplay, DefaultRootWindow(m_lpDisplay), SubstructureRedirectMask);
    // The sync makes a refusal arrive while this handler is installed, not later under the old
    // one.
    XSync(m_lpDisplay, False);
    XSetErrorHandler(old);
    if (bRedirectRefused) {
        m_strMissing = "another window manager runs on " + strDisplay;
        return;
    }
    // Started only when the takeover worked; otherwise m_thread stays unjoinable, which WaitNamed
    // and the destructor rely on.
    m_thread = std::thread([this] { Run(); });
}

namespace {
// The marked message of SeenAllFrom.
constexpr long SYNC_MARK = 0x53594e43;
}  // namespace

// The thread is stopped and joined before the connection is touched, as it is the thread's own.
cDroppingWindowManager::~cDroppingWindowManager() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (!m_lpDisplay) return;
    if (m_eNamed != NAMED_NOT) {
        // A manager that goes takes its names with it: the next one of the
        // same display starts unnamed.
        const Window root = DefaultRootWindow(m_lpDisplay);
        XDeleteProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTING_WM_CHECK", False));
        XDeleteProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTED", False));
        XSync(m_lpDisplay, False);
    }
    XCloseDisplay(m_lpDisplay);
}

// Sent on the client's connection with the redirect mask, the message goes to the manager. The
// server handles a client's requests in order, so its arrival follows the events of everything the
// client sent before.
bool cDroppingWindowManager::SeenAllFrom(Display* lpClient) {
    const int nBefore = m_nSyncs;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = DefaultRootWindow(lpClient);
    ev.xclient.message_type = XInternAtom(lpClient, "MOSSGROVE_TEST_SYNC", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[4] = SYNC_MARK;
    XSendEvent(lpClient, DefaultRootWindow(lpClient), False, SubstructureRedirectMask, &ev);
    XSync(lpClient, False);
    // 12000 waits of 10 ms, about two minutes, at most.
    for (int i = 0; i < 12000; i++) {
        if (m_nSyncs > nBefore) return true;
        SleepMs(10);
    }
    return false;
}

void cDroppingWindowManager::MapFromNowOn() { m_bMapAll = true; }

void cDroppingWindowManager::SetFrame(int nLeft, int nRight, int nTop, int nBottom) {
    m_aFrame[0] = nLeft;
    m_aFrame[1] = nRight;
    m_aFrame[2] = nTop;
    m_aFrame[3] = nBottom;
}

// Also returns when no thread runs, so a failed takeover cannot hang the caller.
void cDroppingWindowManager::WaitNamed() {
    // The manager's thread names it (the display is that thread's).
    while (m_eNamed != m_eNamingAsked && m_thread.joinable()) SleepMs(5);
}

// The frame and drop count are stored before the naming is asked, so the thread that sees the
// request also sees them.
void cDroppingWindowManager::AnswerFrameRequests(int nDrop, int nLeft, int nRight, int nTop, int nBottom) {
    SetFrame(nLeft, nRight, nTop, nBottom);
    m_nFrameDrop = nDrop;
    m_eNamingAsked = NAMED_WITH_FRAME;
    WaitNamed();
}

void cDroppingWindowManager::HoldFrameRequests(int nLeft, int nRight, int nTop, int nBottom) {
    SetFrame(nLeft, nRight, nTop, nBottom);
    m_bHoldFrames = true;
    m_eNamingAsked = NAMED_WITH_FRAME;
    WaitNamed();
}

void cDroppingWindowManager::AnswerHeldFrameRequests() { m_bAnswerHeld = true; }

void cDroppingWindowManager::NameWithoutFrameRequests() {
    m_eNamingAsked = NAMED_WITHOUT_FRAME;
    WaitNamed();
}

// m_eNamed is set only after the sync, so a waiter returns once the server holds both properties.
void cDroppingWindowManager::NameItself(eNaming eAs) {
    // As a manager names itself: a check window, and what it supports.
    const Window root = DefaultRootWindow(m_lpDisplay);
    Window check = XCreateSimpleWindow(m_lpDisplay, root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
    std::vector<Atom> vSupported = {XInternAtom(m_lpDisplay, "_NET_SUPPORTING_WM_CHECK", False),
                                    XInternAtom(m_lpDisplay, "_NET_FRAME_EXTENTS", False)};
    if (eAs == NAMED_WITH_FRAME) vSupported.push_back(XInternAtom(m_lpDisplay, "_NET_REQUEST_FRAME_EXTENTS", False));
    XChangeProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(vSupported.data()),
                    static_cast<int>(vSupported.size()));
    XSync(m_lpDisplay, False);
    m_eNamed = eAs;
}

// Sides in _NET_FRAME_EXTENTS order (left, right, top, bottom), as longs because Xlib takes
// format-32 data as long. Being in m_setFramed makes later moves offset by the frame.
void cDroppingWindowManager::TellFrame(unsigned long nWindow) {
    long aSides[4] = {m_aFrame[0], m_aFrame[1], m_aFrame[2], m_aFrame[3]};
    XChangeProperty(m_lpDisplay, nWindow, XInternAtom(m_lpDisplay, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(aSides), 4);
    m_setFramed.insert(nWindow);
    XFlush(m_lpDisplay);
}

// The 64x64 frame is never mapped, so the window, though mapped, stays unviewable.
void cDroppingWindowManager::CarryOutMap(unsigned long nWindow) {
    if (m_bFrame) {
        const Window nFrame = XCreateSimpleWindow(m_lpDisplay, DefaultRootWindow(m_lpDisplay), 0, 0, 64, 64, 0, 0, 0);
        XReparentWindow(m_lpDisplay, nWindow, nFrame, 0, 0);
    }
    // A slow manager answers a held request for the frame as it frames the
    // window.
    if (m_setHeld.erase(nWindow)) TellFrame(nWindow);
    // With the window at (100, 50) and a frame of left 4 and top 20, it moves to (104, 70).
    if (m_bConfigure && m_setFramed.count(nWindow)) {
        // Framed: the frame's corner stays where the window was, the client
        // area moves inside it.
        XWindowAttributes attr;
        if (XGetWindowAttributes(m_lpDisplay, nWindow, &attr))
            XMoveWindow(m_lpDisplay, nWindow, attr.x + m_aFrame[0], attr.y + m_aFrame[2]);
    }
    XMapWindow(m_lpDisplay, nWindow);
    XFlush(m_lpDisplay);
}

// Only position and size bits are passed on; stacking is never done, so a raise request is only
// counted.
void cDroppingWindowManager::CarryOutConfigure(const XEvent& e) {
    const XConfigureRequestEvent& r = e.xconfigurerequest;
    XWindowChanges ch{};
    unsigned nMask = r.value_mask & (CWX | CWY | CWWidth | CWHeight);
    ch.x = r.x;
    ch.y = r.y;
    ch.width = r.width;
    ch.height = r.height;
    XWindowAttributes attr;
    // A framed window that is unmapped takes the asked place as it stands; a mapped one asked at
    // (10, 10) with left 4 and top 20 goes to (14, 30).
    const bool bFramed = m_setFramed.count(r.window) && XGetWindowAttributes(m_lpDisplay, r.window, &attr) &&
                         attr.map_state != IsUnmapped;
    if (bFramed) {
        // The asked place is the frame's corner.
        ch.x += m_aFrame[0];
        ch.y += m_aFrame[2];
    }
    if (nMask) XConfigureWindow(m_lpDisplay, r.window, nMask, &ch);
    XFlush(m_lpDisplay);
}

void cDroppingWindowManager::Run() {
    std::vector<Window> vDropped;
    bool bMappedDropped = false;
    const Atom aRequest = XInternAtom(m_lpDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    while (!m_bStop) {
        const int eAsked = m_eNamingAsked;
        if (eAsked != NAMED_NOT && m_eNamed != eAsked) NameItself(static_cast<eNaming>(eAsked));
        // The dropped windows are mapped once; later requests are carried out directly, as
        // m_bMapAll holds.
        if (m_bMapAll && !bMappedDropped) {
            for (Window w : vDropped) CarryOutMap(w);
            XFlush(m_lpDisplay);
            bMappedDropped = true;
        }
        // After this every new request is answered at once by the branch further down, so the held
        // set stays empty.
        if (m_bAnswerHeld) {
            for (unsigned long w : m_setHeld) TellFrame(w);
            m_setHeld.clear();
        }
        while (XPending(m_lpDisplay)) {
            XEvent e;
            XNextEvent(m_lpDisplay, &e);
            if (e.type == ConfigureRequest && (e.xconfigurerequest.value_mask & CWStackMode) &&
                e.xconfigurerequest.detail == Above)
                ++m_nRaises;
            if (e.type == ConfigureRequest && m_bConfigure) CarryOutConfigure(e);
            // Counted by the mark in l[4] alone, whatever the message type, and handled no
            // further.
            if (e.type == ClientMessage && e.xclient.data.l[4] == SYNC_MARK) {
                ++m_nSyncs;
                continue;
            }
            if (e.type == ClientMessage && e.xclient.message_type == aRequest) {
                // The count grows before the manager names the request too; with a drop of 2, the
                // first two requests go unanswered and the third is answered.
                const int n = ++m_nFrameRequests;
                if (m_eNamed != NAMED_WITH_FRAME) continue;
                if (m_bHoldFrames && !m_bAnswerHeld) m_setHeld.insert(e.xclient.window);
                else if (m_bHoldFrames || n > m_nFrameDrop) TellFrame(e.xclient.window);
                continue;
            }
            if (e.type != MapRequest) continue;
            const int n = ++m_nRequests;
            // With nDrop 1, the first request is kept in vDropped unmapped and the second is
            // carried out.
            if (n > m_nDrop || m_bMapAll || m_bCarryOut) {
                CarryOutMap(e.xmaprequest.window);
            } else {
                vDropped.push_back(e.xmaprequest.window);
            }
        }
        // The 20 ms limit lets the loop see new flags and m_bStop while no events come.
        pollfd p{ConnectionNumber(m_lpDisplay), POLLIN, 0};
        poll(&p, 1, 20);
    }
}
