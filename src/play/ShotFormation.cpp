// The emitters of the shot and summon commands, the six formations with
// their placements and aiming, and the creation step.
#include <algorithm>
#include <cmath>

#include "flow/FlowRun.h"
#include "foundation/InvSqrt2.h"
#include "play/CharaBase.h"
#include "play/CharaSearch.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/Shot.h"
#include "project/SystemData.h"
#include "stage/CommonPalette.h"
#include "stage/MoveVocabulary.h"
#include "stage/Stage.h"

namespace {
// Scales a speed or an offset to its share on each axis of a 45-degree diagonal. For example, a
// speed of 4 gives about 2.83 dots per frame on each axis, so a diagonal shot keeps the same
// overall speed as a straight one.
const double K = INV_SQRT2;
constexpr double DEG_TO_RAD = 0.017453292519943295;

// Every conversion from a double position to whole dots in this file goes through this one helper.
int Trunc(double d) { return TruncDot(d); }

// The shooter's (or target's) screen rectangle with its frame size.
struct SRECT {
    int left, top, right, bottom, w, h;
};
// Copies the shooter's or target's m_rcScreen and frame size. Callers add CamX/CamY, either
// truncated or raw, to get the positions they store in the launch record.
SRECT RectOf(const cObj* p) {
    return {p->m_rcScreen.left, p->m_rcScreen.top, p->m_rcScreen.right, p->m_rcScreen.bottom, p->m_nFrameW,
            p->m_nFrameH};
}
double CamX() { return PlayScrollX().m_dCam; }
double CamY() { return PlayScrollY().m_dCam; }

// Angle 0 moves left, 90 up, 180 right and 270 down, which matches DirAngle. For example, angle 0
// at speed 3 gives dVx -3 and dVy 0, and angle 90 gives dVy -3.
void SetVelocity(SHOTLAUNCH& l, double dAngle) {
    double r = dAngle * DEG_TO_RAD;
    l.dVx = -std::cos(r) * l.dSpeed;
    l.dVy = -std::sin(r) * l.dSpeed;
}

// A negative count becomes 0, so the formation fires nothing. No formation makes more than
// SHOT_COUNT_MAX objects.
int Count(const cEdShot& rec) { return std::clamp<int>(rec.m_nCount, 0, SHOT_COUNT_MAX); }
// Form parameter 0 counted in 16-dot units; a value of 2 gives 32-dot gaps. The spread uses the
// same parameter directly as degrees, and the encirclement reads it as its radius.
int Spacing(const cEdShot& rec) { return static_cast<int>(rec.m_anFormParam[0]) * 16; }
// Row and stack formations switch to their rotated or aimed placements only when there is an angle
// offset or the record aims at a target.
bool WithAngle(const cEdShot& rec, const SHOTLAUNCH& l) { return l.nAngle != 0 || rec.m_bAimTarget; }

// The diagonal corner points beside the shooter.
struct CORNERS {
    int xm, xp, ym, yp;
};
// Gives top-left points for a w-by-h object one 45-degree step out from the shooter's centre: xm
// and ym lie left and above, xp and yp lie right and below. For example, with S.w 32 and w 16, xm
// lands about 8.3 dots left of the shooter's left edge before truncation.
CORNERS Corners(const SRECT& S, int w, int h) {
    const double cx = Trunc(CamX()), cy = Trunc(CamY());
    CORNERS c;
    c.xm = Trunc(S.w / 2 + cx + S.left - K * (S.w / 2 + w / 2 - 1) - w / 2);
    c.xp = Trunc(S.w / 2 + cx + S.left + K * (S.right + w / 2 - S.w / 2 - S.left + 1) - w / 2);
    c.ym = Trunc(cy + S.top + S.h / 2 - K * (S.h / 2 + h / 2) - h / 2);
    c.yp = Trunc(cy + S.top + S.h / 2 + K * (S.bottom + h / 2 - S.top - S.h / 2 + 1) - h / 2);
    return c;
}

// Runs after a placement, so each clone repeats the whole formation moved by its own shift.
void AddShift(SHOTLAUNCH& l) {
    l.nBaseX += l.nShiftX;
    l.nBaseY += l.nShiftY;
}

// The object a lightning or an encirclement centres on.
cObj* FormTarget(cObj* S, const cEdShot& rec) {
    switch (rec.m_nAimAt) {
    case 0: return GetTargetSlot(S, rec.m_nTargetA);
    case 1: return vecPlayer().empty() ? nullptr : vecPlayer()[0].get();
    case 2: return S;
    default: return nullptr;
    }
}

// Any nonzero m_nDir counts as facing right, and a null object counts as facing left.
bool IsRight(const cObj* p) { return p && p->m_nDir != 0; }

int FacingArg(const cObj* p) { return IsRight(p) ? 1 : 0; }

// With m_bMirrorAngle set, a right-facing shooter gets 360 - a, so 30 becomes 330. A random offset
// in [-spread, spread] is then added. The sum is kept in 64 bits and clamped, so large increments
// cannot overflow the int result.
int MirroredAngle(const cEdShot& rec, const cObj* S, int64_t a) {
    if (rec.m_bMirrorAngle && IsRight(S)) a = 360 - a;
    if (rec.m_nSpread != 0) a += PlayRandom().Get(-rec.m_nSpread, rec.m_nSpread);
    return static_cast<int>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
}

// Null when the shooter is not a character; the character summon passes the result on as the
// summoner.
cCharaBase* AsChara(cObj* p) { return dynamic_cast<cCharaBase*>(p); }
}   // namespace

// Uses SetVelocity's convention, in which angles turn clockwise on screen from 0 (left). 8 is
// up-left, 9 down-left, 10 up-right and 11 down-right.
double DirAngle(int nDir) {
    switch (nDir) {
    case 3: return 180;
    case 6: return 90;
    case 7: return 270;
    case 8: return 45;
    case 9: return 315;
    case 10: return 135;
    case 11: return 225;
    default: return 0;
    }
}

// Code 0 means ahead of the facing and 1 behind it. Codes 4 and 5 give 7 and 6 when facing right,
// or 6 and 7 otherwise. Code 12 reads the flow's input direction (0 without a flow), and a result
// of 12 again falls back to 0. The result is therefore always 2, 3, 6..11 or -1.
int ResolveShotDir(int nCode, const cObj* pShooter, const cFlowRun* pFlow) {
    const bool bRight = IsRight(pShooter);
    if (nCode == 12) {
        nCode = InputDirToDir(pFlow ? pFlow->m_nInputDir : 0, 0, bRight ? 1 : 0);
        if (nCode == 12) nCode = 0;
    }
    switch (nCode) {
    case 0: return bRight ? 3 : 2;
    case 1: return bRight ? 2 : 3;
    case 4: return bRight ? 7 : 6;
    case 5: return bRight ? 6 : 7;
    default: break;
    }
    if (nCode < 0 || nCode > SHOT_DIRCODE_MAX) return -1;
    return nCode;
}

// A character keeps its targets in m_vecTarget. The slot is bounds-checked before it is read.
cObj* GetTargetSlot(const cObj* pShooter, int nSlot) {
    const cCharaBase* c = pShooter ? pShooter->AsCharaBase() : nullptr;
    if (!c || nSlot < 0 || nSlot >= static_cast<int>(c->m_vecTarget.size())) return nullptr;
    return c->m_vecTarget[nSlot].Get();
}

// atan2 gives the angle of the vector toward the target, while SetVelocity negates cos and sin, so
// 180 is added to turn it round. A target straight to the right gives 0 + 180 = 180, which moves
// right. The 0.5 rounds for callers that truncate. With no target, the result is straight ahead of
// the facing.
double AimAngle(int x, int y, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    cObj* T = GetTargetSlot(S, rec.m_nTargetA);
    if (!T) return IsRight(S) ? 180 : 0;
    const cScroll& sx = PlayScrollX();
    const cScroll& sy = PlayScrollY();
    // True when neither axis is auto-scrolling, meaning its speed is zero or it is held.
    const bool bStill = (sx.m_dSpeed == 0 || sx.m_bHeld) && (sy.m_dSpeed == 0 || sy.m_bHeld);
    const SRECT t = RectOf(T);
    // Direct aim is used when nothing scrolls, when the shot itself moves with the scroll, or when
    // the target does not.
    if (bStill || rec.m_bScrollSync || !T->m_bScrollSync) {
        double tx = Trunc(CamX()) + t.w / 2 + t.left;
        double ty = Trunc(CamY()) + t.h / 2 + t.top;
        return std::atan2(ty - y, tx - x) * RAD_TO_DEG + 180 + 0.5;
    }
    // The target moves with the auto-scroll and the shot does not: aim where
    // they meet.
    cShot probe;
    // A local shot set up from the same record and launch, only so that SolveMove sees the shot's
    // settings. It is destroyed on return and is never filed in a list.
    probe.Setup(0, S, SHOTKIND_SHOT, rec, l);
    // A non-positive stage step factor is treated as 1, so the division below never divides by
    // zero or flips the sign.
    const double b = PlayStage().m_dStepFactor > 0 ? PlayStage().m_dStepFactor : 1.0;
    // Speed per step in tenths: a speed of 30 with no increment gives 3.0 divided by the step
    // factor.
    double e = (static_cast<double>(rec.m_nSpeed) + static_cast<double>(rec.m_nSpeedInc) * probe.m_nSetupParam) * 0.1 / b;
    double vx = 0, vy = 0;
    int nDir = 0;
    // Solves in screen coordinates: the shot point minus the truncated camera, toward the target's
    // screen centre.
    SolveMove(&vx, &vy, &nDir, &probe, x - Trunc(CamX()), y - Trunc(CamY()), t.left + t.w / 2, t.top + t.h / 2, e,
              rec.m_bScrollSync, 0, 0);
    // Side effect: the launch speed becomes the solved intercept speed scaled back by the step
    // factor. Later SetVelocity calls use this speed, and so does the next clone in EmitShot.
    l.dSpeed = std::sqrt(vx * vx + vy * vy) * b;
    return std::atan2(vy, vx) * RAD_TO_DEG + 180;
}

// Lays the objects side by side across the flight direction, centred on the shooter's centre line.
// For example, direction 2 with n 3, W 32, h 16 and centreY 100 puts the tops at 44, 92 and 140,
// so the row spans 44..156 around 100.
void PlaceRow(SHOTLAUNCH& l, const cObj* pS, const cEdShot& rec) {
    const SRECT S = RectOf(pS);
    const int n = Count(rec), W = Spacing(rec), w = l.nWidth, h = l.nHeight;
    const double cx = CamX(), cy = CamY();
    const int cxT = Trunc(cx), cyT = Trunc(cy);
    const int centreX = cxT + S.left + S.w / 2, centreY = cyT + S.top + S.h / 2;
    const double s = l.dSpeed, Ks = K * s;
    // The half-length of a diagonal row projected on each axis. It moves the first object back so
    // that the row is centred on the corner point.
    const double dx = K * (n - 1) * (W / 2 + w / 2), dy = K * (n - 1) * (W / 2 + h / 2);
    const CORNERS c = Corners(S, w, h);
    switch (l.nDir) {
    case 2:
    case 3:
        // Direction 2 puts the object just outside the shooter's left edge, and direction 3 one
        // dot past its right edge.
        l.nBaseX = l.nDir == 2 ? Trunc(S.left + cx + 1 - w) : Trunc(S.right + cx + 1);
        l.nBaseY = centreY - (n - 1) * W / 2 - n * h / 2;
        l.nStepX = 0;
        l.nStepY = h + W;
        l.dVx = l.nDir == 2 ? -s : s;
        l.dVy = 0;
        break;
    case 6:
    case 7:
        l.nBaseX = centreX - (n - 1) * W / 2 - n * w / 2;
        l.nBaseY = l.nDir == 6 ? cyT + S.top - h : cyT + S.bottom + 1;
        l.nStepX = w + W;
        l.nStepY = 0;
        l.dVx = 0;
        l.dVy = l.nDir == 6 ? -s : s;
        break;
    case 8:
        // Diagonal rows run at right angles to the flight. An up-left shot (8) lays its row from
        // lower-left to upper-right.
        l.nBaseX = Trunc(c.xm - dx);
        l.nBaseY = Trunc(c.ym + dy);
        l.nStepX = W + w;
        l.nStepY = -W - h;
        l.dVx = -Ks;
        l.dVy = -Ks;
        break;
    case 9:
        l.nBaseX = Trunc(c.xm - dx);
        l.nBaseY = Trunc(c.yp - dy);
        l.nStepX = W + w;
        l.nStepY = W + h;
        l.dVx = -Ks;
        l.dVy = Ks;
        break;
    case 10:
        l.nBaseX = Trunc(c.xp - dx);
        l.nBaseY = Trunc(c.ym - dy);
        l.nStepX = W + w;
        l.nStepY = W + h;
        l.dVx = Ks;
        l.dVy = -Ks;
        break;
    case 11:
        l.nBaseX = Trunc(c.xp - dx);
        l.nBaseY = Trunc(c.yp + dy);
        l.nStepX = W + w;
        l.nStepY = -W - h;
        l.dVx = Ks;
        l.dVy = Ks;
        break;
    // Any other code returns without placing or shifting the record.
    default:
        return;
    }
    AddShift(l);
}

// Stacks the objects upward from the shooter's bottom edge, just outside its left or right side.
// The table row for each code gives the side (-1 left, 1 right, 0 the facing side), the unit
// velocity signs, and whether the K scaling for diagonals applies.
void PlaceStack(SHOTLAUNCH& l, const cObj* pS, const cEdShot& rec) {
    const SRECT S = RectOf(pS);
    const int W = Spacing(rec), w = l.nWidth, h = l.nHeight;
    const double cx = CamX(), cy = CamY();
    const double s = l.dSpeed, Ks = K * s;
    const int nLeftX = Trunc(S.left + cx + 1 - w), nRightX = Trunc(cx + S.right + 1);
    static const struct { int8_t nSide; int8_t vx, vy; bool bDiag; } aTbl[12] = {
        {0, 0, 0, false}, {0, 0, 0, false}, {-1, -1, 0, false}, {1, 1, 0, false}, {0, 0, 0, false},
        {0, 0, 0, false}, {0, 0, -1, false}, {0, 0, 1, false}, {-1, -1, -1, true}, {-1, -1, 1, true},
        {1, 1, -1, true}, {1, 1, 1, true},
    };
    // Rejects codes 0, 1, 4, 5 and anything outside 2..11 before the table is indexed.
    if (l.nDir < 2 || l.nDir > 11 || l.nDir == 4 || l.nDir == 5) return;
    const auto& e = aTbl[l.nDir];
    // The lowest object's bottom lines up with the shooter's bottom. Each further object sits W +
    // h dots higher.
    l.nBaseY = Trunc(cy) + S.bottom - h + 1;
    l.nStepX = 0;
    l.nStepY = -W - h;
    int nSide = e.nSide != 0 ? e.nSide : (IsRight(pS) ? 1 : -1);
    l.nBaseX = nSide > 0 ? nRightX : nLeftX;
    const double v = e.bDiag ? Ks : s;
    l.dVx = e.vx * v;
    l.dVy = e.vy * v;
    AddShift(l);
}

// One point just outside the shooter on the side of the direction, centred on the matching axis.
// The diagonals use the corner points.
void PlaceFront(SHOTLAUNCH& l, const cObj* pS) {
    const SRECT S = RectOf(pS);
    const int w = l.nWidth, h = l.nHeight;
    const int cxT = Trunc(CamX()), cyT = Trunc(CamY());
    const int centreX = cxT + S.left + S.w / 2, centreY = cyT + S.top + S.h / 2;
    const CORNERS c = Corners(S, w, h);
    switch (l.nDir) {
    case 2: l.nBaseX = cxT + S.left - w + 1; l.nBaseY = centreY - h / 2; break;
    case 3: l.nBaseX = cxT + S.right + 1; l.nBaseY = centreY - h / 2; break;
    case 6: l.nBaseX = centreX - w / 2; l.nBaseY = cyT + S.top - h; break;
    case 7: l.nBaseX = centreX - w / 2; l.nBaseY = cyT + S.bottom + 1; break;
    case 8: l.nBaseX = c.xm; l.nBaseY = c.ym; break;
    case 9: l.nBaseX = c.xm; l.nBaseY = c.yp; break;
    case 10: l.nBaseX = c.xp; l.nBaseY = c.ym; break;
    case 11: l.nBaseX = c.xp; l.nBaseY = c.yp; break;
    default: return;
    }
    AddShift(l);
}

// Puts the object on an ellipse around the shooter's centre; the shift is not applied here. At
// angle 0, th is 225 degrees, so when rx equals ry the object lands left of the centre at the
// centre's height, which is the leftward direction code 2's angle.
void RotatePlacement(SHOTLAUNCH& l, const cObj* pS, double dAngle) {
    const SRECT S = RectOf(pS);
    const int w = l.nWidth, h = l.nHeight;
    const double rx = K * (w / 2 + S.right - S.left - S.w / 2 + 1);
    const double ry = K * (S.bottom + h / 2 - S.top - S.h / 2 + 1);
    const double th = (dAngle + 225.0) * DEG_TO_RAD;
    l.nBaseX = Trunc(S.left + S.w / 2 + CamX() + ry * std::sin(th) + rx * std::cos(th) - w / 2);
    l.nBaseY = Trunc(S.top + S.h / 2 + CamY() + rx * std::sin(th) - ry * std::cos(th) - h / 2);
}

void PlaceRowRotated(SHOTLAUNCH& l, cObj* pS, const cEdShot& rec) {
    const int w = l.nWidth, h = l.nHeight;
    if (!rec.m_bRotate) {
        PlaceRow(l, pS, rec);
        // Aims from the first object's centre after the axis row is placed. The row stays
        // axis-aligned, and only the velocity turns.
        double c = rec.m_bAimTarget ? Trunc(AimAngle(l.nBaseX + w / 2, l.nBaseY + h / 2, pS, rec, l)) : DirAngle(l.nDir);
        SetVelocity(l, c + l.nAngle);
        return;
    }
    const SRECT S = RectOf(pS);
    const int n = Count(rec), W = Spacing(rec);
    double c;
    if (rec.m_bAimTarget)
        c = Trunc(AimAngle(Trunc(CamX()) + S.w / 2 + l.nShiftX + S.left, Trunc(CamY()) + S.h / 2 + l.nShiftY + S.top,
                           pS, rec, l)) +
            l.nAngle;
    else
        c = DirAngle(l.nDir) + l.nAngle;
    RotatePlacement(l, pS, c);
    AddShift(l);
    // Aims again from the point just placed, so the flight starts from the formation toward the
    // target.
    if (rec.m_bAimTarget) c = Trunc(AimAngle(l.nBaseX + w / 2, l.nBaseY + h / 2, pS, rec, l)) + l.nAngle;
    const double sg = std::sin(c * DEG_TO_RAD), cg = std::cos(c * DEG_TO_RAD);
    const double hx = (W / 2 + w / 2) * static_cast<double>(n - 1), hy = (W / 2 + h / 2) * static_cast<double>(n - 1);
    // Both branches centre the row on the rotated point and lay it across the angle; they differ
    // only in which end is the first object. At angle 0, sg is 0 and cg is 1, so the row starts
    // below and climbs by W + h per object across a leftward flight.
    if ((sg >= 0 && cg >= 0) || (sg < 0 && cg < 0)) {
        l.nBaseX = Trunc(l.nBaseX - sg * hx);
        l.nStepX = Trunc(sg * (W + w));
        l.nBaseY = Trunc(l.nBaseY + cg * hy);
        l.nStepY = Trunc(cg * (-W - h));
    } else {
        l.nBaseX = Trunc(l.nBaseX + sg * hx);
        l.nStepX = Trunc(sg * (-W - w));
        l.nBaseY = Trunc(l.nBaseY - cg * hy);
        l.nStepY = Trunc(cg * (W + h));
    }
    // The velocity follows the final angle c directly; SetVelocity is not called.
    l.dVx = -cg * l.dSpeed;
    l.dVy = -sg * l.dSpeed;
}

// Keeps the stack's position and turns only its velocity, either to the aim or to the direction
// angle plus the offset.
void PlaceStackAimed(SHOTLAUNCH& l, cObj* pS, const cEdShot& rec) {
    PlaceStack(l, pS, rec);
    double c = rec.m_bAimTarget ? Trunc(AimAngle(l.nBaseX + l.nWidth / 2, l.nBaseY + l.nHeight / 2, pS, rec, l))
                                : DirAngle(l.nDir);
    SetVelocity(l, c + l.nAngle);
}

// Sets only the start point. The spread sets each object's velocity after this call.
void PlaceFrontRotated(SHOTLAUNCH& l, cObj* pS, const cEdShot& rec) {
    if (!rec.m_bRotate) {
        PlaceFront(l, pS);
        return;
    }
    const SRECT S = RectOf(pS);
    double c = rec.m_bAimTarget ? Trunc(AimAngle(Trunc(CamX()) + S.w / 2 + l.nShiftX + S.left,
                                                 Trunc(CamY()) + S.h / 2 + l.nShiftY + S.top, pS, rec, l))
                                : DirAngle(l.nDir);
    RotatePlacement(l, pS, c + l.nAngle);
    AddShift(l);
}

// Lightning lines enter from the view bounds 640 and 480 dots from the camera, on the side away
// from the flight. They are aligned with the target's centre, and each line is c = 16 * B dots
// from the next. For example, a 3 and B 2 put lines at -32, 0 and 32; a 4 and B 2 put them at -48,
// -16, 16 and 48.
void PlaceFromEdge(SHOTLAUNCH& l, const cObj* pT, const cEdShot& rec) {
    const SRECT T = RectOf(pT);
    const int w = l.nWidth, h = l.nHeight;
    const int a = std::clamp<int>(rec.m_anFormParam[1], 0, SHOT_LINES_MAX);
    const int B = rec.m_anFormParam[2];
    const int c = 16 * B, e = ((a - 1) / 2) * c, f = (a % 2) ? e : e + 8 * B;
    // The gap between objects along a line. It is zero when the system's m_bRule555 flag is set.
    const int u = PlaySystem().m_bRule555 ? 0 : Spacing(rec);
    const double cx = CamX(), cy = CamY();
    const int cxT = Trunc(cx), cyT = Trunc(cy);
    const double s = l.dSpeed, Ks = K * s;
    const double tx = T.left + T.w / 2, ty = T.top + T.h / 2;
    const bool bLines = a >= 2;
    l.nLineStepX = l.nLineStepY = 0;
    switch (l.nDir) {
    case 2:
    case 3:
        l.nBaseX = l.nDir == 2 ? Trunc(cx + 640 - w) : cxT;
        l.nBaseY = cyT + T.h / 2 + T.top - h / 2;
        l.nStepX = l.nDir == 2 ? -w - u : w + u;
        l.nStepY = 0;
        l.dVx = l.nDir == 2 ? -s : s;
        l.dVy = 0;
        if (bLines) {
            l.nLineStepY = c;
            l.nBaseY -= f;
        }
        break;
    case 6:
    case 7:
        l.nBaseX = cxT + T.w / 2 + T.left - w / 2;
        l.nBaseY = l.nDir == 6 ? Trunc(cy + 480 - h) : cyT;
        l.nStepX = 0;
        l.nStepY = l.nDir == 6 ? -h - u : h + u;
        l.dVx = 0;
        l.dVy = l.nDir == 6 ? -s : s;
        if (bLines) {
            l.nLineStepX = c;
            l.nBaseX -= f;
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        const bool bLeftward = l.nDir == 8 || l.nDir == 9;   // shots come from the right edge
        const bool bUpward = l.nDir == 8 || l.nDir == 10;    // shots come from the bottom edge
        const double dx = bLeftward ? 640 - tx : tx;
        const double dy = bUpward ? 480 - ty : ty;
        // A diagonal start goes back along the 45-degree path through the target to the nearer
        // bound. For direction 8 with the target at screen (600, 100): dx is 40 and dy is 380, so
        // the line starts at the right bound, 40 dots below the target.
        if (dx < dy) {
            l.nBaseX = bLeftward ? Trunc(cx + 640 - w) : Trunc(cx);
            l.nBaseY = bUpward ? Trunc(cy + ty + dx - h) : Trunc(cy + ty - dx);
        } else {
            l.nBaseX = bLeftward ? Trunc(cx + tx + dy - w) : Trunc(cx + tx - dy);
            l.nBaseY = bUpward ? Trunc(cy + 480 - h) : Trunc(cy);
        }
        // Steps along a diagonal line are K-scaled, so consecutive objects stay w + u and h + u
        // apart along the path.
        l.nStepX = bLeftward ? Trunc(K * (-w - u)) : Trunc(K * (w + u));
        l.nStepY = bUpward ? Trunc(K * (-h - u)) : Trunc(K * (h + u));
        l.dVx = bLeftward ? -Ks : Ks;
        l.dVy = bUpward ? -Ks : Ks;
        if (bLines) {
            // 8 and 11 lay their lines one way, 9 and 10 the other.
            const bool bFirst = l.nDir == 8 || l.nDir == 11;
            l.nLineStepX = Trunc(K * c);
            l.nLineStepY = bFirst ? Trunc(-K * c) : Trunc(K * c);
            l.nBaseX -= Trunc(K * f);
            l.nBaseY += bFirst ? Trunc(K * f) : -Trunc(K * f);
        }
        break;
    }
    default:
        return;
    }
    AddShift(l);
}

// Turns the flight only by the offset. The lightning never aims at the target.
void PlaceFromEdgeAimed(SHOTLAUNCH& l, const cObj* pT, const cEdShot& rec) {
    PlaceFromEdge(l, pT, rec);
    SetVelocity(l, l.nAngle + DirAngle(l.nDir));
}

// The object is centred on the shooter's centre, then shifted.
void PlaceCentre(SHOTLAUNCH& l, const cObj* pS) {
    const SRECT S = RectOf(pS);
    l.nBaseX = Trunc(S.left + S.w / 2 + CamX() - l.nWidth / 2);
    l.nBaseY = Trunc(S.top + S.h / 2 + CamY() - l.nHeight / 2);
    AddShift(l);
}

// --- formations ---

namespace {
// Count(rec) shots from the base point, each one step further on.
void CreateInLine(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    // nX and nY advance in the shared launch record, which CreateLaunched receives by reference.
    l.nX = l.nBaseX;
    l.nY = l.nBaseY;
    for (int i = 0, n = Count(rec); i < n; i++) {
        CreateLaunched(pList, nKind, l, S, rec);
        l.nX += l.nStepX;
        l.nY += l.nStepY;
    }
}
}   // namespace

void ShotForm_StraightA(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    if (WithAngle(rec, l))
        PlaceRowRotated(l, S, rec);
    else
        PlaceRow(l, S, rec);
    CreateInLine(pList, nKind, S, rec, l);
}

void ShotForm_StraightB(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    if (WithAngle(rec, l))
        PlaceStackAimed(l, S, rec);
    else
        PlaceStack(l, S, rec);
    CreateInLine(pList, nKind, S, rec, l);
}

// All objects start from one point and fan out A = form parameter 0 degrees apart, centred on the
// aim. n 3 with A 15 gives -15, 0 and 15. n 4 gives -22.5, -7.5, 7.5 and 22.5.
void ShotForm_Spread(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    const int n = Count(rec);
    if (n <= 0) return;
    if (WithAngle(rec, l))
        PlaceFrontRotated(l, S, rec);
    else
        PlaceFront(l, S);
    // Aims after placement, from the start point. In the rotated case, that point already depends
    // on the aim.
    double c = rec.m_bAimTarget ? Trunc(AimAngle(l.nBaseX + l.nWidth / 2, l.nBaseY + l.nHeight / 2, S, rec, l))
                                : DirAngle(l.nDir);
    const double A = rec.m_anFormParam[0];
    const double half = (n % 2) ? (n - 1) / 2 : n / 2 - 0.5;
    const double first = c + l.nAngle - A * half;
    l.nX = l.nBaseX;
    l.nY = l.nBaseY;
    for (int i = 0; i < n; i++) {
        SetVelocity(l, first + A * i);
        CreateLaunched(pList, nKind, l, S, rec);
    }
}

// Fires Count objects along each of nLines parallel lines, for Count times nLines objects in all.
// A line count of 0 fires nothing, and a count of 1 fires a single line with zero line steps.
void ShotForm_Lightning(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    cObj* T = FormTarget(S, rec);
    if (!T) return;
    if (l.nAngle != 0)
        PlaceFromEdgeAimed(l, T, rec);
    else
        PlaceFromEdge(l, T, rec);
    const int nLines = std::clamp<int>(rec.m_anFormParam[1], 0, SHOT_LINES_MAX);
    int x = l.nBaseX, y = l.nBaseY;
    for (int i = 0, n = Count(rec); i < n; i++) {
        l.nX = x;
        l.nY = y;
        for (int j = 0; j < nLines; j++) {
            CreateLaunched(pList, nKind, l, S, rec);
            l.nX += l.nLineStepX;
            l.nY += l.nLineStepY;
        }
        x += l.nStepX;
        y += l.nStepY;
    }
}

// n objects leave the shooter's centre at even angles starting from the direction. For example, n
// 4 from direction 2 with no offset gives 0, 90, 180 and 270: left, up, right and down.
void ShotForm_Explosion(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    const int n = Count(rec);
    if (n <= 0) return;
    PlaceCentre(l, S);
    const double c = DirAngle(l.nDir) + l.nAngle;
    l.nX = l.nBaseX;
    l.nY = l.nBaseY;
    for (int i = 0; i < n; i++) {
        SetVelocity(l, c + i * (360.0 / n));
        CreateLaunched(pList, nKind, l, S, rec);
    }
}

// A ring of radius form parameter 0 times 16 around the target's centre, plus the shift. Each
// object moves toward the centre: at u 0 it sits r dots right of the centre and moves left. For
// example, n 4 and r 32 place objects right, below, left and above the centre.
void ShotForm_Encircle(SHOTLIST* pList, int nKind, cObj* S, const cEdShot& rec, SHOTLAUNCH& l) {
    const int n = Count(rec);
    cObj* T = FormTarget(S, rec);
    if (!T || n <= 0) return;
    const SRECT t = RectOf(T);
    const double r = static_cast<double>(rec.m_anFormParam[0]) * 16;
    const int x0 = Trunc(t.left + t.w / 2 + CamX() - l.nWidth / 2 + l.nShiftX);
    const int y0 = Trunc(t.top + t.h / 2 + CamY() - l.nHeight / 2 + l.nShiftY);
    double u = DirAngle(l.nDir) + l.nAngle;
    for (int i = 0; i < n; i++, u += 360.0 / n) {
        double ru = u * DEG_TO_RAD;
        l.nX = Trunc(r * std::cos(ru) + 0.5) + x0;
        l.nY = Trunc(r * std::sin(ru) + 0.5) + y0;
        l.dVx = -std::cos(ru) * l.dSpeed;
        l.dVy = -std::sin(ru) * l.dSpeed;
        CreateLaunched(pList, nKind, l, S, rec);
    }
}

// rec.m_nFormation indexes this table in this order, from 0 to 5.
const SHOTFORMFUNC pfnShotFormation[SHOT_FORMATION_COUNT] = {
    ShotForm_StraightA, ShotForm_StraightB, ShotForm_Spread, ShotForm_Lightning, ShotForm_Explosion, ShotForm_Encircle,
};

void RunShotFormation(SHOTLIST* pList, int nKind, cObj* pShooter, const cEdShot& rec, SHOTLAUNCH& launch) {
    // Any index at or above the table size fires nothing.
    if (rec.m_nFormation >= SHOT_FORMATION_COUNT) return;
    pfnShotFormation[rec.m_nFormation](pList, nKind, pShooter, rec, launch);
}

// --- emitters ---

void EmitShot(SHOTLIST* pList, cCharaBase* pShooter, cFlowRun* pFlow, const cEdShot& rec) {
    if (!pShooter) return;
    SHOTLAUNCH l;
    // Size is counted in 16-dot units; 0 or a negative size gives 16.
    l.nWidth = l.nHeight = 16 * std::max<int>(rec.m_nSize, 1);
    l.nDir = ResolveShotDir(rec.m_nDir, pShooter, pFlow);
    if (l.nDir < 0) return;
    // For kind 1 shooters, the screen rects of the shooter and both targets are refreshed first,
    // because every placement reads m_rcScreen.
    if (pShooter->m_nKind == 1) {
        pShooter->UpdateScreenRect();
        if (cObj* t = GetTargetSlot(pShooter, rec.m_nTargetA)) t->UpdateScreenRect();
        if (cObj* t = GetTargetSlot(pShooter, rec.m_nTargetB)) t->UpdateScreenRect();
    }
    l.nAngle = MirroredAngle(rec, pShooter, rec.m_nAngle);
    // Speed is stored in tenths: 30 gives 3.0 dots per frame.
    l.dSpeed = rec.m_nSpeed * 0.1;
    l.nRange = rec.m_nRange;
    l.nLife = rec.m_nLife;
    // Runs nClones + 1 times, capped at 21. A negative clone count runs no formation.
    const int nClones = std::min<int>(rec.m_nClones, SHOT_CLONES_MAX);
    for (int i = 0; i <= nClones; i++) {
        l.nClone = i;
        l.nShiftX = Trunc(rec.GetShiftX(i, FacingArg(pShooter)));
        l.nShiftY = Trunc(rec.GetShiftY(i, FacingArg(pShooter)));
        RunShotFormation(pList, SHOTKIND_SHOT, pShooter, rec, l);
        // Each clone's angle is rebuilt from the base angle rather than added to the last one,
        // with its own mirroring and random spread. Angle 10 with increment 5 gives 10, 15 and 20.
        l.nAngle = MirroredAngle(rec, pShooter, static_cast<int64_t>(rec.m_nAngle) + static_cast<int64_t>(rec.m_nAngleInc) * (i + 1));
        // The speed builds on the record's value, which AimAngle may have rewritten during the
        // previous run.
        l.dSpeed += rec.m_nSpeedInc * 0.1;
        // Range and life add up in 64 bits and are clamped to half the int32 range.
        l.nRange = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(l.nRange) + rec.m_nRangeInc, INT32_MIN / 2, INT32_MAX / 2));
        l.nLife = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(l.nLife) + rec.m_nLifeInc, INT32_MIN / 2, INT32_MAX / 2));
    }
}

namespace {
template <class T>
const T* PaletteEntry(const cChkVector<T>& vCommon, const cChkVector<T>& vStage, const cEdShot& rec) {
    // Palette 0 is the common palette; any other value selects the stage palette. An entry number
    // out of range gives null.
    const cChkVector<T>& v = rec.m_nPalette == 0 ? vCommon : vStage;
    if (rec.m_nNum < 0 || rec.m_nNum >= static_cast<int>(v.size())) return nullptr;
    return &v[rec.m_nNum];
}

void EmitSummon(cCharaBase* pShooter, cFlowRun* pFlow, const cEdShot& rec, int nKind, int nSize) {
    SHOTLAUNCH l;
    l.nWidth = l.nHeight = nSize;
    l.nDir = ResolveShotDir(rec.m_nDir, pShooter, pFlow);
    if (l.nDir < 0) return;
    // A summon is one run of the formation at speed 1 with clone 0. The null list tells
    // CreateLaunched that this is a summon.
    l.dSpeed = 1.0;
    l.nClone = 0;
    l.nShiftX = Trunc(rec.GetShiftX(0, FacingArg(pShooter)));
    l.nShiftY = Trunc(rec.GetShiftY(0, FacingArg(pShooter)));
    RunShotFormation(nullptr, nKind, pShooter, rec, l);
}
}   // namespace

void EmitCharaSummon(cCharaBase* pShooter, cFlowRun* pFlow, const cEdShot& rec) {
    if (!pShooter) return;
    const cCharaData* d = PaletteEntry(recCommonPalette.m_vCharaPalette, PlayStage().m_vCharaPalette, rec);
    // Only character entries whose m_nOperator is 1 are summoned. Size is 32 times m_nGiant, at
    // least 32.
    if (!d || d->m_nOperator != 1) return;
    EmitSummon(pShooter, pFlow, rec, SHOTKIND_CHARA, 32 * std::max<int>(d->m_nGiant, 1));
}

void EmitItemSummon(cCharaBase* pShooter, cFlowRun* pFlow, const cEdShot& rec) {
    if (!pShooter) return;
    const cItemData* d = PaletteEntry(recCommonPalette.m_vItemPalette, PlayStage().m_vItemPalette, rec);
    if (!d) return;
    EmitSummon(pShooter, pFlow, rec, SHOTKIND_ITEM, 32 * std::max<int>(d->m_nSize, 1));
}

void EmitBlockSummon(cCharaBase* pShooter, cFlowRun* pFlow, const cEdShot& rec) {
    if (!pShooter) return;
    const cBlockData* d = PaletteEntry(recCommonPalette.m_vBlockPalette, PlayStage().m_vBlockPalette, rec);
    if (!d) return;
    // Block mode 2 empties the scene's m_vecSummonCell before the formation summons any block.
    if (rec.m_nBlockMode == 2)
        if (cPlayScene* pScene = GetPlayScene()) pScene->m_vecSummonCell.clear();
    EmitSummon(pShooter, pFlow, rec, SHOTKIND_BLOCK, 32);
}

// --- creation ---

void CreateLaunched(SHOTLIST* pList, int nKind, SHOTLAUNCH& l, cObj* S, const cEdShot& rec) {
    cPlayScene* pScene = GetPlayScene();
    switch (nKind) {
    case SHOTKIND_SHOT: {
        // A shot needs a list to go into; a null list makes no shot.
        if (!pList) return;
        auto p = std::make_unique<cShot>();
        // The new shot's id is the scene's running shot count, or 0 without a scene.
        p->Setup(pScene ? pScene->m_nShotCount : 0, S, SHOTKIND_SHOT, rec, l);
        cShot* pShot = p.get();
        // The scene's own list is filled through AddShot; any other list gets a plain push_back.
        // pShot is taken before the move.
        if (pScene && pList == &pScene->m_lstShot) {
            pScene->AddShot(std::move(p));
        } else {
            pList->push_back(std::move(p));
        }
        // The count stops at INT32_MAX instead of overflowing.
        if (pScene && pScene->m_nShotCount < INT32_MAX) pScene->m_nShotCount++;
        cObjRef self(pShot);
        auto link = [&](cCharaBase* c, int nKindLink) {
            if (c) c->AddChildShot(self, nKindLink);
        };
        int nOrbit = pShot->m_Shot.m_nType;
        // Only trajectories 3 and 6 keep their target. The shot is linked to the target as a child
        // with link kind 0; every other trajectory drops the target.
        if ((nOrbit == 3 || nOrbit == 6) && pShot->m_lpTarget.IsSet())
            link(pShot->m_lpTarget.GetAs<cCharaBase>(), 0);
        else
            pShot->m_lpTarget.Reset();
        // An attacker gets the shot as a child with link kind 4. A target or attacker that is not
        // a character links nothing.
        if (pShot->m_lpAttacker.IsSet()) link(pShot->m_lpAttacker.GetAs<cCharaBase>(), 4);
        return;
    }
    case SHOTKIND_BLOCK: {
        const cBlockData* d = PaletteEntry(recCommonPalette.m_vBlockPalette, PlayStage().m_vBlockPalette, rec);
        if (pScene && d) pScene->SummonBlock(l.nX, l.nY, rec, *d);
        return;
    }
    case SHOTKIND_CHARA: {
        const cCharaData* d = PaletteEntry(recCommonPalette.m_vCharaPalette, PlayStage().m_vCharaPalette, rec);
        if (!pScene || !d) return;
        // The summoned character faces the way the shooter faces, reversed when m_bReverseDir is
        // set.
        int nDir = IsRight(S) ? 1 : 0;
        if (rec.m_bReverseDir) nDir = !nDir;
        // The summoner is passed as null when the shooter is not a character.
        pScene->SummonChara(lstChara(), l.nX, l.nY, 0, nDir, rec, *d, &pScene->m_nCharaCount, AsChara(S));
        return;
    }
    case SHOTKIND_ITEM: {
        const cItemData* d = PaletteEntry(recCommonPalette.m_vItemPalette, PlayStage().m_vItemPalette, rec);
        if (pScene && d) pScene->SummonItem(lstItem(), l.nX, l.nY, IsRight(S) ? 1 : 0, rec, *d, &pScene->m_nItemCount);
        return;
    }
    default:
        return;
    }
}
