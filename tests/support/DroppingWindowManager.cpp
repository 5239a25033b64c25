#include "DroppingWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <vector>

#include "platform/Clock.h"

namespace {

bool bRedirectRefused = false;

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
    bRedirectRefused = false;
    XErrorHandler old = XSetErrorHandler(NoteRedirectRefused);
    XSelectInput(m_lpDisplay, DefaultRootWindow(m_lpDisplay), SubstructureRedirectMask);
    XSync(m_lpDisplay, False);
    XSetErrorHandler(old);
    if (bRedirectRefused) {
        m_strMissing = "another window manager runs on " + strDisplay;
        return;
    }
    m_thread = std::thread([this] { Run(); });
}

cDroppingWindowManager::~cDroppingWindowManager() {
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_lpDisplay) XCloseDisplay(m_lpDisplay);
}

void cDroppingWindowManager::MapFromNowOn() { m_bMapAll = true; }

void cDroppingWindowManager::AnswerFrameRequests(int nDrop, int nLeft, int nRight, int nTop, int nBottom) {
    m_aFrame[0] = nLeft;
    m_aFrame[1] = nRight;
    m_aFrame[2] = nTop;
    m_aFrame[3] = nBottom;
    m_nFrameDrop = nDrop;
    // The manager's thread names it (the display is that thread's).
    while (!m_bFrameNamed && m_thread.joinable()) SleepMs(5);
}

void cDroppingWindowManager::Run() {
    std::vector<Window> vDropped;
    bool bMappedDropped = false;
    const Atom aRequest = XInternAtom(m_lpDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
    while (!m_bStop) {
        if (m_nFrameDrop >= 0 && !m_bFrameNamed) {
            // As a manager names itself: a check window, and what it supports.
            const Window root = DefaultRootWindow(m_lpDisplay);
            Window check = XCreateSimpleWindow(m_lpDisplay, root, 0, 0, 1, 1, 0, 0, 0);
            XChangeProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                            32, PropModeReplace, reinterpret_cast<unsigned char*>(&check), 1);
            Atom aSupported = aRequest;
            XChangeProperty(m_lpDisplay, root, XInternAtom(m_lpDisplay, "_NET_SUPPORTED", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&aSupported), 1);
            XSync(m_lpDisplay, False);
            m_bFrameNamed = true;
        }
        if (m_bMapAll && !bMappedDropped) {
            for (Window w : vDropped) XMapWindow(m_lpDisplay, w);
            XFlush(m_lpDisplay);
            bMappedDropped = true;
        }
        while (XPending(m_lpDisplay)) {
            XEvent e;
            XNextEvent(m_lpDisplay, &e);
            if (e.type == ConfigureRequest && (e.xconfigurerequest.value_mask & CWStackMode) &&
                e.xconfigurerequest.detail == Above)
                ++m_nRaises;
            if (e.type == ClientMessage && e.xclient.message_type == aRequest && m_bFrameNamed) {
                if (++m_nFrameRequests > m_nFrameDrop) {
                    long aSides[4] = {m_aFrame[0], m_aFrame[1], m_aFrame[2], m_aFrame[3]};
                    XChangeProperty(m_lpDisplay, e.xclient.window, XInternAtom(m_lpDisplay, "_NET_FRAME_EXTENTS", False),
                                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(aSides), 4);
                    XFlush(m_lpDisplay);
                }
                continue;
            }
            if (e.type != MapRequest) continue;
            const int n = ++m_nRequests;
            if (n > m_nDrop || m_bMapAll) {
                if (m_bFrame) {
                    const Window nFrame = XCreateSimpleWindow(m_lpDisplay, DefaultRootWindow(m_lpDisplay), 0, 0, 64,
                                                              64, 0, 0, 0);
                    XReparentWindow(m_lpDisplay, e.xmaprequest.window, nFrame, 0, 0);
                }
                XMapWindow(m_lpDisplay, e.xmaprequest.window);
                XFlush(m_lpDisplay);
            } else {
                vDropped.push_back(e.xmaprequest.window);
            }
        }
        pollfd p{ConnectionNumber(m_lpDisplay), POLLIN, 0};
        poll(&p, 1, 20);
    }
}
