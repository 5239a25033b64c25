// Solid characters: standing and riding on them, bumping into them from
// below, being pushed sideways and being crushed between them and walls.
#include <algorithm>
#include <cmath>

#include "play/CharaBase.h"
#include "play/Chara.h"
#include "play/Combat.h"
#include "play/Hero.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "project/SystemData.h"
#include "stage/Stage.h"

namespace {
// The object's box as it stands now, from its stored edges; SavedBox gives the box at the position
// saved in m_SavedPos, so the two can compare where a character was with where it is.
HITRECT Box(const cObj* o) { return {o->m_dX, o->m_dY, o->m_dRight, o->m_dBottom}; }
HITRECT SavedBox(const cCharaBase* c) { return {c->m_SavedPos.dX, c->m_SavedPos.dY, c->m_SavedPos.dRight, c->m_SavedPos.dBottom}; }

// A character counts as solid here only when it is solid, active, not defeated and not pObj
// itself, matched by id; a null s fails the first test before any field is read.
bool CountsAsSolid(const cCharaBase* s, const cObj* pObj) {
    return s && s->IsSolid() && s->m_bActive && !s->m_bDead && s->m_nId != pObj->m_nId;
}

// Whether the walks go over every character (the slow walk the table of the
// solid characters is checked against).
bool WalksAllPairs() {
    // Without a play scene the table of solid characters is walked.
    const cPlayScene* pScene = GetPlayScene();
    return pScene && pScene->m_bAllPairs;
}

// The solid characters other than pObj in list order, until f says stop.
template <class F>
void ForEachSolid(const cObj* pObj, F f) {
    // Both walks pass every candidate through CountsAsSolid, and f returning false ends either
    // walk at once, so callers can stop at the first solid they want.
    if (WalksAllPairs()) {
        for (auto& u : lstChara())   // the slow walk the table is checked against
            if (CountsAsSolid(u.get(), pObj) && !f(u.get())) return;
        return;
    }
    for (cChara* s : PlayCtx().SolidCharas()) {
        if (CountsAsSolid(s, pObj)) {
            if (!f(s)) return;
        }
    }
}

// Whether ForEachSolid may meet a solid at all: not when the table of the
// solid characters is empty (the slow walk is taken as may).
bool AnySolids() { return WalksAllPairs() || !PlayCtx().SolidCharas().empty(); }

// The overlap size of a (the object's) and b on one axis.
double Overlap1(double a0, double a1, double b0, double b1) {
    // Edges are inclusive, hence the +1. When b starts inside a, the overlap runs from b's start
    // to a's end: a 10..20, b 15..30 gives 6. Otherwise it runs from a's start to b's end: a
    // 10..20, b 5..12 gives 3.
    if (b0 > a0 && b0 <= a1) return a1 - b0 + 1;
    return b1 - a0 + 1;
}

// One-dot-thick lines along each side, inset one dot at both ends, so the corner dots belong to no
// strip: a box 0..15 wide has a top strip from x 1 to 14.
HITRECT TopStrip(const HITRECT& a) { return {a.l + 1, a.t, a.r - 1, a.t}; }
HITRECT BottomStrip(const HITRECT& a) { return {a.l + 1, a.b, a.r - 1, a.b}; }
HITRECT LeftStrip(const HITRECT& a) { return {a.l, a.t + 1, a.l, a.b - 1}; }
HITRECT RightStrip(const HITRECT& a) { return {a.r, a.t + 1, a.r, a.b - 1}; }

// A proposal of a new position and the solid that made it.
struct PROPOSAL {
    // bSet tells whether any solid has proposed yet; d is the proposed coordinate and pBy the
    // solid that proposed it.
    bool bSet = false;
    double d = 0;
    cCharaBase* pBy = nullptr;
    // The first proposal is always taken. After Low(40, s1) and then Low(32, s2), d stays 40 and
    // pBy stays s1.
    void Low(double v, cCharaBase* s) {   // the lowest (largest) wins
        if (!bSet || v > d) { bSet = true; d = v; pBy = s; }
    }
    void High(double v, cCharaBase* s) {   // the highest (smallest) wins
        if (!bSet || v < d) { bSet = true; d = v; pBy = s; }
    }
};

// What solid s (box b), met by o (box a), proposes on one axis: o's top
// touching it puts o just below it, o's bottom just above it; o's left side
// puts o just right of it, o's right side just left of it. The touched sides
// are marked.
void ProposeVertical(cCharaBase* o, const HITRECT& a, const HITRECT& b, cCharaBase* s, PROPOSAL& up,
                     PROPOSAL& down) {
    // Up takes the largest b.b + 1, so the lowest solid above decides. Down takes the smallest b.t
    // - height: with b.t 100 and height 32, y is 68, and the bottom (y + height - 1) lands on 99,
    // one dot above the solid.
    if (RectsMeet(TopStrip(a), b)) { o->m_bHitTop = 1; up.Low(b.b + 1, s); }
    if (RectsMeet(BottomStrip(a), b)) { o->m_bHitBottom = 1; down.High(b.t - o->m_nHeight, s); }
}
void ProposeHorizontal(cCharaBase* o, const HITRECT& a, const HITRECT& b, cCharaBase* s, PROPOSAL& left,
                       PROPOSAL& right) {
    // Left takes the largest b.r + 1 and right the smallest b.l - width, mirroring the vertical
    // case.
    if (RectsMeet(LeftStrip(a), b)) { o->m_bHitLeft = 1; left.Low(b.r + 1, s); }
    if (RectsMeet(RightStrip(a), b)) { o->m_bHitRight = 1; right.High(b.l - o->m_nWidth, s); }
}

// Each placement in this file moves the top or left through these helpers, or calls ClampY or
// ClampX itself, so the clamp always follows the move.
void SetTop(cCharaBase* o, double y) {
    o->m_dY = y;
    o->ClampY();
}
void SetLeft(cCharaBase* o, double x) {
    o->m_dX = x;
    o->ClampX();
}

// The object placed with its top at y, box only: its corner cells are
// worked out as for a placed copy; nothing is clamped and the object is
// left as it was.
class cProbeTop {
public:
    // Saves the top, bottom and cell rows, then writes the probed ones. A top at 100 with height
    // 32 gives a bottom of 131, and with dot rows 100 and 131 the cells are 3 and 4 (32-dot cells
    // via >> 5).
    cProbeTop(cCharaBase* o, double y)
        : m_p(o), m_dY(o->m_dY), m_dBottom(o->m_dBottom), m_nT(o->m_nCellT), m_nB(o->m_nCellB) {
        o->m_dY = y;
        o->m_dBottom = y + o->m_nHeight - 1;
        o->m_nCellT = TruncDot(o->m_dY) >> 5;
        o->m_nCellB = TruncDot(o->m_dBottom) >> 5;
    }
    // The saved values are put back when the probe leaves scope, so a probe must live only in the
    // block that runs the checks at that position.
    ~cProbeTop() {
        m_p->m_dY = m_dY;
        m_p->m_dBottom = m_dBottom;
        m_p->m_nCellT = m_nT;
        m_p->m_nCellB = m_nB;
    }
    // A copy would restore the same saved values a second time.
    cProbeTop(const cProbeTop&) = delete;
    cProbeTop& operator=(const cProbeTop&) = delete;

private:
    cCharaBase* m_p;
    double m_dY, m_dBottom;
    int32_t m_nT, m_nB;
};

// Ends the upward command, marks the jump flags, and takes on the solid's vertical speed; the
// knock speed is cleared only when m_bRule808 is off.
void SetJumpFlags(cCharaBase* o, const cCharaBase* s) {
    o->m_dCmdVy = 0;
    o->m_bJumping = o->m_bJumpTop = o->m_bJumpHold = 1;
    if (!PlaySystem().m_bRule808) o->m_dKnockY = 0;
    o->m_dVy = s->m_dVy;
}

// Records the solid and where it stands now; RideSolid carries the rider by the solid's move since
// this moment.
void TakeRide(cCharaBase* o, cCharaBase* s) {
    o->m_nRideId = s->m_nId;
    o->m_Ride = cObjRef(s);
    o->m_dRideX = s->m_dX;
    o->m_dRideY = s->m_dY;
}

// Null when no counted solid has the id, including when that character has stopped counting as
// solid.
cCharaBase* FindSolidById(const cObj* pObj, int nId) {
    cCharaBase* r = nullptr;
    ForEachSolid(pObj, [&](cCharaBase* s) {
        if (s->m_nId != nId) return true;
        r = s;
        return false;
    });
    return r;
}
}   // namespace

// A flying object with m_nFlightBlock 0 meets no solid. The walk stops at the first box met, which
// leaves b true.
int IsOverlappingSolidChara(const cObj* pObj) {
    if (!pObj || (pObj->m_bFlight && pObj->m_nFlightBlock == 0)) return 0;
    bool b = false;
    const HITRECT a = Box(pObj);
    ForEachSolid(pObj, [&](cCharaBase* s) {
        b = RectsMeet(a, Box(s));
        return !b;
    });
    return b ? 1 : 0;
}

// The same test with one id excepted, so the bump probe can ignore the solid doing the bumping.
int cPlayScene::IsOverlappingOtherSolid(const cObj* pObj, int nExceptId) {
    if (!pObj || (pObj->m_bFlight && pObj->m_nFlightBlock == 0)) return 0;
    bool b = false;
    const HITRECT a = Box(pObj);
    ForEachSolid(pObj, [&](cCharaBase* s) {
        b = s->m_nId != nExceptId && RectsMeet(a, Box(s));
        return !b;
    });
    return b ? 1 : 0;
}

// Gathers proposals from every solid the box meets, then applies them on one axis only.
void cPlayScene::ResolveSolidsAxis(cCharaBase* o, int bVertical) {
    const HITRECT a = Box(o);
    PROPOSAL p1, p2;
    ForEachSolid(o, [&](cCharaBase* s) {
        const HITRECT b = Box(s);
        if (!RectsMeet(a, b)) return true;
        if (bVertical) {
            ProposeVertical(o, a, b, s, p1, p2);
        } else {
            ProposeHorizontal(o, a, b, s, p1, p2);
        }
        return true;
    });
    if (bVertical) {
        // When both proposals are set, down is written last and stays.
        if (p1.bSet) o->m_dY = p1.d;
        if (p2.bSet) o->m_dY = p2.d;
        o->ClampY();
        return;
    }
    // Left is applied before right, so right's position stays when both are set. A push by the
    // ridden solid does not mark the object as pushed.
    for (PROPOSAL* p : {&p1, &p2}) {
        if (!p->bSet) continue;
        o->m_dX = p->d;
        if (!o->m_bRiding || p->pBy->m_nId != o->m_nRideId) o->m_bPushed = 1;
    }
    o->ClampX();
}

// The strip runs from the bottom edge five dots down: a bottom at 99 gives rows 99 to 104.
int cPlayScene::IsStillRiding(cCharaBase* o) {
    cCharaBase* s = FindSolidById(o, o->m_nRideId);
    if (!s) return 0;
    HITRECT strip{o->m_dX, o->m_dBottom, o->m_dRight, o->m_dBottom + 5};
    return RectsMeet(strip, Box(s)) ? 1 : 0;
}

// The first counted solid, in list order, that meets the same five-dot strip under the object.
cCharaBase* cPlayScene::FindSolidBelow(cCharaBase* o) {
    HITRECT strip{o->m_dX, o->m_dBottom, o->m_dRight, o->m_dBottom + 5};
    cCharaBase* r = nullptr;
    ForEachSolid(o, [&](cCharaBase* s) {
        if (!RectsMeet(strip, Box(s))) return true;
        r = s;
        return false;
    });
    return r;
}

// For each corner, with the bottom corners taken one dot up, either the current corner or the same
// corner of rc must lie inside some solid; a single uncovered pair returns 0.
int cPlayScene::IsSqueezed(cCharaBase* o, const SAVEDPOS& rc) {
    if (o->m_bFlight && o->m_nFlightBlock == 0) return 0;
    const double ax[4] = {o->m_dX, o->m_dRight, o->m_dX, o->m_dRight};
    const double ay[4] = {o->m_dY, o->m_dY, o->m_dBottom - 1, o->m_dBottom - 1};
    const double bx[4] = {rc.dX, rc.dRight, rc.dX, rc.dRight};
    const double by[4] = {rc.dY, rc.dY, rc.dBottom - 1, rc.dBottom - 1};
    for (int i = 0; i < 4; i++) {
        bool bCovered = false;
        ForEachSolid(o, [&](cCharaBase* s) {
            const HITRECT b = Box(s);
            auto in = [&](double x, double y) { return x >= b.l && x <= b.r && y >= b.t && y <= b.b; };
            bCovered = in(ax[i], ay[i]) || in(bx[i], by[i]);
            return !bCovered;
        });
        if (!bCovered) return 0;
    }
    return 1;
}

// Finds the ride by id: the slow walk takes the first character in lstChara with that id, without
// checking that it is solid. A solid saved at x 200 that now stands at 203 adds 3 to m_dVx. The
// vertical move is carried only when the solid flies or is airborne, or m_bRule845 is off. The
// result is 0 in every case.
int cPlayScene::RideSolid(cCharaBase* o) {
    if (!o || o->m_bFlight) return 0;
    cCharaBase* s = nullptr;
    if (m_bAllPairs) {
        for (auto& u : lstChara())
            if (u->m_nId == o->m_nRideId) {
                s = u.get();
                break;
            }
    } else {
        s = PlayCtx().FirstCharaById(o->m_nRideId);
    }
    if (!s) return 0;
    o->m_dVx += s->m_dX - o->m_dRideX;
    if (s->m_bFlight || !PlaySystem().m_bRule845 || s->m_bAirborne) o->m_dVy = s->m_dY - o->m_dRideY;
    if (o->IsHero()) s->FireEvent(EVENT_RIDDEN_BY_HERO, o);
    s->FireEvent(EVENT_RIDDEN_BY_CHARA, o);
    return 0;
}

// Returns PLAYRESULT_LOST when the object is crushed and 0 otherwise; before keeps the box for
// IsSqueezed and for the step back at 824.
int cPlayScene::PushFromSolids(cCharaBase* o) {
    if (!o) return 0;
    if (o->m_bFlight && o->m_nFlightBlock == 0) return 0;
    const SAVEDPOS before{o->m_dX, o->m_dY, o->m_dRight, o->m_dBottom};
    const cSystemData& sys = PlaySystem();

    // A flying object is pushed on the axis of the smaller overlap: an overlap 10 wide and 3 tall
    // pushes vertically.
    if (o->m_bFlight) {
        const HITRECT a = Box(o);
        PROPOSAL top, bottom, left, right;
        bool bAny = false;
        ForEachSolid(o, [&](cCharaBase* s) {
            const HITRECT b = Box(s);
            if (!RectsMeet(a, b)) return true;
            bAny = true;
            double w = Overlap1(a.l, a.r, b.l, b.r), h = Overlap1(a.t, a.b, b.t, b.b);
            if (w > h) {
                ProposeVertical(o, a, b, s, top, bottom);
            } else {
                ProposeHorizontal(o, a, b, s, left, right);
            }
            return true;
        });
        if (bAny) o->FireEvent(EVENT_TOUCH_SOLID);
        const bool bProposed = top.bSet || bottom.bSet || left.bSet || right.bSet;
        // With m_nFlightBlock 2 any proposal loses the object without moving it.
        if (o->m_nFlightBlock == 2) return bProposed ? PLAYRESULT_LOST : 0;
        // A side push goes ahead unless the pusher moves away from the object
        // while the object does not move toward it.
        auto side = [&](PROPOSAL& p, int nSign, int32_t& hitFlag) {
            // For a left pusher the sign is -1: the push is skipped when the pusher moves left
            // while the object does not. The side's hit flag is then cleared and the other axis is
            // resolved instead.
            if (!p.bSet) return;
            o->m_dCmdVx = 0;
            // nSign: the direction away from the object, seen from the pusher.
            bool bAway = p.pBy->m_dVx * nSign > 0 && !(o->m_dVx * nSign > 0);
            if (!bAway) {
                o->m_dX = p.d;
                o->m_bPushed = 1;
                o->ClampX();
            } else {
                hitFlag = 0;
                ResolveSolidsAxis(o, 1);
            }
        };
        side(left, -1, o->m_bHitLeft);    // the pusher is on the left: away is moving left
        side(right, 1, o->m_bHitRight);
        // Vertical pushes follow the same rule, falling back to a horizontal resolution.
        auto vert = [&](PROPOSAL& p, int nSign, int32_t& hitFlag) {
            if (!p.bSet) return;
            o->m_dCmdVy = 0;
            bool bAway = p.pBy->m_dVy * nSign > 0 && !(o->m_dVy * nSign > 0);
            if (!bAway) {
                o->m_dY = p.d;
                o->ClampY();
            } else {
                hitFlag = 0;
                ResolveSolidsAxis(o, 0);
            }
        };
        vert(top, -1, o->m_bHitTop);
        vert(bottom, 1, o->m_bHitBottom);
        return 0;
    }

    // A walking object. With no solid to meet there is nothing to propose
    // or apply.
    bool bAny = false, bLanded = false, bBumpApplied = false, bLeftApplied = false, bRightApplied = false;
    if (AnySolids()) {
        const HITRECT a = Box(o);
        const double h = o->m_nHeight;
        // U is the upper half: with height 32 it spans y to y + 16. L3 is the lowest third, inset
        // one dot at each side: bottom - 10 to bottom.
        const HITRECT U{o->m_dX, o->m_dY, o->m_dRight, o->m_dY + std::trunc(h / 2)};
        const HITRECT L3{o->m_dX + 1, o->m_dBottom - std::trunc(h / 3), o->m_dRight - 1, o->m_dBottom};
        const HITRECT aSaved = SavedBox(o);
        // A step factor of 2 gives dFall 1 and dSlide 0.2; a factor that is not positive counts as
        // 1.
        const double b = PlayStage().m_dStepFactor > 0 ? PlayStage().m_dStepFactor : 1.0;
        const double dFall = 2.0 / b, dSlide = 0.4 / b;
        PROPOSAL pRight, pLeft, pStand, pBump;
        const HITRECT colRight{a.r, a.t, a.r, a.b}, colLeft{a.l, a.t, a.l, a.b};
        const HITRECT uRight{U.r, U.t, U.r, U.b}, uLeft{U.l, U.t, U.l, U.b};
        // Solid at x 100 and width 16 put the object's left at 83.5; a left push puts it at the
        // solid's right + 1.5.
        auto proposeRight = [&](cCharaBase* s) { o->m_bHitRight = 1; pRight.High(s->m_dX - o->m_nWidth - 0.5, s); };
        auto proposeLeft = [&](cCharaBase* s) { o->m_bHitLeft = 1; pLeft.Low(s->m_dRight + 1.5, s); };
        // The highest stand wins, and the ride is taken from the solid that set it. An equal
        // height later does not replace it, so the first such solid in list order is ridden.
        auto proposeStand = [&](cCharaBase* s) {
            if (s->m_dVy < 0) o->m_bHitBottom = 1;
            double y = s->m_dY - o->m_nHeight;
            if (!pStand.bSet || y < pStand.d) {
                pStand.High(y, s);
                TakeRide(o, s);
            }
        };
        auto proposeBump = [&](cCharaBase* s) {
            if (s->m_dVy > 0) o->m_bHitTop = 1;
            pBump.Low(s->m_dBottom + 1, s);
            if (o->m_bRiding && o->m_dVy < 0) o->m_bHitBottom = 1;
        };
        // A solid outside the upper half pushes sideways when the overlap is narrower than it is
        // tall, else it is stood on if it meets L3. A solid in the upper half is stood on when the
        // object falls faster than dFall onto a solid it was above; it bumps when the overlap is
        // wide and shallow or the solid came down from above; otherwise it pushes from the side
        // the object moves toward, tried first.
        ForEachSolid(o, [&](cCharaBase* s) {
            const HITRECT bb = Box(s);
            if (!RectsMeet(a, bb)) return true;
            bAny = true;
            if (!RectsMeet(U, bb)) {
                double w = Overlap1(a.l, a.r, bb.l, bb.r), hh = Overlap1(a.t, a.b, bb.t, bb.b);
                if (w < hh) {
                    if (RectsMeet(colRight, bb)) proposeRight(s);
                    if (RectsMeet(colLeft, bb)) proposeLeft(s);
                } else if (RectsMeet(L3, bb)) {
                    proposeStand(s);
                }
                return true;
            }
            const double w = Overlap1(U.l, U.r, bb.l, bb.r), hh = Overlap1(U.t, U.b, bb.t, bb.b);
            const HITRECT item1{aSaved.l, a.t, aSaved.r, a.b};
            const HITRECT sSaved = SavedBox(s);
            if (o->m_dVy > dFall && RectsMeet(item1, sSaved) && aSaved.t < sSaved.t &&
                (sys.m_bRule839 || aSaved.b < sSaved.b)) {
                proposeStand(s);
            } else if ((w - hh > dSlide && bb.b < a.b && (sys.m_bRule839 || bb.t < a.t)) ||
                       (RectsMeet(item1, sSaved) && sSaved.t < aSaved.t && !RectsMeet(aSaved, bb))) {
                proposeBump(s);
            } else if (o->m_dVx >= 0) {
                if (RectsMeet(uRight, bb)) proposeRight(s);
                else if (RectsMeet(uLeft, bb)) proposeLeft(s);
            } else {
                if (RectsMeet(uLeft, bb)) proposeLeft(s);
                else if (RectsMeet(uRight, bb)) proposeRight(s);
            }
            return true;
        });

        // The first solid that reaches into the upper half pushes the object
        // down under itself.
        auto pushDown = [&](bool bSetTop) -> bool {
            // The first solid in list order that meets U gives the jump flags and the new top
            // under it; the result tells whether one was found.
            cCharaBase* found = nullptr;
            ForEachSolid(o, [&](cCharaBase* s) {
                if (!RectsMeet(U, Box(s))) return true;
                found = s;
                return false;
            });
            if (!found) return false;
            SetJumpFlags(o, found);
            if (bSetTop && found->m_dVy > 0) o->m_bHitTop = 1;
            SetTop(o, found->m_dBottom + 1);
            return true;
        };

        bool bStandApplied = false;
        // A bump applies only when no stand is proposed. A stand applies unless both sides push.
        // When both sides push with no stand, the object is pushed down and both side pushes are
        // dropped.
        if (!pBump.bSet || pStand.bSet) {
            const bool bBoth = pLeft.bSet && pRight.bSet;
            if (!bBoth) {
                if (pStand.bSet) {
                    // The stand (below).
                    bStandApplied = true;
                }
            } else if (!pStand.bSet) {
                pushDown(false);
                o->m_bHitLeft = o->m_bHitRight = 0;
                pLeft.bSet = pRight.bSet = false;
            }
        } else {
            cCharaBase* s = pBump.pBy;
            bool bGo = true;
            // A bump from a solid moving up is probed first: it is given up if the map corners or
            // another solid would block the new top.
            if (s->m_dVy < 0) {
                cProbeTop probe(o, pBump.d);
                bGo = !o->IsCornerBlocked() && !IsOverlappingOtherSolid(o, s->m_nId);
            }
            if (bGo) {
                SetJumpFlags(o, s);
                SetTop(o, pBump.d);
                JudgeBlockYBoth(o);
                bBumpApplied = true;
            }
        }
        if (bStandApplied) {
            cCharaBase* s = pStand.pBy;
            bool bBlocked = false;
            // Standing on a solid that moves down is probed likewise; a blocked corner cancels the
            // stand and the ride.
            if (s->m_dVy > 0) {
                cProbeTop probe(o, pStand.d);
                bBlocked = o->IsCornerBlocked() != 0;
            }
            if (bBlocked) {
                o->m_bRiding = 0;
                bStandApplied = false;
            } else {
                o->m_dCmdVy = 0;
                // The ridden events fire only on the step the ride begins.
                if (!o->m_bRiding) {
                    o->m_bRiding = 1;
                    if (o->IsHero()) s->FireEvent(EVENT_RIDDEN_BY_HERO, o);
                    s->FireEvent(EVENT_RIDDEN_BY_CHARA, o);
                }
                SetTop(o, pStand.d);
                o->m_dVy = 0;
                o->m_nAirSteps = 0;
                o->m_bJumping = o->m_bJumpTop = o->m_bAirborne = o->m_bKnocked = 0;
                // A hero loses its jump readiness; others lose the jump hold.
                if (cHero* pHero = dynamic_cast<cHero*>(o))
                    pHero->m_bJumpReady = 0;
                else
                    o->m_bJumpHold = 0;
                bLanded = true;
            }
        }
        for (PROPOSAL* p : {&pLeft, &pRight}) {
            if (!p->bSet) continue;
            o->m_dCmdVx = 0;
            // A push by the ridden solid moves the object without marking it pushed.
            if (!(o->m_bRiding && p->pBy->m_nId == o->m_nRideId)) o->m_bPushed = 1;
            SetLeft(o, p->d);
            (p == &pLeft ? bLeftApplied : bRightApplied) = true;
        }
        // When both sides were applied with no stand, the object returns to its earlier x and is
        // pushed down; the hit flags clear only if a solid was found in U, else 834 loses it.
        if (bLeftApplied && bRightApplied && !pStand.bSet) {
            SetLeft(o, before.dX);
            if (pushDown(true)) o->m_bHitLeft = o->m_bHitRight = 0;
        }
    }
    if (bAny || o->m_bRiding) o->FireEvent(EVENT_TOUCH_SOLID);
    if (o->m_bRiding) {
        if (cHero* pHero = dynamic_cast<cHero*>(o)) pHero->m_bNoJump = 0;
        o->FireEvent(EVENT_ON_SOLID);
    }

    // Being hit from opposite sides on either axis loses the object.
    if ((o->m_bHitLeft && o->m_bHitRight) || (o->m_bHitTop && o->m_bHitBottom)) return PLAYRESULT_LOST;
    if (IsSqueezed(o, before)) return PLAYRESULT_LOST;

    // Unstick from the map, at most 15 steps of 0.1 dot per applied push.
    const bool bByFlags = sys.m_bRule818A != 0;
    // Each applied push, or each hit flag when m_bRule818A is set, allows up to 15 steps of 0.1,
    // at most 1.5 dots, while the corner cells are blocked.
    auto unstick = [&](bool bOn, double dx, double dy) {
        if (!bOn) return;
        for (int i = 0; i < 15 && o->IsCornerBlocked(); i++) {
            if (dx != 0) SetLeft(o, o->m_dX + dx);
            if (dy != 0) SetTop(o, o->m_dY + dy);
        }
    };
    unstick(bByFlags ? o->m_bHitLeft != 0 : bLeftApplied, -0.1, 0);
    unstick(bByFlags ? o->m_bHitRight != 0 : bRightApplied, 0.1, 0);
    unstick(bByFlags ? o->m_bHitTop != 0 : bBumpApplied, 0, -0.1);
    unstick(bByFlags ? o->m_bHitBottom != 0 : bLanded, 0, 0.1);

    // Riding that did not land this step: if the ridden solid no longer sits under the object, the
    // first solid below is taken instead or the ride ends; otherwise its position is saved again,
    // so the next RideSolid carries only its next move.
    if (o->m_bRiding && !bLanded && o->m_dKnockY >= 0) {
        if (!IsStillRiding(o)) {
            if (cCharaBase* s = FindSolidBelow(o)) {
                o->m_nAirSteps = 0;
                o->m_bJumping = o->m_bJumpTop = 0;
                TakeRide(o, s);
            } else {
                o->EndRide(0);
            }
        } else if (cCharaBase* s = FindSolidById(o, o->m_nRideId)) {
            o->m_dRideX = s->m_dX;
            o->m_dRideY = s->m_dY;
        }
    }
    return 0;
}
