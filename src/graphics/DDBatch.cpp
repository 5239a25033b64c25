// Draw batching, glyph-sheet text and the dialog mode.
#include "graphics/DDBatch.h"

#include <algorithm>
#include <cstdarg>

#include "foundation/Log.h"
#include "foundation/Text.h"
#include "graphics/DDBlt.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"

namespace {

// Holds the one blit batch. Each collected entry gets a sort key of a base from its source
// surface's registration position plus a running counter. For example, the fifth blit taken from
// the second registered surface gets 200000 + 4. Sources that were never registered have base 0,
// so they sort ahead of registered ones.
struct BLTBATCH {
    bool bOpen = false;
    int nSortMode = 0;
    std::vector<BLTENTRY> vEntries;
    std::vector<DDSURFACEDATA*> vSurfaces;   // registration order; key base 100000 * (i + 1)
    int32_t nCounter = 0;
};

// Holds the one fill batch. Its entries are replayed in the order they were collected, with no
// key.
struct FILLBATCH {
    bool bOpen = false;
    std::vector<FILLENTRY> vEntries;
};

// Function-local statics, built on first use, that every batch call shares.
BLTBATCH& Blt() {
    static BLTBATCH b;
    return b;
}
FILLBATCH& Fill() {
    static FILLBATCH b;
    return b;
}
// After each non-empty blit flush, these hold a copy of the replayed entries in their sorted
// order, and the runs as (first index, count) pairs into that copy.
std::vector<BLTENTRY>& LastFlush() {
    static std::vector<BLTENTRY> v;
    return v;
}
std::vector<DDBATCHRUN>& LastRuns() {
    static std::vector<DDBATCHRUN> v;
    return v;
}

// Entries join one run only when their source, destination, flags and colour state all match.
// Positions may differ. Only neighbours in the sorted order are compared.
bool SameRun(const BLTENTRY& a, const BLTENTRY& b) {
    return a.lpSrc == b.lpSrc && a.lpDst == b.lpDst && a.nFlags == b.nFlags && a.dwBltColor == b.dwBltColor &&
           a.nBltColorOp == b.nBltColorOp && a.nBltAlphaOp == b.nBltAlphaOp;
}

}  // namespace

// Both report false when there is no device context, whatever the flag says.
bool DDIsBltBatchOpen() { return lpDTCon && Blt().bOpen; }
bool DDIsFillBatchOpen() { return lpDTCon && Fill().bOpen; }

const std::vector<BLTENTRY>& DDGetLastBltFlush() { return LastFlush(); }
const std::vector<DDBATCHRUN>& DDGetLastBltRuns() { return LastRuns(); }

// Starting a batch resets the registered surfaces and the counter, so keys restart at zero. Sort
// mode 0 keeps call order.
void DDBeginBltBatch(int nSortMode) {
    if (!lpDTCon) return;
    BLTBATCH& b = Blt();
    if (b.bOpen && !b.vEntries.empty()) {
        // A begin inside an open batch draws what was collected first:
        // dropping it would lose those blits from the frame without a trace.
        WriteEC("DDBeginBltBatch: open batch flushed (%d)", static_cast<int>(b.vEntries.size()));
        DDEndBltBatch();
    }
    b.bOpen = true;
    b.nSortMode = nSortMode;
    b.vEntries.clear();
    b.vSurfaces.clear();
    b.nCounter = 0;
}

// Registration matters only while a sorting batch is open. The shared-resolved surface is stored,
// and a repeated surface keeps its first position.
void DDBatchAddSurface(DDSURFACEDATA* sd) {
    if (!lpDTCon) return;
    BLTBATCH& b = Blt();
    if (!b.bOpen || b.nSortMode == 0 || !sd) return;
    DDResolveShared(&sd);
    if (std::find(b.vSurfaces.begin(), b.vSurfaces.end(), sd) == b.vSurfaces.end()) b.vSurfaces.push_back(sd);
}

// Returns false when no batch is open, which tells the caller to draw at once instead.
bool DDBatchCollectBlt(const BLTENTRY& e) {
    BLTBATCH& b = Blt();
    if (!lpDTCon || !b.bOpen) return false;
    BLTENTRY n = e;
    int32_t nBase = 0;
    if (b.nSortMode != 0) {
        auto it = std::find(b.vSurfaces.begin(), b.vSurfaces.end(), e.lpSrc);
        if (it != b.vSurfaces.end()) nBase = 100000 * static_cast<int32_t>(it - b.vSurfaces.begin() + 1);
    }
    n.nKey = nBase + b.nCounter;
    b.nCounter++;
    b.vEntries.push_back(n);
    return true;
}

void DDEndBltBatch() {
    if (!lpDTCon) return;
    BLTBATCH& b = Blt();
    // An empty batch is only closed; the last flush and runs stay as they were.
    if (b.vEntries.empty()) {
        b.bOpen = false;
        b.vSurfaces.clear();
        b.nCounter = 0;
        return;
    }
    std::vector<BLTENTRY> v;
    v.swap(b.vEntries);
    b.bOpen = false;  // the replay draws at once
    // Sorting by key groups blits by registered surface in registration order, while the counter
    // keeps call order inside each group.
    if (b.nSortMode != 0)
        std::stable_sort(v.begin(), v.end(), [](const BLTENTRY& a, const BLTENTRY& c) { return a.nKey < c.nKey; });
    std::vector<DDBATCHRUN> runs;
    // Entries A A B A give the runs (0,2), (2,1) and (3,1).
    for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && SameRun(v[i], v[j])) j++;
        runs.push_back({static_cast<int>(i), static_cast<int>(j - i)});
        DDBeginScene();
        // A run whose target cannot be set is skipped but still recorded in the runs.
        if (DDSetRenderTarget(v[i].lpDst)) {
            // The transparent clears of a run come before its draws.
            for (size_t k = i; k < j; k++)
                DDDrawQuad(v[k].lpDst, v[k].x, v[k].y, v[k].w, v[k].h, v[k].lpSrc, v[k].sx, v[k].sy, v[k].sw, v[k].sh,
                           v[k].nFlags, v[k].dwBltColor, v[k].nBltColorOp, v[k].nBltAlphaOp, DDQUAD_CLEAR);
            for (size_t k = i; k < j; k++)
                DDDrawQuad(v[k].lpDst, v[k].x, v[k].y, v[k].w, v[k].h, v[k].lpSrc, v[k].sx, v[k].sy, v[k].sw, v[k].sh,
                           v[k].nFlags, v[k].dwBltColor, v[k].nBltColorOp, v[k].nBltAlphaOp, DDQUAD_DRAW);
        }
        i = j;
    }
    LastFlush() = v;
    LastRuns() = runs;
    b.vSurfaces.clear();
    b.nCounter = 0;
}

void DDBeginFillBatch() {
    if (!lpDTCon) return;
    FILLBATCH& f = Fill();
    if (f.bOpen && !f.vEntries.empty()) {
        WriteEC("DDBeginFillBatch: open batch flushed (%d)", static_cast<int>(f.vEntries.size()));
        DDEndFillBatch();
    }
    f.bOpen = true;
    f.vEntries.clear();
}

bool DDBatchCollectFill(const FILLENTRY& e) {
    FILLBATCH& f = Fill();
    if (!lpDTCon || !f.bOpen) return false;
    f.vEntries.push_back(e);
    return true;
}

// Each fill begins the scene and sets its own target. There is no sorting or grouping into runs,
// and the batch closes even when it is empty.
void DDEndFillBatch() {
    if (!lpDTCon) return;
    FILLBATCH& f = Fill();
    std::vector<FILLENTRY> v;
    v.swap(f.vEntries);
    f.bOpen = false;
    // Fills of a batch are drawn opaque (the alpha stage is off).
    for (const FILLENTRY& e : v) {
        DDBeginScene();
        if (DDSetRenderTarget(e.lpDst)) DDDrawFill(e.lpDst, e.x, e.y, e.w, e.h, e.dwColor);
    }
}

// Glyphs are laid out 16 to a sheet row: code c reads column c % 16 and row c / 16. For example,
// 0x41 reads column 1, row 4.
void DDSheetText(DDSURFACEDATA* dst, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpSheet, const char* text) {
    if (!dst || !lpSheet || !text) return;
    if (lpDTCon) DDBeginBltBatch(0);
    int cx = x, cy = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
        unsigned c = *p;
        if (c == '\n') {
            cx = x;
            cy += nCellH;
            continue;
        }
        int nCol = static_cast<int>(c % 16), nRow = static_cast<int>(c / 16);
        // These ranges are moved up the sheet. For example, 0xB1 reads row 11 - 10 = 1, and 0xC5
        // reads row 12 - 4 = 8.
        if (c >= 0xA6 && c <= 0xBF) nRow -= 10;
        else if (c >= 0xC0 && c <= 0xDD) nRow -= 4;
        DDBlt(dst, cx, cy, nCellW, nCellH, lpSheet, nCol * nCellW, nRow * nCellH, 1);
        cx += nCellW;
        // Wrapping happens when the advance from x reaches the screen width, not the destination's
        // width.
        if (cx - x >= nScreenWidth) {
            cx = x;
            cy += nCellH;
        }
    }
    if (lpDTCon) DDEndBltBatch();
}

void DDSheetPrintf(DDSURFACEDATA* dst, int x, int y, int nCellW, int nCellH, DDSURFACEDATA* lpSheet, const char* fmt,
                   ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(256, fmt, ap);
    va_end(ap);
    DDSheetText(dst, x, y, nCellW, nCellH, lpSheet, s.c_str());
}

// In windowed mode this returns at once. Turning the mode on with a device context ends the scene
// first.
int DDSetDialogMode(int bOn) {
    if (bDDWindowed) return 1;
    if (lpDTCon && bOn) DDEndScene();
    // Boxes appear over the desktop-sized full-screen window as they are;
    // there is no exclusive mode to leave. The cursor shows while a box is up.
    if (hDDWnd) PresenterShowCursor(bOn != 0);
    return 1;
}

// The box is shown between turning the dialog mode on and off. A null text or caption is shown as
// empty.
int DDMesBox(const char* text, const char* caption, unsigned nType) {
    if (!DDSetDialogMode(1)) {
        WriteEC("DDMesBox 失敗! %s, %s", text ? text : "", caption ? caption : "");
        return 0;
    }
    GetMessageBoxService().Show(text ? text : "", caption ? caption : "", nType);
    DDSetDialogMode(0);
    return 1;
}
