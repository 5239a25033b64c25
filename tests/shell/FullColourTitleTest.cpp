// A full-colour project (System.dat's image colour mode 1, transparent
// colour magenta) started by the real program in every drawing mode and
// depth that takes full-colour images. Its title shows a background loaded
// without a colour key, the menu picture and the menu cursor, both keyed;
// each holds the transparent colour, pure black and two colours next to
// the transparent colour. In every mode the transparent colour of the keyed
// pictures is never drawn, black always is, the neighbours are drawn (at 16
// bits as the screen format turns them), and the background shows the
// transparent colour as a colour. One frame of each mode is kept as a
// reference picture (tests/shell/golden/fullcolour_*.png, every fourth
// pixel); with MOSSGROVE_UPDATE_GOLDEN set it is written instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DDImage.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "support/DDTestSupport.h"
#include "support/DemoCopyTest.h"
#include "support/GameProcess.h"
#include "support/GoldenPng.h"
#include "support/ModeRun.h"

namespace {

constexpr uint32_t KEY = 0xFF00FF;         // the project's transparent colour
constexpr uint32_t BLACK = 0x000000;
constexpr uint32_t NEAR_BLUE = 0xFF00FE;   // one blue step below the key
constexpr uint32_t NEAR_GREEN = 0xFF04FF;  // four green steps off: the key's value at 16 bits
constexpr uint32_t GROUND = 0x00FF00;      // the title background

// The title background: rows 0-15 the transparent colour, 16-31 black, the
// rest green.
std::vector<uint32_t> TitlePixels() {
    std::vector<uint32_t> v(640 * 480, GROUND);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 640; x++) v[static_cast<size_t>(y) * 640 + x] = y < 16 ? KEY : BLACK;
    return v;
}

// The menu picture: eight entries of 32 rows, each four cells of 32 x 32:
// the key, black and the two neighbours. The cursor is in quarters of the
// same colours.
constexpr uint32_t CELLS[4] = {KEY, BLACK, NEAR_BLUE, NEAR_GREEN};

// What one mode shows for each colour of a picture (0x00RRGGBB), worked out
// by hand from the screen format:
//   32 bits: every colour as it is.
//   DirectDraw 16 bits (5-6-5, a file colour truncated to the fields, the
//     snapshot widening a field f to f x 255 / max): the key's neighbour one
//     blue step down has blue field 254 x 31 / 255 = 30, shown 246; the
//     green neighbour truncates to the key's own value (31, 0, 31) and is
//     moved one blue step down to 30, shown 246 as well.
//   Direct3D 16 bits (textures 1-5-5-5, a file colour rounded to the
//     fields): both neighbours round to (31, 0, 31), shown as magenta: drawn
//     all the same, since only the file's own key colour is transparent.
struct MODE {
    const char* pszName;
    int nDirect3D, nBpp;
    uint32_t dwNearBlue, dwNearGreen;   // shown for NEAR_BLUE, NEAR_GREEN
};
const MODE MODES[] = {
    {"d3d32", 1, 32, NEAR_BLUE, NEAR_GREEN},
    {"d3d16", 1, 16, KEY, KEY},
    {"dd32", 0, 32, NEAR_BLUE, NEAR_GREEN},
    {"dd16", 0, 16, 0xFF00F6, 0xFF00F6},
};

uint32_t Pack(const SNAPRGB& p) { return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b); }

class FullColourTitle : public cDemoCopyTest {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &m_strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        auto v = ReadHostFile(dir.File("System.ini"));
        m_strIni.assign(v.begin(), v.end());
    }

    // The project made full-colour with transparent colour dwKey: the
    // palette picture (the demo's, its key cells in dwKey), the cursor in
    // quarters of acCursor, the menu picture of columns acMenu and the title
    // background of TitlePixels with its key band in dwKey.
    void WriteProject(uint32_t dwKey, const uint32_t (&acCursor)[4], const uint32_t (&acMenu)[4]) {
        InDemo([&] {
            // The palette picture as a full-colour file: its top-left pixel
            // and its colour cells are those of the demo's (entry 0 the key).
            DDBITMAP pal;
            ASSERT_TRUE(DDReadBitmap("bmp\\plt\\Palette.bmp", &pal));
            ASSERT_EQ(pal.vRGB.front(), KEY);
            for (uint32_t& c : pal.vRGB)
                if (c == KEY) c = dwKey;
            ASSERT_TRUE(dir.WriteFile("bmp/plt/Palette.bmp", DDBuildBmp(pal.nWidth, pal.nHeight, 24, {}, pal.vRGB)));
            // The cursor (the accessory sheet's cell at 0, 0) in quarters.
            DDBITMAP acc;
            ASSERT_TRUE(DDReadBitmap("bmp\\Accessory.bmp", &acc));
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++)
                    acc.vRGB[static_cast<size_t>(y) * acc.nWidth + x] = acCursor[(y / 16) * 2 + x / 16];
            ASSERT_TRUE(dir.WriteFile("bmp/Accessory.bmp", DDBuildBmp(acc.nWidth, acc.nHeight, 24, {}, acc.vRGB)));
            std::vector<uint32_t> vMenu(128 * 256);
            for (int y = 0; y < 256; y++)
                for (int x = 0; x < 128; x++) vMenu[static_cast<size_t>(y) * 128 + x] = acMenu[x / 32];
            ASSERT_TRUE(dir.WriteFile("bmp/GameMode.bmp", DDBuildBmp(128, 256, 24, {}, vMenu)));
            std::vector<uint32_t> vTitle = TitlePixels();
            for (uint32_t& c : vTitle)
                if (c == KEY) c = dwKey;
            ASSERT_TRUE(dir.WriteFile("bmp/Title.bmp", DDBuildBmp(640, 480, 24, {}, vTitle)));
            const cSystemData sysOld = recSystem;
            ASSERT_EQ(recSystem.Load("data\\System.dat"), 1);
            recSystem.m_bFixedTransColor = 1;
            recSystem.m_byTransR = static_cast<uint8_t>(dwKey >> 16);
            recSystem.m_byTransG = static_cast<uint8_t>(dwKey >> 8);
            recSystem.m_byTransB = static_cast<uint8_t>(dwKey);
            recSystem.m_bTitleMenuPicture = 1;
            ASSERT_EQ(recSystem.Save("data\\System.dat"), 1);
            recSystem = sysOld;
        });
    }

    // The frame shown after nFrames in one mode, full screen.
    std::vector<SNAPRGB> Shoot(const MODE& m) {
        EXPECT_TRUE(dir.WriteFile("System.ini", IniWithMode(m_strIni, m.nDirect3D, 0, m.nBpp)));
        std::remove(dir.File("shot.ppm").c_str());
        int r = RunGameProcess(m_strExe, {"--close-after-frames", "40"},
                               {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")}, 90);
        EXPECT_EQ(r, 0);
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        std::string s(v.begin(), v.end());
        EXPECT_NE(s.find("Bpp : " + std::to_string(m.nBpp)), std::string::npos) << s;
        return ReadSnapshot(dir.File("shot.ppm"));
    }

    std::string m_strIni;
};

// The frame as a reference picture of every fourth pixel (160 x 120).
void CompareOrWriteGolden(const std::string& strName, const std::vector<SNAPRGB>& px) {
    GOLDENIMAGE img;
    img.nWidth = 160;
    img.nHeight = 120;
    for (int y = 0; y < 480; y += 4)
        for (int x = 0; x < 640; x += 4) img.vRGB.push_back(Pack(px[static_cast<size_t>(y) * 640 + x]));
    ExpectGoldenPicture(std::string(MOSSGROVE_SOURCE_DIR) + "/tests/shell/golden/fullcolour_" + strName + ".png", img);
}

TEST_F(FullColourTitle, KeyLeftOutBlackAndNeighboursDrawnInEveryMode) {
    WriteProject(KEY, CELLS, CELLS);
    if (HasFatalFailure()) return;
    for (const MODE& m : MODES) {
        SCOPED_TRACE(m.pszName);
        std::vector<SNAPRGB> px = Shoot(m);
        ASSERT_EQ(px.size(), 640u * 480u);
        auto at = [&](int x, int y) { return Pack(px[static_cast<size_t>(y) * 640 + x]); };
        // Every pixel of a w x h area shows colour c.
        auto expectArea = [&](const char* pszWhat, int x0, int y0, int w, int h, uint32_t c) {
            int nWrong = 0, xw = -1, yw = -1;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    if (at(x, y) != c && nWrong++ == 0) xw = x, yw = y;
            EXPECT_EQ(nWrong, 0) << pszWhat << ": first at (" << xw << ", " << yw << ") " << std::hex << at(xw, yw)
                                 << " instead of " << c;
        };
        const auto shown = [&](uint32_t c) { return c == NEAR_BLUE ? m.dwNearBlue : c == NEAR_GREEN ? m.dwNearGreen : c; };
        // The background, loaded without a key, shows its key colour band.
        expectArea("background key band", 0, 0, 640, 16, KEY);
        expectArea("background black band", 0, 16, 640, 16, BLACK);
        // The menu: 160 wide (picture and a 32-dot margin) centred on 288,
        // at y 240; the picture's entry rows from x 224 + 32. The demo's
        // title menu has at least three entries.
        for (int i = 0; i < 3; i++)
            for (int k = 0; k < 4; k++)
                expectArea(("menu cell " + std::to_string(k)).c_str(), 256 + 32 * k, 240 + 32 * i, 32, 32,
                           CELLS[k] == KEY ? GROUND : shown(CELLS[k]));
        // The cursor on the first entry, in the menu's margin.
        for (int q = 0; q < 4; q++)
            expectArea(("cursor quarter " + std::to_string(q)).c_str(), 224 + 16 * (q % 2), 240 + 16 * (q / 2), 16, 16,
                       CELLS[q] == KEY ? GROUND : shown(CELLS[q]));
        CompareOrWriteGolden(m.pszName, px);
    }
}


// A transparent colour whose red and blue differ, (248, 0, 64), exact at 16
// bits in either screen format: in every mode its cells are left out, and
// the colour with red and blue the other way round, (64, 0, 248), is an
// ordinary colour and drawn (at 32 bits as it is). Magenta, green and grey
// read the same either way round; this key does not.
TEST_F(FullColourTitle, AKeyWhoseRedAndBlueDifferIsTakenTheRightWayRound) {
    constexpr uint32_t ORANGE_KEY = 0xF80040;
    constexpr uint32_t SWAPPED = 0x4000F8;
    const uint32_t acCells[4] = {ORANGE_KEY, BLACK, SWAPPED, BLACK};
    WriteProject(ORANGE_KEY, acCells, acCells);
    if (HasFatalFailure()) return;
    for (const MODE& m : MODES) {
        SCOPED_TRACE(m.pszName);
        std::vector<SNAPRGB> px = Shoot(m);
        ASSERT_EQ(px.size(), 640u * 480u);
        auto at = [&](int x, int y) { return Pack(px[static_cast<size_t>(y) * 640 + x]); };
        // The w x h area at (x0, y0): how many pixels differ from c (or, with
        // bSame false, equal it), and the first of them.
        auto expectArea = [&](const std::string& strWhat, int x0, int y0, int w, int h, uint32_t c, bool bSame) {
            int nWrong = 0, xw = -1, yw = -1;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    if ((at(x, y) == c) != bSame && nWrong++ == 0) xw = x, yw = y;
            EXPECT_EQ(nWrong, 0) << strWhat << ": first at (" << xw << ", " << yw << ") " << std::hex << at(xw, yw)
                                 << (bSame ? " instead of " : " is ") << c;
        };
        for (int i = 0; i < 3; i++) {
            const std::string strEntry = "menu entry " + std::to_string(i);
            expectArea(strEntry + ", key", 256, 240 + 32 * i, 32, 32, GROUND, true);
            expectArea(strEntry + ", black", 288, 240 + 32 * i, 32, 32, BLACK, true);
            expectArea(strEntry + ", swapped", 320, 240 + 32 * i, 32, 32, GROUND, false);
            if (m.nBpp == 32) expectArea(strEntry + ", swapped", 320, 240 + 32 * i, 32, 32, SWAPPED, true);
        }
        expectArea("cursor, key", 224, 240, 16, 16, GROUND, true);
        expectArea("cursor, swapped", 224, 256, 16, 16, GROUND, false);
        // The background is loaded without a key: its key band shows.
        expectArea("background key band", 0, 0, 640, 16, GROUND, false);
        if (m.nBpp == 32) expectArea("background key band", 0, 0, 640, 16, ORANGE_KEY, true);
    }
}

}  // namespace
