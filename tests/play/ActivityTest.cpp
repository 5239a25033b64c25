// Conditions, the activity pass, moves toward a point and the searches for
// characters.
#include <gtest/gtest.h>

#include <climits>

#include "CharaFixture.h"
#include "flow/FlowRun.h"
#include "foundation/Log.h"
#include "platform/CloseRequest.h"
#include "play/CharaSearch.h"
#include "play/Conditions.h"
#include "play/Item.h"
#include "play/MapCell.h"
#include "project/GameState.h"
#include "project/ProjectContext.h"
#include "project/ReplayLog.h"
#include "flow/StatusAccess.h"
#include "stage/StageContext.h"
#include "support/ByteBuilder.h"
#include "support/TempDir.h"

namespace {

TEST(CompareOp, Table) {
    struct CASE {
        int64_t a, b;
        int nOp, nExpect;
    };
    const CASE aCase[] = {
        {3, 3, 0, 1}, {3, 4, 0, 0}, {3, 4, 1, 1}, {4, 4, 2, 1}, {3, 4, 2, 0}, {4, 4, 3, 1}, {5, 4, 3, 0},
        {5, 4, 4, 1}, {4, 4, 4, 0}, {3, 4, 5, 1}, {4, 4, 5, 0},
        {7, 0, 6, 1},     // a multiple of 0: always
        {7, 0, 7, 0},     // not a multiple of 0: never
        {-6, 3, 6, 1},    // |-6| is a multiple of 3
        {-7, 3, 7, 1},
        {INT_MIN, 2, 6, 1},   // |INT_MIN| exact in 64 bits
        {INT_MIN, 3, 7, 1},
        {INT_MIN, -1, 6, 1},
        {1, 1, 8, 0}, {1, 1, -1, 0},
    };
    for (const CASE& c : aCase) EXPECT_EQ(CompareOp(c.a, c.b, c.nOp), c.nExpect) << c.a << " " << c.b << " " << c.nOp;
}

class Conditions : public cCharaFixture {
protected:
    // The hero at (640, 600) and a character standing on the same place.
    cChara* CharaOnTheHero(cHero** ppHero) {
        cCharaData d;
        d.m_nOperator = 0;
        cHero* h = AddHero(d, 640, 600);
        cChara* c = AddChara(d, 640, 600);
        c->m_dX = h->m_dX;
        c->m_dY = h->m_dY;
        *ppHero = h;
        return c;
    }
};

cCond VarCond(int nKind, int nVar, int nValue, int nOp) {
    cCond c;
    c.m_nKind = static_cast<int8_t>(nKind);
    c.m_nVarNum = static_cast<int16_t>(nVar);
    c.m_nValue = nValue;
    c.m_nCompare = static_cast<int8_t>(nOp);
    return c;
}

TEST_F(Conditions, ListModes) {
    cCharaData d;
    cChara* c = AddChara(d);
    c->m_vecVar[2] = 5;
    cChkVector<cCond> v;
    EXPECT_EQ(CheckCondList(v, 0, c), 1);   // empty: all hold
    EXPECT_EQ(CheckCondList(v, 1, c), 0);   // empty: none holds
    v.push_back(VarCond(3, 2, 5, 0));
    v.push_back(cCond());                   // kind 0 never holds
    EXPECT_EQ(CheckCondList(v, 0, c), 0);
    EXPECT_EQ(CheckCondList(v, 1, c), 1);
    EXPECT_EQ(CheckCondList(v, 2, c), 0);
    // The owner form holds an empty list in either mode.
    c->m_Data.m_vCond.clear();
    c->m_Data.m_nCondMode = 1;
    EXPECT_EQ(CheckCharaCond(c), 1);
}

TEST_F(Conditions, OnceOnlyLatch) {
    cCharaData d;
    cChara* c = AddChara(d);
    c->m_Data.m_vCond.push_back(VarCond(2, 7, 1, 0));
    c->m_Data.m_bCondOnce = 1;
    EXPECT_EQ(CheckCharaCond(c), 0);
    scene.m_vecStageVar[7] = 1;
    EXPECT_EQ(CheckCharaCond(c), 1);
    scene.m_vecStageVar[7] = 0;
    EXPECT_EQ(CheckCharaCond(c), 1);   // latched
    c->m_Data.m_bCondOnce = 0;
    EXPECT_EQ(CheckCharaCond(c), 0);
}

TEST_F(Conditions, StateAndStatusFlags) {
    cCharaData d;
    cChara* c = AddChara(d);
    cChara* t = AddChara(d);
    c->m_nDir = 0;
    cCond facing;
    facing.m_nKind = COND_STATUS3;
    facing.m_nStatus = 0;
    EXPECT_EQ(CheckCond(facing, c), 1);
    facing.m_nCompare = 1;
    EXPECT_EQ(CheckCond(facing, c), 0);
    // Target 2 missing: a missing target fails, its existence test answers no.
    cCond exists;
    exists.m_nKind = COND_STATUS3;
    exists.m_nSubject = 2;
    exists.m_nStatus = 4;
    EXPECT_EQ(CheckCond(exists, c), 0);
    facing.m_nSubject = 2;
    facing.m_nCompare = 1;
    EXPECT_EQ(CheckCond(facing, c), 0);
    c->m_vecTarget[1] = cObjRef(t);
    EXPECT_EQ(CheckCond(exists, c), 1);
    t->m_bDead = 1;
    EXPECT_EQ(CheckCond(exists, c), 0);

    cCond giant;
    giant.m_nKind = COND_STATUS2;
    giant.m_nStatus = 5;
    giant.m_nVarNum = 1;
    EXPECT_EQ(CheckCond(giant, c), 1);
    stage.m_nScrollModeX = 2;
    cCond sys;
    sys.m_nKind = COND_STATUS2;
    sys.m_nSubject = 5;
    sys.m_nStatus = 0;
    sys.m_nVarNum = 2;
    EXPECT_EQ(CheckCond(sys, c), 1);
}

TEST_F(Conditions, DistanceInACircle) {
    cHero* h = nullptr;
    cChara* c = CharaOnTheHero(&h);
    cCond dist;
    dist.m_nKind = COND_DISTANCE;
    dist.m_nShape = 6;
    dist.m_nValue = 0;
    EXPECT_EQ(CheckCond(dist, c), 1);   // range 0 holds only on the same centre
    c->m_dX += 1;
    EXPECT_EQ(CheckCond(dist, c), 0);
    dist.m_nValue = 1;                  // 16 dots
    c->m_dX = h->m_dX + 16;
    EXPECT_EQ(CheckCond(dist, c), 1);
    c->m_dX = h->m_dX + 17;
    EXPECT_EQ(CheckCond(dist, c), 0);
    dist.m_nCompare = 1;
    EXPECT_EQ(CheckCond(dist, c), 1);
}

// The vertical distance test trims the other's frame by its box offset at
// both ends, except the far end of a box that stands on its frame's
// bottom, unless the system always trims.
TEST_F(Conditions, VerticalDistanceKeepsTheFarEndOfABottomAlignedBox) {
    cCharaData d;
    d.m_nOperator = 0;
    cHero* h = AddHero(d, 640, 600);
    cChara* c = AddChara(d, 640, 600);
    sys.m_bRuleDistanceNoRefresh = 1;   // the boxes below stand as set
    // The character (the one testing) covers screen rows 200..231.
    c->m_rcScreen = {100, 200, 131, 231};
    // The hero above it: frame rows 159..190 (32 high) with a 24-dot box
    // 8 dots down in it, so its box extent trunc(bottom - y) = 23 and
    // 23 + 8 + 1 = 32 reaches the frame's height.
    h->m_rcScreen = {100, 159, 131, 190};
    h->m_nBoxY = 8;
    h->m_nFrameH = 32;
    h->m_dY = 600;
    h->m_dBottom = 623;
    cCond dist;
    dist.m_nKind = COND_DISTANCE;
    dist.m_nShape = 3;    // vertical, both sides
    dist.m_nValue = 1;    // 16 dots: the span starts at 200 - 16 = 184
    struct CASE {
        int bTrim;
        double dBottom;
        int nHolds;
    } const acase[] = {
        {0, 623, 1},   // far end kept at 190 >= 184: within
        {1, 623, 0},   // always trimmed: 190 - 8 = 182 < 184
        {0, 615, 0},   // a box 16 high (15 + 8 + 1 < 32): trimmed to 182
    };
    for (const CASE& t : acase) {
        sys.m_bTrimTargetSpan = t.bTrim;
        h->m_dBottom = t.dBottom;
        EXPECT_EQ(CheckCond(dist, c), t.nHolds) << "trim " << t.bTrim << " bottom " << t.dBottom;
    }
}

// ---- the activity pass ----

class Activity : public cCharaFixture {};

TEST_F(Activity, ModesOnAndOffScreen) {
    cCharaData d;
    d.m_nOperator = 0;
    AddHero(d, 500, 500);
    struct CASE {
        int nRange;
        double x, y;
        int bActing;
    };
    // The screen shows map dots 320..959 by 320..799.
    const CASE aCase[] = {
        {0, 500, 500, 1},  {0, 2000, 500, 0}, {0, 500, 1000, 0},
        {1, 500, 1000, 1}, {1, 2000, 500, 0},
        {2, 2000, 500, 1}, {2, 500, 1000, 0},
        {3, 2000, 1000, 1},
    };
    for (const CASE& c : aCase) {
        cCharaData cd;
        cd.m_nActRange = static_cast<uint8_t>(c.nRange);
        cd.m_nFlight = 1;   // nothing carries a flyer past its range
        cChara* p = AddChara(cd, c.x, c.y);
        scene.UpdateActivity();
        EXPECT_EQ(p->m_bActing, c.bActing) << c.nRange << " " << c.x << " " << c.y;
        EXPECT_EQ(p->m_bActive, 1);
        ctx.lstChara.clear();
    }
}

TEST_F(Activity, WakeModeOneKeepsActing) {
    cCharaData d;
    d.m_nOperator = 0;
    AddHero(d, 500, 500);
    cCharaData cd;
    cd.m_nFlight = 1;
    cd.m_nActRule = 1;
    cChara* p = AddChara(cd, 500, 500);
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 1);
    p->m_dX = 3000;
    p->m_dRight = 3015;
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 1);

    cd.m_nActRule = 0;
    cChara* q = AddChara(cd, 500, 500);
    scene.UpdateActivity();
    q->m_dX = 3000;
    q->m_dRight = 3015;
    scene.UpdateActivity();
    EXPECT_EQ(q->m_bActing, 0);
}

// Activation rule 2 turns the test round: the character acts while neither
// its range nor its activation group holds. Two flying characters of rule 2
// share group flag 4; the screen shows map dots 320..959 by 320..799.
TEST_F(Activity, RuleTwoActsOnlyOutOfRangeAndGroup) {
    struct CASE {
        const char* pszName;
        double x;           // the character's place
        int bLinked;
        double dPartnerX;   // its group partner's place (no partner: 0)
        int bActing;
    } const cases[] = {
        {"on the screen", 500, 0, 0, 0},
        {"off the screen", 3000, 0, 0, 1},
        {"off, its group raised by a partner on the screen", 3000, 1, 500, 0},
        {"off, its partner off too", 3000, 1, 3100, 1},
    };
    for (const CASE& k : cases) {
        cCharaData cd;
        cd.m_nFlight = 1;
        cd.m_nActRule = 2;
        cd.m_bLinked = static_cast<uint8_t>(k.bLinked);
        cd.m_nLinkFlag = 4;
        cChara* p = AddChara(cd, k.x, 500);
        if (k.dPartnerX != 0) AddChara(cd, k.dPartnerX, 500);
        scene.UpdateActivity();
        EXPECT_EQ(p->m_bActing, k.bActing) << k.pszName;
        ctx.lstChara.clear();
    }
}

TEST_F(Activity, LeavingTheRangeMidJump) {
    cCharaData cd;
    cChara* p = AddChara(cd, 3000, 500);
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 0);
    p->m_bJumping = 1;
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 1);
    p->m_bJumping = 0;
    p->m_bWoken = 1;
    p->m_bAirborne = 1;
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 1);   // falls on after it was woken
    p->m_bAirborne = 0;
    scene.UpdateActivity();
    EXPECT_EQ(p->m_bActing, 0);
}

TEST_F(Activity, PlaceFlagsWakeTheirGroupAndBadIndexesAreRefused) {
    cCharaData cd;
    cd.m_nFlight = 1;
    cd.m_bLinked = 1;
    cd.m_nLinkFlag = 4;
    cChara* on = AddChara(cd, 500, 500);
    cChara* off = AddChara(cd, 3000, 500);
    scene.UpdateActivity();
    EXPECT_EQ(on->m_bActing, 1);
    EXPECT_EQ(off->m_bActing, 1);
    cd.m_nLinkFlag = 60;   // past the 60 flags
    cChara* bad = AddChara(cd, 500, 500);
    scene.UpdateActivity();
    EXPECT_EQ(bad->m_bActing, 1);
    EXPECT_EQ(scene.m_vecLinkActive.size(), 60u);
}

// The linked character that comes first in the list is woken by one in
// range that comes after it: the acting flags are decided in a second walk,
// once every range test of the step has set its group's flag.
TEST_F(Activity, ALaterCharacterInRangeWakesAnEarlierLinkedOne) {
    cCharaData cd;
    cd.m_nFlight = 1;
    cd.m_bLinked = 1;
    cd.m_nLinkFlag = 7;
    cChara* off = AddChara(cd, 3000, 500);
    cChara* on = AddChara(cd, 500, 500);
    cd.m_nLinkFlag = 8;
    cChara* other = AddChara(cd, 3000, 500);   // another group stays asleep
    scene.UpdateActivity();
    EXPECT_EQ(on->m_bActing, 1);
    EXPECT_EQ(off->m_bActing, 1);
    EXPECT_EQ(other->m_bActing, 0);
    EXPECT_EQ(off->m_bInRange, 0);
}

// The group flags are cleared at the start of every step: once the one in
// range has left, its group sleeps again on the next step.
TEST_F(Activity, GroupFlagsAreClearedEveryStep) {
    cCharaData cd;
    cd.m_nFlight = 1;
    cd.m_bLinked = 1;
    cd.m_nLinkFlag = 3;
    cChara* on = AddChara(cd, 500, 500);
    cChara* off = AddChara(cd, 3000, 500);
    scene.UpdateActivity();
    ASSERT_EQ(off->m_bActing, 1);
    on->m_dX = 3000;
    on->m_dRight = 3031;
    scene.UpdateActivity();
    EXPECT_EQ(on->m_bActing, 0);
    EXPECT_EQ(off->m_bActing, 0);
    EXPECT_EQ(scene.m_vecLinkActive[3], 0);
}

// The screen shows map dots 320..959 by 320..799 (camera at 320, 320).
TEST_F(Activity, OnScreenFlagsOfCharactersAndItemsAndTheirReaders) {
    cCharaData d;
    d.m_nOperator = 0;
    AddHero(d, 500, 500);
    cCharaData cd;
    cd.m_nFlight = 1;
    auto Chara = [&](double x, double y) {
        cChara* p = AddChara(cd);
        p->m_dX = x;
        p->m_dY = y;
        p->m_dRight = x + 31;
        p->m_dBottom = y + 31;
        p->UpdateScreenRect();
        return p;
    };
    cChara* on = Chara(289, 500);       // its last dot is the screen's first
    cChara* off = Chara(960, 500);      // right of the screen
    cChara* below = Chara(500, 800);    // below it
    cChara* hidden = Chara(500, 500);   // on screen, its condition fails
    hidden->m_Data.m_vCond.push_back(cCond());
    auto Item = [&](double x, double y) {
        ctx.lstItem.push_back(std::make_unique<cItem>());
        cItem* p = ctx.lstItem.back().get();
        p->m_dX = x;
        p->m_dY = y;
        p->m_dRight = x + 15;
        p->m_dBottom = y + 15;
        return p;
    };
    cItem* iOn = Item(944, 784);      // its box's last dot is the screen's last
    cItem* iOff = Item(960, 500);
    cItem* iHidden = Item(500, 500);
    iHidden->m_Item.m_vCond.push_back(cCond());
    scene.UpdateActivity();
    struct CASE {
        const cObj* p;
        int bActive, bOnScreen;
    };
    const CASE aCase[] = {
        {on, 1, 1}, {off, 1, 0}, {below, 1, 0}, {hidden, 0, 0},
        {iOn, 1, 1}, {iOff, 1, 0}, {iHidden, 0, 0},
    };
    for (const CASE& c : aCase) {
        EXPECT_EQ(c.p->m_bActive, c.bActive) << "case " << &c - aCase;
        EXPECT_EQ(c.p->m_bOnScreen, c.bOnScreen) << "case " << &c - aCase;
    }
    // The "on screen" condition of a character reads the flag of the pass.
    cCond onScreen;
    onScreen.m_nKind = COND_STATUS3;
    onScreen.m_nStatus = 3;
    EXPECT_EQ(CheckCond(onScreen, on), 1);
    EXPECT_EQ(CheckCond(onScreen, off), 0);
    EXPECT_EQ(CheckCond(onScreen, hidden), 0);
    // And the searches: the nearest on-screen character first.
    CHARAGROUPLIST list{cObjRef(off), cObjRef(on)};
    EXPECT_EQ(FindNearestChara(900, 510, list, 0, CHARAFILTER()), on);
    EXPECT_EQ(FindNearestChara(900, 510, list, 1, CHARAFILTER()), off);
    ctx.lstItem.clear();
}

// Blocks and items judge their conditions on the hero: each kind that reads
// a character (variable, status, status flag, state, distance) reads the
// hero's, and fails with no hero.
TEST_F(Conditions, BlockAndItemConditionsReadTheHero) {
    cCharaData d;
    d.m_nOperator = 0;
    cHero* h = AddHero(d, 500, 500);
    cChara* c = AddChara(cCharaData(), 500, 500);   // a character that fails every one
    h->m_vecVar[2] = 7;
    h->m_nHp = 77;
    h->m_Data.m_nGiant = 3;
    h->m_nDir = 1;
    c->m_nHp = 1;
    c->m_nDir = 0;
    h->UpdateScreenRect();
    c->m_dX += 200;
    c->m_dRight += 200;
    c->UpdateScreenRect();
    cCond var = VarCond(COND_CHARA_VAR, 2, 7, 0);
    cCond status;
    status.m_nKind = COND_STATUS;
    status.m_nStatus = CSTAT_HP;
    status.m_nValue = 77;
    cCond flag;
    flag.m_nKind = COND_STATUS2;
    flag.m_nStatus = 5;   // giant factor
    flag.m_nVarNum = 3;
    cCond state;
    state.m_nKind = COND_STATUS3;
    state.m_nStatus = 1;   // facing right
    cCond dist;
    dist.m_nKind = COND_DISTANCE;
    dist.m_nShape = 6;     // a circle of 0 dots round the hero: only the hero itself
    const cCond* apCond[] = {&var, &status, &flag, &state, &dist};
    for (const cCond* p : apCond) {
        EXPECT_EQ(CheckCond(*p, c), 0) << int(p->m_nKind);
        cMapCell cell;
        cell.m_vCond.push_back(*p);
        EXPECT_EQ(CheckBlockCond(cell), 1) << "block, kind " << int(p->m_nKind);
        cItem item;
        item.m_Item.m_vCond.push_back(*p);
        EXPECT_EQ(CheckItemCond(&item), 1) << "item, kind " << int(p->m_nKind);
    }
    // Without a hero none of them holds.
    auto pHero = std::move(ctx.vecPlayer[0]);
    ctx.vecPlayer.clear();
    for (const cCond* p : apCond) {
        cMapCell cell;
        cell.m_vCond.push_back(*p);
        EXPECT_EQ(CheckBlockCond(cell), 0) << "block, kind " << int(p->m_nKind);
        cItem item;
        item.m_Item.m_vCond.push_back(*p);
        EXPECT_EQ(CheckItemCond(&item), 0) << "item, kind " << int(p->m_nKind);
    }
    ctx.vecPlayer.push_back(std::move(pHero));
}

// ---- moves toward a point ----

TEST(SolveMove, Table) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    struct CASE {
        double x0, y0, x1, y1, dSpeed;
        int bArrive;
        double vx, vy;
        int nDir, nResult;
    };
    const CASE aCase[] = {
        {0, 0, 30, 40, 2, 1, 1.2, 1.6, 2, 0},       // 3-4-5
        {0, 0, -30, -40, 5, 0, -3, -4, 1, 0},
        {10, 10, 10, 10, 2, 1, 0, 0, 0, 1},         // on the target: distance taken as 1
        {0, 0, 1.5, -1, 2, 1, 1.5 * 2 / 1.8027756, -2 / 1.8027756, 2, 1},   // within a step on both axes
        {0, 0, 1, 5, 2, 1, 2 / 5.0990195, 10 / 5.0990195, 2, 0},            // on one axis only
        {0, 0, 30, 40, -2, 1, -1.4142135, -1.4142135, 1, 0},                // flees, never arrives
    };
    for (const CASE& c : aCase) {
        double vx = 9, vy = 9;
        int nDir = 9;
        int r = SolveMove(&vx, &vy, &nDir, nullptr, c.x0, c.y0, c.x1, c.y1, c.dSpeed, 0, 0, c.bArrive);
        EXPECT_NEAR(vx, c.vx, 1e-6) << c.x1 << " " << c.y1;
        EXPECT_NEAR(vy, c.vy, 1e-6) << c.x1 << " " << c.y1;
        EXPECT_EQ(nDir, c.nDir);
        EXPECT_EQ(r, c.nResult);
    }
}

// A scroll-synchronised mover aimed with the scroll running gets the speed
// whose step relative to the scrolling view points at the target. When that
// solve gives up (here: the target is the mover's own centre, no distance
// on either axis) the run keeps its direction code; a solve that works
// writes its own (to the left: 1).
TEST_F(Conditions, ScrollSolveThatGivesUpKeepsTheRunsDirection) {
    sys.m_bScrollAddsToMoves = 0;
    scene.m_ScrollX.m_bAuto = 1;
    scene.m_ScrollX.m_dSpeed = 1;
    scene.m_ScrollX.m_bHeld = 0;
    cCharaData d;
    d.m_nFlight = 1;
    cChara* c = AddChara(d);
    c->m_bScrollSync = 1;
    c->m_rcScreen = OBJRECT{100, 100, 131, 131};   // centre (116, 116)
    struct CASE {
        int x1, y1, nDir;
    } const cases[] = {{116, 116, 2}, {16, 116, 1}};
    for (const CASE& k : cases) {
        cCmdRun run;
        run.m_Move.dSpeed = 3;
        run.m_nFaceReq = 2;   // right, from the run's last step
        run.m_nPrevDir = 0;
        c->MoveToward(&run, c, k.x1, k.y1, 0, 0);
        EXPECT_EQ(run.m_nFaceReq, k.nDir) << k.x1;
    }
}

// The distance test brings the other's screen box up to date first, except
// while a replay recorded with data version 781 or older plays back. The
// hero stands on the character's place, but its screen box still says it
// is 400 dots away: refreshed, the horizontal test (both sides, 16 dots)
// holds; not refreshed, it fails. The version is the one the game's stage
// context gives: the loaded replay's while one plays back, else none.
TEST_F(Conditions, DistanceRefreshIsLeftOutForOldReplays) {
    cProjectContext project(&db, &sys);
    cStageContextScope stageScope(project);
    cGameState game;
    SetGameState(&game);
    const uint32_t nSavedVer = recReplayA.m_nFileVersion;
    cHero* h = nullptr;
    cChara* c = CharaOnTheHero(&h);
    c->UpdateScreenRect();
    cCond dist;
    dist.m_nKind = COND_DISTANCE;
    dist.m_nShape = 0;
    dist.m_nValue = 1;
    struct CASE {
        int nPlayType, nVer, nHolds;
    } const cases[] = {{PLAYTYPE_REPLAY, 854, 1}, {PLAYTYPE_REPLAY, 782, 1}, {PLAYTYPE_REPLAY, 781, 0},
                       {PLAYTYPE_REPLAY, 500, 0}, {PLAYTYPE_FREE, 500, 1}, {PLAYTYPE_CHALLENGE, 500, 1},
                       {PLAYTYPE_NEWGAME, 0, 1}};
    for (const CASE& k : cases) {
        game.m_nPlayType = k.nPlayType;
        recReplayA.m_nFileVersion = static_cast<uint32_t>(k.nVer);
        h->UpdateScreenRect();
        h->m_rcScreen.left += 400;   // stale
        h->m_rcScreen.right += 400;
        EXPECT_EQ(CheckCond(dist, c), k.nHolds) << "play type " << k.nPlayType << ", replay version " << k.nVer;
    }
    recReplayA.m_nFileVersion = nSavedVer;
    SetGameState(nullptr);
}

// ---- searches ----

class Search : public cCharaFixture {
protected:
    cChara* At(int cx, int cy, int bOnScreen) {
        cCharaData d;
        cChara* c = AddChara(d);
        c->m_rcScreen = OBJRECT{cx - 16, cy - 16, cx + 15, cy + 15};
        c->m_bActive = 1;
        c->m_bOnScreen = bOnScreen;
        list.push_back(cObjRef(c));
        return c;
    }
    CHARAGROUPLIST list;
};

TEST_F(Search, NearestTiesAndScreenPreference) {
    cChara* a = At(100, 100, 1);
    cChara* b = At(140, 100, 1);
    cChara* c = At(60, 100, 1);   // as far as b, later in the list
    (void)c;
    CHARAFILTER f;
    EXPECT_EQ(FindNearestChara(120, 100, list, 1, f), a);   // a and b both 20 away: the earlier wins
    cChara* off = At(121, 100, 0);
    EXPECT_EQ(FindNearestChara(120, 100, list, 1, f), off);
    EXPECT_EQ(FindNearestChara(120, 100, list, 0, f), a);   // on-screen first
    EXPECT_EQ(FindNearestChara(120, 100, list, 2, f), a);
    a->m_bOnScreen = b->m_bOnScreen = c->m_bOnScreen = 0;
    EXPECT_EQ(FindNearestChara(120, 100, list, 0, f), off);   // none on screen: the nearest
    EXPECT_EQ(FindNearestChara(120, 100, list, 2, f), nullptr);
    off->m_bActive = 0;
    EXPECT_EQ(FindNearestChara(120, 100, list, 1, f), a);
    a->m_bDead = 1;
    EXPECT_EQ(FindNearestChara(120, 100, list, 1, f), b);
}

TEST_F(Search, FiltersAndNewestChild) {
    cChara* a = At(0, 0, 1);
    cChara* b = At(0, 0, 1);
    a->m_Data.m_nCharaId = 4;
    b->m_Data.m_nCharaId = 4;
    b->m_vecVar[3] = 10;
    CHARAFILTER f;
    f.bById = 1;
    f.nCharaId = 4;
    f.bByVar = 1;
    f.nVar = 3;
    f.nValue = 5;
    f.nOp = 4;   // > 5
    EXPECT_EQ(FindCharaByCond(list, f), b);
    f.bExcludeSelf = 1;
    f.nSelfId = b->m_nId;
    EXPECT_EQ(FindCharaByCond(list, f), nullptr);

    std::vector<CHARALINK> pairs = {{cObjRef(a), 4}, {cObjRef(b), 4}, {cObjRef(a), 1}};
    CHARAFILTER any;
    EXPECT_EQ(FindChildByCond(pairs, 4, 0, 1, any), b);
    b->m_bDead = 1;
    EXPECT_EQ(FindChildByCond(pairs, 4, 0, 1, any), a);
    EXPECT_EQ(FindChildByCond(pairs, 4, a->m_nGroup + 1, 0, any), nullptr);
}

// A search by character variable reads the variable through the checked
// access: a number past the nine variables is logged, asks for a close and
// reads variable 0 (here 7, which the search asks for).
TEST_F(Search, BadVariableNumberIsLoggedAndReadsVariableZero) {
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    ResetCloseRequests();
    cChara* a = At(0, 0, 1);
    a->m_vecVar[0] = 7;
    CHARAFILTER f;
    f.bByVar = 1;
    f.nVar = 9;
    f.nValue = 7;
    f.nOp = 0;
    EXPECT_EQ(FindCharaByCond(list, f), a);
    const std::vector<uint8_t> v = ReadHostFile(dir.File("Report_Game.txt"));
    EXPECT_NE(std::string(v.begin(), v.end()).find("err V[9] ( 9 , 4 )"), std::string::npos);
    eCloseKind eKind = CLOSE_FATAL;
    EXPECT_TRUE(TakeCloseRequest(&eKind));
    EXPECT_EQ(eKind, CLOSE_USER);   // asked as any close
    EXPECT_TRUE(WasFatalCloseRequested());
    ResetCloseRequests();
}

}  // namespace
