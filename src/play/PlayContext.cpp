/*
 * Sets up the default play context, a host that does nothing, and a live-stage provider for the
 * whole process, and implements the context's random range, its two cached character tables and
 * handle registration. The solid-character and by-id tables are rebuilt only when lstChara's
 * serial differs from the serial recorded at their last build, so they cost nothing while the list
 * is unchanged. Handles come from a free list threaded through the slot table; slot 0 is never
 * handed out.
 */
#include "play/PlayContext.h"

#include <algorithm>

#include "play/CharaBase.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "stage/Stage.h"
#include "stage/StageContext.h"

namespace {
IPlayHost NullPlayHost;
// A function-local static, so the default context is built on first use rather than at an
// unordered point of static initialisation.
cPlayContext* lpDefaultContext() {
    static cPlayContext ctx;
    return &ctx;
}

// The stage palette that records and commands look up while a stage plays
// is the palette of the stage the installed play context plays. Installed
// for the whole process as soon as the play is part of the program.
class cPlayLiveStage : public ILiveStage {
public:
    cPlayLiveStage() { SetLiveStage(this); }
    // Clears the live stage only if it is still this one; if another provider was installed after
    // it, that one is put back.
    ~cPlayLiveStage() override {
        const ILiveStage* p = SetLiveStage(nullptr);
        if (p != this) SetLiveStage(p);
    }
    const cStage* GetLiveStage() const override { return PlayCtx().lpStage; }
};
const cPlayLiveStage PlayLiveStage;
}  // namespace

cPlayContext* lpInstalledPlayContext = nullptr;

// The span is computed in 64 bits, so Get(INT_MIN, INT_MAX) does not overflow. Example: Get(5, 2)
// gives low 2 and span 4, so the result is 2 + Next() % 4, which lies in 2..5.
int cPlayRandom::Get(int a, int b) {
    int64_t nLow = a < b ? a : b;
    int64_t nSpan = static_cast<int64_t>(a < b ? b : a) - nLow + 1;
    return static_cast<int>(nLow + Next() % nSpan);
}

cPlayContext::cPlayContext()
    : lpStage(&recStage),
      lpPlayStage(&recPlayStage),
      lpCharaDef(&recCharaDef),
      lpSystem(&recSystem),
      lpDatabase(&recDatabase),
      lpProgress(&recProgress),
      lpInput(&Input),
      lpHost(&NullPlayHost) {}

cPlayContext::~cPlayContext() {
    // Objects unregister themselves from the context being destroyed.
    cPlayContextScope scope(*this);
    lstChara.clear();
    lstItem.clear();
    vecPlayer.clear();
}

const std::vector<cChara*>& cPlayContext::SolidCharas() {
    // The stored serials start at all ones, so the first call always builds the table.
    if (m_nSolidSerial != lstChara.GetSerial()) {
        m_vecSolid.clear();
        for (auto& u : lstChara)
            if (u->IsSolid()) m_vecSolid.push_back(u.get());
        m_nSolidSerial = lstChara.GetSerial();
    }
    return m_vecSolid;
}

cChara* cPlayContext::FirstCharaById(int32_t nId) {
    if (m_nByIdSerial != lstChara.GetSerial()) {
        m_vecById.clear();
        for (auto& u : lstChara) m_vecById.emplace_back(u->m_nId, u.get());
        // The stable sort keeps list order among equal ids, so lower_bound lands on the earliest
        // character in lstChara with that id.
        std::stable_sort(m_vecById.begin(), m_vecById.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_nByIdSerial = lstChara.GetSerial();
    }
    auto it = std::lower_bound(m_vecById.begin(), m_vecById.end(), nId,
                               [](const auto& e, int32_t n) { return e.first < n; });
    return it != m_vecById.end() && it->first == nId ? it->second : nullptr;
}

cPlayContext::OBJHANDLE cPlayContext::RegisterObj(cObj* p) {
    uint32_t nSlot = m_nFreeHead;
    // A free head of 0 means no free slot, because slot 0 is reserved. Otherwise the head slot is
    // popped and the table grows only when nothing is free.
    if (nSlot != 0) {
        m_nFreeHead = m_vecSlot[nSlot].nNextFree;
    } else {
        nSlot = static_cast<uint32_t>(m_vecSlot.size());
        m_vecSlot.emplace_back();
    }
    OBJSLOT& e = m_vecSlot[nSlot];
    e.pObj = p;
    e.nSerial = m_nNextSerial++;
    e.nNextFree = 0;
    return {e.nSerial, nSlot};
}

cPlayContext& DefaultPlayContext() { return *lpDefaultContext(); }
void InstallPlayContext(cPlayContext* p) { lpInstalledPlayContext = p; }
