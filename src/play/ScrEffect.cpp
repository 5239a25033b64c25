/*
 * Runs the play's screen effects and screen colour. A cScrEffectRun takes the kind and parameters
 * of a database entry, or a run prepared in the two tables below, and keeps a value stepped each
 * frame. The function table picks a frame operation by kind. Each operation copies the finished
 * frame to the work surface, draws it back through a transform, then calls Step unless frozen.
 * cScrColorRun separately moves a tint alpha over a duration for a flash, a tint or a fade back.
 */
#include "play/ScrEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Saturate.h"
#include "graphics/DD.h"
#include "graphics/DDEffect.h"
#include "play/EffectRuns.h"
#include "play/PlayContext.h"
#include "project/Database.h"

// Runs indexed by effect id that Restart copies before falling back to Init; the Rev table serves
// reversed runs.
cChkVector<cScrEffectRun> vecScrEffectRun;
cChkVector<cScrEffectRun> vecScrEffectRunRev;

namespace {

// One frame's step of a value or timer, so a duration parameter p1 lasts about p1 * 6 frames.
constexpr double STEP_TICK = 1.0 / 6.0;

// The definition of entry nId, from the working copy for a reversed run.
const cScrEffect* FindScrEffect(int nId, int bReversed) {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    if (!pDb) return nullptr;
    // An id missing from the reversed copy falls back to the normal entry.
    if (bReversed && pDb->m_vScrEffectRev.IsValid(nId)) return &pDb->m_vScrEffectRev[nId];
    if (pDb->m_vScrEffect.IsValid(nId)) return &pDb->m_vScrEffect[nId];
    return nullptr;
}

int AtLeast1(int n) { return n < 1 ? 1 : n; }

// Effect parameters are kept as the file stores them, whatever the editor's
// bounds; what is computed from them is held at the ends of an int.
int ToInt(double d) {
    // Only NaN compares unequal to itself; it becomes 0 rather than reaching the cast.
    if (!(d == d)) return 0;
    return static_cast<int>(std::clamp(d, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

// Resets only these five fields; the value, step, counters and parameters keep what they held.
void cScrEffectRun::Clear() {
    m_nId = 0;
    m_nKind = 0;
    m_bRepeat = 0;
    m_bReversed = 0;
    m_bTimed = 0;
}

// Rebuilds the run from a default object, so nothing from an earlier run survives; a missing
// definition leaves kind 0.
void cScrEffectRun::Init(int nId, int bReversed) {
    *this = cScrEffectRun();
    m_nId = nId;
    const cScrEffect* pDef = FindScrEffect(nId, bReversed);
    if (pDef) {
        m_nKind = pDef->m_nKind;
        std::copy(pDef->m_anParam, pDef->m_anParam + 5, m_anParam);
    }
    // A kind this program does not know runs as none.
    if (m_nKind < 0 || m_nKind >= SCR_EFFECT_KINDS) m_nKind = 0;
    const int p1 = AtLeast1(P(1));
    switch (m_nKind) {
    // Moves the frame: the value runs from 0 to p1, and reversing swaps the start place with the
    // end place.
    case 1:
        if (bReversed) {
            std::swap(m_anParam[1], m_anParam[3]);
            std::swap(m_anParam[2], m_anParam[4]);
        }
        m_dValue = 0;
        m_dStep = STEP_TICK;
        m_nA = P(2);
        m_nB = P(3);
        break;
    case 2:
    // Shakes run like a move in time; m_nA keeps the swing's direction.
    case 3:
        m_dValue = 0;
        m_dShake = 0;
        m_dStep = STEP_TICK;
        m_nA = 0;
        break;
    // Blink: m_nA counts frames within a phase and m_nB is the phase.
    case 8:
        m_dValue = 0;
        m_dStep = STEP_TICK;
        m_nA = 0;
        m_nB = 0;
        break;
    // The value goes from P(2) to P(3) in about p1 * 6 frames; with p1 = 2, P(2) = 0 and P(3) = 12
    // the step is 12 / 12 = 1 a frame.
    case 4: case 5: case 6: case 7: case 9: case 10: case 11: case 12: case 13:
        if (bReversed) std::swap(m_anParam[1], m_anParam[2]);
        m_dValue = P(2);
        m_dStep = std::abs(static_cast<double>(P(3)) - P(2)) / (p1 * 6.0);
        if (m_nKind == 6 || m_nKind == 7) m_nA = 0;
        // Equal ends would give a step of 0 and never finish, so the run times out on a timer
        // instead.
        if (P(2) == P(3)) {
            m_bTimed = 1;
            m_dTimer = 0;
            m_nEndTime = p1;
            m_dStep = STEP_TICK;
        }
        break;
    default:
        break;
    }
}

// Keeps the id, type and repeat flag across the copy, since the copied run brings its own; the
// frame count starts again.
void cScrEffectRun::Restart(int bReversed) {
    const int nId = m_nId, nType = m_nType, bRepeat = m_bRepeat;
    cChkVector<cScrEffectRun>& v = bReversed ? vecScrEffectRunRev : vecScrEffectRun;
    if (v.IsValid(nId)) *this = v[nId];
    else Init(nId, bReversed);
    m_nId = nId;
    m_nType = nType;
    m_bRepeat = bRepeat;
    m_bReversed = bReversed;
    m_nFrame = 0;
}

// Type 1 starts reversed; type 2 starts forward and turns back in Step.
void cScrEffectRun::Start(int nId, int nType, int bRepeat) {
    PrepareEffectRuns();
    m_nId = nId;
    m_nType = nType;
    m_bRepeat = bRepeat;
    Restart(nType == 1);
}

// Returns 1 only when the run ends. Going up from 0 by 1 to 12, the value reaches 12 and stays; 13
// truncates past 12 and ends it. A timed run ends once its timer passes m_nEndTime.
int cScrEffectRun::Step(double dStart, double dEnd, double dStep) {
    if (m_bTimed) {
        m_dTimer += STEP_TICK;
        if (m_dTimer <= m_nEndTime) return 0;
    } else if (dEnd < dStart) {
        m_dValue -= dStep;
        if (std::trunc(m_dValue) >= dEnd) return 0;
    } else {
        m_dValue += dStep;
        if (std::trunc(m_dValue) <= dEnd) return 0;
    }
    // Type 2 runs forward, then restarts reversed; the reversed leg then ends unless repeating,
    // where each leg flips the direction again.
    if (m_bRepeat || (m_nType == 2 && !m_bReversed)) {
        Restart(m_nType == 2 ? !m_bReversed : m_bReversed);
        return 0;
    }
    return 1;
}

// ---- the frame operations ----
namespace {

// Copies the finished frame to the work surface and clears the frame.
bool TakeFrame(const SCRFXFRAME& fx, bool bFill = true) {
    if (!fx.lpBack || !fx.lpWork) return false;
    DDBlt(fx.lpWork, 0, 0, fx.nWidth, fx.nHeight, fx.lpBack, 0, 0, DDBLT_NOKEY);
    if (bFill) DDFillRect(fx.lpBack, 0, 0, fx.nWidth, fx.nHeight, 16);
    return true;
}

int Fx_None(cScrEffectRun&, const SCRFXFRAME&, int) {
    // With no effect, a virtual back buffer is switched off.
    if (lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

int Fx_Move(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    // The place moves from (P(2), P(3)) to (P(4), P(5)) as the value runs 0..p1; at value 1 of p1
    // = 2, a move from 0 to 60 stands at 30.
    const int p1 = AtLeast1(r.P(1));
    if (TakeFrame(fx)) DDBlt(fx.lpBack, r.m_nA, r.m_nB, fx.nWidth, fx.nHeight, fx.lpWork, 0, 0, DDBLT_NOKEY);
    if (bFrozen) return 0;
    // The place of the next frame comes from this frame's value, before the
    // value steps on.
    r.m_nA = ToInt((static_cast<double>(r.P(4)) - r.P(2)) / p1 * r.m_dValue + r.P(2));
    r.m_nB = ToInt((static_cast<double>(r.P(5)) - r.P(3)) / p1 * r.m_dValue + r.P(3));
    return r.Step(0, p1, r.m_dStep);
}

int Fx_Shake(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    const int p1 = AtLeast1(r.P(1));
    const int nOfs = ToInt(r.m_dShake);
    if (TakeFrame(fx)) {
        if (r.m_nKind == 2) DDBlt(fx.lpBack, nOfs, 0, fx.nWidth, fx.nHeight, fx.lpWork, 0, 0, DDBLT_NOKEY);
        else DDBlt(fx.lpBack, 0, nOfs, fx.nWidth, fx.nHeight, fx.lpWork, 0, 0, DDBLT_NOKEY);
    }
    if (bFrozen) return 0;
    const double dAmp = r.P(2);
    // A full swing covers 4 amplitudes, so P(3) swings fit in the run; amplitude 10, P(3) = 3, p1
    // = 2 moves 40 * 3 / 12 = 10 a frame. Kind 2 shifts across, kind 3 down.
    const double dMove = 4.0 * r.P(2) * r.P(3) / (p1 * 6.0);
    if (r.m_nA == 0) {
        r.m_dShake += dMove;
        if (r.m_dShake >= dAmp) { r.m_dShake = dAmp; r.m_nA = 1; }
    } else {
        r.m_dShake -= dMove;
        if (r.m_dShake <= -dAmp) { r.m_dShake = -dAmp; r.m_nA = 0; }
    }
    return r.Step(0, p1, r.m_dStep);
}

int Fx_Split(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    // P(4) is the band count; a height of 480 in 7 bands gives bands of (480 + 6) / 7 = 69 rows.
    const int p4 = AtLeast1(r.P(4));
    const bool bHorz = r.m_nKind == 4;
    // The band length rounds up; in 64 bits, so a huge band count cannot wrap it.
    const int nBand = static_cast<int>((static_cast<int64_t>(bHorz ? fx.nHeight : fx.nWidth) + p4 - 1) / p4);
    if (TakeFrame(fx))
        DDSplitBlt(fx.lpBack, 0, 0, fx.nWidth, fx.nHeight, nBand, ToInt(r.m_dValue), fx.lpWork, 0, 0,
                   DDBLT_NOKEY, bHorz ? 0 : 1);
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Wave(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (TakeFrame(fx))
        DDWaveBlt(fx.lpBack, 0, 0, fx.nWidth, fx.nHeight, r.P(4), r.m_dValue, r.m_nA, AtLeast1(r.P(5)), fx.lpWork, 0,
                  0, DDBLT_NOKEY, r.m_nKind == 6 ? 0 : 1);
    if (bFrozen) return 0;
    // The wave's phase in degrees advances one a frame and wraps at 360.
    r.m_nA = (r.m_nA + 1) % 360;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Blink(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (!r.m_nB && fx.pfnDrawBackOnly) fx.pfnDrawBackOnly(fx.lpUser);
    if (bFrozen) return 0;
    // The phase flips every P(2) frames; during phase 0 only the back is drawn through the
    // callback.
    if (++r.m_nA >= r.P(2)) {
        r.m_nA = 0;
        r.m_nB = !r.m_nB;
    }
    return r.Step(0, AtLeast1(r.P(1)), r.m_dStep);
}

int Fx_Rotate(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (TakeFrame(fx))
        DDRotateBlt(fx.lpBack, fx.nWidth / 2, fx.nHeight / 2, fx.nWidth, fx.nHeight, fx.nWidth / 2, fx.nHeight / 2,
                    ToInt(r.m_dValue), fx.lpWork, 0, 0, DDBLT_NOKEY);
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Circle(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (TakeFrame(fx)) {
        const int cx = static_cast<int>(fx.dHeroX), cy = static_cast<int>(fx.dHeroY);
        DDCircleBlt(fx.lpBack, cx, cy, fx.nWidth, fx.nHeight, ToInt(r.m_dValue), AtLeast1(r.P(4)), fx.lpWork, cx, cy,
                    DDBLT_NOKEY);
    }
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Enlarge(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    // 640 stands for full size. At z = 2 on a 640 wide frame a 320 wide part around the hero fills
    // the screen; a hero at x 600 gives 440, held to 320 so the part stays on the frame.
    const double z = r.m_dValue / 640.0;
    if (z >= 1.0) {
        // The stretch covers the whole back surface, so no clear is needed; a shrunk frame is
        // centred on a cleared one.
        if (TakeFrame(fx, false)) {
            const int w = static_cast<int>(fx.nWidth / z), h = static_cast<int>(fx.nHeight / z);
            int sx = static_cast<int>(fx.dHeroX) - w / 2, sy = static_cast<int>(fx.dHeroY) - h / 2;
            sx = std::clamp(sx, 0, std::max(0, fx.nWidth - w));
            sy = std::clamp(sy, 0, std::max(0, fx.nHeight - h));
            DDStretchBlt(fx.lpBack, 0, 0, fx.nWidth, fx.nHeight, fx.lpWork, sx, sy, w, h, DDBLT_NOKEY);
        }
    } else if (TakeFrame(fx) && z > 0) {
        // A size of 0 or less leaves nothing of the frame to show.
        const int w = static_cast<int>(fx.nWidth * z), h = static_cast<int>(fx.nHeight * z);
        if (w > 0 && h > 0)
            DDStretchBlt(fx.lpBack, (fx.nWidth - w) / 2, (fx.nHeight - h) / 2, w, h, fx.lpWork, 0, 0, fx.nWidth,
                         fx.nHeight, DDBLT_NOKEY);
    }
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Lens(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (TakeFrame(fx)) {
        const int cx = SaturateInt32(int64_t{ToInt(fx.dHeroX)} + r.P(4));
        const int cy = SaturateInt32(int64_t{ToInt(fx.dHeroY)} + r.P(5));
        const double dx = std::max<double>(cx, static_cast<double>(fx.nWidth) - cx);
        const double dy = std::max<double>(cy, static_cast<double>(fx.nHeight) - cy);
        // The radius reaches past the farthest edge from the centre, so the lens covers the whole
        // screen.
        const int R = ToInt(std::sqrt(2.0) * std::max(dx, dy));
        DDLensBlt(fx.lpBack, cx, cy, R, ToInt(r.m_dValue), fx.lpWork, cx, cy, DDBLT_NOKEY, 0);
    }
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

int Fx_Mosaic(cScrEffectRun& r, const SCRFXFRAME& fx, int bFrozen) {
    if (TakeFrame(fx)) {
        // A block size below 1 shows the frame as it is.
        const int n = std::max(1, ToInt(r.m_dValue));
        DDMosaicBlt(fx.lpBack, 0, 0, fx.nWidth, fx.nHeight, n, fx.lpWork, 0, 0, 0);
    }
    if (bFrozen) return 0;
    return r.Step(r.P(2), r.P(3), r.m_dStep);
}

}  // namespace

// Indexed by kind; Init maps unknown kinds to 0 before any lookup.
const SCREFFECTFN pfnScrEffect[SCR_EFFECT_KINDS] = {
    Fx_None, Fx_Move, Fx_Shake, Fx_Shake, Fx_Split, Fx_Split, Fx_Wave,
    Fx_Wave, Fx_Blink, Fx_Rotate, Fx_Circle, Fx_Enlarge, Fx_Lens, Fx_Mosaic,
};

// ---- screen colour ----
void cScrColorRun::Clear() { *this = cScrColorRun(); }

// p holds red, green, blue, intensity, fade back flag, duration, flash flag and flash count.
void cScrColorRun::Start(const int32_t* p) {
    const bool bPalette = !lpDTCon && nScreenBpp == 8;
    const int bFadeBack = p[4];
    // A fade back needs a colour already running; a palette screen checks its own flag instead.
    if (bFadeBack && !(bPalette ? m_b8Bit : m_bActive)) return;
    m_byPrevRed = m_byRed;
    m_byPrevGreen = m_byGreen;
    m_byPrevBlue = m_byBlue;
    m_nPrevIntensity = m_nIntensity;
    m_nPrevAlpha = m_nAlpha;
    m_byRed = static_cast<uint8_t>(p[0]);
    m_byGreen = static_cast<uint8_t>(p[1]);
    m_byBlue = static_cast<uint8_t>(p[2]);
    m_nIntensity = p[3];
    m_bFadeBack = bFadeBack;
    // The duration parameter is scaled by 6 into frames and held to 0..2^30, so the counts below
    // stay in range.
    m_nDuration = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(p[5]) * 6, 0, 1 << 30));
    m_bFlash = p[6];
    m_nFlashCount = p[7];
    m_bActive = 1;
    m_nFrame = 0;
    m_nFlashes = 0;
    if (!bFadeBack) {
        m_nAlpha = 0;
        m_b8Bit = 1;
    } else {
        m_byRed = m_byPrevRed;
        m_byGreen = m_byPrevGreen;
        m_byBlue = m_byPrevBlue;
        m_nIntensity = m_nPrevIntensity;
        m_nAlpha = m_nPrevAlpha;
    }
}

// Sets m_bDraw only on frames that show a tint; another screen depth ends the run, and a frozen
// palette screen keeps all.
void cScrColorRun::Advance(int bFrozen, int bPalette, int bOtherDepth) {
    m_bDraw = 0;
    if (!m_bActive) return;
    if (bOtherDepth) {
        m_bActive = 0;
        return;
    }
    if (bPalette && bFrozen) return;
    // g = share x intensity x 2.55, in whole numbers. An intensity beyond
    // 100 reaches the full colour before the duration ends, a negative one
    // never tints; the product saturates, as the alpha is held to 0..255.
    const uint64_t nDen = static_cast<uint64_t>(m_nDuration ? m_nDuration : 1) * 100;
    // Duration 60, frame 30, intensity 100 give 30 * 255 * 100 / 6000 = 127, so the alpha is 128.
    const uint64_t nShare = static_cast<uint64_t>(m_nDuration ? std::clamp(m_nFrame, 0, m_nDuration) : 1) * 255;
    const uint64_t nMag = SaturatingMul(nShare, static_cast<uint64_t>(std::abs(static_cast<int64_t>(m_nIntensity))));
    const int64_t nG = static_cast<int64_t>(std::min<uint64_t>(nMag / nDen, INT32_MAX));
    const int g = static_cast<int>(m_nIntensity < 0 ? -nG : nG);
    const bool bReached = m_nFrame >= m_nDuration;
    if (m_bFlash) {
        if (bReached) {
            // A palette screen flashes once: the run ends with its duration.
            m_nFrame = 0;
            if (++m_nFlashes >= m_nFlashCount || bPalette) m_bActive = 0;
            return;   // no tint on this frame (a palette screen shows its own colours)
        }
        m_nAlpha = SaturateInt32(int64_t{255} - g);
    } else if (m_bFadeBack) {
        // Moves from the previous alpha to 255: a previous 128 at frame 30 of 60 gives 30 * 127 /
        // 60 + 128 = 191.
        m_nAlpha = m_nDuration ? static_cast<int>(static_cast<int64_t>(std::min(m_nFrame, m_nDuration)) *
                                                          (255 - m_nPrevAlpha) / m_nDuration +
                                                      m_nPrevAlpha)
                               : 255;
        if (bReached) m_bActive = 0;
    } else {
        m_nAlpha = SaturateInt32(int64_t{255} - g);
        // Otherwise a full tint stays on after its duration until another Start replaces it.
        if (bReached && (bPalette || m_nIntensity == 0)) m_bActive = 0;
    }
    if (bPalette && bReached) m_bActive = 0;
    m_nAlpha = std::clamp(m_nAlpha, 0, 255);
    m_bDraw = 1;
    // The frame stops at the duration, so a held tint keeps its last share.
    if (!bFrozen && !bReached) m_nFrame++;
}
