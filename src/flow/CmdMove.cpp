// The movement commands: straight moves, the ground walk that turns back at
// ledges, the circle, the charge, the homing move, the move that keeps a
// character on the screen, the cancel of all motion, the change of facing
// and the jump. Each runs on every step of its command.
#include <algorithm>
#include <climits>
#include <cmath>

#include "flow/CmdDispatch.h"
#include "flow/DirVector.h"
#include "foundation/Saturate.h"
#include "play/CharaBase.h"
#include "play/CharaSearch.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "project/SystemData.h"
#include "stage/Flow.h"
#include "stage/MoveVocabulary.h"
#include "stage/Stage.h"

namespace {

// Converts whole degrees to radians for std::cos and std::sin; the angles used in this file are
// measured from the left, so 0 is left, 90 is up, 180 is right and 270 is down.
constexpr double DEG = 0.017453292519943295;   // pi / 180
// Converts radians to degrees; used only by the charge move, to turn std::atan2's result back into
// degrees.
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;

bool Flies(const cCharaBase* p) { return p->m_bFlight != 0; }
// Reads m_nDir as 0 for left and any other value for right; the commands here only ever write 0 or
// 1.
bool FacesRight(const cCharaBase* p) { return p->m_nDir != 0; }
bool FixedFacing(const cCharaBase* p) { return p->m_Data.m_bFixDir != 0; }
// The facing the character started with, its record's (commands mirror
// their angles and offsets for a character that started facing right).
bool StartsRight(const cCharaBase* p) { return p->m_Data.m_nDir != 0; }
// The copy index scales every Inc field: a value plus its increment times this index. For example,
// angle 10 with increment 15 at index 2 gives 40.
int CopyValue(const cCharaBase* p) { return p->m_nCopyIndex; }

const cSystemData* Sys() { return CmdSystem(); }

// Converts a step count to int32. Negatives and NaN, which fails d >= 0, give 0; values of INT_MAX
// or more give INT_MAX; other values truncate, so 7.9 gives 7.
int32_t ClampSteps(double d) {
    if (!(d >= 0)) return 0;
    if (d >= INT_MAX) return INT_MAX;
    return static_cast<int32_t>(d);
}

// The frame centre in map dots.
void CentreInMap(const cCharaBase* p, double* pX, double* pY) {
    int x, y;
    GetFrameCenter(p, &x, &y);
    // GetFrameCenter works in screen dots, and adding the camera moves the point into map dots.
    // Without a scene the camera counts as 0.
    cPlayScene* pScene = CmdScene();
    *pX = x + (pScene ? pScene->m_ScrollX.m_dCam : 0);
    *pY = y + (pScene ? pScene->m_ScrollY.m_dCam : 0);
}

// Front, back, front-Y, back-Y and the input direction resolved to one of
// the eight directions.
int ResolveMoveDir(int nDir, const cCharaBase* p, const cFlowRun* pFlow) {
    bool bRight = FacesRight(p);
    // Relative directions become absolute by the current facing. FRONT_Y gives down for a
    // character facing right and up for one facing left.
    switch (nDir) {
    case DIR_FRONT: nDir = bRight ? DIR_RIGHT : DIR_LEFT; break;
    case DIR_BACK: nDir = bRight ? DIR_LEFT : DIR_RIGHT; break;
    case DIR_FRONT_Y: nDir = bRight ? DIR_DOWN : DIR_UP; break;
    case DIR_BACK_Y: nDir = bRight ? DIR_UP : DIR_DOWN; break;
    case DIR_INPUT: {
        static const int aInput[9] = {-1,       DIR_LEFT,      DIR_RIGHT,   DIR_UP,        DIR_DOWN,
                                      DIR_UP_LEFT, DIR_DOWN_LEFT, DIR_UP_RIGHT, DIR_DOWN_RIGHT};
        // Input codes 1..8 index the table. With no flow, code 0 or any other code, the move goes
        // to the front, so the table's -1 entry is never read.
        int n = pFlow ? pFlow->m_nInputDir : 0;
        nDir = n >= 1 && n <= 8 ? aInput[n] : (bRight ? DIR_RIGHT : DIR_LEFT);
        break;
    }
    default: break;
    }
    // A walker has no diagonals: they collapse to their horizontal side, while plain up and down
    // pass through, and the velocity helpers then drop the vertical part.
    if (!Flies(p)) {
        if (nDir == DIR_UP_LEFT || nDir == DIR_DOWN_LEFT) nDir = DIR_LEFT;
        if (nDir == DIR_UP_RIGHT || nDir == DIR_DOWN_RIGHT) nDir = DIR_RIGHT;
    }
    return nDir;
}

// The horizontal side of a resolved direction: 1 left, 2 right, 0 none.
int SideOf(int nDir) {
    // These codes are also facing requests: ApplyMoveVelocity turns 1 into m_nDir 0 and 2 into
    // m_nDir 1.
    if (nDir == DIR_LEFT || nDir == DIR_UP_LEFT || nDir == DIR_DOWN_LEFT) return 1;
    if (nDir == DIR_RIGHT || nDir == DIR_UP_RIGHT || nDir == DIR_DOWN_RIGHT) return 2;
    return 0;
}

// Velocity for one of the eight directions at speed s. A walker loses the vertical part, and a
// fixed-facing character requests no turn.
void DirToVelocity(const cCharaBase* p, int nDir, double s, double* pVx, double* pVy, int* pReq) {
    double vx, vy;
    DirVector(nDir, s, &vx, &vy);
    if (!Flies(p)) vy = 0;
    *pVx = vx;
    *pVy = vy;
    *pReq = FixedFacing(p) ? 0 : SideOf(nDir);
}

// The base angle is measured from the left (up is 90), and the command's angle is added to it. For
// example, DIR_UP with offset 90 gives 180 degrees, so vx = -cos(180)*s = s (rightward) and vy =
// -sin(180)*s = 0.
void AngleToVelocity(const cCharaBase* p, int nDir, double s, int nOffset, double* pVx, double* pVy, int* pReq) {
    int nBase;
    switch (nDir) {
    case DIR_LEFT: nBase = 0; break;
    case DIR_RIGHT: nBase = 180; break;
    case DIR_UP: nBase = 90; break;
    case DIR_DOWN: nBase = 270; break;
    case DIR_UP_LEFT: nBase = 45; break;
    case DIR_DOWN_LEFT: nBase = 315; break;
    case DIR_UP_RIGHT: nBase = 135; break;
    case DIR_DOWN_RIGHT: nBase = 225; break;
    // Any other value gives no motion and no turn request.
    default: *pVx = *pVy = 0; *pReq = 0; return;
    }
    double a = (nBase + nOffset) * DEG;
    *pVx = -std::cos(a) * s;
    *pVy = Flies(p) ? -std::sin(a) * s : 0;
    *pReq = FixedFacing(p) ? 0 : SideOf(nDir);
}

// The product is computed in 64 bits so it cannot overflow. The mirror gives 360 - a, and the
// result is then reduced to 0..359. For example, a mirrored 30 becomes 330, and -30 becomes -30 %
// 360 = -30, then +360 = 330.
int CalcMoveAngle(const cCharaBase* p, const cEdMove& m) {
    int64_t a = m.m_nAngle + static_cast<int64_t>(m.m_nAngleInc) * CopyValue(p);
    if (m.m_bMirrorAngle && StartsRight(p)) a = 360 - a;
    a %= 360;
    if (a < 0) a += 360;
    return static_cast<int>(a);
}

// Offset in dots: blocks times 32 plus dots, so 2 blocks and 5 dots give 69. Each axis is mirrored
// on its own, and only for a character that started facing right. The run keeps the result for
// TargetToVelocity and GetMoveTarget.
void CalcMoveOffset(const cCharaBase* p, const cEdMove& m, cCmdRun* pRun) {
    int x = m.m_nTargetXDot + m.m_nTargetXBl * 32;
    int y = m.m_nTargetYDot + m.m_nTargetYBl * 32;
    if (StartsRight(p)) {
        if (m.m_bMirrorX) x = -x;
        if (m.m_bMirrorY) y = -y;
    }
    pRun->m_nOfsX = x;
    pRun->m_nOfsY = y;
}

void TargetToVelocity(const cCharaBase* p, const cEdMove& m, cCmdRun* pRun, double* pVx, double* pVy, int* pReq) {
    double cx, cy;
    CentreInMap(p, &cx, &cy);
    cPlayScene* pScene = CmdScene();
    double dx = 0, dy = 0;
    // Coordinate modes: 0 is relative to the character's start point, 1 is the offset itself as a
    // displacement, 2 is a stage cell counted from the scroll's cell origin, and 3 is relative to
    // the camera. Modes 2 and 3 add 16 to aim at the centre of a 32-dot cell; without a scene they
    // use cell 10 or camera 0. Any other mode gives no motion.
    switch (m.m_nCoord) {
    case 0: dx = pRun->m_nOfsX + p->m_dStartX - cx; dy = pRun->m_nOfsY + p->m_dStartY - cy; break;
    case 1: dx = pRun->m_nOfsX; dy = pRun->m_nOfsY; break;
    case 2:
        dx = (pScene ? pScene->m_ScrollX.m_nCellOrigin : 10) * 32 + pRun->m_nOfsX + 16 - cx;
        dy = (pScene ? pScene->m_ScrollY.m_nCellOrigin : 10) * 32 + pRun->m_nOfsY + 16 - cy;
        break;
    case 3:
        dx = (pScene ? pScene->m_ScrollX.m_dCam : 0) + pRun->m_nOfsX + 16 - cx;
        dy = (pScene ? pScene->m_ScrollY.m_dCam : 0) + pRun->m_nOfsY + 16 - cy;
        break;
    default: break;
    }
    // Unused axes are dropped before the distance, so the whole speed goes along the axes that are
    // used.
    if (!m.m_bUseX) dx = 0;
    if (!m.m_bUseY) dy = 0;
    const double s = pRun->m_Move.dSpeed;
    double d = std::sqrt(dx * dx + dy * dy);
    double vx = 0, vy = 0;
    // The direction is scaled to speed s: dx 30 and dy 40 give d 50, and s 5 gives vx 3, vy 4. A
    // locked axis still counts in d, so with X locked vy stays 4, not 5.
    if (d != 0) {
        vx = m.m_bLockX ? 0 : dx / d * s;
        vy = m.m_bLockY ? 0 : dy / d * s;
    }
    int nReq = 0;
    // A small dead zone keeps a nearly vertical aim from changing the facing.
    if (!FixedFacing(p)) nReq = vx < -1e-8 ? 1 : vx > 1e-8 ? 2 : 0;
    // Steps left are floor(d / |s|), so d 50 at s 15 gives 3. Under one step with stop-at-target,
    // the used, unlocked axes stop; stopping X also drops the turn request.
    if (m.m_bArrival && s != 0) {
        pRun->m_nLeft = ClampSteps(std::floor(std::fabs(d) / std::fabs(s)));
        if (pRun->m_nLeft < 1 && m.m_bStopAtTarget) {
            if (m.m_bUseX && !m.m_bLockX) {
                vx = 0;
                nReq = 0;
            }
            if (m.m_bUseY && !m.m_bLockY) vy = 0;
        }
    }
    *pVx = vx;
    *pVy = vy;
    *pReq = nReq;
}

// The velocity of a step goes to the character: its facing, its step or
// inertial speed and its moving or standing animation.
void ApplyMoveVelocity(cCharaBase* p, double vx, double vy, int nReq, const cCmdRun* pRun, const cEdMove& m,
                       bool bForce) {
    // The facing changes only without the move option. A fixed facing blocks the change unless
    // bForce is set, which the ground walk uses.
    if (!m.m_bMoveOption && (!FixedFacing(p) || bForce)) {
        if (nReq == 1) p->m_nDir = 0;
        if (nReq == 2) p->m_nDir = 1;
    }
    // With inertia, each step's velocity is converted by PerSecToStep and added into m_dCmdVx/Vy,
    // capped at |dSpeed2|. A change against the current inertia is scaled by m_dMoveFactor;
    // otherwise the decay flag is cleared. For example, with a cap of 4, inertia 3.5 plus a change
    // of 1 gives 4.
    if (m.m_bInertia) {
        const double dMax = std::fabs(pRun->m_Move.dSpeed2);
        auto Axis = [&](double v, double& dInertia, int32_t& bDecay) {
            double dChange = PerSecToStep(v);
            if ((v > 0 && dInertia < 0) || (v < 0 && dInertia > 0)) dChange *= m.m_dMoveFactor;
            else bDecay = 0;
            dInertia = std::clamp(dInertia + dChange, -dMax, dMax);
        };
        Axis(vx, p->m_dCmdVx, p->m_bCmdDecayX);
        Axis(vy, p->m_dCmdVy, p->m_bCmdDecayY);
    } else {
        // Without inertia the velocity adds to the step's m_dVx/m_dVy, so moves running in the
        // same step sum.
        p->m_dVx += vx;
        p->m_dVy += vy;
    }
    // The request flag holds the request's priority: moving 2, standing 1.
    int nPrio = 0, nPattern = 0;
    if (m.m_nAnimeKind == 0) {
        nPrio = 2;
        nPattern = Flies(p) ? 3 : 1;
    } else if (m.m_nAnimeKind == 1) {
        nPrio = 1;
        nPattern = Flies(p) ? 2 : 0;
    }
    // A request replaces one of equal or lower priority, so moving beats standing within a step.
    // Any kind other than 0 or 1 requests nothing.
    if (nPrio && p->m_bAnimReq <= nPrio) {
        p->m_bAnimReq = nPrio;
        p->m_nAnimReq = nPattern;
    }
}

// Time from distance and speed, or speed from distance and time. A zero
// time or speed gives one step and no motion.
void CalcMoveTimeSpeed(cCmdRun* pRun, const cCharaBase* p, const cEdMove& m) {
    // Unit 0 counts 16-dot units, so dist 4 gives 64 dots.
    double D = m.m_nDist + static_cast<double>(m.m_nDistInc) * CopyValue(p);
    if (m.m_nDistUnit == 0) D *= 16;
    // Mode 1 derives speed from time: 64 dots over 8 steps gives 8 per step. Mode 2 derives time
    // from speed: 64 at speed 5 gives trunc(12.8) = 12.
    if (m.m_nTimeSpeed == 1) {
        if (pRun->m_nTime <= 0) {
            pRun->m_nTime = 1;
            pRun->m_Move.dSpeed = 0;
        } else {
            pRun->m_Move.dSpeed = D / pRun->m_nTime;
        }
    } else if (m.m_nTimeSpeed == 2) {
        const double s = pRun->m_Move.dSpeed;
        if (s == 0) {
            pRun->m_nTime = 1;
            return;
        }
        double t = std::trunc(D / s);
        const cSystemData* pSys = Sys();
        // A negative time is made positive unless Rule695 is set. The value is clamped to the int
        // range before the cast, because a double out of range cannot be converted.
        if (!(pSys && pSys->m_bRule695)) t = std::fabs(t);
        pRun->m_nTime = static_cast<int32_t>(std::clamp(t, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    }
}

void MoveTowardByAxes(cCharaBase* p, cCmdRun* pRun, const cEdMove& m, int x, int y) {
    int bArrive = m.m_bArrival;
    // The axis locks choose which Toward method runs. With both axes locked, the run's velocity
    // and turn request are zeroed.
    if (!m.m_bLockX && !m.m_bLockY) p->MoveToward(pRun, p, x, y, 0, bArrive);
    else if (m.m_bLockY && !m.m_bLockX) p->MoveTowardX(pRun, p, x, 0, bArrive);
    else if (m.m_bLockX && !m.m_bLockY) p->MoveTowardY(pRun, p, y, 0, bArrive);
    else {
        pRun->m_Move.dVX = pRun->m_Move.dVY = 0;
        pRun->m_nFaceReq = 0;
    }
}

cCharaBase* LiveTarget(cCharaBase* p, const cEdMove& m) {
    // Callers check for null and for a dead target themselves.
    cCharaBase* t = CmdTarget(p, m.m_nTarget);
    return t;
}

}  // namespace

// --- initialisers ---

void CmdInit_Move(cCmdRun* pRun, cCharaBase* pChara) {
    const cEdMove* pMove = pRun->m_lpCmd ? pRun->m_lpCmd->m_pMove.get() : nullptr;
    // Mode 0 takes both time and speed as given, so nothing is derived.
    if (!pMove || !pChara || pMove->m_nTimeSpeed == 0) return;
    CalcMoveTimeSpeed(pRun, pChara, *pMove);
}

void CmdInit_CircleMove(cCmdRun* pRun, cCharaBase* pChara) {
    const cEdMove* pMove = pRun->m_lpCmd ? pRun->m_lpCmd->m_pMove.get() : nullptr;
    if (!pMove || !pChara) return;
    const cEdMove& m = *pMove;
    const int64_t c = CopyValue(pChara);
    const int b = CmdSubStep();
    int nSense = m.m_nDir;
    int nAdd = 0;
    // The X mirror reverses the sense and moves both ends by 180 degrees; the Y mirror reverses
    // the sense again, so both mirrors together keep the sense and only shift the angles.
    if (StartsRight(pChara)) {
        if (m.m_bMirrorX) {
            nSense ^= 1;
            nAdd = 180;
        }
        if (m.m_bMirrorY) nSense ^= 1;
    }
    // Radius: m_nHoming plus its increment, clamped to 0..20, times 16 dots and the sub-steps b.
    // For example, 3 gives 48*b. Radius 0 makes the circle executor do nothing.
    int64_t R = std::clamp<int64_t>(m.m_nHoming + m.m_nHomingInc * c, 0, 20) * 16 * b;
    int64_t A0 = (nAdd + m.m_nAngle + m.m_nAngleInc * c) * b;
    int64_t A1 = (nAdd + m.m_nDist + m.m_nDistInc * c) * b;
    double dRange = std::fabs(static_cast<double>(A1 - A0));
    pRun->m_nMoveDir = nSense;
    pRun->m_nMoveA = static_cast<int32_t>(R);
    pRun->m_nAngleStart = SaturateInt32(A0);
    pRun->m_nAngleEnd = SaturateInt32(A1);
    if (m.m_nTimeSpeed == 0) {
        // The angular speed that covers the range in the command's time.
        if (pRun->m_nTime <= 0) pRun->m_nTime = 1;
        // Range and speed both carry b: a range of 90*b over 30 steps gives 90*b/30/b = 3 per
        // step.
        pRun->m_Move.dSpeed = dRange / pRun->m_nTime / b;
    } else {
        double w = pRun->m_Move.dSpeed;
        if (w == 0) {
            pRun->m_nTime = 1;
            return;
        }
        // Time is |range / speed / b|, clamped to 0..INT_MAX.
        pRun->m_nTime = ClampSteps(std::fabs(dRange / w / b));
    }
}

void CmdInit_HomingMove(cCmdRun* pRun, cCharaBase* pChara) {
    const cEdMove* pMove = pRun->m_lpCmd ? pRun->m_lpCmd->m_pMove.get() : nullptr;
    if (!pMove || !pChara) return;
    // m_nMoveA holds the homing executor's resampling interval in steps, scaled by the sub-steps.
    // A value of 0 aims at the target's current point on every step.
    int64_t w = (pMove->m_nHoming + static_cast<int64_t>(pMove->m_nHomingInc) * CopyValue(pChara)) * CmdSubStep();
    pRun->m_nMoveA = static_cast<int32_t>(std::clamp<int64_t>(w, 0, INT_MAX));
    if (pMove->m_nTimeSpeed != 0) CalcMoveTimeSpeed(pRun, pChara, *pMove);
}

int16_t JumpCmdTime(const cCharaBase* pChara, int nHeight) {
    // JumpFrames is clamped into the int16 range before the caller scales it.
    return static_cast<int16_t>(std::clamp(pChara->JumpFrames(nHeight), -32768, 32767));
}

void CmdInit_Jump(cCmdRun* pRun, cCharaBase* pChara) {
    if (!pRun->m_lpCmd || !pChara) return;
    const cEdCmd& cmd = *pRun->m_lpCmd;
    // Param(2) is the jump height that gives both speed and length.
    int h = cmd.Param(2);
    pRun->m_Move.dSpeed = pChara->JumpSpeed(h);
    // The command's own time holds the same length: the flows' insertion
    // gave it that before the runs were made (CmdInitTime).
    int64_t n = static_cast<int64_t>(JumpCmdTime(pChara, h)) * 6 * CmdSubStep();
    pRun->m_nTime = SaturateInt32(n);
}

// --- executors ---

int CmdExec_StraightMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    if (!p || !r) return 0;
    // Each move executor clears the screen lock on every one of its steps.
    p->ClearScreenLock();
    const cEdMove& m = *call.pCmd->m_pMove;
    double vx, vy;
    int nReq;
    // Velocity is computed on the first step and stored in the run; later steps reuse it.
    if (!r->m_bInit) {
        r->m_bInit = 1;
        r->m_nAngle = CalcMoveAngle(p, m);
        if (m.m_nMode == 1) {
            CalcMoveOffset(p, m, r);
            TargetToVelocity(p, m, r, &vx, &vy, &nReq);
        } else {
            int nDir = ResolveMoveDir(r->m_nMoveDir, p, call.pFlow);
            // A nonzero angle rotates the direction's base angle; a zero angle uses the plain
            // direction vector.
            if (r->m_nAngle != 0) AngleToVelocity(p, nDir, r->m_Move.dSpeed, r->m_nAngle, &vx, &vy, &nReq);
            else DirToVelocity(p, nDir, r->m_Move.dSpeed, &vx, &vy, &nReq);
        }
        if (!Flies(p)) vy = 0;
        r->m_Move.dVX = vx;
        r->m_Move.dVY = vy;
        r->m_nFaceReq = nReq;
        r->m_nPrevDir = p->m_nDir;
    } else {
        if (!Flies(p)) r->m_Move.dVY = 0;
        const cSystemData* pSys = Sys();
        bool bModeOk = m.m_nMode == 0 || (pSys && pSys->m_bRule783);
        // For a fixed-facing character whose facing changed since the last step, for example
        // through the change-direction command, the stored velocity is reversed. Outside mode 0
        // this happens only with Rule783.
        if (m.m_bFollowTurn && FixedFacing(p) && bModeOk && p->m_nDir != r->m_nPrevDir) {
            r->m_Move.dVX = -r->m_Move.dVX;
            r->m_Move.dVY = -r->m_Move.dVY;
        }
        vx = r->m_Move.dVX;
        vy = r->m_Move.dVY;
        nReq = r->m_nFaceReq;
    }
    const cSystemData* pSys = Sys();
    // Axis locks apply here unless Rule773 is set.
    if (!(pSys && pSys->m_bRule773)) {
        if (m.m_bLockX) vx = 0;
        if (m.m_bLockY) vy = 0;
    }
    ApplyMoveVelocity(p, vx, vy, nReq, r, m, false);
    // Read after ApplyMoveVelocity, which may turn the character.
    r->m_nPrevDir = p->m_nDir;
    return 0;
}

int CmdExec_GroundTurnMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    // Only walkers use this move.
    if (!p || !r || Flies(p)) return 0;
    p->ClearScreenLock();
    const cEdMove& m = *call.pCmd->m_pMove;
    const double s = r->m_Move.dSpeed;
    const double w = p->GetDirSign() * s;
    double vx = w;
    int nReq = 0;
    // Ledge checks run only while there is no knockback.
    if (p->m_dKnockX == 0 && p->m_dKnockY == 0) {
        // The cells under the two bottom corners (the row at most the last).
        auto Solid = [&](double x) {
            // The row just below the bottom, clamped to the last row. For example, bottom 63.0
            // gives floor(64.1/32) = row 2.
            int nRow = std::min(static_cast<int>(std::floor((p->m_dBottom + 1.1) / 32)), MapRows() - 1);
            return MapCellKind(MapCellIndex(static_cast<int>(std::floor(x / 32)), nRow), p->m_nGroup) != 0;
        };
        bool bLeft = Solid(p->m_dX), bRight = Solid(p->m_dRight);
        // Ground only under the left corner requests left, and ground only under the right corner
        // requests right. Both or neither give no turn.
        if (bLeft && !bRight) nReq = 1;
        else if (bRight && !bLeft) nReq = 2;
        const cSystemData* pSys = Sys();
        // A negative speed swaps the request (3 - nReq) unless Rule805 is set.
        if (s < 0 && nReq && !(pSys && pSys->m_bRule805)) nReq = 3 - nReq;
        // A push turns the character away from its facing and reverses this step's speed. On a
        // ride, the ride's shift since m_dRideX is added, doubled when it runs against the old
        // facing. The flag is cleared, so each push acts once.
        if (p->m_bPushed) {
            nReq = FacesRight(p) ? 1 : 2;
            vx = -w;
            if (cCharaBase* pRide = p->m_Ride.GetAs<cCharaBase>()) {
                double d = pRide->m_dX - p->m_dRideX;
                bool bAgainst = (FacesRight(p) && d < 0) || (!FacesRight(p) && d > 0);
                vx += bAgainst ? 2 * d : d;
            }
            p->m_bPushed = 0;
        }
    }
    ApplyMoveVelocity(p, vx, 0, nReq, r, m, true);
    return 0;
}

int CmdExec_CircleMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    // A radius of 0 means no circle.
    if (!p || !r || r->m_nMoveA == 0) return 0;
    p->ClearScreenLock();
    const cEdMove& m = *call.pCmd->m_pMove;
    const int b = CmdSubStep();
    if (!r->m_bInit) {
        r->m_bInit = 1;
        r->m_dPhase1 = r->m_dPhase2 = r->m_nAngleStart;
    }
    bool bCcw;
    // Sense 0 is clockwise and 1 counter-clockwise. Sense 2 is counter-clockwise while facing
    // right, and any other sense while facing left; facing is read on every step.
    switch (r->m_nMoveDir) {
    case 0: bCcw = false; break;
    case 1: bCcw = true; break;
    case 2: bCcw = FacesRight(p); break;
    default: bCcw = !FacesRight(p); break;
    }
    const double w = r->m_Move.dSpeed;
    double vx = 0, vy = 0;
    if (!m.m_bLockX) vx = -StepWave(r->m_nMoveA, 1, &r->m_dPhase1, b * w, 0) * w;
    // The vertical phase is offset by 90 or 270 degrees from the horizontal one, which picks the
    // turning sense. Walkers and a locked Y keep vy at 0.
    if (Flies(p) && !m.m_bLockY) vy = -StepWave(r->m_nMoveA, 1, &r->m_dPhase2, b * w, bCcw ? 90 : 270) * w;
    ApplyMoveVelocity(p, vx, vy, 0, r, m, false);
    return 0;
}

int CmdExec_ChargeMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    if (!p || !r) return 0;
    p->ClearScreenLock();
    const cEdMove& m = *call.pCmd->m_pMove;
    if (!r->m_bInit) {
        r->m_nAngle = CalcMoveAngle(p, m);
        CalcMoveOffset(p, m, r);
        cCharaBase* t = LiveTarget(p, m);
        // With no target, the run is marked started with zero speed, so it stands for the rest of
        // the command.
        if (!t) {
            r->m_bInit = 1;
            r->m_Move.dVX = r->m_Move.dVY = 0;
            r->m_Move.dSpeed = 0;
            return 0;
        }
        // With a dead target, the run stays unstarted and aiming is retried on the next step.
        if (t->m_bDead) return 0;
        r->m_bInit = 1;
        const double s = r->m_Move.dSpeed;
        if (Flies(p)) {
            int x, y;
            GetFrameCenter(p, &x, &y);
            t->GetMoveTarget(&x, &y, r);
            MoveTowardByAxes(p, r, m, x, y);
        } else if (!m.m_bLockX) {
            int x0, y0, x1, y1;
            GetFrameCenter(p, &x0, &y0);
            GetFrameCenter(t, &x1, &y1);
            int nDir = 0;
            // A walker aims horizontally only, at the target's centre plus the X offset.
            cObj::CalcMoveX(&r->m_Move.dVX, &r->m_Move.dVY, &nDir, p, x0, x1 + r->m_nOfsX, s, 0, 0);
            r->m_nFaceReq = nDir;
        }
        // atan2 gives the aimed direction; +180 brings it into this file's left-based convention,
        // truncated to whole degrees, and then the angle is added. For example, velocity (s, 0)
        // with angle 0 gives 180, so vx = s. Rule728 uses the swapped form.
        if (r->m_nAngle != 0) {
            const cSystemData* pSys = Sys();
            double a;
            if (!(pSys && pSys->m_bRule728)) {
                a = std::trunc(std::atan2(r->m_Move.dVY, r->m_Move.dVX) * RADIANS_TO_DEGREES + 180) + r->m_nAngle;
                r->m_Move.dVX = -s * std::cos(a * DEG);
            } else {
                a = r->m_nAngle + std::trunc(std::atan2(r->m_Move.dVX, r->m_Move.dVY) * RADIANS_TO_DEGREES + 90);
                r->m_Move.dVX = s * std::cos(a * DEG);
            }
            if (Flies(p)) r->m_Move.dVY = -s * std::sin(a * DEG);
        }
    }
    // Walkers lose the vertical part on every step.
    if (!Flies(p)) r->m_Move.dVY = 0;
    ApplyMoveVelocity(p, r->m_Move.dVX, r->m_Move.dVY, r->m_nFaceReq, r, m, false);
    return 0;
}

int CmdExec_HomingMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    if (!p || !r) return 0;
    const cEdMove& m = *call.pCmd->m_pMove;
    cCharaBase* t = LiveTarget(p, m);
    // With no target or a dead target, the step applies no velocity.
    if (!t || t->m_bDead) return 0;
    const int w = r->m_nMoveA;
    int x, y;
    GetFrameCenter(p, &x, &y);
    if (!r->m_bInit) {
        r->m_bInit = 1;
        CalcMoveOffset(p, m, r);
    }
    // x and y start as the character's own centre, and GetMoveTarget sets them to the target's
    // point using the run's offset.
    t->GetMoveTarget(&x, &y, r);
    if (w > 0) {
        // The target is sampled on the first step and aimed at; every w steps
        // the aim becomes the oldest sample and the target's point now is
        // sampled: the character follows where the target was (the work ints
        // hold the aim).
        if (r->m_lstSample.empty()) {
            r->m_lstSample.push_back({static_cast<double>(x), static_cast<double>(y)});
            r->m_nWork1 = x;
            r->m_nWork2 = y;
        } else if (r->m_nCount % w == 0) {
            r->m_nWork1 = static_cast<int>(r->m_lstSample.front().dX);
            r->m_nWork2 = static_cast<int>(r->m_lstSample.front().dY);
            r->m_lstSample.push_back({static_cast<double>(x), static_cast<double>(y)});
            r->m_lstSample.pop_front();
        }
        x = r->m_nWork1;
        y = r->m_nWork2;
    }
    if (Flies(p)) {
        MoveTowardByAxes(p, r, m, x, y);
    } else if (!m.m_bLockX) {
        // Walkers follow horizontally only.
        p->MoveTowardX(r, p, x, 0, m.m_bArrival);
        r->m_Move.dVY = 0;
    }
    r->m_nCount++;
    ApplyMoveVelocity(p, r->m_Move.dVX, Flies(p) ? r->m_Move.dVY : 0, r->m_nFaceReq, r, m, false);
    return 0;
}

int CmdExec_AvoidOffScreenMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    if (!p || !r) return 0;
    p->ClearScreenLock();
    const cEdMove& m = *call.pCmd->m_pMove;
    cPlayScene* pScene = CmdScene();
    // The direction is resolved on every step.
    int nDir = ResolveMoveDir(r->m_nMoveDir, p, call.pFlow);
    bool bL = nDir == DIR_LEFT || nDir == DIR_UP_LEFT || nDir == DIR_DOWN_LEFT;
    bool bR = nDir == DIR_RIGHT || nDir == DIR_UP_RIGHT || nDir == DIR_DOWN_RIGHT;
    bool bU = nDir == DIR_UP || nDir == DIR_UP_LEFT || nDir == DIR_UP_RIGHT;
    bool bD = nDir == DIR_DOWN || nDir == DIR_DOWN_LEFT || nDir == DIR_DOWN_RIGHT;
    const double s = r->m_Move.dSpeed;
    const OBJRECT& rc = p->m_rcScreen;
    double vx = 0, vy = 0;
    // With no running auto-scroll, the character moves inward when its screen rectangle passes the
    // limit (608 or 448) or is under 32. With auto-scroll speed q, the margins widen by |q+1| and
    // q is added, but only while the camera is inside its range minus the view. For example, left
    // 620 > 608 moving left with no scroll gives vx = -s.
    auto Axis = [&](const cScroll* a, bool bLow, bool bHigh, int nLow, int nHigh, int nLimit, double* pV, int nView) {
        double q = a && a->m_bAuto && !a->m_bHeld ? a->m_dSpeed : 0;
        if (q == 0) {
            if (bLow && nLow > nLimit) *pV = -s;
            if (bHigh && nHigh < 32) *pV = s;
            return;
        }
        double cam = a->m_dCam - a->m_dOrigin;
        double nMax = (a->m_dEnd - a->m_dOrigin) - nView;
        if (bLow && nLow > nLimit - std::fabs(q + 1) && cam > 0 && cam + q <= nMax) *pV = q - s;
        if (bHigh && nHigh < std::fabs(q + 1) + 32 && cam + q > 0 && cam < nMax) *pV = q + s;
    };
    Axis(pScene ? &pScene->m_ScrollX : nullptr, bL, bR, rc.left, rc.right, 608, &vx, 640);
    Axis(pScene ? &pScene->m_ScrollY : nullptr, bU, bD, rc.top, rc.bottom, 448, &vy, 480);
    if (!Flies(p)) vy = 0;
    ApplyMoveVelocity(p, vx, vy, r->m_nFaceReq, r, m, false);
    r->m_nCount++;
    return 0;
}

int CmdExec_DisableMove(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    if (!p) return 0;
    // Every velocity source is cleared: step, inertial and knockback. Gravity is switched off.
    p->m_dVx = p->m_dVy = 0;
    p->m_dCmdVx = p->m_dCmdVy = 0;
    p->m_dKnockX = p->m_dKnockY = 0;
    p->m_bNoGravity = 1;
    p->ClearScreenLock();
    return 0;
}

int CmdExec_ChangeDirection(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    // Only fixed-facing characters turn here.
    if (!p || !r || !FixedFacing(p)) return 0;
    // The facing is set on the first step of each 6*CmdSubStep cycle, so with 2 sub-steps it is
    // re-applied every 12 steps.
    if (r->m_nCount == 0) {
        CmdPlayCmdSound(call, 0);
        int n = call.pCmd->Param(0);
        switch (n) {
        case 0: p->m_nDir = 0; break;
        case 1: p->m_nDir = 1; break;
        // 10 faces right when m_nLastSide is 1 and left otherwise; 11 does the opposite.
        case 10: p->m_nDir = p->m_nLastSide == 1 ? 1 : 0; break;
        case 11: p->m_nDir = p->m_nLastSide == 1 ? 0 : 1; break;
        default:
            // Codes 2..9 map to target slot (n-2)/2: 2 and 3 use slot 0, and 8 and 9 use slot 3.
            // Even codes face the target and odd codes face away; centres use integer half-widths.
            // With no target the count stays 0 and the next step retries.
            if (n >= 2 && n <= 9) {
                cCharaBase* t = CmdTarget(p, (n - 2) / 2);
                if (!t) return 0;
                bool bRight = t->m_dX + t->m_nWidth / 2 > p->m_dX + p->m_nWidth / 2;
                if (n % 2 == 1) bRight = !bRight;
                p->m_nDir = bRight ? 1 : 0;
            }
            break;
        }
    }
    if (++r->m_nCount >= 6 * CmdSubStep()) r->m_nCount = 0;
    return 0;
}

int CmdExec_Jump(const CMDCALL& call) {
    cCharaBase* p = call.pChara;
    cCmdRun* r = call.pRun;
    if (!p || !r) return 0;
    p->ClearScreenLock();
    // DoJump runs on every step with this run.
    p->DoJump(r);
    r->m_nCount++;
    return 0;
}
