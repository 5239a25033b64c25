// Frame presentation and restoring lost surfaces.
#include "graphics/DDPresent.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "foundation/Timing.h"
#include "graphics/DDBatch.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/DDFade.h"
#include "graphics/DDImage.h"
#include "graphics/DDInit.h"
#include "graphics/DDPixel.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/Presenter.h"

// Optional callbacks from the glyph caches. A null hook is simply skipped.
static void (*g_pfnRestoreFonts)() = nullptr;
static void (*g_pfnFontsLost)() = nullptr;
// Starts true, so DDRestoreSurface goes ahead unless a test clears it.
static bool g_bResettable = true;

void DDSetFontRestoreHook(void (*pfn)()) { g_pfnRestoreFonts = pfn; }
void DDSetFontLostHook(void (*pfn)()) { g_pfnFontsLost = pfn; }
void DDSetDeviceResettable(bool b) { g_bResettable = b; }

// Hands a screen surface to the presenter (8 bits through the display palette).
static void SubmitSurface(DDSURFACEDATA* sd) {
    // Skips surfaces without storage. Formats other than the three listed are presented as
    // XRGB8888.
    DDPIXELS* p = DDGetPixels(sd);
    if (!p || p->vData.empty()) return;
    int nFormat;
    switch (p->nFormat) {
    case DDFMT_P8: nFormat = PRESENT_P8; break;
    case DDFMT_R5G6B5: nFormat = PRESENT_RGB565; break;
    case DDFMT_A1R5G5B5: nFormat = PRESENT_ARGB1555; break;
    default: nFormat = PRESENT_XRGB8888; break;
    }
    // The palette is rebuilt from aDisplayPalette as 0x00RRGGBB on every call, but it is passed on
    // only for P8 surfaces.
    uint32_t aPal[256];
    for (int i = 0; i < 256; i++)
        aPal[i] = uint32_t(aDisplayPalette[i].peRed) << 16 | uint32_t(aDisplayPalette[i].peGreen) << 8 |
                  aDisplayPalette[i].peBlue;
    // Clamped to the smaller of the surface's size and its storage's size, so the presenter never
    // reads past the pixels.
    int nW = std::min(sd->nWidth, p->nWidth), nH = std::min(sd->nHeight, p->nHeight);
    PresenterSubmit(p->vData.data(), nW, nH, p->nPitch, nFormat, nFormat == PRESENT_P8 ? aPal : nullptr);
}

// Under DirectDraw this returns 1 at once. The virtual back buffer is copied in before the frame
// wait, because the wait's statistics hook draws onto BackBuffer and its text must land on top.
// With nVSyncMode 0 it polls WaitFrame every millisecond until a frame is due.
int DDPresent(unsigned nFps, int bShow, DDSURFACEDATA* lpSheet) {
    if (!lpDTCon) return 1;
    if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    if (nVSyncMode == 0) {
        while (!WaitFrame(nFps, bShow, lpSheet)) SleepMs(1);
    }
    DDEndScene();
    if (lpDTCon->bDeviceLost) {
        // Full screen gives the desktop back while the device is lost.
        if (!bDDWindowed && hDDWnd && SDL_WasInit(SDL_INIT_VIDEO)) {
            SDL_Window* w = static_cast<SDL_Window*>(hDDWnd);
            RunOnMainThread([w]() { SDL_MinimizeWindow(w); });
        }
        // A lost device shows nothing and counts no frame.
        return 0;
    }
    SubmitSurface(&BackBuffer);
    DDCountShownFrame();
    return 1;
}

int DDFlipToScreen(bool bWaitBlank) {
    // Works only under DirectDraw. It returns 0 under Direct3D, without a context, or while the
    // primary is lost.
    if (lpDTCon || !lpDDCon) return 0;
    if (lpDDCon->bPrimaryLost) return 0;
    PresenterSetVSync(bWaitBlank);
    DDPIXELS* pb = DDGetPixels(&BackBuffer);
    DDPIXELS* pp = DDGetPixels(&sdPrimary);
    // The primary's storage mirrors the back buffer only when both hold the same number of bytes.
    if (pb && pp && pb->vData.size() == pp->vData.size()) pp->vData = pb->vData;
    SubmitSurface(&BackBuffer);
    DDCountShownFrame();
    return 1;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* lpBack, DDSURFACEDATA* lpVir) {
    if (!lpDTCon || !lpBack || !lpVir) return;
    // The flag and the disabled alpha stage hold only for the length of this one blit, and both
    // are reset afterwards.
    lpDTCon->bVirCopy = 1;
    DDSetBltAlphaOp(D3DTOP_DISABLE);
    DDBlt(lpBack, 0, 0, lpVir->nWidth, lpVir->nHeight, lpVir, 0, 0, 0);
    DDResetBltAlphaOp();
    lpDTCon->bVirCopy = 0;
}

void DDSimulateDeviceLoss() {
    if (lpDTCon) {
        // Textures outside system memory are overwritten with a fixed byte pattern, so any code
        // that reads them before restoring sees garbage instead of the old frame.
        lpDTCon->bDeviceLost = 1;
        // Render-target textures lose their pixels with the device.
        for (DTDATA* dt : lstDTSurface)
            if (dt->lpSurface && dt->nMemoryType != DTMEMORYTYPE_SYSTEM)
                std::memset(dt->lpSurface->vData.data(), 0xCD, dt->lpSurface->vData.size());
    } else if (lpDDCon) {
        lpDDCon->bPrimaryLost = 1;
        // DirectDraw marks the primary lost as well as the video-memory storages.
        DDMarkVideoStoragesLost();
    }
}

// Returns 0 only when the device cannot be reset, and the device then stays marked lost. Surfaces
// with a file are reloaded using their stored creation settings. The others are recreated blank
// with bLost set, so their owners know to redraw. A failed recreation is logged but the result is
// still 1.
int DDRestoreSurface() {
    WriteEC("Restore In");
    if (!lpDTCon) {
        WriteEC("DDではDDRestoreSurfaceは未対応");
        return 1;
    }
    // The fonts hear of the loss before the reset check, so they are told even when the restore
    // gives up.
    if (g_pfnFontsLost) g_pfnFontsLost();
    if (!g_bResettable) {
        WriteEC("復旧失敗…リセット可能な状態ではありません…");
        return 0;
    }
    lpDTCon->bDeviceLost = 0;
    // Device states are applied before any surface is recreated.
    DDSetDeviceStates();
    // Copy the list: re-creation never adds, but keep the walk independent.
    std::list<DTDATA*> l = lstDTSurface;
    for (DTDATA* dt : l) {
        DDSURFACEDATA* sd = dt->lpOwner;
        if (!sd) continue;
        // The name "E" counts as no file, the same as an empty name.
        bool bFile = sd->szFileName[0] != 0 && std::strcmp(sd->szFileName, "E") != 0;
        if (bFile) {
            // The name is copied out first, because sd is the very surface being recreated.
            char szFile[260];
            std::memcpy(szFile, sd->szFileName, sizeof(szFile));
            int nCode = DDCreateSurfaceFromFile(sd, szFile, dt->bColorKey, nScreenBpp, sd->nMemory, dt->nMemoryType,
                                                sd->lpMirrorSD, dt->lpPalIndex != nullptr, sd->nMirrorWidth,
                                                sd->nMirrorHeight, 1);
            if (nCode != 0) WriteEC("Err");
        } else {
            if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->nMemory, dt->nMemoryType,
                                 sd->lpMirrorSD, 1))
                WriteEC("Err");
            sd->bLost = 1;
        }
    }
    if (g_pfnRestoreFonts) g_pfnRestoreFonts();
    // Undoes the minimise that DDPresent performs in full screen while the device is lost.
    if (!bDDWindowed && hDDWnd && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Window* w = static_cast<SDL_Window*>(hDDWnd);
        RunOnMainThread([w]() { SDL_RestoreWindow(w); });
    }
    WriteEC("Restore Out");
    return 1;
}

bool DDIsPrimaryLost() { return lpDDCon && lpDDCon->bPrimaryLost; }

bool DDIsSurfaceLost(DDSURFACEDATA* sd) {
    // Always false under Direct3D or for a surface without storage.
    if (lpDTCon || !sd || !sd->lpDDS || !sd->lpDDS->lpSurface) return false;
    return sd->lpDDS->lpSurface->bLost;
}

bool DDRestoreSurfaceData(DDSURFACEDATA* sd) {
    if (!sd || !sd->lpDDS || !sd->lpDDS->lpSurface) return false;
    // Only the flag is cleared. The pixels stay undefined until the caller reloads or redraws
    // them.
    sd->lpDDS->lpSurface->bLost = false;
    return true;
}

bool DDRestore() {
    if (lpDTCon) {
        WriteEC("D3DではDDRestoreは未対応");
        return true;
    }
    // Does nothing unless the primary has been reported lost.
    if (!lpDDCon || !lpDDCon->bPrimaryLost) return true;
    lpDDCon->bPrimaryLost = 0;
    DDRestoreSurfaceData(&sdPrimary);
    if (DDIsSurfaceLost(&BackBuffer)) DDRestoreSurfaceData(&BackBuffer);
    // Lost image surfaces get their flag cleared. Those with nMemory 0 are reloaded from their
    // file, or marked bLost when they have no file name ("E" or empty).
    for (int i = 0; lpImageSD && i < nImageCount; i++) {
        DDSURFACEDATA* sd = &lpImageSD[i];
        if (!DDIsSurfaceLost(sd)) continue;
        DDRestoreSurfaceData(sd);
        if (sd->nMemory != 0) continue;
        if (sd->szFileName[0] == 0 || std::strcmp(sd->szFileName, "E") == 0) sd->bLost = 1;
        else DDReloadBitmap(sd, nScreenBpp);
    }
    // An 8-bit screen also gets its display palette back from aPalEntry.
    if (nScreenBpp == 8) std::memcpy(aDisplayPalette, aPalEntry, sizeof(aDisplayPalette));
    if (g_pfnRestoreFonts) g_pfnRestoreFonts();
    return true;
}

static bool IsDirect3DHook() { return lpDTCon != nullptr; }

static void DrawStatsHook(DDSURFACEDATA* lpSheet, const char* text) { DDSheetText(&BackBuffer, 0, 16, 8, 16, lpSheet, text); }

namespace {
constexpr size_t REPORT_LINE = 1024;   // the report's line buffer
}  // namespace

std::string DDFormatDeviceReport() {
    if (!lpDTCon) return std::string();
    const DDHOSTDISPLAY& host = DDGetHostDisplay();
    // Free bytes, clamped at 0 and shifted down to MB. For example, 256 MB total with 100 MB plus
    // one byte used gives 155 MB.
    const long long nFree = static_cast<long long>(host.nVramTotalMB) * 1048576 - DDGetVideoBytesUsed();
    std::string s = FormatBounded(REPORT_LINE, "TextureMem : %dMB\n", static_cast<int>(std::max(nFree, 0LL) >> 20));
    s += FormatBounded(REPORT_LINE, "---デバイス%d\n", 0);
    s += FormatBounded(REPORT_LINE, "Description : %s\n", host.strDescription.c_str());
    s += FormatBounded(REPORT_LINE, "Driver : %s %d\n", host.strDriver.c_str(), host.nDriverVersion);
    s += FormatBounded(REPORT_LINE, "TextureMaxSize : (%d,%d)\n", lpDTCon->nMaxTextureWidth,
                       lpDTCon->nMaxTextureHeight);
    // The device blends one texture in one stage.
    s += FormatBounded(REPORT_LINE, "TextureMaxBlend : (%d,%d)\n", 1, 1);
    if (lpDTCon->bPow2) s += "D3DPTEXTURECAPS_POW2\n";
    if (lpDTCon->bSquareOnly) s += "D3DPTEXTURECAPS_SQUAREONLY\n";
    if (lpDTCon->bDynamicTextures) s += "D3DCAPS2_DYNAMICTEXTURES\n";
    return s;
}

void DDInstallProviders() {
    SetWaitFrameHooks(&IsDirect3DHook, &DrawStatsHook);
    // Used memory is rounded down to whole MB before the subtraction, so 1.5 MB used on 256 MB
    // reports 255 MB free. Free memory never goes below 0.
    SetVramProvider([](int* lpFree, int* lpTotal) {
        int nTotal = DDGetHostDisplay().nVramTotalMB;
        int nUsed = static_cast<int>(DDGetVideoBytesUsed() / (1024 * 1024));
        if (lpTotal) *lpTotal = nTotal;
        if (lpFree) *lpFree = nTotal - nUsed < 0 ? 0 : nTotal - nUsed;
    });
    SetVideoReportProvider([]() {
        VIDEOREPORTINFO info;
        info.bWindowed = bDDWindowed != 0;
        info.nBpp = nScreenBpp;
        info.bDirectDraw = lpDDCon != nullptr;
        info.bDirect3D = lpDTCon != nullptr;
        double dTotal = DDGetHostDisplay().nVramTotalMB;
        info.dVramTotalMB = dTotal;
        info.dVramFreeMB = dTotal - static_cast<double>(DDGetVideoBytesUsed()) / (1024.0 * 1024.0);
        info.nRefreshRate = static_cast<unsigned>(DDGetHostDisplay().nRefreshRate);
        info.strDriverInfo = DDFormatDeviceReport();
        return info;
    });
    // Only an initialised full-screen display routes message boxes through dialog mode. Otherwise
    // the handler is cleared.
    if (bDDInitDone && !bDDWindowed) {
        SetFullScreenBoxHandler([](const char* text, const char* caption, unsigned nType) {
            // When dialog mode cannot be entered, no box is shown and 0 is returned. After a box,
            // dialog mode is always left again.
            if (!DDSetDialogMode(1)) {
                WriteEC("DDMesBox 失敗! %s, %s", text ? text : "", caption ? caption : "");
                return 0;
            }
            int nAnswer = GetMessageBoxService().Show(text ? text : "", caption ? caption : "", nType);
            DDSetDialogMode(0);
            return nAnswer;
        });
    } else {
        SetFullScreenBoxHandler(nullptr);
    }
}
