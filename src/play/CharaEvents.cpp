// A character's flows with their runs: insertion with loop expansion and the
// animation schedule, removal, relinking, firing a trigger, key conditions
// against the input history, exclusive groups and the animation queue.
#include <algorithm>
#include <climits>

#include "flow/Arrange.h"
#include "flow/CmdDispatch.h"
#include "foundation/Log.h"
#include "foundation/Saturate.h"
#include "play/CharaBase.h"
#include "play/CharaEvents.h"
#include "play/Conditions.h"
#include "play/CurrentRun.h"
#include "play/Hero.h"
#include "play/PlayScene.h"
#include "play/PlaySetStage.h"
#include "play/RunBits.h"
#include "play/SharedFlows.h"
#include "project/AnimePatterns.h"
#include "project/Database.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"

namespace {

constexpr int FLOW_GROUP_MAX = 26;
constexpr int TARGET_SLOT_MAX = 3;
constexpr int KEY_ENTRIES = FLOWKEY_COUNT;   // 10 directions, 9 buttons

void ReportOnce(bool& bDone, const char* pszText, int nValue) {
    if (bDone) return;
    bDone = true;
    WriteReport(pszText, nValue);
}

// The flow's exclusive group 1..26, 0 for none; a larger byte counts as
// none and is reported once.
int FlowGroup(const cFlow* pFlow) {
    static bool bReported = false;
    int g = pFlow ? pFlow->m_nFlowGroup : 0;
    if (g > FLOW_GROUP_MAX) {
        ReportOnce(bReported, "flow group %d beyond 26 counts as no group\n", g);
        return 0;
    }
    return g;
}

bool IsLoopCmd(const cEdCmd& cmd) { return cmd.CmdKind() == CMD_LOOP; }

// Points a target slot at an object, keeping the back-references.
void AssignTarget(cCharaBase* pChara, int nSlot, const cObjRef& ref) {
    cObjRef& slot = pChara->m_vecTarget[nSlot];
    if (cCharaBase* pOld = slot.GetAs<cCharaBase>()) {
        CHARALINK link{cObjRef(pChara), nSlot};
        auto& v = pOld->m_vecLink;
        v.erase(std::remove(v.begin(), v.end(), link), v.end());
    }
    slot = ref;
    if (cCharaBase* pNew = slot.GetAs<cCharaBase>()) pChara->LinkTo(pNew, nSlot);
}

// The step patterns of the database's animations.
const cChkVector<ANIMSTEP>* AnimePattern(int n) {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    if (!pDb) return nullptr;
    const ANIMPATTERNTABLE& patterns = AnimePatternsFor(*pDb);
    if (!patterns.IsValid(n)) return nullptr;
    return &patterns[n];
}

// Frames of an animation before its first locked frame.
int64_t AnimeLeadFrames(int n) {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    if (!pDb || !pDb->m_vAnime.IsValid(n)) return 0;
    int64_t L = 0;
    for (const cAnimeFrame& f : pDb->m_vAnime[n].m_vFrame) {
        if (f.m_bLock) break;
        L += std::max<int64_t>(f.m_nTime, 0);
    }
    return std::min<int64_t>(L * 6, INT32_MAX / 64);
}

void BuildAnimSchedule(cFlowRun& run) {
    run.m_vecAnimSched.clear();
    const cFlow* pFlow = run.m_lpFlow;
    if (!pFlow) return;
    int64_t b = StageSubSteps();
    int64_t T = 0;
    for (size_t i = 0; i < pFlow->m_vCmd.size(); i++) {
        const cEdCmd& cmd = pFlow->m_vCmd[i];
        bool bPlays = cmd.m_nAnime != 0 && (!cmd.m_pMove || cmd.m_pMove->m_nAnimeKind == 2);
        if (bPlays) {
            int64_t L = AnimeLeadFrames(cmd.m_nAnime);
            int64_t Lb = L * b;
            ANIMSCHED e;
            int64_t nSkip = 0;
            if (T >= Lb) {
                e.nFrame = static_cast<int32_t>(std::min<int64_t>(T - Lb, INT32_MAX));
            } else {
                e.nFrame = 0;
                nSkip = std::min<int64_t>((Lb - T) / b, L);
            }
            e.nFrameCopy = e.nFrame;
            e.nPattern = cmd.m_nAnime;
            e.nSkip = static_cast<int32_t>(nSkip);
            e.nLength = static_cast<int32_t>(L - nSkip);
            e.nCmdFrames = cmd.m_nTime * 6;
            int nKind = cmd.CmdKind();
            e.bHold = nKind != CMD_JUMP && nKind != CMD_SWORD;
            run.m_vecAnimSched.push_back(e);
        }
        if (!cmd.m_bContinue && i < run.m_vecCmdRun.size()) T += std::max(run.m_vecCmdRun[i].m_nTime, 0);
    }
}

cSharedFlows* SceneSharedFlows() {
    cPlayScene* pScene = GetPlayScene();
    return pScene ? &pScene->m_SharedFlows : nullptr;
}

}  // namespace

namespace {

uint64_t g_nLoopCmdLimit = PLAYED_OBJECT_MEMORY_BUDGET / LOOP_CMD_BYTES;

// Walks loop expansion from the front of the list, as expanding the first
// loop again and again does: everything before the first loop is final. The
// commands still to come are a stack of indices into the list as written
// (a copy is always a copy of a written command), the next one on top.
// pfnMade sees every final command in order. The walk stops, unfit, when
// the list would hold more than nLimit commands at once or when it has
// handled more than a few times that many (a loop that brings itself back).
template <class FN>
LOOPEXPANSION WalkLoops(const cChkVector<cEdCmd>& vecCmd, uint64_t nLimit, FN&& pfnMade) {
    LOOPEXPANSION r;
    r.nMost = vecCmd.size();
    if (r.nMost > nLimit || vecCmd.size() > UINT32_MAX) {
        r.bFits = false;
        return r;
    }
    const uint64_t nWorkMost = SaturatingAdd(SaturatingMul(nLimit, 8), vecCmd.size());
    uint64_t nWork = 0;
    std::vector<uint32_t> vNext;
    vNext.reserve(vecCmd.size());
    for (size_t i = vecCmd.size(); i-- > 0;) vNext.push_back(static_cast<uint32_t>(i));
    std::vector<uint32_t> vBody;
    while (!vNext.empty()) {
        if (++nWork > nWorkMost) {
            r.bFits = false;
            return r;
        }
        const uint32_t i = vNext.back();
        vNext.pop_back();
        const cEdCmd& cmd = vecCmd[i];
        if (!IsLoopCmd(cmd)) {
            r.nCmds++;
            r.nBytes = SaturatingAdd(r.nBytes, CmdBytes(cmd));
            r.nArranges += cmd.CmdKind() == CMD_ARRANGE;
            pfnMade(i);
            continue;
        }
        const int64_t n = cmd.Param(0);
        int64_t k = cmd.m_vParam.size() >= 2 ? cmd.m_vParam[1] : cmd.Param(0);
        k = std::clamp<int64_t>(k, 0, static_cast<int64_t>(vNext.size()));
        if (n <= 1 || k == 0) continue;   // only the loop command goes
        // The list now: what is made, what is to come, n - 1 more copies.
        const uint64_t nCopies = SaturatingMul(static_cast<uint64_t>(n - 1), static_cast<uint64_t>(k));
        const uint64_t nHeld = SaturatingAdd(r.nCmds + vNext.size(), nCopies);
        if (nHeld > nLimit) {
            r.nMost = nHeld;
            r.bFits = false;
            return r;
        }
        r.nMost = std::max(r.nMost, nHeld);
        nWork += nCopies;
        vBody.assign(vNext.end() - k, vNext.end());
        for (int64_t c = 1; c < n; c++) vNext.insert(vNext.end(), vBody.begin(), vBody.end());
    }
    return r;
}

}  // namespace

void SetLoopExpansionBudget(uint64_t nBytes) { g_nLoopCmdLimit = nBytes / LOOP_CMD_BYTES; }

uint64_t LoopExpansionLimit() { return g_nLoopCmdLimit; }

LOOPEXPANSION MeasureLoopExpansion(const cChkVector<cEdCmd>& vecCmd, uint64_t nLimit) {
    return WalkLoops(vecCmd, nLimit, [](uint32_t) {});
}

bool ExpandLoops(cChkVector<cEdCmd>& vecCmd, uint64_t nLimit) {
    if (std::none_of(vecCmd.begin(), vecCmd.end(), IsLoopCmd)) return true;
    // Measured first, so that a list too big for its memory takes none.
    const LOOPEXPANSION m = MeasureLoopExpansion(vecCmd, nLimit);
    if (!m.bFits) return false;
    cChkVector<cEdCmd> vMade;
    vMade.reserve(static_cast<size_t>(m.nCmds));
    WalkLoops(vecCmd, nLimit, [&](uint32_t i) { vMade.push_back(vecCmd[i]); });
    vecCmd.swap(vMade);
    return true;
}

bool ExpandLoopsOrClose(cChkVector<cEdCmd>& vecCmd) {
    if (ExpandLoops(vecCmd, g_nLoopCmdLimit)) return true;
    static bool bReported = false;
    ReportOnce(bReported, "loops that would hold more than %d commands: out of memory\n",
               static_cast<int>(std::min<uint64_t>(g_nLoopCmdLimit, INT_MAX)));
    PlayHost().ErrorBox("メモリが不足しています！");
    PlayHost().RequestErrorClose();
    return false;
}

int GetKeySpan(const cInputState* pInput, int nEntry, int nFramesAgo, bool* pDown, int* pRemain) {
    *pDown = false;
    *pRemain = 0;
    if (!pInput || nEntry < 0 || nEntry >= KEY_ENTRIES || nFramesAgo < 0) return 0;
    const std::vector<std::vector<PATTERNRUN>>& runs = nEntry < DIR_PATTERN_COUNT ? pInput->m_vDirRun
                                                                                    : pInput->m_vButtonRun;
    int nIndex = nEntry < DIR_PATTERN_COUNT ? nEntry : nEntry - DIR_PATTERN_COUNT;
    if (nIndex >= static_cast<int>(runs.size())) return 0;
    int64_t nStart = 0;
    for (const PATTERNRUN& r : runs[nIndex]) {
        if (r.nFrames <= 0) return 0;
        if (nFramesAgo < nStart + r.nFrames) {
            *pDown = r.bHeld != 0;
            *pRemain = static_cast<int>(nStart + r.nFrames - nFramesAgo);
            return r.nFrames;
        }
        nStart += r.nFrames;
    }
    return 0;
}

int MirrorKeyEntry(int nEntry) {
    static const int anMirror[DIR_PATTERN_COUNT] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9};
    return nEntry >= 0 && nEntry < DIR_PATTERN_COUNT ? anMirror[nEntry] : nEntry;
}

bool MatchKeyRecord(const cInputState* pInput, const cFlowKey& rec, int nFramesAgo, bool bMirror, int* pSpan) {
    int nHeld = 0, nMin = INT_MAX, nMax = 0;
    int nKeys = std::min<int>(static_cast<int>(rec.m_vKey.size()), KEY_ENTRIES);
    for (int k = 0; k < nKeys; k++) {
        int nState = rec.m_vKey[k];
        if (nState == 0) continue;
        int nEntry = bMirror ? MirrorKeyEntry(k) : k;
        bool bDown;
        int nRemain;
        int nSpan = GetKeySpan(pInput, nEntry, nFramesAgo, &bDown, &nRemain);
        bool bHolds;
        if (nState == 1) bHolds = bDown && (rec.m_bHoldAny || (nSpan >= rec.m_nHoldMin && nSpan <= rec.m_nHoldMax));
        else if (nState == 2) bHolds = !bDown && nSpan > 0;
        else bHolds = false;
        if (bHolds) {
            nHeld++;
            nMin = std::min(nMin, nRemain);
            nMax = std::max(nMax, nRemain);
        } else if (rec.m_nKeyMode == 0) {
            return false;
        }
    }
    bool bMatch;
    switch (rec.m_nKeyMode) {
    case 0: bMatch = true; break;
    case 1: bMatch = nHeld >= 1; break;
    case 2: bMatch = nHeld == 1; break;
    default: bMatch = false; break;
    }
    if (pSpan) {
        if (nHeld == 0) *pSpan = 0;
        else *pSpan = rec.m_nKeyMode == 0 ? nMin : nMax;
    }
    return bMatch;
}

bool CheckKeyState(const cInputState* pInput, const cFlowKey& rec) {
    return MatchKeyRecord(pInput, rec, 0, false, nullptr);
}

const cInputState* cCharaBase::GetKeyInput() const {
    cPlayContext& ctx = PlayCtx();
    return ctx.lpInput ? ctx.lpInput : &ctx.Input;
}

bool cCharaBase::MatchKeySequence(cFlowRun& run, const cChkVector<cFlowKey>& records, int nGap) {
    if (records.empty()) return true;
    const cInputState* pInput = GetKeyInput();
    bool bMirror = m_nDir == 0;
    const cSystemData* pSys = PlayCtx().lpSystem;
    bool bOverlap = pSys && pSys->m_bRuleKeySeqOverlap;
    bool bContinuous = run.m_lpFlow && run.m_lpFlow->m_bKeyRepeat;
    int nLast = static_cast<int>(records.size()) - 1;
    int t = 0;
    auto Match = [&](int r, int at, int* pSpan) {
        const cFlowKey& rec = records[r];
        return at >= 0 && MatchKeyRecord(pInput, rec, at, bMirror && rec.m_bMirror, pSpan);
    };
    for (int r = nLast; r >= 0; r--) {
        int nSpan = 0;
        if (r == nLast) {
            if (!Match(r, t, &nSpan)) return false;
            if (bContinuous && run.m_bKeyMatched) return true;
        } else if (!Match(r, t, &nSpan)) {
            if (nGap <= 0) return false;
            bool bFound = false;
            for (int d = 1; d <= nGap && !bFound; d++) {
                if (Match(r, t + d, &nSpan)) {
                    t += d;
                    bFound = true;
                }
            }
            if (!bFound) {
                // Once more a frame nearer the present.
                if (!Match(r, t - 1, &nSpan)) return false;
                if (!bOverlap && Match(r + 1, t - 1, nullptr)) return false;
                t -= 1;
            }
        }
        t += std::max(nSpan, 1);
    }
    return true;
}

bool cCharaBase::CheckFlowKeys(cFlowRun& run) {
    const cFlow* pFlow = run.m_lpFlow;
    if (!pFlow || pFlow->m_vKey.empty()) return true;
    if (pFlow->m_bKeyRepeat) {
        bool b = MatchKeySequence(run, pFlow->m_vKey, pFlow->m_nKeyDelay);
        run.m_bKeyMatched = b ? 1 : 0;
        return b;
    }
    if (!MatchKeySequence(run, pFlow->m_vKey, pFlow->m_nKeyDelay)) {
        run.m_bKeyHeld = 0;
        return false;
    }
    if (run.m_bKeyHeld) {
        int g = pFlow->m_nTrigger == 0 ? FlowGroup(pFlow) : 0;
        if (g > 0) {
            m_vecFlowBlock[g] = 1;
            m_vecFlowBlockNext[g] = 1;
            m_bFlowBlockDirty = 1;
        }
        return false;
    }
    run.m_bKeyHeld = 1;
    return true;
}

void cCharaBase::FireEvent(int nTrigger, cObj* pOther, int nFlowId) {
    // Mend: firing puts back the character, flow and command that were
    // current before, rather than leaving none. Firing from the play frame
    // (between the flow steps) leaves none either way; but an event fired
    // while a flow's command is running would otherwise strip the rest of
    // that command and of its flow's step of their run: an item list that a
    // later get-item runs would start its animations for no flow, and a flow
    // change made from the hero's own flows would no longer wait for them to
    // end their step but change the runs being stepped.
    cCurrentRunScope scope(this, nullptr, nullptr);
    const cSystemData* pSys = PlayCtx().lpSystem;
    bool bMarkEarly = pSys && pSys->m_bRuleFireMarkEarly;
    bool bUnlimited = pSys && pSys->m_bRuleFireUnlimited;
    static bool bSlotReported = false;
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        // A run whose flow waits for another trigger is passed over unread
        // (a crowd fires several events a character a frame); the step's
        // event goes straight to the next run that may take it.
        const bool bNoted = m_vecRunTrigger.size() == m_vecFlowRun.size();
        if (bNoted && nTrigger == TRIGGER_ALWAYS && i < 64 && !(m_nStepTriggerRuns >> i & 1)) {
            i = SkipClearRuns(m_nStepTriggerRuns, i);
            continue;
        }
        if (bNoted && m_vecRunTrigger[i] != nTrigger) continue;
        cFlowRun* pRun = &m_vecFlowRun[i];
        const cFlow* pFlow = pRun->m_lpFlow;
        if (!pFlow || pFlow->m_nTrigger != nTrigger) continue;
        WakeFlowRun(pRun);
        if (bMarkEarly && !bUnlimited) {
            if (pRun->m_bFired) continue;
            pRun->m_bFired = 1;
        }
        if (pRun->m_bRun || pRun->m_bPause || pRun->m_bStop || pRun->m_bStarted) continue;
        if (nTrigger == 0) {
            int g = FlowGroup(pFlow);
            if (g > 0 && (m_vecFlowBlock[g] || m_vecFlowFired[g])) continue;
        }
        if (nFlowId > 0 && pFlow->m_nId != nFlowId) continue;
        if (!bMarkEarly && !bUnlimited) {
            if (pRun->m_bFired) continue;
            pRun->m_bFired = 1;
        }
        int k = pFlow->m_nTargetSlot;
        if (pFlow->m_bSetTarget && pOther && k > TARGET_SLOT_MAX)
            ReportOnce(bSlotReported, "flow target slot %d beyond 3 sets no target\n", k);
        if (pFlow->m_bSetTarget && pOther && k <= TARGET_SLOT_MAX) {
            m_vecTarget.resize(4);
            cObjRef prev = m_vecTarget[k];
            AssignTarget(this, k, cObjRef(pOther));
            if (!CheckFlowCond(*pRun, this) || !CheckFlowKeys(*pRun)) {
                AssignTarget(this, k, prev);
                continue;
            }
        } else if (!CheckFlowCond(*pRun, this) || !CheckFlowKeys(*pRun)) {
            continue;
        }
        pRun->m_nInputDir = GetInputDir(GetKeyInput());
        pRun->Start();
    }
}

void cCharaBase::ClearFrameFlags() {
    uint64_t nAwake = 0;
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        if (i < 64 && !(m_nRunsAwake >> i & 1)) continue;
        cFlowRun& run = m_vecFlowRun[i];
        run.m_bFired = 0;
        run.m_bStarted = 0;
        if (run.m_bRun && i < 64) nAwake |= uint64_t{1} << i;
    }
    m_nRunsAwake = nAwake;
    std::fill(m_vecFlowFired.begin(), m_vecFlowFired.end(), 0);
}

void cCharaBase::ReleaseFlowGroups() {
    if (!m_bFlowBlockDirty) return;
    for (size_t g = 0; g < m_vecFlowBlockNext.size() && g < m_vecFlowBlock.size(); g++) {
        if (m_vecFlowBlockNext[g]) {
            m_vecFlowBlock[g] = 0;
            m_vecFlowBlockNext[g] = 0;
        }
    }
    m_bFlowBlockDirty = 0;
}

void cCharaBase::RelinkFlowRuns() {
    const cChkVector<cFlow>& vFlow = m_Data.m_vFlow.Get();
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        cFlowRun& run = m_vecFlowRun[i];
        run.m_nIndex = static_cast<int32_t>(i);
        const cFlow* pFlow = run.m_pOwnFlow ? run.m_pOwnFlow.get() : i < vFlow.size() ? &vFlow[i] : nullptr;
        run.m_lpFlow = pFlow;
        RelinkCmdRuns(run);
    }
    NoteFlowRuns();
}

void cCharaBase::NoteFlowRuns() {
    m_vecRunTrigger.resize(m_vecFlowRun.size());
    m_nRunsAwake = 0;
    m_nStepTriggerRuns = 0;
    m_bAnimSched = 0;
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        const cFlowRun& run = m_vecFlowRun[i];
        m_vecRunTrigger[i] = run.m_lpFlow ? run.m_lpFlow->m_nTrigger : 0;
        if (m_vecRunTrigger[i] == TRIGGER_ALWAYS && i < 64) m_nStepTriggerRuns |= uint64_t{1} << i;
        if ((run.m_bRun || run.m_bStarted || run.m_bFired) && i < 64) m_nRunsAwake |= uint64_t{1} << i;
        if (!run.m_vecAnimSched.empty()) m_bAnimSched = 1;
    }
}

void cCharaBase::WakeFlowRun(const cFlowRun* pRun) {
    if (m_vecFlowRun.empty() || pRun < m_vecFlowRun.data() || pRun >= m_vecFlowRun.data() + m_vecFlowRun.size()) return;
    const size_t i = static_cast<size_t>(pRun - m_vecFlowRun.data());
    if (i < 64) m_nRunsAwake |= uint64_t{1} << i;
}

void cCharaBase::RelinkCmdRuns(cFlowRun& run) {
    const cFlow* pFlow = run.m_lpFlow;
    // Only runs whose command moved are written: runs shared with other
    // characters over the same flows stay shared.
    auto CmdAt = [pFlow](size_t c) { return pFlow && c < pFlow->m_vCmd.size() ? &pFlow->m_vCmd[c] : nullptr; };
    const cCmdRunList::List& vRun = run.m_vecCmdRun.Get();
    size_t c = 0;
    while (c < vRun.size() && vRun[c].m_lpCmd == CmdAt(c)) c++;
    if (c == vRun.size()) return;
    cCmdRunList::List& vOwn = run.m_vecCmdRun.Edit();
    for (; c < vOwn.size(); c++) vOwn[c].m_lpCmd = CmdAt(c);
}

cFlow* cCharaBase::OwnFlow(size_t nIndex) {
    if (nIndex >= m_vecFlowRun.size()) return nullptr;
    cFlowRun& run = m_vecFlowRun[nIndex];
    if (!run.m_lpFlow) return nullptr;
    // A copy of this one flow, unless the run holds one no other run holds.
    if (!run.m_pOwnFlow || run.m_pOwnFlow.use_count() > 1) {
        run.m_pOwnFlow = std::make_shared<cFlow>(*run.m_lpFlow);
        run.m_lpFlow = run.m_pOwnFlow.get();
        RelinkCmdRuns(run);
    }
    return run.m_pOwnFlow.get();
}

void cCharaBase::FoldOwnFlows() {
    const bool bAny = std::any_of(m_vecFlowRun.begin(), m_vecFlowRun.end(),
                                  [](const cFlowRun& run) { return run.m_pOwnFlow != nullptr; });
    if (!bAny) return;
    cChkVector<cFlow>& vFlow = m_Data.m_vFlow.Edit();
    for (size_t i = 0; i < m_vecFlowRun.size(); i++) {
        cFlowRun& run = m_vecFlowRun[i];
        if (run.m_pOwnFlow && i < vFlow.size()) vFlow[i] = *run.m_pOwnFlow;
        run.m_pOwnFlow.reset();
    }
    // Nothing of what Edit handed out is kept: the runs read the list.
    m_Data.m_vFlow.Seal();
    RelinkFlowRuns();
}

bool cCharaBase::FindCmdRun(const cFlowRun* pFlow, const cCmdRun* pRun, size_t* pnFlow, size_t* pnCmd) const {
    if (!pRun) return false;
    // Where the run lies: its flow's index and its place among the runs.
    auto Holds = [&](size_t i) {
        const cCmdRunList::List& v = m_vecFlowRun[i].m_vecCmdRun.Get();
        if (v.empty() || pRun < v.data() || pRun >= v.data() + v.size()) return false;
        *pnFlow = i;
        *pnCmd = static_cast<size_t>(pRun - v.data());
        return true;
    };
    if (pFlow && !m_vecFlowRun.empty() && pFlow >= m_vecFlowRun.data() && pFlow < m_vecFlowRun.data() + m_vecFlowRun.size() &&
        Holds(static_cast<size_t>(pFlow - m_vecFlowRun.data())))
        return true;
    for (size_t i = 0; i < m_vecFlowRun.size(); i++)
        if (Holds(i)) return true;
    return false;
}

cEdCmd* cCharaBase::OwnCmd(const cFlowRun* pFlow, const cCmdRun* pRun) {
    if (!pRun) return nullptr;
    size_t nFlow = 0, nCmd = 0;
    // A run that is none of this character's (one made on its own) changes
    // its command where it lies: no flows hold it.
    if (!FindCmdRun(pFlow, pRun, &nFlow, &nCmd)) return const_cast<cEdCmd*>(pRun->m_lpCmd);
    cFlow* pOwn = OwnFlow(nFlow);
    if (!pOwn || nCmd >= pOwn->m_vCmd.size()) return nullptr;
    return &pOwn->m_vCmd[nCmd];
}

bool cCharaBase::ArrangeSharedCmd(const cFlowRun* pFlow, const cCmdRun* pRun, int nKind, int nIndex, int32_t nValue) {
    cSharedFlows* pShared = SceneSharedFlows();
    size_t nFlow = 0, nCmd = 0;
    if (!pShared || !FindCmdRun(pFlow, pRun, &nFlow, &nCmd)) return false;
    cFlowRun& run = m_vecFlowRun[nFlow];
    if (!run.m_lpFlow || nCmd >= run.m_lpFlow->m_vCmd.size()) return false;
    // A copy the run alone holds is changed where it lies (OwnCmd).
    if (run.m_pOwnFlow && run.m_pOwnFlow.use_count() == 1) return false;
    std::shared_ptr<cFlow> pChanged;
    const cSharedFlows::CHANGE change = {static_cast<int32_t>(nCmd), nKind, nIndex, nValue};
    // Held by value: small enough that the function object allocates nothing.
    auto Change = [change](cFlow& f) { ArrangeSet(f.m_vCmd[static_cast<size_t>(change[0])], change[1], change[2], change[3]); };
    if (run.m_pOwnFlow) {
        pChanged = pShared->ChangedFlow(run.m_pOwnFlow, change, Change);
    } else {
        const cChkVector<cFlow>& vFlow = m_Data.m_vFlow.Get();
        if (nFlow >= vFlow.size() || run.m_lpFlow != &vFlow[nFlow]) return false;
        pChanged = pShared->ChangedFlow(m_Data.m_vFlow, nFlow, change, Change);
    }
    if (!pChanged) return false;
    run.m_pOwnFlow = std::move(pChanged);
    run.m_lpFlow = run.m_pOwnFlow.get();
    RelinkCmdRuns(run);
    return true;
}

namespace {

bool HasLoopCmd(const cChkVector<cFlow>& vFlow) {
    for (const cFlow& f : vFlow)
        if (std::any_of(f.m_vCmd.begin(), f.m_vCmd.end(), IsLoopCmd)) return true;
    return false;
}

// The durations that commands' initialisers store in the commands (a jump's
// length), in flow and command order; pChanged: one differs from the
// command's own.
std::vector<int32_t> InitTimes(const cChkVector<cFlow>& vFlow, size_t nFirst, size_t nEnd, const cCharaBase* pChara,
                               bool* pChanged) {
    std::vector<int32_t> v;
    *pChanged = false;
    for (size_t i = nFirst; i < nEnd && i < vFlow.size(); i++)
        for (const cEdCmd& cmd : vFlow[i].m_vCmd) {
            int16_t t;
            if (!CmdInitTime(cmd, pChara, &t)) continue;
            v.push_back(t);
            if (t != cmd.m_nTime) *pChanged = true;
        }
    return v;
}

// Writes them, in the same order.
void WriteInitTimes(cChkVector<cFlow>& vFlow, size_t nFirst, size_t nEnd, const cCharaBase* pChara) {
    for (size_t i = nFirst; i < nEnd && i < vFlow.size(); i++)
        for (cEdCmd& cmd : vFlow[i].m_vCmd) {
            int16_t t;
            if (CmdInitTime(cmd, pChara, &t)) cmd.m_nTime = t;
        }
}

}  // namespace

void cCharaBase::PrepareOwnFlows() {
    cSharedFlows* pShared = SceneSharedFlows();
    auto Expand = [](cChkVector<cFlow>& v) {
        for (cFlow& f : v) ExpandLoopsOrClose(f.m_vCmd);
    };
    if (HasLoopCmd(m_Data.m_vFlow.Get())) {
        if (pShared) {
            m_Data.m_vFlow = pShared->Derived(m_Data.m_vFlow, cSharedFlows::STEP_LOOPS, {}, Expand);
        } else {
            Expand(m_Data.m_vFlow.Edit());
            m_Data.m_vFlow.Seal();
        }
    }
    const size_t nCount = m_Data.m_vFlow.size();
    bool bChanged = false;
    std::vector<int32_t> vTimes = InitTimes(m_Data.m_vFlow.Get(), 0, nCount, this, &bChanged);
    if (!bChanged) return;
    auto Write = [this, nCount](cChkVector<cFlow>& v) { WriteInitTimes(v, 0, nCount, this); };
    if (pShared) {
        m_Data.m_vFlow = pShared->Derived(m_Data.m_vFlow, cSharedFlows::STEP_INIT_TIMES, vTimes, Write);
    } else {
        Write(m_Data.m_vFlow.Edit());
        m_Data.m_vFlow.Seal();
    }
}

int cCharaBase::InsertFlows(const cChkVector<cFlow>* pFlows, int bAdd, int nPos) {
    if (!pFlows) return 0;
    const int nGiven = static_cast<int>(pFlows->size());
    size_t nFirst, nEnd;
    if (!bAdd) {
        // The character's own flows (or a copy of the given ones), made
        // ready for play; shared with every character whose flows came out
        // the same until one of them changes its own.
        if (pFlows != &m_Data.m_vFlow.Get()) {
            m_Data.m_vFlow = *pFlows;
            m_Data.m_vFlow.Seal();
        }
        PrepareOwnFlows();
        m_vecFlowRun.clear();
        m_vecFlowRun.resize(m_Data.m_vFlow.size());
        nFirst = 0;
        nEnd = m_vecFlowRun.size();
    } else {
        cChkVector<cFlow> vCopy = *pFlows;   // the given list may be our own
        cChkVector<cFlow>& vFlow = m_Data.m_vFlow.Edit();
        size_t nCount = vFlow.size();
        nFirst = nPos >= 0 && static_cast<size_t>(nPos) < nCount ? static_cast<size_t>(nPos) : nCount;
        if (m_vecFlowRun.size() != nCount) m_vecFlowRun.resize(nCount);
        vFlow.insert(vFlow.begin() + nFirst, vCopy.begin(), vCopy.end());
        m_vecFlowRun.insert(m_vecFlowRun.begin() + nFirst, vCopy.size(), cFlowRun());
        nEnd = nFirst + vCopy.size();
        for (size_t i = nFirst; i < nEnd; i++) ExpandLoopsOrClose(vFlow[i].m_vCmd);
        WriteInitTimes(vFlow, nFirst, nEnd, this);
        // Nothing is kept of what Edit handed out: the runs read the flows.
        m_Data.m_vFlow.Seal();
    }
    // Pointers into the flow list moved with the insertion.
    RelinkFlowRuns();
    const cChkVector<cFlow>& vFlow = m_Data.m_vFlow.Get();
    cSharedFlows* pShared = bAdd ? nullptr : SceneSharedFlows();
    for (size_t i = nFirst; i < nEnd; i++) {
        cFlowRun& run = m_vecFlowRun[i];
        run = cFlowRun();
        if (pShared) {
            // The runs as insertion makes them, shared with every character
            // whose insertion made the same.
            run.m_nIndex = static_cast<int32_t>(i);
            run.m_lpFlow = &vFlow[i];
            static thread_local cCmdRunList::List vScratch;
            BuildCmdRuns(vScratch, &vFlow[i], this);
            if (!vScratch.empty()) run.m_vecCmdRun.Share(pShared->CmdRuns(&vFlow[i], m_nCopyIndex, vScratch));
        } else {
            InitFlowRun(run, &vFlow[i], static_cast<int>(i), this);
        }
        run.m_nSerial = m_nFlowSerial;
        if (m_nFlowSerial < INT32_MAX) m_nFlowSerial++;
        if (bAdd) run.m_bKeyHeld = vFlow[i].m_bKeyRepeat ? 0 : 1;
        BuildAnimSchedule(run);
    }
    NoteFlowRuns();
    return nGiven;
}

void cCharaBase::RemoveFlow(int nIndex) {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_vecFlowRun.size()) {
        ReportCheckedAccessError('V', nIndex, static_cast<int>(m_vecFlowRun.size()), sizeof(cFlowRun));
        return;
    }
    cFlowRun& run = m_vecFlowRun[nIndex];
    run.Stop(this);
    EraseFlowAnims(run.m_nSerial);
    if (static_cast<size_t>(nIndex) < m_Data.m_vFlow.size()) {
        m_Data.m_vFlow.erase(m_Data.m_vFlow.begin() + nIndex);
        // Nothing of what the erase handed out is kept: a copy of the
        // character shares the list again.
        m_Data.m_vFlow.Seal();
    }
    m_vecFlowRun.erase(m_vecFlowRun.begin() + nIndex);
    RelinkFlowRuns();
}

int cCharaBase::RemoveFlowsById(int nId) {
    if (nId == 0) {
        for (cFlowRun& run : m_vecFlowRun) run.Stop(this);
        m_vecFlowRun.clear();
        m_Data.m_vFlow.clear();
        m_lstAnimeQueue.clear();
        return 0;
    }
    int nFirst = -1;
    size_t i = 0;
    while (i < m_vecFlowRun.size()) {
        const cFlow* pFlow = m_vecFlowRun[i].m_lpFlow;
        if (pFlow && pFlow->m_nId == nId) {
            if (nFirst < 0) nFirst = static_cast<int>(i);
            RemoveFlow(static_cast<int>(i));
        } else {
            i++;
        }
    }
    return nFirst;
}

void cCharaBase::SetFlowRuns(const cCharaBase& other) {
    m_vecFlowRun = other.m_vecFlowRun;
    RelinkFlowRuns();
}

void cCharaBase::StartScheduledAnims() {
    if (!m_bAnimSched) return;
    for (cFlowRun& run : m_vecFlowRun) {
        // A running run is one the flow processing steps: a run stopped for
        // ever keeps its running flag and its step counter, and its entry
        // at that step would be queued again on every step.
        if (!run.m_bRun || run.m_bPause || run.m_bStop) continue;
        for (const ANIMSCHED& e : run.m_vecAnimSched) {
            if (e.nFrame != run.m_nFrame) continue;
            const cChkVector<ANIMSTEP>* pSteps = AnimePattern(e.nPattern);
            if (!pSteps) continue;
            ANIMEQUEUE q;
            q.Anim.m_vPattern.push_back(*pSteps);
            q.bPriority = 1;
            q.nCountdown = e.nLength;
            q.nCmdFrames = e.nCmdFrames;
            q.nSerial = run.m_nSerial;
            q.bPaused = 0;
            q.Anim.SetPattern(0, 1);
            q.Anim.m_nCount += e.nSkip;
            if (e.nCmdFrames > 1 && e.bHold) {
                for (ANIMSTEP& s : q.Anim.m_vPattern[0]) {
                    if (s.bLock && s.nFrame >= 0) {
                        s.nTime = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(s.nTime) + e.nCmdFrames - 1,
                                                                     INT32_MAX));
                        break;
                    }
                }
            }
            m_lstAnimeQueue.push_back(q);
        }
    }
}

void cCharaBase::EraseFlowAnims(int nSerial) {
    m_lstAnimeQueue.remove_if([nSerial](const ANIMEQUEUE& q) { return q.nSerial == nSerial; });
}

void cCharaBase::PauseFlowAnims(int nSerial) {
    for (auto it = m_lstAnimeQueue.begin(); it != m_lstAnimeQueue.end();) {
        if (it->nSerial != nSerial) {
            ++it;
        } else if (static_cast<int64_t>(it->nCountdown) + it->nCmdFrames - 1 < 0) {
            it = m_lstAnimeQueue.erase(it);
        } else {
            it->bPaused = 1;
            ++it;
        }
    }
}

void cCharaBase::ResumeFlowAnims(int nSerial) {
    for (ANIMEQUEUE& q : m_lstAnimeQueue)
        if (q.nSerial == nSerial) q.bPaused = 0;
}

int cCharaBase::UpdateAnimation(int bFreeze) {
    if (!bFreeze) {
        m_Anim.Update();
        for (auto it = m_lstAnimeQueue.begin(); it != m_lstAnimeQueue.end();) {
            if (it->bPaused) {
                ++it;
                continue;
            }
            int nCode = it->Anim.Update();
            if (nCode == ANIMCODE_END) {
                it = m_lstAnimeQueue.erase(it);
                continue;
            }
            if (it->nCountdown > INT32_MIN) it->nCountdown--;
            ++it;
        }
    }
    ANIMEQUEUE* pChosen = nullptr;
    bool bZero = false;
    for (ANIMEQUEUE& q : m_lstAnimeQueue) {
        if (q.bPaused) continue;
        if (!q.bPriority) {
            if (!pChosen) pChosen = &q;
            continue;
        }
        if (!pChosen) {
            pChosen = &q;
        } else if (q.nCountdown <= 0) {
            if (!pChosen->bPriority || pChosen->nCountdown > 0 || q.nCountdown > pChosen->nCountdown) pChosen = &q;
            bZero = true;
        } else if (!bZero && (!pChosen->bPriority || q.nCountdown < pChosen->nCountdown)) {
            pChosen = &q;
        }
    }
    return pChosen ? pChosen->Anim.GetFrame() : m_Anim.GetFrame();
}
