// The candidate pairs of the pass of shots against characters: every pair of
// a shot and a character of another group whose boxes may meet, in the
// order of the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "play/Chara.h"
#include "play/PlayContext.h"
#include "play/Shot.h"
#include "play/ShotPairs.h"

namespace {

struct BOXDEF {
    char cName;   // lower case a shot, upper case a character
    int nGroup;
    double l, t, r, b;
};

class cShotPairWorld {
public:
    cShotPairWorld() : m_Scope(m_Ctx), m_vecShotGroup(8), m_vecCharaGroup(8) {}
    void Add(const BOXDEF& d) {
        if (d.cName >= 'a') {
            auto p = std::make_unique<cShot>();
            p->m_nId = d.cName;
            p->m_nGroup = d.nGroup;
            p->m_rcHit[0] = d.l;
            p->m_rcHit[1] = d.t;
            p->m_rcHit[2] = d.r;
            p->m_rcHit[3] = d.b;
            m_vecShotGroup[static_cast<size_t>(d.nGroup)].push_back(cObjRef(p.get()));
            p->m_nFiledGroup = d.nGroup;
            m_lstShot.push_back(std::move(p));
            return;
        }
        auto p = std::make_unique<cChara>();
        cChara* c = p.get();
        c->m_nId = d.cName;
        c->m_nGroup = d.nGroup;
        c->m_bActive = 1;
        c->m_HitBox2.dLeft = d.l;
        c->m_HitBox2.dTop = d.t;
        c->m_HitBox2.dRight = d.r;
        c->m_HitBox2.dBottom = d.b;
        m_vecCharaGroup[static_cast<size_t>(d.nGroup)].push_back(cObjRef(c));
        m_Ctx.lstChara.push_back(std::move(p));
    }
    cShot* Shot(char cName) {
        for (auto& p : m_lstShot)
            if (p->m_nId == cName) return p.get();
        return nullptr;
    }
    // The pairs as "sC" names.
    std::vector<std::string> Pairs(const cShot* pKeep = nullptr) {
        cShotPairs pairs;
        pairs.Build(m_lstShot, m_vecShotGroup, m_vecCharaGroup, 8, false, pKeep);
        std::vector<std::string> v;
        for (const SHOTPAIR& p : pairs.Pairs())
            v.push_back(std::string{static_cast<char>(p.pShot->m_nId), static_cast<char>(p.pChara->m_nId)});
        return v;
    }
    cPlayContext m_Ctx;
    cPlayContextScope m_Scope;
    cShotList m_lstShot;
    std::vector<OBJREFLIST> m_vecShotGroup, m_vecCharaGroup;
};

}  // namespace

TEST(ShotPairs, PairsComeInTheOrderOfShotGroupCharaGroupAndListPlaces) {
    cShotPairWorld w;
    // Listed in this order. Shot a (group 2) covers x 0..100, shot b (group
    // 0) x 50..60, shot c (group 2) x 200..210 and nothing else.
    w.Add({'A', 1, 90, 0, 95, 10});     // meets a
    w.Add({'B', 0, 0, 0, 100, 10});     // meets a (b is its own group)
    w.Add({'C', 1, 55, 0, 58, 10});     // meets a and b
    w.Add({'D', 2, 40, 0, 200, 10});    // meets b, touches c's left edge (200)
    w.Add({'E', 1, 50, 20, 60, 30});    // below every shot: meets none
    w.Add({'F', 2, 101, 0, 199, 10});   // between a and c, past b: meets none
    w.Add({'a', 2, 0, 0, 100, 10});
    w.Add({'b', 0, 50, 0, 60, 10});
    w.Add({'c', 2, 200, 0, 210, 10});
    // By hand: shot group 0 first: b against group 1 (C), then group 2 (D).
    // Shot group 2 (a, then c): a against group 0 (B), then group 1 in list
    // order (A before C); c against group 0 (none) and group 1 (none). D
    // and F are a's and c's own group.
    EXPECT_EQ(w.Pairs(), (std::vector<std::string>{"bC", "bD", "aB", "aA", "aC"}));
}

TEST(ShotPairs, ErasedShotsAreLeftOutUnlessKept) {
    cShotPairWorld w;
    w.Add({'A', 1, 0, 0, 10, 10});
    w.Add({'a', 0, 5, 5, 6, 6});
    w.Add({'b', 0, 9, 9, 20, 20});
    w.Shot('a')->m_bErased = 1;
    EXPECT_EQ(w.Pairs(), (std::vector<std::string>{"bA"}));
    // The shot whose walk is under way keeps its pairs.
    EXPECT_EQ(w.Pairs(w.Shot('a')), (std::vector<std::string>{"aA", "bA"}));
}

TEST(ShotPairs, ALongCharacterIsFoundPastShorterOnesThatEndBeforeTheShot) {
    cShotPairWorld w;
    // By left edge: L (0..1000) first, then S1 (10..20) and S2 (30..40),
    // which end long before the shot at 500..510; M (505..505) starts inside
    // it. Only L and M meet the shot: the search may not stop at the short
    // boxes that end before it (L's right edge still reaches past them).
    w.Add({'S', 1, 10, 0, 20, 10});
    w.Add({'L', 1, 0, 0, 1000, 10});
    w.Add({'T', 1, 30, 0, 40, 10});
    w.Add({'M', 1, 505, 0, 505, 10});
    w.Add({'a', 0, 500, 0, 510, 10});
    // Group 1 in list order: L (place 1), M (place 3).
    EXPECT_EQ(w.Pairs(), (std::vector<std::string>{"aL", "aM"}));
}

TEST(ShotPairs, EdgesThatTouchMeetAndOneDotApartDoNot) {
    // The shot covers x 100..110, y 100..110; each character touches one of
    // its edges (meets) or stops one dot short of it (does not). Every
    // character is its own group (1..7) but A, which shares group 1 with B.
    struct CASE {
        BOXDEF chara;
        bool bMeets;
    };
    const CASE aCase[] = {
        {{'A', 1, 90, 100, 100, 110}, true},    // right edge on the shot's left edge
        {{'B', 1, 90, 100, 99, 110}, false},    // one dot short of it
        {{'C', 2, 110, 100, 130, 110}, true},   // left edge on the shot's right edge
        {{'D', 3, 111, 100, 130, 110}, false},  // one dot past it
        {{'E', 4, 100, 80, 110, 100}, true},    // bottom on the shot's top
        {{'F', 5, 100, 111, 110, 130}, false},  // top one dot below its bottom
        {{'G', 6, 130, 100, 105, 110}, true},   // left and right the wrong way round
    };
    for (const CASE& c : aCase) {
        cShotPairWorld w;
        w.Add(c.chara);
        w.Add({'a', 0, 100, 100, 110, 110});
        const std::vector<std::string> vecWant =
            c.bMeets ? std::vector<std::string>{std::string{'a', c.chara.cName}} : std::vector<std::string>{};
        EXPECT_EQ(w.Pairs(), vecWant) << c.chara.cName;
    }
}

TEST(ShotPairs, AShotsCharactersOfSeveralGroupsFollowTheGroupsNotTheLeftEdges) {
    cShotPairWorld w;
    // Shots a and b (group 0, in that order) both meet X (group 2, leftmost)
    // and Y (group 1, rightmost). The pass takes group 1 for both shots
    // before group 2: aY bY aX bX, whatever the boxes' order on the map.
    w.Add({'X', 2, 0, 0, 50, 10});
    w.Add({'Y', 1, 40, 0, 90, 10});
    w.Add({'a', 0, 45, 0, 46, 10});
    w.Add({'b', 0, 44, 0, 47, 10});
    EXPECT_EQ(w.Pairs(), (std::vector<std::string>{"aY", "bY", "aX", "bX"}));
}

TEST(ShotPairs, ATableBuiltAgainHoldsOnlyTheNewPairs) {
    // One table built twice, as the hit pass does from sub-step to sub-step
    // (its buffers are kept): the second build must not keep anything of
    // the first.
    cShotPairWorld w;
    w.Add({'A', 1, 0, 0, 10, 10});
    w.Add({'B', 2, 0, 0, 10, 10});
    w.Add({'a', 0, 5, 5, 6, 6});
    w.Add({'b', 3, 5, 5, 6, 6});
    cShotPairs pairs;
    auto names = [&]() {
        pairs.Build(w.m_lstShot, w.m_vecShotGroup, w.m_vecCharaGroup, 8, false);
        std::vector<std::string> v;
        for (const SHOTPAIR& p : pairs.Pairs())
            v.push_back(std::string{static_cast<char>(p.pShot->m_nId), static_cast<char>(p.pChara->m_nId)});
        return v;
    };
    // By hand: a (group 0) meets A then B; b (group 3) meets A then B.
    EXPECT_EQ(names(), (std::vector<std::string>{"aA", "aB", "bA", "bB"}));
    // a leaves its place in group 0's list and c takes it; b moves away
    // from both characters.
    w.m_vecShotGroup[0].clear();
    for (auto it = w.m_lstShot.begin(); it != w.m_lstShot.end(); ++it)
        if ((*it)->m_nId == 'a') {
            w.m_lstShot.erase(it);
            break;
        }
    w.Add({'c', 0, 0, 20, 10, 30});
    w.Shot('c')->m_rcHit[1] = 0;   // c: x 0..10, y 0..30 (meets A and B)
    w.Shot('b')->m_rcHit[0] = w.Shot('b')->m_rcHit[2] = 500;
    // c against A and B; nothing for b.
    EXPECT_EQ(names(), (std::vector<std::string>{"cA", "cB"}));
    // No shot meets anything now: the table is empty, not the last one.
    w.Shot('c')->m_rcHit[0] = w.Shot('c')->m_rcHit[2] = 900;
    EXPECT_EQ(names(), (std::vector<std::string>{}));
}

TEST(ShotPairs, AShotsPlaceCountsEveryShotBeforeItInItsGroupListMarkedOrNot) {
    // The places are what the pass resumes by after flows ran: they must be
    // the places in the group lists, where a marked shot still stands.
    cShotPairWorld w;
    w.Add({'X', 1, 0, 0, 100, 10});
    w.Add({'a', 0, 5, 0, 6, 10});
    w.Add({'b', 2, 5, 0, 6, 10});   // another group: not counted in group 0
    w.Add({'c', 0, 5, 0, 6, 10});
    w.Add({'d', 0, 5, 0, 6, 10});
    w.Shot('c')->m_bErased = 1;
    cShotPairs pairs;
    pairs.Build(w.m_lstShot, w.m_vecShotGroup, w.m_vecCharaGroup, 8, false);
    // By hand: group 0's list is a, c, d (places 0, 1, 2); c is left out;
    // group 2's list is b alone (place 0).
    struct WANT {
        char cShot;
        uint32_t nPos;
    };
    const WANT aWant[] = {{'a', 0}, {'d', 2}, {'b', 0}};
    ASSERT_EQ(pairs.Pairs().size(), std::size(aWant));
    for (size_t n = 0; n < std::size(aWant); n++) {
        EXPECT_EQ(pairs.Pairs()[n].pShot->m_nId, aWant[n].cShot) << n;
        EXPECT_EQ(pairs.Pairs()[n].nPosShot, aWant[n].nPos) << n;
        EXPECT_EQ(pairs.Pairs()[n].nPosChara, 0u) << n;
    }
}

TEST(ShotPairs, OnAStageWiderThanTheSearchColumnsEveryMeetingIsFound) {
    // The search for a shot's first character starts at the column of the
    // characters' stretch the shot's left edge falls in; on a stretch of
    // 400,000 dots there are 4096 columns of about 97.66 dots, so a column's
    // edge is not a whole dot. Shots sit on, just before and just after
    // column edges and anywhere else; characters are long and short. The
    // table must hold exactly the pairs a check of every shot against every
    // character finds, in the pass's order.
    cShotPairWorld w;
    uint32_t nSeed = 12345;
    auto next = [&nSeed](uint32_t nRange) {
        nSeed = nSeed * 1103515245u + 12345u;
        return (nSeed >> 8) % nRange;
    };
    const double dSpan = 400000.0, dColumn = dSpan / 4096.0;
    w.Add({'A', 1, 0, 0, 10, 100});
    w.Add({'A', 2, dSpan - 10, 0, dSpan, 100});
    for (int i = 0; i < 3000; i++) {
        const double l = static_cast<double>(next(400000));
        const double len = static_cast<double>(i % 10 == 0 ? next(20000) : next(120));
        w.Add({'A', static_cast<int>(next(4)), l, static_cast<double>(next(80)), std::min(l + len, dSpan),
               static_cast<double>(80 + next(40))});
    }
    for (int i = 0; i < 3000; i++) {
        double l = static_cast<double>(next(400000));
        if (i % 2 == 0) l = std::floor(static_cast<double>(next(4096)) * dColumn) + static_cast<double>(next(3)) - 1.0;
        const double len = static_cast<double>(next(40));
        w.Add({'a', static_cast<int>(next(4)), l, static_cast<double>(next(110)), l + len, static_cast<double>(110 + next(10))});
    }
    // Every pair: shot group, character group, the shot's place, the
    // character's place.
    std::vector<std::pair<const cObj*, const cObj*>> vWant;
    for (int gs = 0; gs < 8; gs++) {
        for (int gc = 0; gc < 8; gc++) {
            if (gs == gc) continue;
            for (const cObjRef& rs : w.m_vecShotGroup[static_cast<size_t>(gs)]) {
                const cShot* s = static_cast<const cShot*>(rs.Get());
                for (const cObjRef& rc : w.m_vecCharaGroup[static_cast<size_t>(gc)]) {
                    const cChara* c = static_cast<const cChara*>(rc.Get());
                    if (c->m_HitBox2.dLeft <= s->m_rcHit[2] && s->m_rcHit[0] <= c->m_HitBox2.dRight &&
                        c->m_HitBox2.dTop <= s->m_rcHit[3] && s->m_rcHit[1] <= c->m_HitBox2.dBottom)
                        vWant.emplace_back(s, c);
                }
            }
        }
    }
    cShotPairs pairs;
    pairs.Build(w.m_lstShot, w.m_vecShotGroup, w.m_vecCharaGroup, 8, false);
    std::vector<std::pair<const cObj*, const cObj*>> vGot;
    for (const SHOTPAIR& p : pairs.Pairs()) vGot.emplace_back(p.pShot, p.pChara);
    EXPECT_GT(vWant.size(), 100u);
    EXPECT_EQ(vGot, vWant);
}

TEST(ShotPairs, OnlyCharactersThatCanBeHitArePairedAndEveryNodeCountsItsPlace) {
    // One shot over every box, the on-screen switch on. Group 1 in list
    // order: A not active, B defeated, C wholly invincible, D off the
    // screen, E that can be hit. Group 2: a reference whose character is
    // gone, then F that can be hit.
    cShotPairWorld w;
    for (char cName : {'A', 'B', 'C', 'D', 'E'}) w.Add({cName, 1, 0, 0, 100, 10});
    {
        cChara gone;
        w.m_vecCharaGroup[2].push_back(cObjRef(&gone));
    }
    w.Add({'F', 2, 0, 0, 100, 10});
    w.Add({'a', 0, 40, 0, 50, 10});
    w.Shot('a')->m_bOnScreen = 1;
    for (auto& p : w.m_Ctx.lstChara) p->m_bOnScreen = p->m_nId != 'D';
    for (auto& p : w.m_Ctx.lstChara) {
        if (p->m_nId == 'A') p->m_bActive = 0;
        if (p->m_nId == 'B') p->m_bDead = 1;
        if (p->m_nId == 'C') p->m_Data.m_nInvincible = 2;
    }
    cShotPairs pairs;
    pairs.Build(w.m_lstShot, w.m_vecShotGroup, w.m_vecCharaGroup, 8, true);
    ASSERT_EQ(pairs.Pairs().size(), 2u);
    EXPECT_EQ(pairs.Pairs()[0].pChara->m_nId, 'E');
    EXPECT_EQ(pairs.Pairs()[0].nPosChara, 4u);
    EXPECT_EQ(pairs.Pairs()[1].pChara->m_nId, 'F');
    EXPECT_EQ(pairs.Pairs()[1].nPosChara, 1u);
    // With the switch off, D is paired too, at its place.
    pairs.Build(w.m_lstShot, w.m_vecShotGroup, w.m_vecCharaGroup, 8, false);
    ASSERT_EQ(pairs.Pairs().size(), 3u);
    EXPECT_EQ(pairs.Pairs()[0].pChara->m_nId, 'D');
    EXPECT_EQ(pairs.Pairs()[0].nPosChara, 3u);
}

// On a stage wider than 4096 columns of 32 dots, a column is the span over
// 4096 (131513 dots: 32.1077 dots) and a left edge's column is found by a
// product with the width's reciprocal, which may round up: for a left edge
// just short of a column's start it can name that column, whose first
// character lies past one ending exactly at that edge. The step back finds
// it, as edges that touch meet.
TEST(ShotPairs, AShotJustShortOfAColumnMeetsTheCharacterEndingAtItsEdge) {
    const double dSpan = 131513, dW = dSpan / 4096;
    // The left edge: the largest number below a column's start whose product
    // names that column.
    double x = 0;
    for (int c = 1; c < 4096 && x == 0; c++) {
        const double d = std::nextafter(c * dW, 0.0);
        if (static_cast<int>(d * (1.0 / dW)) >= c) x = d;
    }
    ASSERT_NE(x, 0) << "no left edge whose column rounds up";
    cShotPairWorld w;
    w.Add({'A', 1, 0, 0, x, 10});
    w.Add({'B', 1, dSpan - 1, 0, dSpan, 10});
    w.Add({'s', 2, x, 0, x + 1, 10});
    EXPECT_EQ(w.Pairs(), (std::vector<std::string>{"sA"}));
}
