// Character effects applied by the character drawing: blink toggles, a
// frozen effect that neither advances nor ends, an effect run without
// drawing that still finishes, and the enlarge effect's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DDBlt.h"
#include "graphics/DDPalette.h"
#include "graphics/ImageSurfaces.h"
#include "play/Chara.h"
#include "play/CharaDraw.h"
#include "play/CharaSquare.h"
#include "play/EffectRuns.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayDraw.h"
#include "play/PlayContext.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/StageImages.h"
#include "play/Message.h"
#include "project/Database.h"
#include "project/SystemData.h"
#include "support/DDTestSupport.h"
#include "support/StopRun.h"

namespace {

class CharaDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.m_vCharaEffect.resize(4);
        Def(1, 6, 1, 0, 0);     // blink every frame for 1/10 s
        Def(2, 2, 1, 0, 12);    // split 0 -> 12
        Def(3, 11, 1, 32, 32);  // enlarge held at 32
        db.CopyEffectLists();
        ctx.lpDatabase = &db;
        RebuildEffectRuns();
    }
    void Def(int i, int nKind, int nTime, int nStart, int nEnd) {
        db.m_vCharaEffect[i].m_nKind = nKind;
        db.m_vCharaEffect[i].m_anParam[0] = nTime;
        db.m_vCharaEffect[i].m_anParam[1] = nStart;
        db.m_vCharaEffect[i].m_anParam[2] = nEnd;
    }
    cPlayContext ctx;
    cPlayContextScope scope{ctx};
    cDatabase db;
};

TEST_F(CharaDrawTest, BlinkWithIntervalZeroTogglesEveryFrame) {
    cChara c;
    c.m_CharaEffect.Start(1, 0, 0);
    std::vector<int> v;
    for (int i = 0; i < 4; i++) {
        StepCharaEffect(&c, 0);
        v.push_back(c.m_nEffectBlink);
    }
    EXPECT_EQ(v, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(CharaDrawTest, FrozenEffectNeitherAdvancesNorEnds) {
    cChara c;
    c.m_CharaEffect.Start(2, 0, 0);
    for (int i = 0; i < 100; i++) ASSERT_EQ(StepCharaEffect(&c, 1), 0);
    EXPECT_EQ(c.m_CharaEffect.m_nKind, 2);
    EXPECT_EQ(c.m_CharaEffect.m_dValue, 0);
}

TEST_F(CharaDrawTest, EffectRunWithoutDrawingFinishes) {
    cChara c;
    c.m_CharaEffect.Start(2, 0, 0);
    int n = 1;
    while (!StepCharaEffect(&c, 0) && n < 100) n++;
    EXPECT_EQ(n, 7);   // 2, 4 ... 12, then past the end
    EXPECT_EQ(c.m_CharaEffect.m_nKind, 0);
}

// What a frozen frame (a pause, a wait) advances of a character that is not
// drawn: a transparent one on the screen and one off the screen that acts
// run their effects on, as in play; one off the screen that does not act
// runs nothing. Effect 2 steps its value by 2 a frame.
TEST_F(CharaDrawTest, FrozenFramesAdvanceTransparentAndActingOffScreenCharacters) {
    struct CASE {
        const char* pszName;
        double x;   // the screen shows x 0..639
        int bTrans, bActing, bFrozen;
        double dValue;
    } const cases[] = {
        {"transparent on the screen, frozen", 100, 1, 0, 1, 2},
        {"acting off the screen, frozen", 3000, 0, 1, 1, 2},
        {"idle off the screen, frozen", 3000, 0, 0, 1, 0},
        {"acting off the screen, play", 3000, 0, 1, 0, 2},
        {"idle off the screen, play", 3000, 0, 0, 0, 0},
    };
    for (const CASE& k : cases) {
        cChara c;
        c.m_dX = k.x;
        c.m_dRight = k.x + 31;
        c.m_dY = 100;
        c.m_dBottom = 131;
        c.m_Data.m_bTrans = static_cast<uint8_t>(k.bTrans);
        c.m_bActing = k.bActing;
        c.m_bOnScreen = k.x < 640;   // as the activity pass finds it
        c.m_CharaEffect.Start(2, 0, 0);
        EXPECT_EQ(DrawChara(&c, nullptr, k.bFrozen), 0) << k.pszName;
        EXPECT_EQ(c.m_CharaEffect.m_dValue, k.dValue) << k.pszName;
    }
}

TEST_F(CharaDrawTest, EnlargeBy32DrawsTheNormalSize) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 64, 64));
    DDSURFACEDATA cell, dst;
    ASSERT_TRUE(DDCreateSurface(&cell, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 64, 64));
    DDClear(&cell, 7);
    DDClear(&dst, 16);
    cChara c;
    c.m_CharaEffect.Start(3, 0, 0);
    CHARAFXDRAW d;
    d.lpDst = &dst;
    d.lpCell = &cell;
    d.x = d.y = 16;
    pfnCharaEffect[11](&c, d, 1, 1);
    EXPECT_EQ(DDIndexAt(&dst, 16, 16), 7);
    EXPECT_EQ(DDIndexAt(&dst, 47, 47), 7);
    EXPECT_EQ(DDIndexAt(&dst, 15, 15), 16);
    EXPECT_EQ(DDIndexAt(&dst, 48, 48), 16);
    DDReleaseSurface(&cell);
    DDReleaseSurface(&dst);
    DDEnd();
}

}  // namespace

namespace {

// The sight mask's hole: a disc for shapes 1 and 2, a square otherwise.
TEST(SightMask, HoleOfTheHerosSight) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 64, 64));
    CreateSightSurface(32, 1);
    DDSURFACEDATA* sd = GetSightSurface();
    ASSERT_EQ(sd->nWidth, 1280 + 64);
    ASSERT_EQ(sd->nHeight, 960 + 64);
    const int cx = sd->nWidth / 2, cy = sd->nHeight / 2;
    EXPECT_EQ(DDIndexAt(sd, cx, cy), 0);
    EXPECT_EQ(DDIndexAt(sd, cx + 30, cy), 0);
    EXPECT_EQ(DDIndexAt(sd, cx + 30, cy + 30), 16);   // outside the disc, inside the square
    EXPECT_EQ(DDIndexAt(sd, 0, 0), 16);
    CreateSightSurface(32, 0);
    sd = GetSightSurface();
    EXPECT_EQ(DDIndexAt(sd, cx + 30, cy + 30), 0);
    EXPECT_EQ(DDIndexAt(sd, cx + 33, cy), 16);
    CreateSightSurface(0, 1);   // no sight: all covered
    EXPECT_EQ(DDIndexAt(GetSightSurface(), GetSightSurface()->nWidth / 2, GetSightSurface()->nHeight / 2), 16);
    ReleaseSightSurface();
    DDEnd();
}

// The round hole is the disc the circle blit draws into the mask's centre:
// rows at offsets r - 1 down to -r from the centre, each of half width
// floor(sqrt(r^2 - d^2)), one less than r where it would reach r; a row of
// half width w is open over columns cx - w .. cx + w - 1. Worked by hand, in
// the 9 x 9 pixels around the centre:
// r 3: offsets 2 to -2 give half widths 2, 2, 3 -> 2, 2, 2, so rows cy - 2 ..
//      cy + 2 are open over columns cx - 2 .. cx + 1; offset -3 gives 0, so
//      row cy - 3 stays covered, and so does row cy + 3.
// r 2: offsets 1, 0, -1 give 1 (sqrt 3), 2 -> 1, 1: rows cy - 1 .. cy + 1
//      open over cx - 1 .. cx (the narrowest rows still open); -2 gives 0.
// r 1: offset 0 gives 1 -> 0 and offset -1 gives 0: no hole at all.
TEST(SightMask, RoundHoleIsTheCircleBlitsDisc) {
    struct CASE {
        int r;
        int nTop, nBottom;    // open rows, from the centre
        const char* pszOpen;  // an open row, columns cx - 4 .. cx + 4
    };
    const CASE aCase[] = {{3, -2, 2, "##....###"}, {2, -1, 1, "###..####"}, {1, 1, 0, ""}};
    for (const DDPROFILE& p : {DDPROFILE{0, 32, 0, "DD32"}, DDPROFILE{0, 16, 0, "DD16"}, DDPROFILE{0, 8, 0, "DD8"},
                               DDPROFILE{1, 32, 1, "D3D32"}, DDPROFILE{1, 16, 1, "D3D16"}})
        for (int nShape : {1, 2})
            for (const CASE& c : aCase) {
                SCOPED_TRACE(testing::Message() << p.pszName << ", shape " << nShape << ", r " << c.r);
                ASSERT_TRUE(DDStartProfile(p, 64, 64));
                CreateSightSurface(c.r, nShape);
                DDSURFACEDATA* sd = GetSightSurface();
                const int cx = sd->nWidth / 2, cy = sd->nHeight / 2;
                // Covered: the mask's colour 16, as its corner holds it.
                DDPIXELS* pPix = DDGetPixels(sd);
                ASSERT_NE(pPix, nullptr);
                const uint32_t dwCovered = DDGetRaw(*pPix, 0, 0);
                for (int y = cy - 4; y <= cy + 4; y++) {
                    std::string strRow;
                    for (int x = cx - 4; x <= cx + 4; x++) strRow += DDGetRaw(*pPix, x, y) == dwCovered ? '#' : '.';
                    const bool bOpen = y >= cy + c.nTop && y <= cy + c.nBottom;
                    EXPECT_EQ(strRow, bOpen ? c.pszOpen : "#########") << "row " << y - cy;
                }
                ReleaseSightSurface();
                DDEnd();
            }
}

// A closing game thread gives the mask up between two rows: one stop point
// for each of its 960 + 2 x 4 rows filled, and for a disc one more for each
// of the hole's 2 x 4 rows (a square hole is one fill).
TEST(SightMask, ACloseGivesTheMaskUpBetweenTwoRows) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 64, 64));
    const STOPRUN closed = RunWithStopPoints([] { CreateSightSurface(4, 1); }, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    struct CASE {
        int nShape;
        uint64_t nPassed;
    } aCase[] = {{1, 968 + 8}, {2, 968 + 8}, {3, 968}};
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.nShape);
        const STOPRUN open = RunWithStopPoints([&] { CreateSightSurface(4, c.nShape); }, false);
        EXPECT_FALSE(open.bStopped);
        EXPECT_EQ(open.nPassed, c.nPassed);
        DDSURFACEDATA* sd = GetSightSurface();
        EXPECT_EQ(DDIndexAt(sd, sd->nWidth / 2, sd->nHeight / 2), 0);
        EXPECT_EQ(DDIndexAt(sd, 0, sd->nHeight - 1), 16);
    }
    ReleaseSightSurface();
    DDEnd();
}

// A project with a fixed transparent colour (one that is not palette entry
// 0's, as a full-colour project sets it at start-up): the hole of the mask,
// round or square, is still of the transparent colour, so the stage shows
// through it; the rest covers the stage in colour 16.
TEST(SightMask, HoleIsTransparentUnderAFixedTransparentColour) {
    for (const DDPROFILE& p : {DDPROFILE{0, 32, 0, "DD32"}, DDPROFILE{1, 32, 1, "D3D32"}})
        for (int nShape : {1, 0}) {
            SCOPED_TRACE(testing::Message() << p.pszName << ", shape " << nShape);
            ASSERT_TRUE(DDStartProfile(p, 128, 128));
            DDSetTransmit(10, 200, 30);
            if (!lpDTCon) {
                ASSERT_NE(dwTransColor, PalNumToRGB(0));
            }
            CreateSightSurface(32, nShape);
            DDSURFACEDATA* sd = GetSightSurface();
            const int cx = sd->nWidth / 2, cy = sd->nHeight / 2;
            DDSURFACEDATA dst;
            ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
            DDClear(&dst, 7);
            DDBlt(&dst, 0, 0, 128, 128, sd, cx - 64, cy - 64, DDBLT_KEY);
            EXPECT_EQ(DDIndexAt(&dst, 64, 64), 7);    // the centre of the hole
            EXPECT_EQ(DDIndexAt(&dst, 80, 64), 7);
            EXPECT_EQ(DDIndexAt(&dst, 0, 0), 16);     // outside the hole
            EXPECT_EQ(DDIndexAt(&dst, 64, 100), 16);
            DDReleaseSurface(&dst);
            ReleaseSightSurface();
            DDEnd();
        }
}

// A sight mask that cannot be made (here: no display to make it on) tells
// the player that memory ran out and then closes the game.
TEST(SightMask, FailedMaskShowsTheOutOfMemoryBox) {
    cPlayContext ctx;
    cPlayContextScope scope{ctx};
    cRecordingPlayHost host;
    ctx.lpHost = &host;
    CreateSightSurface(32, 1);
    EXPECT_EQ(host.vecError, (std::vector<std::string>{"メモリが不足しています！"}));
    EXPECT_EQ(host.nCloseRequests, 1);
    ReleaseSightSurface();
}

}  // namespace

namespace {

// Every applier draws a cell at every depth of both profiles, plain and
// stretched to a giant character's size (through the work surface).
// The drawing record of a character at (x, x), 32 dots square (64 for a
// giant of 2, drawn stretched), from the cell at (nSrc, nSrc) of src.
CHARAFXDRAW FxAt(DDSURFACEDATA* dst, DDSURFACEDATA* src, int nSrc, int x, int bGiant) {
    CHARAFXDRAW d;
    d.lpDst = dst;
    d.lpCell = d.lpMirror = src;
    d.nSrcX = d.nSrcY = nSrc;
    d.x = d.y = x;
    d.w = d.h = bGiant ? 64 : 32;
    d.nGiant = bGiant ? 2 : 1;
    d.bStretch = bGiant;
    return d;
}

class AppliersAtEveryDepth : public ::testing::TestWithParam<DDPROFILE> {
protected:
    void SetUp() override { ASSERT_TRUE(DDStartProfile(GetParam(), 128, 128)); }
    void TearDown() override { DDEnd(); }
};

TEST_P(AppliersAtEveryDepth, EachKindDraws) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    DDSURFACEDATA cell, dst;
    ASSERT_TRUE(DDCreateSurface(&cell, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    ASSERT_TRUE(DDCreateSurface(&Off_Img[67], 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    std::vector<int> v(32 * 32);
    for (int i = 0; i < 32 * 32; i++) v[i] = (i % 32 < 4 || i % 32 > 27) ? 0 : 50 + (i / 32) % 8;
    DDPutIndices(&cell, 32, 32, v);
    for (int bGiant = 0; bGiant < 2; bGiant++) {
        for (int k = 0; k < CHARA_EFFECT_KINDS; k++) {
            DDClear(&dst, 16);
            cChara c;
            cCharaEffectRun& r = c.m_CharaEffect;
            r.m_nKind = k;
            const int32_t p[5] = {10, 0, 16, 4, 2};
            std::copy(p, p + 5, r.m_anParam);
            r.m_nStart = 0;
            r.m_nEnd = 16;
            r.m_nTime = 10;
            r.m_dValue = 8;
            r.m_dStepSize = 1;
            const CHARAFXDRAW d = FxAt(&dst, &cell, 0, 32, bGiant);
            for (int i = 0; i < 3; i++) pfnCharaEffect[k](&c, d, 0, 1);
            if (k == 0) {
                EXPECT_EQ(DDIndexAt(&dst, 32 + 2, 48), 16);       // the key colour left out
                EXPECT_EQ(DDIndexAt(&dst, 32 + 8 * (1 + bGiant), 32), 50);
            }
        }
    }
    DDReleaseSurface(&Off_Img[67]);
    DDReleaseSurface(&cell);
    DDReleaseSurface(&dst);
}

// A 96 x 96 sheet whose middle cell, at (32, 32), is colour 61 and whose
// neighbouring cells are 62.
void MakeCellSheet(DDSURFACEDATA* sd) {
    DDMakeIndexSheet(sd, 96, 96, [](int x, int y) { return x >= 32 && x < 64 && y >= 32 && y < 64 ? 61 : 62; });
}

// A lens effect held at depth 5.
void HoldLens(cChara& c) {
    cCharaEffectRun& r = c.m_CharaEffect;
    r.m_nKind = 12;
    r.m_nStart = r.m_nEnd = 5;
    r.m_nTime = 10;
    r.m_dValue = 5;
}

// How many dots of a 128 x 128 surface hold palette index n.
int CountOf(DDSURFACEDATA* sd, int n) {
    const std::vector<int> v = DDGetIndices(sd, 128, 128);
    return static_cast<int>(std::count(v.begin(), v.end(), n));
}

// The lens shows the character's cell alone: its circle (radius 22 around
// the centre of a 32-dot character, 45 around a giant of 2) is larger than
// the cell, and must not show the sheet's neighbouring cells (colour 62
// beside the cell's 61), nor what earlier drawing left on the work surface
// (63); around the cell the lens shows nothing of its own (the screen's 16
// stays). Depth 5 reads far out near the rim.
TEST_P(AppliersAtEveryDepth, TheLensShowsTheCellAlone) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    DDSURFACEDATA sheet, dst;
    MakeCellSheet(&sheet);
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    ASSERT_TRUE(DDCreateSurface(&Off_Img[67], 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    for (int bGiant = 0; bGiant < 2; bGiant++) {
        DDClear(&Off_Img[67], 63);
        DDClear(&dst, 16);
        cChara c;
        HoldLens(c);
        const CHARAFXDRAW d = FxAt(&dst, &sheet, 32, bGiant ? 32 : 48, bGiant);
        pfnCharaEffect[12](&c, d, 1, 1);
        SCOPED_TRACE(bGiant ? "giant" : "normal size");
        EXPECT_EQ(CountOf(&dst, 62), 0);
        EXPECT_EQ(CountOf(&dst, 63), 0);
        EXPECT_EQ(DDIndexAt(&dst, 64, 64), 61);
        EXPECT_EQ(DDIndexAt(&dst, 64 + (bGiant ? 44 : 21), 64), 16);
    }
    DDReleaseSurface(&Off_Img[67]);
    DDReleaseSurface(&sheet);
    DDReleaseSurface(&dst);
}

// Both rotations turn the character's own cell about its centre: at
// angle 0 a cell taken from the sheet at (32, 32) lands 1:1 on the
// character's place (48..79), whatever its place on the sheet.
TEST_P(AppliersAtEveryDepth, ARotationTurnsTheCellAboutItsCentre) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    DDSURFACEDATA sheet, dst;
    MakeCellSheet(&sheet);
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    for (int nKind : {7, 8}) {
        DDClear(&dst, 16);
        cChara c;
        c.m_CharaEffect.m_nKind = nKind;
        c.m_CharaEffect.m_dValue = 0;
        const CHARAFXDRAW d = FxAt(&dst, &sheet, 32, 48, 0);
        pfnCharaEffect[nKind](&c, d, 1, 1);
        EXPECT_EQ(CountOf(&dst, 62), 0) << nKind;
        EXPECT_EQ(CountOf(&dst, 61), 32 * 32) << nKind;
        EXPECT_EQ(DDIndexAt(&dst, 48, 48), 61) << nKind;
        EXPECT_EQ(DDIndexAt(&dst, 79, 79), 61) << nKind;
    }
    DDReleaseSurface(&sheet);
    DDReleaseSurface(&dst);
}

// A giant drawn from a picture at its own scale (not stretched): the wave's
// band is its second parameter times the giant's factor (a giant of 2 with
// band 2 waves as a character of size 1 with band 4 does), while the lens's
// depth is its value as for a character of size 1 (the picture is already
// the giant's size; only a stretched one is deepened with it: a giant of 2
// at depth 2 shows what a 64-dot character of size 1 at depth 2 shows). The
// cells' stripes of colours 50..57 show the parameter: another value of it
// draws otherwise.
TEST(CharaEffectsAtOwnScale, AGiantWavesWithItsFactorAndLensesAsSizeOne) {
    const struct {
        const char* pszWhat;
        int nKind, nSide, nAt;
        int (*pfnCell)(int x, int y);
        void (*pfnSet)(cCharaEffectRun& r, int n);
        int nGiant;   // the giant's parameter
        int nSame;    // that of a character of size 1 drawn the same
        int nOther;   // one that draws otherwise
    } aCase[] = {
        {"wave", 4, 32, 48, [](int, int y) { return 50 + y % 8; },
         [](cCharaEffectRun& r, int n) {
             r.m_anParam[3] = 10;   // frequency
             r.m_anParam[4] = n;    // band
             r.m_dValue = 6;        // amplitude
         },
         2, 4, 2},
        {"lens", 12, 64, 32, [](int x, int y) { return 50 + (x / 4 + y / 4) % 8; },
         [](cCharaEffectRun& r, int n) { r.m_dValue = n; },   // depth
         2, 2, 4},
    };
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    for (const auto& k : aCase) {
        SCOPED_TRACE(k.pszWhat);
        cPlayContext ctx;
        cPlayContextScope scope(ctx);
        DDSURFACEDATA cell, dst;
        DDMakeIndexSheet(&cell, k.nSide, k.nSide, k.pfnCell);
        ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
        ASSERT_TRUE(DDCreateSurface(&Off_Img[67], 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
        auto Draw = [&](int nGiant, int n) {
            DDClear(&dst, 16);
            cChara c;
            c.m_CharaEffect.m_nKind = k.nKind;
            k.pfnSet(c.m_CharaEffect, n);
            CHARAFXDRAW d = FxAt(&dst, &cell, 0, k.nAt, 0);
            d.w = d.h = k.nSide;
            d.nGiant = nGiant;
            pfnCharaEffect[k.nKind](&c, d, 1, 1);
            return DDGetIndices(&dst, 128, 128);
        };
        const std::vector<int> vGiant = Draw(2, k.nGiant), vSame = Draw(1, k.nSame), vOther = Draw(1, k.nOther);
        EXPECT_TRUE(vGiant == vSame);
        EXPECT_FALSE(vSame == vOther);   // the parameter shows in the picture
        DDReleaseSurface(&Off_Img[67]);
        DDReleaseSurface(&cell);
        DDReleaseSurface(&dst);
    }
    DDEnd();
}

// Rotation A of a giant (2) under DirectDraw turns the picture as stored:
// the 32-dot cell (top half 61, bottom half 62) is turned by 90 degrees
// (clockwise: the top half goes right) into work surface 2, whose square of
// floor(32 x 1.414) = 45 dots is cleared first (the rest keeps what was
// there, 63), about the square's centre (22, 22); the square is then drawn
// floor(64 x 1.414) = 90 dots wide about the character's centre (80, 80),
// its cleared corners left out.
TEST(CharaRotationA, AGiantUnderDirectDrawIsTurnedThenStretched) {
    for (const DDPROFILE& p : {DDPROFILE{0, 8, 0, "DD8"}, DDPROFILE{0, 32, 0, "DD32"}}) {
        ASSERT_TRUE(DDStartProfile(p, 160, 160));
        {
            cPlayContext ctx;
            cPlayContextScope scope(ctx);
            DDSURFACEDATA sheet, dst;
            DDSURFACEDATA* w2 = &Off_Img[69];
            ASSERT_TRUE(DDCreateSurface(&sheet, 96, 96, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
            ASSERT_TRUE(DDMakeTarget(&dst, 160, 160));
            ASSERT_TRUE(DDCreateSurface(w2, 1024, 1024, 1, 0, DTMEMORYTYPE_VIDEO_NORT, nullptr, 0));
            std::vector<int> v(96 * 96, 70);
            for (int y = 32; y < 64; y++)
                for (int x = 32; x < 64; x++) v[static_cast<size_t>(y) * 96 + x] = y < 48 ? 61 : 62;
            DDPutIndices(&sheet, 96, 96, v);
            DDClear(w2, 63);
            DDClear(&dst, 16);
            cChara c;
            c.m_CharaEffect.m_nKind = 7;
            c.m_CharaEffect.m_dValue = 90;
            const CHARAFXDRAW d = FxAt(&dst, &sheet, 32, 48, 1);
            pfnCharaEffect[7](&c, d, 1, 1);
            SCOPED_TRACE(p.pszName);
            EXPECT_EQ(DDIndexAt(w2, 22 + 8, 22), 61);
            EXPECT_EQ(DDIndexAt(w2, 22 - 8, 22), 62);
            EXPECT_EQ(DDIndexAt(w2, 0, 0), 0);
            EXPECT_EQ(DDIndexAt(w2, 44, 44), 0);
            EXPECT_EQ(DDIndexAt(w2, 45, 22), 63);
            EXPECT_EQ(DDIndexAt(&dst, 80 + 16, 80), 61);
            EXPECT_EQ(DDIndexAt(&dst, 80 - 16, 80), 62);
            EXPECT_EQ(DDIndexAt(&dst, 37, 37), 16);
            const std::vector<int> shown = DDGetIndices(&dst, 160, 160);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), 70), 0);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), 63), 0);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 0);
            DDReleaseSurface(w2);
            DDReleaseSurface(&sheet);
            DDReleaseSurface(&dst);
        }
        DDEnd();
    }
}

// The row offsets of the animation set add up without wrapping: huge
// offsets from a damaged set hold the row at the largest, past every sheet.
TEST(CharaRows, OffsetsAddUpWithoutWrapping) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    cDatabase db;
    db.m_vAnimeSet.resize(2);
    db.m_vAnimeSet[1].m_nFlyOffset = 3;
    db.m_vAnimeSet[1].m_nInvincibleOffset = 4;
    db.m_vAnimeSet[1].m_nBlockCharaOffset = 8;
    ctx.lpDatabase = &db;
    cChara c;
    c.m_Data.m_nAnimSet = 1;
    c.m_Data.m_nGraphicRow = 2;
    c.m_bFlight = 1;
    c.m_Data.m_nInvincible = 1;
    EXPECT_EQ(GetCellRowOffset(&c), 2 + 3 + 4);
    db.m_vAnimeSet[1].m_nFlyOffset = INT32_MAX;
    db.m_vAnimeSet[1].m_nInvincibleOffset = INT32_MAX;
    EXPECT_EQ(GetCellRowOffset(&c), INT32_MAX);
    db.m_vAnimeSet[1].m_nFlyOffset = INT32_MIN;
    db.m_vAnimeSet[1].m_nInvincibleOffset = INT32_MIN;
    EXPECT_EQ(GetCellRowOffset(&c), INT32_MIN);
}

// The invincible rows belong to the invincibility status; the short
// invincibility after a hit shows the ordinary rows.
TEST(CharaRows, InvincibleRowsOnlyUnderTheInvincibilityStatus) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    cDatabase db;
    db.m_vAnimeSet.resize(2);
    db.m_vAnimeSet[1].m_nInvincibleOffset = 4;
    ctx.lpDatabase = &db;
    cChara c;
    c.m_Data.m_nAnimSet = 1;
    c.m_Data.m_nGraphicRow = 2;
    struct CASE {
        int nInvTime, nStatus, nRow;
    } const acase[] = {
        {0, 0, 2},    // neither: the base row
        {30, 0, 2},   // hit, steps of invincibility left: still the base row
        {0, 1, 6},    // the status: base 2 + invincible rows 4
        {30, 2, 6},   // status 2 (shots pass) with a hit running: 2 + 4
    };
    for (const CASE& t : acase) {
        c.m_nInvTime = t.nInvTime;
        c.m_Data.m_nInvincible = static_cast<uint8_t>(t.nStatus);
        EXPECT_EQ(GetCellRowOffset(&c), t.nRow) << "time " << t.nInvTime << " status " << t.nStatus;
    }
}

// The Direct3D tint of an invincible character: the system switch, the
// character's tint colour and the invincibility status must all be there;
// the pair is the system colour's at the time.
class cTintHost : public IPlayHost {
public:
    bool GetSystemColorPair(int n, int anPair[2]) override {
        anPair[0] = 0x100 + n;   // a colour that names its number
        anPair[1] = 7;
        return true;
    }
};

TEST(CharaTint, InvincibleCharacterUnderDirect3DTakesItsSystemColour) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    cSystemData sys;
    ctx.lpSystem = &sys;
    cTintHost host;
    ctx.lpHost = &host;
    cChara c;
    struct CASE {
        int bD3D, bSwitch, nTint, nStatus, nInvTime;
        bool bTint;
    } const acase[] = {
        {1, 1, 3, 1, 0, true},     // every condition: tinted with colour 3
        {1, 1, 3, 0, 40, false},   // hit invincibility only: no tint
        {1, 0, 3, 1, 0, false},    // the system switch off
        {1, 1, 0, 1, 0, false},    // no tint colour
        {0, 1, 3, 1, 0, false},    // DirectDraw
    };
    for (const CASE& t : acase) {
        ASSERT_TRUE(DDStartProfile({t.bD3D, 32, 0, t.bD3D ? "D3D32" : "DD32"}, 64, 64));
        sys.m_bD3DCharaTint = t.bSwitch;
        c.m_Data.m_nInvincibleTint = static_cast<uint8_t>(t.nTint);
        c.m_Data.m_nInvincible = static_cast<uint8_t>(t.nStatus);
        c.m_nInvTime = t.nInvTime;
        int an[2] = {0, 0};
        EXPECT_EQ(GetCharaTint(&c, an), t.bTint) << t.bD3D << t.bSwitch << t.nTint << t.nStatus << t.nInvTime;
        if (t.bTint) {
            EXPECT_EQ(an[0], 0x103);
            EXPECT_EQ(an[1], 7);
        }
        DDEnd();
    }
}

// A split into more strips than the cell has rows is one strip: the cell is
// drawn whole, not left out (the rounded-up strip length must not wrap).
TEST(CharaSplit, HugeStripCountDrawsOneStrip) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    DDSURFACEDATA cell, dst;
    ASSERT_TRUE(DDCreateSurface(&cell, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    DDPutIndices(&cell, 32, 32, std::vector<int>(32 * 32, 50));
    for (int nKind : {2, 3}) {
        DDClear(&dst, 16);
        cChara c;
        cCharaEffectRun& r = c.m_CharaEffect;
        r.m_nKind = nKind;
        // 32 + p - 1 lies past the 32-bit range: wrapped, it made a negative strip length.
        const int32_t p[5] = {10, 0, 0, INT32_MAX - 20, 0};
        std::copy(p, p + 5, r.m_anParam);
        r.m_nTime = 10;
        r.m_dStepSize = 1;
        CHARAFXDRAW d;
        d.lpDst = &dst;
        d.lpCell = d.lpMirror = &cell;
        d.x = d.y = 32;
        d.w = d.h = 32;
        d.nGiant = 1;
        pfnCharaEffect[nKind](&c, d, 1, 1);
        EXPECT_EQ(DDIndexAt(&dst, 40, 40), 50) << "kind " << nKind;
    }
    DDReleaseSurface(&cell);
    DDReleaseSurface(&dst);
    DDEnd();
}

// Effect definitions keep what the file stores, past the editor's bounds:
// times, band counts, roughness, intervals, levels and strengths of 0, of
// -1 and at the ends of the 32-bit range. Every kind starts from such a
// definition and draws (a character of size 10, so that the values are
// scaled too) and steps for a few frames without dividing by zero; the
// cell's own pixels stay where nothing covers them.
TEST(CharaEffectValues, StoredValuesPastTheEditorsBoundsPlaySafely) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    {
        cPlayContext ctx;
        cPlayContextScope scope(ctx);
        cDatabase db;
        const std::vector<std::array<int32_t, 5>> vParams = {
            {0, 0, 0, 0, 0},
            {-1, -1, -1, -1, -1},
            {0, 0, 32, 100, 0},
            {1, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},
            {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN},
            {10, 5, 5, 0, 0},
        };
        db.m_vCharaEffect.assign(1 + vParams.size() * (CHARA_EFFECT_KINDS - 1), cCharaEffect());
        int n = 1;
        for (int nKind = 1; nKind < CHARA_EFFECT_KINDS; nKind++)
            for (const auto& p : vParams) {
                db.m_vCharaEffect[n].m_nKind = nKind;
                std::copy(p.begin(), p.end(), db.m_vCharaEffect[n].m_anParam);
                n++;
            }
        db.CopyEffectLists();
        ctx.lpDatabase = &db;
        RebuildEffectRuns();
        DDSURFACEDATA cell, dst;
        ASSERT_TRUE(DDCreateSurface(&cell, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
        DDPutIndices(&cell, 32, 32, std::vector<int>(32 * 32, 50));
        for (int i = 1; i < n; i++) {
            SCOPED_TRACE(testing::Message() << "kind " << db.m_vCharaEffect[i].m_nKind << ", set "
                                            << (i - 1) % vParams.size());
            for (int nType : {0, 1, 2}) {
                cChara c;
                c.m_CharaEffect.Start(i, nType, 1);
                for (int f = 0; f < 6; f++) {
                    CHARAFXDRAW d;
                    d.lpDst = &dst;
                    d.lpCell = d.lpMirror = &cell;
                    d.x = d.y = 48;
                    d.nGiant = 10;
                    d.bStretch = f % 2;
                    pfnCharaEffect[c.m_CharaEffect.m_nKind](&c, d, 0, 1);
                }
            }
        }
        DDReleaseSurface(&cell);
        DDReleaseSurface(&dst);
    }
    DDEnd();
}

// The character lens under Direct3D: a mirrored character (its cell on a
// surface sharing another's texture) and every character while the virtual
// back buffer is on are drawn through work surface 2, the lens about (R, R)
// there, and that 2R x 2R square blitted keyed onto the screen; otherwise
// the lens goes straight onto the screen. A 32-dot character at (48, 48)
// with no offset: R = trunc(sqrt(2) x 16) = 22, centre (64, 64).
TEST(CharaLens, UnderDirect3DMirroredOrVirtualGoesThroughWorkSurfaceTwo) {
    struct CASE {
        const char* pszName;
        DDPROFILE prof;
        int bMirrored, bVirtual;
        int bThroughWork;
    } const cases[] = {
        {"mirrored, 16 bits full screen", {1, 16, 0, "D3D16"}, 1, 0, 1},
        {"virtual back buffer, 32 bits window", {1, 32, 1, "D3D32"}, 0, 1, 1},
        {"plain, 32 bits window", {1, 32, 1, "D3D32"}, 0, 0, 0},
        {"plain, 16 bits full screen", {1, 16, 0, "D3D16"}, 0, 0, 0},
    };
    constexpr uint32_t MARK = 0x12345678u;
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.pszName);
        ASSERT_TRUE(DDStartProfile(k.prof, 128, 128));
        {
            cPlayContext ctx;
            cPlayContextScope scope(ctx);
            const bool b16 = k.prof.nBpp == 16;
            // The cell: green 31 of five bits (16 bits) or 255 (32 bits), opaque.
            const uint32_t dwCell = b16 ? 0x83E0u : 0xFF00FF00u;
            DDSURFACEDATA sheet, mirror;
            ASSERT_TRUE(DDMakeTarget(&sheet, 32, 32, 1));
            for (int y = 0; y < 32; y++)
                for (int x = 0; x < 32; x++) DDPutRaw(*DDGetPixels(&sheet), x, y, dwCell);
            mirror.nWidth = mirror.nHeight = 32;
            mirror.nMirrorWidth = 32;
            mirror.lpMirrorSD = &sheet;
            ASSERT_TRUE(DDCreateSurface(&Off_Img[67], 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
            ASSERT_TRUE(DDCreateSurface(&Off_Img[69], 256, 256, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
            DDPIXELS* w2 = DDGetPixels(&Off_Img[69]);
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++) DDPutRaw(*w2, x, y, MARK & (b16 ? 0xFFFFu : 0xFFFFFFFFu));
            DDSetVirBackBuffer(k.bVirtual);
            DDClearRGB(&BackBuffer, 0);
            cChara c;
            HoldLens(c);
            CHARAFXDRAW d;
            d.lpDst = &BackBuffer;
            d.lpCell = d.lpMirror = k.bMirrored ? &mirror : &sheet;
            d.x = d.y = 48;
            pfnCharaEffect[12](&c, d, 1, 1);
            // Work surface 2: the lens centred on (22, 22), or left alone.
            EXPECT_EQ(DDGetRaw(*w2, 22, 22), k.bThroughWork ? dwCell : (MARK & (b16 ? 0xFFFFu : 0xFFFFFFFFu)));
            // The screen's centre shows the cell. Onto the 16-bit full-screen
            // back buffer (R5G6B5) the straight lens doubles the green field
            // (31 -> 62); the blit from the work surface widens it to 8 bits
            // and narrows it to six, rounded (31 -> 255 -> 63).
            DDSURFACEDATA* lpShown = k.bVirtual ? &VirBackBuffer : &BackBuffer;
            const uint32_t v = DDGetRaw(*DDGetPixels(lpShown), 64, 64);
            if (b16) {
                EXPECT_EQ((v >> 5) & 63, k.bThroughWork ? 63u : 62u);
            } else {
                EXPECT_EQ(v & 0x00FFFFFFu, 0x0000FF00u);
            }
            DDSetVirBackBuffer(0);
            DDReleaseSurface(&Off_Img[67]);
            DDReleaseSurface(&Off_Img[69]);
            DDReleaseSurface(&sheet);
        }
        DDEnd();
    }
}

// The square blitted from work surface 2 is 2R x 2R: it starts at the
// circle's first row and column (offset -R) and ends before its last
// (offset +R). A character 32 wide and 96 tall at (48, 16) shows it: R =
// trunc(sqrt(2) x 16) = 22 about (64, 64), depth 5 (F = floor(sqrt(22^2 +
// 5^2)) = 22). The circle's last row, offset j = 22 at i = 0, reads the
// picture at offset (0, 22) (z = 0 there): (16, 70), inside the cell. Through
// the work surface that pixel, (64, 86), stays off the screen; straight onto
// the screen it shows the cell. The rows j = -22 (64, 42) and j = 21 (64, 85,
// z = sqrt(43), v = trunc(21 x 5 / 6.56 + 0.5) = 16) show the cell either way.
TEST(CharaLens, TheSquareFromWorkSurfaceTwoEndsBeforeTheCirclesLastRow) {
    struct CASE {
        const char* pszName;
        DDPROFILE prof;
        int bMirrored, bVirtual;
        int bThroughWork;
    } const cases[] = {
        {"mirrored, 16 bits full screen", {1, 16, 0, "D3D16"}, 1, 0, 1},
        {"mirrored, 32 bits window", {1, 32, 1, "D3D32"}, 1, 0, 1},
        {"virtual back buffer, 32 bits window", {1, 32, 1, "D3D32"}, 0, 1, 1},
        {"plain, 32 bits window", {1, 32, 1, "D3D32"}, 0, 0, 0},
        {"plain, 16 bits full screen", {1, 16, 0, "D3D16"}, 0, 0, 0},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.pszName);
        ASSERT_TRUE(DDStartProfile(k.prof, 128, 128));
        {
            cPlayContext ctx;
            cPlayContextScope scope(ctx);
            const bool b16 = k.prof.nBpp == 16;
            const uint32_t dwCell = b16 ? 0x83E0u : 0xFF00FF00u;   // green, opaque
            DDSURFACEDATA sheet, mirror;
            ASSERT_TRUE(DDMakeTarget(&sheet, 32, 96, 1));
            for (int y = 0; y < 96; y++)
                for (int x = 0; x < 32; x++) DDPutRaw(*DDGetPixels(&sheet), x, y, dwCell);
            mirror.nWidth = 32;
            mirror.nHeight = 96;
            mirror.nMirrorWidth = 32;
            mirror.lpMirrorSD = &sheet;
            ASSERT_TRUE(DDCreateSurface(&Off_Img[67], 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
            ASSERT_TRUE(DDCreateSurface(&Off_Img[69], 256, 256, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
            DDSetVirBackBuffer(k.bVirtual);
            DDSURFACEDATA* lpShown = k.bVirtual ? &VirBackBuffer : &BackBuffer;
            DDClearRGB(&BackBuffer, 0);
            DDClearRGB(lpShown, 0);
            cChara c;
            HoldLens(c);
            CHARAFXDRAW d;
            d.lpDst = &BackBuffer;
            d.lpCell = d.lpMirror = k.bMirrored ? &mirror : &sheet;
            d.nSrcW = 32;
            d.nSrcH = 96;
            d.x = 48;
            d.y = 16;
            d.w = 32;
            d.h = 96;
            pfnCharaEffect[12](&c, d, 1, 1);
            // The green field of a pixel shown: 0 where nothing was drawn.
            auto green = [&](int x, int y) {
                const uint32_t v = DDGetRaw(*DDGetPixels(lpShown), x, y);
                return b16 ? (v >> 5) & 63 : (v >> 8) & 255;
            };
            EXPECT_NE(green(64, 42), 0u);
            EXPECT_NE(green(64, 85), 0u);
            if (k.bThroughWork) EXPECT_EQ(green(64, 86), 0u);
            else EXPECT_NE(green(64, 86), 0u);
            EXPECT_EQ(green(64, 87), 0u);   // outside the circle
            DDSetVirBackBuffer(0);
            DDReleaseSurface(&Off_Img[67]);
            DDReleaseSurface(&Off_Img[69]);
            DDReleaseSurface(&sheet);
        }
        DDEnd();
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, AppliersAtEveryDepth, ::testing::ValuesIn(DDAllProfiles()), DDProfileName);

}  // namespace

namespace {

// A sheet of one palette index in an image slot, kept as the loaded
// pictures are.
void FillSlot(int nSlot, int w, int h, int nIndex) {
    DDSURFACEDATA* sd = &Off_Img[nSlot];
    DDReleaseSurface(sd);
    ASSERT_TRUE(DDCreateSurface(sd, w, h, 1, 1, DTMEMORYTYPE_VIDEO_RT, nullptr, 0));
    DDPutIndices(sd, w, h, std::vector<int>(static_cast<size_t>(w) * h, nIndex));
}

uint32_t RgbAt(DDSURFACEDATA* sd, int x, int y) {
    DDPIXELS* p = DDGetPixels(sd);
    if (!p) return 0xFFFFFFFFu;
    return DDUnpackARGB(p->nFormat, DDGetRaw(*p, x, y)) & 0xFFFFFFu;
}

class cSelectTintHost : public IPlayHost {
public:
    bool GetSystemColorPair(int n, int anPair[2]) override {
        anPair[0] = static_cast<int>(0xFF102030u + static_cast<uint32_t>(n));   // its own colour
        anPair[1] = D3DTOP_SELECTARG2;                                          // the colour alone
        return true;
    }
};

// A character drawn stretched (a giant of 2) multiplies its effect's sizes
// by 2; a value too large for that is held at the end of an int, not
// wrapped: a circle of the largest value shows the whole picture, as a
// circle of 1000 does (wrapped, 2 x 2147483647 would be -2: nothing).
TEST(CharaEffectValues, AValueTooLargeForTheGiantsFactorIsHeldAtTheEnd) {
    constexpr int WORK_SURFACE_SLOT = 67;   // the image slot of the blank work surface
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    {
        cPlayContext ctx;
        cPlayContextScope scope(ctx);
        cDatabase db;
        db.m_vCharaEffect.assign(3, cCharaEffect());
        const int32_t anValue[3] = {0, 1000, INT32_MAX};
        for (int i = 1; i <= 2; i++) {
            db.m_vCharaEffect[i].m_nKind = 10;   // circle
            const int32_t p[5] = {1, anValue[i], anValue[i], 1, 0};
            std::copy(p, p + 5, db.m_vCharaEffect[i].m_anParam);
        }
        db.CopyEffectLists();
        ctx.lpDatabase = &db;
        RebuildEffectRuns();
        FillSlot(WORK_SURFACE_SLOT, 128, 128, 0);
        DDSURFACEDATA cell, dst;
        ASSERT_TRUE(DDCreateSurface(&cell, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
        DDPutIndices(&cell, 32, 32, std::vector<int>(32 * 32, 50));
        auto draw = [&](int nEffect) {
            DDClear(&dst, 1);
            cChara c;
            c.m_CharaEffect.Start(nEffect, 0, 1);
            CHARAFXDRAW d;
            d.lpDst = &dst;
            d.lpCell = d.lpMirror = &cell;
            d.x = d.y = 32;
            d.w = d.h = 64;
            d.nGiant = 2;
            d.bStretch = 1;
            pfnCharaEffect[10](&c, d, 0, 1);
            return DDGetIndices(&dst, 128, 128);
        };
        const std::vector<int> vLarge = draw(1);
        EXPECT_EQ(std::count(vLarge.begin(), vLarge.end(), 50), 64 * 64);
        EXPECT_EQ(draw(2), vLarge);
        DDReleaseSurface(&cell);
        DDReleaseSurface(&dst);
        DDReleaseSurface(&Off_Img[WORK_SURFACE_SLOT]);
    }
    DDEnd();
}

// Drawn under Direct3D, an invincible character with a tint colour comes out
// in that colour (the pair's operation takes the colour alone here); the
// blit colour is put back afterwards, and without the status it is drawn
// in its own colours.
TEST(CharaTint, AnInvincibleCharacterIsDrawnInItsTint) {
    ASSERT_TRUE(DDStartProfile({1, 32, 0, "D3D32"}, 128, 128));
    for (int nSlot : {4, 5, 22, 23}) FillSlot(nSlot, 256, 480, 50);
    cDrawScene draw;
    cSystemData sys;
    sys.m_bD3DCharaTint = 1;
    draw.ctx.lpSystem = &sys;
    cSelectTintHost host;
    draw.ctx.lpHost = &host;
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    cChara c;
    MakeSquareChara(&c);
    c.m_Data.m_nGraphic = 0;
    c.m_Data.m_nInvincibleTint = 3;
    struct CASE {
        int nStatus;
        bool bTinted;
    } const aCase[] = {{1, true}, {0, false}, {2, true}};
    for (const CASE& t : aCase) {
        SCOPED_TRACE(testing::Message() << "status " << t.nStatus);
        c.m_Data.m_nInvincible = static_cast<uint8_t>(t.nStatus);
        DDClear(&dst, 16);
        const uint32_t dwBackdrop = RgbAt(&dst, 20, 20);
        DrawCharaBody(&c, &dst, 1);
        const uint32_t dw = RgbAt(&dst, 20, 20);
        EXPECT_NE(dw, dwBackdrop);   // drawn at all
        if (t.bTinted) EXPECT_EQ(dw, 0x102033u);
        else EXPECT_NE(dw, 0x102033u);
        EXPECT_EQ(RgbAt(&dst, 15, 15), dwBackdrop);   // and only on its cell
        EXPECT_EQ(lpDTCon->dwBltColor, 0xFFFFFFFFu);
        EXPECT_EQ(lpDTCon->nBltColorOp, D3DTOP_MODULATE);
    }
    c.m_Data.m_nInvincible = 0;
    DDClear(&dst, 16);
    DrawCharaBody(&c, &dst, 1);
    const uint32_t dwPlain = RgbAt(&dst, 20, 20);
    c.m_Data.m_nInvincible = 1;
    sys.m_bD3DCharaTint = 0;   // the system switch off: its own colours
    DDClear(&dst, 16);
    DrawCharaBody(&c, &dst, 1);
    EXPECT_EQ(RgbAt(&dst, 20, 20), dwPlain);
    DDReleaseSurface(&dst);
    for (int nSlot : {4, 5, 22, 23}) DDReleaseSurface(&Off_Img[nSlot]);
    DDEnd();
}

// A character's graphic number n picks character sheet n div 15 and its
// strip (n mod 15) x 32; a number of 120 or more names none of the eight
// sheets and, like a cell outside its sheet, draws the first sheet's cell
// (0, 0). The first sheet (slots 4, 5; variants 22, 23), 256 x 480, holds
// 100 + column + 8 x row in each 32-dot cell; the second (slots 6, 7; 24,
// 25) is 60 all over. The character, 32 dots square at (16, 16), faces
// right and shows frame 0.
TEST(CharaSheets, AGraphicPastTheEightSheetsDrawsTheFirstSheetsFirstCell) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    for (int nSlot : {4, 5, 22, 23}) {
        DDSURFACEDATA* sd = &Off_Img[nSlot];
        DDMakeIndexSheet(sd, 256, 480, [](int x, int y) { return 100 + x / 32 + 8 * (y / 32); });
    }
    for (int nSlot : {6, 7, 24, 25}) FillSlot(nSlot, 256, 480, 60);
    cDrawScene draw;
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    cChara c;
    MakeSquareChara(&c);
    c.m_Data.m_nGraphicSheet = 1;
    struct CASE {
        int nGraphic, nIndex;
    } const aCase[] = {
        {0, 100},     // first sheet, strip 0
        {3, 124},     // first sheet, strip 3: (0, 96)
        {18, 60},     // second sheet
        {119, 100},   // the eighth sheet, not loaded: outside it
        {120, 100},   // no ninth sheet
        {134, 100},
        {32767, 100},
    };
    for (const CASE& k : aCase) {
        SCOPED_TRACE(k.nGraphic);
        c.m_Data.m_nGraphic = static_cast<int16_t>(k.nGraphic);
        DDClear(&dst, 16);
        DrawCharaBody(&c, &dst, 1);
        EXPECT_EQ(DDIndexAt(&dst, 16, 16), k.nIndex);
        EXPECT_EQ(DDIndexAt(&dst, 47, 47), k.nIndex);
        EXPECT_EQ(DDIndexAt(&dst, 15, 15), 16);
        EXPECT_EQ(DDIndexAt(&dst, 48, 48), 16);
    }
    DDReleaseSurface(&dst);
    for (int nSlot : {4, 5, 22, 23, 6, 7, 24, 25}) DDReleaseSurface(&Off_Img[nSlot]);
    DDEnd();
}

// A character's mark n is read down the mark sheet (slot 43) in columns of
// 15 cells of 32 dots: column n div 15, row n mod 15 (a block reads the
// same sheet in rows of 15). The sheet, 96 x 480, holds 100 + column + 3 x
// row in each cell; the character, 32 dots square at (16, 16), shows its
// graphic (sheet 0, all 60) with the mark over it.
TEST(CharaMarks, AMarkIsReadDownTheSheetsColumnsOfFifteen) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 128, 128));
    for (int nSlot : {4, 5, 22, 23}) FillSlot(nSlot, 256, 480, 60);
    DDMakeIndexSheet(&Off_Img[43], 96, 480, [](int x, int y) { return 100 + x / 32 + 3 * (y / 32); });
    cDrawScene draw;
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 128, 128));
    cChara c;
    MakeSquareChara(&c);
    c.m_Data.m_nMarkDisp = 1;
    struct CASE {
        int nMark, nIndex;
    } const aCase[] = {
        {0, 100},    // column 0, row 0
        {2, 106},    // column 0, row 2 (in rows of 15 it would be column 2)
        {14, 142},   // column 0, row 14
        {15, 101},   // column 1, row 0
        {17, 107},   // column 1, row 2
        {31, 105},   // column 2, row 1
    };
    for (const CASE& k : aCase) {
        SCOPED_TRACE(k.nMark);
        c.m_Data.m_nMark = static_cast<int16_t>(k.nMark);
        DDClear(&dst, 16);
        DrawCharaBody(&c, &dst, 1);
        EXPECT_EQ(DDIndexAt(&dst, 16, 16), k.nIndex);
        EXPECT_EQ(DDIndexAt(&dst, 47, 47), k.nIndex);
        EXPECT_EQ(DDIndexAt(&dst, 48, 48), 16);
    }
    c.m_Data.m_nMarkDisp = 0;   // no mark shown: the graphic alone
    DDClear(&dst, 16);
    DrawCharaBody(&c, &dst, 1);
    EXPECT_EQ(DDIndexAt(&dst, 16, 16), 60);
    DDReleaseSurface(&dst);
    for (int nSlot : {4, 5, 22, 23, 43}) DDReleaseSurface(&Off_Img[nSlot]);
    DDEnd();
}

// The icon of a carried item: 16 x 16 over the character, at x = its screen
// centre - item width / 4 and y = its screen top - item height / 2. Screen
// box (100, 200)-(131, 231): centre 116; an item 20 x 12 puts the icon's
// corner at (116 - 5, 200 - 6) = (111, 194).
TEST(CarriedItemIcon, DrawnAboveTheCharactersCentre) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 256, 256));
    FillSlot(42, 64, 240, 70);   // the small item icons
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 256, 256));
    DDClear(&dst, 16);
    cChara c;
    c.m_rcScreen = OBJRECT{100, 200, 131, 231};
    c.m_bOnScreen = 1;
    c.m_pItem = std::make_unique<cItem>();
    c.m_pItem->m_Item.m_nGraphicSheet = 2;
    c.m_pItem->m_Item.m_nGraphic = 1;
    c.m_pItem->m_nWidth = 20;
    c.m_pItem->m_nHeight = 12;
    c.m_bShowItemIcon = 1;
    c.m_nIconFrames = 63;   // the next frame shows it
    c.DrawItemIcon(&dst);
    EXPECT_EQ(DDIndexAt(&dst, 111, 194), 70);
    EXPECT_EQ(DDIndexAt(&dst, 126, 209), 70);
    EXPECT_EQ(DDIndexAt(&dst, 110, 194), 16);
    EXPECT_EQ(DDIndexAt(&dst, 111, 193), 16);
    EXPECT_EQ(DDIndexAt(&dst, 127, 209), 16);
    EXPECT_EQ(DDIndexAt(&dst, 126, 210), 16);
    DDReleaseSurface(&dst);
    DDReleaseSurface(&Off_Img[42]);
    DDEnd();
}

// ---- 16 x 16 icons of every graphic kind ----

// Sheets whose 32-dot cells (16-dot for the small item icons) each carry an
// index of their own, distinct across the sheets:
//   block chips (slot 2, 64 x 480): 167 + 15 x column + row
//   character sheet 1 (slots 6, 7; 128 x 480): 17 + 15 x column + row
//   small item icons (slot 42, 64 x 240, 16-dot rows): 137 + 15 x column + row
//   30-per-column sheet (slots 20, 21; 128 x 960, 64-dot columns): 77 + 30 x column + row
//   dedicated bitmap 1 (its four surfaces, 32 x 32): 200
// The variant slots hold the same.
class IconSheets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 256, 256));
        Sheet({2, 3}, 64, 480, 32, 32, 15, 167);
        Sheet({6, 7, 24, 25}, 128, 480, 32, 32, 15, 17);
        Sheet({42}, 64, 240, 32, 16, 15, 137);
        Sheet({20, 21, 38, 39}, 128, 960, 64, 32, 30, 77);
        vecSdCharaExc.assign(4, DDSURFACEDATA());
        for (DDSURFACEDATA& sd : vecSdCharaExc) {
            ASSERT_TRUE(DDCreateSurface(&sd, 32, 32, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
            DDPutIndices(&sd, 32, 32, std::vector<int>(32 * 32, 200));
        }
        db.m_vBmpCharaExc.assign(2, cBmpCharaExc());
        ctx.lpDatabase = &db;
        ASSERT_TRUE(DDMakeTarget(&dst, 256, 256));
    }
    void TearDown() override {
        DDReleaseSurface(&dst);
        for (int n : {2, 3, 6, 7, 24, 25, 42, 20, 21, 38, 39}) DDReleaseSurface(&Off_Img[n]);
        for (DDSURFACEDATA& sd : vecSdCharaExc) DDReleaseSurface(&sd);
        vecSdCharaExc.clear();
        DDEnd();
    }
    static void Sheet(std::initializer_list<int> slots, int w, int h, int nCellW, int nCellH, int nRows, int nBase) {
        std::vector<int> v;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) v.push_back(nBase + nRows * (x / nCellW) + y / nCellH);
        for (int nSlot : slots) {
            DDSURFACEDATA* sd = &Off_Img[nSlot];
            DDReleaseSurface(sd);
            ASSERT_TRUE(DDCreateSurface(sd, w, h, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
            DDPutIndices(sd, w, h, v);
        }
    }
    // The index the 16 x 16 square at (x, y) holds all over, or -1.
    int Square(int x, int y) {
        const int n = DDIndexAt(&dst, x, y);
        for (int dy = 0; dy < 16; dy++)
            for (int dx = 0; dx < 16; dx++)
                if (DDIndexAt(&dst, x + dx, y + dy) != n) return -1;
        return n;
    }
    cPlayContext ctx;
    cPlayContextScope scope{ctx};
    cDatabase db;
    DDSURFACEDATA dst;
};

// One row per kind: kind 0 block chip n; kind 1 the cell at frame x 32,
// (n mod 15) x 32 of character sheet n div 15; kind 2 the 16-dot cell at
// (n div 15) x 32, (n mod 15) x 16 of the small item icons; kind 3 the cell
// at (n div 30) x 64, (n mod 30) x 32 of the 30-per-column sheet; kind 4 a
// cell of dedicated bitmap n; any other kind nothing.
TEST_F(IconSheets, DrawIcon16OfEachKind) {
    struct CASE {
        int nKind, n, nFrame, nIndex;
    } const cases[] = {
        {0, 16, 0, 167 + 15 + 1},      // chip 16: column 1, row 1
        {1, 17, 2, 17 + 15 * 2 + 2},   // sheet 1, frame 2 (column 2), row 17 mod 15 = 2
        {2, 17, 0, 137 + 15 + 2},      // column 1, row 2
        {3, 31, 0, 77 + 30 + 1},       // 64-dot column 1, row 1
        {4, 1, 0, 200},
        {5, 1, 0, 16},
    };
    for (const CASE& k : cases) {
        DDClear(&dst, 16);
        cCharaBase::DrawIcon16(&dst, 40, 50, k.nKind, k.n, k.nFrame);
        EXPECT_EQ(Square(40, 50), k.nIndex) << "kind " << k.nKind;
        EXPECT_EQ(DDIndexAt(&dst, 56, 50), 16) << "kind " << k.nKind;   // 16 wide
        EXPECT_EQ(DDIndexAt(&dst, 40, 66), 16) << "kind " << k.nKind;   // 16 high
    }
    // A character graphic past the eight sheets has no icon: the first
    // sheet's first cell that stands in for it in a character's drawing is
    // not drawn as its icon.
    Sheet({4, 5, 22, 23}, 128, 480, 32, 32, 15, 100);
    DDClear(&dst, 16);
    cCharaBase::DrawIcon16(&dst, 40, 50, 1, 120, 0);
    EXPECT_EQ(Square(40, 50), 16);
    cCharaBase::DrawIcon16(&dst, 40, 50, 1, 0, 0);   // the first sheet's own cell 0 is drawn
    EXPECT_EQ(Square(40, 50), 100);
    for (int n : {4, 5, 22, 23}) DDReleaseSurface(&Off_Img[n]);
}

// A picked-up item's rising icon is its graphic with the item's graphic row
// as the frame: a kind-1 item of graphic 17, row 2 shows sheet 1's cell at
// column 2, row 2. It stands over the hero: screen box (100, 200)-(131,
// 231), centre 116, so at (116 - 8, 200 - 16), not yet risen.
TEST_F(IconSheets, PickedUpItemIconTakesTheItemsRowAsItsFrame) {
    cPlayScene scene;
    ctx.lpPlayScene = &scene;
    auto hero = std::make_unique<cHero>();
    hero->m_nId = 0;
    hero->m_rcScreen = OBJRECT{100, 200, 131, 231};
    cHero* pHero = hero.get();
    ctx.vecPlayer.push_back(std::move(hero));
    cItem item;
    item.m_Item.m_nGraphicSheet = 1;
    item.m_Item.m_nGraphic = 17;
    item.m_Item.m_nGraphicRow = 2;
    item.m_Item.m_bShowPicture = 1;
    item.m_bActive = 1;
    scene.TakeItem(&item, pHero);
    ASSERT_EQ(scene.m_lstMessage.size(), 1u);
    DDClear(&dst, 16);
    EXPECT_EQ(scene.m_lstMessage.front()->Update(&dst, 0), 0);
    EXPECT_EQ(Square(108, 184), 17 + 15 * 2 + 2);
    scene.m_lstMessage.clear();
    ctx.vecPlayer.clear();
    ctx.lpPlayScene = nullptr;
}

}  // namespace

