// The erase test of the shots: their two areas (hero's shots, the others')
// are tested whatever their switches, so a shot that reaches the map's edge
// is erased even when a stage has switched every side of its area off.
// Otherwise a shot without range or lifetime is held at the edge and lives
// for the rest of the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "play/Hero.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/Shot.h"

namespace {

// A stage 40 cells wide and 5 high: the map (10-cell margins) is 60 x 25
// cells, 1920 x 800 dots. The hero stands at stage cell 1, so the camera
// holds at the stage's left edge (x 320) and the screen spans x 320..959.
const std::vector<std::string> STAGE_40 = {
    "........................................", ".H......................................",
    "........................................", "........................................",
    "########################################"};
constexpr double MAP_W = 1920;

// Both shot areas with every switch off (distances as the defaults).
void SwitchShotAreasOff(cStage& st) {
    st.m_aEraseArea[3].Set(0, 0, 0, 0, 0, 0, 0, 0);
    st.m_aEraseArea[4].Set(0, 0, 0, 0, 10, 10, 10, 10);
}

class ShotErase : public ::testing::Test {
protected:
    void SetUp() override {
        h.BuildStage();   // a built stage keeps the settings a test gives it
        SwitchShotAreasOff(h.Stage());
        h.SetUp();
        ASSERT_EQ(h.Scene().m_ScrollX.m_nMapSize, MAP_W);
        ASSERT_EQ(h.Scene().m_ScrollX.m_dCam, 320.0);
    }
    // A 16 x 16 shot of the hero (or of a character: kind 1) at (x, y)
    // moving by dVx dots per frame, with neither range nor lifetime.
    cShot* Fire(double x, double y, double dVx, int nShooterKind = 0) {
        cEdShot rec;
        rec.m_bPassBlock = 1;
        SHOTLAUNCH launch;
        launch.nX = static_cast<int32_t>(x);
        launch.nY = static_cast<int32_t>(y);
        launch.dVx = dVx;
        launch.dSpeed = dVx;
        auto p = std::make_unique<cShot>();
        p->Setup(++m_nId, &h.Hero(), SHOTKIND_SHOT, rec, launch);
        p->m_nKind = nShooterKind;
        return h.Scene().AddShot(std::move(p));
    }
    int Alive() { return static_cast<int>(h.Scene().m_lstShot.size()); }
    bool IsAlive(const cShot* p) {
        for (const auto& q : h.Scene().m_lstShot)
            if (q.get() == p) return true;
        return false;
    }

    cPlayHarness h{STAGE_40};
    int m_nId = 1000;
};

// Standing shots off the screen: one at the map's edge is erased in the next
// frame, one a dot inside stays, with all switches off, for the hero's shots
// (area 3) and the others (area 4) alike. The inside test is x > 0 and
// right < map width - 1 (a 16-dot shot: x < 1904).
TEST_F(ShotErase, AShotAtTheMapsEdgeIsErasedWithEverySwitchOff) {
    struct CASE {
        double x;
        bool bErased;
    };
    const CASE aCase[] = {{0, true}, {1, false}, {MAP_W - 16, true}, {MAP_W - 17, false}};
    for (int nKind : {0, 1})
        for (const CASE& c : aCase) {
            SCOPED_TRACE(testing::Message() << "shooter kind " << nKind << ", x " << c.x);
            const cShot* p = Fire(c.x, h.CellY(1), 0, nKind);
            ASSERT_EQ(p->m_dX, c.x);
            h.Frame();
            EXPECT_EQ(IsAlive(p), !c.bErased);
            for (auto it = h.Scene().m_lstShot.begin(); it != h.Scene().m_lstShot.end();) it = h.Scene().EraseShot(it);
        }
}

// A shot fired to the right at 6 dots a frame from x 1000 (off the screen)
// reaches the edge (x 1904) after 904 / 6 = 151 frames: alive before, gone
// soon after.
TEST_F(ShotErase, AShotFlyingOffTheScreenIsErasedAtTheMapsEdge) {
    const cShot* p = Fire(1000, h.CellY(1), 6);
    h.Frames(140);
    ASSERT_TRUE(IsAlive(p));
    EXPECT_GT(p->m_dX, 1800.0);
    h.Frames(20);
    EXPECT_FALSE(IsAlive(p));
}

// A shot every 10 frames from the hero's place (x 352), 6 dots a frame: each
// flies 1904 - 352 = 1552 dots, 259 frames, so at most 26 are in the air at
// once however long the stage is played.
TEST_F(ShotErase, ShotsFiredForMinutesDoNotPileUp) {
    int nMost = 0;
    for (int f = 0; f < 3600; f++) {
        if (f % 10 == 0) Fire(h.CellX(1), h.CellY(1), 6);
        h.Frame();
        nMost = std::max(nMost, Alive());
    }
    EXPECT_LE(nMost, 27);
    EXPECT_LE(Alive(), 27);
}

}  // namespace
