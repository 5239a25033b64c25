// The hero's flight changes: a giant hero keeps its size through them.
#include <gtest/gtest.h>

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
