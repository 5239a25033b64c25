#pragma once
// The pairs of a shot and a character of another collision group whose boxes
// may meet, for the pass of shots against characters: found by a sweep over
// the boxes' horizontal extents and handed back in the order the pass takes
// them (the shot's group, the character's group, the shot's position in its
// group list, the character's position in its list), so that a pass over the
// pairs fires exactly what a walk over every shot and character would.
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "play/GroupObjects.h"
#include "play/Obj.h"

class cCharaBase;
class cShot;
class cShotList;

struct SHOTPAIR {
    uint32_t nGroupShot = 0, nGroupChara = 0;   // never equal
    uint32_t nPosShot = 0, nPosChara = 0;       // positions in the two group lists
    cShot* pShot = nullptr;
    cCharaBase* pChara = nullptr;
};

// The order of the pass.
inline bool ShotPairBefore(const SHOTPAIR& a, const SHOTPAIR& b) {
    if (a.nGroupShot != b.nGroupShot) return a.nGroupShot < b.nGroupShot;
    if (a.nGroupChara != b.nGroupChara) return a.nGroupChara < b.nGroupChara;
    if (a.nPosShot != b.nPosShot) return a.nPosShot < b.nPosShot;
    return a.nPosChara < b.nPosChara;
}

// Whether two pairs hold the same shot's walk over the same group.
inline bool SameShotWalk(const SHOTPAIR& a, const SHOTPAIR& b) {
    return a.nGroupShot == b.nGroupShot && a.nGroupChara == b.nGroupChara && a.nPosShot == b.nPosShot;
}

// The columns that start a shot's search among the characters: at least
// this wide, and no more of them than this.
constexpr double SHOT_PAIR_COLUMN_DOTS = 32.0;
constexpr size_t SHOT_PAIR_COLUMNS_MAX = 4096;

class cShotPairs {
public:
    // Finds the pairs among the first nGroups lists of shots and of
    // characters; the shots are walked in the scene's list, where each
    // filed shot stands in the order of its group list. Only shots still there (not erased, on the screen when
    // bOnScreenOnly) are listed, and pKeep whatever its state; only
    // characters that can be hit: active, not defeated, not wholly
    // invincible, on the screen when bOnScreenOnly. The pairs are
    // candidates: the pass checks each again when it reaches it. A box with
    // a NaN edge meets nothing.
    void Build(const cShotList& shots, const std::vector<OBJREFLIST>& vecShotGroup,
               const std::vector<OBJREFLIST>& vecCharaGroup, int nGroups, bool bOnScreenOnly,
               const cShot* pKeep = nullptr);
    const std::vector<SHOTPAIR>& Pairs() const { return m_vecPair; }

private:
    struct ENTRY {
        double dL, dT, dR, dB;   // the box with each axis in increasing order
        uint32_t nGroup, nPos;
        void* p;
    };
    // The characters' lists' objects in turn.
    cGroupObjects m_Objects;
    // The characters by left edge, and the greatest right edge up to each
    // of them: the characters a span can meet start at the first whose
    // running greatest right edge reaches the span.
    std::vector<ENTRY> m_vecChara;
    std::vector<double> m_vecMaxRight;
    // The first of them each column of the characters' stretch starts at.
    std::vector<uint32_t> m_vecColumnStart;
    // One shot's characters met, the pairs by shot group and character
    // group, and the places reached in each shot group (kept between
    // builds for their buffers).
    std::vector<const ENTRY*> m_vecMet;
    std::vector<std::vector<SHOTPAIR>> m_vecByGroup;
    std::vector<uint32_t> m_vecPos;
    std::vector<SHOTPAIR> m_vecPair;
};
