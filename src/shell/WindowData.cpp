/*
 * Keeps the saved window placement record and the rule that brings it back on screen. The
 * constructor registers five fields, each with AddField4, in the order X, Y, width, height,
 * maximized. Read runs the base record read and then clamps the values against the usable area and
 * the frame. Those two come from providers the shell installs, or fall back to a 1920x1080 desktop
 * and no frame.
 */
#include "shell/WindowData.h"

#include <algorithm>

cWindowData Window_Data;

namespace {
std::function<DISPLAYAREA()> fnUsableDisplay;
std::function<WINDOWFRAME()> fnWindowFrame;
}

cWindowData::cWindowData() {
    RegisterFields(static_cast<int>(DATA_VERSION));
}

void cWindowData::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    AddField4(&m_nX);
    AddField4(&m_nY);
    AddField4(&m_nWidth);
    AddField4(&m_nHeight);
    AddField4(&m_bMaximized);
}

void cWindowData::Read(cDataFile* fp) {
    cRecord::Read(fp);
    ClampWindowPlacement(*this, GetUsableDisplayArea(), GetMainWindowFrame());
}

void cWindowData::Set(int nX, int nY, int nWidth, int nHeight, int bMaximized) {
    m_nX = nX;
    m_nY = nY;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bMaximized = bMaximized;
}

void ClampWindowPlacement(cWindowData& d, const DISPLAYAREA& a, const WINDOWFRAME& f) {
    // A negative frame side counts as zero. The sums are taken in long long, so large sides cannot
    // overflow int.
    const long long nFrameW = std::max(0, f.nLeft) + static_cast<long long>(std::max(0, f.nRight));
    const long long nFrameH = std::max(0, f.nTop) + static_cast<long long>(std::max(0, f.nBottom));
    // Example: an area of 1920x1080 and a frame of 8, 8, 30 and 8 allow a client of at most
    // 1904x1042. Where the frame leaves less than 100, the maximum stays at WINDOW_MIN_CLIENT, so
    // the clamp range is never inverted.
    const long long nMaxW = std::max<long long>(a.nWidth - nFrameW, WINDOW_MIN_CLIENT);
    const long long nMaxH = std::max<long long>(a.nHeight - nFrameH, WINDOW_MIN_CLIENT);
    d.m_nWidth = static_cast<int32_t>(std::clamp<long long>(d.m_nWidth, WINDOW_MIN_CLIENT, nMaxW));
    d.m_nHeight = static_cast<int32_t>(std::clamp<long long>(d.m_nHeight, WINDOW_MIN_CLIENT, nMaxH));
    // (m_nX, m_nY) is the outer corner: the framed window ends at the frame's
    // far side.
    const long long nRight = static_cast<long long>(a.nX) + a.nWidth - d.m_nWidth - nFrameW;
    const long long nBottom = static_cast<long long>(a.nY) + a.nHeight - d.m_nHeight - nFrameH;
    // The upper bound is raised to a.nX when the framed window fills the area, which keeps lo <=
    // hi for std::clamp and pins the window to the left or top edge.
    const long long x = std::clamp<long long>(d.m_nX, a.nX, std::max<long long>(a.nX, nRight));
    const long long y = std::clamp<long long>(d.m_nY, a.nY, std::max<long long>(a.nY, nBottom));
    d.m_nX = static_cast<int32_t>(x);
    d.m_nY = static_cast<int32_t>(y);
    // Any nonzero flag read from the file becomes 1.
    d.m_bMaximized = d.m_bMaximized ? 1 : 0;
}

DISPLAYAREA GetUsableDisplayArea() {
    if (fnUsableDisplay) return fnUsableDisplay();
    return DISPLAYAREA{0, 0, 1920, 1080};
}

void SetUsableDisplayProvider(std::function<DISPLAYAREA()> fn) { fnUsableDisplay = std::move(fn); }

WINDOWFRAME GetMainWindowFrame() { return fnWindowFrame ? fnWindowFrame() : WINDOWFRAME(); }

void SetWindowFrameProvider(std::function<WINDOWFRAME()> fn) { fnWindowFrame = std::move(fn); }
