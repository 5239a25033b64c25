/*
 * Works out which context answers the records' questions: a context installed on this thread wins,
 * then the process-wide atomic one, then a built-in default object. cPaletteContext serves its
 * common and stage palette slots itself. It passes any other palette type, and any slot left null,
 * on to its base.
 */
#include "stage/StageContext.h"

#include <atomic>

#include "foundation/Record.h"
#include "stage/BlockData.h"
#include "stage/CharaData.h"
#include "stage/ItemData.h"

namespace {
cStageContext ctxDefault;
std::atomic<cStageContext*> pProcess{nullptr};
// thread_local, so a scope installed by a reader on the loader thread is seen by no other thread
// and needs no atomic.
thread_local cStageContext* pThread = nullptr;
std::atomic<const ILiveStage*> pLive{nullptr};

// A null list counts as size 0, so IndexInList then rejects every index into a missing palette.
template <class T>
int ListSize(const cChkVector<T>* p) { return p ? static_cast<int>(p->size()) : 0; }
}  // namespace

uint32_t cStageContext::FileVersion() const { return nFileVer; }

int cStageContext::BlockPaletteSize(int nType) const { return ListSize(BlockPalette(nType)); }
int cStageContext::CharaPaletteSize(int nType) const { return ListSize(CharaPalette(nType)); }
int cStageContext::ItemPaletteSize(int nType) const { return ListSize(ItemPalette(nType)); }

cStageContext& GetStageContext() {
    if (pThread) return *pThread;
    cStageContext* p = pProcess.load(std::memory_order_acquire);
    return p ? *p : ctxDefault;
}

cStageContext* SetStageContext(cStageContext* p) {
    return pProcess.exchange(p, std::memory_order_acq_rel);
}

cStageContext* SetThreadStageContext(cStageContext* p) {
    cStageContext* pPrev = pThread;
    pThread = p;
    return pPrev;
}

const ILiveStage* SetLiveStage(const ILiveStage* p) { return pLive.exchange(p, std::memory_order_acq_rel); }

const cStage* LiveStage() {
    const ILiveStage* p = pLive.load(std::memory_order_acquire);
    return p ? p->GetLiveStage() : nullptr;
}

const cChkVector<cBlockData>* cPaletteContext::BlockPalette(int nType) const {
    // Slot 0 holds the common palette and slot 1 the stage palette, matching the index SetPalette
    // chooses.
    if (nType == PALETTE_COMMON && m_apBlock[0]) return m_apBlock[0];
    if (nType == PALETTE_STAGE && m_apBlock[1]) return m_apBlock[1];
    return m_base.BlockPalette(nType);
}

const cChkVector<cCharaData>* cPaletteContext::CharaPalette(int nType) const {
    if (nType == PALETTE_COMMON && m_apChara[0]) return m_apChara[0];
    if (nType == PALETTE_STAGE && m_apChara[1]) return m_apChara[1];
    return m_base.CharaPalette(nType);
}

const cChkVector<cItemData>* cPaletteContext::ItemPalette(int nType) const {
    if (nType == PALETTE_COMMON && m_apItem[0]) return m_apItem[0];
    if (nType == PALETTE_STAGE && m_apItem[1]) return m_apItem[1];
    return m_base.ItemPalette(nType);
}
