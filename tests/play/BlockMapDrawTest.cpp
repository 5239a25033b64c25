// The map drawing: each visible cell of a layer with its chip from the block
// sheet (15 chips per column) and its overlay mark (15 marks per row), at
// the camera, on a display without a window.
#include <gtest/gtest.h>

#include "graphics/DDBatch.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/DDInit.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "play/CharaBase.h"
#include "play/PlayHarness.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/StageImages.h"
#include "project/Database.h"
#include "support/DDTestSupport.h"

namespace {

// A block of chip n, with overlay mark nMark over it when one is given.
cBlockData Chip(int n, int nMark = -1) {
    cBlockData b;
    b.m_nGraphic = static_cast<int16_t>(n);
    if (nMark >= 0) {
        b.m_nMarkDisp = 1;
        b.m_nMark = static_cast<int16_t>(nMark);
    }
    return b;
}

}  // namespace

TEST(BlockMapDraw, ChipsAndMarksOfOneLayerAtTheCamera) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 640, 480));
    DDSURFACEDATA& sheet = Off_Img[IMAGE_SLOT_BLOCK];
    DDSURFACEDATA& marks = Off_Img[43];
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDCreateSurface(&sheet, 64, 480, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&marks, 480, 64, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 640, 480));
    DDClear(&sheet, 0);
    DDFillRect(&sheet, 0, 32, 32, 32, 7);    // chip 1: column 0, row 1
    DDFillRect(&sheet, 32, 0, 32, 32, 8);    // chip 15: column 1, row 0
    DDClear(&marks, 0);
    DDFillRect(&marks, 64, 0, 8, 8, 9);      // mark 2: column 2, row 0 (a corner only)
    DDClear(&dst, 16);
    {
        cPlayHarness h({"..........", "..........", "..........", ".........."});
        h.SetUp();
        const cBlockData a = Chip(1, 2);
        const cBlockData b = Chip(15);
        cBlockData front = b;
        front.m_nLayer = 1;
        cBlockData hidden = b;
        hidden.m_bNoDraw = 1;
        MapCellAt(MapCellIndex(11, 11))->SetBlock(a);
        MapCellAt(MapCellIndex(12, 11))->SetBlock(b);
        MapCellAt(MapCellIndex(13, 11))->SetBlock(front);
        MapCellAt(MapCellIndex(14, 11))->SetBlock(hidden);
        // The camera rests on the stage's corner (320, 320): map cell (11, 11)
        // is at (32, 32) on the screen.
        ASSERT_EQ(h.Scene().m_ScrollX.m_dCam, 320);
        ASSERT_EQ(h.Scene().m_ScrollY.m_dCam, 320);
        h.Scene().DrawMap(&dst, 0);
        EXPECT_EQ(DDIndexAt(&dst, 33, 33), 9);    // the mark over the chip
        EXPECT_EQ(DDIndexAt(&dst, 50, 50), 7);    // chip 1
        EXPECT_EQ(DDIndexAt(&dst, 70, 40), 8);    // chip 15
        EXPECT_EQ(DDIndexAt(&dst, 100, 40), 16);  // layer 1: not in this pass
        EXPECT_EQ(DDIndexAt(&dst, 140, 40), 16);  // not drawn
        EXPECT_EQ(DDIndexAt(&dst, 20, 20), 16);
        h.Scene().DrawMap(&dst, 1);
        EXPECT_EQ(DDIndexAt(&dst, 100, 40), 8);
    }
    DDReleaseSurface(&sheet);
    DDReleaseSurface(&marks);
    DDReleaseSurface(&dst);
    DDEnd();
}

// Under Direct3D the visible cells of a layer go out as one batch of blits:
// nothing reaches the screen until the map is done, then the chips and the
// mark in the order of the cells, split into runs by sheet (chip 1, its
// mark, chip 15: three runs).
TEST(BlockMapDraw, AllCellsOfALayerInOneBatchUnderDirect3D) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 640, 480));
    DDSURFACEDATA& sheet = Off_Img[IMAGE_SLOT_BLOCK];
    DDSURFACEDATA& marks = Off_Img[43];
    DDSURFACEDATA dst, other;
    ASSERT_TRUE(DDCreateSurface(&sheet, 64, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&marks, 480, 64, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDCreateSurface(&other, 4, 4, 0, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 640, 480));
    {
        cPlayHarness h({"..........", "..........", "..........", ".........."});
        h.SetUp();
        const cBlockData a = Chip(1, 2);
        const cBlockData b = Chip(15);
        MapCellAt(MapCellIndex(11, 11))->SetBlock(a);
        MapCellAt(MapCellIndex(12, 11))->SetBlock(b);
        // A batch of something else drawn before: the map's must replace it.
        DDBeginBltBatch(0);
        DDBlt(&dst, 0, 0, 4, 4, &other, 0, 0, 0);
        DDEndBltBatch();
        h.Scene().DrawMap(&dst, 0);
        EXPECT_FALSE(DDIsBltBatchOpen());
        const std::vector<BLTENTRY>& v = DDGetLastBltFlush();
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0].lpSrc, &sheet);
        EXPECT_EQ(v[0].x, 32);
        EXPECT_EQ(v[0].y, 32);
        EXPECT_EQ(v[1].lpSrc, &marks);
        EXPECT_EQ(v[1].x, 32);
        EXPECT_EQ(v[2].lpSrc, &sheet);
        EXPECT_EQ(v[2].x, 64);
        EXPECT_EQ(DDGetLastBltRuns().size(), 3u);
    }
    for (DDSURFACEDATA* s : {&sheet, &marks, &other, &dst}) DDReleaseSurface(s);
    DDEnd();
}

// A block may take its picture from a dedicated character bitmap (the
// editor's "専用bmp" sheet): number n is list entry n, and the block's
// sub-number picks the cell, 16 to a row of 32-dot cells. A block has no
// facing, so it draws from the bitmap's plain surface, never its mirrored
// copy. A number outside the list draws nothing (the block still collides).
TEST(BlockMapDraw, ABlockOnADedicatedBitmapDrawsItsCell) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 640, 480));
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 640, 480));
    cDatabase db;
    db.m_vBmpCharaExc.assign(2, cBmpCharaExc());
    {
        cPlayHarness h({"..........", "..........", "..........", ".........."});
        h.SetUp();
        h.Ctx().lpDatabase = &db;
        // Bitmap 1 (the scene's set-up has loaded the stage's own; these
        // replace them): its plain surface and variant hold 200 in cell 0,
        // 201 in cell 1 (x 32) and 202 in cell 17 (x 32, y 32); its
        // mirrored pair 210. Cell 1 has one transparent pixel (index 0) at
        // (8, 8) of the cell: the map behind it stays.
        for (DDSURFACEDATA& sd : vecSdCharaExc) DDReleaseSurface(&sd);
        vecSdCharaExc.assign(4, DDSURFACEDATA());
        for (size_t i = 0; i < vecSdCharaExc.size(); i++) {
            DDMakeIndexSheet(&vecSdCharaExc[i], 512, 64, [i](int x, int y) {
                if (i >= 2) return 210;
                if (x == 40 && y == 8) return 0;
                return x >= 32 && x < 64 ? 201 + y / 32 : 200;
            });
        }
        struct CASE {
            int nGraphic, nRow, nExpect, nAtHole;
        } const cases[] = {
            {1, 0, 200, 200},
            {1, 1, 201, 16},   // the transparent pixel leaves the background
            {1, 17, 202, 202},
            {2, 1, 16, 16},   // no bitmap 2: nothing drawn
        };
        for (const CASE& c : cases) {
            cBlockData b;
            b.m_nGraphicSheet = 4;
            b.m_nGraphic = static_cast<int16_t>(c.nGraphic);
            b.m_nGraphicRow = static_cast<int16_t>(c.nRow);
            MapCellAt(MapCellIndex(11, 11))->SetBlock(b);
            DDClear(&dst, 16);
            h.Scene().DrawMap(&dst, 0);
            // Map cell (11, 11) lies at (32, 32) on the screen.
            EXPECT_EQ(DDIndexAt(&dst, 32, 32), c.nExpect) << "picture " << c.nGraphic << " cell " << c.nRow;
            EXPECT_EQ(DDIndexAt(&dst, 63, 63), c.nExpect) << "picture " << c.nGraphic << " cell " << c.nRow;
            EXPECT_EQ(DDIndexAt(&dst, 40, 40), c.nAtHole) << "picture " << c.nGraphic << " cell " << c.nRow;
            EXPECT_EQ(DDIndexAt(&dst, 64, 32), 16);
        }
    }
    for (DDSURFACEDATA& sd : vecSdCharaExc) DDReleaseSurface(&sd);
    vecSdCharaExc.clear();
    DDReleaseSurface(&dst);
    DDEnd();
}
