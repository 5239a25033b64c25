/*
 * Holds the shared routines of every acting figure: the unit conversions that depend on the
 * stage's sub-step count, the lookup of a character by id, and construction, copying and resetting
 * from a placement. It also places a character on a map cell or around a screen point, keeps its
 * back-reference and shot lists, and builds its animation patterns from the database's animation
 * sets. SetDrawSource turns a graphic kind and number into the surfaces and source corner to draw
 * from. JumpSpeed and JumpFrames derive a jump's start speed and length from the stage gravity.
 * Most routines read the current stage, scene, system data or database through PlayCtx and fall
 * back to neutral values when one is absent.
 */
#include "play/CharaBase.h"

#include <algorithm>
#include <cmath>

#include "graphics/DDSurface.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "play/Hero.h"
#include "play/Chara.h"
#include "play/PlayScene.h"
#include "project/Database.h"
#include "project/SystemData.h"
#include "project/SystemIni.h"
#include "stage/Stage.h"

namespace {

// One slot per exclusive group 1..26; index 0 is never a group.
constexpr int FLOW_GROUP_SLOTS = 27;
constexpr int ANIMSET_RECORD_SIZE = 80;   // the animation set's size as the error report gives it

// Slots of the sheets (normal, system-memory variant, mirrored, mirrored variant).
constexpr int SLOT_BLOCK = 2, SLOT_BLOCK_VAR = 3;
constexpr int SLOT_CHARA = 4, SLOT_CHARA_VAR = 22;   // + 2 x sheet; mirrors one above
constexpr int SLOT_SHEET30 = 20, SLOT_SHEET30_VAR = 38;
constexpr int SLOT_ITEM = 40, SLOT_ITEM_VAR = 41;

// 0 for a slot outside the table, so any bounds test made against it fails and the cell counts as
// outside.
int SheetWidth(int nSlot) {
    return nSlot >= 0 && nSlot < IMAGE_SLOT_COUNT ? Off_Img[nSlot].nWidth : 0;
}
int SheetHeight(int nSlot) {
    return nSlot >= 0 && nSlot < IMAGE_SLOT_COUNT ? Off_Img[nSlot].nHeight : 0;
}

// The first pair under DirectDraw with stretching in video memory, the
// system-memory variants otherwise.
void ChoosePair(DRAWSOURCE* p) {
    bool bFirst = !bUseD3D && nDD_VideoStretch;
    p->nChosen = bFirst ? p->nSurface : p->nSurfaceVar;
    p->nChosenMirror = bFirst ? p->nMirror : p->nMirrorVar;
}

}  // namespace

// Example: x = 100.7, nX = 4, nW = 24 gives dLeft 104 and dRight 127, both edges inclusive.
void HITBOX::UpdateX(double x) {
    dLeft = std::floor(x) + nX;
    dRight = dLeft + nW - 1;
}
void HITBOX::UpdateY(double y) {
    dTop = std::floor(y) + nY;
    dBottom = dTop + nH - 1;
}

// Never below 1, so callers can divide by it even without a stage.
int StageSubSteps() {
    const cStage* pStage = PlayCtx().lpStage;
    if (!pStage || pStage->m_nSubStep < 1) return 1;
    return pStage->m_nSubStep;
}

// n is hundredths of a dot per frame, divided by b squared; n = 300 with b = 2 gives 3 / 4 = 0.75.
double SpeedToStep(int16_t n) {
    double b = StageSubSteps();
    return n * 0.01 / (b * b);
}

// 0 is returned both when pattern 0 is held and when nothing is, or the input holds fewer than
// DIR_PATTERN_COUNT entries.
int GetInputDir(const cInputState* pInput) {
    if (!pInput || pInput->m_vDirRun.size() < DIR_PATTERN_COUNT) return 0;
    for (int p = 0; p < DIR_PATTERN_COUNT; p++)
        if (!pInput->m_vDirRun[p].empty() && pInput->m_vDirRun[p][0].bHeld) return p;
    return 0;
}

// Heroes are searched first, so a hero wins over a character with the same id.
cCharaBase* FindChara(int nId) {
    for (auto& p : vecPlayer())
        if (p && p->m_nId == nId) return p.get();
    for (auto& p : lstChara())
        if (p && p->m_nId == nId) return p.get();
    return nullptr;
}

// Four target slots, nine variables with index 0 unused, and one blocked or fired flag per
// exclusive-group slot.
cCharaBase::cCharaBase() {
    m_vecTarget.resize(4);
    m_vecVar.assign(9, 0);
    m_vecFlowBlock.assign(FLOW_GROUP_SLOTS, 0);
    m_vecFlowBlockNext.assign(FLOW_GROUP_SLOTS, 0);
    m_vecFlowFired.assign(FLOW_GROUP_SLOTS, 0);
}

// Inside this constructor the virtual call reaches cCharaBase's own CopyCharaFrom, not a subclass
// override.
cCharaBase::cCharaBase(const cCharaBase& src) : cObj(src) { CopyCharaFrom(src); }

cCharaBase::~cCharaBase() = default;

// Copying to itself is a no-op; the object base is copied first, and the flow runs are relinked
// last because the copied runs still point into the source's flows.
void cCharaBase::CopyCharaFrom(const cCharaBase& o) {
    if (&o == this) return;
    cObj::CopyFrom(o);
    m_vecTarget = o.m_vecTarget;
    m_lpParent = o.m_lpParent;
    m_vecLink = o.m_vecLink;
    m_bLinkedOut = o.m_bLinkedOut;
    m_vecChild = o.m_vecChild;
    m_bNotifyParent = o.m_bNotifyParent;
    m_nNotifyFlowId = o.m_nNotifyFlowId;
    m_Data = o.m_Data;
    m_nFlowSerial = o.m_nFlowSerial;
    m_vecFlowRun = o.m_vecFlowRun;
    m_vecFlowBlock = o.m_vecFlowBlock;
    m_vecFlowBlockNext = o.m_vecFlowBlockNext;
    m_vecFlowFired = o.m_vecFlowFired;
    m_bFlowBlockDirty = o.m_bFlowBlockDirty;
    m_bRemovePending = o.m_bRemovePending;
    m_nCopyIndex = o.m_nCopyIndex;
    m_dStartX = o.m_dStartX;
    m_dStartY = o.m_dStartY;
    m_bAnimReq = o.m_bAnimReq;
    m_nAnimReq = o.m_nAnimReq;
    m_dKnockX = o.m_dKnockX;
    m_dKnockY = o.m_dKnockY;
    m_bKnocked = o.m_bKnocked;
    m_dLastKnockY = o.m_dLastKnockY;
    m_bNoGravity = o.m_bNoGravity;
    m_nLastSide = o.m_nLastSide;
    m_bAirborne = o.m_bAirborne;
    m_bJumpTop = o.m_bJumpTop;
    m_bJumping = o.m_bJumping;
    m_bJumpHold = o.m_bJumpHold;
    m_nAirSteps = o.m_nAirSteps;
    m_nGroundCell = o.m_nGroundCell;
    m_nLastGroundCell = o.m_nLastGroundCell;
    m_nLockFrames = o.m_nLockFrames;
    m_bDead = o.m_bDead;
    m_nDeadFrames = o.m_nDeadFrames;
    m_bHitLeft = o.m_bHitLeft;
    m_bHitRight = o.m_bHitRight;
    m_bHitTop = o.m_bHitTop;
    m_bHitBottom = o.m_bHitBottom;
    m_bPushed = o.m_bPushed;
    m_bRiding = o.m_bRiding;
    m_nRideId = o.m_nRideId;
    m_Ride = o.m_Ride;
    m_dRideX = o.m_dRideX;
    m_dRideY = o.m_dRideY;
    m_SavedPos = o.m_SavedPos;
    m_dStopDecel = o.m_dStopDecel;
    m_nHp = o.m_nHp;
    m_nSp = o.m_nSp;
    m_HpGauge = o.m_HpGauge;
    m_SpGauge = o.m_SpGauge;
    m_vecVar = o.m_vecVar;
    m_nInvTime = o.m_nInvTime;
    m_lstInvAgainst = o.m_lstInvAgainst;
    m_lstAnimeQueue = o.m_lstAnimeQueue;
    m_CharaEffect = o.m_CharaEffect;
    m_dEffectValue = o.m_dEffectValue;
    m_nEffectPhase = o.m_nEffectPhase;
    m_nEffectBlink = o.m_nEffectBlink;
    m_bVanish = o.m_bVanish;
    m_nSightDots = o.m_nSightDots;
    m_HitBox1 = o.m_HitBox1;
    m_HitBox2 = o.m_HitBox2;
    m_byMirrorState = o.m_byMirrorState;
    m_bScreenLockX = o.m_bScreenLockX;
    m_bScreenLockY = o.m_bScreenLockY;
    m_nScreenLockLeft = o.m_nScreenLockLeft;
    m_nScreenLockTop = o.m_nScreenLockTop;
    m_bActing = o.m_bActing;
    m_bHideFrame = o.m_bHideFrame;
    // The runs point into the other character's flows until relinked to ours.
    RelinkFlowRuns();
}

// Without a record in the placement, m_Data keeps its previous contents while HP and SP stay 0.
void cCharaBase::ResetState(const CHARAPLACE& place) {
    m_nCopyIndex = static_cast<int16_t>(place.nCopyIndex);
    m_vecLink.clear();
    m_vecChild.clear();
    // assign rather than clear keeps exactly four empty target slots.
    m_vecTarget.assign(4, cObjRef());
    m_lpParent.Reset();
    m_nFlowSerial = 0;
    m_vecFlowBlock.assign(FLOW_GROUP_SLOTS, 0);
    m_vecFlowBlockNext.assign(FLOW_GROUP_SLOTS, 0);
    m_vecFlowFired.assign(FLOW_GROUP_SLOTS, 0);
    m_bFlowBlockDirty = 0;
    m_bRemovePending = 0;

    m_dStartX = place.dX;
    m_dStartY = place.dY;
    m_bAnimReq = m_nAnimReq = 0;
    m_dKnockX = m_dKnockY = 0;
    m_bKnocked = 0;
    m_dLastKnockY = 0;
    m_bNoGravity = 0;
    m_nLastSide = -1;
    // Starting airborne with no ground cell (-1) makes the character fall until it lands.
    m_bAirborne = 1;
    m_bJumpTop = m_bJumping = m_bJumpHold = 0;
    m_nAirSteps = 0;
    m_nGroundCell = m_nLastGroundCell = -1;
    m_nLockFrames = 0;
    m_bDead = m_nDeadFrames = 0;
    m_bHitLeft = m_bHitRight = m_bHitTop = m_bHitBottom = 0;
    m_bPushed = 0;
    m_bRiding = 0;
    m_nRideId = 0;
    m_Ride.Reset();
    m_dRideX = m_dRideY = 0;
    m_SavedPos = SAVEDPOS();

    m_nHp = m_nSp = 0;
    m_HpGauge = GAUGE();
    m_SpGauge = GAUGE();
    m_vecVar.assign(9, 0);

    if (place.pData) {
        m_Data = *place.pData;
        m_nHp = m_Data.m_nMaxHp;
        m_nSp = m_Data.m_nMaxSp;
    }
    m_bScrollSync = m_Data.m_bScrollSync;
    // Sight is stored in hbl as a signed byte; 5 gives 80 dots.
    m_nSightDots = HblToDot(static_cast<int8_t>(m_Data.m_nSight));
    m_dStopDecel = SpeedToStep(m_Data.m_nStop);
    // The command deceleration starts equal to the stop deceleration.
    m_dCmdDecel = m_dStopDecel;
    m_bVanish = 0;
    m_CharaEffect = cCharaEffectRun();
    if (m_Data.m_nStartEffect != 0)
        m_CharaEffect.Start(m_Data.m_nStartEffect, m_Data.m_nStartEffectSrc, m_Data.m_nStartEffectValue);
    m_nInvTime = 0;
    m_lstInvAgainst.clear();
    // Forced, so the patterns are rebuilt even when the record's set number equals the current
    // one.
    ChangeAnimSet(m_Data.m_nAnimSet, 1);
    m_lstAnimeQueue.clear();
    m_bNotifyParent = m_nNotifyFlowId = 0;
}

// Centres the box horizontally in the 32-dot cell around the base box offset; with w = 20 and
// offset 0, x = 6 and the box spans 6..25. bBottom sits it on the cell floor (h = 24 gives y = 8,
// spanning 8..31); otherwise it is centred vertically.
void cCharaBase::SetHitBoxSize(int bBottom, int w, int h) {
    int x = 16 - m_nBaseBoxX - w / 2;
    int y = bBottom ? 32 - m_nBaseBoxY - h : 16 - m_nBaseBoxY - h / 2;
    m_HitBox1.SetBase(x, y, w, h);
}

void cCharaBase::SetBlockX(int nCol) {
    const cPlayScene* pScene = GetPlayScene();
    int nOrigin = pScene ? pScene->m_ScrollX.m_nCellOrigin : 0;
    // Column 3 with origin 0 and base offset 0 gives 96.5.
    m_dX = static_cast<double>(static_cast<int64_t>(nCol) + nOrigin) * 32 + m_nBaseBoxX + 0.5;
    int nGiant = m_Data.m_nGiant;
    if (nGiant != 1) {
        // A giant factor g shifts the position left by (g - 1) halves of the base width (integer
        // half), keeping the enlarged figure centred on the cell.
        m_dX -= static_cast<double>(nGiant - 1) * (m_nBaseWidth / 2);
        ClampPosX(2);
    }
    ClampX();
}

void cCharaBase::SetBlockY(int nRow, int bFlag) {
    const cPlayScene* pScene = GetPlayScene();
    int nOrigin = pScene ? pScene->m_ScrollY.m_nCellOrigin : 0;
    // Unlike X there is no half-dot offset; the scale adjustment then moves the figure from factor
    // 1 to the record's factor.
    m_dY = static_cast<double>(static_cast<int64_t>(nRow) + nOrigin) * 32 + m_nBaseBoxY;
    AdjustScalePos(m_Data.m_nGiant, 1, bFlag);
    ClampY();
}

void cCharaBase::SetBlockPos(int nCol, int nRow, int bFlag) {
    SetBlockX(nCol);
    SetBlockY(nRow, bFlag);
}

// Moves the figure up by d scale steps so its feet stay put; a shrinking factor gives a negative d
// and moves it down.
void cCharaBase::AdjustScalePos(int nNew, int nOld, int bFlag) {
    if (nNew == nOld) return;
    int d = nNew - nOld;
    const cSystemData* pSys = PlayCtx().lpSystem;
    bool bFootBox = pSys && pSys->m_bRuleScaleFootBox;
    bool bFootColl = pSys && pSys->m_bRuleScaleFootCollision;
    // Uses frame height minus base box offset per step when the foot-box rule holds without the
    // foot-collision rule, or when neither holds and bFlag is set; otherwise whole base heights
    // are used. Example: d = 1, frame height 32, box offset 8 moves up 24 dots.
    bool bBoxForm = (bFootBox && !bFootColl) || (!bFootBox && bFlag);
    if (bBoxForm) m_dY = m_dY - static_cast<double>(d) * m_nBaseFrameH + static_cast<double>(d) * m_nBaseBoxY;
    else m_dY -= static_cast<double>(d) * m_nBaseHeight;
    ClampY();
}

void cCharaBase::SetCenter(int x, int y) {
    SetCenterX(x);
    SetCenterY(y);
}
// Also clears the move run, so a movement command reaching its target stops there.
void cCharaBase::ArriveAt(int x, int y, MOVERUN* pMoveRun) {
    SetCenter(x, y);
    if (pMoveRun) *pMoveRun = MOVERUN();
}
void cCharaBase::SetCenterX(int x) {
    // The rectangle is inclusive: left 100 and right 131 give centre 116; the position shifts by x
    // minus that centre.
    int nCenter = m_rcScreen.left + (m_rcScreen.right - m_rcScreen.left + 1) / 2;
    m_dX += static_cast<double>(x) - nCenter;
    ClampX();
}
void cCharaBase::ArriveAtX(int x, MOVERUN* pMoveRun) {
    SetCenterX(x);
    if (pMoveRun) *pMoveRun = MOVERUN();
}
void cCharaBase::SetCenterY(int y) {
    int nCenter = m_rcScreen.top + (m_rcScreen.bottom - m_rcScreen.top + 1) / 2;
    m_dY += static_cast<double>(y) - nCenter;
    ClampY();
}
void cCharaBase::ArriveAtY(int y, MOVERUN* pMoveRun) {
    SetCenterY(y);
    if (pMoveRun) *pMoveRun = MOVERUN();
}

// Tidying happens only at lengths 16, 32, 64 and so on; at 16 entries with 10 ended shots, 6
// remain and the new one makes 7.
void cCharaBase::AddChildShot(const cObjRef& shot, int nKind) {
    const size_t n = m_vecChild.size();
    if (n >= CHILD_TIDY_FROM && (n & (n - 1)) == 0)
        m_vecChild.erase(std::remove_if(m_vecChild.begin(), m_vecChild.end(),
                                        [](const CHARACHILD& e) { return e.Shot.Get() == nullptr; }),
                         m_vecChild.end());
    m_vecChild.push_back({shot, nKind});
}

void cCharaBase::LinkTo(cCharaBase* pTo, int nSlot) {
    if (!pTo) return;
    // The duplicate test compares object and slot, so one character may appear once per slot in
    // pTo's list.
    CHARALINK link{cObjRef(this), nSlot};
    // A character never linked has no pair anywhere: the search of a list
    // that every placed character joins (the hero's) is skipped for it.
    if (!m_bLinkedOut || std::find(pTo->m_vecLink.begin(), pTo->m_vecLink.end(), link) == pTo->m_vecLink.end())
        pTo->m_vecLink.push_back(link);
    m_bLinkedOut = 1;
}

// Target 1 is always the first hero when there is one, linked as slot 0; a parent is linked as
// slot 4.
void cCharaBase::InitLinks(cCharaBase* pParent) {
    m_vecTarget.resize(4);
    if (!vecPlayer().empty() && vecPlayer()[0]) {
        cHero* pHero = vecPlayer()[0].get();
        m_vecTarget[0] = cObjRef(pHero);
        LinkTo(pHero, 0);
    }
    m_lpParent = cObjRef(pParent);
    if (pParent) LinkTo(pParent, 4);
}

void cCharaBase::ChangeAnimSet(int nSet, int bForce) {
    // Without bForce an unchanged set number keeps the running patterns and their position.
    if (nSet == m_Data.m_nAnimSet && !bForce) return;
    m_Data.m_nAnimSet = static_cast<int16_t>(nSet);
    m_Anim.m_vPattern.clear();
    const cDatabase* pDb = PlayCtx().lpDatabase;
    if (pDb && !pDb->m_vAnimeSet.empty()) {
        // A set number with bit 15 set or past the list is logged with the
        // number, the list's size and the set record's stored size, and
        // plays set 0.
        const int nCount = static_cast<int>(pDb->m_vAnimeSet.size());
        const int nIndex = m_Data.m_nAnimSet;
        const bool bBad = (nIndex & 0x8000) || nIndex < 0 || nIndex >= nCount;
        if (bBad) ReportCheckedAccessError('V', nIndex, nCount, ANIMSET_RECORD_SIZE);
        const cAnimeSet& set = pDb->m_vAnimeSet[bBad ? 0 : nIndex];
        for (const cAnime& anime : set.m_vAnime) {
            cChkVector<ANIMSTEP> steps;
            for (const cAnimeFrame& f : anime.m_vFrame) {
                // Frame times are multiplied by 6 and clamped to 0..INT32_MAX; a time of 5 becomes
                // 30.
                int64_t t = static_cast<int64_t>(f.m_nTime) * 6;
                steps.push_back(ANIMSTEP{f.m_nCell, static_cast<int>(std::clamp<int64_t>(t, 0, INT32_MAX)), 1});
            }
            // Each pattern ends in a restart step, so it loops.
            steps.push_back(ANIMSTEP{ANIMCODE_RESTART, 0, 1});
            m_Anim.m_vPattern.push_back(steps);
        }
    }
    // Without a database or with an empty set list the pattern list stays empty; either way
    // playback restarts at pattern 0, step 0.
    m_Anim.m_nPattern = 0;
    m_Anim.m_nStep = 0;
    m_Anim.m_nCount = 0;
}

void cCharaBase::SetDrawSource(DRAWSOURCE* p, int nType, int nKind, int n, int nRow, const cObj* pChara,
                               int nFrame) {
    *p = DRAWSOURCE();
    if (n < 0) return;
    // Only a character (nType 1) facing direction 0 draws from the mirrored surfaces.
    bool bLeft = nType == 1 && pChara && pChara->m_nDir == 0;
    switch (nKind) {
    case 0:
        p->nSurface = p->nMirror = SLOT_BLOCK;
        p->nSurfaceVar = p->nMirrorVar = SLOT_BLOCK_VAR;
        // Block n = 37 lies at column 2, row 7: source (64, 224).
        p->nSrcX = (n / 15) * 32;
        p->nSrcY = (n % 15) * 32;
        break;
    case 1: {
        // A number past the eight sheets names no sheet: its cell lies
        // outside every sheet, as one past a sheet's edges does.
        const int nSheet = n / 15;
        bool bOutside = nSheet >= CHARA_SHEETS;
        if (!bOutside) {
            // n = 47 is sheet 3: slots 10 and 11, variants 28 and 29, row 2 at y 64.
            p->nSurface = SLOT_CHARA + 2 * nSheet;
            p->nMirror = p->nSurface + 1;
            p->nSurfaceVar = SLOT_CHARA_VAR + 2 * nSheet;
            p->nMirrorVar = p->nSurfaceVar + 1;
            p->nSrcY = (n % 15) * 32;
            int nTest = p->nSurface;
            // For a character the column is row plus frame; for other types frames from 20 on
            // select the mirrored surface, so frame 23 reads column 3 (x 96) of the mirror.
            if (nType == 1) {
                p->nSrcX = static_cast<int>(std::clamp<int64_t>((static_cast<int64_t>(nRow) + nFrame) * 32,
                                                                INT32_MIN, INT32_MAX));
                if (bLeft) nTest = p->nMirror;
            } else if (nFrame < 20) {
                p->nSrcX = nFrame * 32;
            } else {
                p->nSrcX = (nFrame - 20) * 32;
                std::swap(p->nSurface, p->nMirror);
                std::swap(p->nSurfaceVar, p->nMirrorVar);
                nTest = p->nSurface;
            }
            // Tested against the surface actually drawn: the mirror for a left-facing character or
            // a swapped frame.
            bOutside = p->nSrcX < 0 || p->nSrcX >= SheetWidth(nTest) || p->nSrcY >= SheetHeight(nTest);
        }
        if (bOutside) {
            // Outside the sheet: the first sheet's first cell.
            p->nSurface = SLOT_CHARA;
            p->nMirror = SLOT_CHARA + 1;
            p->nSurfaceVar = SLOT_CHARA_VAR;
            p->nMirrorVar = SLOT_CHARA_VAR + 1;
            p->nSrcX = p->nSrcY = 0;
        }
        break;
    }
    case 2:
        p->nSurface = p->nMirror = SLOT_ITEM;
        p->nSurfaceVar = p->nMirrorVar = SLOT_ITEM_VAR;
        // Each item column holds two 32-dot frames; n = 16 with nType 2 and frame 1 gives x 96, y
        // 32.
        p->nSrcX = (n / 15) * 64 + (nType == 2 ? nFrame * 32 : 0);
        p->nSrcY = (n % 15) * 32;
        break;
    case 3:
        p->nSurface = SLOT_SHEET30;
        p->nMirror = SLOT_SHEET30 + 1;
        p->nSurfaceVar = SLOT_SHEET30_VAR;
        p->nMirrorVar = SLOT_SHEET30_VAR + 1;
        // This sheet has 30 rows of 64-dot-wide cells.
        p->nSrcX = (n / 30) * 64;
        p->nSrcY = (n % 30) * 32;
        break;
    case 4: {
        // Dedicated bitmap n is list entry n (entry 0 is never loaded): surfaces 4n-4 .. 4n-1.
        const cDatabase* pDb = PlayCtx().lpDatabase;
        if (!pDb || n < 1 || n >= static_cast<int>(pDb->m_vBmpCharaExc.size())) return;
        const cBmpCharaExc& bmp = pDb->m_vBmpCharaExc[n];
        p->bDedicated = 1;
        p->nSurface = 4 * n - 4;
        p->nSurfaceVar = 4 * n - 3;
        p->nMirror = 4 * n - 2;
        p->nMirrorVar = 4 * n - 1;
        // The cell index is the row, plus the frame for a character, and never negative.
        int64_t nCell = nRow;
        if (nType == 1) nCell += nFrame;
        nCell = std::clamp<int64_t>(nCell, 0, INT32_MAX);
        if (bmp.m_bLargeCells) {
            p->bNative = 1;
            // A 64-dot cell gives scale 2.
            p->nScale = bmp.GetCellSize() / 32;
        }
        bmp.GetCellPos(static_cast<int>(nCell), &p->nSrcX, &p->nSrcY);
        break;
    }
    default:
        return;
    }
    // For kind 1 this swap and the frame-20 swap never both apply, since bLeft needs nType 1 and
    // the frame swap needs another type.
    if (bLeft && (nKind == 1 || nKind == 3 || nKind == 4)) {
        std::swap(p->nSurface, p->nMirror);
        std::swap(p->nSurfaceVar, p->nMirrorVar);
    }
    ChoosePair(p);
    p->bValid = 1;
}

double cCharaBase::JumpSpeed(int h) const {
    const cStage* pStage = PlayCtx().lpStage;
    double g = pStage ? pStage->m_dGravityStep : 0;
    if (!std::isfinite(g) || g < 0) g = 0;
    double H = 16.0 * std::max(h, 0);
    // The root of v^2 + g*v - 2*g*H = 0 for a climb of H = 16h dots. Example: g = 0.5, h = 2 gives
    // H = 32 and v ≈ (-0.5 - 11.32) / 2 ≈ -5.91; zero or invalid gravity gives 0.
    double v = (-g - std::sqrt(g * (g + 8 * H))) * 0.5;
    const cSystemData* pSys = PlayCtx().lpSystem;
    // Only the hero's speed is scaled, and only under the gravity-jump rule: stage gravity 2 gives
    // a factor of 0.94.
    if (pSys && pSys->m_bRuleGravityJump && IsHero() && pStage) v *= 0.99 - 0.025 * pStage->m_dGravity;
    return std::isfinite(v) ? v : 0;
}

int cCharaBase::JumpFrames(int h) const {
    const cStage* pStage = PlayCtx().lpStage;
    double g = pStage ? pStage->m_dGravityStep : 0;
    // Without gravity the rise never ends: the shortest jump.
    if (!std::isfinite(g) || g <= 0) return 1;
    int b = StageSubSteps();
    // Steps to the top plus b; with b = 1, g = 0.5, v = -5.91: floor(1 + 11.82) = 12.
    double t = std::floor(b - JumpSpeed(h) / g);
    int64_t n = std::isfinite(t) ? static_cast<int64_t>(std::clamp(t, -1e15, 1e15)) : 0;
    // Step count to tenths of a second: 12 / 1 / 6 + 1 = 3.
    n = n / b / 6 + 1;
    return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}
