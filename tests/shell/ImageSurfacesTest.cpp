/*
 * Checks how image surfaces, palette variants and sound tables are set up. LinkMirroredImages
 * points each surface's lpMirrorSD at the surface of its slot's source in Img_Data.
 * ArrangeHbtPalette rearranges entries 16..207 of a 256-entry palette by variant number and leaves
 * entries 0..15 and 208..255 alone. LoadHbtPalette reports a missing blend table in a message box,
 * which cFakeMessageBox captures here. BuildSoundFileTable puts the system sounds first and the
 * database sounds after them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/HbtPalette.h"
#include "graphics/ImageSurfaces.h"
#include "shell/SoundTable.h"
#include "support/DDTestSupport.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

TEST(ImageSurfaces, LinksFollowTheSlotTable) {
    std::vector<DDSURFACEDATA> v(IMAGE_SLOT_COUNT);
    LinkMirroredImages(v.data());
    for (int i = 0; i < IMAGE_SLOT_COUNT; i++) {
        if (Img_Data[i].lpSrcSD) {
            ASSERT_NE(v[i].lpMirrorSD, nullptr) << i;
            // Subtracting the vector's start turns the link back into the index of the linked
            // slot.
            int nSrc = static_cast<int>(v[i].lpMirrorSD - v.data());
            EXPECT_STREQ(Img_Data[nSrc].szFile, Img_Data[i].szFile) << i;
        } else {
            EXPECT_EQ(v[i].lpMirrorSD, nullptr) << i;
        }
    }
    EXPECT_EQ(v[36].lpMirrorSD, &v[18]);
    EXPECT_EQ(v[68].lpMirrorSD, &v[67]);
}

TEST(HbtPalette, Variants) {
    PALETTEENTRY base[256];
    // Each entry's red equals its index, so after arranging, the red value shows which original
    // entry landed there.
    for (int i = 0; i < 256; i++) base[i] = PALETTEENTRY{static_cast<uint8_t>(i), 0, 0, 0};
    PALETTEENTRY p[256];
    memcpy(p, base, sizeof p);
    ArrangeHbtPalette(p, 0);
    EXPECT_EQ(memcmp(p, base, sizeof p), 0);
    ArrangeHbtPalette(p, 1);
    // Variant 1 shifts by one block of 16: entry 16 takes 32, and the last entry 207 wraps around
    // to 31.
    EXPECT_EQ(p[16].peRed, 32);
    EXPECT_EQ(p[207].peRed, 31);
    EXPECT_EQ(p[15].peRed, 15);
    EXPECT_EQ(p[208].peRed, 208);
    memcpy(p, base, sizeof p);
    ArrangeHbtPalette(p, 12);
    // Variant 12 fills every block with copies of entries 16..31.
    for (int i = 16; i < 208; i++) EXPECT_EQ(p[i].peRed, 16 + (i % 16)) << i;
    memcpy(p, base, sizeof p);
    ArrangeHbtPalette(p, 23);
    EXPECT_EQ(p[16].peRed, 192);
    // Beyond the options' 0..23: block n - 11 while it lies in the palette,
    // then nothing; below 0 the turn goes the other way, a whole turn of 12
    // blocks at a time (-13 turns as -1 does).
    struct CASE {
        int n;
        int nAt16, nAt32, nAt207;
    };
    // Trace for 24: 24 - 11 = 13, and block 13 counted from entry 0 starts at 13 * 16 = 208, so
    // entries 16 and 32 read 208 and entry 207 reads 223. For 27 the block would start at 16 * 16
    // = 256, past the palette, so nothing changes.
    const CASE aCase[] = {{24, 208, 208, 223}, {26, 240, 240, 255}, {27, 16, 32, 207}, {-1, 192, 16, 191},
                          {-12, 16, 32, 207},  {-13, 192, 16, 191}, {-24, 16, 32, 207}};
    for (const CASE& c : aCase) {
        memcpy(p, base, sizeof p);
        ArrangeHbtPalette(p, c.n);
        EXPECT_EQ(p[16].peRed, c.nAt16) << c.n;
        EXPECT_EQ(p[32].peRed, c.nAt32) << c.n;
        EXPECT_EQ(p[207].peRed, c.nAt207) << c.n;
        EXPECT_EQ(p[15].peRed, 15) << c.n;
        EXPECT_EQ(p[208].peRed, 208) << c.n;
    }
}

// Under the 8-bit palette display a variant without its blend table shows
// the box that names the file the variant names, as it is, and fails; the
// variant is never taken as 0.
TEST(HbtPalette, AVariantWithoutItsFileNamesItInTheBox) {
    cTempDir dir;
    ASSERT_TRUE(DDInit(0, nullptr, 64, 48, 8, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    // hbt00.dat is present, so only the requested variant's file is missing; a fallback to variant
    // 0 would find it and show no box.
    ASSERT_TRUE(dir.WriteFile("bmp/hbt/hbt00.dat", std::vector<uint8_t>(65536, 0)));
    struct CASE {
        int n;
        const char* pszBox;
    };
    // Variant 5 is padded to two digits, while -1 and 100 appear in the name as they are.
    const CASE aCase[] = {{24, "bmp\\hbt\\hbt24.dat の読み込みに失敗！"},
                          {-1, "bmp\\hbt\\hbt-1.dat の読み込みに失敗！"},
                          {5, "bmp\\hbt\\hbt05.dat の読み込みに失敗！"},
                          {100, "bmp\\hbt\\hbt100.dat の読み込みに失敗！"}};
    for (const CASE& c : aCase) {
        // The fake is made inside the loop, so Count reflects only this case's box.
        cFakeMessageBox boxes;
        EXPECT_EQ(LoadHbtPalette(c.n), 0) << c.n;
        ASSERT_EQ(boxes.Count(), 1u) << c.n;
        EXPECT_EQ(boxes.Boxes()[0].strText, c.pszBox);
        EXPECT_EQ(boxes.Boxes()[0].strCaption, "エラー");
    }
    DDRelease();
}

TEST(SoundTable, SystemSoundsAlwaysHaveTheirEntries) {
    std::vector<SOUNDFILE> t;
    std::vector<std::string> sys(17);
    for (int i = 0; i < 17; i++) sys[i] = "wave\\sys" + std::to_string(i) + ".wav";
    BuildSoundFileTable(t, sys, {});
    ASSERT_EQ(t.size(), 17u);
    EXPECT_STREQ(t[16].szFileName, "wave\\sys16.wav");
    // The empty database entry 0 takes no row: three names grow the table by two, to 19.
    BuildSoundFileTable(t, sys, {"", "a.wav", "b.wav"});
    ASSERT_EQ(t.size(), 19u);
    EXPECT_STREQ(t[17].szFileName, "a.wav");   // database sound k at k + 16
    EXPECT_STREQ(t[18].szFileName, "b.wav");
    EXPECT_EQ(t[18].bUse, 1);
    EXPECT_EQ(t[18].nBufferCount, 1);
    std::string strLong(300, 'w');
    BuildSoundFileTable(t, {strLong}, {});
    // A 300-character name is cut to 259, the same bound as image file names.
    EXPECT_EQ(strlen(t[0].szFileName), 259u);
}
