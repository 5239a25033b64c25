// Fades, palette blends and rotations, the 16/32-bit software fade, the
// palette read from a true-colour image, the tint and the blend table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Log.h"
#include "support/ByteBuilder.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

// The fixture releases the graphics state after every test, so each test must start its own
// profile with DDStartProfile before drawing.
class DDFade : public testing::Test {
protected:
    void TearDown() override { DDRelease(); }
};

TEST_F(DDFade, Direct3DOverlayAlphasOfAStepTenFadeOut) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 4, 4));
    // Overlay alpha of each of the ten fade-out calls, from none on the first call to full black
    // on the last.
    const uint32_t aAlpha[10] = {0, 4, 16, 35, 60, 92, 128, 168, 211, 255};
    for (int i = 0; i < 10; i++) {
        DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0xFFFFFFFFu);
        // Each call draws at the current angle and then steps it down by 10, so the ten calls use
        // 90, 80, ..., 0 degrees.
        bool bDone = DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
        EXPECT_EQ(bDone, i == 9) << i;
        // White under a black overlay of alpha a shows 255 - a.
        EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 2, 2) & 0xFF, 255 - aAlpha[i]) << i;
    }
    // A finished fade puts the angle back to 90, ready for the next fade.
    EXPECT_EQ(DDGetFadeOutAngle(), 90);
    // The fade-in draws the same overlays backwards and ends on the picture.
    for (int i = 0; i < 10; i++) {
        DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0xFFFFFFFFu);
        bool bDone = DDFadeIn(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
        EXPECT_EQ(bDone, i == 9);
        // The fade-in walks the alpha table from its end, so its first call shows black and its
        // last the untouched white.
        EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0) & 0xFF, 255 - aAlpha[9 - i]) << i;
    }
}

TEST_F(DDFade, DirectDrawEightBitWeightsOfAStepTenFadeOut) {
    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 4, 4));
    aPalette[5] = {255, 255, 255, 0};
    // Weights are sin(angle) x 256 truncated, with the angle falling from 90 to 0: at 60 degrees,
    // 0.866 x 256 = 221.7 gives 221.
    const int aWeight[10] = {256, 252, 240, 221, 196, 164, 127, 87, 44, 0};
    for (int i = 0; i < 10; i++) {
        bool bDone = DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
        EXPECT_EQ(bDone, i == 9);
        // Each source channel is scaled by (value x weight) >> 8; on the fourth call 255 x 221 >>
        // 8 = 220.
        EXPECT_EQ(aPalEntry[5].peRed, (255 * aWeight[i]) >> 8) << i;
        // Every faded entry is flagged PC_RESERVED, and the same colour is copied into
        // aDisplayPalette.
        EXPECT_EQ(aPalEntry[5].peFlags, PC_RESERVED);
        EXPECT_EQ(aDisplayPalette[5].peRed, aPalEntry[5].peRed);
    }
    // The last weight is 0, so the white entry ends all black, green included.
    EXPECT_EQ(aPalEntry[5].peGreen, 0);
}

TEST_F(DDFade, StepSevenClampsAndFinishJumpsToTheEnd) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 4, 4));
    int nCalls = 0;
    while (!DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 7, aPalette, false) && nCalls < 100) nCalls++;
    // With step 7 the angle runs 90, 83, ..., 6 (13 calls) and then clamps to 0 instead of going
    // negative, giving 14 calls.
    EXPECT_EQ(nCalls + 1, 14);  // 90, 83, ..., 6, then 0
    nCalls = 0;
    while (!DDFadeIn(aPalEntry, 0, 255, 0, 0, 0, 7, aPalette, false) && nCalls < 100) nCalls++;
    // The fade-in runs 0, 7, ..., 84 (13 calls) and then clamps to 90.
    EXPECT_EQ(nCalls + 1, 14);  // 0, 7, ..., 84, then 90
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0xFFFFFFFFu);
    // With the last argument true the fade finishes in one call: it returns true, draws full black
    // and resets the angle.
    EXPECT_TRUE(DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, true));
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(DDGetFadeOutAngle(), 90);
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0xFFFFFFFFu);
    EXPECT_TRUE(DDFadeIn(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, true));
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // A half-done fade is forgotten by a reset (a scene switch).
    DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
    // One call leaves the fade at 80 degrees.
    EXPECT_EQ(DDGetFadeOutAngle(), 80);
    DDResetFades();
    EXPECT_EQ(DDGetFadeOutAngle(), 90);
}

TEST_F(DDFade, TrueColourFadeBlendsFromTheFrozenFirstFrame) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 4, 4));
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0x00C86400u);
    // The first call keeps a copy of the back buffer, and later calls blend from that copy.
    DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);  // weight 256: the picture
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0), 0x00C86400u);
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0x00FFFFFFu);            // drawn meanwhile: not seen
    DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);  // weight 252
    // 200 x 252 >> 8 = 196 and 100 x 252 >> 8 = 98, taken from the kept red picture, not from the
    // white drawn afterwards.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0), ((200u * 252) >> 8) << 16 | ((100u * 252) >> 8) << 8);
}

TEST_F(DDFade, AFadeTakenUpAgainAfterAGapBlendsTheCurrentPicture) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 4, 4));
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0x00C80000u);
    for (int i = 0; i < 3; i++) {
        DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
        DDFlipToScreen(false);
    }
    EXPECT_EQ(DDGetFadeOutAngle(), 60);
    // Two frames without the fade, a new picture, then the fade goes on at 60 degrees.
    DDFlipToScreen(false);
    DDFlipToScreen(false);
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0x000000C8u);
    DDFadeOut(aPalEntry, 0, 255, 0, 0, 0, 10, aPalette, false);
    int w = static_cast<int>(std::sin(60 * 0.017453292519943295) * 256);
    // Blue 200 at weight 221 gives 200 x 221 >> 8 = 172.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0), static_cast<uint32_t>((200 * w) >> 8));
    // Clears the fade left at 50 degrees so it cannot carry over.
    DDResetFades();
}

TEST_F(DDFade, PaletteBlendAndRotate) {
    PALETTEENTRY src[256] = {}, out[256] = {};
    src[3] = {200, 100, 0, 0};
    // Weight 128 of 256 moves halfway toward the target colour (0, 0, 0): red 200 becomes 100 and
    // green 100 becomes 50.
    PalBlendColor(out, 0, 255, 128, 0, 0, 0, src);
    EXPECT_EQ(out[3].peRed, 100);
    EXPECT_EQ(out[3].peGreen, 50);
    EXPECT_EQ(out[3].peFlags, PC_RESERVED);
    // Weight 256 keeps the source colour, and weight 0 gives the target colour itself.
    PalBlendColor(out, 0, 255, 256, 9, 9, 9, src);
    EXPECT_EQ(out[3].peRed, 200);
    PalBlendColor(out, 0, 255, 0, 9, 8, 7, src);
    EXPECT_EQ(out[3].peRed, 9);
    EXPECT_EQ(out[3].peBlue, 7);
    PalBlendColor(out, 200, 300, 0, 1, 1, 1, src);  // the range is cut to the table
    EXPECT_EQ(out[255].peRed, 1);
    for (int i = 0; i < 4; i++) src[208 + i] = {uint8_t('a' + i), 0, 0, 0};
    // With direction 1 each entry in 208..211 takes its next neighbour's colour and the last wraps
    // to the first, giving "bcda". Direction 0 shifts the other way, giving "dabc".
    PalRotate(out, 208, 211, 1, 1, src);
    EXPECT_EQ(std::string({char(out[208].peRed), char(out[209].peRed), char(out[210].peRed), char(out[211].peRed)}), "bcda");
    PalRotate(out, 208, 211, 1, 0, src);
    EXPECT_EQ(std::string({char(out[208].peRed), char(out[209].peRed), char(out[210].peRed), char(out[211].peRed)}), "dabc");
    // Source and destination may be the same table; src ends as "dabc".
    PalRotate(src, 208, 211, 1, 0, src);  // in place
    EXPECT_EQ(src[208].peRed, 'd');
    // A range outside 0..255 is not rotated, so out gets a plain copy of src, whose entry 208 is
    // now 'd'.
    PalRotate(out, -5, 400, 1, 0, src);     // a bad range leaves the plain copy
    EXPECT_EQ(out[208].peRed, 'd');
}

TEST_F(DDFade, SixteenBitFadeRoundsEachFieldThroughEightBits) {
    ASSERT_TRUE(DDStartProfile({0, 16, 0, "DD16"}, 32, 2));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 32, 2, 0, 1, 0, nullptr, 0));
    // Each pixel puts the same 5-bit value c in the red field (bits 11 and up) and in the blue
    // field (bits 0 to 4).
    for (int c = 0; c < 32; c++) DDPutRaw(*DDGetPixels(&src), c, 0, static_cast<uint32_t>(c << 11 | c));
    ASSERT_EQ(DDFade_UnPal(&BackBuffer, 256, 0, 0, 0, &src), 1);
    for (uint32_t c = 0; c < 32; c++) {
        uint32_t v = DDGetRaw(*DDGetPixels(&BackBuffer), static_cast<int>(c), 0);
        // At weight 256 the values 0 and 31 come back unchanged, while every value in between
        // comes back one lower.
        uint32_t expect = (c == 0 || c == 31) ? c : c - 1;
        EXPECT_EQ(v >> 11, expect) << c;
        EXPECT_EQ(v & 31, expect) << c;
    }
    ASSERT_EQ(DDFade_UnPal(&BackBuffer, 0, 255, 128, 0, &src), 1);
    // Weight 0 gives the target (255, 128, 0) packed as 565: red 31, green 128 >> 2 = 32, blue 0.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 5, 1), (31u << 11) | (31u << 5));
    DDSURFACEDATA none;
    // A surface that was never created is refused with 0.
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &none), 0);
}

TEST_F(DDFade, PaletteFromATrueColourImageAndItsAlphaPerProfile) {
    for (int nBackEnd : {1, 0}) {
        ASSERT_TRUE(DDStartProfile({nBackEnd, 32, 0, nBackEnd ? "D3D32" : "DD32"}, 16, 16));
        DDSURFACEDATA img;
        ASSERT_TRUE(DDCreateSurface(&img, 16, 24, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 16; x++) DDPutRaw(*DDGetPixels(&img), x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y));
        DDPutRaw(*DDGetPixels(&img), 5, 8, 0x00ABCDEFu);  // entry 5, alpha 0
        PALETTEENTRY table[256];
        for (auto& e : table) e = {1, 1, 1, 1};
        ASSERT_EQ(DDSetPalette_UnPal(table, &img), 1);
        // Entry i comes from pixel (i % 16, 8 + i / 16); entry 50 is pixel (2, 11).
        EXPECT_EQ(table[16 * 3 + 2].peRed, 2);
        EXPECT_EQ(table[16 * 3 + 2].peBlue, 11);
        if (nBackEnd) EXPECT_EQ(table[5].peRed, 1) << "Direct3D keeps an alpha-0 entry";
        else EXPECT_EQ(table[5].peRed, 0xAB) << "DirectDraw takes every cell";
        // An image smaller than the 16 x 24 cells is refused.
        DDSURFACEDATA small;
        ASSERT_TRUE(DDCreateSurface(&small, 16, 20, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        for (auto& e : table) e = {1, 1, 1, 1};
        DDSetPalette_UnPal(table, &small);
        EXPECT_EQ(table[0].peRed, 1);
        // Released before the next pass so the other back end starts fresh.
        DDRelease();
    }
}

TEST_F(DDFade, ChangeColorTintsTheBackBuffer) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 4, 4));
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0xFF80C0FFu);
    // The rectangle reaches past the 4 x 4 buffer. These arguments leave the colour as it was.
    DDChangeColor(&BackBuffer, 0, 0, 640, 480, 255, 0, 0, 0);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 1, 1) & 0xFFFFFF, 0x80C0FFu);
    DDChangeColor(&BackBuffer, 0, 0, 640, 480, 0, 255, 0, 128);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 1, 1) & 0xFFFFFF, 0x800080u);
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 4, 4));
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 4, 0x123456u);
    // The 32-bit DirectDraw profile returns 1 and leaves the pixels unchanged.
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 4, 4, 0, 0, 0, 0), 1);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 1, 1), 0x123456u);
}

// Up to 65536 bytes are read: a shorter table overwrites only its own
// length, a longer one only the table's, and the report tells of both; only a
// file that cannot be opened or read is refused, and it leaves the table
// alone.
TEST_F(DDFade, BlendTableReadsWhatTheFileHoldsUpToTheTableSize) {
    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 4, 4));
    cTempDir dir;
    std::vector<uint8_t> full(65536);
    // Multiples of 7 make each position's byte distinct from its neighbours', so any misplaced
    // byte shows.
    for (size_t i = 0; i < full.size(); i++) full[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(dir.WriteFile("full.dat", full));
    ASSERT_TRUE(dir.WriteFile("short.dat", std::vector<uint8_t>(100, 9)));
    std::vector<uint8_t> vLong(65537, 4);
    // The one byte past the table size is 5, so it would show if it were read in.
    vLong.back() = 5;
    ASSERT_TRUE(dir.WriteFile("long.dat", vLong));
    ASSERT_TRUE(dir.WriteFile("empty.dat", std::vector<uint8_t>()));
    // The report must be open for DDLoadBlendTable's notes to be logged.
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    std::vector<uint8_t> table(65536, 0);
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "full.dat"));
    EXPECT_EQ(table, full);
    // A missing file returns false and leaves the table unchanged.
    EXPECT_FALSE(DDLoadBlendTable(table.data(), "missing.dat"));
    EXPECT_EQ(table, full);
    // An empty file counts as read: it returns true but changes nothing.
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "empty.dat"));
    EXPECT_EQ(table, full);
    // 100 bytes: entries 0..99 are the file's, 100 on as they were.
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "short.dat"));
    std::vector<uint8_t> want = full;
    std::fill(want.begin(), want.begin() + 100, uint8_t{9});
    EXPECT_EQ(table, want);
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "long.dat"));
    // Only the first 65536 bytes are read, all 4s; the trailing 5 is left out.
    EXPECT_EQ(table, std::vector<uint8_t>(65536, 4));
    // The report tells of the shorter and the longer table, not of the whole
    // one.
    std::vector<uint8_t> vLog = ReadHostFile(dir.File("Report_Game.txt"));
    std::string strLog(vLog.begin(), vLog.end());
    EXPECT_NE(strLog.find("short.dat has 100 bytes"), std::string::npos) << strLog;
    EXPECT_NE(strLog.find("long.dat is longer than 65536 bytes"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("full.dat"), std::string::npos) << strLog;
    // A name that opens but cannot be read (a folder) is refused and leaves
    // the table alone.
    ASSERT_TRUE(dir.MakeDir("folder.dat"));
    EXPECT_FALSE(DDLoadBlendTable(table.data(), "folder.dat"));
    EXPECT_EQ(table, std::vector<uint8_t>(65536, 4));
    // Under Direct3D nothing is read.
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 4, 4));
    // The Direct3D profile returns true for any name, even a missing file, and leaves the table
    // unchanged.
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "full.dat"));
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "missing.dat"));
    EXPECT_EQ(table, std::vector<uint8_t>(65536, 4));
}

}  // namespace
