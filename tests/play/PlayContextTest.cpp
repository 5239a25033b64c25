// The context's look-up of a character by its id: on a crowded stage where
// several characters share an id, the first of them in list order is the
// one found, as a walk over the list finds it.
#include <gtest/gtest.h>

#include <memory>

#include "play/Chara.h"
#include "play/PlayContext.h"

namespace {

TEST(PlayContext, FirstCharaByIdIsTheFirstInListOrder) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    // 300 characters over ids 0..6 in a scrambled order (id 5 never).
    constexpr int CHARAS = 300;
    for (int i = 0; i < CHARAS; i++) {
        auto p = std::make_unique<cChara>();
        const int nId = (i * 37 + i / 7) % 7;
        p->m_nId = nId == 5 ? 6 : nId;
        ctx.lstChara.push_back(std::move(p));
    }
    for (int nId = 0; nId <= 7; nId++) {
        cChara* pWalk = nullptr;
        for (auto& u : ctx.lstChara)
            if (u->m_nId == nId) {
                pWalk = u.get();
                break;
            }
        EXPECT_EQ(ctx.FirstCharaById(nId), pWalk) << "id " << nId;
    }
    EXPECT_EQ(ctx.FirstCharaById(5), nullptr);
    // A character put at the front is found from then on.
    auto p = std::make_unique<cChara>();
    p->m_nId = 3;
    cChara* pFront = p.get();
    ctx.lstChara.push_front(std::move(p));
    EXPECT_EQ(ctx.FirstCharaById(3), pFront);
}

}  // namespace
