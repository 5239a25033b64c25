#include "play/BodyPairs.h"

#include <algorithm>

#include "foundation/StopPoint.h"
#include "play/CharaBase.h"
#include "play/Prefetch.h"

bool TakesPartInContacts(const cCharaBase* c, bool bOnScreenOnly) {
    return c && c->m_bActive && !c->m_bDead && !c->IsSolid() && (!bOnScreenOnly || c->m_bOnScreen);
}

void cBodyPairs::Build(const std::vector<OBJREFLIST>& vecGroup, int nGroups, bool bOnScreenOnly) {
    m_vecEntry.clear();
    m_vecPair.clear();
    nGroups = std::min(nGroups, static_cast<int>(vecGroup.size()));
    // First the objects of the lists, in order; the walk over them asks for
    // each object's line well before it reads it.
    m_Objects.Gather(vecGroup, nGroups);
    const std::vector<cObj*>& vecObj = m_Objects.Objects();
    const size_t nObj = vecObj.size();
    // Most characters of a long stage are inactive or off the screen: the
    // two flags, side by side in the object's root, settle those without
    // the lines of the character's class and its own members (the same
    // tests as TakesPartInContacts, which has the last word).
    constexpr size_t AHEAD = cGroupObjects::PREFETCH_AHEAD;
    size_t nGroupStart = 0;
    for (size_t g = 0; g < m_Objects.GroupEnds().size(); g++) {
        const size_t nEnd = m_Objects.GroupEnds()[g];
        for (size_t i = nGroupStart; i < nEnd; i++) {
            if (i + AHEAD < nObj)
                if (const cObj* n = vecObj[i + AHEAD]) PrefetchAt(&n->m_bActive);
            cObj* o = vecObj[i];
            if (!o || !o->m_bActive || (bOnScreenOnly && !o->m_bOnScreen)) continue;
            cCharaBase* c = o->AsCharaBase();
            if (!TakesPartInContacts(c, bOnScreenOnly)) continue;
            const double l = c->m_HitBox1.dLeft, t = c->m_HitBox1.dTop;
            const double rr = c->m_HitBox1.dRight, b = c->m_HitBox1.dBottom;
            // Every comparison with NaN is false, so such a box meets nothing.
            if (l != l || t != t || rr != rr || b != b) continue;
            m_vecEntry.push_back({std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b),
                                  static_cast<uint32_t>(g), static_cast<uint32_t>(i - nGroupStart), c});
        }
        nGroupStart = nEnd;
    }
    // Boxes that meet overlap on both axes in their ordered forms too, so the
    // sweep finds every pair that can meet (and maybe a few more).
    std::sort(m_vecEntry.begin(), m_vecEntry.end(), [](const ENTRY& a, const ENTRY& b) {
        if (a.dL != b.dL) return a.dL < b.dL;
        if (a.nGroup != b.nGroup) return a.nGroup < b.nGroup;
        return a.nPos < b.nPos;
    });
    const size_t n = m_vecEntry.size();
    for (size_t i = 0; i < n; i++) {
        StopPoint();
        const ENTRY& a = m_vecEntry[i];
        for (size_t k = i + 1; k < n; k++) {
            const ENTRY& b = m_vecEntry[k];
            if (b.dL > a.dR) break;
            if (a.nGroup == b.nGroup || b.dT > a.dB || b.dB < a.dT) continue;
            BODYPAIR p;
            const bool bAFirst = a.nGroup < b.nGroup;
            const ENTRY& u = bAFirst ? a : b;
            const ENTRY& w = bAFirst ? b : a;
            p.nGroupU = u.nGroup;
            p.nGroupW = w.nGroup;
            p.nPosU = u.nPos;
            p.nPosW = w.nPos;
            p.pU = u.p;
            p.pW = w.p;
            m_vecPair.push_back(p);
        }
    }
    // A lambda rather than the function's address lets the comparison inline.
    std::sort(m_vecPair.begin(), m_vecPair.end(), [](const BODYPAIR& a, const BODYPAIR& b) { return PairBefore(a, b); });
}
