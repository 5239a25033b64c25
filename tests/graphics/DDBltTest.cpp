// Blits, fills, clipping, circles and colour conversions under every profile.
#include <gtest/gtest.h>

#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

// Each TEST_P below runs once per profile listed by DDAllProfiles. SetUp starts that profile and
// TearDown releases it, so no surface or device state carries from one profile's run to the next.
class DDBltProfile : public testing::TestWithParam<DDPROFILE> {
protected:
    // An assertion failure in SetUp stops the test, so no test body runs without a started
    // profile.
    void SetUp() override { ASSERT_TRUE(DDStartProfile(GetParam())); }
    void TearDown() override { DDRelease(); }
};

// A 4x4 source: index 1 + x + 4y, with index 0 (transparent) at (1,1) and (2,2).
std::vector<int> SourceIndices() {
    // Filled row by row, so (x, y) sits at y * 4 + x; for example (3, 1) holds 1 + 3 + 4 = 8.
    std::vector<int> v;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) v.push_back((x == y && (x == 1 || x == 2)) ? 0 : 1 + x + 4 * y);
    return v;
}

// One table row per blit: destination rectangle x, y, w, h, source origin sx, sy and source size
// sw, sh. nFlags is passed straight through as the blit flag, and the rows with 1 are the keyed
// ones.
struct BLTCASE {
    const char* pszName;
    int x, y, w, h, sx, sy, sw, sh, nFlags;
    std::vector<int> vExpect;  // 4x4 destination indices, background 200
};

// Background index 200 lies outside the source's 0..16, so any destination pixel the blit leaves
// alone reads back as B.
constexpr int B = 200;

TEST_P(DDBltProfile, CopiesKeyedUnkeyedClippedAndStretched) {
    // Traced from SourceIndices: the shrink row samples source (1,1), (3,1), (1,3) and (3,3),
    // giving 0, 8, 14 and 16; the unkeyed copy writes the 0, since nFlags is 0. The stretch row
    // reads columns 2 and 3 of rows 0 and 1 (3, 4, 7, 8) and doubles each. The keyed row leaves B
    // where source (1,1) is 0.
    const std::vector<BLTCASE> cases = {
        {"copy 2x2 at (1,1)", 1, 1, 2, 2, 0, 0, 2, 2, 0,
         {B, B, B, B, B, 1, 2, B, B, 5, 0, B, B, B, B, B}},
        {"keyed copy leaves the transparent pixel", 1, 1, 2, 2, 0, 0, 2, 2, 1,
         {B, B, B, B, B, 1, 2, B, B, 5, B, B, B, B, B, B}},
        {"negative x reads from the source column it skipped", -1, 0, 3, 1, 0, 0, 3, 1, 0,
         {2, 3, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
        {"negative source x moves the destination by the same amount", 0, 0, 3, 1, -1, 0, 3, 1, 0,
         {B, 1, 2, B, B, B, B, B, B, B, B, B, B, B, B, B}},
        {"zero width draws nothing", 0, 0, 0, 4, 0, 0, 0, 4, 0,
         {B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
        {"zero source height draws nothing", 0, 0, 4, 4, 0, 0, 4, 0, 0,
         {B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B}},
        {"past the right edge is cut", 3, 3, 4, 4, 0, 0, 4, 4, 0,
         {B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, 1}},
        {"stretch 2x2 to 4x4", 0, 0, 4, 4, 2, 0, 2, 2, 0,
         {3, 3, 4, 4, 3, 3, 4, 4, 7, 7, 8, 8, 7, 7, 8, 8}},
        {"shrink 4x4 to 2x2 samples pixel centres", 0, 0, 2, 2, 0, 0, 4, 4, 0,
         {0, 8, B, B, 14, 16, B, B, B, B, B, B, B, B, B, B}},
    };
    for (const BLTCASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        DDSURFACEDATA src, dst;
        ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
        DDPutIndices(&src, 4, 4, SourceIndices());
        DDFillRect(&dst, 0, 0, 4, 4, B);
        // Rows whose source size equals the destination size go through DDBlt and the others
        // through DDStretchBlt, so one table covers both entry points.
        if (c.sw == c.w && c.sh == c.h) DDBlt(&dst, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, c.nFlags);
        else DDStretchBlt(&dst, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, c.sw, c.sh, c.nFlags);
        EXPECT_EQ(DDGetIndices(&dst, 4, 4), c.vExpect);
    }
}

TEST_P(DDBltProfile, LockedPathCopiesIntoSystemSurfaces) {
    // Under Direct3D a system-memory texture is written through locked pixels:
    // no blending, keyed pixels left out by their alpha.
    DDSURFACEDATA src, dst;
    // Both surfaces are in system memory, which the test's comment says is written through locked
    // pixels under Direct3D.
    ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 4, 4, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    DDPutIndices(&src, 4, 4, SourceIndices());
    DDPutIndices(&dst, 4, 4, std::vector<int>(16, B));
    // A keyed 3x3 copy: B stays at (1,1) and (2,2), where the source is 0, and in column 3 and row
    // 3, which lie outside the copied area.
    DDBlt(&dst, 0, 0, 3, 3, &src, 0, 0, 1);
    EXPECT_EQ(DDGetIndices(&dst, 4, 4), (std::vector<int>{1, 2, 3, B, 5, B, 7, B, 9, 10, B, B, B, B, B, B}));
    // Unkeyed, the same copy writes the transparent index 0 itself.
    DDBlt(&dst, 0, 0, 3, 3, &src, 0, 0, 0);
    EXPECT_EQ(DDIndexAt(&dst, 1, 1), 0);
}

TEST_P(DDBltProfile, FillsCutToTheSurface) {
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 8, 8));
    DDFillRect(&dst, 0, 0, 8, 8, B);
    // x = -5 with width 10 is cut to columns 0 through 4, so the check expects 7 where x <= 4 and
    // y <= 3.
    DDFillRect(&dst, -5, 0, 10, 4, 7);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(DDIndexAt(&dst, x, y), (x <= 4 && y <= 3) ? 7 : B) << x << "," << y;
    // A width far past the surface is cut on both sides and fills the whole of row 6.
    DDFillRect(&dst, -3, 6, 100, 1, 9);
    for (int x = 0; x < 8; x++) EXPECT_EQ(DDIndexAt(&dst, x, 6), 9);
    // A zero width and a rectangle starting at x = 8, the surface's width, both fill nothing.
    DDFillRect(&dst, 0, 0, 0, 8, 11);
    DDFillRect(&dst, 8, 0, 4, 8, 11);
    EXPECT_EQ(DDIndexAt(&dst, 7, 7), B);
    DDClear(&dst, 12);
    EXPECT_EQ(DDGetIndices(&dst, 8, 8), std::vector<int>(64, 12));
}

// Filling with the transparent colour of a keyed surface: a keyed blit of it
// then leaves the destination alone there. Under DirectDraw the key is
// index 7 here, not palette colour 0, and the fill writes the key itself.
TEST_P(DDBltProfile, TransparentFillIsLeftOutByKeyedBlits) {
    // When lpDTCon is null, the transparent colour is set from palette entry 7, so the keyed fill
    // below reads back as index 7.
    if (!lpDTCon) dwTransColor = PalNumToRGB(7);
    DDSURFACEDATA keyed, dst;
    ASSERT_TRUE(DDCreateSurface(&keyed, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDPutIndices(&keyed, 4, 4, std::vector<int>(16, B));
    DDFillTransparent(&keyed, 1, 1, 2, 2);
    if (!lpDTCon) {
        EXPECT_EQ(DDIndexAt(&keyed, 1, 1), 7);
    }
    DDFillRect(&dst, 0, 0, 4, 4, 9);
    DDBlt(&dst, 0, 0, 4, 4, &keyed, 0, 0, 1);
    // Where the fill made the source transparent, the destination keeps its 9. Every other pixel
    // takes the source's B.
    EXPECT_EQ(DDGetIndices(&dst, 4, 4), (std::vector<int>{B, B, B, B, B, 9, 9, B, B, 9, 9, B, B, B, B, B}));
}

TEST_P(DDBltProfile, CirclesPlotOnlyInsideTheSurface) {
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 8, 8));
    DDClear(&dst, B);
    // A radius of 0 plots no pixel at all.
    DDCircle(&dst, 3, 3, 0, 7);
    EXPECT_EQ(DDGetIndices(&dst, 8, 8), std::vector<int>(64, B));
    // A radius of 1 plots only the four neighbours at distance 1 (above, left, right, below), not
    // the centre or the diagonals.
    DDCircle(&dst, 3, 3, 1, 7);
    std::vector<int> expect(64, B);
    // The same row-major layout as DDGetIndices: (x, y) sits at y * 8 + x.
    for (auto [x, y] : {std::pair{3, 2}, {2, 3}, {4, 3}, {3, 4}}) expect[static_cast<size_t>(y) * 8 + x] = 7;
    EXPECT_EQ(DDGetIndices(&dst, 8, 8), expect);
    // A circle around a corner draws its inside quarter only.
    DDClear(&dst, B);
    // A radius-3 circle centred on the corner: (3,0) and (0,3) lie on it and are drawn, and the
    // centre (0,0) is not.
    DDCircle(&dst, 0, 0, 3, 9);
    EXPECT_EQ(DDIndexAt(&dst, 3, 0), 9);
    EXPECT_EQ(DDIndexAt(&dst, 0, 3), 9);
    EXPECT_EQ(DDIndexAt(&dst, 0, 0), B);
}

TEST_P(DDBltProfile, ReleaseTwiceAndCopiesNeverShareStorage) {
    DDSURFACEDATA a;
    ASSERT_TRUE(DDMakeTarget(&a, 4, 4));
    // The copy keeps the size but none of the handles, so releasing a copy cannot free the
    // original's storage.
    DDSURFACEDATA b(a);
    EXPECT_EQ(b.lpDT, nullptr);
    EXPECT_EQ(b.lpDDS, nullptr);
    EXPECT_EQ(b.nWidth, 4);
    // Releasing twice, and releasing a surface that was never created, must both be harmless.
    DDReleaseSurface(&a);
    DDReleaseSurface(&a);
    EXPECT_EQ(DDGetPixels(&a), nullptr);
    DDSURFACEDATA never;
    DDReleaseSurface(&never);
}

TEST_P(DDBltProfile, AbsurdCoordinatesDrawNothing) {
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDFillRect(&dst, 0, 0, 4, 4, B);
    DDFillRect(&src, 0, 0, 4, 4, 3);
    // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    const int kMin = -2147483647 - 1, kMax = 2147483647;
    // Each call sits at an int extreme, where adding offset and size would overflow. All of them
    // must draw nothing, and the check below requires the destination to stay all B.
    DDStretchBlt(&dst, kMin, 0, kMax, 4, &src, 0, 0, kMax, 4, 0);
    DDStretchBlt(&dst, 0, 0, 4, 4, &src, kMin, 0, kMax, 4, 0);
    DDBlt(&dst, kMin, kMin, kMax, kMax, &src, kMax, kMax, 1);
    DDCircle(&dst, 2, 2, kMax, 3);
    DDCircle(&dst, kMin, 2, 5, 3);
    EXPECT_EQ(DDGetIndices(&dst, 4, 4), std::vector<int>(16, B));
    // kMin + kMax = -1, so the rectangle ends one pixel before column 0 and row 0 and fills
    // nothing.
    DDFillRect(&dst, kMin, kMin, kMax, kMax, 5);
    EXPECT_EQ(DDIndexAt(&dst, 0, 0), B) << "the rectangle ends before the surface";
    // From -10 with width kMax the rectangle covers the whole surface, and the fill reaches all 16
    // pixels.
    DDFillRect(&dst, -10, -10, kMax, kMax, 5);
    EXPECT_EQ(DDGetIndices(&dst, 4, 4), std::vector<int>(16, 5));
}

// Instantiates the profile suite for every profile, with test names taken from DDProfileName.
INSTANTIATE_TEST_SUITE_P(All, DDBltProfile, testing::ValuesIn(DDAllProfiles()), DDProfileName);

TEST(DDBltD3D16, TexelsReachThe565BackBufferWithGreenRoundedAndTheirAlphaBitAsKey) {
    ASSERT_TRUE(DDStartProfile({1, 16, 0, "D3D16"}, 64, 8));
    // Green five-bit field g to six bits: g * 255 / 31 to eight bits, then
    // (g8 * 63 + 127) / 255, worked out for every g.
    const uint32_t aGreen6[32] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
                                  32, 34, 37, 39, 41, 42, 44, 47, 49, 51, 53, 55, 57, 59, 61, 63};
    // The 16-bit back buffer is R5G6B5 while the source texture is A1R5G5B5, so every copied texel
    // is converted.
    DDPIXELS* back = DDGetPixels(&BackBuffer);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->nFormat, DDFMT_R5G6B5);
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 64, 1, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDPIXELS* s = DDGetPixels(&src);
    ASSERT_EQ(s->nFormat, DDFMT_A1R5G5B5);
    // Rows of 43 texels (sixteen, eight and one at a time), 35 and 7; the
    // last three of each without alpha.
    for (int n : {43, 35, 7}) {
        SCOPED_TRACE(n);
        for (int k = 0; k < n; k++) {
            uint32_t r = (k * 7) % 32, g = (k + 16) % 32, b = 31 - k % 32;
            // Texels are packed as alpha bit 0x8000, red at bit 10, green at bit 5 and blue at bit
            // 0. Only the last three of the row have alpha 0.
            DDPutRaw(*s, k, 0, (k < n - 3 ? 0x8000u : 0u) | r << 10 | g << 5 | b);
        }
        back = DDGetPixels(&BackBuffer);
        // Prefilled with 0x1234 so that pixels past n, and texels left out by the key, can be told
        // from written ones.
        for (int k = 0; k < 64; k++) DDPutRaw(*back, k, 0, 0x1234u);
        DDBlt(&BackBuffer, 0, 0, n, 1, &src, 0, 0, 1);
        back = DDGetPixels(&BackBuffer);
        for (int k = 0; k < 64; k++) {
            SCOPED_TRACE(k);
            uint32_t want = 0x1234u;
            // Red moves from bit 10 to bit 11, green is widened through the table and blue is
            // unchanged. For example, k = 0 gives red 0, green 16 (table 32) and blue 31. Worked
            // through, green 18 gives 18 * 255 / 31 = 148, then (148 * 63 + 127) / 255 = 37.
            if (k < n - 3) want = ((k * 7) % 32) << 11 | aGreen6[(k + 16) % 32] << 5 | (31 - k % 32);
            EXPECT_EQ(DDGetRaw(*back, k, 0), want);
        }
    }
    DDReleaseSurface(&src);
    DDRelease();
}

// A keyed copy on locked pixels at 16 bits leaves out a texel none of whose
// bits 0xA0 of the high byte (the alpha bit and the top bit of red) is set:
// a texel of alpha 0 with a red field of 16 or more is copied all the same,
// into a texture as it is and onto the 565 back buffer with its fields.
TEST(DDBltD3D16, LockedKeyedCopyTestsTheAlphaBitAndTheTopBitOfRed) {
    ASSERT_TRUE(DDStartProfile({1, 16, 0, "D3D16"}, 16, 2));
    struct TEXEL {
        uint32_t v;        // A1R5G5B5
        bool bCopied;
        uint32_t dw565;    // on the back buffer when copied
    } aTexel[] = {
        {0x0000u, false, 0},        // the cleared transparent texel
        {0x001Fu, false, 0},        // alpha 0, blue 31
        {0x03E0u, false, 0},        // alpha 0, green 31
        {0x1000u, false, 0},        // alpha 0, red 4: bit 12 is not among 0xA0
        {0x2000u, true, 0x4000u},   // alpha 0, red 8: bit 13 is
        {0x7C00u, true, 0xF800u},   // alpha 0, red 31
        {0x8000u, true, 0x0000u},   // alpha 1, black
        {0x801Fu, true, 0x001Fu},   // alpha 1, blue 31
    };
    // The texel count follows the table's length, so rows added to aTexel widen both surfaces.
    const int n = static_cast<int>(sizeof aTexel / sizeof aTexel[0]);
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, n, 1, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, n, 1, 0, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    for (int k = 0; k < n; k++) {
        DDPutRaw(*DDGetPixels(&src), k, 0, aTexel[k].v);
        DDPutRaw(*DDGetPixels(&dst), k, 0, 0x1234u);
        // Row 1 of the back buffer is prefilled with 0x5678, so left-out texels show there.
        DDPutRaw(*DDGetPixels(&BackBuffer), k, 1, 0x5678u);
    }
    // Texture to texture the raw value is copied as it is. The second blit onto the back buffer
    // converts it to 565: 0x2000 holds red 8, which lands as 8 << 11 = 0x4000. 0x1000 has high
    // byte 0x10, and 0x10 & 0xA0 is 0, so it is left out.
    DDBlt(&dst, 0, 0, n, 1, &src, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 1, n, 1, &src, 0, 0, 1);
    for (int k = 0; k < n; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(DDGetRaw(*DDGetPixels(&dst), k, 0), aTexel[k].bCopied ? aTexel[k].v : 0x1234u);
        EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), k, 1), aTexel[k].bCopied ? aTexel[k].dw565 : 0x5678u);
    }
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();
}

class DDBltD3D : public testing::Test {
protected:
    // A fixed 32-bit Direct3D profile for the tests that only apply there.
    void SetUp() override { ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"})); }
    void TearDown() override { DDRelease(); }
};

TEST_F(DDBltD3D, UnkeyedCopyOfKeyedImageCopiesTransparencyIntoTexturesAndShowsTheKeyOnTheBackBuffer) {
    // Sets transparent colour (10, 20, 30), which reads back on the back buffer below as 0x0A141E.
    DDSetTransmit(10, 20, 30);
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDPutIndices(&src, 4, 4, SourceIndices());
    DDFillRect(&dst, 0, 0, 4, 4, B);
    DDBlt(&dst, 0, 0, 4, 4, &src, 0, 0, 0);
    // An unkeyed copy into a texture carries the transparent texel as raw 0, not as the key
    // colour.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&dst), 1, 1), 0u);
    DDFillRect(&BackBuffer, 0, 0, 4, 4, B);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &src, 0, 0, 0);
    // Onto the back buffer the same unkeyed copy shows the key colour's RGB. The keyed copy after
    // it leaves B there.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 1, 1) & 0xFFFFFFu, 0x0A141Eu);
    DDFillRect(&BackBuffer, 0, 0, 4, 4, B);
    DDBlt(&BackBuffer, 0, 0, 4, 4, &src, 0, 0, 1);
    EXPECT_EQ(DDIndexAt(&BackBuffer, 1, 1), B);
}

TEST_F(DDBltD3D, FillWithColourZeroClearsAKeyedTextureToTransparent) {
    DDSURFACEDATA dst;
    // The fourth argument makes a keyed target, so a fill with colour 0 gives raw 0, the
    // transparent texel.
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4, 1));
    DDFillRect(&dst, 0, 0, 4, 4, B);
    DDFillRect(&dst, 1, 1, 2, 2, 0);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&dst), 1, 1), 0u);
    EXPECT_EQ(DDIndexAt(&dst, 0, 0), B);
}

TEST_F(DDBltD3D, MirroredStretchReadsTheSpanBackwardsExactly) {
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDPutIndices(&src, 4, 4, SourceIndices());
    DDFillRect(&dst, 0, 0, 4, 4, B);
    // A negative source width reads from sx - 1 backwards: columns 3, 2, 1 and 0 of row 0 give 4,
    // 3, 2, 1.
    DDStretchBlt(&dst, 0, 0, 4, 1, &src, 4, 0, -4, 1, 0);
    EXPECT_EQ(DDGetIndices(&dst, 4, 1), (std::vector<int>{4, 3, 2, 1}));
    // Twice as wide: each source column twice, backwards.
    DDStretchBlt(&dst, 0, 1, 4, 1, &src, 2, 0, -2, 1, 0);
    EXPECT_EQ(DDIndexAt(&dst, 0, 1), 2);
    EXPECT_EQ(DDIndexAt(&dst, 1, 1), 2);
    EXPECT_EQ(DDIndexAt(&dst, 2, 1), 1);
    EXPECT_EQ(DDIndexAt(&dst, 3, 1), 1);
}

TEST_F(DDBltD3D, SharedMirrorCopyDrawsEachCellMirroredFromTheOwnersTexture) {
    DDSURFACEDATA owner, mirror, dst;
    ASSERT_TRUE(DDCreateSurface(&owner, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    // Passing &owner makes the mirror surface use the owner's texture. nMirrorWidth = 2 divides it
    // into 2-pixel cells that are drawn flipped.
    ASSERT_TRUE(DDCreateSurface(&mirror, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, &owner, 0));
    mirror.lpMirrorSD = &owner;
    mirror.nMirrorWidth = 2;
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDPutIndices(&owner, 4, 4, SourceIndices());
    DDFillRect(&dst, 0, 0, 4, 4, B);
    // The cell at source x 2..3 is drawn flipped, so row 0's 3 and 4 arrive as 4, 3.
    DDBlt(&dst, 0, 0, 2, 1, &mirror, 2, 0, 1);   // the second cell, mirrored
    EXPECT_EQ(DDIndexAt(&dst, 0, 0), 4);
    EXPECT_EQ(DDIndexAt(&dst, 1, 0), 3);
    // A one-pixel piece starting at cell 0 takes the flipped cell's first pixel, which is source
    // column 1, value 2.
    DDBlt(&dst, 0, 1, 1, 1, &mirror, 0, 0, 1);   // a part of a cell
    EXPECT_EQ(DDIndexAt(&dst, 0, 1), 2);
    // Releasing the sharer leaves the owner's texture.
    DDReleaseSurface(&mirror);
    EXPECT_NE(DDGetPixels(&owner), nullptr);
}

TEST_F(DDBltD3D, SharersFollowTheirTextureOwnerWhenItMoves) {
    std::vector<DDSURFACEDATA> owners(1);
    ASSERT_TRUE(DDCreateSurface(&owners[0], 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDFillRect(&owners[0], 0, 0, 4, 4, 7);
    DDSURFACEDATA sharer, dst;
    ASSERT_TRUE(DDCreateSurface(&sharer, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, &owners[0], 0));
    sharer.lpMirrorSD = &owners[0];
    // Growing the vector moves owners[0]; the check after it requires the sharer's lpMirrorSD to
    // follow the new address.
    for (int i = 0; i < 20; i++) owners.emplace_back();  // reallocates
    EXPECT_EQ(sharer.lpMirrorSD, &owners[0]);
    ASSERT_TRUE(DDMakeTarget(&dst, 4, 4));
    DDBlt(&dst, 0, 0, 4, 4, &sharer, 0, 0, 1);
    EXPECT_EQ(DDIndexAt(&dst, 2, 2), 7);
    owners.clear();
    // Destroying the owner clears the sharer's link, so the later blit has nothing to read.
    EXPECT_EQ(sharer.lpMirrorSD, nullptr);
    DDBlt(&dst, 0, 0, 4, 4, &sharer, 0, 0, 1);  // draws nothing, touches nothing freed
}

TEST_F(DDBltD3D, BlitColourOperationsAndAlphaBlend) {
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 1, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 1, 1));
    // The source pixel is opaque, with red 0x80, green 0x40 and blue 0x20.
    DDPutRaw(*DDGetPixels(&src), 0, 0, 0xFF804020u);
    struct OPCASE { uint32_t dwColor; int nOp; uint32_t dwDst; uint32_t dwExpect; };
    // Worked for the 0x80 modulate row: 128 * 128 / 255 = 64 = 0x40, and likewise 0x20 and 0x10.
    // ADD and SUBTRACT shift each channel by 0x20, and SUBTRACT stops at 0. For the half-alpha
    // row, blue is (32 * 128 + 255 * 127 + 127) / 255 = 143 = 0x8F.
    const OPCASE cases[] = {
        {0xFFFFFFFFu, D3DTOP_MODULATE, 0, 0x804020u},
        {0xFF808080u, D3DTOP_MODULATE, 0, 0x402010u},
        {0xFF202020u, D3DTOP_ADD, 0, 0xA06040u},
        {0xFF202020u, D3DTOP_SUBTRACT, 0, 0x602000u},
        {0xFF112233u, D3DTOP_SELECTARG2, 0, 0x112233u},
        // Half alpha from the diffuse colour: (src * 128 + dst * 127 + 127) / 255.
        {0x80FFFFFFu, D3DTOP_MODULATE, 0xFF0000FFu, 0x40208Fu},
    };
    for (const OPCASE& c : cases) {
        DDPutRaw(*DDGetPixels(&dst), 0, 0, c.dwDst);
        // The alpha op is set before each blit and reset after it. The checks after the loop
        // require the reset to restore colour 0xFFFFFFFF and MODULATE.
        DDSetBltAlphaOp(D3DTOP_MODULATE);
        // The colour and the colour op travel as an int pair, so the ARGB value is cast to int.
        const int pair[2] = {static_cast<int>(c.dwColor), c.nOp};
        DDBltColor(&dst, 0, 0, 1, 1, &src, 0, 0, 1, pair);
        DDResetBltAlphaOp();
        EXPECT_EQ(DDGetRaw(*DDGetPixels(&dst), 0, 0) & 0xFFFFFFu, c.dwExpect) << std::hex << c.dwColor << " op " << c.nOp;
    }
    EXPECT_EQ(lpDTCon->dwBltColor, 0xFFFFFFFFu);
    EXPECT_EQ(lpDTCon->nBltColorOp, D3DTOP_MODULATE);
}

TEST(DDClip, RectanglesOfOneToOneAndScaledBlits) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}));
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 8, 8, 0, 1, 0, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 16, 16, 0, 1, 0, nullptr, 0));
    struct CLIPCASE { int in[8]; int bLeft; int out[8]; };
    // in and out are ordered x, y, w, h, sx, sy, sw, sh. When scaled, a cut on one side cuts the
    // other in proportion. In the 2:1 row, dropping 4 source columns (sx = -4) drops 8 destination
    // columns, giving x = 8, w = 8 and sw = 4.
    const CLIPCASE cases[] = {
        {{-10, 0, 20, 4, 0, 0, 20, 4}, 0, {}},                              // the source is only 8 wide
        {{-2, 0, 4, 4, 0, 0, 4, 4}, 1, {0, 0, 2, 4, 2, 0, 2, 4}},
        {{3, 0, 4, 4, -1, 0, 4, 4}, 1, {4, 0, 3, 4, 0, 0, 3, 4}},
        {{14, 14, 8, 8, 0, 0, 8, 8}, 1, {14, 14, 2, 2, 0, 0, 2, 2}},
        {{0, 0, 0, 4, 0, 0, 0, 4}, 0, {}},
        {{0, 0, 16, 16, -4, 0, 8, 8}, 1, {8, 0, 8, 16, 0, 0, 4, 8}},       // scaled: source cut, destination in proportion
        {{-8, 0, 16, 16, 0, 0, 8, 8}, 1, {0, 0, 8, 16, 4, 0, 4, 8}},       // scaled: destination cut, source in proportion
    };
    for (const CLIPCASE& c : cases) {
        int x = c.in[0], y = c.in[1], w = c.in[2], h = c.in[3], sx = c.in[4], sy = c.in[5], sw = c.in[6], sh = c.in[7];
        int r = DDClipRect(&dst, &x, &y, &w, &h, &src, &sx, &sy, &sw, &sh);
        EXPECT_EQ(r, c.bLeft) << c.in[0] << " " << c.in[4];
        // Rectangles are compared only for cases where something is left to draw.
        if (r && c.bLeft) {
            EXPECT_EQ((std::vector<int>{x, y, w, h, sx, sy, sw, sh}), std::vector<int>(c.out, c.out + 8));
        }
    }
    DDRelease();
}

TEST(DDColour, RoundingRules) {
    // The expand step truncates: 16 * 255 / 31 = 131.6 gives 131. Reducing 131 with rounding gives
    // 16 back, and the two loops require that round trip for every 5- and 6-bit value.
    EXPECT_EQ(DDExpandChannel(31, 31), 255u);
    EXPECT_EQ(DDExpandChannel(16, 31), 131u);
    EXPECT_EQ(DDExpandChannel(63, 63), 255u);
    EXPECT_EQ(DDReduceChannelRound(131, 31), 16u);
    // The same 128 gives 15 when truncated (15.56) and 16 when rounded.
    EXPECT_EQ(DDReduceChannelTrunc(128, 31), 15u);
    EXPECT_EQ(DDReduceChannelTrunc(128, 63), 31u);
    EXPECT_EQ(DDReduceChannelRound(128, 31), 16u);
    for (uint32_t c = 0; c <= 31; c++) EXPECT_EQ(DDReduceChannelRound(DDExpandChannel(c, 31), 31), c);
    for (uint32_t c = 0; c <= 63; c++) EXPECT_EQ(DDReduceChannelRound(DDExpandChannel(c, 63), 63), c);
    EXPECT_EQ(DDPackARGB(DDFMT_A1R5G5B5, 0xFFFFFFFFu), 0xFFFFu);
    // Only the top bit of alpha survives in A1R5G5B5, so alpha 0x7F packs to 0.
    EXPECT_EQ(DDPackARGB(DDFMT_A1R5G5B5, 0x7FFFFFFFu), 0x7FFFu);
    // Packing to 565 rounds: 128 gives red and blue 16 and green 128 * 63 / 255 = 31.6, which
    // rounds to 32.
    EXPECT_EQ(DDPackARGB(DDFMT_R5G6B5, 0xFF808080u), (16u << 11) | (32u << 5) | 16u);
    EXPECT_EQ(DDUnpackARGB(DDFMT_R5G6B5, 0xFFFFu), 0xFFFFFFFFu);
}

TEST(DDColour, PaletteColoursAndTransparentColourPerDepth) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}));
    EXPECT_EQ(PalNumToRGB(0), 0u);
    // The palette's fourth byte does not reach the result: entry 3 reads back opaque as
    // 0xFF010203.
    aPalette[3] = {1, 2, 3, 0};
    EXPECT_EQ(PalNumToRGB(3), 0xFF010203u);
    // Index 256 is past the 256-entry range and gives 0.
    EXPECT_EQ(PalNumToRGB(256), 0u);
    EXPECT_EQ(DDPalToRGB16(aPalette[3]), 0u);
    DDSetTransmit(10, 20, 30);
    // Under this Direct3D profile the transparent colour is stored opaque in dwTransmitBack, and
    // dwTransmit stays 0.
    EXPECT_EQ(lpDTCon->dwTransmitBack, 0xFF0A141Eu);
    EXPECT_EQ(lpDTCon->dwTransmit, 0u);

    ASSERT_TRUE(DDStartProfile({0, 16, 0, "DD16"}));
    EXPECT_EQ(pfDraw.nShiftR, 11);
    EXPECT_EQ(pfDraw.nShiftG, 5);
    EXPECT_EQ(pfDraw.nMaxG, 63u);
    // Recounting from the 565 masks must give the same shifts and a red maximum of 31 as starting
    // the profile did.
    DDCountMaskShifts(0xF800, 0x07E0, 0x001F, 16);
    EXPECT_EQ(pfDraw.nShiftR, 11);
    EXPECT_EQ(pfDraw.nMaxR, 31u);
    aPalette[0] = {3, 4, 5, 0};
    // Under this 16-bit profile the palette entry's values are placed in the 565 fields as they
    // stand: {3, 4, 5} gives 3 << 11 | 4 << 5 | 5.
    EXPECT_EQ(PalNumToRGB(0), (3u << 11) | (4u << 5) | 5u);
    EXPECT_EQ(DDPalToRGB16({15, 31, 15, 0}), (15u << 11) | (31u << 5) | 15u);
    // The transparent colour is reduced by truncating: 128 gives 15 for red and blue and 31 for
    // green.
    DDSetTransmit(128, 128, 128);
    EXPECT_EQ(dwTransColor, (15u << 11) | (31u << 5) | 15u);

    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}));
    // At 8 bits the transparent colour is a palette index: DDSetTransmit leaves it at 7, and
    // PalNumToRGB returns the index itself.
    dwTransColor = 7;
    DDSetTransmit(255, 0, 0);
    EXPECT_EQ(dwTransColor, 7u);
    EXPECT_EQ(PalNumToRGB(42), 42u);

    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}));
    DDSetTransmit(255, 0, 0);
    // At 32 bits without Direct3D the transparent colour has no alpha byte, and rgbTransmit keeps
    // the red that was asked for.
    EXPECT_EQ(dwTransColor, 0x00FF0000u);
    EXPECT_EQ(lpDDCon->rgbTransmit.rgbtRed, 255);
    DDRelease();
}

TEST(DDColour, LockedCopyOntoTheSixteenBitFullScreenBackBufferDoublesGreen) {
    ASSERT_TRUE(DDStartProfile({1, 16, 0, "D3D16"}));
    EXPECT_EQ(DDSurfaceFormat(&BackBuffer), DDFMT_R5G6B5);
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 1, 1, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    DDPutRaw(*DDGetPixels(&src), 0, 0, 0x8000u | (7u << 10) | (9u << 5) | 3u);
    DDBlt(&BackBuffer, 0, 0, 1, 1, &src, 0, 0, 0);
    // The locked copy shifts red from bit 10 to bit 11, doubles green (9 becomes 18), keeps blue
    // and drops the alpha bit.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0), (7u << 11) | (18u << 5) | 3u);
    DDRelease();
}

TEST(DDColour, DeviceDrawOntoTheSixteenBitBackBufferGoesThroughEightBits) {
    ASSERT_TRUE(DDStartProfile({1, 16, 0, "D3D16"}));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 2, 1, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDPutRaw(*DDGetPixels(&src), 0, 0, 0x8000u | (31u << 5));
    DDPutRaw(*DDGetPixels(&src), 1, 0, 0x8000u | (16u << 10) | (17u << 5) | 1u);
    DDBlt(&BackBuffer, 0, 0, 2, 1, &src, 0, 0, 1);
    // Green 31 -> 255 -> 63 (the locked path's doubling would give 62); 16 -> 131 -> 16; 17 -> 139 -> 34.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 0, 0), 63u << 5);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&BackBuffer), 1, 0), (16u << 11) | (34u << 5) | 1u);
    DDRelease();
}

TEST(DDColour, EightBitFileOnASixteenBitScreenTakesTheTopBits) {
    cTempDir dir;
    // Colour (255, 132, 7): the top bits give 31, 33, 0 (scaling by 63 / 255 would give green 32).
    ASSERT_TRUE(dir.WriteFile("e.bmp", DDBuildBmp(1, 1, 8, {0xFF8407}, {0})));
    ASSERT_TRUE(DDStartProfile({0, 16, 0, "DD16"}));
    DDSURFACEDATA sd;
    // Read at 16 bits, the file's colour is brought down by taking the top bits of each channel.
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "e.bmp", 0, 16, 0, 0, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&sd), 0, 0), (31u << 11) | (33u << 5) | 0u);
    DDRelease();
}

TEST(DDTexture, SizesRoundToPowersOfTwoAndSquares) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}));
    lpDTCon->bPow2 = 1;
    DDSURFACEDATA sd;
    // With bPow2 set, the texture is rounded up to 512x256 while nWidth and nHeight keep the
    // 300x200 that was asked for.
    ASSERT_TRUE(DDCreateSurface(&sd, 300, 200, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    EXPECT_EQ(sd.nTexWidth, 512);
    EXPECT_EQ(sd.nTexHeight, 256);
    EXPECT_EQ(sd.nWidth, 300);
    EXPECT_EQ(sd.nHeight, 200);
    lpDTCon->bSquareOnly = 1;
    int w = 300, h = 200;
    // With bSquareOnly set as well, both sides take the larger power of two, 512.
    DDRoundTextureSize(&w, &h);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    w = 0, h = 64;
    lpDTCon->bSquareOnly = 0;
    // A zero width stays 0, and 64, already a power of two, is unchanged.
    DDRoundTextureSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 64);
    DDRelease();
}

}  // namespace
