/*
 * Starts a private Xvfb server, and openbox when asked, and gives a test queries and input on it.
 * The constructor checks for the tools, spawns Xvfb, reads its display number from a pipe, opens a
 * connection, turns key repeat off and, when asked, waits for openbox. Any failure leaves a reason
 * in m_strMissing. Calls made without an open display return false, 0 or empty. Keys go through
 * xdotool child processes, each confirmed by polling the keymap; focus is set directly through
 * Xlib. The destructor closes the connection, then stops the manager, then the server.
 */
#include "XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "ChildProcess.h"
#include "GameProcess.h"
#include "XProperty.h"
#include "platform/Clock.h"

extern char** environ;

namespace {

const char* const XVFB = "/usr/bin/Xvfb";
const char* const OPENBOX = "/usr/bin/openbox";
const char* const XDOTOOL = "/usr/bin/xdotool";
// Two minutes for the server and the manager to come up.
constexpr uint32_t START_WAIT_MS = 120000;

// The environment with DISPLAY replaced.
std::vector<std::string> EnvWithDisplay(const std::string& strDisplay) {
    // Every DISPLAY entry is dropped and exactly one appended; with "" it is an empty DISPLAY=.
    std::vector<std::string> v;
    for (char** e = environ; *e; e++)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0) v.push_back(*e);
    v.push_back("DISPLAY=" + strDisplay);
    return v;
}

pid_t Spawn(const std::vector<std::string>& vArgs, const std::vector<std::string>& vEnv, const CHILDFILES& files) {
    // Copies are made because argv needs non-const char*; the pointers point into a and e, which
    // outlive the spawn call.
    std::vector<std::string> a = vArgs, e = vEnv;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    return SpawnTiedChild(argv[0], argv.data(), envp.data(), files);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int nStatus = 0;
    // Up to 300 polls of 10 ms, about 3 s, before SIGKILL and a blocking wait; pid becomes 0, so a
    // second Stop does nothing.
    for (int i = 0; i < 300; i++) {
        if (waitpid(pid, &nStatus, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        SleepMs(10);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &nStatus, 0);
    pid = 0;
}

// Depth-first over the window tree.
Window FindByPid(Display* d, Window w, long nPid, int nW, int nH) {
    // Matches a viewable window whose _NET_WM_PID is nPid; the size is checked only when nW is
    // nonzero, and then both sides must match.
    XWindowAttributes wa;
    if (CardinalProperty(d, w, "_NET_WM_PID", 0) == nPid && XGetWindowAttributes(d, w, &wa) &&
        wa.map_state == IsViewable && (nW == 0 || (wa.width == nW && wa.height == nH)))
        return w;
    Window root = 0, parent = 0, *pChildren = nullptr;
    unsigned int n = 0;
    // A window that went during the walk fails here, and its subtree gives 0.
    if (!XQueryTree(d, w, &root, &parent, &pChildren, &n)) return 0;
    Window found = 0;
    // Stops at the first match, in XQueryTree's bottom-to-top order.
    for (unsigned int i = 0; i < n && !found; i++) found = FindByPid(d, pChildren[i], nPid, nW, nH);
    if (pChildren) XFree(pChildren);
    return found;
}

// Windows come and go while a test walks the tree: an error about one that
// went is no reason to end the test program (Xlib's own handler exits).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

cXServer::cXServer(bool bWindowManager) {
    // The handler applies to every Xlib connection in the process, not just this one.
    XSetErrorHandler(IgnoreXError);
    if (access(XVFB, X_OK) != 0) {
        m_strMissing = "no Xvfb";
        return;
    }
    if (bWindowManager && access(OPENBOX, X_OK) != 0) {
        m_strMissing = "no openbox (scripts/install-deps.sh installs it)";
        return;
    }
    if (access(XDOTOOL, X_OK) != 0) {
        m_strMissing = "no xdotool (scripts/install-deps.sh installs it)";
        return;
    }
    // The server tells its display number on a pipe once it is ready. It
    // stays up as it is when its last client goes (-noreset): a client that
    // connects while a server resets is refused.
    int aPipe[2];
    if (pipe(aPipe) != 0) {
        m_strMissing = "no pipe";
        return;
    }
    CHILDFILES fa;
    // The write end becomes the child's descriptor 3, the one named by -displayfd.
    fa.nFdThree = aPipe[1];
    fa.pszErr = "/dev/null";
    m_pidServer = Spawn({XVFB, "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
                        EnvWithDisplay(""), fa);
    // With the parent's write end closed, read returns 0 once the server closes its end or exits,
    // ending the loop early.
    close(aPipe[1]);
    std::string strNumber;
    pollfd pfd{aPipe[0], POLLIN, 0};
    // Generous: a server or a window manager that does not come up is a
    // skipped test, which a loaded machine must not turn into.
    const uint32_t nStart = GetRealTicks();
    // The loop ends on a newline, at the time limit, or at once when spawning gave no pid.
    while (m_pidServer && GetRealTicks() - nStart < START_WAIT_MS && strNumber.find('\n') == std::string::npos) {
        // A poll timeout or error just retries, and the time check bounds it.
        if (poll(&pfd, 1, 100) <= 0) continue;
        char c[16];
        ssize_t n = read(aPipe[0], c, sizeof c);
        if (n <= 0) break;
        strNumber.append(c, static_cast<size_t>(n));
    }
    close(aPipe[0]);
    if (strNumber.empty() || strNumber.find('\n') == std::string::npos) {
        m_strMissing = "Xvfb did not start";
        return;
    }
    // A server that writes "1\n" gives ":1".
    m_strDisplay = ":" + strNumber.substr(0, strNumber.find('\n'));
    m_lpDisplay = XOpenDisplay(m_strDisplay.c_str());
    if (!m_lpDisplay) {
        m_strMissing = "cannot open " + m_strDisplay;
        return;
    }
    // Repeat off means a key held by xdotool keydown is one press; HoldKey turns repeat on only
    // for its hold.
    if (!KeyRepeat(false)) {
        m_strMissing = "the key repeat of " + m_strDisplay + " stays on";
        return;
    }
    if (!bWindowManager) return;
    CHILDFILES fm;
    fm.pszOut = fm.pszErr = "/dev/null";
    m_pidManager = Spawn({OPENBOX}, EnvWithDisplay(m_strDisplay), fm);
    // Ready once it has set the root's check window.
    const uint32_t nWm = GetRealTicks();
    // Polls every 20 ms; -1 (absent) and 0 both count as not ready.
    while (GetRealTicks() - nWm < START_WAIT_MS && CardinalProperty(m_lpDisplay, DefaultRootWindow(m_lpDisplay),
                                                         "_NET_SUPPORTING_WM_CHECK", 0) <= 0)
        SleepMs(20);
    // Checked again after the wait, so a timeout leaves a reason while the server stays up.
    if (CardinalProperty(m_lpDisplay, DefaultRootWindow(m_lpDisplay), "_NET_SUPPORTING_WM_CHECK", 0) <= 0)
        m_strMissing = "openbox did not start";
}

cXServer::~cXServer() {
    // The connection closes before the server is stopped, and the manager stops before the server.
    if (m_lpDisplay) XCloseDisplay(m_lpDisplay);
    Stop(m_pidManager);
    Stop(m_pidServer);
}

// Searches every 50 ms until nMs have passed and returns 0 then. The place goes through
// WindowPlace with pX and pY possibly null; a failed place still returns the window.
unsigned long cXServer::FindWindow(pid_t pid, int w, int h, unsigned nMs, int* pX, int* pY) {
    if (!m_lpDisplay) return 0;
    const uint32_t nStart = GetTicks();
    for (;;) {
        Window found = FindByPid(m_lpDisplay, DefaultRootWindow(m_lpDisplay), pid, w, h);
        if (found) {
            WindowPlace(found, pX, pY);
            return found;
        }
        if (GetTicks() - nStart >= nMs) return 0;
        SleepMs(50);
    }
}

bool cXServer::WindowPlace(unsigned long nWindow, int* pX, int* pY, int* pFrameLeft, int* pFrameTop, int* pFrameRight,
                           int* pFrameBottom) {
    if (!m_lpDisplay) return false;
    Window child = 0;
    int x = 0, y = 0;
    // A window that has gone fails here, and every output is left untouched.
    if (!XTranslateCoordinates(m_lpDisplay, nWindow, DefaultRootWindow(m_lpDisplay), 0, 0, &x, &y, &child))
        return false;
    if (pX) *pX = x;
    if (pY) *pY = y;
    // _NET_FRAME_EXTENTS is ordered left, right, top, bottom; a missing or negative item reads as
    // 0.
    const long nLeft = CardinalProperty(m_lpDisplay, nWindow, "_NET_FRAME_EXTENTS", 0);
    const long nTop = CardinalProperty(m_lpDisplay, nWindow, "_NET_FRAME_EXTENTS", 2);
    const long nRight = CardinalProperty(m_lpDisplay, nWindow, "_NET_FRAME_EXTENTS", 1);
    const long nBottom = CardinalProperty(m_lpDisplay, nWindow, "_NET_FRAME_EXTENTS", 3);
    if (pFrameLeft) *pFrameLeft = nLeft > 0 ? static_cast<int>(nLeft) : 0;
    if (pFrameTop) *pFrameTop = nTop > 0 ? static_cast<int>(nTop) : 0;
    if (pFrameRight) *pFrameRight = nRight > 0 ? static_cast<int>(nRight) : 0;
    if (pFrameBottom) *pFrameBottom = nBottom > 0 ? static_cast<int>(nBottom) : 0;
    return true;
}

bool cXServer::WindowSize(unsigned long nWindow, int* pW, int* pH) {
    if (!m_lpDisplay) return false;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(m_lpDisplay, nWindow, &wa)) return false;
    if (pW) *pW = wa.width;
    if (pH) *pH = wa.height;
    return true;
}

std::vector<std::string> cXServer::AtomNames(unsigned long nWindow, const char* pszProperty) {
    std::vector<std::string> v;
    if (!m_lpDisplay) return v;
    for (unsigned long a : AtomProperty(m_lpDisplay, nWindow, pszProperty)) {
        char* pszName = XGetAtomName(m_lpDisplay, a);
        if (pszName) {
            v.emplace_back(pszName);
            XFree(pszName);
        }
    }
    return v;
}

bool cXServer::SizeHints(unsigned long nWindow, int* pMinW, int* pMinH, long* pMaxW, long* pMaxH) {
    if (!m_lpDisplay) return false;
    XSizeHints* h = XAllocSizeHints();
    long nSupplied = 0;
    const bool bRead = h && XGetWMNormalHints(m_lpDisplay, nWindow, h, &nSupplied);
    if (bRead) {
        // A size that the hints do not supply reads as 0. With no WM_NORMAL_HINTS, every output is
        // left untouched and the result is false.
        const bool bMin = h->flags & PMinSize, bMax = h->flags & PMaxSize;
        if (pMinW) *pMinW = bMin ? h->min_width : 0;
        if (pMinH) *pMinH = bMin ? h->min_height : 0;
        if (pMaxW) *pMaxW = bMax ? static_cast<long>(h->max_width) : 0;
        if (pMaxH) *pMaxH = bMax ? static_cast<long>(h->max_height) : 0;
    }
    if (h) XFree(h);
    return bRead;
}

bool cXServer::AskMaximized(unsigned long nWindow, bool bMaximized) {
    if (!m_lpDisplay) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = nWindow;
    ev.xclient.message_type = XInternAtom(m_lpDisplay, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = bMaximized ? 1 : 0;   // add or remove
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(m_lpDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    ev.xclient.data.l[2] = static_cast<long>(XInternAtom(m_lpDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    ev.xclient.data.l[3] = 1;   // asked by an application
    // The request is sent to the root with the substructure masks, where a manager listens. True
    // means only that it was sent; whether the manager obeyed shows in _NET_WM_STATE later.
    const Status s = XSendEvent(m_lpDisplay, DefaultRootWindow(m_lpDisplay), False,
                                SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(m_lpDisplay, False);
    return s != 0;
}

std::string cXServer::WindowClass(unsigned long nWindow) {
    if (!m_lpDisplay) return {};
    XClassHint hint{};
    if (!XGetClassHint(m_lpDisplay, nWindow, &hint)) return {};
    // A name of "game" and a class of "Game" give "game,Game"; a window without WM_CLASS gives an
    // empty string.
    std::string s = std::string(hint.res_name ? hint.res_name : "") + "," + (hint.res_class ? hint.res_class : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return s;
}

bool cXServer::Grab(int x, int y, int w, int h, XPICTURE& pic) {
    if (!m_lpDisplay || w <= 0 || h <= 0) return false;
    // Reads the root, so frames and any window on top are in the picture; false when XGetImage
    // gives no image.
    XImage* img = XGetImage(m_lpDisplay, DefaultRootWindow(m_lpDisplay), x, y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) return false;
    pic.w = w;
    pic.h = h;
    // Three bytes per pixel, in rows from top to bottom.
    pic.rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const unsigned long p = XGetPixel(img, i, j);
            uint8_t* q = &pic.rgb[(static_cast<size_t>(j) * w + i) * 3];
            // Each channel shifts down by its mask's lowest set bit: a red mask of 0xFF0000 shifts
            // by 16.
            q[0] = static_cast<uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            q[1] = static_cast<uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            q[2] = static_cast<uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    return true;
}

bool cXServer::KeyRepeat(bool bOn) {
    if (!m_lpDisplay) return false;
    if (bOn) XAutoRepeatOn(m_lpDisplay);
    else XAutoRepeatOff(m_lpDisplay);
    XSync(m_lpDisplay, False);
    XKeyboardState ks{};
    XGetKeyboardControl(m_lpDisplay, &ks);
    // True only when the server reports the asked state after the sync.
    return (ks.global_auto_repeat == AutoRepeatModeOn) == bOn;
}

bool cXServer::KeyIs(const std::string& strKey, bool bDown) {
    const KeySym sym = XStringToKeysym(strKey.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_lpDisplay, sym);
    // A key the keyboard map lacks goes through a code xdotool lends it for
    // the moment: there is nothing to watch.
    if (code == 0) return true;
    const uint32_t nStart = GetRealTicks();
    for (;;) {
        char aKeys[32];
        XQueryKeymap(m_lpDisplay, aKeys);
        // A key's bit is bit code%8 of byte code/8: code 38 is bit 6 of byte 4. The keymap is
        // polled every 2 ms up to WAIT_MS.
        if (((aKeys[code / 8] >> (code % 8)) & 1) == bDown) return true;
        if (GetRealTicks() - nStart >= WAIT_MS) return false;
        SleepMs(2);
    }
}

bool cXServer::PressKey(unsigned long nWindow, const std::string& strKey, const std::function<bool()>& fnTaken,
                        unsigned nMs) {
    // fnTaken is called at least once, even with nMs 0, and is polled every 5 ms.
    if (!FocusWindow(nWindow) || !SendKeyEvent(strKey, true)) return false;
    const uint32_t nStart = GetRealTicks();
    bool bTaken = fnTaken();
    while (!bTaken && GetRealTicks() - nStart < nMs) {
        SleepMs(5);
        bTaken = fnTaken();
    }
    // The release is sent whether or not the key was taken; true needs both key events confirmed
    // and the key taken.
    return SendKeyEvent(strKey, false) && bTaken;
}

bool cXServer::PressKeys(unsigned long nWindow, const std::vector<std::string>& vKeys) {
    if (!FocusWindow(nWindow)) return false;
    for (const std::string& k : vKeys) {
        if (!SendKeyEvent(k, true)) return false;
        // Each key is held for 60 ms with a 100 ms gap; the first key event not confirmed ends the
        // sequence.
        SleepMs(60);
        if (!SendKeyEvent(k, false)) return false;
        SleepMs(100);
    }
    return true;
}

bool cXServer::HoldKey(unsigned long nWindow, const std::string& strKey, const std::function<bool()>& fnUntil,
                       unsigned nMsAfter) {
    if (!KeyRepeat(true)) return false;
    // Once fnUntil holds, the key stays down nMsAfter more, with repeat on.
    const bool bHeld = PressKey(nWindow, strKey, [&] {
        if (!fnUntil()) return false;
        SleepMs(nMsAfter);
        return true;
    });
    // KeyRepeat(false) comes first in the &&, so repeat is turned off even when the hold failed.
    return KeyRepeat(false) && bHeld;
}

bool cXServer::SendKeyEvent(const std::string& strKey, bool bDown) {
    if (!m_lpDisplay) return false;
    // The xdotool run must exit with 0 and the keymap must then show the key's new state.
    return RunGameProcess(XDOTOOL, {bDown ? "keydown" : "keyup", strKey}, {DisplayEnv()}, 120) == 0 &&
           KeyIs(strKey, bDown);
}

bool cXServer::TypeKeys(const std::vector<std::string>& vKeys) {
    if (!m_lpDisplay) return false;
    // Neither focus nor pause: the keys go to whichever window has the focus.
    for (const std::string& k : vKeys)
        if (!SendKeyEvent(k, true) || !SendKeyEvent(k, false)) return false;
    return true;
}

bool cXServer::FocusWindow(unsigned long nWindow) {
    if (!m_lpDisplay) return false;
    const uint32_t nStart = GetRealTicks();
    for (;;) {
        XWindowAttributes wa;
        // Retries every 10 ms until the window is viewable and the focus reads back as it, up to
        // WAIT_MS.
        if (!XGetWindowAttributes(m_lpDisplay, nWindow, &wa)) return false;   // the window is gone
        if (wa.map_state == IsViewable) {
            XSetInputFocus(m_lpDisplay, nWindow, RevertToParent, CurrentTime);
            XSync(m_lpDisplay, False);
            Window focus = 0;
            int nRevert = 0;
            XGetInputFocus(m_lpDisplay, &focus, &nRevert);
            if (focus == nWindow) return true;
        }
        if (GetRealTicks() - nStart >= WAIT_MS) return false;
        SleepMs(10);
    }
}

bool cXServer::MovePointer(unsigned long nWindow, int x, int y) {
    if (!m_lpDisplay) return false;
    // With --sync, xdotool waits until the pointer has arrived; x and y are the window's own
    // coordinates.
    return RunGameProcess(XDOTOOL,
                          {"mousemove", "--sync", "--window", std::to_string(nWindow), std::to_string(x),
                           std::to_string(y)},
                          {DisplayEnv()}, 120) == 0;
}

bool cXServer::Click() {
    if (!m_lpDisplay) return false;
    // Clicks button 1 wherever the pointer is.
    return RunGameProcess(XDOTOOL, {"click", "1"}, {DisplayEnv()}, 120) == 0;
}

bool cXServer::TakeFocusAway() {
    if (!m_lpDisplay) return false;
    // With the focus on None, key events are dropped and the window that held the focus loses it.
    XSetInputFocus(m_lpDisplay, None, RevertToNone, CurrentTime);
    XSync(m_lpDisplay, False);
    return true;
}
