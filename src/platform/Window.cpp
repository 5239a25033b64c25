/*
 * Keeps a window's client size, style and size limits, and derives from them its outer frame using
 * process-wide frame metrics. It also translates between the outer corner callers use and the
 * client-area corner SDL places. Setup and the style, size and move calls each recompute the
 * margins through ComputeFrame. OnMessage records the SDL window handle on every message and
 * routes messages to the handlers. Desktop bounds come from SetDesktopInfo once it is called,
 * otherwise from SDL's first display.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {
FRAMEMETRICS Frame_Metrics;
bool bDesktopSet = false;
DESKTOPINFO Desktop_Info;
}  // namespace

void SetFrameMetrics(const FRAMEMETRICS& m) { Frame_Metrics = m; }
const FRAMEMETRICS& GetFrameMetrics() { return Frame_Metrics; }

void SetDesktopInfo(const DESKTOPINFO& d) {
    Desktop_Info = d;
    bDesktopSet = true;
}

// SDL is asked only when video is initialised; a failing query leaves that rectangle as
// DESKTOPINFO's default.
DESKTOPINFO GetDesktopInfo() {
    if (bDesktopSet) return Desktop_Info;
    DESKTOPINFO d;
    SDL_Rect r;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayBounds(0, &r) == 0)
        d.rcDesktop = WINRECT{r.x, r.y, r.x + r.w, r.y + r.h};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &r) == 0)
        d.rcWorkArea = WINRECT{r.x, r.y, r.x + r.w, r.y + r.h};
    return d;
}

// The outer size is the client size plus the margins. For example, a caption of 20 and a thick
// frame of 4 by 4 give top 24, left, right and bottom 4; a 640x480 client then gives a 648x508
// window rect at origin 0,0. A thick frame takes precedence over a dialog frame.
void cWindow::ComputeFrame() {
    const FRAMEMETRICS& m = Frame_Metrics;
    m_nFrameLeft = m_nFrameRight = m_nFrameTop = m_nFrameBottom = 0;
    if (m_dwStyle & WS_CAPTION) m_nFrameTop += m.nCaption;
    if (m_dwStyle & WS_THICKFRAME) {
        m_nFrameLeft += m.nCxFrame;
        m_nFrameRight += m.nCxFrame;
        m_nFrameTop += m.nCyFrame;
        m_nFrameBottom += m.nCyFrame;
    } else if (m_dwStyle & WS_DLGFRAME) {
        m_nFrameLeft += m.nCxDlgFrame;
        m_nFrameRight += m.nCxDlgFrame;
        m_nFrameTop += m.nCyDlgFrame;
        m_nFrameBottom += m.nCyDlgFrame;
    }
    if (m_dwStyle & WS_HSCROLL) m_nFrameBottom += m.nCyHScroll;
    if (m_dwStyle & WS_VSCROLL) m_nFrameRight += m.nCxVScroll;
    m_nMarginX = m_nFrameLeft + m_nFrameRight;
    m_nMarginY = m_nFrameTop + m_nFrameBottom;
    m_rcWindow = WINRECT{0, 0, m_rcClient.right + m_nMarginX, m_rcClient.bottom + m_nMarginY};
}

// Only stores the sizes and style; the SDL window, if any, is left untouched until a later move,
// size or limits call.
void cWindow::Setup(int nClientW, int nClientH, int nMinW, int nMinH, int nMaxW, int nMaxH, uint32_t dwStyle) {
    m_dwStyle = dwStyle;
    m_rcClientWant = WINRECT{0, 0, nClientW, nClientH};
    m_rcClient = m_rcClientWant;
    m_rcMinTrack = WINRECT{0, 0, nMinW, nMinH};
    m_rcMaxTrack = WINRECT{0, 0, nMaxW, nMaxH};
    ComputeFrame();
}

void cWindow::RefreshFrame() {
    // The style is the one last written (m_dwStyle): whether the window
    // manager may resize the window does not tell whether it has a sizing
    // border, since a maximise box needs a resizable window too.
    if (m_hWnd) {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_hWnd, &w, &h);
        m_rcClient = WINRECT{0, 0, w, h};
    }
    ComputeFrame();
}

void cWindow::AddStyle(uint32_t dwBits) {
    m_dwStyle |= dwBits;
    // Only these two bits enter IsResizable, so only they need the SDL window updated.
    if (m_hWnd && (dwBits & (WS_THICKFRAME | WS_MAXIMIZEBOX))) UpdateResizable();
    RefreshFrame();
}

void cWindow::RemoveStyle(uint32_t dwBits) {
    m_dwStyle &= ~dwBits;
    if (m_hWnd && (dwBits & (WS_THICKFRAME | WS_MAXIMIZEBOX))) UpdateResizable();
    RefreshFrame();
}

bool cWindow::IsResizable() const {
    if (m_dwStyle & WS_THICKFRAME) return true;
    // Example: with a maximise box, limits told, min 640x480, max 640x480 and no system maximum,
    // the result is false; a max of 800x600 makes it true.
    if (!(m_dwStyle & WS_MAXIMIZEBOX) || !m_bLimitsTold) return false;
    return m_bSystemMaximum || m_rcMinTrack.right < m_rcMaxTrack.right || m_rcMinTrack.bottom < m_rcMaxTrack.bottom;
}

void cWindow::UpdateResizable() {
    if (m_hWnd) SDL_SetWindowResizable(m_hWnd, IsResizable() ? SDL_TRUE : SDL_FALSE);
}

void cWindow::TellSizeLimits(bool bSystemMaximum) {
    m_bLimitsTold = true;
    m_bSystemMaximum = bSystemMaximum;
    if (!m_hWnd) return;
    SDL_SetWindowMinimumSize(m_hWnd, std::max(1, m_rcMinTrack.right), std::max(1, m_rcMinTrack.bottom));
    if (!bSystemMaximum) {
        // The largest size is never below the smallest, so a max smaller than the min is clamped
        // up to it.
        SDL_SetWindowMaximumSize(m_hWnd, std::max(m_rcMinTrack.right, m_rcMaxTrack.right),
                                 std::max(m_rcMinTrack.bottom, m_rcMaxTrack.bottom));
    } else {
        // A largest size told before cannot be taken back, only made as
        // large as the toolkit's own "no largest size".
        int w = 0, h = 0;
        SDL_GetWindowMaximumSize(m_hWnd, &w, &h);
        if (w > 0 || h > 0) SDL_SetWindowMaximumSize(m_hWnd, 0x7FFFFFFF, 0x7FFFFFFF);
    }
    UpdateResizable();
}

namespace {
// The window manager's frame around the client area (0 when there is none,
// or before the window is shown: the manager then puts its frame's corner
// where the window was asked to be).
void GetFrameCorner(SDL_Window* w, int* pLeft, int* pTop) {
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
    // When SDL cannot report borders, the frame is taken as zero; negative sizes are clamped to
    // zero as well.
    if (SDL_GetWindowBordersSize(w, &nTop, &nLeft, &nBottom, &nRight) != 0) nTop = nLeft = 0;
    *pLeft = std::max(0, nLeft);
    *pTop = std::max(0, nTop);
}
}  // namespace

void cWindow::MoveTo(int x, int y) {
    if (m_hWnd) {
        // (x, y) is the outer corner; SDL places the client area.
        int nLeft = 0, nTop = 0;
        GetFrameCorner(m_hWnd, &nLeft, &nTop);
        SDL_SetWindowPosition(m_hWnd, x + nLeft, y + nTop);
        // SDL sizes the client area, so the current client size is re-applied, with at least 1
        // pixel each way.
        SDL_SetWindowSize(m_hWnd, std::max(1, m_rcClient.right), std::max(1, m_rcClient.bottom));
    }
    m_ptPos = WINPOINT{x, y};
    ComputeFrame();
}

void cWindow::SetClientSize(int w, int h) {
    m_rcClient = WINRECT{0, 0, w, h};
    if (m_hWnd) SDL_SetWindowSize(m_hWnd, std::max(1, w), std::max(1, h));
    ComputeFrame();
}

void cWindow::CenterOnDesktop() {
    DESKTOPINFO d = GetDesktopInfo();
    int x = 0, y = 0;
    GetWindowPos(&x, &y);
    WINRECT w{x, y, x + m_rcWindow.right, y + m_rcWindow.bottom};
    // Moves so the window's width is centred within desktop.right. Example: a 648-wide window on a
    // 1920-wide desktop gets x = (1920 - 648) / 2 = 636.
    MoveTo((w.left + d.rcDesktop.right - w.right) / 2, (w.top + d.rcDesktop.bottom - w.bottom) / 2);
}

void cWindow::GetWindowPos(int* px, int* py) const {
    int x = m_ptPos.x, y = m_ptPos.y;
    if (m_hWnd) {
        // SDL tells the client area's corner; the outer one is left of and
        // above it by the frame.
        SDL_GetWindowPosition(m_hWnd, &x, &y);
        int nLeft = 0, nTop = 0;
        GetFrameCorner(m_hWnd, &nLeft, &nTop);
        x -= nLeft;
        y -= nTop;
    }
    if (px) *px = x;
    if (py) *py = y;
}

void cWindow::FillMinMaxInfo(MINMAXINFO* p) const {
    // Limits are kept in client terms and given out in outer terms. Example: min 640x480 with
    // margins 8x28 gives 648x508.
    p->ptMinTrackSize = WINPOINT{m_rcMinTrack.right + m_nMarginX, m_rcMinTrack.bottom + m_nMarginY};
    p->ptMaxTrackSize = WINPOINT{m_rcMaxTrack.right + m_nMarginX, m_rcMaxTrack.bottom + m_nMarginY};
}

void cWindow::PlaceAtWanted() {
    // A coordinate of -1000 marks no wanted place. Otherwise the place is clamped into the work
    // area and stored back. Example: a work area 1920 wide and a window 648 wide turn a wanted x
    // of 1500 into 1272.
    if (m_ptWant.x == -1000 || m_ptWant.y == -1000) return;
    WINRECT wa = GetDesktopInfo().rcWorkArea;
    int x = std::max(0, std::min(m_ptWant.x, wa.right - m_rcWindow.right));
    int y = std::max(0, std::min(m_ptWant.y, wa.bottom - m_rcWindow.bottom));
    m_ptWant = WINPOINT{x, y};
    MoveTo(x, y);
}

// The handler's result is dropped; the caller always receives 0.
intptr_t cWindow::WndProc(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    OnMessage(hWnd, uMsg, wParam, lParam);
    return 0;
}

int cWindow::OnMessage(SDL_Window* hWnd, uint32_t uMsg, uintptr_t wParam, intptr_t lParam) {
    m_hWnd = hWnd;
    if (uMsg == WM_COMMAND) {
        // A WM_COMMAND arriving while another is being handled returns 0 unhandled; the flag is
        // cleared once OnCommand returns.
        if (m_bInCommand) return 0;
        m_bInCommand = 1;
    }
    switch (uMsg) {
    // Clearing the handle makes later size and position calls work only on the stored values.
    case WM_DESTROY: m_hWnd = nullptr; return 1;
    case WM_MOVE: GetWindowPos(&m_ptPos.x, &m_ptPos.y); return 1;
    case WM_SIZE: RefreshFrame(); return 1;
    case WM_ACTIVATEAPP: return 1;
    case WM_PAINT: OnPaint(); return 1;
    case WM_GETMINMAXINFO: FillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 1;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        m_bInCommand = 0;
        return 1;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
    default: return 0;
    }
}
