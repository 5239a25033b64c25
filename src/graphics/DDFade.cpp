// Fades and palette effects.
//
// The weight of the picture is sin(angle): under Direct3D the overlay alpha
// is 255 - floor(sin(angle) * 255), under DirectDraw the palette or pixel
// weight is floor(sin(angle) * 256). Blends are
//   (source * w + target * (256 - w)) >> 8.
#include "graphics/DDFade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "graphics/DDBlendTable.h"
#include "graphics/DDBlt.h"
#include "graphics/DDPixel.h"
#include "platform/FileSystem.h"

namespace {

// Converts degrees to radians for std::sin, so an angle of 90 gives sin 1, the full weight of the
// picture, and 0 gives none.
constexpr double kDegToRad = 0.017453292519943295;

// Each profile keeps its own pair of angles, so a fade under one profile leaves the other's where
// it was. Fade-out runs down from 90 to 0 and fade-in runs up from 0 to 90.
struct FADESTATE {
    double dOutD3D = 90, dOutDD = 90;
    double dInD3D = 0, dInDD = 0;
    uint64_t nOutFrame = 0, nInFrame = 0;  // frame of the last DirectDraw call, 0 = none
};
FADESTATE g_fade;
// Starting at 1 means a stamp taken from this counter always differs from the 0 that marks "no
// call yet".
uint64_t g_nFrame = 1;  // frames shown so far (counted from 1)

// A DirectDraw fade that resumes after at least one frame without a call
// (a fade abandoned half-way and taken up again) copies the screen afresh:
// its angle goes on, but the picture it blends is never a stale one.
bool NeedsFreshCopy(uint64_t nLast) { return nLast != 0 && g_nFrame - nLast >= 2; }

// The black overlay of the Direct3D fades over BackBuffer (or VirBackBuffer).
// Returns false when the scene or the render target cannot be had.
bool DrawOverlay(uint32_t dwAlpha, int nRed, int nGreen, int nBlue) {
    DDSURFACEDATA* sd = &BackBuffer;
    DDRedirectBackBuffer(&sd);
    // A false answer makes the calling fade return before its angle step, so that angle is drawn
    // again on the next call.
    if (!DDBeginScene() || !DDSetRenderTarget(sd)) return false;
    DDPIXELS* p = DDGetPixels(sd);
    // A target with no pixels still counts as drawn, so the fade keeps advancing.
    if (!p || p->vData.empty()) return true;
    (void)nRed; (void)nGreen; (void)nBlue;  // the overlay is black whatever colour is asked
    const uint32_t a = dwAlpha;
    // Alpha 0 comes from angle 90, where v is 255, and leaves the picture as it is.
    if (a == 0) return true;
    const int W = std::min(sd->nWidth, p->nWidth), H = std::min(sd->nHeight, p->nHeight);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            uint32_t d = DDUnpackARGB(p->nFormat, DDGetRaw(*p, x, y));
            // Each colour channel is weighted toward black and rounded. For example, a = 128 and c
            // = 200 gives (200 * 127 + 127) / 255 = 100.
            auto ch = [&](uint32_t c) { return (0u * a + c * (255u - a) + 127u) / 255u; };
            uint32_t out = (((d >> 24) * (255u - a) + a * a + 127u) / 255u) << 24 | ch((d >> 16) & 255) << 16 |
                           ch((d >> 8) & 255) << 8 | ch(d & 255);
            DDPutRaw(*p, x, y, DDPackARGB(p->nFormat, out));
        }
    }
    return true;
}

// Copies BackBuffer into sdScreenCopy (the frame a DirectDraw fade starts from).
void CopyScreen() {
    DDBlt(&sdScreenCopy, 0, 0, sdScreenCopy.nWidth, sdScreenCopy.nHeight, &BackBuffer, 0, 0, 0);
}

// An 8-bit screen blends the palette from lpSource and sends it to the display. A 16-, 24- or
// 32-bit screen blends sdScreenCopy into BackBuffer. Any other depth changes nothing.
void StepDD(PALETTEENTRY* lpOut, int nFirst, int nLast, int nWeight, int r, int g, int b, const PALETTEENTRY* lpSource) {
    if (nScreenBpp == 8) {
        PalBlendColor(lpOut, nFirst, nLast, nWeight, r, g, b, lpSource);
        // PalBlendColor clamps only its own copies of the range, so the range is checked again
        // here. Entries 10..19 send 10 entries starting at lpOut + 10.
        if (lpOut && nFirst >= 0 && nLast <= 255 && nFirst <= nLast)
            DDSetDisplayPalette(nFirst, nLast - nFirst + 1, lpOut + nFirst);
    } else if (nScreenBpp == 16 || nScreenBpp == 24 || nScreenBpp == 32) {
        DDFade_UnPal(&BackBuffer, nWeight, r, g, b, &sdScreenCopy);
    }
}

}  // namespace

// Out angles return to 90, in angles to 0, and both frame stamps to 0.
void DDResetFades() { g_fade = FADESTATE(); }
void DDCountShownFrame() { g_nFrame++; }
double DDGetFadeOutAngle() { return lpDTCon ? g_fade.dOutD3D : g_fade.dOutDD; }
double DDGetFadeInAngle() { return lpDTCon ? g_fade.dInD3D : g_fade.dInDD; }

void DDSetDisplayPalette(int nFirst, int nCount, const PALETTEENTRY* lpEntries) {
    if (!lpEntries || nFirst < 0 || nCount <= 0 || nFirst > 255) return;
    // The count is cut at the palette's end. For example, nFirst 250 with nCount 10 copies 6
    // entries, 250..255.
    if (nFirst + nCount > 256) nCount = 256 - nFirst;
    std::memcpy(&aDisplayPalette[nFirst], lpEntries, sizeof(PALETTEENTRY) * nCount);
}

bool DDFadeOut(PALETTEENTRY* lpOut, int nFirst, int nLast, int nRed, int nGreen, int nBlue, double dStep,
               const PALETTEENTRY* lpSource, bool bFinish) {
    // This is a reference, so the step below changes the stored angle of the profile in use.
    double& dAngle = lpDTCon ? g_fade.dOutD3D : g_fade.dOutDD;
    if (lpDTCon) {
        // With bFinish the angle becomes 0, so this call draws the last frame, falls through the
        // step below and returns true.
        if (bFinish) dAngle = 0;
        // At angle 90, v is 255 and the alpha is 0. At 0, v is 0 and the alpha is 255, a black
        // screen.
        int v = static_cast<int>(std::sin(dAngle * kDegToRad) * 255);
        if (!DrawOverlay(static_cast<uint32_t>(255 - v), nRed, nGreen, nBlue)) return false;
    } else {
        // The screen is copied when the fade starts or resumes after a gap. 8-bit screens blend
        // the palette, so they need no copy.
        if ((dAngle == 90 || NeedsFreshCopy(g_fade.nOutFrame)) && nScreenBpp != 8) CopyScreen();
        g_fade.nOutFrame = g_nFrame;
        if (bFinish) dAngle = 0;
        // Angle 0 gives weight 0, which is the target colour only.
        int w = static_cast<int>(std::sin(dAngle * kDegToRad) * 256);
        StepDD(lpOut, nFirst, nLast, w, nRed, nGreen, nBlue, lpSource);
    }
    // Each call lowers the angle by dStep, clamped at 0. With dStep 30, the calls draw at 90, 60,
    // 30 and 0. Only the fourth returns true, and it sets the angle back to 90 for the next fade.
    if (dAngle > 0) {
        dAngle -= dStep;
        if (dAngle < 0) dAngle = 0;
        return false;
    }
    dAngle = 90;
    return true;
}

bool DDFadeIn(PALETTEENTRY* lpOut, int nFirst, int nLast, int nRed, int nGreen, int nBlue, double dStep,
              const PALETTEENTRY* lpSource, bool bFinish) {
    double& dAngle = lpDTCon ? g_fade.dInD3D : g_fade.dInDD;
    if (lpDTCon) {
        if (bFinish) dAngle = 90;
        int v = static_cast<int>(std::sin(dAngle * kDegToRad) * 255);
        if (!DrawOverlay(static_cast<uint32_t>(255 - v), nRed, nGreen, nBlue)) return false;
    } else {
        // A fade-in copies the screen at its start angle, 0, or after a gap.
        if ((dAngle == 0 || NeedsFreshCopy(g_fade.nInFrame)) && nScreenBpp != 8) CopyScreen();
        g_fade.nInFrame = g_nFrame;
        if (bFinish) dAngle = 90;
        int w = static_cast<int>(std::sin(dAngle * kDegToRad) * 256);
        StepDD(lpOut, nFirst, nLast, w, nRed, nGreen, nBlue, lpSource);
    }
    // This mirrors the fade-out. With dStep 45 the calls draw at 0, 45 and 90. The third returns
    // true and sets the angle back to 0.
    if (dAngle < 90) {
        dAngle += dStep;
        if (dAngle > 90) dAngle = 90;
        return false;
    }
    dAngle = 0;
    return true;
}

void PalBlendColor(PALETTEENTRY* lpOut, int nFirst, int nLast, int nWeight, int nRed, int nGreen, int nBlue,
                   const PALETTEENTRY* lpSource) {
    // The range and weight are clamped, not refused. Both arrays must hold entries up to index
    // 255.
    if (!lpOut || !lpSource) return;
    if (nFirst < 0) nFirst = 0;
    if (nLast > 255) nLast = 255;
    if (nFirst > nLast) return;
    if (nWeight < 0) nWeight = 0;
    if (nWeight > 256) nWeight = 256;
    // Weight 256 gives the source unchanged, since s * 256 >> 8 = s. With weight 128, s = 200 and
    // t = 0, the result is 100.
    auto blend = [&](int s, int t) { return static_cast<uint8_t>((s * nWeight + (t & 255) * (256 - nWeight)) >> 8); };
    for (int i = nFirst; i <= nLast; i++) {
        PALETTEENTRY src = lpSource[i];
        lpOut[i].peRed = blend(src.peRed, nRed);
        lpOut[i].peGreen = blend(src.peGreen, nGreen);
        lpOut[i].peBlue = blend(src.peBlue, nBlue);
        lpOut[i].peFlags = PC_RESERVED;
    }
}

void PalRotate(PALETTEENTRY* lpOut, int nFirst, int nLast, int nPlaces, int nDirection, const PALETTEENTRY* lpSource) {
    if (!lpOut || !lpSource) return;
    PALETTEENTRY tmp[256];
    // All 256 entries are copied through tmp first, so lpOut may be lpSource. An invalid range or
    // direction still leaves lpOut a plain copy.
    std::memcpy(tmp, lpSource, sizeof(tmp));
    std::memcpy(lpOut, tmp, sizeof(tmp));
    if (nFirst < 0 || nLast > 255 || nFirst > nLast) return;
    int n = nLast - nFirst + 1;
    // This brings any shift into 0..n-1. With n = 10, nPlaces -3 gives 7 and nPlaces 13 gives 3.
    int k = ((nPlaces % n) + n) % n;
    if (k == 0 || (nDirection != 0 && nDirection != 1)) return;
    for (int i = 0; i < n; i++) {
        // Direction 0: the last k entries move to the front; 1: the first k to the end.
        int src = nDirection == 0 ? (i - k + n) % n : (i + k) % n;
        lpOut[nFirst + i] = tmp[nFirst + src];
    }
}

int DDFade_UnPal(DDSURFACEDATA* dst, int nWeight, int nRed, int nGreen, int nBlue, DDSURFACEDATA* src) {
    // Direct3D only logs here, and the caller sees 1.
    if (lpDTCon) {
        WriteEC("D3DではDDFade_UnPalは未対応");
        return 1;
    }
    cSurfaceLock ld(dst);
    cSurfaceLock ls(src);
    if (!ld.IsLocked() || !ls.IsLocked()) return 0;
    // Surfaces of different pixel sizes, or either surface failing to lock, return 0 with nothing
    // blended.
    if (ld.m_nBytes != ls.m_nBytes) return 0;
    if (nWeight < 0) nWeight = 0;
    if (nWeight > 256) nWeight = 256;
    const uint32_t w = static_cast<uint32_t>(nWeight);
    // Only the part both surfaces cover is blended.
    const int W = std::min({dst->nWidth, ld.m_nWidth, ls.m_nWidth, src->nWidth});
    const int H = std::min({dst->nHeight, ld.m_nHeight, ls.m_nHeight, src->nHeight});
    DDPIXELS& d = *ld.m_lpPixels;
    const DDPIXELS& s = *ls.m_lpPixels;
    const uint32_t tr = static_cast<uint32_t>(nRed) & 255, tg = static_cast<uint32_t>(nGreen) & 255,
                   tb = static_cast<uint32_t>(nBlue) & 255;
    if (ld.m_nBytes == 4) {
        for (int y = 0; y < H; y++) {
            const uint32_t* sr = reinterpret_cast<const uint32_t*>(s.Row(y));
            uint32_t* dr = reinterpret_cast<uint32_t*>(d.Row(y));
            for (int x = 0; x < W; x++) {
                uint32_t v = sr[x];
                auto ch = [&](uint32_t c, uint32_t t) { return (t * (256 - w) + w * c) >> 8; };
                uint32_t b = ch(v & 255, tb), g = ch((v >> 8) & 255, tg), r = ch((v >> 16) & 255, tr);
                // The destination's top byte is kept, and the three colour channels come from the
                // source blend.
                dr[x] = (dr[x] & 0xFF000000u) | r << 16 | g << 8 | b;
            }
        }
    } else if (ld.m_nBytes == 2) {
        const DDPIXELFORMAT& pf = pfDraw;
        // A channel is widened to 8 bits, blended and narrowed again. For a 5-bit channel at 31
        // with w = 128 and t = 0, c8 is 255, the blend is 127 and the result is 127 * 31 / 255 =
        // 15.
        auto ch = [&](uint32_t v, int sh, uint32_t m, uint32_t t) {
            // A channel with no bits contributes 0, which also avoids dividing by zero.
            if (m == 0) return 0u;
            uint32_t c = (v >> sh) & m;
            uint32_t c8 = c * 255 / m;
            uint32_t bl = (c8 * w + t * (256 - w)) >> 8;
            return (bl * m / 255) << sh;
        };
        for (int y = 0; y < H; y++) {
            const uint16_t* sr = reinterpret_cast<const uint16_t*>(s.Row(y));
            uint16_t* dr = reinterpret_cast<uint16_t*>(d.Row(y));
            for (int x = 0; x < W; x++) {
                uint32_t v = sr[x];
                // Only the three colour channels are written, so the other bits of the 16-bit
                // pixel come out 0.
                dr[x] = static_cast<uint16_t>(ch(v, pf.nShiftR, pf.nMaxR, tr) | ch(v, pf.nShiftG, pf.nMaxG, tg) |
                                              ch(v, pf.nShiftB, pf.nMaxB, tb));
            }
        }
    }
    return 1;
}

int DDSetPalette_UnPal(PALETTEENTRY* lpOut, DDSURFACEDATA* sd) {
    // Every path returns 1, errors included, and the lock and size errors are only logged.
    if (!lpOut || !sd) return 1;
    if (lpDTCon) {
        DDResolveShared(&sd);
        DDRedirectBackBuffer(&sd);
    }
    cSurfaceLock lock(sd);
    if (!lock.IsLocked()) {
        WriteEC("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    // The colour cells are 16 x 16 pixels at x 0..15, y 8..23: a smaller
    // image is refused rather than read outside.
    if (std::min(sd->nWidth, lock.m_nWidth) < 16 || std::min(sd->nHeight, lock.m_nHeight) < 24) {
        WriteEC("DDSetPalette_UnPal Size Err %d %d", sd->nWidth, sd->nHeight);
        return 1;
    }
    const DDPIXELS& p = *lock.m_lpPixels;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            uint32_t v = DDGetRaw(p, x, 8 + y);
            // Cells are read row by row. The pixel at x 3, y 10 is cell row 2, so it fills entry
            // 35.
            PALETTEENTRY& e = lpOut[16 * y + x];
            if (lpDTCon) {
                if (p.nBytes == 2) {
                    // A fully transparent cell is skipped, and that entry of lpOut keeps its old
                    // colour.
                    if (((v >> pfDraw.nShiftA) & pfDraw.nMaxA) == 0) continue;
                    e.peRed = static_cast<uint8_t>(DDExpandChannel((v >> pfDraw.nShiftR) & pfDraw.nMaxR, pfDraw.nMaxR));
                    e.peGreen = static_cast<uint8_t>(DDExpandChannel((v >> pfDraw.nShiftG) & pfDraw.nMaxG, pfDraw.nMaxG));
                    e.peBlue = static_cast<uint8_t>(DDExpandChannel((v >> pfDraw.nShiftB) & pfDraw.nMaxB, pfDraw.nMaxB));
                } else if (p.nBytes == 4) {
                    if ((v >> 24) == 0) continue;
                    e = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                         static_cast<uint8_t>(v >> 24)};
                }
            } else if (p.nBytes == 2) {
                // Under DirectDraw the raw channel value is stored without widening, so a 5-bit
                // channel gives 0..31.
                e.peRed = static_cast<uint8_t>((v >> pfDraw.nShiftR) & pfDraw.nMaxR);
                e.peGreen = static_cast<uint8_t>((v >> pfDraw.nShiftG) & pfDraw.nMaxG);
                e.peBlue = static_cast<uint8_t>((v >> pfDraw.nShiftB) & pfDraw.nMaxB);
            } else if (p.nBytes == 4) {
                // Red, green and blue come from bits 16, 8 and 0, and the top byte goes into the
                // fourth field, peFlags.
                e = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                     static_cast<uint8_t>(v >> 24)};
            }
        }
    }
    return 1;
}

// x, y, nWidth and nHeight are not used. The whole surface is tinted, up to the smaller of its
// size and its pixels' size.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int /*x*/, int /*y*/, int /*nWidth*/, int /*nHeight*/, int nAlpha,
                  uint8_t bRed, uint8_t bGreen, uint8_t bBlue) {
    if (!lpDTCon) {
        WriteEC("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    if (!lpDstSD) return 1;
    DDResolveShared(&lpDstSD);
    DDRedirectBackBuffer(&lpDstSD);
    if (!DDBeginScene() || !DDSetRenderTarget(lpDstSD)) return 1;
    DDPIXELS* p = DDGetPixels(lpDstSD);
    if (!p || p->vData.empty()) return 1;
    // Texture modulated by the colour, blended over the same pixels:
    // p' = p * (1 - a) + (p * colour / 255) * a, a = p.alpha * (255 - nAlpha) / 255.
    const uint32_t ca = static_cast<uint32_t>(255 - std::clamp(nAlpha, 0, 255));
    const uint32_t cr = bRed, cg = bGreen, cb = bBlue;
    const int W = std::min(lpDstSD->nWidth, p->nWidth), H = std::min(lpDstSD->nHeight, p->nHeight);
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            uint32_t d = DDUnpackARGB(p->nFormat, DDGetRaw(*p, x, y));
            // A pixel's own alpha scales the tint weight, so a transparent pixel is left
            // untouched.
            uint32_t a = ((d >> 24) * ca + 127) / 255;
            auto ch = [&](uint32_t c, uint32_t k) {
                // The channel is multiplied by the tint and then blended back by a. For example, c
                // = 200, k = 128 and a = 255 give m = 100 and the result 100.
                uint32_t m = (c * k + 127) / 255;
                return (m * a + c * (255 - a) + 127) / 255;
            };
            uint32_t outA = (a * a + (d >> 24) * (255 - a) + 127) / 255;
            uint32_t out = outA << 24 | ch((d >> 16) & 255, cr) << 16 | ch((d >> 8) & 255, cg) << 8 | ch(d & 255, cb);
            DDPutRaw(*p, x, y, DDPackARGB(p->nFormat, out));
        }
    }
    return 1;
}

bool DDLoadBlendTable(uint8_t* lpTable, const char* pszFile) {
    // Under Direct3D nothing is read and the answer is true.
    if (lpDTCon) return true;
    if (!lpTable) return false;
    FILE* fp = FsOpen(pszFile, "rb");
    if (!fp) return false;
    // Up to 65536 bytes are read; a shorter table leaves the rest of the
    // table as it was, and the run log says how long it is.
    constexpr size_t BLEND_TABLE_BYTES = BLEND_TABLE_SIZE;
    size_t n = std::fread(lpTable, 1, BLEND_TABLE_BYTES, fp);
    // One more byte is read only after a full table, to tell an exact-size file from a longer one.
    const bool bMore = n == BLEND_TABLE_BYTES && std::fgetc(fp) != EOF;
    const bool bError = std::ferror(fp) != 0;   // a folder, or a read that failed
    std::fclose(fp);
    // A failed read or a folder returns false, and no report is written.
    if (bError) return false;
    if (n < BLEND_TABLE_BYTES)
        WriteReport("Blend table : %s has %d bytes, not %d; the rest of the table stays as it was", pszFile,
                    static_cast<int>(n), static_cast<int>(BLEND_TABLE_BYTES));
    else if (bMore)
        WriteReport("Blend table : %s is longer than %d bytes; the rest is not read", pszFile,
                    static_cast<int>(BLEND_TABLE_BYTES));
    return true;
}
