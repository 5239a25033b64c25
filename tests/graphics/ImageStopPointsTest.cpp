// A closing game thread gives a picture up part-way through its load: each
// long loop of a load passes a stop point once a row of pixels (the rows of
// a file read, of a texture filled, of a palette index, of a new render
// target cleared) or once a cell of a mirrored sheet, so a close is
// answered within a row of work whatever the size of the picture. Given up, the load keeps
// nothing; with no close it passes exactly one stop point a row (or cell).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/DD.h"
#include "graphics/DDImage.h"
#include "support/DDTestSupport.h"
#include "support/StopRun.h"
#include "support/TempDir.h"

namespace {

constexpr int W = 5, H = 37;   // a picture of 37 rows

// Row y of the picture holds index (y % 2) + 1 in every column.
std::vector<uint32_t> Rows() {
    std::vector<uint32_t> v;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) v.push_back(static_cast<uint32_t>(y % 2) + 1);
    return v;
}

TEST(ImageStopPoints, AFileReadPassesOneStopPointARowAndIsGivenUpAtTheFirst) {
    struct CASE {
        const char* pszWhat;
        std::vector<uint8_t> vFile;
    };
    const std::vector<uint32_t> vColours = {0x000000, 0x102030, 0x405060};
    std::vector<uint32_t> vRgb;
    for (uint32_t i : Rows()) vRgb.push_back(vColours[i]);
    const CASE aCase[] = {
        {"an 8-bit file", DDBuildBmp(W, H, 8, vColours, Rows())},
        {"a 24-bit file", DDBuildBmp(W, H, 24, {}, vRgb)},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        DDBITMAP bmp;
        bool bRead = false;
        auto read = [&] { bRead = DDReadBitmapMemory(c.vFile.data(), c.vFile.size(), &bmp); };

        const STOPRUN closed = RunWithStopPoints(read, true);
        EXPECT_TRUE(closed.bStopped);
        EXPECT_EQ(closed.nPassed, 1u);
        EXPECT_FALSE(bRead);
        EXPECT_EQ(bmp.nWidth, 0);
        EXPECT_TRUE(bmp.vRGB.empty());

        const STOPRUN open = RunWithStopPoints(read, false);
        EXPECT_FALSE(open.bStopped);
        EXPECT_EQ(open.nPassed, static_cast<uint64_t>(H));
        ASSERT_TRUE(bRead);
        ASSERT_EQ(bmp.vRGB.size(), static_cast<size_t>(W * H));
        EXPECT_EQ(bmp.vRGB[0], 0x102030u);                      // row 0: index 1
        EXPECT_EQ(bmp.vRGB[static_cast<size_t>(W * H - 1)], 0x102030u);   // row 36: index 1
        EXPECT_EQ(bmp.vRGB[static_cast<size_t>(W)], 0x405060u);         // row 1: index 2
    }
}

class ImageStopPointsOnTextures : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 64, 64));
        ASSERT_TRUE(m_dir.WriteFile("rows.bmp", DDBuildBmp(W, H, 8, {0x000000, 0x102030, 0x405060}, Rows())));
    }
    void TearDown() override { DDRelease(); }
    cTempDir m_dir;
};

// A texture from a file: a stop point for each row read and each row put
// into the texture, 2 x 37.
TEST_F(ImageStopPointsOnTextures, ATextureLoadPassesOneStopPointARowReadAndARowFilled) {
    DDSURFACEDATA sd;
    auto load = [&] { DDCreateSurfaceFromFile(&sd, "rows.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0); };
    const STOPRUN closed = RunWithStopPoints(load, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    EXPECT_EQ(DDGetPixels(&sd), nullptr);
    DDReleaseSurfaceData(&sd);

    const STOPRUN open = RunWithStopPoints(load, false);
    EXPECT_FALSE(open.bStopped);
    EXPECT_EQ(open.nPassed, 2u * H);
    ASSERT_NE(DDGetPixels(&sd), nullptr);
    EXPECT_EQ(sd.nHeight, H);
    DDReleaseSurfaceData(&sd);
}

// The palette index of kept pixels: a stop point a row, 37.
TEST_F(ImageStopPointsOnTextures, APaletteIndexPassesOneStopPointARow) {
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "rows.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0), 0);
    bool bMade = false;
    const STOPRUN closed = RunWithStopPoints([&] { bMade = DDMakePalIndex(&sd); }, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    EXPECT_FALSE(bMade);

    const STOPRUN open = RunWithStopPoints([&] { bMade = DDMakePalIndex(&sd); }, false);
    EXPECT_FALSE(open.bStopped);
    EXPECT_EQ(open.nPassed, static_cast<uint64_t>(H));
    EXPECT_TRUE(bMade);
    DDReleaseSurfaceData(&sd);
}

// A mirrored sheet of 40 columns in cells of 8: a stop point a cell, 5.
TEST_F(ImageStopPointsOnTextures, AMirrorPassesOneStopPointACell) {
    DDSURFACEDATA src, sd;
    ASSERT_TRUE(DDMakeTarget(&src, 40, 4));
    ASSERT_TRUE(DDMakeTarget(&sd, 40, 4));
    bool bMade = false;
    const STOPRUN closed = RunWithStopPoints([&] { bMade = CreateMirror(&sd, &src, 8, 0); }, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    EXPECT_FALSE(bMade);

    const STOPRUN open = RunWithStopPoints([&] { bMade = CreateMirror(&sd, &src, 8, 0); }, false);
    EXPECT_FALSE(open.bStopped);
    EXPECT_EQ(open.nPassed, 5u);
    EXPECT_TRUE(bMade);
    DDReleaseSurfaceData(&sd);
    DDReleaseSurfaceData(&src);
}

// A new render target of 32 x 32 starts as the transparent colour: a stop
// point for each of its 32 rows.
TEST_F(ImageStopPointsOnTextures, ANewRenderTargetPassesOneStopPointARowCleared) {
    DDSURFACEDATA sd;
    bool bMade = false;
    const STOPRUN closed = RunWithStopPoints([&] { bMade = DDMakeTarget(&sd, 32, 32); }, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    EXPECT_FALSE(bMade);
    DDReleaseSurfaceData(&sd);

    const STOPRUN open = RunWithStopPoints([&] { bMade = DDMakeTarget(&sd, 32, 32); }, false);
    EXPECT_FALSE(open.bStopped);
    EXPECT_EQ(open.nPassed, 32u);
    EXPECT_TRUE(bMade);
    DDReleaseSurfaceData(&sd);
}

}  // namespace
