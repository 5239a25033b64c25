// A jump pressed while the hero falls after walking off what he stood on.
// Off a block ledge the steps without ground count up from his last landing:
// he may still jump in the first 8 frames of the fall, and on the step the
// count reaches 8 frames he becomes airborne and cannot. A solid character
// he rides gives no ground cell, so the count runs on past 8 frames while he
// rides; it never meets the threshold again once he walks off, he falls
// without being airborne and a jump in that fall goes ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "PlayHarness.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/PlayScene.h"
#include "stage/CmdVocabulary.h"
#include "stage/MoveVocabulary.h"

namespace {

constexpr int KEY_RIGHT_ENTRY = 2;
constexpr int KEY_BUTTON1_ENTRY = 11;

cFlowKey Pressed(int nEntry) {
    cFlowKey k;
    k.m_vKey.At(nEntry) = 1;
    k.m_bHoldAny = 1;
    return k;
}

cEdCmd MoveCmd(int nDir, int nSpeed, int nTime) {
    cEdCmd c;
    c.m_nKind = CMD_MOVE_STRAIGHT;
    c.m_pMove.MakeNew();
    c.m_pMove->m_nDir = static_cast<uint8_t>(nDir);
    c.m_pMove->m_nSpeed = static_cast<int16_t>(nSpeed);
    c.m_nTime = static_cast<int16_t>(nTime);
    c.Normalize();
    return c;
}

// Walks right (3 dots a frame) while the right key is held; jumps 4 blocks
// high (fixed height) on button 1.
void GiveHeroFlows(cCharaData& hero) {
    cFlow walk;
    walk.m_nTrigger = 0;
    walk.m_bKeyRepeat = 1;
    walk.m_vKey.push_back(Pressed(KEY_RIGHT_ENTRY));
    walk.m_vCmd.push_back(MoveCmd(DIR_RIGHT, 30, 1));
    hero.m_vFlow.push_back(walk);

    cFlow jump;
    jump.m_nTrigger = 0;
    jump.m_vKey.push_back(Pressed(KEY_BUTTON1_ENTRY));
    cEdCmd j;
    j.m_nKind = CMD_JUMP;
    j.m_vParam.assign({0, 0, 4, 0, 4});
    j.Normalize();
    j.m_vParam.At(0) = 0;
    j.m_vParam.At(2) = 4;
    jump.m_vCmd.push_back(j);
    hero.m_vFlow.push_back(jump);
}

// A solid character flying through blocks, moving in nDir at nSpeed tenths
// of a dot a frame (no flow when nSpeed is 0: it stays where it is placed).
cCharaData Platform(int nDir, int nSpeed) {
    cCharaData d;
    d.m_strName = "platform";
    d.m_nOperator = 1;
    d.m_nGraphic = 1;
    d.m_nGraphicSheet = 1;
    d.m_nGroup = 1;
    d.m_nMaxHp = 10;
    d.m_nDropItem = -1;
    d.m_bNoHitBox = 1;   // solid
    d.m_nFlight = 1;     // flies through blocks
    d.m_nActRange = 3;
    if (nSpeed != 0) {
        cFlow f;
        f.m_nTrigger = 0;
        f.m_vCmd.push_back(MoveCmd(nDir, nSpeed, 9999));
        d.m_vFlow.push_back(f);
    }
    return d;
}

cChara* FindSolid(cPlayHarness& h) {
    for (auto& c : h.Ctx().lstChara)
        if (c->IsSolid()) return c.get();
    return nullptr;
}

// The hero stands on 'S' (a solid character or a block) in column 3, far
// above the floor.
std::vector<std::string> Tower() {
    std::vector<std::string> v = {"....................", "...H................", "...S................"};
    for (int i = 0; i < 40; i++) v.push_back("....................");
    v.push_back("####################");
    return v;
}

struct FALL {
    double dMinVy;   // the lowest vertical speed once the button is pressed
    int bAirborne;   // the hero airborne on the frame the button is pressed
};

// The hero stands for 60 frames, walks right until he is wholly past the
// right edge of what he stood on (edge(): the dot just past it, now), falls
// nFallFrames more frames and then holds button 1 for 10 frames.
FALL WalkOffAndJump(cPlayHarness& h, const std::function<double()>& edge, int nFallFrames) {
    cHero& hero = h.Hero();
    h.Frames(60);
    EXPECT_EQ(hero.m_bAirborne, 0);
    h.Hold(HARNESS_DIR_RIGHT, 0);
    for (int i = 0; i < 60 && hero.m_dX < edge(); i++) h.Frame();
    EXPECT_GE(hero.m_dX, edge());
    h.Release();
    h.Frames(nFallFrames);
    EXPECT_GT(hero.m_dVy, 0.0);   // falling
    FALL r{hero.m_dVy, hero.m_bAirborne};
    h.Hold(0, 1);
    for (int i = 0; i < 10; i++) {
        h.Frame();
        r.dMinVy = std::min(r.dMinVy, hero.m_dVy);
    }
    return r;
}

}  // namespace

TEST(FallJump, OffARiddenSolidCharacterTheHeroCanJumpInTheFall) {
    struct CASE {
        const char* pszName;
        int nDir, nSpeed;
    } aCase[] = {{"still", DIR_RIGHT, 0}, {"moving right", DIR_RIGHT, 10}, {"moving down", DIR_DOWN, 10}};
    for (const CASE& k : aCase) {
        SCOPED_TRACE(k.pszName);
        cPlayHarness h(Tower());
        GiveHeroFlows(h.HeroTemplate());
        h.HeroTemplate().m_bFixDir = 0;
        h.DefineChara('S', Platform(k.nDir, k.nSpeed));
        h.SetUp();
        cChara* s = FindSolid(h);
        ASSERT_NE(s, nullptr);
        h.Frames(10);
        ASSERT_EQ(h.Hero().m_bRiding, 1);
        // 12 frames of fall: well past the 8 frames after which a hero who
        // walked off a block ledge is airborne.
        const FALL r = WalkOffAndJump(h, [s]() { return s->m_dRight + 1; }, 12);
        EXPECT_EQ(r.bAirborne, 0);
        EXPECT_LT(r.dMinVy, 0.0);   // he jumped
        EXPECT_EQ(h.Hero().m_bJumping, 1);
    }
}

// Off a ledge of blocks: a jump pressed 3 frames into the fall goes ahead; one
// pressed 12 frames in finds the hero airborne and does not.
TEST(FallJump, OffABlockLedgeTheHeroCanJumpOnlyInTheFirstEightFrames) {
    struct CASE {
        int nFallFrames;
        bool bJumps;
    } aCase[] = {{3, true}, {12, false}};
    for (const CASE& k : aCase) {
        SCOPED_TRACE(k.nFallFrames);
        cPlayHarness h(Tower());
        GiveHeroFlows(h.HeroTemplate());
        h.HeroTemplate().m_bFixDir = 0;
        h.DefineBlock('S', h.SolidBlock());
        h.SetUp();
        const FALL r = WalkOffAndJump(h, []() { return cPlayHarness::CellX(4); }, k.nFallFrames);
        EXPECT_EQ(r.bAirborne, k.bJumps ? 0 : 1);
        if (k.bJumps)
            EXPECT_LT(r.dMinVy, 0.0);
        else
            EXPECT_GT(r.dMinVy, 0.0);
    }
}
