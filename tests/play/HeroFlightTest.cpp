// The hero's flight changes: a giant hero keeps its size through them.
#include <gtest/gtest.h>

#include <cmath>

#include "play/Hero.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"

// A hero of giant factor 2 that starts to fly and lands again (the flight
// status operation: with scaling) keeps a 64 x 64 frame, as the scale
// change at its set-up made it, and is drawn over that much of the screen;
// its boxes are the flight state's sizes times 2 (flying 16 x 16 -> 32 x 32,
// walking 16 x 24 -> 32 x 48, the stage's defaults).
TEST(HeroFlight, AGiantHeroKeepsItsFrameThroughAFlightChange) {
    cPlayHarness h({"..........", "..........", "..........", ".H........", "##########"});
    h.HeroTemplate().m_nGiant = 2;
    h.SetUp();
    cHero& hero = h.Hero();
    ASSERT_EQ(hero.m_nFrameW, 64);
    struct CASE {
        int nFlight;
        int nW, nH;
    };
    const CASE aCase[] = {{1, 32, 32}, {0, 32, 48}};
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "flight " << c.nFlight);
        hero.SetFlight(c.nFlight, 1, 0, 0);
        EXPECT_EQ(hero.m_nWidth, c.nW);
        EXPECT_EQ(hero.m_nHeight, c.nH);
        EXPECT_EQ(hero.m_nFrameW, 64);
        EXPECT_EQ(hero.m_nFrameH, 64);
        h.Frame();
        EXPECT_EQ(hero.m_rcScreen.right - hero.m_rcScreen.left + 1, 64);
        EXPECT_EQ(hero.m_rcScreen.bottom - hero.m_rcScreen.top + 1, 64);
    }
}

// A flight change puts the hit box where the new state has it at once, not
// after the next move: flying, the 16 x 16 body is centred in the 32 x 32
// frame (rows and columns 8..23) and the 8 x 8 box too (12..19), so it lies
// 4..11 dots from the body's corner; walking, the 16 x 24 body and the box
// of the same size both stand at the frame's bottom: 0..15 across, 0..23
// down.
TEST(HeroFlight, TheHitBoxStandsWhereTheNewStateHasItAtOnce) {
    cPlayHarness h({"..........", "..........", "..........", ".H........", "##########"});
    h.BuildStage();
    h.Stage().m_nHeroFlySizeW = 8;
    h.Stage().m_nHeroFlySizeH = 8;
    h.Header() = h.Stage();
    h.SetUpBuilt();
    cHero& hero = h.Hero();
    struct CASE {
        int nFlight;
        int l, t, r, b;   // edges from the body's corner
    };
    const CASE aCase[] = {{1, 4, 4, 11, 11}, {0, 0, 0, 15, 23}, {1, 4, 4, 11, 11}};
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "flight " << c.nFlight);
        hero.SetFlight(c.nFlight, 1, 0, 0);
        const double x = std::floor(hero.m_dX), y = std::floor(hero.m_dY);
        EXPECT_EQ(hero.m_HitBox1.dLeft, x + c.l);
        EXPECT_EQ(hero.m_HitBox1.dTop, y + c.t);
        EXPECT_EQ(hero.m_HitBox1.dRight, x + c.r);
        EXPECT_EQ(hero.m_HitBox1.dBottom, y + c.b);
    }
}
