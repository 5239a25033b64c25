// The flow runner: starts, steps, pauses and stops the flows of a character
// and begins and executes their commands.
#include "flow/FlowRun.h"

#include <cstring>

#include "flow/Arrange.h"
#include "flow/CmdDispatch.h"
#include "foundation/ErrorBox.h"
#include "foundation/StopPoint.h"
#include "play/CharaBase.h"
#include "play/CurrentRun.h"
#include "stage/Flow.h"

namespace {

int CharaKind(const cEdCmd& cmd) { return cmd.CmdKind(); }

// A message that waits for the progress key and is not an erase.
bool IsKeyWaitMessage(const cEdCmd& cmd) {
    return CharaKind(cmd) == CMD_MESSAGE && cmd.Param(15) == 0 && cmd.Param(6) == 0;
}

void SetGroupFlag(std::vector<uint8_t>& v, int g) {
    if (g > 0 && static_cast<size_t>(g) < v.size()) v[g] = 1;
}

bool SameReal(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool SameCmdRun(const cCmdRun& a, const cCmdRun& b) {
    // A member added to cCmdRun must be compared here too.
    static_assert(sizeof(cCmdRun) == 160, "compare every member of cCmdRun");
    return a.m_lpCmd == b.m_lpCmd && a.m_bDone == b.m_bDone && a.m_nTime == b.m_nTime && a.m_nLeft == b.m_nLeft &&
           a.m_nCount == b.m_nCount && a.m_bInit == b.m_bInit && a.m_nWork1 == b.m_nWork1 &&
           a.m_nWork2 == b.m_nWork2 && a.m_lstSample.size() == b.m_lstSample.size() &&
           std::equal(a.m_lstSample.begin(), a.m_lstSample.end(), b.m_lstSample.begin(),
                      [](const SAMPLEPOINT& x, const SAMPLEPOINT& y) {
                          return SameReal(x.dX, y.dX) && SameReal(x.dY, y.dY);
                      }) &&
           a.m_nMoveDir == b.m_nMoveDir && a.m_nOfsX == b.m_nOfsX && a.m_nOfsY == b.m_nOfsY &&
           SameReal(a.m_Move.dVX, b.m_Move.dVX) && SameReal(a.m_Move.dVY, b.m_Move.dVY) &&
           SameReal(a.m_Move.dSpeed, b.m_Move.dSpeed) && SameReal(a.m_Move.dSpeed2, b.m_Move.dSpeed2) &&
           a.m_nAngle == b.m_nAngle && a.m_nMoveA == b.m_nMoveA && a.m_nAngleStart == b.m_nAngleStart &&
           a.m_nAngleEnd == b.m_nAngleEnd && a.m_nFaceReq == b.m_nFaceReq && SameReal(a.m_dPhase1, b.m_dPhase1) &&
           SameReal(a.m_dPhase2, b.m_dPhase2) && a.m_nPrevDir == b.m_nPrevDir;
}

const cCmdRunList::List& cCmdRunList::EmptyList() {
    static const List empty;
    return empty;
}

void ReserveArrangeEntries(size_t nEntries) {
    // The nodes' pool keeps them when the list drops them.
    cArrangeList lst;
    for (size_t i = 0; i < nEntries; i++) lst.emplace_back();
}

void cCmdRunList::Reserve(const std::vector<size_t>& vLists) {
    size_t nAll = 0;
    for (size_t n = 1; n < vLists.size(); n++) {
        List::allocator_type::Reserve(n, vLists[n]);
        nAll += vLists[n];
    }
    // A body's shared block (its count and the list) comes from a pool of
    // its own: as many are made and dropped, and the pool keeps them.
    std::vector<std::shared_ptr<List>> vBodies;
    vBodies.reserve(nAll);
    for (size_t i = 0; i < nAll; i++) vBodies.push_back(std::allocate_shared<List>(cPoolAllocator<List>()));
}

cCmdRunList::List& cCmdRunList::Edit() {
    if (!m_pBody) m_pBody = std::allocate_shared<List>(cPoolAllocator<List>());
    else if (m_pBody.use_count() > 1) m_pBody = std::allocate_shared<List>(cPoolAllocator<List>(), *m_pBody);
    return *m_pBody;
}

void cCmdRun::Begin() { Begin(CurrentChara(), CurrentFlowRun()); }

int cCmdRun::Exec() { return Exec(CurrentChara(), CurrentFlowRun()); }

void cCmdRun::Begin(cCharaBase* pChara, cFlowRun* pFlow) {
    m_nLeft = m_nTime;
    m_nCount = 0;
    m_bInit = 0;
    m_bDone = 0;
    m_nWork1 = 0;
    m_nWork2 = 0;
    m_lstSample.clear();
    if (m_lpCmd && pFlow && CharaKind(*m_lpCmd) != CMD_ARRANGE) {
        ApplyArrangeList(this, pChara, pFlow);
        pFlow->m_lstArrange.clear();
    }
    CmdBeginSound(pChara, this);
}

int cCmdRun::Exec(cCharaBase* pChara, cFlowRun* pFlow) {
    SetCurrentCmdRun(this);
    CmdDispatch(pChara, this, pFlow);
    if (--m_nLeft <= 0) {
        m_nLeft = 0;
        return 1;
    }
    return 0;
}

void cFlowRun::Start() { Start(CurrentChara()); }

int cFlowRun::Step() { return Step(CurrentChara()); }

void cFlowRun::Start(cCharaBase* pOwner) {
    if (pOwner) pOwner->WakeFlowRun(this);
    m_bRun = 1;
    m_nCur = 0;
    m_nFrame = 0;
    m_bMsgWait = 0;
    // A started flow's runs change from now on: they are this run's own (a
    // flow without commands has none to own and allocates nothing).
    if (!m_vecCmdRun.empty())
        for (cCmdRun& r : m_vecCmdRun.Edit()) r.m_bDone = 0;
    m_bStarted = 1;
    m_nStartCount++;
    if (!m_lpFlow) return;
    int g = m_lpFlow->m_nFlowGroup;
    if (m_lpFlow->m_nTrigger == TRIGGER_ALWAYS && g != 0 && pOwner) {
        SetGroupFlag(pOwner->m_vecFlowBlock, g);
        SetGroupFlag(pOwner->m_vecFlowFired, g);
    }
    if (m_lpFlow->m_nTrigger != TRIGGER_BEFORE_START || m_vecCmdRun.empty()) return;
    // A before-start flow runs its commands at once. A start of this flow from
    // one of them only resets it (above) and ends this walk.
    if (m_bStartWalk) return;
    m_bStartWalk = 1;
    const int32_t nStarts = m_nStartCount;
    {
        cCurrentRunScope scope(pOwner, this, nullptr);
        cRunWalkScope walk(pOwner);
        m_bAbort = 0;
        for (size_t i = 0; i < m_vecCmdRun.size(); i++) {
            StopPoint();
            m_nCur = static_cast<int32_t>(i);
            cCmdRun& r = m_vecCmdRun.Edit()[i];
            if (!r.m_lpCmd || CharaKind(*r.m_lpCmd) < CMD_FLOW_OP || !r.m_lpCmd->m_bContinue) continue;
            r.Begin(pOwner, this);
            int bDone = r.Exec(pOwner, this);
            if (m_nStartCount != nStarts) break;
            if (!bDone) ErrorBoxEC("使用時間0なので、ここにくることはあり得ないはず！");
            if (m_bAbort) break;
            r.m_bDone = 1;
        }
    }
    m_bStartWalk = 0;
    Stop(pOwner);
}

int cFlowRun::Stop(cCharaBase* pChara) {
    if (!m_bRun) return 0;
    m_bRun = 0;
    m_lstArrange.clear();
    if (!m_vecCmdRun.empty())
        for (cCmdRun& r : m_vecCmdRun.Edit()) r.m_nLeft = 0;
    int g = m_lpFlow ? m_lpFlow->m_nFlowGroup : 0;
    if (g != 0 && pChara) {
        SetGroupFlag(pChara->m_vecFlowBlockNext, g);
        pChara->m_bFlowBlockDirty = 1;
    }
    return 1;
}

void cFlowRun::StopForever(cCharaBase* pChara) {
    m_bStop = 1;
    if (!m_bRun) return;
    if (!m_vecCmdRun.empty())
        for (cCmdRun& r : m_vecCmdRun.Edit()) r.m_nLeft = 0;
    int g = m_lpFlow ? m_lpFlow->m_nFlowGroup : 0;
    if (g != 0 && pChara) {
        SetGroupFlag(pChara->m_vecFlowBlockNext, g);
        pChara->m_bFlowBlockDirty = 1;
    }
}

int cFlowRun::Step(cCharaBase* pOwner) {
    const int n = static_cast<int>(m_vecCmdRun.size());
    if (n == 0) return 1;
    cCurrentRunScope scope(pOwner, this, nullptr);
    // This run lies in its owner's run vector: nothing may move it meanwhile.
    cRunWalkScope walk(pOwner);
    m_bAbort = 0;
    for (int i = 0; i <= m_nCur; i++) {
        StopPoint();
        if (i >= n) continue;
        // A stepped flow's runs are its own (Edit copies only once).
        cCmdRun& r = m_vecCmdRun.Edit()[i];
        if (r.m_bDone || !r.m_lpCmd) continue;
        // The command is read again after Begin and Exec: a change to it
        // (an arrange) moves the character's flows to a copy of its own.
        if (r.m_nLeft == 0) {
            r.Begin(pOwner, this);
            if (!IsKeyWaitMessage(*r.m_lpCmd) && !r.m_lpCmd->m_bContinue) m_bMsgWait = 0;
        }
        const int32_t nStarts = m_nStartCount;
        int bDone = r.Exec(pOwner, this);
        // The command restarted this flow: the flow begins afresh next step.
        if (m_nStartCount != nStarts) return 0;
        const cEdCmd& cmd = *r.m_lpCmd;
        if (cmd.m_bContinue) {
            if (bDone) {
                r.m_bDone = 1;
                if (i + 1 >= n) return 1;
            }
            if (i == m_nCur) m_nCur = i + 1;
            if (m_bAbort) return 0;
        } else if (bDone) {
            r.m_bDone = 1;
            if (IsKeyWaitMessage(cmd)) m_bMsgWait = 1;
            if (i + 1 >= n) return 1;
            m_nCur++;
            break;
        } else if (m_bAbort) {
            return 0;
        }
    }
    if (m_vecCmdRun[n - 1].m_bDone) return 1;
    m_nFrame++;
    return 0;
}
