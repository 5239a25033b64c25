// A shot's vertical movement is held inside the map: falling into a pit it
// leaves the stage instead of sliding along the stage's bottom edge. Removing
// shots keeps the lists of their groups. A new shot's record is blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/Shot.h"

TEST(ShotMove, FallsPastTheStageBottomAndStopsAtTheMapBottom) {
    // 5 rows: the stage ends at map dot (5 + 10) * 32 = 480, the map (with
    // its 10-cell margins) at 25 * 32 = 800. The scroll limits are the
    // stage's.
    cPlayHarness h({"..........", ".H........", "..........", "..........", ".........."});
    h.SetUp();
    ASSERT_EQ(h.Scene().m_ScrollY.m_dMax, 480.0);
    cShot shot;
    shot.m_nWidth = shot.m_nHeight = 16;
    shot.m_dX = 400;
    shot.m_dY = 470;
    shot.m_dVy = 5;
    shot.MoveY();
    // 470 + 5 = 475: its bottom (490) is past the stage end and stays there
    // (held by the limits it would be put back to 480 - 16 = 464).
    EXPECT_EQ(shot.m_dY, 475.0);
    EXPECT_EQ(shot.m_dBottom, 490.0);
    // Near the map's bottom it is held there: 780 + 5 = 785, bottom 800 is
    // past the map, so y = 800 - 16 = 784.
    shot.m_dY = 780;
    shot.MoveY();
    EXPECT_EQ(shot.m_dY, 784.0);
}

TEST(ShotRecord, ANewShotAndItsCopyHoldTheRecordDefaults) {
    // A shot's record before set-up is a blank record: everything zero but
    // the four switches a new record turns on (own group, mirrored angle,
    // mirrored horizontal shift, size 1).
    cShot shot;
    const cEdShot& r = shot.m_Shot;
    EXPECT_EQ(r.m_bOwnerGroup, 1);
    EXPECT_EQ(r.m_bMirrorAngle, 1);
    EXPECT_EQ(r.m_bMirrorShiftX, 1);
    EXPECT_EQ(r.m_nSize, 1);
    EXPECT_EQ(r.m_bMirrorShiftY, 0);
    EXPECT_EQ(r.m_nCount, 0);
    EXPECT_EQ(r.m_nSpeed, 0);
    EXPECT_EQ(r.m_nPower, 0);
    EXPECT_EQ(r.m_nType, 0);
    // A record changed in one shot stays its own: the next new shot starts
    // blank again, and a copy takes the changed record.
    shot.m_Shot.m_nSize = 4;
    shot.m_Shot.m_nPower = 9;
    cShot copy(shot);
    EXPECT_EQ(copy.m_Shot.m_nSize, 4);
    EXPECT_EQ(copy.m_Shot.m_nPower, 9);
    cShot fresh;
    EXPECT_EQ(fresh.m_Shot.m_nSize, 1);
    EXPECT_EQ(fresh.m_Shot.m_nPower, 0);
}

namespace {
// The handles of a group list, in list order.
std::vector<uint64_t> Handles(const OBJREFLIST& lst) {
    std::vector<uint64_t> v;
    for (const cObjRef& r : lst) v.push_back(r.GetHandle());
    return v;
}
}   // namespace

TEST(ShotList, RemovingShotsTakesEachOutOfItsGroupListAndKeepsTheOthersInOrder) {
    cPlayHarness h({"..........", ".H........", "..........", "..........", ".........."});
    h.SetUp();
    cPlayScene& s = h.Scene();
    // Five shots: groups 2, 2, 5, 2, 2 (a, b, c, d, e).
    const int anGroup[5] = {2, 2, 5, 2, 2};
    cShot* ap[5];
    for (int i = 0; i < 5; i++) {
        auto p = std::make_unique<cShot>();
        p->m_nGroup = anGroup[i];
        ap[i] = s.AddShot(std::move(p));
    }
    const uint64_t a = ap[0]->GetHandle(), b = ap[1]->GetHandle(), c = ap[2]->GetHandle(),
                   d = ap[3]->GetHandle(), e = ap[4]->GetHandle();
    ASSERT_EQ(Handles(s.m_vecGroupShot[2]), (std::vector<uint64_t>{a, b, d, e}));
    ASSERT_EQ(Handles(s.m_vecGroupShot[5]), (std::vector<uint64_t>{c}));
    auto find = [&](const cShot* p) {
        for (auto it = s.m_lstShot.begin(); it != s.m_lstShot.end(); ++it)
            if (it->get() == p) return it;
        return s.m_lstShot.end();
    };
    // The middle of group 2, then its last, then the only one of group 5.
    s.EraseShot(find(ap[1]));
    EXPECT_EQ(Handles(s.m_vecGroupShot[2]), (std::vector<uint64_t>{a, d, e}));
    s.EraseShot(find(ap[4]));
    EXPECT_EQ(Handles(s.m_vecGroupShot[2]), (std::vector<uint64_t>{a, d}));
    s.EraseShot(find(ap[2]));
    EXPECT_TRUE(s.m_vecGroupShot[5].empty());
    EXPECT_EQ(Handles(s.m_vecGroupShot[2]), (std::vector<uint64_t>{a, d}));
    // A shot whose group changed after it was filed is looked for in the
    // list of its group now: its entry under group 2 stays (the list of
    // group 6 has nothing of it).
    ap[3]->m_nGroup = 6;
    s.EraseShot(find(ap[3]));
    EXPECT_EQ(Handles(s.m_vecGroupShot[2]), (std::vector<uint64_t>{a, d}));
    EXPECT_EQ(s.m_lstShot.size(), 1u);
}

TEST(ShotList, RemovingAShotGivesTheNextOneAndTheShotIsGone) {
    cPlayHarness h({"..........", ".H........", "..........", "..........", ".........."});
    h.SetUp();
    cPlayScene& s = h.Scene();
    const int nShotsBefore = static_cast<int>(s.m_lstShot.size());
    const int nClashBefore = s.m_nClashShots;
    const std::vector<uint64_t> vecGroupBefore = Handles(s.m_vecGroupShot[3]);
    // Four new shots after whatever the stage holds: a, b (a clashing one),
    // c, d, all of group 3.
    cShot* ap[4];
    for (int i = 0; i < 4; i++) {
        auto p = std::make_unique<cShot>();
        p->m_nGroup = 3;
        if (i == 1) p->m_Shot.m_bShotClash = 1;
        ap[i] = s.AddShot(std::move(p));
    }
    ASSERT_EQ(s.m_nClashShots, nClashBefore + 1);
    const cObjRef ra(ap[0]), rb(ap[1]), rc(ap[2]), rd(ap[3]);
    auto find = [&](const cShot* p) {
        for (auto it = s.m_lstShot.begin(); it != s.m_lstShot.end(); ++it)
            if (it->get() == p) return it;
        return s.m_lstShot.end();
    };
    // a goes first: its place is a hole, so that b's removal hands on c.
    auto it = s.EraseShot(find(ap[0]));
    ASSERT_TRUE(it != s.m_lstShot.end());
    EXPECT_EQ(it->get(), ap[1]);
    EXPECT_EQ(ra.Get(), nullptr);
    it = s.EraseShot(it);
    ASSERT_TRUE(it != s.m_lstShot.end());
    EXPECT_EQ(it->get(), ap[2]);
    EXPECT_EQ(rb.Get(), nullptr);
    EXPECT_EQ(s.m_nClashShots, nClashBefore);
    // The last one hands on the end; the others stay, found by their handles.
    it = s.EraseShot(find(ap[3]));
    EXPECT_TRUE(it == s.m_lstShot.end());
    EXPECT_EQ(rd.Get(), nullptr);
    EXPECT_EQ(rc.Get(), ap[2]);
    EXPECT_EQ(static_cast<int>(s.m_lstShot.size()), nShotsBefore + 1);
    std::vector<uint64_t> vecGroupAfter = vecGroupBefore;
    vecGroupAfter.push_back(rc.GetHandle());
    EXPECT_EQ(Handles(s.m_vecGroupShot[3]), vecGroupAfter);
    // Removing at the end does nothing.
    EXPECT_TRUE(s.EraseShot(s.m_lstShot.end()) == s.m_lstShot.end());
    EXPECT_EQ(static_cast<int>(s.m_lstShot.size()), nShotsBefore + 1);
}

#include "play/Hero.h"
#include "project/Database.h"
#include "project/SwordType.h"
#include "stage/CmdSubRecords.h"

namespace {

// Shots and swords are held inside the map, not the stage: in the map's top
// margin (the stage starts at map dot 320) they stay where they are put, at
// launch, when they change size and when a sword is placed above its owner.
TEST(ShotPlace, ShotsAndSwordsInTheMapMarginStayWhereTheyAre) {
    cPlayHarness h({"..........", ".H........", "##########"});
    h.SetUp();
    cHero& hero = h.Hero();
    cEdShot rec;
    SHOTLAUNCH launch;
    launch.nX = 100;
    launch.nY = 200;
    cShot shot;
    shot.Setup(1, &hero, SHOTKIND_SHOT, rec, launch);
    EXPECT_DOUBLE_EQ(shot.m_dX, 100);
    EXPECT_DOUBLE_EQ(shot.m_dY, 200);
    shot.OnScale(2);
    EXPECT_DOUBLE_EQ(shot.m_dY, 200);
    shot.AdjustScalePos(2, 1, 0);   // up by half its base height: 16 / 2
    EXPECT_DOUBLE_EQ(shot.m_dY, 192);

    // A sword 24 x 8 above a hero at the stage's top row (frame top 320):
    // y = 320 - 8.
    hero.m_dY -= 32;
    hero.m_dBottom -= 32;
    hero.UpdateScreenRect();
    ASSERT_EQ(hero.m_rcScreen.top + static_cast<int>(h.Scene().m_ScrollY.m_dCam), 320);
    cDatabase db;
    db.m_vSwordType.assign(1, cSwordType());
    db.m_vSwordType[0].m_vPart.assign(1, cSwordPart());
    cSwordPart& part = db.m_vSwordType[0].m_vPart[0];
    part.m_nWidth = 24;
    part.m_nHeight = 8;
    part.m_nTime = 10;
    part.m_nPlace = SWORDPLACE_ABOVE;
    cDatabase* pPrev = h.Ctx().lpDatabase;
    h.Ctx().lpDatabase = &db;
    cShot sword;
    sword.Setup(2, &hero, SHOTKIND_SWORD, rec, launch);
    EXPECT_EQ(sword.Step(), 0);
    EXPECT_DOUBLE_EQ(sword.m_dY, 312);
    h.Ctx().lpDatabase = pPrev;
}

}  // namespace

namespace {

// A wave shot weaves across its line of flight by its amplitude whatever
// the steps per frame: 2 hbl = 32 dots to each side, so its height spans
// about 64 dots over one period (360 x b / 4 steps at a wave speed of 4).
TEST(ShotWave, TheWeaveSpansTwiceTheAmplitudeAtEveryStepCount) {
    for (int b : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "b " << b);
        cPlayHarness h({"..............................", ".H............................",
                        "..............................", "..............................",
                        ".............................."});
        h.BuildStage();
        h.Stage().m_nJudgeLevel = 10 + b;
        h.SetUp();
        ASSERT_DOUBLE_EQ(h.Stage().m_dStepFactor, b);
        cEdShot rec;
        rec.m_nType = 8;   // the wave
        rec.m_anOrbitParam[0] = 2;
        rec.m_anOrbitParam[1] = 4;
        rec.m_anOrbitParam[2] = 0;
        SHOTLAUNCH launch;
        launch.dVx = 1;
        launch.nX = 400;
        launch.nY = 400;
        cShot shot;
        shot.Setup(1, &h.Hero(), SHOTKIND_SHOT, rec, launch);
        double dMin = shot.m_dY, dMax = shot.m_dY;
        for (int i = 0; i < 360 * b / 4; i++) {
            ASSERT_EQ(shot.Step(), 0);
            shot.MoveY();
            shot.MoveX();
            dMin = std::min(dMin, shot.m_dY);
            dMax = std::max(dMax, shot.m_dY);
        }
        // Coarse steps and the speed held at 0 where it turns lose a little
        // (57 dots at one step a frame, 62 at two and three).
        EXPECT_NEAR(dMax - dMin, 64, 8);
    }
}

}  // namespace

namespace {

// A shot moved sideways is stopped by a block under either side of its box:
// the block at stage column 5, row 2 covers map dots x 480..511, y 384..415
// (stage cell (x, y) is map cell (x + 10, y + 10)); the 16-dot shot flies
// in row 12 and moves 2 dots to the right.
TEST(ShotMove, ASideMoveEndsInABlockUnderEitherSideOfTheBox) {
    cPlayHarness h({".H........", "..........", ".....#....", ".........."});
    h.SetUp();
    struct CASE {
        int nFrom;
        int nStopped;
    };
    const CASE aCase[] = {
        {448, 0},   // 450..465: short of the block
        {468, 1},   // 470..485: the right side in it
        {498, 1},   // 500..515: the left side in it, the right past it
        {509, 1},   // 511..526: the left side on its last column
        {510, 0},   // 512..527: just past it
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "from " << c.nFrom);
        cEdShot rec;
        SHOTLAUNCH launch;
        launch.nX = c.nFrom;
        launch.nY = 390;
        cShot shot;
        shot.Setup(1, &h.Hero(), SHOTKIND_SHOT, rec, launch);
        ASSERT_EQ(shot.m_nWidth, 16);
        ASSERT_EQ(shot.m_nHeight, 16);
        ASSERT_DOUBLE_EQ(shot.m_dX, c.nFrom);
        shot.m_dVx = 2;
        shot.MoveX();
        EXPECT_DOUBLE_EQ(shot.m_dX, c.nFrom + 2);
        EXPECT_EQ(shot.HitsBlock(), c.nStopped);
    }
}

}  // namespace
