#include "DroppingWindowManager.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <vector>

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

void cDroppingWindowManager::Run() {
    std::vector<Window> vDropped;
    bool bMappedDropped = false;
    while (!m_bStop) {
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
