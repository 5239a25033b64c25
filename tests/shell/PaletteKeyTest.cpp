// A palette project whose transparent colour is not palette entry 0: the
// demo with the top-left pixel of its palette picture set to entry 15
// (pink), started at 8 bits under DirectDraw by the start-up steps the game
// installs (display, palette and transparent colour, blend table), and a
// character sheet of its own loaded through the image slots. A keyed blit
// leaves out entry 15; the translucent blit with the key, as translucent
// characters are drawn, leaves out entry 0 and blends entry 15 like any
// other (each drawn pixel becomes the blend table's entry background x 256
// + source, the table read here from the project's file). The frame is kept
// as a reference picture (tests/shell/golden/palettekey_dd8.png); with
// MOSSGROVE_UPDATE_GOLDEN set it is written instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DDBlt.h"
#include "graphics/DDEffect.h"
#include "graphics/DDImage.h"
#include "graphics/ImageSurfaces.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "shell/StartUp.h"
#include "support/DDTestSupport.h"
#include "support/DemoCopyTest.h"
#include "support/GameProcess.h"
#include "support/GoldenPng.h"

namespace {

constexpr int KEY = 15;      // the project's transparent colour: (250, 170, 190)
constexpr int BLACK = 2;
constexpr int ZERO = 0;      // (255, 0, 255), an ordinary colour here
constexpr int SKY = 12;      // (120, 190, 250)
constexpr int GROUND = 34;   // (0, 153, 0), the screen behind
constexpr int SLOT = 4;      // the first character sheet

// The character sheet: a 32 x 32 cell in quarters, key and black over
// entry 0 and sky.
constexpr int QUARTERS[4] = {KEY, BLACK, ZERO, SKY};

class PaletteKey : public cDemoCopyTest {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &m_strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        InDemo([&] {
            DDBITMAP pal;
            ASSERT_TRUE(DDReadBitmap("bmp\\plt\\Palette.bmp", &pal));
            ASSERT_EQ(pal.nFileBpp, 8);
            std::vector<uint32_t> vColour;
            for (const PALETTEENTRY& e : pal.vColors)
                vColour.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
            std::vector<uint32_t> vIndex(pal.vIndex.begin(), pal.vIndex.end());
            vIndex[0] = KEY;
            ASSERT_TRUE(dir.WriteFile("bmp/plt/Palette.bmp", DDBuildBmp(pal.nWidth, pal.nHeight, 8, vColour, vIndex)));
            std::vector<uint32_t> vSheet(32 * 32);
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) vSheet[static_cast<size_t>(y) * 32 + x] = QUARTERS[(y / 16) * 2 + x / 16];
            ASSERT_TRUE(dir.WriteFile("bmp/Character1.bmp", DDBuildBmp(32, 32, 8, vColour, vSheet)));
            auto v = ReadHostFile(dir.File("bmp/hbt/hbt00.dat"));
            ASSERT_EQ(v.size(), 65536u);
            m_vTable = v;
        });
    }
    void TearDown() override {
        DDReleaseSurface(&Off_Img[SLOT]);
        GetStartUpServices().ReleaseDisplay();
    }
    std::vector<uint8_t> m_vTable;
};

TEST_F(PaletteKey, KeyedBlitLeavesOutTheKeyAndTranslucentBlitLeavesOutEntryZero) {
    SetStartUpServices(nullptr);
    IStartUpServices& s = GetStartUpServices();
    InDemo([&] {
        const cSystemData sysOld = recSystem;
        ASSERT_EQ(s.LoadSystemDat("data\\System.dat"), 1);
        STARTUPSYSTEM sys = s.GetSystemSettings();
        recSystem = sysOld;
        ASSERT_EQ(sys.nColorMode, 0);
        DISPLAYINIT d;
        d.nDirect3D = 0;
        d.nBpp = 8;
        d.bWindowed = 0;
        ASSERT_EQ(s.InitDisplay(d), 1);
        ASSERT_EQ(s.SetUpPalette(sys), 1);
        ASSERT_EQ(dwTransColor, static_cast<uint32_t>(KEY));
        ASSERT_EQ(s.LoadHbtPalette(0), 1);
        const int anSlot[] = {SLOT};
        ASSERT_TRUE(DDLoadImages(Off_Img, anSlot, 1));
    });
    DDFillRect(&BackBuffer, 0, 0, 640, 480, GROUND);
    DDBlt(&BackBuffer, 0, 0, 32, 32, &Off_Img[SLOT], 0, 0, DDBLT_KEY);
    DDSemiTransBlt(&BackBuffer, 64, 0, 32, 32, &Off_Img[SLOT], 0, 0, DDBLT_KEY, aBlendTable);

    DDPIXELS* p = DDGetPixels(&BackBuffer);
    ASSERT_NE(p, nullptr);
    auto blend = [&](int src) { return static_cast<int>(m_vTable[static_cast<size_t>(GROUND) * 256 + src]); };
    ASSERT_NE(blend(KEY), GROUND);   // else the fixture could not tell
    for (int q = 0; q < 4; q++) {
        SCOPED_TRACE(q);
        const int src = QUARTERS[q];
        const int nKeyed = src == KEY ? GROUND : src;
        const int nTranslucent = src == ZERO ? GROUND : blend(src);
        const int x0 = 16 * (q % 2), y0 = 16 * (q / 2);
        int nWrong = 0;
        for (int y = y0; y < y0 + 16; y++)
            for (int x = x0; x < x0 + 16; x++) {
                nWrong += static_cast<int>(DDGetRaw(*p, x, y)) != nKeyed;
                nWrong += static_cast<int>(DDGetRaw(*p, 64 + x, y)) != nTranslucent;
            }
        EXPECT_EQ(nWrong, 0) << "keyed " << DDGetRaw(*p, x0, y0) << " for " << nKeyed << ", translucent "
                             << DDGetRaw(*p, 64 + x0, y0) << " for " << nTranslucent;
    }

    // The frame's top-left 128 x 32 dots through the display palette.
    GOLDENIMAGE img;
    img.nWidth = 128;
    img.nHeight = 32;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 128; x++) {
            const PALETTEENTRY& e = aPalEntry[DDGetRaw(*p, x, y) & 255];
            img.vRGB.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
        }
    std::string strPath = MOSSGROVE_SOURCE_DIR;
    strPath.append("/tests/shell/golden/palettekey_dd8.png");
    ExpectGoldenPicture(strPath, img);
}

}  // namespace
