/*
 * Effect animations and pictures drawn during play. An effect number is mapped to a database
 * entry, its animation pattern is started, and each draw steps the pattern (or holds it while play
 * is frozen) and blits the current frame at the camera-relative place. Pictures are placed by
 * screen cell, stage cell, a character's centre or a fixed point, may be held at a remembered
 * place, and count down when their duration mode is 2. AddHitEffect builds an effect at the
 * overlap of two boxes and hands it to the scene's effect list.
 */
#include "play/EffectAnime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/ChkContainers.h"
#include "foundation/Saturate.h"
#include "graphics/DD.h"
#include "play/CharaBase.h"
#include "play/Combat.h"
#include "play/PlayScene.h"
#include "play/DisplayView.h"
#include "play/PlayContext.h"
#include "project/AnimePatterns.h"
#include "project/Database.h"
#include "project/SystemIni.h"
#include "project/SystemData.h"

// Two surfaces per effect entry: entry n uses index 2n-2 and, for stretching, 2n-1; entry 0 is
// never drawn.
cChkVector<DDSURFACEDATA> vecSdEffect;

namespace {

constexpr int EFFECT_RECORD_SIZE = 100;   // the effect record's size as the error report gives it

// The list entry an effect number plays: its low 16 bits. A number with bit
// 15 set or past the list plays entry 0; with bReport it is logged with the
// number, the list's size and the record's size, and a close is asked for.
int EffectEntry(int nEffect, bool bReport) {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    const int nCount = pDb ? static_cast<int>(pDb->m_vEffect.size()) : 0;
    // Example: 0x10003 keeps 3; 0x8001 has bit 15 set and plays entry 0, reported as a negative
    // 16-bit number.
    const int n = nEffect & 0xFFFF;
    if (!(n & 0x8000) && n < nCount) return n;
    if (bReport) ReportCheckedAccessError('V', static_cast<int16_t>(n), nCount, EFFECT_RECORD_SIZE);
    return 0;
}

// Null when there is no database or the entry is outside the list, so every caller checks before
// use.
const cEffect* GetEffect(int nEntry) {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    return pDb && pDb->m_vEffect.IsValid(nEntry) ? &pDb->m_vEffect[nEntry] : nullptr;
}

}  // namespace

// The zoom is a percentage, e.g. size 64 at zoom 150 gives 96; a zoom of 0 or less gives 0.
int ZoomSize(int nSize, int nZoom) {
    if (nZoom <= 0) return 0;
    // Any 32-bit size and zoom fit a 64-bit rounding; the result is held at the largest size.
    return SaturateInt32(std::llround(static_cast<double>(nSize) * nZoom * 0.01));
}

void cEffectAnime::Set(int nEffect, double x, double y, int nWidth, int nHeight, int bRunWhileFrozen) {
    m_nEffect = nEffect;
    m_dX = x;
    m_dY = y;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bRunWhileFrozen = bRunWhileFrozen;
    m_anSpare[0] = m_anSpare[1] = m_anSpare[2] = 0;
    const cEffect* pEffect = GetEffect(EffectEntry(nEffect, true));
    // Scaled is told by the width alone: a height off the frame's alone is
    // copied at that height.
    m_bScaled = pEffect && nWidth != pEffect->m_nWidth ? 1 : 0;
    // Start maps the number again without a report, so a bad number is logged once per Set.
    Start(nEffect);
}

void cEffectAnime::SetAtOverlap(int nEffect, const EFFECTBOX& a, const EFFECTBOX& b, int nFactor) {
    m_nEffect = nEffect;
    m_bRunWhileFrozen = 0;
    m_anSpare[0] = m_anSpare[1] = m_anSpare[2] = 0;
    const cEffect* pEffect = GetEffect(EffectEntry(nEffect, true));
    m_nWidth = pEffect ? pEffect->m_nWidth : 0;
    m_nHeight = pEffect ? pEffect->m_nHeight : 0;
    m_bScaled = 0;
    // Only an effect marked for enlarging grows, and only for a factor above 1; the frame is then
    // stretched to the factor's multiple.
    if (pEffect && pEffect->m_bEnlarge && nFactor > 1) {
        m_nWidth *= nFactor;
        m_nHeight *= nFactor;
        m_bScaled = 1;
    }
    double l = std::max(a.dLeft, b.dLeft), r = std::min(a.dRight, b.dRight);
    double t = std::max(a.dTop, b.dTop), btm = std::min(a.dBottom, b.dBottom);
    // Boxes that do not overlap put the effect around the point (0, 0).
    if (l > r || t > btm) l = r = t = btm = 0;
    const int nLeft = static_cast<int>(l), nRight = static_cast<int>(r);
    const int nTop = static_cast<int>(t), nBottom = static_cast<int>(btm);
    // Integer halves centre the effect, e.g. overlap 10..19 with width 32 gives 10 + 5 - 16 = -1.
    m_dX = nLeft + (nRight - nLeft + 1) / 2 - m_nWidth / 2;
    m_dY = nTop + (nBottom - nTop + 1) / 2 - m_nHeight / 2;
    // The place jitters by up to 4 pixels per factor unit each way; a negative factor gives none.
    const int nJitter = 4 * std::max(0, nFactor);
    m_dX += PlayRandom().Get(-nJitter, nJitter);
    m_dY += PlayRandom().Get(-nJitter, nJitter);
    Start(nEffect);
}

void cEffectAnime::Start(int nEffect) {
    const int n = EffectEntry(nEffect, false);
    const cDatabase* pDb = PlayCtx().lpDatabase;
    // Without a database the global pattern table is used.
    const ANIMPATTERNTABLE& patterns = pDb ? EffectPatternsFor(*pDb) : vecEffectPattern;
    m_Anim.m_vPattern.clear();
    if (patterns.IsValid(n)) m_Anim.m_vPattern.push_back(patterns[n]);
    m_Anim.m_nStep = 0;
    m_Anim.m_nCount = 0;
    // With no pattern the effect stays empty, and its next Draw reports it finished.
    if (!m_Anim.m_vPattern.empty()) m_Anim.SetPattern(0, 1);
}

// Returns 1 when the effect is over (no entry, no frames or patterns, or the pattern's end code),
// 0 while it goes on.
int cEffectAnime::Draw(DDSURFACEDATA* lpDst, int bFreeze) {
    const int n = EffectEntry(m_nEffect, false);
    const cEffect* pEffect = GetEffect(n);
    if (!pEffect || pEffect->m_vFrame.empty() || m_Anim.m_vPattern.empty()) return 1;
    int nFrame;
    // While play is frozen the frame is held unless the effect was set to run while frozen.
    if (!bFreeze || m_bRunWhileFrozen) {
        nFrame = m_Anim.Update();
        if (nFrame == ANIMCODE_END) return 1;
    } else {
        nFrame = m_Anim.GetFrame();
    }
    // A negative frame or entry 0 draws nothing but keeps the effect alive.
    if (nFrame < 0 || n < 1) return 0;
    const PLAYVIEW v = GetPlayView();
    const int x = static_cast<int>(m_dX - v.dCamX), y = static_cast<int>(m_dY - v.dCamY);
    const int fw = pEffect->m_nWidth, fh = pEffect->m_nHeight;
    // A scaled effect is stretched from the effect's second surface, or
    // from its first under DirectDraw stretching in video memory.
    if (m_bScaled) {
        // For entry 3, stretching reads index 5 normally, or index 4 under DirectDraw with
        // video-memory stretching.
        const size_t i = static_cast<size_t>(2 * n - (!bUseD3D && nDD_VideoStretch ? 2 : 1));
        if (i < vecSdEffect.size())
            DDStretchBlt(lpDst, x, y, m_nWidth, m_nHeight, &vecSdEffect[i], nFrame * fw, 0, fw, fh, DDBLT_KEY);
    } else {
        const size_t i = static_cast<size_t>(2 * n - 2);
        if (i < vecSdEffect.size())
            DDBlt(lpDst, x, y, m_nWidth, m_nHeight, &vecSdEffect[i], nFrame * fw, 0, DDBLT_KEY);
    }
    return 0;
}

// ---- pictures ----
cPictureRun::cPictureRun() = default;
cPictureRun::~cPictureRun() {
    if (m_lpSurface) DDReleaseSurface(m_lpSurface.get());
}

void cPictureRun::Set(const PICTURESETUP& s) {
    m_nPicture = s.nPicture;
    m_nType = s.nType;
    m_nCellX = s.nCellX;
    m_nCellY = s.nCellY;
    m_nOffX = s.nOffX;
    m_nOffY = s.nOffY;
    m_nPicWidth = s.nPicWidth;
    m_nPicHeight = s.nPicHeight;
    m_nWidth = ZoomSize(s.nPicWidth, s.nZoom);
    m_nHeight = ZoomSize(s.nPicHeight, s.nZoom);
    // Any zoom other than 100 stretches the picture, even when the rounded size equals the
    // original.
    m_bScaled = s.nZoom != 100;
    m_bFixed = s.bFixed;
    m_nKept = s.nKept;
    m_nDurMode = s.nDurMode;
    m_nLeft = s.nFrames;
    m_bCountWhileFrozen = s.bCountWhileFrozen;
    m_nCharaId = s.nCharaId;
    m_bHasId = s.bHasId;
    m_nPictureId = s.nPictureId;
    m_bRemembered = 0;
    m_bPosKnown = 0;
}

// When the character is not found, the last known centre is kept, so the picture stays where the
// character was last seen.
void cPictureRun::GetPos(int* pX, int* pY) {
    if (const cCharaBase* p = FindChara(m_nCharaId)) {
        m_dCentreX = p->m_dX + p->m_nWidth / 2;
        m_dCentreY = p->m_dY + p->m_nHeight / 2;
    }
    *pX = static_cast<int>(std::floor(m_dCentreX - m_nWidth / 2)) + m_nOffX;
    *pY = static_cast<int>(std::floor(m_dCentreY - m_nHeight / 2)) + m_nOffY;
    m_nStageX = *pX;
    m_nStageY = *pY;
    m_bPosKnown = 1;
}

int cPictureRun::Draw(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpPicture, int bFreeze) {
    // Duration mode 2 counts frames: with 3 frames it draws three times and returns 1 on the
    // fourth call; frozen play stops the count unless told otherwise.
    if (m_nDurMode == 2 && (!bFreeze || m_bCountWhileFrozen)) {
        if (--m_nLeft < 0) return 1;
    }
    const PLAYVIEW v = GetPlayView();
    int x = 0, y = 0;
    switch (m_nType) {
    case PICPLACE_SCREEN:
        // Cells are 32 pixels.
        x = m_nCellX * 32 + m_nOffX;
        y = m_nCellY * 32 + m_nOffY;
        break;
    case PICPLACE_STAGE:
        x = static_cast<int>((m_nCellX + v.nCellOriginX) * 32 + m_nOffX - v.dCamX);
        y = static_cast<int>((m_nCellY + v.nCellOriginY) * 32 + m_nOffY - v.dCamY);
        break;
    case PICPLACE_CHARA:
    case PICPLACE_HERO: {
        int sx = m_nStageX, sy = m_nStageY;
        // With the picture-follow rule of the settings a picture over a
        // character follows it each frame; else it keeps the place the
        // command gave it.
        const cSystemData* pSys = PlayCtx().lpSystem;
        if ((pSys && pSys->m_bRule833) || !m_bPosKnown) GetPos(&sx, &sy);
        x = static_cast<int>(sx - v.dCamX);
        y = static_cast<int>(sy - v.dCamY);
        break;
    }
    default:
        // Other types centre the picture on the point (320, 240) plus its offsets.
        x = m_nOffX - m_nWidth / 2 + 320;
        y = m_nOffY - m_nHeight / 2 + 240;
        break;
    }
    const bool bKeepScreen = (m_nType == PICPLACE_CHARA || m_nType == PICPLACE_HERO || m_nType == PICPLACE_STAGE);
    const bool bOnScreen = m_nType == PICPLACE_CENTRE || m_nType == PICPLACE_SCREEN;
    // Placements tied to the stage or a character that are fixed are held to the screen; screen
    // placements that are not fixed are held to the stage; the rest are not held.
    const int nHold = bKeepScreen && m_bFixed ? HOLD_SCREEN : bOnScreen && !m_bFixed ? HOLD_STAGE : HOLD_NONE;
    HoldPlacement(nHold, v, &m_bRemembered, &m_nRememberX, &m_nRememberY, &x, &y);
    m_nScreenX = x;
    m_nScreenY = y;
    // A zoom of 0 or less leaves nothing to draw.
    if (!lpPicture || m_nWidth <= 0 || m_nHeight <= 0) return 0;
    if (m_bScaled)
        DDStretchBlt(lpDst, x, y, m_nWidth, m_nHeight, lpPicture, 0, 0, m_nPicWidth, m_nPicHeight, DDBLT_KEY);
    else
        DDBlt(lpDst, x, y, m_nWidth, m_nHeight, lpPicture, 0, 0, DDBLT_KEY);
    return 0;
}

// ---- the hit effect of a damage ----
void AddHitEffect(int nEffect, const HITRECT& a, const HITRECT& b, int nScale) {
    // No scene or effect number 0 adds nothing; the list takes ownership of the new effect.
    cPlayScene* s = GetPlayScene();
    if (!s || nEffect == 0) return;
    auto e = std::make_unique<cEffectAnime>();
    e->SetAtOverlap(nEffect, {a.l, a.t, a.r, a.b}, {b.l, b.t, b.r, b.b}, nScale);
    s->m_lstEffect.push_back(std::move(e));
}
