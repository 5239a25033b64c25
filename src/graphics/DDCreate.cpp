// Blank surfaces, texture sizes, surface lists and release.
#include "graphics/DDCreate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/StopPoint.h"
#include "graphics/DDBlt.h"
#include "graphics/DDInit.h"
#include "graphics/DDPixel.h"
#include "platform/CloseRequest.h"

// Running total of bytes held by video storages: AllocStorage adds each video allocation,
// FreeStorage subtracts it, and the total is checked against the host's video memory before each
// new video allocation.
static long long g_nVideoBytes = 0;
// Every storage in video memory (a simulated loss marks them).
static std::vector<DDPIXELS*>& VideoStorages() {
    // The vector is allocated once and never deleted, so it stays usable even from code running
    // during static destruction.
    static auto* p = new std::vector<DDPIXELS*>();
    return *p;
}

long long DDGetVideoBytesUsed() { return g_nVideoBytes; }

static DDPIXELS* AllocStorage(int nWidth, int nHeight, int nFormat, bool bVideo);
static void FreeStorage(DDPIXELS*& p);
DDPIXELS* DDAllocStorage(int nWidth, int nHeight, int nFormat, bool bVideo) { return AllocStorage(nWidth, nHeight, nFormat, bVideo); }
void DDFreeStorage(DDPIXELS*& p) { FreeStorage(p); }

// The storages stay allocated and counted in g_nVideoBytes; only their lost flag is set and their
// pixel bytes are overwritten with the fill byte.
void DDMarkVideoStoragesLost() {
    for (DDPIXELS* p : VideoStorages()) {
        p->bLost = true;
        std::fill(p->vData.begin(), p->vData.end(), 0xCD);
    }
}

// Allocates storage; bVideo asks for video memory, which fails when the
// emulated card is full. Returns null on failure.
static DDPIXELS* AllocStorage(int nWidth, int nHeight, int nFormat, bool bVideo) {
    // Computed in 64 bits because the product can pass 32 bits, e.g. 32768 x 32768 x 4 =
    // 4294967296.
    long long nBytes = static_cast<long long>(nWidth) * nHeight * DDFormatBytes(nFormat);
    // A request that exactly reaches the limit is allowed: with 64 MB total and 60 MB used, a 1024
    // x 1024 x 4 request brings the total to 67108864, which is not greater than the limit.
    if (bVideo && g_nVideoBytes + nBytes > static_cast<long long>(DDGetHostDisplay().nVramTotalMB) * 1024 * 1024)
        return nullptr;
    DDPIXELS* p = new DDPIXELS();
    // Accounting and listing happen only after the pixels exist, so a failed allocation changes
    // neither g_nVideoBytes nor the list.
    if (!DDAllocPixels(*p, nWidth, nHeight, nFormat)) {
        delete p;
        return nullptr;
    }
    p->bVideo = bVideo;
    if (bVideo) {
        g_nVideoBytes += nBytes;
        VideoStorages().push_back(p);
    }
    return p;
}

static void FreeStorage(DDPIXELS*& p) {
    if (!p) return;
    if (p->bVideo) {
        // The size is recomputed from the storage's own width, height and bytes per pixel rather
        // than from a stored total.
        g_nVideoBytes -= static_cast<long long>(p->nWidth) * p->nHeight * p->nBytes;
        auto& v = VideoStorages();
        v.erase(std::remove(v.begin(), v.end(), p), v.end());
    }
    delete p;
    // The caller's pointer is cleared, so a second call on the same pointer does nothing.
    p = nullptr;
}

// Depths other than 8, 16 and 32 give DDFMT_UNKNOWN, which makes CreateDD fail.
static int DDScreenFormat() {
    switch (nScreenBpp) {
    case 8: return DDFMT_P8;
    case 16: return DDFMT_R5G6B5;
    case 32: return DDFMT_X8R8G8B8;
    default: return DDFMT_UNKNOWN;
    }
}

// Does nothing without a Direct3D context. Example with both rules on: 100 x 300 becomes 128 x 512
// after power-of-two rounding, then 512 x 512 after squaring to the larger side.
void DDRoundTextureSize(int* lpWidth, int* lpHeight) {
    if (!lpDTCon) return;
    auto roundUp = [](int n) {
        // Non-positive values and exact powers of two are returned unchanged; otherwise the loop
        // finds the highest power of two at or below n and doubles it, e.g. 100 -> 64 -> 128.
        if (n <= 0 || (n & (n - 1)) == 0) return n;
        int nHigh = 1;
        while ((nHigh << 1) <= n && nHigh < (1 << 29)) nHigh <<= 1;
        return nHigh << 1;
    };
    if (lpDTCon->bPow2) {
        *lpWidth = roundUp(*lpWidth);
        *lpHeight = roundUp(*lpHeight);
    }
    if (lpDTCon->bSquareOnly) {
        if (*lpWidth < *lpHeight) *lpWidth = *lpHeight;
        else *lpHeight = *lpWidth;
    }
}

// The unsigned casts make a negative size fail as well, since -1 compares as 4294967295. Both
// checks always run, so both reports can be written. Returns 1 when there is no Direct3D context.
int DDCheckTextureSize(int nWidth, int nHeight) {
    if (!lpDTCon) return 1;
    int bOk = 1;
    if (static_cast<unsigned>(nWidth) > static_cast<unsigned>(lpDTCon->nMaxTextureWidth)) {
        WriteReport("このビデオカードでは横幅%dを超える画像はサポートされていません！", lpDTCon->nMaxTextureWidth);
        bOk = 0;
    }
    if (static_cast<unsigned>(nHeight) > static_cast<unsigned>(lpDTCon->nMaxTextureHeight)) {
        WriteReport("このビデオカードでは縦幅%dを超える画像はサポートされていません！", lpDTCon->nMaxTextureHeight);
        bOk = 0;
    }
    return bOk;
}

static void FatalTextureError() {
    if (lpDTCon && !lpDTCon->strTexErrMsg.empty()) ErrorBoxText(lpDTCon->strTexErrMsg.c_str());
    // The close request is posted whether or not a message box was shown.
    PostCloseRequest(CLOSE_FATAL);
}

static bool CreateD3D(DDSURFACEDATA* sd, int nWidth, int nHeight, int bColorKey, int nMemory, int nMemoryType,
                      DDSURFACEDATA* lpSrcSD, int bRecreate) {
    // An existing DT record is reused, so a recreate keeps its ID, colour key and list entry.
    if (!sd->lpDT) sd->lpDT = DDNewDTData(sd);
    DTDATA* dt = sd->lpDT;
    dt->lpOwner = sd;
    // Only a first creation initialises the record; an ID and the bVB flag are given only to
    // records that do not share another's texture.
    if (!bRecreate) {
        std::strcpy(sd->szType, "OffScreen");
        std::strcpy(sd->szFileName, "E");
        dt->nMemoryType = nMemoryType;
        dt->lpSurface = dt->lpTexture = nullptr;
        dt->bColorKey = (bColorKey == 1);
        if (!lpSrcSD) {
            dt->dwID = lpDTCon->dwNextID++;
            dt->bVB = true;
        }
    }
    // A record sharing a source texture only takes the requested size as its texture size, without
    // rounding, and allocates nothing.
    if (lpSrcSD) {
        sd->nWidth = sd->nTexWidth = nWidth;
        sd->nHeight = sd->nTexHeight = nHeight;
        sd->nMemory = nMemory;
        return true;
    }
    if (nWidth <= 0 || nHeight <= 0) {
        WriteReport("D3DXCreateTexture Err hr = %x", 0x8876086Cu);
        return false;
    }
    int nTexW = nWidth, nTexH = nHeight;
    DDRoundTextureSize(&nTexW, &nTexH);
    // An oversized texture is only reported; creation goes on.
    if (!DDCheckTextureSize(nTexW, nTexH)) WriteReport("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");

    // Both video memory types become render targets.
    int nType = nMemoryType == DTMEMORYTYPE_VIDEO_NORT ? DTMEMORYTYPE_VIDEO_RT : nMemoryType;
    // On recreate, the memory type stored in the record wins over the argument.
    if (bRecreate) nType = dt->nMemoryType == DTMEMORYTYPE_VIDEO_NORT ? DTMEMORYTYPE_VIDEO_RT : dt->nMemoryType;
    // A system-memory recreate allocates nothing and succeeds only if the storage is still there.
    if (bRecreate && nType == DTMEMORYTYPE_SYSTEM) {
        // A system-memory texture survives a reset with its pixels.
        return dt->lpSurface != nullptr;
    }
    DDPIXELS* p = nullptr;
    if (nType == DTMEMORYTYPE_VIDEO_RT) {
        dt->bRenderTarget = 1;
        // When VRAM is full, this falls through to the system-memory branch below with p still
        // null.
        p = AllocStorage(nTexW, nTexH, lpDTCon->fmtTexture, true);
        if (!p) {
            WriteReport("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
            nType = DTMEMORYTYPE_SYSTEM;
        }
    }
    if (nType == DTMEMORYTYPE_SYSTEM && !p) {
        dt->bRenderTarget = 0;
        p = AllocStorage(nTexW, nTexH, lpDTCon->fmtTexture, false);
        // Running out of system memory is fatal: an error is reported and a fatal close is
        // requested.
        if (!p) {
            WriteReport("D3DXCreateTexture Err hr = %x", 0x8007000Eu);
            FatalTextureError();
            return false;
        }
    }
    // Memory types that are neither a render target nor system memory get no storage and fail
    // here.
    if (!p) return false;
    // The old storage is freed only after the new one exists, so a failure anywhere above leaves
    // the previous pixels in place.
    FreeStorage(dt->lpSurface);
    dt->lpSurface = dt->lpTexture = p;
    dt->nMemoryType = nType;
    dt->Desc.Format = p->nFormat;
    dt->Desc.Width = p->nWidth;
    dt->Desc.Height = p->nHeight;
    // sd keeps the requested size, while the Desc fields and the tex sizes hold the rounded
    // storage size, e.g. 100 x 300 requested gives 128 x 512 storage.
    sd->nWidth = nWidth;
    sd->nHeight = nHeight;
    sd->nTexWidth = p->nWidth;
    sd->nTexHeight = p->nHeight;
    sd->nMemory = nMemory;
    if (dt->bRenderTarget) {
        // A new render target starts as the opaque transparent colour.
        // A closing game thread gives it up between two rows (the surface
        // already owns its storage).
        uint32_t v = DDPackARGB(p->nFormat, lpDTCon->dwTransmitBack);
        for (int y = 0; y < p->nHeight; y++) {
            // StopPoint is checked once per row, not once per pixel.
            StopPoint();
            for (int x = 0; x < p->nWidth; x++) DDPutRaw(*p, x, y, v);
        }
    }
    // The record is listed once; recreates skip the list, and the scan prevents duplicates.
    if (!bRecreate) {
        bool bListed = false;
        for (DTDATA* q : lstDTSurface)
            if (q == dt) bListed = true;
        if (!bListed) lstDTSurface.push_back(dt);
    }
    return true;
}

static bool CreateDD(DDSURFACEDATA* sd, int nWidth, int nHeight, int bColorKey, int nMemory) {
    if (!sd->lpDDS) sd->lpDDS = new DDDATA();
    DDDATA* dd = sd->lpDDS;
    int nFormat = DDScreenFormat();
    if (nFormat == DDFMT_UNKNOWN || nWidth <= 0 || nHeight <= 0) {
        WriteReport(nMemory == 1 ? "CreateSurface System Err" : "CreateSurface Video -> System Err");
        return false;
    }
    DDPIXELS* p = nullptr;
    // nGot records the memory actually obtained (1 system, 0 video) and becomes sd->nMemory.
    int nGot = nMemory == 1 ? 1 : 0;
    if (nMemory == 1) {
        p = AllocStorage(nWidth, nHeight, nFormat, false);
        if (!p) {
            WriteReport("CreateSurface System Err");
            return false;
        }
    } else {
        p = AllocStorage(nWidth, nHeight, nFormat, true);
        if (!p) {
            // When video memory is refused, the surface falls back to system memory and nGot
            // becomes 1.
            p = AllocStorage(nWidth, nHeight, nFormat, false);
            if (!p) {
                WriteReport("CreateSurface Video -> System Err");
                return false;
            }
            nGot = 1;
        }
    }
    FreeStorage(dd->lpSurface);
    dd->lpSurface = p;
    dd->bColorKey = bColorKey == 1;
    // The colour key is the global transparent colour as it stands at creation time.
    dd->dwColorKey = dwTransColor;
    sd->nWidth = sd->nTexWidth = nWidth;
    sd->nHeight = sd->nTexHeight = nHeight;
    sd->nMemory = nGot;
    // The whole surface is cleared to 0 after creation.
    DDFillRect(sd, 0, 0, nWidth, nHeight, 0);
    return true;
}

bool DDCreateSurface(DDSURFACEDATA* sd, int nWidth, int nHeight, int bColorKey, int nMemory, int nMemoryType,
                     DDSURFACEDATA* lpSrcSD, int bRecreate) {
    if (!sd) return false;
    // A Direct3D context takes precedence; with neither context, or a null sd, creation fails.
    if (lpDTCon) return CreateD3D(sd, nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD, bRecreate);
    if (!lpDDCon) return false;
    return CreateDD(sd, nWidth, nHeight, bColorKey, nMemory);
}

void DDReleaseSurfaceData(DDSURFACEDATA* sd) {
    if (!sd) return;
    if (DTDATA* dt = sd->lpDT) {
        // A record that shares another's texture holds no storage of its
        // own, so this never frees the shared texture.
        FreeStorage(dt->lpSurface);
        dt->lpTexture = nullptr;
        // The palette index array is deleted before the record itself is released.
        delete[] dt->lpPalIndex;
        DDDeleteDTData(dt);
        sd->lpDT = nullptr;
    }
    if (DDDATA* dd = sd->lpDDS) {
        FreeStorage(dd->lpSurface);
        delete[] dd->lpPalIndex;
        delete dd;
        sd->lpDDS = nullptr;
    }
}

// Each element is released, but the elements themselves stay in the container.
void DDReleaseSurfaceVector(cChkVector<DDSURFACEDATA>& v) {
    for (auto& sd : v) DDReleaseSurfaceData(&sd);
}

void DDReleaseSurfaceList(cChkList<DDSURFACEDATA>& l) {
    for (auto& sd : l) DDReleaseSurfaceData(&sd);
}

// The image record keeps the creation arguments alongside the surface, presumably so it can be
// used to rebuild the surface.
static IMAGEDATA MakeImage(int nWidth, int nHeight, int bColorKey, int nMemory, int nMemoryType,
                           DDSURFACEDATA* lpSrcSD) {
    IMAGEDATA img;
    img.nWidth = nWidth;
    img.nHeight = nHeight;
    img.nColorKey = bColorKey;
    img.nMemory = nMemory;
    img.nMemoryType = nMemoryType;
    img.lpSrcSD = lpSrcSD;
    return img;
}

bool DDAddSurfaceToVector(cChkVector<DDSURFACEDATA>& vSurfaces, cChkVector<IMAGEDATA>& vImages, int nWidth,
                          int nHeight, int bColorKey, int nMemory, int nMemoryType, DDSURFACEDATA* lpSrcSD) {
    // Both records are appended even when creation fails; the return value reports only the
    // creation.
    vSurfaces.emplace_back();
    vImages.push_back(MakeImage(nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD));
    return DDCreateSurface(&vSurfaces.back(), nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD, 0);
}

bool DDAddSurfaceToList(cChkList<DDSURFACEDATA>& lSurfaces, cChkList<IMAGEDATA>& lImages, int nWidth, int nHeight,
                        int bColorKey, int nMemory, int nMemoryType, DDSURFACEDATA* lpSrcSD) {
    lSurfaces.emplace_back();
    lImages.push_back(MakeImage(nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD));
    return DDCreateSurface(&lSurfaces.back(), nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD, 0);
}

bool DDInsertSurfaceToList(cChkList<DDSURFACEDATA>& lSurfaces, cChkList<IMAGEDATA>& lImages, int nIndex,
                           int nWidth, int nHeight, int bColorKey, int nMemory, int nMemoryType,
                           DDSURFACEDATA* lpSrcSD) {
    // A negative index clamps to 0, and an index at or past the end appends instead.
    if (nIndex < 0) nIndex = 0;
    if (static_cast<size_t>(nIndex) >= lSurfaces.size())
        return DDAddSurfaceToList(lSurfaces, lImages, nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD);
    auto itS = lSurfaces.begin();
    std::advance(itS, nIndex);
    auto itNew = lSurfaces.emplace(itS);
    IMAGEDATA img = MakeImage(nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD);
    // If the image list is shorter than the surface list, the image is appended at the end, so the
    // two lists can stop matching position for position.
    if (static_cast<size_t>(nIndex) < lImages.size()) {
        auto itI = lImages.begin();
        std::advance(itI, nIndex);
        lImages.insert(itI, img);
    } else {
        lImages.push_back(img);
    }
    return DDCreateSurface(&*itNew, nWidth, nHeight, bColorKey, nMemory, nMemoryType, lpSrcSD, 0);
}

// The index i advances with the iterator, so the image at the matching position is erased too. The
// surface is released before it is erased. Returns 0, leaving both lists unchanged, when sd is not
// in the list.
int DDDeleteSurfaceFromList(cChkList<DDSURFACEDATA>& lSurfaces, cChkList<IMAGEDATA>& lImages, DDSURFACEDATA* sd) {
    int i = 0;
    for (auto it = lSurfaces.begin(); it != lSurfaces.end(); ++it, ++i) {
        if (&*it != sd) continue;
        DDReleaseSurfaceData(&*it);
        lSurfaces.erase(it);
        lImages.EraseAt(i);
        return 1;
    }
    return 0;
}
