#pragma once
// A window's place, size and frame on a test's X server read as one: a
// window manager settles them at different moments (a maximised window is
// resized first and loses its border a moment later), so a test reads
// them together, again and again, until they agree with what it asserts.
#include <iosfwd>
#include <string>

class cXServer;
struct _XDisplay;

struct WINDOWLAYOUT {
    int nX = 0, nY = 0, nW = 0, nH = 0;                // the client area on the screen
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;  // the frame the manager tells (_NET_FRAME_EXTENTS)
    // The top-level window that holds the client (the manager's frame, or
    // the window itself without one), its own border included.
    int nOuterX = 0, nOuterY = 0, nOuterW = 0, nOuterH = 0;
    bool bMaximized = false;   // _NET_WM_STATE has both maximised states

    // The frame the manager tells is the one around the client: the outer
    // window is the client area grown by it on each side. A manager that
    // has moved or resized the window but not yet told its new frame (or
    // the other way round) fails this.
    bool FrameAgrees() const;
};

std::ostream& operator<<(std::ostream& os, const WINDOWLAYOUT& l);

// Reads layouts on a connection of its own to the server.
class cWindowLayout {
public:
    explicit cWindowLayout(const cXServer& x);
    ~cWindowLayout();
    cWindowLayout(const cWindowLayout&) = delete;
    cWindowLayout& operator=(const cWindowLayout&) = delete;

    // The window's layout, every part read while the server serves no
    // other client; false when the window is gone (or no server).
    bool Read(unsigned long nWindow, WINDOWLAYOUT* pLayout);

private:
    _XDisplay* m_lpDisplay = nullptr;
};
