// The characters a shot has already hit: every one added is found again,
// whether it is among the last few hits or far back, none other is, and the
// order of the hits is kept.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "play/Chara.h"
#include "play/HitList.h"
#include "play/PlayContext.h"

namespace {

TEST(HitList, FindsEveryHitAndNothingElseAtEveryLength) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    constexpr int CHARAS = 12;
    std::vector<std::unique_ptr<cChara>> vecChara;
    for (int i = 0; i < CHARAS; i++) vecChara.push_back(std::make_unique<cChara>());
    // The characters hit in a scrambled order, so that the handles are not
    // added in increasing order: 7 2 9 0 11 4 1 ...
    std::vector<int> vecOrder;
    for (int i = 0; i < CHARAS; i++) vecOrder.push_back((i * 7 + 7) % CHARAS);
    for (int nHits = 0; nHits <= CHARAS; nHits++) {
        cHitList list;
        for (int i = 0; i < nHits; i++) list.Add(cObjRef(vecChara[static_cast<size_t>(vecOrder[static_cast<size_t>(i)])].get()));
        ASSERT_EQ(list.size(), static_cast<size_t>(nHits));
        for (int i = 0; i < CHARAS; i++) {
            // Hit: the first nHits of the order.
            bool bHit = false;
            for (int k = 0; k < nHits; k++) bHit = bHit || vecOrder[static_cast<size_t>(k)] == i;
            EXPECT_EQ(list.Contains(cObjRef(vecChara[static_cast<size_t>(i)].get())), bHit)
                << "character " << i << " after " << nHits << " hits";
        }
        // The order of the hits, as the state hash reads it.
        int k = 0;
        for (const cObjRef& r : list) {
            EXPECT_EQ(r.GetHandle(), cObjRef(vecChara[static_cast<size_t>(vecOrder[static_cast<size_t>(k)])].get()).GetHandle());
            k++;
        }
        // Cleared, it holds nothing, and the first hit after is found again.
        list.Clear();
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(list.Contains(cObjRef(vecChara[7].get())));
        list.Add(cObjRef(vecChara[3].get()));
        EXPECT_TRUE(list.Contains(cObjRef(vecChara[3].get())));
        EXPECT_FALSE(list.Contains(cObjRef(vecChara[7].get())));
    }
}

TEST(HitList, ACopyFindsWhatTheOriginalHolds) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    std::vector<std::unique_ptr<cChara>> vecChara;
    for (int i = 0; i < 8; i++) vecChara.push_back(std::make_unique<cChara>());
    cHitList list;
    for (int i = 0; i < 6; i++) list.Add(cObjRef(vecChara[static_cast<size_t>(i)].get()));
    const cHitList copy = list;
    for (int i = 0; i < 8; i++) EXPECT_EQ(copy.Contains(cObjRef(vecChara[static_cast<size_t>(i)].get())), i < 6) << i;
}

}  // namespace
