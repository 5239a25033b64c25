// The scene's shot list: the shots in the order they were made, whatever
// was taken out before them, a shot added during a walk reached by it, and
// the holes of removed shots closed without changing the order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "play/PlayContext.h"
#include "play/Shot.h"

namespace {

class cShotListWorld {
public:
    cShotListWorld() : m_Scope(m_Ctx) {}
    cShot* Add(int nId) {
        auto p = std::make_unique<cShot>();
        p->m_nId = nId;
        cShot* q = p.get();
        m_lst.push_back(std::move(p));
        return q;
    }
    void Erase(int nId) {
        for (auto it = m_lst.begin(); it != m_lst.end(); ++it)
            if ((*it)->m_nId == nId) {
                m_lst.erase(it);
                return;
            }
    }
    std::vector<int> Ids() const {
        std::vector<int> v;
        for (const auto& p : m_lst) v.push_back(p->m_nId);
        return v;
    }
    cPlayContext m_Ctx;
    cPlayContextScope m_Scope;
    cShotList m_lst;
};

}  // namespace

TEST(ShotList, ANewShotComesAfterEveryOlderOneWhateverWasTakenOut) {
    cShotListWorld w;
    for (int n = 1; n <= 5; n++) w.Add(n);
    w.Erase(1);
    w.Erase(3);
    // 6 and 7 are made after 2, 4 and 5: they come last, not in the places
    // 1 and 3 left, before and after the compaction.
    w.Add(6);
    w.Add(7);
    EXPECT_EQ(w.Ids(), (std::vector<int>{2, 4, 5, 6, 7}));
    EXPECT_EQ(w.m_lst.size(), 5u);
    w.m_lst.Compact();
    EXPECT_EQ(w.Ids(), (std::vector<int>{2, 4, 5, 6, 7}));
    EXPECT_EQ(w.m_lst.Slots(), 5u);
    w.Erase(2);
    w.Erase(7);
    w.Add(8);
    w.m_lst.Compact();
    EXPECT_EQ(w.Ids(), (std::vector<int>{4, 5, 6, 8}));
    EXPECT_EQ(w.m_lst.front()->m_nId, 4);
}

TEST(ShotList, AWalkReachesAShotAddedDuringItAndEraseGivesTheNextShot) {
    cShotListWorld w;
    for (int n = 1; n <= 3; n++) w.Add(n);
    std::vector<int> vecSeen;
    const auto itEnd = w.m_lst.end();   // held from before the additions
    for (auto it = w.m_lst.begin(); it != itEnd;) {
        const int nId = (*it)->m_nId;
        vecSeen.push_back(nId);
        if (nId == 1) w.Add(4);   // added during the walk: reached at its end
        if (nId == 2) {
            it = w.m_lst.erase(it);   // the next one, 3
            ASSERT_TRUE(it != itEnd);
            EXPECT_EQ((*it)->m_nId, 3);
            continue;
        }
        ++it;
    }
    EXPECT_EQ(vecSeen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(w.Ids(), (std::vector<int>{1, 3, 4}));
    // Erasing the last shot gives the end.
    auto it = w.m_lst.begin();
    ++it;
    ++it;
    EXPECT_TRUE(w.m_lst.erase(it) == w.m_lst.end());
    EXPECT_EQ(w.m_lst.size(), 2u);
}

TEST(ShotList, ClearDestroysEveryShotAndUnregistersIt) {
    cShotListWorld w;
    cShot* p = w.Add(1);
    const cObjRef r(p);
    w.Add(2);
    w.Erase(2);
    ASSERT_EQ(r.Get(), p);
    w.m_lst.clear();
    EXPECT_TRUE(w.m_lst.empty());
    EXPECT_TRUE(w.m_lst.begin() == w.m_lst.end());
    EXPECT_EQ(r.Get(), nullptr);
}

TEST(ShotList, AReleasedShotLeavesAHoleAndAfterSkipsIt) {
    cShotListWorld w;
    cShot* ap[4];
    for (int n = 1; n <= 4; n++) ap[n - 1] = w.Add(n);
    const cObjRef r(ap[1]);
    auto it = w.m_lst.begin();
    ++it;   // shot 2
    std::unique_ptr<cShot> p = w.m_lst.Release(it);
    // Handed over whole: the list no longer counts or walks it, but it is
    // alive until its new owner lets it go.
    ASSERT_EQ(p.get(), ap[1]);
    EXPECT_EQ(w.m_lst.size(), 3u);
    EXPECT_EQ(w.Ids(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(r.Get(), ap[1]);
    // The place is a hole now: nothing more to take from it.
    EXPECT_EQ(w.m_lst.Release(it), nullptr);
    EXPECT_EQ(w.m_lst.size(), 3u);
    p.reset();
    EXPECT_EQ(r.Get(), nullptr);
    // The next shot after the hole is 3; after shot 1 it is 3 as well.
    auto itNext = w.m_lst.After(it);
    ASSERT_TRUE(itNext != w.m_lst.end());
    EXPECT_EQ((*itNext)->m_nId, 3);
    EXPECT_EQ((*w.m_lst.After(w.m_lst.begin()))->m_nId, 3);
    // After the last shot, and after the end, comes the end.
    auto itLast = w.m_lst.After(itNext);
    ASSERT_TRUE(itLast != w.m_lst.end());
    EXPECT_EQ((*itLast)->m_nId, 4);
    EXPECT_TRUE(w.m_lst.After(itLast) == w.m_lst.end());
    EXPECT_TRUE(w.m_lst.After(w.m_lst.end()) == w.m_lst.end());
    EXPECT_EQ(w.m_lst.Release(w.m_lst.end()), nullptr);
    // The hole closes and the order stays.
    w.m_lst.Compact();
    EXPECT_EQ(w.m_lst.Slots(), 3u);
    EXPECT_EQ(w.Ids(), (std::vector<int>{1, 3, 4}));
}
