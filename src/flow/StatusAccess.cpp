/*
 * Turns character statuses, system values and variables into typed slots (a pointer, a width of 1,
 * 2 or 4 bytes, and a clamp range), then reads and changes them through the slot in the field's
 * own width. GetCharaStatusSlot and GetSystemSlot point a STATUSSLOT into the character, the
 * scene, the stage or the progress. Callers then use Get, Set, Apply or PercentOf on the slot.
 * ReadSystemValue adds the unlimited-lives and no-time-limit rules on top of the raw read. After a
 * change to scroll speed, sight or stop, the caller has to call ApplyScrollSpeed, OnSightChanged
 * or RefreshStopDecel so the derived state follows.
 */
#include "flow/StatusAccess.h"

#include "flow/CmdDispatch.h"
#include "flow/ValueOp.h"
#include "play/CharaBase.h"
#include "play/Hero.h"
#include "play/PlayScene.h"
#include "project/Progress.h"
#include "project/SystemData.h"
#include "stage/Stage.h"

// An empty slot reads as 0. Any width other than 1 or 2 is read as 4 bytes, and narrow fields are
// sign-extended to 32 bits.
int32_t STATUSSLOT::Get() const {
    if (!p) return 0;
    switch (nWidth) {
    case 1: return *static_cast<const int8_t*>(p);
    case 2: return *static_cast<const int16_t*>(p);
    default: return *static_cast<const int32_t*>(p);
    }
}

void STATUSSLOT::Set(int64_t v) const {
    if (!p) return;
    int32_t n = Clamp_Int(v, nMin, nMax);
    switch (nWidth) {
    case 1: *static_cast<int8_t*>(p) = static_cast<int8_t>(n); break;
    case 2: *static_cast<int16_t*>(p) = static_cast<int16_t>(n); break;
    default: *static_cast<int32_t*>(p) = n; break;
    }
}

// The ValueOp helpers cut the operand to the field's width, work in 64 bits, then clamp to
// nMin..nMax.
void STATUSSLOT::Apply(int32_t v, int nOp) const {
    if (!p) return;
    switch (nWidth) {
    case 1: ApplyOp_Char(static_cast<int8_t*>(p), v, nOp, nMin, nMax); break;
    case 2: ApplyOp_Short(static_cast<int16_t*>(p), v, nOp, nMin, nMax); break;
    default: ApplyOp_Int(static_cast<int32_t*>(p), v, nOp, nMin, nMax); break;
    }
}

// There is no pointer check here: for an empty slot Get gives 0, so the result is a percentage of
// 0.
int32_t STATUSSLOT::PercentOf(int32_t v) const {
    switch (nWidth) {
    case 1: return Percent_Char(v, Get());
    case 2: return Percent_Short(v, Get());
    default: return Percent_Int(v, Get());
    }
}

namespace {

// Builds a slot by value; the slot does not own p.
STATUSSLOT Slot(void* p, int nWidth, int32_t lo, int32_t hi) {
    STATUSSLOT s;
    s.p = p;
    s.nWidth = nWidth;
    s.nMin = lo;
    s.nMax = hi;
    return s;
}

// The byte fields are signed bytes to the status code.
void* Byte(uint8_t& b) { return reinterpret_cast<int8_t*>(&b); }

}  // namespace

bool GetCharaStatusSlot(cCharaBase* pChara, int nStatus, int nVar, STATUSSLOT* pOut) {
    if (!pChara || !pOut) return false;
    cCharaData& d = pChara->m_Data;
    switch (nStatus) {
    case CSTAT_VAR: {
        int32_t* p = CharaVarPtr(pChara, nVar);
        if (!p) return false;
        *pOut = Slot(p, 4, -999999, 999999);
        return true;
    }
    // HP and SP live on the character itself, and the maxima live in its data. The slot range does
    // not cap them at the maximum.
    case CSTAT_HP: *pOut = Slot(&pChara->m_nHp, 4, 0, 999999); return true;
    case CSTAT_SP: *pOut = Slot(&pChara->m_nSp, 4, 0, 999999); return true;
    case CSTAT_MAXHP: *pOut = Slot(&d.m_nMaxHp, 4, 0, 999999); return true;
    case CSTAT_MAXSP: *pOut = Slot(&d.m_nMaxSp, 4, 0, 999999); return true;
    case CSTAT_CHARAID: *pOut = Slot(Byte(d.m_nCharaId), 1, 0, 99); return true;
    // Every range given to a 1-byte slot (0..99, 0..7, 0..40, -20..20, 0..20) fits a signed byte,
    // so a clamped write never wraps.
    case CSTAT_Z: *pOut = Slot(Byte(d.m_nZ), 1, 0, 7); return true;
    case CSTAT_MARK: *pOut = Slot(&d.m_nMark, 2, 0, 119); return true;
    case CSTAT_SIGHT: *pOut = Slot(Byte(d.m_nSight), 1, 0, 40); return true;
    case CSTAT_POWER: *pOut = Slot(&d.m_nPower, 4, -999999, 999999); return true;
    case CSTAT_IMP: *pOut = Slot(&d.m_nImpact, 1, -20, 20); return true;
    case CSTAT_DEF: *pOut = Slot(&d.m_nDefence, 4, 0, 999999); return true;
    case CSTAT_IMPDEF: *pOut = Slot(Byte(d.m_nImpactResist), 1, 0, 20); return true;
    case CSTAT_STOP: *pOut = Slot(&d.m_nStop, 2, 0, 200); return true;
    case CSTAT_GETSCORE: *pOut = Slot(&d.m_nScore, 4, -999999, 999999); return true;
    default: return false;
    }
}

// Each value is looked up from the object that owns it at call time. If that object is absent, the
// function returns false and leaves pOut unchanged.
bool GetSystemSlot(int n, STATUSSLOT* pOut) {
    if (!pOut) return false;
    switch (n) {
    case SYSVAL_TIME: {
        cPlayScene* p = CmdScene();
        if (!p) return false;
        *pOut = Slot(&p->m_nTime, 4, 0, 999);
        return true;
    }
    case SYSVAL_SCROLLX:
    case SYSVAL_SCROLLY: {
        cStage* p = CmdStage();
        if (!p) return false;
        *pOut = Slot(n == SYSVAL_SCROLLX ? &p->m_nScrollSpeedX : &p->m_nScrollSpeedY, 4, -480, 480);
        return true;
    }
    case SYSVAL_SCORE: {
        cProgress* p = CmdProgress();
        if (!p) return false;
        *pOut = Slot(&p->m_nScore, 4, 0, 999999);
        return true;
    }
    case SYSVAL_LIFE: {
        cProgress* p = CmdProgress();
        if (!p) return false;
        *pOut = Slot(&p->m_nLife, 4, 0, 99);
        return true;
    }
    default: return false;
    }
}

// Returns false when there is no progress object.
bool IsLifeUnlimited() {
    cProgress* p = CmdProgress();
    return p && p->m_nLife == LIFE_UNLIMITED;
}

// The lives check comes before the slot read, so the LIFE_UNLIMITED value stored in m_nLife is
// never returned as a number. A value whose slot cannot be found reads as 0.
int32_t ReadSystemValue(int n, int bNoLimitZero) {
    if (n == SYSVAL_LIFE && IsLifeUnlimited()) {
        cSystemData* pSys = CmdSystem();
        // Without system data, unlimited lives read as 100.
        return pSys && pSys->m_bRuleInfiniteLifeZero ? 0 : 100;
    }
    if (n == SYSVAL_TIME && bNoLimitZero) {
        cPlayScene* p = CmdScene();
        if (p && p->m_bNoTimeLimit) return 0;
    }
    STATUSSLOT s;
    return GetSystemSlot(n, &s) ? s.Get() : 0;
}

// An axis of 0 means x; any other value means y.
void ApplyScrollSpeed(int nAxis) {
    cPlayScene* pScene = CmdScene();
    cStage* pStage = CmdStage();
    if (!pScene || !pStage) return;
    cScroll& axis = nAxis == 0 ? pScene->m_ScrollX : pScene->m_ScrollY;
    int nMode = nAxis == 0 ? pStage->m_nScrollModeX : pStage->m_nScrollModeY;
    int nSpeed = nAxis == 0 ? pStage->m_nScrollSpeedX : pStage->m_nScrollSpeedY;
    // The stage's own step factor is used when it is positive; otherwise the command sub-step is
    // used.
    axis.SetAutoSpeed(nMode, nSpeed, pStage->m_dStepFactor > 0 ? pStage->m_dStepFactor : CmdSubStep());
}

// Only kinds 0 and 1 exist. Any other kind gives null, as does a number the lookup rejects.
int32_t* VarPtr(int nKind, int n) {
    if (nKind == 0) return CommonVarPtr(n);
    if (nKind == 1) return StageVarPtr(n);
    return nullptr;
}

void OnSightChanged(cCharaBase* pChara) {
    if (!pChara) return;
    // The sight byte is read as signed and then scaled by 16, so sight 40 gives 640 dots. This
    // function does not check that the character is a hero; the callers do.
    pChara->m_nSightDots = static_cast<int8_t>(pChara->m_Data.m_nSight) * 16;
}

// The deceleration is stop × 0.01 / step². With stop 100 and step 2, that is 1 / 4 = 0.25. The
// same value goes to both deceleration fields.
void RefreshStopDecel(cCharaBase* pChara) {
    if (!pChara) return;
    double b = CmdSubStep();
    double d = pChara->m_Data.m_nStop * 0.01 / (b * b);
    pChara->m_dStopDecel = d;
    pChara->m_dCmdDecel = d;
}
