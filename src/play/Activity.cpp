// Conditions of blocks, characters, items and flows, and the activity pass
// that once per logic step says which objects take part and which are on
// the screen.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "play/Chara.h"
#include "play/Conditions.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/MapCell.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/Prefetch.h"
#include "project/Progress.h"
#include "project/SystemData.h"
#include "stage/Stage.h"
#include "stage/StageContext.h"

namespace {

// Only a replay that is playing back, with a version from 1 up to this value, skips the screen-box
// refresh in CheckDistanceCond; a version of 0 or less never counts as old.
constexpr int REPLAY_VER_NO_DISTANCE_REFRESH = 781;

}  // namespace

// Ops 0-5 are the plain comparisons. Op 6 is true when |a| is a multiple of b: a=-9, b=3 gives 9 %
// 3 = 0, so 1, and b=0 also counts as true. Op 7 is its opposite, but it is false when b=0. Any
// other op gives 0.
int CompareOp(int64_t a, int64_t b, int nOp) {
    switch (nOp) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    case 5: return a < b;
    case 6: return b == 0 || std::llabs(a) % b == 0;
    case 7: return b != 0 && std::llabs(a) % b != 0;
    default: return 0;
    }
}

// An empty variable list gives 0 with no report. An index out of range is reported and falls back
// to entry 0: with 3 entries, n=5 reports ('V', 5, 3, 4) and returns m_vecVar[0].
int CharaVar(const cCharaBase* pChara, int n) {
    if (!pChara || pChara->m_vecVar.empty()) return 0;
    if (n < 0 || static_cast<size_t>(n) >= pChara->m_vecVar.size()) {
        ReportCheckedAccessError('V', n, static_cast<int>(pChara->m_vecVar.size()), 4);
        return pChara->m_vecVar[0];
    }
    return pChara->m_vecVar[n];
}

namespace {

// With no progress loaded the answer is 0; otherwise the index is left to the vector's At.
int CommonVar(int n) {
    cProgress* p = PlayCtx().lpProgress;
    return p ? p->m_vCommonVar.At(n) : 0;
}

// This follows the same rule as CharaVar: empty gives 0, and an index out of range is reported and
// reads entry 0.
int StageVar(int n) {
    cPlayScene* p = GetPlayScene();
    if (!p || p->m_vecStageVar.empty()) return 0;
    if (n < 0 || static_cast<size_t>(n) >= p->m_vecStageVar.size()) {
        ReportCheckedAccessError('V', n, static_cast<int>(p->m_vecStageVar.size()), 4);
        return p->m_vecStageVar[0];
    }
    return p->m_vecStageVar[n];
}

// The subject of a character condition: 0 itself, 1-4 its targets (null
// when missing or gone).
cCharaBase* Subject(cCharaBase* pChara, int nSubject) {
    // Subjects 1-4 read m_vecTarget[0..3] only when the vector is that long, so 3 with two targets
    // gives null. Only subjects 1-4 dereference pChara. Subject 5 and up give null here.
    if (nSubject == 0) return pChara;
    if (nSubject >= 1 && nSubject <= 4 && static_cast<size_t>(nSubject) <= pChara->m_vecTarget.size())
        return pChara->m_vecTarget[nSubject - 1].GetAs<cCharaBase>();
    return nullptr;
}

// This is the first entry of the player list, or null when there is no player.
cHero* FirstHero() {
    auto& v = vecPlayer();
    return v.empty() ? nullptr : v[0].get();
}

// The screen box of another object brought up to date.
void RefreshScreenRect(cCharaBase* p) {
    // A hero is updated through cHero's UpdateScreenRect; any other character goes through the
    // base one.
    if (p->IsHero()) static_cast<cHero*>(p)->UpdateScreenRect();
    else p->UpdateScreenRect();
}

}  // namespace

int CheckStatusFlagCond(const cCond& cond, cCharaBase* pChara) {
    int64_t v;
    // Subject 5 is the stage, not a character. Status 0 and 1 read its X and Y scroll modes.
    if (cond.m_nSubject == 5) {
        const cStage* pStage = PlayCtx().lpStage;
        if (!pStage) return 0;
        if (cond.m_nStatus == 0) v = pStage->m_nScrollModeX;
        else if (cond.m_nStatus == 1) v = pStage->m_nScrollModeY;
        else return 0;
    } else {
        cCharaBase* p = Subject(pChara, cond.m_nSubject);
        if (!p) return 0;
        const cCharaData& d = p->m_Data;
        // For characters, status 0 is not a flag and gives 0. The chosen value is compared with
        // m_nVarNum, not m_nValue.
        switch (cond.m_nStatus) {
        case 1: v = d.m_bTrans; break;
        case 2: v = d.m_bFixDir; break;
        case 3: v = d.m_nFlight; break;
        case 4: v = d.m_nInvincible; break;
        case 5: v = d.m_nGiant; break;
        case 6: v = d.m_bScrollSync; break;
        default: return 0;
        }
    }
    return CompareOp(v, cond.m_nVarNum, cond.m_nCompare);
}

int CheckStateCond(const cCond& cond, cCharaBase* pChara) {
    bool bTargetSubject = cond.m_nSubject >= 1 && cond.m_nSubject <= 4;
    cCharaBase* p = Subject(pChara, cond.m_nSubject);
    bool bHolds;
    // Status 4 is checked before the null test below, so a missing target can still pass once it
    // is inverted.
    if (cond.m_nStatus == 4) {
        // Whether the target is there and alive; for other subjects true.
        bHolds = bTargetSubject ? (p && !p->m_bDead) : true;
    } else {
        if (!p) return 0;   // a missing subject makes the condition false
        switch (cond.m_nStatus) {
        case 0: bHolds = p->m_nDir == 0; break;
        case 1: bHolds = p->m_nDir != 0; break;
        case 2:
            // Flight always fails this check. Riding counts as grounded even while jumping.
            // Otherwise the subject must be neither jumping nor airborne.
            if (p->m_bFlight) bHolds = false;
            else if (p->m_bRiding) bHolds = true;
            else bHolds = !p->m_bJumping && !p->m_bAirborne;
            break;
        // A hero computes its own on-screen state. Other characters use the m_bOnScreen flag that
        // UpdateActivity set.
        case 3: bHolds = p->IsHero() ? p->IsOnScreen() != 0 : p->m_bOnScreen != 0; break;
        default: return 0;
        }
    }
    // The inversion comes after the earlier returns: a missing subject for statuses 0-3 stays 0,
    // while status 4 with a missing target and compare 1 gives 1.
    if (cond.m_nCompare == 1) bHolds = !bHolds;
    return bHolds ? 1 : 0;
}

int DistanceRange(const cCond& cond) {
    // The range is m_nValue * 16 + m_nSrcVarNum, computed in 64 bits and clamped to ±2^30. Value
    // 10 with 4 gives 164; value 100000000 would give 1.6e9, which is clamped to 1073741824.
    int64_t nRange64 = static_cast<int64_t>(cond.m_nValue) * 16 + cond.m_nSrcVarNum;
    return static_cast<int>(std::clamp<int64_t>(nRange64, -(int64_t{1} << 30), int64_t{1} << 30));
}

// Shapes 0-2 span horizontally and 3-5 vertically. Shapes above 5 give false, which the caller
// uses for shape 6 and for shapes that are not valid.
bool DistanceSpan(const cCond& cond, const cCharaBase* pChara, JUDGESPAN* pRec) {
    const int nShape = cond.m_nShape;
    if (nShape > 5) return false;
    const int nRange = DistanceRange(cond);
    const bool bRight = pChara->m_nDir != 0;
    const bool bVertical = nShape >= 3;
    const int nSub = nShape % 3;   // 0 both sides, 1 in front, 2 behind
    int nBefore = nRange, nAfter = nRange;
    // Front and behind follow the facing even for vertical shapes. Shape 4, facing right (m_nDir
    // != 0), with range 64 gives nBefore 0 and nAfter 64; facing left swaps them.
    if (nSub == 1) {
        nBefore = bRight ? 0 : nRange;
        nAfter = bRight ? nRange : 0;
    } else if (nSub == 2) {
        nBefore = bRight ? nRange : 0;
        nAfter = bRight ? 0 : nRange;
    }
    const OBJRECT& me = pChara->m_rcScreen;
    JUDGESPAN& rec = *pRec;
    rec = JUDGESPAN();
    rec.nReachBefore = nBefore;
    rec.nReachAfter = nAfter;
    rec.nMode = nSub;
    if (bVertical) {
        rec.nStart = me.top;
        // The length counts both ends: top 10 and bottom 41 give 32.
        rec.nLength = me.bottom - me.top + 1;
        // A box standing on its frame's bottom keeps its far end there.
        rec.bSizeCheck = 1;
    } else {
        rec.nStart = me.left;
        rec.nLength = me.right - me.left + 1;
    }
    return true;
}

// These are half the width and height, rounded down by integer division, so width 15 gives 7.
void DistanceCentreOffset(const cCharaBase* p, int* pX, int* pY) {
    *pX = p->m_nWidth / 2;
    *pY = p->m_nHeight / 2;
}

int CheckDistanceCond(const cCond& cond, cCharaBase* pChara) {
    // Subject 0 here means the first hero, not the character itself as in Subject.
    cCharaBase* pOther = cond.m_nSubject == 0 ? FirstHero() : Subject(pChara, cond.m_nSubject);
    if (!pOther) return 0;
    const int nRange = DistanceRange(cond);
    const cSystemData* pSys = PlayCtx().lpSystem;
    // The other's screen box is brought up to date first, unless the system
    // rule says not to or a replay recorded with data version 781 or older
    // plays back (it was recorded without the refresh).
    const int nReplayVer = GetStageContext().ReplayPlaybackVersion();
    const bool bOldReplay = nReplayVer > 0 && nReplayVer <= REPLAY_VER_NO_DISTANCE_REFRESH;
    if (!(pSys && pSys->m_bRuleDistanceNoRefresh) && !bOldReplay) RefreshScreenRect(pOther);
    const OBJRECT& ot = pOther->m_rcScreen;
    bool bWithin;
    JUDGESPAN rec;
    if (DistanceSpan(cond, pChara, &rec)) {
        rec.pTarget = pOther;
        if (cond.m_nShape >= 3) {
            rec.nTargetStart = ot.top;
            rec.nTargetEnd = ot.bottom;
            rec.nTargetOffset = pOther->m_nBoxY;
        } else {
            rec.nTargetStart = ot.left;
            rec.nTargetEnd = ot.right;
            rec.nTargetOffset = pOther->m_nBoxX;
        }
        // For shapes 0-5, the target's screen extent and box offset are filled in before JudgeSpan
        // decides.
        bWithin = pChara->JudgeSpan(rec) != 0;
    } else if (cond.m_nShape == 6) {
        int ax0, ay0, bx0, by0;
        DistanceCentreOffset(pChara, &ax0, &ay0);
        DistanceCentreOffset(pOther, &bx0, &by0);
        double ax = pChara->m_dX + ax0, ay = pChara->m_dY + ay0;
        double bx = pOther->m_dX + bx0, by = pOther->m_dY + by0;
        double d = std::hypot(ax - bx, ay - by);
        bWithin = std::isfinite(d) && d <= nRange;
    } else {
        // Shapes beyond 6 give 0 without the inversion below.
        return 0;
    }
    if (cond.m_nCompare == 1) bWithin = !bWithin;
    return bWithin ? 1 : 0;
}

// The variable kinds compare a variable with m_nValue. The common and stage kinds need no
// character; every other kind gives 0 when pChara is null.
int CheckCond(const cCond& cond, cCharaBase* pChara) {
    switch (cond.m_nKind) {
    case COND_COMMON_VAR: return CompareOp(CommonVar(cond.m_nVarNum), cond.m_nValue, cond.m_nCompare);
    case COND_STAGE_VAR: return CompareOp(StageVar(cond.m_nVarNum), cond.m_nValue, cond.m_nCompare);
    case COND_CHARA_VAR:
        if (!pChara) return 0;
        return CompareOp(CharaVar(pChara, cond.m_nVarNum), cond.m_nValue, cond.m_nCompare);
    case COND_STATUS: return pChara ? CondCheck_Status(cond, pChara) : 0;
    case COND_STATUS2: return pChara ? CheckStatusFlagCond(cond, pChara) : 0;
    case COND_STATUS3: return pChara ? CheckStateCond(cond, pChara) : 0;
    case COND_DISTANCE: return pChara ? CheckDistanceCond(cond, pChara) : 0;
    default: return 0;
    }
}

// Mode 0 needs every condition, so an empty list passes. Mode 1 needs any one, so an empty list
// fails. Any other mode fails.
int CheckCondList(const cChkVector<cCond>& list, int nMode, cCharaBase* pChara) {
    if (nMode == 0) {
        for (const cCond& c : list)
            if (!CheckCond(c, pChara)) return 0;
        return 1;
    }
    if (nMode == 1) {
        for (const cCond& c : list)
            if (CheckCond(c, pChara)) return 1;
        return 0;
    }
    return 0;
}

// An empty list always passes. The latch is set on each pass whatever bOnce is, but it is only
// read when bOnce is set, and then it keeps the owner passing from then on.
static int CheckOwnerCond(const cChkVector<cCond>& list, int nMode, int bOnce, uint8_t* pLatch, cCharaBase* pRef) {
    if (list.empty()) return 1;
    if (bOnce && *pLatch) return 1;
    if (!CheckCondList(list, nMode, pRef)) return 0;
    *pLatch = 1;
    return 1;
}

int CheckBlockCond(cMapCell& cell) {
    // A block's conditions are judged against the first hero. With no hero, the character kinds
    // fail.
    return CheckOwnerCond(cell.m_vCond, cell.m_nCondMode, cell.m_bCondOnce, &cell.m_bCondLatch, FirstHero());
}

int CheckCharaCond(cCharaBase* pChara) {
    const cCharaData& d = pChara->m_Data;
    // A character's conditions are judged against the character itself.
    return CheckOwnerCond(d.m_vCond, d.m_nCondMode, d.m_bCondOnce, &pChara->m_bCondLatch, pChara);
}

int CheckItemCond(cItem* pItem) {
    const cItemData& d = pItem->m_Item;
    // Like blocks, an item's conditions are judged against the first hero.
    return CheckOwnerCond(d.m_vCond, d.m_nCondMode, d.m_bCondOnce, &pItem->m_bCondLatch, FirstHero());
}

int CheckFlowCond(cFlowRun& run, cCharaBase* pChara) {
    const cFlow* pFlow = run.m_lpFlow;
    if (!pFlow) return 0;
    // The run keeps its once flag in its own field, so it is copied into a byte latch and written
    // back after the check. A run with no flow gives 0.
    uint8_t nLatch = run.m_bCondOnceDone ? 1 : 0;
    int r = CheckOwnerCond(pFlow->m_vCond, pFlow->m_nCondMode, pFlow->m_bCondOnce, &nLatch, pChara);
    run.m_bCondOnceDone = nLatch;
    return r;
}

// The first loop decides which characters are active and lets each active one mark
// m_vecLinkActive. The second loop decides acting only after every character has marked the links,
// so the two loops cannot be merged. Items follow their own conditions. Shots have no conditions.
void cPlayScene::UpdateActivity() {
    cHero* pHero = FirstHero();
    if (pHero) {
        // The first hero is always active, on screen and acting; its own conditions are never
        // checked here.
        pHero->m_bActive = 1;
        pHero->m_bOnScreen = 1;
        pHero->m_bActing = 1;
    }
    std::fill(m_vecLinkActive.begin(), m_vecLinkActive.end(), 0);
    // The pass moves no camera: it is read once.
    const cScroll& sx = PlayScrollX();
    const cScroll& sy = PlayScrollY();
    const double cx = sx.m_dCam, cy = sy.m_dCam;
    cObjList<cChara>& lst = lstChara();
    const auto& ahead = m_CharaAhead.Of(lst);
    size_t n = 0;
    for (auto it = lst.begin(); it != lst.end(); ++it, n++) {
        PrefetchPlace(ahead, n, CHARA_AHEAD, [](const cChara* a) {
            PrefetchAt(&a->m_Data.m_vCond, &a->m_dX, &a->m_bCondLatch, &a->m_bInRange, &a->m_Data.m_bLinked);
        });
        cChara* c = it->get();
        if (CheckCharaCond(c)) {
            c->m_bActive = 1;
            c->m_bOnScreen = c->IsOnScreenAt(cx, cy);
            // In-range is cleared before CheckActivity, which may set it again.
            c->m_bInRange = 0;
            c->CheckActivity(m_vecLinkActive, cx, cy);
        } else {
            c->m_bActive = 0;
            c->m_bOnScreen = 0;
            c->m_bInRange = 0;
        }
    }
    n = 0;
    for (auto it = lst.begin(); it != lst.end(); ++it, n++) {
        PrefetchPlace(ahead, n, CHARA_AHEAD, [](const cChara* a) {
            PrefetchAt(&a->m_bActive, &a->m_bInRange, &a->m_Data.m_bLinked, &a->m_bJumping, &a->m_bActing,
                       &a->m_bFlight, &a->m_rcScreen, &a->m_nFrameH);
        });
        cChara* c = it->get();
        // A character acts only when it is active and IsAwake agrees, judged with the links marked
        // by the whole first loop.
        c->m_bActing = c->m_bActive && c->IsAwake(m_vecLinkActive, sx, sy) ? 1 : 0;
    }
    for (auto& p : lstItem()) {
        cItem* pItem = p.get();
        if (CheckItemCond(pItem)) {
            pItem->m_bActive = 1;
            pItem->m_bOnScreen = pItem->IsOnScreenAt(cx, cy);
        } else {
            pItem->m_bActive = 0;
            pItem->m_bOnScreen = 0;
        }
    }
    // The shots' addresses lie side by side: the walk asks for the lines of
    // a shot some places ahead.
    constexpr size_t AHEAD = 8;
    const size_t nSlots = m_lstShot.Slots();
    for (auto it = m_lstShot.begin(), itEnd = m_lstShot.end(); it != itEnd; ++it) {
        // Only indexes within the slot count are looked ahead to, and an empty slot gives null and
        // is skipped.
        if (const size_t n = it.Index() + AHEAD; n < nSlots)
            if (const cShot* a = m_lstShot.At(n)) PrefetchAt(&a->m_dX, &a->m_dBottom, &a->m_bActive, &a->m_bOnScreen);
        cShot* p = it->get();
        // Every shot is active; only its on-screen state depends on the camera.
        p->m_bActive = 1;
        p->m_bOnScreen = p->IsOnScreenAt(cx, cy);
    }
}
