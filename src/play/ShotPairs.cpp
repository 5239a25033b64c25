#include "play/ShotPairs.h"

#include <algorithm>

#include "play/CharaBase.h"
#include "play/Prefetch.h"
#include "play/Shot.h"

namespace {
// Every comparison with NaN is false, so a box with a NaN edge meets nothing.
bool HasNaN(double l, double t, double r, double b) { return l != l || t != t || r != r || b != b; }
}   // namespace

void cShotPairs::Build(const cShotList& shots, const std::vector<OBJREFLIST>& vecShotGroup,
                       const std::vector<OBJREFLIST>& vecCharaGroup, int nGroups, bool bOnScreenOnly,
                       const cShot* pKeep) {
    m_vecChara.clear();
    m_vecMaxRight.clear();
    m_vecPair.clear();
    nGroups = std::min({nGroups, static_cast<int>(vecShotGroup.size()), static_cast<int>(vecCharaGroup.size())});
    if (nGroups <= 0) return;
    int nShotGroups = 0, nCharaGroups = 0;
    for (int g = 0; g < nGroups; g++) {
        nShotGroups += vecShotGroup[static_cast<size_t>(g)].empty() ? 0 : 1;
        nCharaGroups += vecCharaGroup[static_cast<size_t>(g)].empty() ? 0 : 1;
    }
    if (nShotGroups == 0 || nCharaGroups == 0) return;
    // The characters first: on a wide stage far fewer of them can be hit
    // than there are shots, and the shots are then looked up among them.
    // The characters that can be hit.
    m_Objects.ForEachActive(vecCharaGroup, nGroups, bOnScreenOnly, [&](uint32_t g, uint32_t nPos, cObj* o) {
        cCharaBase* c = o->AsCharaBase();
        if (!c || c->m_bDead || c->m_Data.m_nInvincible == 2) return;
        const double l = c->m_HitBox2.dLeft, t = c->m_HitBox2.dTop;
        const double rr = c->m_HitBox2.dRight, b = c->m_HitBox2.dBottom;
        if (HasNaN(l, t, rr, b)) return;
        m_vecChara.push_back({std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b), g, nPos, c});
    });
    if (m_vecChara.empty()) return;
    std::sort(m_vecChara.begin(), m_vecChara.end(), [](const ENTRY& a, const ENTRY& b) { return a.dL < b.dL; });
    double dMax = m_vecChara.front().dR;
    for (const ENTRY& c : m_vecChara) {
        dMax = std::max(dMax, c.dR);
        m_vecMaxRight.push_back(dMax);
    }
    // Where the search for a left edge starts: the stretch from the first
    // character's left edge to the greatest right edge in equal columns,
    // each column's first character whose running greatest right edge
    // reaches the column. A shot's search goes forward from its column's
    // entry, which is never past the character it looks for.
    const double dFrom = m_vecChara.front().dL;
    const double dSpan = dMax - dFrom;
    size_t nColumns = 1;
    double dColumnW = 1;
    if (dSpan > 0) {
        dColumnW = std::max(SHOT_PAIR_COLUMN_DOTS, dSpan / static_cast<double>(SHOT_PAIR_COLUMNS_MAX));
        nColumns = std::min(static_cast<size_t>(dSpan / dColumnW) + 1, SHOT_PAIR_COLUMNS_MAX);
    }
    const double dPerColumn = 1.0 / dColumnW;
    m_vecColumnStart.assign(nColumns, 0);
    for (size_t nCol = 0, k = 0; nCol < nColumns; nCol++) {
        const double x = dFrom + static_cast<double>(nCol) * dColumnW;
        while (k < m_vecMaxRight.size() && m_vecMaxRight[k] < x) k++;
        m_vecColumnStart[nCol] = static_cast<uint32_t>(k);
    }
    // The first character whose running greatest right edge reaches x.
    auto firstReaching = [&](double x) {
        size_t k = 0;
        if (x > dFrom) {
            const double dCol = (x - dFrom) * dPerColumn;
            k = m_vecColumnStart[dCol >= static_cast<double>(nColumns - 1) ? nColumns - 1 : static_cast<size_t>(dCol)];
        }
        // (A product rounded either way can name the next column or the one
        // before: the steps below find the character from either.)
        while (k > 0 && m_vecMaxRight[k - 1] >= x) k--;
        while (k < m_vecMaxRight.size() && m_vecMaxRight[k] < x) k++;
        return k;
    };
    // The shots in the order they were made: a shot's place in its group
    // list is the count of the shots of its group made before it and still
    // there. A shot's pairs go to the list of its group and the character's
    // group in the order of the characters' places; the lists are joined by
    // shot group, then character group, which is the order of the pass.
    const size_t nBuckets = static_cast<size_t>(nGroups) * static_cast<size_t>(nGroups);
    if (m_vecByGroup.size() < nBuckets) m_vecByGroup.resize(nBuckets);
    for (size_t k = 0; k < nBuckets; k++) m_vecByGroup[k].clear();
    m_vecPos.assign(static_cast<size_t>(nGroups), 0);
    const ENTRY* const pCharaFirst = m_vecChara.data();
    const ENTRY* const pCharaEnd = pCharaFirst + m_vecChara.size();
    const size_t nSlots = shots.Slots();
    for (size_t n = 0; n < nSlots; n++) {
        if (n + 4 < nSlots)
            if (const cShot* a = shots.At(n + 4)) PrefetchAt(&a->m_nFiledGroup, &a->m_bOnScreen, &a->m_rcHit[3]);
        cShot* q = shots.At(n);
        if (!q) continue;
        const int g = q->m_nFiledGroup;
        if (g < 0 || g >= nGroups) continue;
        const uint32_t nThis = m_vecPos[static_cast<size_t>(g)]++;
        if (q != pKeep && (q->m_bErased || (bOnScreenOnly && !q->m_bOnScreen))) continue;
        const double l0 = q->m_rcHit[0], t0 = q->m_rcHit[1], r0 = q->m_rcHit[2], b0 = q->m_rcHit[3];
        if (HasNaN(l0, t0, r0, b0)) continue;
        const double l = std::min(l0, r0), t = std::min(t0, b0), rr = std::max(l0, r0), b = std::max(t0, b0);
        // Two spans meet when each starts no later than the other ends.
        const size_t k0 = firstReaching(l);
        m_vecMet.clear();
        for (const ENTRY* c = pCharaFirst + k0; c != pCharaEnd && c->dL <= rr; ++c) {
            if (c->nGroup == static_cast<uint32_t>(g) || c->dR < l || c->dT > b || c->dB < t) continue;
            m_vecMet.push_back(c);
        }
        if (m_vecMet.empty()) continue;
        // A shot meets a few characters: sorted in place by their group and
        // place (no two share both).
        for (size_t i = 1; i < m_vecMet.size(); i++) {
            const ENTRY* e = m_vecMet[i];
            size_t j = i;
            for (; j > 0 && (m_vecMet[j - 1]->nGroup != e->nGroup ? m_vecMet[j - 1]->nGroup > e->nGroup
                                                                    : m_vecMet[j - 1]->nPos > e->nPos);
                 j--)
                m_vecMet[j] = m_vecMet[j - 1];
            m_vecMet[j] = e;
        }
        for (const ENTRY* c : m_vecMet)
            m_vecByGroup[static_cast<size_t>(g) * static_cast<size_t>(nGroups) + c->nGroup].push_back(
                {static_cast<uint32_t>(g), c->nGroup, nThis, c->nPos, q, static_cast<cCharaBase*>(c->p)});
    }
    for (size_t k = 0; k < nBuckets; k++) m_vecPair.insert(m_vecPair.end(), m_vecByGroup[k].begin(), m_vecByGroup[k].end());
}
