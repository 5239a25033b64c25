// The frame of a harness stage: the timer's warning beep, the pause menu
// hiding the stage, the footer's texts, the status bar's label mode and its
// low gauge, the background tiled over the whole screen and following the
// camera by its factors, the colour key of each background and
// auto-scrolling backgrounds, map blocks under their conditions, transparent
// characters animating in a frozen frame and dead characters leaving the
// list, and defeated ones drawn only through their defeat effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DD.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "play/Chara.h"
#include "play/CharaDraw.h"
#include "play/Combat.h"
#include "play/EffectRuns.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/Shot.h"
#include "play/PlayDraw.h"
#include "play/PlayHarness.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "project/Database.h"
#include "project/GameFonts.h"
#include "project/SystemData.h"
#include "stage/Stage.h"
#include "support/DDTestSupport.h"
#include "support/RecordingRasterizer.h"

namespace {

const std::vector<std::string> kRoom = {"..........", "..H.C.....", "..........", "##########"};

// The timer beeps (sound 13) when 0 < time <= the warning threshold, a second
// has just passed (divider 0) and the caller lets it; never without a time
// limit.
TEST(PlayDraw, TheTimersWarningBeep) {
    cPlayHarness h(kRoom);
    h.SetUp();
    h.Stage().m_nTimeWarn = 10;
    struct CASE {
        int nTime, nDivider, bSound, bNoLimit, nBeeps;
    } const acase[] = {
        {5, 0, 1, 0, 1}, {10, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {11, 0, 1, 0, 0}, {0, 0, 1, 0, 0},
        {5, 1, 1, 0, 0}, {5, 59, 1, 0, 0}, {5, 0, 0, 0, 0}, {5, 0, 1, 1, 0},
    };
    for (const CASE& c : acase) {
        h.Host().vecSound.clear();
        h.Scene().m_nTime = c.nTime;
        h.Scene().m_bNoTimeLimit = c.bNoLimit;
        h.Ctx().nFrameDivider = c.nDivider;
        DrawTimer(h.Scene(), &BackBuffer, c.bSound);
        EXPECT_EQ(CountOf(h.Host().vecSound, 13), c.nBeeps)
            << c.nTime << " " << c.nDivider << " " << c.bSound << " " << c.bNoLimit;
    }
}

// A host that counts the footer's step of the system colours.
class cFooterHost : public cRecordingPlayHost {
public:
    void AnimateSystemColor() override { nSteps++; }
    int nSteps = 0;
};

// With the system's switch on, the pause menu's frozen frame shows the
// backgrounds only: no footer step, and the messages are not updated. Drawn
// from play, or outside the pause menu, or with the switch off, the stage
// is drawn.
TEST(PlayDraw, ThePauseMenuHidesTheStageUnderItsSwitch) {
    cPlayHarness h(kRoom);
    h.SetUp();
    cFooterHost host;
    h.Ctx().lpHost = &host;
    struct CASE {
        int bHide, bPause, bFromPlay, nSteps;
    } const acase[] = {
        {1, 1, 0, 0}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, 1, 1},
    };
    for (const CASE& c : acase) {
        h.System().m_bPauseHideStage = c.bHide;
        h.Scene().m_nState = c.bPause ? PLAYSTATE_PAUSE : PLAYSTATE_PLAY;
        host.nSteps = 0;
        h.Hero().m_rcScreen = OBJRECT{-5, -5, -5, -5};
        DrawPlayFrame(h.Scene(), c.bFromPlay, !c.bFromPlay, 0, 1);
        EXPECT_EQ(host.nSteps, c.nSteps) << c.bHide << c.bPause << c.bFromPlay;
        // The hero's screen rectangle is brought up to date only when drawn.
        EXPECT_EQ(h.Hero().m_rcScreen.left == -5, c.nSteps == 0) << c.bHide << c.bPause << c.bFromPlay;
    }
    h.Scene().m_nState = PLAYSTATE_PLAY;
}

// A display, recording fonts and the status bar's sheets: accessory icons
// at y 32 (colour 80 + x / 16), gauge frames at y 128, fills at y 144
// (colour 91) and y 160 (the low colour, 92).
class PlayDrawPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 640, 480));
        UseRecordingRasterizer();
        for (int i : {0, 1}) aFont[i].Create("ＭＳ ゴシック", 0, 16, 0, 16, 241, nullptr, 1, 240, nullptr, 0);
        MakeSheet(IMGSLOT_ACCESSORY, 256, 256, [](int x, int y) {
            if (y >= 32 && y < 48) return 80 + x / 16;
            if (y >= 128 && y < 144) return 0;
            if (y >= 144 && y < 160) return 91;
            if (y >= 160 && y < 176) return 92;
            return 0;
        });
        MakeSheet(IMGSLOT_STATUSWINDOW, 640, 20, [](int, int) { return 100; });
        RenderedTexts().clear();
    }
    void TearDown() override {
        for (int n : {IMGSLOT_ACCESSORY, IMGSLOT_STATUSWINDOW, IMGSLOT_BACKGROUND}) DDReleaseSurface(&Off_Img[n]);
        for (int i : {0, 1}) aFont[i].Release();
        DDSetRasterizerFactory(nullptr);
        DDEnd();
    }
    template <class FN>
    static void MakeSheet(int nSlot, int w, int h, FN fn) {
        DDMakeIndexSheet(&Off_Img[nSlot], w, h, fn);
    }
};

// Entering the stage lays the freshly loaded shot sheets out as cells: each
// 16x16 tile at (32d, 16c) and (32d + 16, 16c) goes to the middle of a 32x32
// cell at (8 + 64d, 8 + 32c) and (40 + 64d, 8 + 32c), the mirrored sheet's
// tiles likewise on the second surface; the rest of both is cleared.
TEST_F(PlayDrawPicture, EnteringTheStageLaysOutTheShotCells) {
    // Tile (column t, row c) of the sheet has colour 1 + t + 8c; of the
    // mirrored sheet 250 - t - 8c.
    MakeSheet(IMGSLOT_SHOT, 128, 480, [](int x, int y) { return 1 + x / 16 + 8 * (y / 16); });
    MakeSheet(IMGSLOT_SHOT_MIRROR, 128, 480, [](int x, int y) { return 250 - x / 16 - 8 * (y / 16); });
    // Both cell surfaces hold an old picture (colour 7) and are not lost.
    for (int n : {IMGSLOT_SHOTCELLS, IMGSLOT_SHOTCELLS_MIRROR}) MakeSheet(n, 256, 960, [](int, int) { return 7; });
    cPlayHarness h(kRoom);
    h.SetUp();
    DDSURFACEDATA* a = &Off_Img[IMGSLOT_SHOTCELLS];
    DDSURFACEDATA* b = &Off_Img[IMGSLOT_SHOTCELLS_MIRROR];
    struct CASE {
        DDSURFACEDATA* sd;
        int x, y, nIndex;
    } const acase[] = {
        {a, 8, 8, 1},       // tile 0 of row 0
        {a, 40, 8, 2},      // tile 1 of row 0
        {a, 104, 72, 20},   // pair 1, row 2, right tile: tile 3 of row 2 = 1 + 3 + 16
        {a, 215, 951, 239}, // pair 3, row 29, left tile's last dot: tile 6 of row 29
        {a, 0, 0, 0},       // the margin of a cell is cleared
        {a, 24, 8, 0},      // between the two tiles of a pair
        {b, 40, 8, 249},    // mirrored sheet, tile 1 of row 0
        {b, 8, 40, 242},    // mirrored sheet, tile 0 of row 1
        {b, 255, 959, 0},
    };
    for (const CASE& c : acase)
        EXPECT_EQ(DDIndexAt(c.sd, c.x, c.y), c.nIndex) << (c.sd == a ? "cells " : "mirror ") << c.x << "," << c.y;
    for (int n : {IMGSLOT_SHOT, IMGSLOT_SHOT_MIRROR, IMGSLOT_SHOTCELLS, IMGSLOT_SHOTCELLS_MIRROR})
        DDReleaseSurface(&Off_Img[n]);
}

// The footer names how the game runs: system text 27 when started on a
// stage file, else text 26 in a test play, else nothing.
TEST_F(PlayDrawPicture, TheFootersText) {
    cPlayHarness h(kRoom);
    h.SetUp();
    h.System().m_vSysText.resize(30);
    h.System().m_vSysText[26] = "TESTPLAY";
    h.System().m_vSysText[27] = "STAGEFILE";
    struct CASE {
        int bDirect;
        bool bTestPlay;
        int bFooter;
        const char* pszShown;
    } const acase[] = {
        {1, false, 1, "STAGEFILE"}, {1, true, 1, "STAGEFILE"}, {0, true, 1, "TESTPLAY"}, {0, false, 1, nullptr},
        {1, true, 0, nullptr},
    };
    for (const CASE& c : acase) {
        bFreeStageStart = c.bDirect;
        h.Host().bTestPlay = c.bTestPlay;
        RenderedTexts().clear();
        DrawPlayFrame(h.Scene(), 0, 1, 0, c.bFooter);
        EXPECT_EQ(WasRendered("STAGEFILE"), c.pszShown && std::string(c.pszShown) == "STAGEFILE") << c.bDirect << c.bTestPlay;
        EXPECT_EQ(WasRendered("TESTPLAY"), c.pszShown && std::string(c.pszShown) == "TESTPLAY") << c.bDirect << c.bTestPlay;
    }
    bFreeStageStart = 0;
}

// The status bar in label mode writes the label before the value; in icon
// mode the icon and the value alone after it. Unlimited lives show "-". (The
// test's glyphs fill their whole box in the font's colour, 241.)
TEST_F(PlayDrawPicture, StatusBarLabelAndIconModes) {
    cPlayHarness h(kRoom);
    h.SetUp();
    cSystemData& sys = h.System();
    for (auto& e : sys.m_vStatusDisp) e.m_bShow = 0;
    sys.m_vStatusDisp[0].m_bShow = 1;   // total score
    sys.m_vStatusDisp[0].m_strLabel = "SC";
    sys.m_vStatusDisp[4].m_bShow = 1;   // lives
    sys.m_vStatusDisp[4].m_strLabel = "LV";
    h.Progress().m_nPlayScore = 1234;
    h.Scene().m_bStatusBar = 1;
    struct CASE {
        int bIcon;
        int32_t nLives;
        const char *pszScore, *pszLives;
        int nAtScore;   // the colour at the entry's first dots: text 241 or the icon
    } const acase[] = {
        {0, 7, "SC1234", "LV7", 241},
        {1, 7, "1234", "7", 80},
        {0, 999999, "SC1234", "LV-", 241},
        {1, 999999, "1234", "-", 80},
    };
    for (const CASE& c : acase) {
        sys.m_vStatusDisp[0].m_bIcon = sys.m_vStatusDisp[4].m_bIcon = c.bIcon;
        h.Progress().m_nLife = c.nLives;
        int anX[5], anW[5];
        ASSERT_GE(LayoutStatusBar(sys, anX, anW), 0);
        RenderedTexts().clear();
        DDClear(&BackBuffer, 16);
        DrawStatusBar(h.Scene(), &BackBuffer);
        EXPECT_TRUE(WasRendered(c.pszScore)) << c.bIcon << " " << c.pszScore;
        EXPECT_TRUE(WasRendered(c.pszLives)) << c.bIcon << " " << c.pszLives;
        EXPECT_EQ(DDIndexAt(&BackBuffer, anX[0] + 8, 4), c.nAtScore) << c.bIcon;
        EXPECT_EQ(DDIndexAt(&BackBuffer, anX[4] + 8, 4), c.bIcon ? 84 : 241) << c.bIcon;
    }
}

// The HP gauge is filled HP x 50 / maximum wide, in the low colour when the
// HP is at or under the entry's threshold (here 1 HP), else in the usual
// one. The hero has 4 HP at most.
TEST_F(PlayDrawPicture, TheLowGaugeColour) {
    cPlayHarness h(kRoom);
    h.HeroTemplate().m_nMaxHp = 4;
    h.SetUp();
    cSystemData& sys = h.System();
    for (auto& e : sys.m_vStatusDisp) e.m_bShow = 0;
    cStatusDisp& hp = sys.m_vStatusDisp[2];
    hp.m_bShow = 1;
    hp.m_bIcon = 1;
    hp.m_bShowValue = 0;
    hp.m_nLow = 1;
    hp.m_bLowPercent = 0;
    h.Scene().m_bStatusBar = 1;
    int anX[5], anW[5];
    ASSERT_GE(LayoutStatusBar(sys, anX, anW), 0);
    const int x = anX[2] + 16;   // the gauge after the icon
    struct CASE {
        int nHp, nFill, nColour;
    } const acase[] = {{4, 50, 91}, {2, 25, 91}, {1, 12, 92}};
    for (const CASE& c : acase) {
        h.Hero().m_nHp = c.nHp;
        DDClear(&BackBuffer, 16);
        DrawStatusBar(h.Scene(), &BackBuffer);
        EXPECT_EQ(DDIndexAt(&BackBuffer, x, 8), c.nColour) << c.nHp;
        EXPECT_EQ(DDIndexAt(&BackBuffer, x + c.nFill - 1, 8), c.nColour) << c.nHp;
        EXPECT_EQ(DDIndexAt(&BackBuffer, x + c.nFill, 8), 100) << c.nHp;
    }
}

// A character's HP and SP gauges, 50 dots wide and 2 high, centred over it
// (x = its left + half its width - 25; HP 3 dots above its top, SP 7), from
// the accessory sheet's column 0 (HP) or 64 (SP): rows from 208 two apart
// on a sheet taller than 208, else (208 too) from 128 sixteen apart, for background,
// fill, low fill, loss and gain. A loss of 4 of 10 HP fills 30 and shows the
// 20 lost right after the fill; a gain of 2 SP to 6 fills 30 and shows the
// 10 gained at the fill's right end. The change shrinks by a sixtieth each
// frame (the 32nd frame shows 20 - 31 x 20/60 = 9.67, 9 dots), is gone once
// fewer than 60 frames are left, and after 120 frames nothing is drawn.
TEST_F(PlayDrawPicture, TheCharacterGauges) {
    for (int nSheetH : {256, 208}) {
        const int f = nSheetH > 208 ? 208 : 128, r = nSheetH > 208 ? 2 : 16;
        // Background 60, fill 61, low fill 62, loss 63, gain 64; SP's +10.
        MakeSheet(IMGSLOT_ACCESSORY, 256, nSheetH, [&](int x, int y) {
            const int nSp = x >= 64 ? 10 : 0;
            for (int k = 0; k < 5; k++)
                if (y >= f + k * r && y < f + k * r + 2) return 60 + k + nSp;
            return 1;
        });
        cPlayHarness h(kRoom);
        h.SetUp();
        for (int n : {2, 3}) {
            h.System().m_vStatusDisp[n].m_nLow = 0;
            h.System().m_vStatusDisp[n].m_bLowPercent = 0;
        }
        ASSERT_FALSE(h.Ctx().lstChara.empty());
        cChara& c = *h.Ctx().lstChara.front();
        c.m_rcScreen = {200, 200, 231, 231};
        c.m_nFrameW = 32;
        c.m_Data.m_nMaxHp = c.m_Data.m_nMaxSp = 10;
        c.m_nHp = 10;
        c.m_nSp = 4;
        c.m_Data.m_nInvincible = 0;
        ASSERT_EQ(c.AddHp(-4, 0, 1), 0);
        ASSERT_EQ(c.AddSp(2, 1), 0);
        const int x = 200 + 16 - 25, yHp = 197, ySp = 193;
        // The colour of each dot of a gauge's row, as a run-length text.
        auto Row = [&](int y) {
            std::string s;
            for (int i = 0; i < 50; i++) {
                const int n = DDIndexAt(&BackBuffer, x + i, y);
                s += std::to_string(n) + (i < 49 ? "," : "");
            }
            return s;
        };
        auto Expect = [&](std::vector<std::pair<int, int>> v) {
            std::string s;
            for (auto& [n, k] : v)
                for (int i = 0; i < k; i++) s += std::to_string(n) + ",";
            s.pop_back();
            return s;
        };
        auto Draw = [&] {
            DDClear(&BackBuffer, 16);
            DrawCharaGauges(&c, &BackBuffer);
        };
        Draw();
        for (int y : {yHp, yHp + 1}) EXPECT_EQ(Row(y), Expect({{61, 30}, {63, 20}})) << nSheetH;
        for (int y : {ySp, ySp + 1}) EXPECT_EQ(Row(y), Expect({{71, 20}, {74, 10}, {70, 20}})) << nSheetH;
        EXPECT_EQ(Row(yHp + 2), Expect({{16, 50}})) << nSheetH;
        EXPECT_EQ(Row(ySp - 1), Expect({{16, 50}})) << nSheetH;
        for (int i = 2; i <= 32; i++) Draw();
        EXPECT_EQ(Row(yHp), Expect({{61, 30}, {63, 9}, {60, 11}})) << nSheetH;
        for (int i = 33; i <= 62; i++) Draw();
        EXPECT_EQ(Row(yHp), Expect({{61, 30}, {60, 20}})) << nSheetH;
        EXPECT_EQ(Row(ySp), Expect({{71, 30}, {70, 20}})) << nSheetH;
        // Low HP (at or under 6) fills from the low row.
        h.System().m_vStatusDisp[2].m_nLow = 6;
        Draw();
        EXPECT_EQ(Row(yHp), Expect({{62, 30}, {60, 20}})) << nSheetH;
        for (int i = 64; i <= 120; i++) Draw();
        Draw();
        EXPECT_EQ(Row(yHp), Expect({{16, 50}})) << nSheetH;
        EXPECT_EQ(Row(ySp), Expect({{16, 50}})) << nSheetH;
    }
}

// A background of 64 x 48 is tiled over the whole screen: with the camera
// at the stage's corner (320, 320) and a factor of 1 its origin is (0, 0),
// so the tile's dot (24, 18), marked, shows at (24 + 64k, 18 + 48j) up to
// the far corner: (600, 450) is tile (9, 9)'s mark.
TEST_F(PlayDrawPicture, TheBackgroundCoversTheScreen) {
    cPlayHarness h(kRoom);
    h.SetUp();
    MakeSheet(IMGSLOT_BACKGROUND, 64, 48, [](int x, int y) { return x == 24 && y == 18 ? 70 : 60; });
    cStage& st = h.Stage();
    st.m_vBackground.assign(1, cBackground());
    st.m_vBackground[0].m_bShow = 1;
    st.m_vBackground[0].m_dRateX = st.m_vBackground[0].m_dRateY = 1;
    ASSERT_EQ(h.Scene().m_ScrollX.m_dCam, 320);
    ASSERT_EQ(h.Scene().m_ScrollY.m_dCam, 320);
    DDClear(&BackBuffer, 16);
    DrawBackgrounds(h.Scene(), &BackBuffer, 0);
    struct CASE {
        int x, y, nColour;
    } const acase[] = {{24, 18, 70}, {88, 18, 70}, {24, 66, 70}, {600, 450, 70}, {601, 450, 60},
                       {639, 479, 60}, {0, 0, 60}, {600, 18, 70}, {24, 450, 70}};
    for (const CASE& c : acase) EXPECT_EQ(DDIndexAt(&BackBuffer, c.x, c.y), c.nColour) << c.x << "," << c.y;
}

// The colour key of the backgrounds, on every profile: in the back layer the
// first background drawn goes down without the key (its transparent dots
// cover what lay there), every later one with it; the front layer always
// keys. A plain-colour background drawn first counts as that first one.
// Backgrounds of 64 x 48 tiles with factor 1 and the camera at the stage's
// corner start at (0, 0): tile dot (x, y) shows at screen (x, y).
//   A (back): colour 30, its dot (5, 5) transparent;
//   B (back): transparent but for its dot (10, 10), colour 40;
//   C (front): transparent but for its dot (20, 20), colour 50.
// Over a screen cleared to 7: after the back layer (0, 0) is 30 (B lets A
// through), (10, 10) is 40, and (5, 5) is not 7 (A's own transparent dot was
// drawn); after the front layer (20, 20) is 50 and (0, 0) still 30. With a
// plain colour 33 in A's place, B is keyed over it: (0, 0) is 33.
TEST(PlayDraw, OnlyTheFirstBackBackgroundIsDrawnWithoutTheKey) {
    for (const DDPROFILE& p : {DDPROFILE{0, 8, 0, "DD8"}, DDPROFILE{0, 16, 0, "DD16"}, DDPROFILE{0, 32, 0, "DD32"},
                               DDPROFILE{1, 16, 0, "D3D16"}, DDPROFILE{1, 32, 1, "D3D32"}})
        for (const bool bPlainFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << p.pszName << (bPlainFirst ? ", plain colour first" : ", picture first"));
            ASSERT_TRUE(DDStartProfile(p, 640, 480));
            {
                cPlayHarness h(kRoom);
                h.SetUp();
                DDMakeIndexSheet(&Off_Img[IMGSLOT_BACKGROUND + 0], 64, 48,
                                 [](int x, int y) { return x == 5 && y == 5 ? 0 : 30; });
                DDMakeIndexSheet(&Off_Img[IMGSLOT_BACKGROUND + 1], 64, 48,
                                 [](int x, int y) { return x == 10 && y == 10 ? 40 : 0; });
                DDMakeIndexSheet(&Off_Img[IMGSLOT_BACKGROUND + 2], 64, 48,
                                 [](int x, int y) { return x == 20 && y == 20 ? 50 : 0; });
                cStage& st = h.Stage();
                st.m_vBackground.assign(3, cBackground());
                for (int i = 0; i < 3; i++) {
                    st.m_vBackground[i].m_bShow = 1;
                    st.m_vBackground[i].m_dRateX = st.m_vBackground[i].m_dRateY = 1;
                }
                st.m_vBackground[0].m_bFill = bPlainFirst ? 1 : 0;
                st.m_vBackground[0].m_nFillColour = 33;
                st.m_vBackground[2].m_nLayer = 1;
                ASSERT_EQ(h.Scene().m_ScrollX.m_dCam, 320);
                ASSERT_EQ(h.Scene().m_ScrollY.m_dCam, 320);
                DDClear(&BackBuffer, 7);
                DrawBackgrounds(h.Scene(), &BackBuffer, 0);
                EXPECT_EQ(DDIndexAt(&BackBuffer, 0, 0), bPlainFirst ? 33 : 30);
                EXPECT_EQ(DDIndexAt(&BackBuffer, 10, 10), 40);
                if (!bPlainFirst) {
                    EXPECT_NE(DDIndexAt(&BackBuffer, 5, 5), 7);
                }
                DrawBackgrounds(h.Scene(), &BackBuffer, 1);
                EXPECT_EQ(DDIndexAt(&BackBuffer, 20, 20), 50);
                EXPECT_EQ(DDIndexAt(&BackBuffer, 0, 0), bPlainFirst ? 33 : 30);
                EXPECT_EQ(DDIndexAt(&BackBuffer, 10, 10), 40);
                for (int i = 0; i < 3; i++) DDReleaseSurface(&Off_Img[IMGSLOT_BACKGROUND + i]);
            }
            DDEnd();
        }
}

// An auto-scrolling background moves by its speed each frame drawn outside
// the pause menu, its offset wrapped into the picture, and its origin is the
// camera plus the offset less 320 on both axes. A 64 x 48 picture marked at
// its dot (60, 45), speeds 10 across and 5 down, camera at (320, 320), worked
// by hand: one scroll makes the offsets (0 - 10) mod 64 = 54 and
// (0 - 5) mod 48 = 43, the origin (54, 43), the mark at (60 - 54, 45 - 43) =
// (6, 2); a frame in the pause menu leaves it there; the next scroll makes
// 44 and 38, the mark at (16, 7).
TEST(PlayDraw, AutoScrollingBackgroundsMoveByTheirSpeed) {
    for (const DDPROFILE& p : {DDPROFILE{0, 8, 0, "DD8"}, DDPROFILE{0, 16, 0, "DD16"}, DDPROFILE{0, 32, 0, "DD32"},
                               DDPROFILE{1, 16, 0, "D3D16"}, DDPROFILE{1, 32, 1, "D3D32"}}) {
        SCOPED_TRACE(p.pszName);
        ASSERT_TRUE(DDStartProfile(p, 640, 480));
        {
            cPlayHarness h(kRoom);
            h.SetUp();
            DDMakeIndexSheet(&Off_Img[IMGSLOT_BACKGROUND], 64, 48,
                             [](int x, int y) { return x == 60 && y == 45 ? 70 : 60; });
            cStage& st = h.Stage();
            st.m_vBackground.assign(1, cBackground());
            cBackground& bg = st.m_vBackground[0];
            bg.m_bShow = 1;
            bg.m_bAutoX = bg.m_bAutoY = 1;
            bg.m_dRateX = 10;
            bg.m_dRateY = 5;
            ASSERT_EQ(h.Scene().m_ScrollX.m_dCam, 320);
            ASSERT_EQ(h.Scene().m_ScrollY.m_dCam, 320);
            auto markAt = [&](int x, int y) {
                DDClear(&BackBuffer, 7);
                DrawBackgrounds(h.Scene(), &BackBuffer, 0);
                EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 70) << x << "," << y;
                EXPECT_EQ(DDIndexAt(&BackBuffer, x + 64, y + 48), 70);
                EXPECT_EQ(DDIndexAt(&BackBuffer, x + 1, y), 60);
            };
            h.Scene().m_nState = PLAYSTATE_PLAY;
            ScrollBackgrounds(h.Scene());
            EXPECT_DOUBLE_EQ(bg.m_dOffsetX, 54);
            EXPECT_DOUBLE_EQ(bg.m_dOffsetY, 43);
            markAt(6, 2);
            h.Scene().m_nState = PLAYSTATE_PAUSE;
            ScrollBackgrounds(h.Scene());
            markAt(6, 2);
            h.Scene().m_nState = PLAYSTATE_PLAY;
            ScrollBackgrounds(h.Scene());
            markAt(16, 7);
            DDReleaseSurface(&Off_Img[IMGSLOT_BACKGROUND]);
        }
        DDEnd();
    }
}

// A background that does not scroll by itself follows the camera by its
// factors: across from the camera rounded to the nearest dot, down from the
// camera truncated. Camera (421.5, 401.6), factors 0.5, the 64 x 48 picture
// marked at (60, 45), worked by hand: x0 = (422 - 320) x 0.5 = 51,
// y0 = (401 - 320) x 0.5 = 40.5, whose floor 40 starts the tiles: the mark
// shows at (60 - 51, 45 - 40) = (9, 5).
TEST_F(PlayDrawPicture, ABackgroundFollowsTheCameraByItsFactors) {
    cPlayHarness h(kRoom);
    h.SetUp();
    MakeSheet(IMGSLOT_BACKGROUND, 64, 48, [](int x, int y) { return x == 60 && y == 45 ? 70 : 60; });
    cStage& st = h.Stage();
    st.m_vBackground.assign(1, cBackground());
    st.m_vBackground[0].m_bShow = 1;
    st.m_vBackground[0].m_dRateX = st.m_vBackground[0].m_dRateY = 0.5;
    h.Scene().m_ScrollX.m_dCam = 421.5;
    h.Scene().m_ScrollY.m_dCam = 401.6;
    DDClear(&BackBuffer, 16);
    DrawBackgrounds(h.Scene(), &BackBuffer, 0);
    EXPECT_EQ(DDIndexAt(&BackBuffer, 9, 5), 70);
    EXPECT_EQ(DDIndexAt(&BackBuffer, 9 + 64, 5 + 48), 70);
    EXPECT_EQ(DDIndexAt(&BackBuffer, 8, 5), 60);
    EXPECT_EQ(DDIndexAt(&BackBuffer, 9, 4), 60);
}

// A map block with an appearance condition is drawn only while it holds:
// stage variable 3 equal to 1 here.
TEST_F(PlayDrawPicture, MapBlocksUnderTheirConditions) {
    DDSURFACEDATA& sheet = Off_Img[IMAGE_SLOT_BLOCK];
    ASSERT_TRUE(DDCreateSurface(&sheet, 64, 480, 1, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    DDClear(&sheet, 0);
    DDFillRect(&sheet, 0, 32, 32, 32, 7);   // chip 1
    {
        cPlayHarness h({"..........", "..........", "..........", ".........."});
        h.SetUp();
        cBlockData b;
        b.m_nGraphic = 1;
        cCond cond;
        cond.m_nKind = COND_STAGE_VAR;
        cond.m_nVarNum = 3;
        cond.m_nValue = 1;
        cond.m_nCompare = 0;   // equal
        b.m_vCond.push_back(cond);
        MapCellAt(MapCellIndex(11, 11))->SetBlock(b);
        ASSERT_FALSE(MapCellAt(MapCellIndex(11, 11))->m_vCond.empty());
        for (int nVar : {0, 1, 0}) {
            h.Scene().m_vecStageVar[3] = nVar;
            DDClear(&BackBuffer, 16);
            h.Scene().DrawMap(&BackBuffer, 0);
            EXPECT_EQ(DDIndexAt(&BackBuffer, 50, 50), nVar == 1 ? 7 : 16) << nVar;
        }
    }
    DDReleaseSurface(&sheet);
}

// An object moved to (x, y), its box with it.
void PutAt(cObj& o, double x, double y) {
    o.m_dX = x;
    o.m_dY = y;
    o.ClampPosX(2);
    o.ClampPosY(2);
}

// The drawing order within a layer: the hero, then the items, then the
// characters, then the shots, each over what came before. The four stand on
// one place; each sheet is one colour (hero 61 on character sheet 0, the
// character 62 on sheet 1, items 63, shots 64), and the dot 10 in from the
// hero's corner, inside all four, shows the last drawn of those present. With layered drawing
// on, a character of a lower layer than the hero's goes under the hero.
TEST_F(PlayDrawPicture, HeroItemsCharactersAndShotsInTheirOrder) {
    for (int nSlot : {4, 5, 22, 23}) MakeSheet(nSlot, 256, 480, [](int, int) { return 61; });
    for (int nSlot : {6, 7, 24, 25}) MakeSheet(nSlot, 256, 480, [](int, int) { return 62; });
    for (int nSlot : {40, 41}) MakeSheet(nSlot, 256, 480, [](int, int) { return 63; });
    for (int nSlot : {IMGSLOT_SHOT, IMGSLOT_SHOT_MIRROR}) MakeSheet(nSlot, 256, 480, [](int, int) { return 64; });
    struct CASE {
        bool bItem, bChara, bShot;
        int bLayers, nHeroZ, nCharaZ;
        int nTop;
    } const acase[] = {
        {true, true, true, 0, 3, 3, 64},  {true, true, false, 0, 3, 3, 62}, {true, false, false, 0, 3, 3, 63},
        {false, false, false, 0, 3, 3, 61}, {false, true, false, 0, 3, 3, 62}, {false, false, true, 0, 3, 3, 64},
        {false, true, false, 1, 5, 2, 61}, {false, true, false, 1, 2, 5, 62}, {false, true, false, 0, 5, 2, 62},
        {true, false, false, 1, 5, 5, 61}, {true, false, false, 1, 1, 5, 63},
    };
    for (const CASE& c : acase) {
        std::vector<std::string> vecMap = kRoom;
        vecMap[1] = c.bItem ? "..H.C..I.." : "..H.C.....";
        cPlayHarness g(vecMap);
        g.HeroTemplate().m_nGraphic = 1;
        g.HeroTemplate().m_nZ = static_cast<uint8_t>(c.nHeroZ);
        g.CharaTemplate().m_nGraphic = 16;
        g.CharaTemplate().m_nZ = static_cast<uint8_t>(c.nCharaZ);
        g.ItemTemplate().m_nGraphic = 1;
        g.Stage().m_nWidth = 0;
        g.BuildStage();
        g.Stage().m_bZOrder = c.bLayers;
        g.Header() = g.Stage();
        g.SetUpBuilt();
        cHero& hero = g.Hero();
        const double x = hero.m_dX, y = hero.m_dY;
        if (c.bChara) {
            ASSERT_EQ(g.Ctx().lstChara.size(), 1u);
            PutAt(*g.Ctx().lstChara.front(), x, y);
            g.Ctx().lstChara.front()->m_bOnScreen = 1;
        } else {
            g.Ctx().lstChara.clear();
            for (auto& l : g.Scene().m_vecGroupChara) l.clear();
            g.Scene().m_vecGroupChara[0].push_back(cObjRef(&hero));
        }
        if (c.bItem) {
            ASSERT_EQ(g.Ctx().lstItem.size(), 1u);
            PutAt(*g.Ctx().lstItem.front(), x, y);
        }
        if (c.bShot) {
            cEdShot rec;
            rec.m_nCount = 1;
            rec.m_nGraphic = 1;
            rec.m_nZ = 3;
            EmitShot(&g.Scene().m_lstShot, &hero, nullptr, rec);
            ASSERT_EQ(g.Scene().m_lstShot.size(), 1u);
            PutAt(*g.Scene().m_lstShot.front(), x, y);
        }
        DDClear(&BackBuffer, 16);
        DrawPlayFrame(g.Scene(), 1, 0, 0, 0);
        EXPECT_EQ(DDIndexAt(&BackBuffer, hero.m_rcScreen.left + 10, hero.m_rcScreen.top + 10), c.nTop)
            << c.bItem << c.bChara << c.bShot << " layers " << c.bLayers << " z " << c.nHeroZ << "/" << c.nCharaZ;
    }
}

// A transparent character keeps animating in a frozen frame (the pause
// menu's); any other character on the screen stands still.
TEST(PlayDraw, TransparentCharactersAnimateInAFrozenFrame) {
    for (int bTrans : {1, 0}) {
        cPlayHarness h(kRoom);
        h.CharaTemplate().m_bTrans = static_cast<uint8_t>(bTrans);
        h.SetUp();
        ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
        cChara& c = *h.Ctx().lstChara.front();
        ASSERT_TRUE(c.IsOnScreen());
        ASSERT_FALSE(c.m_Anim.m_vPattern.empty());
        const auto before = std::make_pair(c.m_Anim.m_nStep, c.m_Anim.m_nCount);
        for (int i = 0; i < 3; i++) DrawPlayFrame(h.Scene(), 0, 1, 0, 1);
        const auto after = std::make_pair(c.m_Anim.m_nStep, c.m_Anim.m_nCount);
        EXPECT_EQ(before != after, bTrans == 1) << bTrans;
    }
}

// A dead character whose defeat effect has ended leaves the character list
// when a frame is drawn from play; a frozen frame keeps it.
TEST(PlayDraw, ADeadCharacterIsErasedByTheNextPlayFrame) {
    cPlayHarness h(kRoom);
    h.CharaTemplate().m_nDefeatEffect = 0;
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& c = *h.Ctx().lstChara.front();
    c.m_bDead = 1;
    c.m_CharaEffect.m_nKind = 0;
    DrawPlayFrame(h.Scene(), 0, 1, 0, 1);
    EXPECT_EQ(h.Ctx().lstChara.size(), 1u);
    DrawPlayFrame(h.Scene(), 1, 0, 1, 1);
    EXPECT_TRUE(h.Ctx().lstChara.empty());
}

}  // namespace

namespace {

// A defeated hero is drawn only through its defeat effect. Without one it
// vanishes at once: nothing of its cell is drawn, and the miss comes on the
// 61st play frame (the count passes 60; frozen frames do not count). With
// effect 1 (a split from 0 to 12 in a tenth of a second, 2 a frame, which
// keeps the cell's middle covered) the cell shows for the 7 frames of the
// effect (values 0 to 12), and then never again; the count of 60 starts on
// the frame the effect ends. The hero's sheet is colour 61, the screen
// cleared to 16 before each frame.
TEST_F(PlayDrawPicture, ADefeatedHeroVanishes) {
    for (int nSlot : {4, 5, 22, 23}) MakeSheet(nSlot, 256, 480, [](int, int) { return 61; });
    cDatabase db;
    db.m_vCharaEffect.resize(2);
    db.m_vCharaEffect[1].m_nKind = 2;
    db.m_vCharaEffect[1].m_anParam[0] = 1;
    db.m_vCharaEffect[1].m_anParam[1] = 0;
    db.m_vCharaEffect[1].m_anParam[2] = 12;
    db.CopyEffectLists();
    struct CASE {
        int nEffect;
        int nShown;   // frames in which the cell shows
        int nMiss;    // the play frame whose drawing reports the miss
    } const acase[] = {{0, 0, 61}, {1, 7, 67}};
    for (const CASE& c : acase) {
        cPlayHarness h(kRoom);
        h.HeroTemplate().m_nGraphic = 1;
        h.SetUp();
        h.Ctx().lpDatabase = &db;
        RebuildEffectRuns();
        cHero& hero = h.Hero();
        hero.m_bDead = 1;
        if (c.nEffect) hero.m_CharaEffect.Start(c.nEffect, 0, 0);
        else hero.m_CharaEffect.Clear();
        const int x = hero.m_rcScreen.left + 16, y = hero.m_rcScreen.top + 16;
        // Frozen frames (a pause) neither draw the plain cell nor count.
        for (int i = 0; i < 100 && !c.nEffect; i++) {
            DDClear(&BackBuffer, 16);
            ASSERT_EQ(DrawHero(h.Scene(), &BackBuffer, 1), 0);
            ASSERT_EQ(DDIndexAt(&BackBuffer, x, y), 16) << "frozen " << i;
        }
        int nShown = 0, nMiss = 0;
        for (int f = 1; f <= 200 && !nMiss; f++) {
            DDClear(&BackBuffer, 16);
            if (DrawHero(h.Scene(), &BackBuffer, 0)) nMiss = f;
            if (DDIndexAt(&BackBuffer, x, y) == 61) {
                nShown++;
                EXPECT_LE(f, c.nShown) << "drawn after its effect, frame " << f;
            }
        }
        EXPECT_EQ(nShown, c.nShown) << c.nEffect;
        EXPECT_EQ(nMiss, c.nMiss) << c.nEffect;
        EXPECT_EQ(h.Scene().m_bMissPending, 1) << c.nEffect;
        h.Ctx().lpDatabase = nullptr;
    }
    RebuildEffectRuns();
}

// A defeated character without a defeat effect is not drawn at all: in a
// frozen frame (which erases nothing) it stays in the list undrawn, and the
// next frame from play erases it. Its sheet is colour 62.
TEST_F(PlayDrawPicture, ADefeatedCharacterWithoutAnEffectIsNotDrawn) {
    for (int nSlot : {6, 7, 24, 25}) MakeSheet(nSlot, 256, 480, [](int, int) { return 62; });
    cPlayHarness h(kRoom);
    h.CharaTemplate().m_nGraphic = 16;
    h.CharaTemplate().m_nDefeatEffect = 0;
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& c = *h.Ctx().lstChara.front();
    DDClear(&BackBuffer, 16);
    DrawPlayFrame(h.Scene(), 1, 0, 0, 0);
    const int x = c.m_rcScreen.left + 16, y = c.m_rcScreen.top + 16;
    ASSERT_EQ(DDIndexAt(&BackBuffer, x, y), 62);   // alive: drawn
    c.m_bDead = 1;
    c.m_CharaEffect.Clear();
    for (int i = 0; i < 3; i++) {
        DDClear(&BackBuffer, 16);
        DrawPlayFrame(h.Scene(), 0, 1, 0, 1);
        EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 16) << "frozen " << i;
        EXPECT_EQ(h.Ctx().lstChara.size(), 1u);
    }
    EXPECT_EQ(DrawChara(&c, &BackBuffer, 0), 1);
    EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 16);
    DrawPlayFrame(h.Scene(), 1, 0, 1, 1);
    EXPECT_TRUE(h.Ctx().lstChara.empty());
}

// A character whose appearance conditions do not hold (stage variable 3 is
// to be 1) waits: the activity pass marks it neither active nor on the
// screen, and the frame draws nothing of it, nor its gauge, though its box
// lies on the screen. Once the variable is set, the next step's pass finds
// it, and that frame draws it and its gauge (which counts one drawing
// down). Its sheet is colour 62.
TEST_F(PlayDrawPicture, ACharacterWaitingToAppearIsNotDrawn) {
    for (int nSlot : {6, 7, 24, 25}) MakeSheet(nSlot, 256, 480, [](int, int) { return 62; });
    cPlayHarness h(kRoom);
    h.CharaTemplate().m_nGraphic = 16;
    cCond cond;
    cond.m_nKind = COND_STAGE_VAR;
    cond.m_nVarNum = 3;
    cond.m_nValue = 1;
    cond.m_nCompare = 0;   // equal
    h.CharaTemplate().m_vCond.push_back(cond);
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& c = *h.Ctx().lstChara.front();
    c.UpdateScreenRect();
    ASSERT_TRUE(c.IsOnScreen());
    const int x = c.m_rcScreen.left + 16, y = c.m_rcScreen.top + 16;
    c.m_HpGauge.nShown = 120;
    for (int i = 0; i < 3; i++) {
        h.Frame();
        EXPECT_EQ(c.m_bOnScreen, 0);
        EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 16) << i;
        EXPECT_EQ(c.m_HpGauge.nShown, 120) << i;
    }
    h.Scene().m_vecStageVar[3] = 1;
    h.Frame();
    EXPECT_EQ(c.m_bOnScreen, 1);
    EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 62);
    EXPECT_EQ(c.m_HpGauge.nShown, 119);
}

// In a test play the living hero shows its boxes (the body box filled here,
// in colour choice 2: entry 216); a defeated hero, no longer drawn, shows
// none.
TEST_F(PlayDrawPicture, ADefeatedHerosBoxesAreNotShown) {
    cPlayHarness h(kRoom);
    h.BuildStage();
    h.Stage().m_anBoxDisp[0] = 1;
    h.Stage().m_anBoxColor[0] = 2;
    h.Header() = h.Stage();
    h.Host().bTestPlay = true;
    h.SetUpBuilt();
    cHero& hero = h.Hero();
    const HITBOXDISP* pBody = nullptr;
    for (const HITBOXDISP& b : hero.m_vecHitBox)
        if (b.nKind == 0) pBody = &b;
    ASSERT_NE(pBody, nullptr);
    DDClear(&BackBuffer, 16);
    DrawPlayFrame(h.Scene(), 1, 0, 0, 0);
    const int x = hero.m_rcScreen.left + pBody->nX + pBody->nW / 2, y = hero.m_rcScreen.top + pBody->nY + pBody->nH / 2;
    EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 216);
    hero.m_bDead = 1;
    hero.m_CharaEffect.Clear();
    DDClear(&BackBuffer, 16);
    DrawPlayFrame(h.Scene(), 1, 0, 0, 0);
    EXPECT_EQ(DDIndexAt(&BackBuffer, x, y), 16);
}

// A flight change gives the hero another body: walking 16 x 24 set on the
// cell's bottom (offset (32 - 16) / 2 = 8, 32 - 24 = 8), flying 24 x 12
// centred (offset (32 - 24) / 2 = 4, (32 - 12) / 2 = 10). The body's display
// box then lies at the flying offset with the flying size: columns 4..27,
// rows 10..21 of the hero's frame, and nothing just outside them; landing
// again puts it back at columns 8..23, rows 8..31.
TEST_F(PlayDrawPicture, TheHerosBoxesFollowAFlightChange) {
    cPlayHarness h(kRoom);
    h.BuildStage();
    h.Stage().m_nHeroBoxW = 16;
    h.Stage().m_nHeroBoxH = 24;
    h.Stage().m_nHeroBoxAlign = 1;
    h.Stage().m_nHeroFlyBoxW = 24;
    h.Stage().m_nHeroFlyBoxH = 12;
    h.Stage().m_nHeroFlyBoxAlign = 0;
    for (int k = 0; k < 4; k++) h.Stage().m_anBoxDisp[k] = 0;
    h.Stage().m_anBoxDisp[0] = 1;   // the body box, filled
    h.Stage().m_anBoxColor[0] = 2;  // entry 216
    h.Header() = h.Stage();
    h.Host().bTestPlay = true;
    h.SetUpBuilt();
    cHero& hero = h.Hero();
    auto drawn = [&](int dx, int dy) {
        return DDIndexAt(&BackBuffer, hero.m_rcScreen.left + dx, hero.m_rcScreen.top + dy) == 216;
    };
    // The body box's columns l..r and rows t..b in the hero's frame.
    struct CASE {
        int nFlight, l, t, r, b;
    } const cases[] = {{0, 8, 8, 23, 31}, {1, 4, 10, 27, 21}, {0, 8, 8, 23, 31}};
    for (const CASE& k : cases) {
        SCOPED_TRACE(testing::Message() << "flight " << k.nFlight);
        hero.SetFlight(k.nFlight, 1, 0, 0);   // as the flight status operation calls it
        DDClear(&BackBuffer, 16);
        DrawPlayFrame(h.Scene(), 1, 0, 0, 0);
        EXPECT_TRUE(drawn(k.l, k.t));
        EXPECT_TRUE(drawn(k.r, k.b));
        EXPECT_FALSE(drawn(k.l - 1, k.t));
        EXPECT_FALSE(drawn(k.l, k.t - 1));
        EXPECT_FALSE(drawn(k.r + 1, k.b));
        EXPECT_FALSE(drawn(k.r, k.b + 1));
    }
}

}  // namespace
