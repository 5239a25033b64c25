#include "shell/HbtPalette.h"

#include <cstdio>
#include <cstring>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "graphics/DDFade.h"
#include "graphics/DDPalette.h"
#include "graphics/ImageSlots.h"
#include "platform/FileSystem.h"
#include "shell/ShellState.h"

void ArrangeHbtPalette(PALETTEENTRY* p, int n) {
    if (n > HBT_LAST_BLOCK_VARIANT) return;
    if (n < 12) {
        PALETTEENTRY tmp[192];
        // A turn of 12 blocks is a whole one; a variant below 0 turns the
        // other way.
        const int nShift = 16 * (n % 12 + 12);
        for (int i = 0; i < 192; i++) tmp[i] = p[16 + (i + nShift) % 192];
        memcpy(p + 16, tmp, sizeof tmp);
        return;
    }
    PALETTEENTRY block[16];
    memcpy(block, p + 16 * (n - 11), sizeof block);
    for (int b = 1; b <= 12; b++) memcpy(p + 16 * b, block, sizeof block);
}

int LoadHbtPalette(int n) {
    if (lpDTCon || !lpDDCon || nScreenBpp != 8) return 1;
    // The variant names the file as it is, one out of 0..23 included (the
    // box then names the file that is missing).
    char szName[64];
    snprintf(szName, sizeof szName, "bmp\\hbt\\hbt%02d.dat", n);
    if (!DDLoadBlendTable(aBlendTable, szName)) {
        // The report says why, the box what.
        if (FsFileSize(szName) < 0) WriteReport("Blend table : %s is missing", szName);
        else WriteReport("Blend table : %s cannot be read", szName);
        ErrorBox("%s の読み込みに失敗！", szName);
        return 0;
    }
    if (!DDLoadPaletteFromFile(aPalette, Img_Data[0].szFile, bWindowed)) {
        WriteEC("DDLoadPaletteFromFile失敗");
        WriteReport("DDLoadPaletteFromFile失敗");
        return 0;
    }
    ArrangeHbtPalette(aPalette, n);
    memcpy(aPalEntry, aPalette, sizeof aPalEntry);
    DDSetDisplayPalette(0, 255, aPalEntry);
    return 1;
}
