// What an object answers when asked for its class, directly and through a
// reference: a character, the hero, a shot and an item each answer for what
// they are and nothing else.
#include <gtest/gtest.h>

#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayContext.h"
#include "play/Shot.h"

namespace {

TEST(Obj, EachClassAnswersForItselfOnly) {
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    cChara chara;
    cHero hero;
    cShot shot;
    cItem item;
    const struct CASE {
        cObj* p;
        bool bCharaBase, bShot, bHero;
    } acase[] = {
        {&chara, true, false, false},
        {&hero, true, false, true},
        {&shot, false, true, false},
        {&item, false, false, false},
    };
    for (const CASE& c : acase) {
        EXPECT_EQ(c.p->AsCharaBase() != nullptr, c.bCharaBase);
        EXPECT_EQ(c.p->AsShot() != nullptr, c.bShot);
        EXPECT_EQ(c.p->AsHero() != nullptr, c.bHero);
        const cObjRef r(c.p);
        EXPECT_EQ(r.GetAs<cCharaBase>() != nullptr, c.bCharaBase);
        EXPECT_EQ(r.GetAs<cShot>() != nullptr, c.bShot);
        EXPECT_EQ(r.GetAs<cHero>() != nullptr, c.bHero);
        EXPECT_EQ(r.GetAs<cChara>() != nullptr, c.p == &chara);
        EXPECT_EQ(r.GetAs<cItem>() != nullptr, c.p == &item);
    }
    // The answers are the objects themselves.
    EXPECT_EQ(hero.AsHero(), &hero);
    EXPECT_EQ(cObjRef(&hero).GetAs<cCharaBase>(), static_cast<cCharaBase*>(&hero));
    EXPECT_EQ(cObjRef(&shot).GetAs<cShot>(), &shot);
}

}  // namespace
