// How a character moves one logic step: gravity, landing and ceilings,
// knock-back, the moves of placed characters and of the hero, their jumps,
// and the per-step flow processing that also sets the base velocity and the
// standing animation.
#include <algorithm>
#include <cmath>

#include "flow/Arrange.h"
#include "play/Chara.h"
#include "play/CharaEvents.h"
#include "play/CharaSearch.h"
#include "play/CurrentRun.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/MapCell.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/RunBits.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/Stage.h"

namespace {

// Values within SIGN_EPS of zero count as having no sign, so OppositeSigns ignores tiny leftovers
// of cancelled velocities.
constexpr double SIGN_EPS = 1e-8;

// With no stage, or a non-finite setting, gravity is 0, so ApplyGravity never adds NaN or infinity
// to the vertical velocity.
double Gravity() {
    const cStage* p = PlayCtx().lpStage;
    double g = p ? p->m_dGravityStep : 0;
    return std::isfinite(g) ? g : 0;
}

// With no stage, or a non-finite setting, the limit is 0, and the clamp in cHero::MoveX then holds
// the hero's horizontal velocity at 0.
double StepSpeedLimit() {
    const cStage* p = PlayCtx().lpStage;
    return p && std::isfinite(p->m_dStepSpeedLimit) ? p->m_dStepSpeedLimit : 0;
}

const cSystemData* Sys() { return PlayCtx().lpSystem; }
// Reads one int32 rule of the system data through a member pointer; with no system data every rule
// reads as off.
bool Rule(int32_t cSystemData::*pRule) {
    const cSystemData* p = Sys();
    return p && p->*pRule;
}

bool OppositeSigns(double a, double b) { return (a > SIGN_EPS && b < -SIGN_EPS) || (a < -SIGN_EPS && b > SIGN_EPS); }

// Floor modulo 32 of a finite coordinate.
int Mod32(double v) {
    // The clamp keeps the floored value inside int64 before the cast; adding 32 before the second
    // modulo turns negative residues positive: -1.5 floors to -2, and -2 % 32 = -2 becomes 30.
    int64_t n = static_cast<int64_t>(std::floor(std::clamp(v, -1e15, 1e15)));
    return static_cast<int>(((n % 32) + 32) % 32);
}

double Finite(double v) { return std::isfinite(v) ? v : 0; }

// A sound number of 0 plays nothing; with the on-screen flag, only a given object that is off
// screen silences it, so a null pObj always plays.
void PlayCmdSound(const cEdCmd* pCmd, const cObj* pObj) {
    if (!pCmd || pCmd->m_nSound == 0) return;
    if (pCmd->m_bSoundOnScreen && pObj && !pObj->m_bOnScreen) return;
    PlayHost().PlaySound(16 + pCmd->m_nSound);
}

}  // namespace

// Axis 0 is horizontal, any other value vertical; a scroll that is not automatic, is held, or has
// a non-finite speed gives 0.
double AutoScrollSpeed(int nAxis) {
    const cPlayScene* p = GetPlayScene();
    if (!p) return 0;
    const cScroll& s = nAxis ? p->m_ScrollY : p->m_ScrollX;
    return s.m_bAuto && !s.m_bHeld && std::isfinite(s.m_dSpeed) ? s.m_dSpeed : 0;
}

// Non-finite velocities become 0; a non-finite edge puts the position back to the saved one, or to
// the start if that is not finite either, and the far edge is rebuilt from the size (x 100, width
// 32 gives right 131).
void cCharaBase::SanitizeMotion() {
    double* apSpeed[] = {&m_dVx, &m_dVy, &m_dCmdVx, &m_dCmdVy, &m_dKnockX, &m_dKnockY, &m_dLastKnockY};
    for (double* p : apSpeed) *p = Finite(*p);
    if (!std::isfinite(m_dX) || !std::isfinite(m_dRight)) {
        m_dX = std::isfinite(m_SavedPos.dX) ? m_SavedPos.dX : m_dStartX;
        m_dRight = m_dX + m_nWidth - 1;
    }
    if (!std::isfinite(m_dY) || !std::isfinite(m_dBottom)) {
        m_dY = std::isfinite(m_SavedPos.dY) ? m_SavedPos.dY : m_dStartY;
        m_dBottom = m_dY + m_nHeight - 1;
    }
}

void cCharaBase::ClearBlockHitFlags() { m_bHitLeft = m_bHitRight = m_bHitTop = m_bHitBottom = 0; }

// No gravity while flying, riding, with gravity switched off for this flow step, or while an
// upward knock (negative m_dKnockY) is under way.
void cCharaBase::ApplyGravity() {
    if (m_bFlight || m_bRiding || m_bNoGravity || m_dKnockY < 0) return;
    m_dVy += Gravity();
}

void cCharaBase::SavePos() { m_SavedPos = SAVEDPOS{m_dX, m_dY, m_dRight, m_dBottom}; }

void cCharaBase::RestorePos() {
    m_dX = m_SavedPos.dX;
    m_dY = m_SavedPos.dY;
    m_dRight = m_SavedPos.dRight;
    m_dBottom = m_SavedPos.dBottom;
}

// Moves the value one sub-step's worth (1 / StageSubSteps) toward 0 and never past it: with 4
// sub-steps, 0.6 goes 0.35, 0.1, then 0.
static void DecayToward0(double* p) {
    double d = 1.0 / StageSubSteps();
    if (*p > 0) *p = *p - d < 0 ? 0 : *p - d;
    else if (*p < 0) *p = *p + d > 0 ? 0 : *p + d;
}

void cCharaBase::DecayKnockX() { DecayToward0(&m_dKnockX); }
void cCharaBase::DecayKnockY() { DecayToward0(&m_dKnockY); }

// Jump hold is cleared only for non-heroes. The snap moves y up by Mod32(bottom) + 1: a bottom of
// 100 gives 4 + 1, taking the bottom to 95, the last dot above the 32-dot boundary at 96.
void cCharaBase::Land() {
    m_dVy = 0;
    m_dCmdVy = 0;
    m_bHitBottom = 1;
    m_nAirSteps = 0;
    m_bAirborne = 0;
    m_bJumping = 0;
    m_bJumpTop = 0;
    m_bKnocked = 0;
    if (!IsHero()) m_bJumpHold = 0;
    if (std::isfinite(m_dBottom)) m_dY -= Mod32(m_dBottom) + 1;
    ClampY();
    FireEvent(9);
    FireEvent(13);
    FireEvent(15);
}

// Setting jump top and jump hold together ends the rise; the vertical knock survives only under
// its rule. y moves down to the next multiple of 32: 70 becomes 96, and 64, already on a boundary,
// also becomes 96.
void cCharaBase::HitCeiling() {
    m_bJumpTop = m_bJumping = m_bHitTop = m_bJumpHold = 1;
    m_dVy = 0;
    m_dCmdVy = 0;
    if (!Rule(&cSystemData::m_bRuleCeilingKeepsKnock)) m_dKnockY = 0;
    if (std::isfinite(m_dY)) m_dY += 32 - Mod32(m_dY);
    ClampY();
    FireEvent(9);
    FireEvent(13);
    FireEvent(14);
}

void cCharaBase::EndRide(int bPushed) {
    m_bRiding = 0;
    // A running vertical knock keeps the velocity it built, so ending a ride does not cancel it.
    if (m_dKnockY == 0) m_dVy = 0;
    if (bPushed) m_bPushed = 1;
}

// Riding counts as standing; otherwise the kind of the ground cell for this character's group
// decides.
bool cCharaBase::IsStanding() const {
    if (m_bRiding) return true;
    return MapCellKind(m_nGroundCell, m_nGroup) != 0;
}

// Resistance pulls the impact toward 0 and the result is clamped to -20..20: impact 12 with resist
// 5 gives 7, impact -3 with resist 5 gives 0, so no knock is computed, yet opposing velocities are
// still cancelled and the knocked flag is set.
void cCharaBase::ApplyKnockback(int nImp, double dDx, double dDy) {
    if (nImp == 0) return;
    int r = m_Data.m_nImpactResist;
    int e;
    if (nImp < 0) e = std::clamp(nImp + r, -20, 0);
    else e = std::clamp(nImp - r, 0, 20);
    if (e != 0) CalcKnockback(&m_dKnockX, &m_dKnockY, e, Finite(dDx), Finite(dDy));
    if (m_dCmdVx != 0 && OppositeSigns(m_dCmdVx, m_dKnockX)) m_dCmdVx = 0;
    if (m_dCmdVy != 0 && OppositeSigns(m_dCmdVy, m_dKnockY)) m_dCmdVy = 0;
    if (OppositeSigns(m_dVy, m_dKnockY)) m_dVy = 0;
    m_bKnocked = 1;
}

// The attacker's vertical velocity passes on only if it flies, or it falls faster than eight
// sub-steps' worth of gravity (4 sub-steps at gravity 0.5: more than 16).
void cCharaBase::KnockbackFromChara(const cCharaBase* pAttacker) {
    if (!pAttacker) return;
    double dy = pAttacker->m_dVy;
    if (!pAttacker->m_bFlight && !(dy > 8.0 * StageSubSteps() * Gravity())) dy = 0;
    ApplyKnockback(pAttacker->m_Data.m_nImpact, pAttacker->m_dVx, dy);
}

void cCharaBase::KnockbackFromShot(int nImp, double dVx, double dVy, int bOwnVelocity, int nDir) {
    // With its own velocity the shot pushes along it; otherwise a unit push to the right for a
    // non-zero nDir, to the left for 0.
    if (bOwnVelocity) ApplyKnockback(nImp, dVx, dVy);
    else ApplyKnockback(nImp, nDir ? 1.0 : -1.0, 0);
}

// A flying character adds the knock to its velocity on every call. A downward knock on standing
// ground is dropped. Otherwise the previous knock's share of m_dVy is swapped for the new one,
// keeping what gravity added since; m_dLastKnockY always records the knock for the next call.
void cCharaBase::ApplyKnockY() {
    if (m_dKnockY != 0) {
        if (m_bFlight) {
            m_dVy += m_dKnockY;
        } else if (m_dKnockY > 0 && IsStanding()) {
            m_dKnockY = 0;
        } else if (Rule(&cSystemData::m_bRuleKnockYAlways) || m_dLastKnockY - m_dVy <= 1.0 / StageSubSteps()) {
            m_dVy = m_dKnockY + (m_dVy - m_dLastKnockY);
        }
    }
    m_dLastKnockY = m_dKnockY;
}

// Returns true when the character is gone: a non-hero that vanished, or HP at or below 0 outside a
// death flow (trigger 3); the loop stops at once, so later runs do not step. bDeathOnly steps
// death flows alone.
bool cCharaBase::StepFlowRuns(int bDeathOnly) {
    cRunWalkScope walk(this);
    bool bGone = false;
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        // Runs that are not running are passed over unread: the walk goes
        // straight to the next run that may be.
        if (i < 64 && !(m_nRunsAwake >> i & 1)) {
            i = SkipClearRuns(m_nRunsAwake, i);
            continue;
        }
        cFlowRun* pRun = &m_vecFlowRun[i];
        if (!pRun->m_bRun || pRun->m_bPause || pRun->m_bStop) continue;
        const cFlow* pFlow = pRun->m_lpFlow;
        bool bDeathFlow = pFlow && pFlow->m_nTrigger == 3;
        if (bDeathOnly && !bDeathFlow) continue;
        // A run with no commands is stopped instead of stepped.
        if (pRun->m_vecCmdRun.empty()) {
            pRun->Stop(this);
            continue;
        }
        // A true result from Step ends the run; the index is checked again because commands may
        // add or remove runs during the step.
        if (pRun->Step()) {
            // The run vector may have changed under the step.
            if (i < m_vecFlowRun.size()) m_vecFlowRun[i].Stop(this);
        }
        if (!IsHero() && m_bVanish) { bGone = true; break; }
        if (!bDeathOnly && !bDeathFlow && m_nHp <= 0) { bGone = true; break; }
    }
    return bGone;
}

// Removal walks backward so the indices of runs not yet visited stay valid; groups are released
// only after the removals.
void cCharaBase::FinishFlowStep() {
    if (m_bRemovePending) {
        for (int i = static_cast<int>(m_vecFlowRun.size()) - 1; i >= 0; i--)
            if (m_vecFlowRun[i].m_bRemove) RemoveFlow(i);
        m_bRemovePending = 0;
    }
    ReleaseFlowGroups();
}

// A requested pattern wins; a character still moved by commands keeps its pattern; otherwise it
// gets pattern 2 when flying, 0 on the ground.
void cCharaBase::SetStandingAnim() {
    if (m_bAnimReq) m_Anim.ChangePattern(m_nAnimReq, 0);
    else if (m_dCmdVx != 0 || m_dCmdVy != 0) return;
    else m_Anim.ChangePattern(m_bFlight ? 2 : 0, 0);
}

// Resets the per-step flags that commands set again during the step; the lock counts down by one a
// step and stops at 0.
void cCharaBase::BeginFlowStep() {
    m_bNoGravity = 0;
    m_bCmdDecayX = m_bCmdDecayY = 1;
    m_bHideFrame = 0;
    m_bAnimReq = m_nAnimReq = 0;
    if (m_nLockFrames > 0) m_nLockFrames--;
}

// --- placed characters ---

int cChara::MoveX() {
    // A horizontal knock replaces the velocity outright; otherwise the decayed command velocity is
    // added to the base velocity that SetBaseVelocity set at the start of the step.
    SanitizeMotion();
    if (m_dKnockX != 0) {
        m_dVx = m_dKnockX;
    } else if (m_dCmdVx != 0) {
        DecayCmdVelocity(&m_dCmdVx, m_bCmdDecayX);
        m_dVx += m_dCmdVx;
    }
    m_dVx = Finite(m_dVx);
    int nCode = MoveStepX(2);
    ClampX();
    return nCode == 3 ? 4 : nCode;
}

// Command velocity is added vertically only while flying with no vertical knock; on the ground
// gravity and jumps carry m_dVy.
int cChara::MoveY() {
    SanitizeMotion();
    ApplyKnockY();
    if (m_dKnockY == 0 && m_bFlight && m_dCmdVy != 0) {
        DecayCmdVelocity(&m_dCmdVy, m_bCmdDecayY);
        m_dVy += m_dCmdVy;
    }
    m_dVy = Finite(m_dVy);
    int nCode = MoveStepY(2);
    ClampY();
    // Flying, codes 3 and 6 come back as 8; on the ground, 5 and 6 come back as 7; other codes
    // pass through.
    if (m_bFlight && (nCode == 3 || nCode == 6)) return 8;
    if (!m_bFlight && (nCode == 5 || nCode == 6)) return 7;
    return nCode;
}

// Under the ground-only rule a jump starts only when fully grounded, and plays its sound with no
// object, so the on-screen check never silences it. Otherwise a started run waits to land, then
// clears hold and knock and sets its remaining count to 0, and an unstarted one waits to leave the
// air.
void cChara::DoJump(cCmdRun* pRun) {
    if (!pRun) return;
    const cEdCmd* pCmd = pRun->m_lpCmd;
    if (Rule(&cSystemData::m_bRuleCharaJumpGroundOnly)) {
        if (m_bAirborne || m_bJumpHold || m_bKnocked || m_nAirSteps > 0) return;
        pRun->m_bInit = 1;
        PlayCmdSound(pCmd, nullptr);
    } else if (pRun->m_bInit) {
        if (IsStanding()) {
            m_bJumpHold = 0;
            m_bKnocked = 0;
            pRun->m_nLeft = 0;
        }
        return;
    } else {
        bool bWait = m_bAirborne || m_bJumpHold || m_bKnocked ||
                     (Rule(&cSystemData::m_bRuleCharaJumpAirSteps) ? m_nAirSteps > 0 : m_bJumping != 0);
        if (bWait) {
            // A run that waits too long gives up: with 4 sub-steps, at count 15 (15 + 1 >= 16);
            // the int64 sums cannot overflow.
            if (static_cast<int64_t>(pRun->m_nCount) + 1 >= 4 * static_cast<int64_t>(StageSubSteps())) {
                pRun->m_bInit = 1;
                pRun->m_nLeft = 0;
            }
            return;
        }
        pRun->m_bInit = 1;
        PlayCmdSound(pCmd, this);
    }
    // The jump sets the velocity rather than adding to it, and leaving the ride keeps gravity from
    // being skipped.
    m_dVy = Finite(pRun->m_Move.dSpeed);
    m_bJumping = m_bJumpTop = 1;
    m_bRiding = 0;
}

namespace {
// The velocity a step starts from: at rest, or the auto-scroll's speed with
// bWithScroll; the vertical part only while flying.
void SetStepBaseVelocity(cObj* p, bool bWithScroll) {
    double sx = 0, sy = 0;
    if (bWithScroll) {
        sx = AutoScrollSpeed(0);
        sy = AutoScrollSpeed(1);
    }
    p->m_dVx = sx;
    // Only flyers get a vertical base, so on the ground the velocity built by gravity and jumps
    // carries over between steps.
    if (p->m_bFlight) p->m_dVy = sy;
}
}  // namespace

// Scroll speed is the base only for a scroll-synced character, and only when the scroll is not
// already added to each move.
void cChara::SetBaseVelocity() {
    SetStepBaseVelocity(this, !Rule(&cSystemData::m_bScrollAddsToMoves) && m_bScrollSync);
}

// The base velocity is set before the runs step because move commands add onto it; returns 1 when
// the character is gone.
int cChara::RunFlows(int bDeathOnly) {
    cCurrentRunScope scope(this, nullptr, nullptr);
    SetBaseVelocity();
    BeginFlowStep();
    StartScheduledAnims();
    if (StepFlowRuns(bDeathOnly)) return 1;
    FinishFlowStep();
    SetStandingAnim();
    return m_nHp <= 0 || m_bVanish ? 1 : 0;
}

// --- the hero ---

int cHero::MoveX() {
    SanitizeMotion();
    if (m_dKnockX != 0) {
        m_dVx = m_dKnockX;
    } else if (m_dCmdVx != 0) {
        DecayCmdVelocity(&m_dCmdVx, m_bCmdDecayX);
        // Block speed kind 3 with time left pushes the command velocity further along its own
        // direction by (value - 1) times the per-step base acceleration: value 1.5 adds half a
        // step's acceleration. A value below 1 slows it instead, and the check stops it at 0
        // rather than letting it turn round.
        if (m_nBlockSpeedKind == 3 && m_nBlockSpeedTimer > 0) {
            double d = PerSecToStep(m_dBaseAccel) * (m_dBlockSpeedValue - 1);
            if (m_dCmdVx <= 0) {
                m_dCmdVx -= d;
                if (m_dCmdVx > 0) m_dCmdVx = 0;
            } else {
                m_dCmdVx += d;
                if (m_dCmdVx < 0) m_dCmdVx = 0;
            }
        }
        m_dCmdVx = Finite(m_dCmdVx);
        m_dVx += m_dCmdVx;
    }
    double dLimit = StepSpeedLimit();
    // The hero is clamped to the stage's step limit and moved directly, with no block stepping
    // here, so it always returns 0.
    m_dVx = std::clamp(Finite(m_dVx), -dLimit, dLimit);
    m_dX += m_dVx;
    ClampX();
    return 0;
}

int cHero::MoveY() {
    SanitizeMotion();
    ApplyKnockY();
    if (m_bFlight && m_dKnockY == 0) {
        DecayCmdVelocity(&m_dCmdVy, m_bCmdDecayY);
        m_dVy += m_dCmdVy;
    }
    m_dVy = Finite(m_dVy);
    // The flying hero steps with mode 0, the walking hero with mode 2; flying codes pass through
    // unchanged.
    int nCode = MoveStepY(m_bFlight ? 0 : 2);
    ClampY();
    if (!m_bFlight && (nCode == 5 || nCode == 6)) return 7;
    return nCode;
}

// Runs at most once per flow step (RunFlows clears m_bJumpDone). Mode 0 counts the key as always
// held; other modes need the last key record of the current flow to be down. Mode 2 picks the
// height from horizontal command speed: dFull 30 / (10 * 2) = 1.5 a step, heights 100 and 40,
// speed 0.75 gives 40 + 60 * 0.5 = 70.
void cHero::DoJump(cCmdRun* pRun) {
    if (!pRun || m_bJumpDone || m_bFlight) return;
    const cEdCmd* pCmd = pRun->m_lpCmd;
    int nMode = pCmd ? pCmd->Param(0) : 0;
    cPlayScene* pScene = GetPlayScene();
    const cFlow* pFlow = pScene && pScene->m_lpCurFlow ? pScene->m_lpCurFlow->m_lpFlow : nullptr;
    bool bHasKeys = pFlow && !pFlow->m_vKey.empty();
    bool bKeyDown = bHasKeys && CheckKeyState(GetKeyInput(), pFlow->m_vKey.back());
    bool bHeld = nMode == 0 ? true : bKeyDown;
    int b = StageSubSteps();
    if (nMode == 2 && pCmd) {
        double s = std::fabs(m_dCmdVx);
        double dFull = pCmd->Param(1) / (10.0 * b);
        double dLow = pCmd->Param(3) / (10.0 * b);
        int h;
        if (s >= dFull) h = pCmd->Param(2);
        else if (s > dLow) h = static_cast<int>(std::floor(pCmd->Param(4) + (pCmd->Param(2) - pCmd->Param(4)) * s / dFull));
        else h = pCmd->Param(4);
        pRun->m_Move.dSpeed = JumpSpeed(h);
    }
    double J = Finite(pRun->m_Move.dSpeed);
    int nDuration = pRun->m_nTime;
    // Letting go partway through a rise cuts upward speed to 30% and marks the top; the hold count
    // restarts either way.
    if (!bHeld || m_bNoJump) {
        if (m_nJumpFrames > 0 && m_nJumpFrames < nDuration && !m_bJumpTop && !m_bJumpHold && !m_bNoJump &&
            !m_bKnocked) {
            m_bRiding = 0;
            if (m_dVy < 0) m_dVy *= 0.3;
            m_bJumpTop = 1;
        }
        m_nJumpFrames = 0;
        m_bJumpReady = 1;
        m_bJumpHold = 0;
    } else {
        // The count saturates at INT32_MAX; once it reaches the run's duration while rising or
        // riding, the jump is marked at its top.
        if (m_nJumpFrames < INT32_MAX) m_nJumpFrames++;
        if (m_nJumpFrames >= nDuration && (m_dVy < 0 || m_bRiding) && m_bJumpReady && (!m_bJumpTop || m_bRiding) &&
            !m_bJumpHold) {
            m_bJumpTop = 1;
            m_bJumpReady = 0;
        } else if (!m_bAirborne && m_nJumpFrames <= b && m_bJumpReady && (!m_bJumpTop || m_bRiding) && !m_bJumpHold &&
                   !m_bKnocked && !pRun->m_bInit) {
            bool bLastSubStep = !pScene || pScene->m_nSubStep >= b;   // sub-steps run 1..b
            bool bStarted = false;
            // Under this rule m_bJumping is set at once even while a riding hero waits, and a jump
            // from a ride is 2% stronger.
            if (Rule(&cSystemData::m_bRuleHeroJumpOnRide)) {
                m_bJumping = 1;
                if (m_bRiding) {
                    if (bLastSubStep) {
                        m_dVy = J * 1.02;
                        m_bRiding = 0;
                        bStarted = true;
                    }
                } else {
                    m_dVy = J;
                    bStarted = true;
                }
            } else if (!m_bJumping) {
                // A riding hero waits for the frame's last sub-step; it is
                // not jumping until then, or the wait would never end.
                if (m_bRiding) {
                    if (bLastSubStep) {
                        m_dVy = J;
                        m_bRiding = 0;
                        bStarted = true;
                    }
                } else {
                    m_dVy = J;
                    bStarted = true;
                }
                if (bStarted) m_bJumping = 1;
            }
            if (bStarted) {
                pRun->m_bInit = 1;
                PlayCmdSound(pCmd, nullptr);
            }
        }
    }
    // Standing and not rising: the jump state resets. With key records that are up, the run's
    // remaining count goes to 0; with no key records the run is made ready to start again.
    if (IsStanding() && m_dVy >= 0) {
        if (bHasKeys && !bKeyDown) {
            m_nJumpFrames = 0;
            m_bJumpReady = 1;
            m_bJumpHold = m_bKnocked = 0;
            pRun->m_nLeft = 0;
        } else if (!bHasKeys) {
            m_nJumpFrames = 0;
            m_bJumpReady = 1;
            m_bJumpHold = m_bKnocked = 0;
            pRun->m_bInit = 0;
        }
    }
    m_bJumpDone = 1;
}

void cHero::SetBaseVelocity() {
    // Under this rule a flying hero starts at the scroll speed on both axes and a walking one at 0
    // horizontally.
    if (Rule(&cSystemData::m_bScrollAddsToMoves)) {
        if (m_bFlight) {
            m_dVx = AutoScrollSpeed(0);
            m_dVy = AutoScrollSpeed(1);
        } else {
            m_dVx = 0;
        }
        return;
    }
    SetStepBaseVelocity(this, m_bScrollSync);
}

int cHero::RunFlows(int bDeathOnly) {
    cCurrentRunScope scope(this, nullptr, nullptr);
    SetBaseVelocity();
    m_bJumpDone = 0;
    m_anFrameWork[0] = m_anFrameWork[1] = 0;
    // The lock is read before BeginFlowStep counts it down, so position restore is cleared only on
    // the step the lock runs out.
    int nLockBefore = m_nLockFrames;
    BeginFlowStep();
    if (nLockBefore > 0 && m_nLockFrames == 0) m_bPosRestore = 0;
    StartScheduledAnims();
    if (StepFlowRuns(bDeathOnly)) return 1;
    {
        cCurrentRunScope none(nullptr, nullptr, nullptr);
        std::vector<cEdCmd> vecPending;
        // Swapping out the list lets flow changes queued while these run wait for the next step
        // instead of growing the loop.
        vecPending.swap(m_vecPendingCmd);
        for (cEdCmd& cmd : vecPending) CmdExec_FlowChange(this, &cmd, 1);
    }
    FinishFlowStep();
    if (m_nFrameCount < INT32_MAX) m_nFrameCount++;
    SetStandingAnim();
    // No jump command this step means the key counts as released: the jump state resets as on
    // release.
    if (!m_bJumpDone) {
        m_nJumpFrames = 0;
        m_bJumpReady = 1;
        m_bJumpHold = 0;
    }
    return m_nHp <= 0 ? 1 : 0;
}
