/*
 * Gives callers project data through one context object. Each getter uses the object set on the
 * context when there is one and the global record otherwise, so callers see one interface
 * whichever source is active. Palette lookups pick the common palette or the live stage's palette
 * by selector, and the replay version is read from the first replay log only while a replay plays.
 */
#include "project/ProjectContext.h"

#include "project/Database.h"
#include "project/GameState.h"
#include "project/ReplayLog.h"
#include "project/SystemData.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"

cProjectContext ctxProject;

const cDatabase& cProjectContext::Database() const { return m_lpDatabase ? *m_lpDatabase : recDatabase; }
const cSystemData& cProjectContext::System() const { return m_lpSystem ? *m_lpSystem : recSystem; }

bool cProjectContext::SystemKeepsTestFlows() const { return System().m_bKeepTestFlows != 0; }

int cProjectContext::DatabaseCount(int nList) const { return Database().GetListCount(nList); }

// Returns the times of the sword type's parts in order; an unknown type gives an empty list.
std::vector<int> cProjectContext::SwordPartTimes(int nType) const {
    std::vector<int> v;
    const cDatabase& db = Database();
    if (!db.m_vSwordType.IsValid(nType)) return v;
    for (const cSwordPart& part : db.m_vSwordType[nType].m_vPart) v.push_back(part.m_nTime);
    return v;
}

const cCommonPalette& cProjectContext::CommonPalette() const { return m_lpCommon ? *m_lpCommon : recCommonPalette; }

namespace {
// The palette owner of a selector: the common palette or the live stage.
template <class T>
const cChkVector<T>* PaletteList(const cProjectContext& ctx, int nType, cChkVector<T> cCommonPalette::*pCommon,
                                 cChkVector<T> cStage::*pStage) {
    if (nType == PALETTE_COMMON) return &(ctx.CommonPalette().*pCommon);
    // Any selector other than the two known ones gives null, and so does the stage selector when
    // no stage is live.
    if (nType != PALETTE_STAGE) return nullptr;
    const cStage* pLive = LiveStage();
    return pLive ? &(pLive->*pStage) : nullptr;
}
}  // namespace

const cChkVector<cBlockData>* cProjectContext::BlockPalette(int nType) const {
    return PaletteList(*this, nType, &cCommonPalette::m_vBlockPalette, &cStage::m_vBlockPalette);
}
const cChkVector<cCharaData>* cProjectContext::CharaPalette(int nType) const {
    return PaletteList(*this, nType, &cCommonPalette::m_vCharaPalette, &cStage::m_vCharaPalette);
}
const cChkVector<cItemData>* cProjectContext::ItemPalette(int nType) const {
    return PaletteList(*this, nType, &cCommonPalette::m_vItemPalette, &cStage::m_vItemPalette);
}

// Returns 0 outside replay playback; during playback, the version stored in recReplayA.
int cProjectContext::ReplayPlaybackVersion() const {
    if (GetGameState().m_nPlayType != PLAYTYPE_REPLAY) return 0;
    return static_cast<int>(recReplayA.m_nFileVersion);
}
