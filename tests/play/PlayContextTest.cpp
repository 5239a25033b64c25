// The context's look-up of a character by its id: on a crowded stage where
// several characters share an id, the first of them in list order is the
// one found, as a walk over the list finds it.
#include <gtest/gtest.h>

#include <memory>

#include "play/Chara.h"
#include "play/PlayContext.h"
#include "play/Shot.h"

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

// Every object holds a handle of the context: a slot of its table and a
// serial number. A slot given up is taken by the next object made, and a
// handle of the object that held it before finds nothing, and frees
// nothing, from then on.
TEST(PlayContext, AFreedHandleSlotIsTakenAgainAndItsOldHandleFindsNothing) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    const size_t nStart = ctx.GetHandleSlots();
    auto a = std::make_unique<cShot>();
    auto b = std::make_unique<cShot>();
    auto c = std::make_unique<cShot>();
    EXPECT_EQ(ctx.GetHandleSlots(), nStart + 3);
    const cPlayContext::OBJHANDLE hb = b->GetHandleSlot();
    EXPECT_EQ(ctx.FindObj(hb), b.get());
    b.reset();
    EXPECT_EQ(ctx.FindObj(hb), nullptr);
    EXPECT_EQ(ctx.FindObj(a->GetHandleSlot()), a.get());
    EXPECT_EQ(ctx.FindObj(c->GetHandleSlot()), c.get());
    // Given up twice: the slot is on the free list once.
    ctx.UnregisterObj(hb);
    auto d = std::make_unique<cShot>();
    EXPECT_EQ(d->GetHandleSlot().nSlot, hb.nSlot);
    EXPECT_NE(d->GetHandle(), hb.nSerial);
    EXPECT_EQ(ctx.FindObj(hb), nullptr);
    EXPECT_EQ(ctx.FindObj(d->GetHandleSlot()), d.get());
    auto e = std::make_unique<cShot>();
    EXPECT_EQ(ctx.GetHandleSlots(), nStart + 4);
    // The old handle does not free the slot d holds now.
    ctx.UnregisterObj(hb);
    EXPECT_EQ(ctx.FindObj(d->GetHandleSlot()), d.get());
    auto f = std::make_unique<cShot>();
    EXPECT_EQ(ctx.GetHandleSlots(), nStart + 5);
    EXPECT_EQ(ctx.FindObj(d->GetHandleSlot()), d.get());
    EXPECT_EQ(ctx.FindObj(f->GetHandleSlot()), f.get());
}

}  // namespace
