// The palette table and the transparent colour.
#include "graphics/DDPalette.h"

#include <algorithm>
#include <cstring>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "graphics/DDCreate.h"
#include "graphics/DDFade.h"
#include "graphics/DDImage.h"
#include "graphics/DDPixel.h"

// Reads the bitmap first, and returns false only when lpTable is null or the file cannot be read.
// A failed surface load further down still returns true. An 8-bit file with a full 256-entry
// colour table is copied straight into lpTable; every other case gets its table from
// DDSetPalette_UnPal on 16, 24 and 32-bit screens.
bool DDLoadPaletteFromFile(PALETTEENTRY* lpTable, const char* pszFile, int /*bWindowed*/) {
    if (!lpTable) return false;
    DDBITMAP bmp;
    if (!DDReadBitmap(pszFile, &bmp)) return false;
    bool bFilled8 = false;
    if (bmp.nFileBpp == 8 && bmp.vColors.size() == 256) {
        // A colour table shorter than 256 entries was padded with black.
        if (lpDTCon) {
            // Under Direct3D every entry gets the flag 255, whatever the screen depth.
            for (int i = 0; i < 256; i++) lpTable[i] = {bmp.vColors[i].peRed, bmp.vColors[i].peGreen, bmp.vColors[i].peBlue, 255};
        } else if (nScreenBpp == 8) {
            for (int i = 0; i < 256; i++) {
                // Twenty entries keep PC_EXPLICIT: 0 to 9 and 246 to 255. For example, i 9 gives
                // explicit, i 10 gives reserved and i 246 gives explicit again.
                uint8_t f = (i <= 9 || i >= 246) ? PC_EXPLICIT : PC_RESERVED;
                lpTable[i] = {bmp.vColors[i].peRed, bmp.vColors[i].peGreen, bmp.vColors[i].peBlue, f};
            }
            bFilled8 = true;
            if (lpDDCon) {
                // The DirectDraw context keeps its own copy of the file's table, with bPalFile
                // marking it as filled.
                std::copy(lpTable, lpTable + 256, lpDDCon->aPalFile);
                lpDDCon->bPalFile = 1;
            }
        }
    }
    // This runs whether or not the file filled lpTable, so an 8-bit DirectDraw screen always
    // receives lpTable's current contents.
    if (!lpDTCon && nScreenBpp == 8) DDSetDisplayPalette(0, 256, lpTable);
    // bFilled8 is set only on 8-bit screens, so under Direct3D a table already filled from the
    // file still passes through DDSetPalette_UnPal here, which runs last.
    if (!bFilled8 && (nScreenBpp == 16 || nScreenBpp == 24 || nScreenBpp == 32)) {
        DDSURFACEDATA tmp;
        if (DDCreateSurfaceFromFile(&tmp, pszFile, 0, nScreenBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0) == 0)
            DDSetPalette_UnPal(lpTable, &tmp);
        // The temporary surface is released whether or not its creation succeeded.
        DDReleaseSurfaceData(&tmp);
    }
    return true;
}

// The colour is stored as a blue, green, red triple. Under Direct3D on 16 or 32 bits, dwTransmit
// becomes 0 and dwTransmitBack becomes opaque ARGB: (255,0,255) gives 0xFFFF00FF. Under
// DirectDraw, 8 and 24-bit screens change nothing.
void DDSetTransmit(uint8_t cbRed, uint8_t cbGreen, uint8_t cbBlue) {
    if (lpDTCon) {
        lpDTCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
        WriteEC("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
                cbRed, cbGreen, cbBlue);
        if (nScreenBpp == 16 || nScreenBpp == 32) {
            lpDTCon->dwTransmit = 0;
            lpDTCon->dwTransmitBack = 0xFF000000u | uint32_t(cbRed) << 16 | uint32_t(cbGreen) << 8 | cbBlue;
            if (nScreenBpp == 32) dwTransColor = lpDTCon->dwTransmit;
        }
        return;
    }
    if (nScreenBpp == 16) {
        // Each channel is reduced to the draw format's field maximum and then shifted into that
        // field's position.
        uint32_t r = DDReduceChannelTrunc(cbRed, pfDraw.nMaxR), g = DDReduceChannelTrunc(cbGreen, pfDraw.nMaxG),
                 b = DDReduceChannelTrunc(cbBlue, pfDraw.nMaxB);
        dwTransColor = r << pfDraw.nShiftR | g << pfDraw.nShiftG | b << pfDraw.nShiftB;
        WriteEC("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
        // The log box shows the packed value beside the channels expanded back to 8 bits, so any
        // precision lost in packing is visible.
        if (bECLog)
            ErrorBoxEC("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(dwTransColor), cbRed, cbGreen, cbBlue,
                       static_cast<int>(DDExpandChannel(r, pfDraw.nMaxR)), static_cast<int>(DDExpandChannel(g, pfDraw.nMaxG)),
                       static_cast<int>(DDExpandChannel(b, pfDraw.nMaxB)));
    } else if (nScreenBpp == 32) {
        // The packed value is XRGB with the top byte 0, for example (255,0,255) gives 0x00FF00FF.
        dwTransColor = uint32_t(cbRed) << 16 | uint32_t(cbGreen) << 8 | cbBlue;
        if (lpDDCon) lpDDCon->rgbTransmit = {cbBlue, cbGreen, cbRed};
    }
}

// Makes the top-left pixel of the file, loaded at screen depth, the transparent colour. Returns 0
// when the load, the lock or the bitmap read fails, and 1 otherwise.
int DDSetTransmitFromFile(const char* pszFile) {
    DDSURFACEDATA tmp;
    int nCode = DDCreateSurfaceFromFile(&tmp, pszFile, 0, nScreenBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0);
    if (!DDCheckLoadErr(nCode) || nCode != 0) {
        WriteEC("%s 作成失敗！", pszFile ? pszFile : "");
        DDReleaseSurfaceData(&tmp);
        return 0;
    }
    int nResult = 1;
    {
        // The lock is scoped so that it is released before the surface data is freed.
        cSurfaceLock lock(&tmp);
        if (!lock.IsLocked()) {
            WriteEC("Lock 失敗！");
            nResult = 0;
        } else {
            uint32_t px = DDGetRaw(*lock.m_lpPixels, 0, 0);
            if (lpDTCon) {
                if (nScreenBpp == 16) {
                    // The raw packed pixel stays in dwTransColor. DDSetTransmit below leaves
                    // dwTransColor alone on a 16-bit Direct3D screen and fills only the context's
                    // colours.
                    dwTransColor = px;
                    DDBITMAP bmp;
                    if (!DDReadBitmap(pszFile, &bmp)) {
                        nResult = 0;
                    } else {
                        if (bmp.nFileBpp == 8 && !bmp.vColors.empty())
                            lpDTCon->rgbTransmit16 = {bmp.vColors[0].peBlue, bmp.vColors[0].peGreen, bmp.vColors[0].peRed};
                        uint32_t argb = DDUnpackByFormat(pfDraw, px);
                        DDSetTransmit(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
                    }
                } else {
                    DDSetTransmit(static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px));
                }
            } else if (nScreenBpp != 24) {
                dwTransColor = px;
                if (nScreenBpp == 32 && lpDDCon)
                    lpDDCon->rgbTransmit = {static_cast<uint8_t>(px), static_cast<uint8_t>(px >> 8), static_cast<uint8_t>(px >> 16)};
            }
        }
    }
    DDReleaseSurfaceData(&tmp);
    return nResult;
}
