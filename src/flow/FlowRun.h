#pragma once
// The run state of a character's flows: one cFlowRun per flow, one cCmdRun
// per command of it. Plain records owned by value by the character.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "foundation/SlotPool.h"

class cFlow;
class cEdCmd;
class cCharaBase;
class cFlowRun;

// The speed words of a movement run that an arrival stops.
struct MOVERUN {
    double dVX = 0, dVY = 0;
    double dSpeed = 0, dSpeed2 = 0;
};

// One queued arrange entry: a copy of an arrange command's five parameters.
struct ARRANGEENTRY {
    int32_t anParam[5] = {};
};

// The arrange entries a flow run queues for its next command; their nodes
// come from a pool (a crowd's characters each queue one in the same frame).
using cArrangeList = std::list<ARRANGEENTRY, cPoolAllocator<ARRANGEENTRY>>;
// The memory one queued entry takes (its node: the entry and two links).
constexpr size_t ARRANGE_ENTRY_BYTES = sizeof(ARRANGEENTRY) + 2 * sizeof(void*);
// Makes nEntries queued entries' nodes free in their pool (reserved before
// play, for a crowd that queues them all in one frame).
void ReserveArrangeEntries(size_t nEntries);

struct SAMPLEPOINT {
    double dX = 0, dY = 0;
};

class cCmdRun {
public:
    // Begin and Exec for the current character and flow run of the scene.
    void Begin();
    int Exec();
    // The same with the character and the flow run given.
    void Begin(cCharaBase* pChara, cFlowRun* pFlow);
    int Exec(cCharaBase* pChara, cFlowRun* pFlow);

    // The command in the character's flows. Those may be shared with other
    // characters: a change goes through the character (cCharaBase::OwnCmd),
    // never through this pointer.
    const cEdCmd* m_lpCmd = nullptr;
    int32_t m_bDone = 0;
    int32_t m_nTime = 0;   // steps
    int32_t m_nLeft = 0;   // steps left; 0 = not under way
    // Work fields that Begin clears.
    int32_t m_nCount = 0;
    int32_t m_bInit = 0;
    int32_t m_nWork1 = 0;
    int32_t m_nWork2 = 0;
    std::list<SAMPLEPOINT> m_lstSample;   // sampled target points of the homing move
    // Movement fields, set when the run is created.
    int32_t m_nMoveDir = 0;
    int32_t m_nOfsX = 0, m_nOfsY = 0;
    MOVERUN m_Move;   // m_dVX/m_dVY/m_dSpeed/m_dSpeed2 of the movement executors
    int32_t m_nAngle = 0;
    int32_t m_nMoveA = 0;
    int32_t m_nAngleStart = 0, m_nAngleEnd = 0;
    int32_t m_nFaceReq = 0;   // 0 none, 1 left, 2 right
    double m_dPhase1 = 0, m_dPhase2 = 0;
    int32_t m_nPrevDir = 0;
};

// Two runs as a flow's insertion leaves them are the same: every member
// equal (reals bit for bit). Runs that are the same can be shared.
bool SameCmdRun(const cCmdRun& a, const cCmdRun& b);

// A flow's command runs. Until the flow first starts they are exactly what
// the flow's insertion made of its commands, and characters whose insertion
// made the same runs share one list (ten thousand placed characters need
// not hold ten thousand copies of runs that never start). Any change gives
// the list a body of its own first: every holder sees its runs as its own.
class cCmdRunList {
public:
    // Lists of up to 16 runs come from pools: the copies a crowd makes when
    // its characters first start a flow are cut from memory made present a
    // chunk at a time.
    static constexpr size_t POOLED_RUNS = 16;
    using List = std::vector<cCmdRun, cArrayPoolAllocator<cCmdRun, POOLED_RUNS>>;

    const List& Get() const { return m_pBody ? *m_pBody : EmptyList(); }
    size_t size() const { return Get().size(); }
    bool empty() const { return Get().empty(); }
    const cCmdRun& operator[](size_t i) const { return Get()[i]; }
    List::const_iterator begin() const { return Get().begin(); }
    List::const_iterator end() const { return Get().end(); }

    // The runs to change, a list of this holder's own first.
    List& Edit();
    // Takes a list to share with other holders (it is not changed in place
    // from now on: a holder's change copies it first).
    void Share(std::shared_ptr<List> p) { m_pBody = std::move(p); }
    void clear() { m_pBody.reset(); }

    // Makes lists of runs free in the pools, vLists[n] lists of n runs
    // (those a crowd takes when its characters first start a flow, reserved
    // before play).
    static void Reserve(const std::vector<size_t>& vLists);

    // How many holders share the list (tests and benchmarks).
    long Holders() const { return m_pBody ? m_pBody.use_count() : 0; }
    const void* Body() const { return m_pBody.get(); }

private:
    static const List& EmptyList();
    std::shared_ptr<List> m_pBody;   // null: no runs
};

// A scheduled animation of a flow (keyed on the flow's step count).
struct ANIMSCHED {
    int32_t nFrame = 0;       // the flow step at which it is queued
    int32_t nPattern = 0;     // animation number
    int32_t nValue = 0;
    int32_t nFrameCopy = 0;
    int32_t nSkip = 0;        // frames skipped at the start
    int32_t nLength = 0;      // length in frames
    int32_t nCmdFrames = 0;   // the command's base time in frames
    int32_t bHold = 0;        // hold the first locked step while the command runs
};

// The state read by the walks over every run of a character each frame
// (stepping, the frame's flags) comes first, together: what they load of a
// run is little more than that.
class cFlowRun {
public:
    // Start and Step for the scene's current character.
    void Start();
    int Stop(cCharaBase* pChara);
    int Step();
    // The same with the flow's owner given.
    void Start(cCharaBase* pOwner);
    int Step(cCharaBase* pOwner);
    void Pause() { m_bPause = 1; }
    void Resume() { m_bPause = 0; }
    void StopForever(cCharaBase* pChara);

    int32_t m_nIndex = 0;
    int32_t m_nSerial = 0;
    // The flow in the character's flows (shared as its commands are, above),
    // or the run's own copy of it.
    const cFlow* m_lpFlow = nullptr;
    int32_t m_bRun = 0;
    int32_t m_bPause = 0;
    int32_t m_bStop = 0;
    int32_t m_bStarted = 0;
    // Event firing: fired this frame, the keys of an edge-triggered key flow
    // still held, the last test of a continuous key flow matched.
    int32_t m_bFired = 0;
    int32_t m_bKeyHeld = 0;
    int32_t m_bKeyMatched = 0;
    // A character that changes a flow (an arrange, a command raised to a
    // value it can run) gets a copy of that one flow, held here, and the
    // run reads it (m_lpFlow and the command runs point into it); the
    // character's other flows stay shared. Copies of the character share the
    // copy until one of them changes it again.
    std::shared_ptr<cFlow> m_pOwnFlow;
    std::vector<uint8_t> m_vecCondLatch;   // condition bookkeeping of event firing
    int32_t m_bCondOnceDone = 0;
    cCmdRunList m_vecCmdRun;
    std::vector<ANIMSCHED> m_vecAnimSched;
    int32_t m_bRemove = 0;
    int32_t m_nCur = 0;
    int32_t m_nFrame = 0;
    int32_t m_nInputDir = 0;
    int32_t m_bMsgWait = 0;
    int32_t m_bAbort = 0;
    cArrangeList m_lstArrange;
    // Counts the starts, so a step sees that its command restarted the flow.
    int32_t m_nStartCount = 0;
    // Set while a before-start flow runs its commands at its start.
    int32_t m_bStartWalk = 0;
};
