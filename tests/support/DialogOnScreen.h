#pragma once
// A dialog or box of the game seen on the test's X server: the title bar
// of a focused dialog (Dear ImGui's dark style, 0.16 0.29 0.48), which
// nothing of the demo's pictures uses.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "XServer.h"

constexpr uint32_t DIALOG_TITLE = 0x294A7A;

// The pixels of pic within 3 of nRgb in each channel.
inline int CountNear(const XPICTURE& pic, uint32_t nRgb) {
    int n = 0;
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++) {
            const uint32_t p = pic.At(x, y);
            int d = 0;
            for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((p >> s) & 255) - int((nRgb >> s) & 255)));
            if (d <= 3) n++;
        }
    return n;
}

// Whether a dialog's title bar is on the 640x480 client area at (nX, nY),
// over a good part of its width.
inline bool DialogTitleShown(cXServer& x, int nX, int nY) {
    XPICTURE pic;
    return x.Grab(nX, nY, 640, 480, pic) && CountNear(pic, DIALOG_TITLE) > 1000;
}
