// The stage clear and set-target commands, each value from its own parameter.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "play/Chara.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "project/ProjectContext.h"
#include "project/WorldMap.h"

// The clear's map cursor (flag, column, row) lands on the column and the row
// given, each held inside the world map; the next start takes its own
// column and row.
TEST(StageClearCmd, TheMapCursorAndTheNextStartTakeTheirOwnValues) {
    cFlowFixture f;
    cHero* pHero = f.AddHero();
    const cWorldMap saved = recWorldMap;
    recWorldMap = cWorldMap();
    ASSERT_EQ(recWorldMap.SetSize(10, 8), 1);
    struct CASE {
        int x, y;           // the values given
        int nMapX, nMapY;   // the cursor
    } const cases[] = {{3, 5, 3, 5}, {6, 2, 6, 2}, {12, 9, 9, 7}, {-1, -4, 0, 0}};
    for (const CASE& k : cases) {
        cEdCmd cmd = cFlowFixture::MakeCmd(
            CMD_STAGE_CLEAR, {{0, 0}, {2, 1}, {3, k.x}, {4, k.y}, {5, 1}, {6, k.x + 1}, {7, k.y + 2}, {8, 1}});
        cFlowFixture::Exec(pHero, cmd);
        EXPECT_EQ(f.progress.m_nMapX, k.nMapX) << k.x << "," << k.y;
        EXPECT_EQ(f.progress.m_nMapY, k.nMapY) << k.x << "," << k.y;
        EXPECT_EQ(f.progress.m_nNextX, k.x + 1);
        EXPECT_EQ(f.progress.m_nNextY, k.y + 2);
        EXPECT_EQ(f.progress.m_nNextDir, 1);
    }
    recWorldMap = saved;
}

// Set target by condition among the characters' group: "leave out the
// invincible (1)" and "leave out the invincible (2)" each leave out their
// own kind only.
TEST(SetTargetCmd, EachInvincibleKindIsLeftOutByItsOwnFlag) {
    cPlayHarness h({"..........",
                    "..H..C....",
                    "##########"});
    h.SetUp();
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    cChara& c = *h.Ctx().lstChara.front();
    struct CASE {
        int nInvincible, bLeaveOut1, bLeaveOut2;
        bool bFound;
    } const cases[] = {
        {2, 0, 1, false}, {2, 1, 0, true}, {1, 1, 0, false}, {1, 0, 1, true}, {0, 1, 1, true}, {2, 0, 0, true},
    };
    for (const CASE& k : cases) {
        c.m_Data.m_nInvincible = static_cast<uint8_t>(k.nInvincible);
        cEdCmd cmd = cFlowFixture::MakeCmd(CMD_SET_TARGET,
                                           {{0, 0}, {1, 3}, {2, 1}, {6, k.bLeaveOut1}, {7, k.bLeaveOut2}});
        cFlowFixture::Exec(&h.Hero(), cmd);
        ASSERT_GE(h.Hero().m_vecTarget.size(), 1u);
        EXPECT_EQ(h.Hero().m_vecTarget[0].Get(), k.bFound ? &c : nullptr)
            << "invincible " << k.nInvincible << ", left out " << k.bLeaveOut1 << "/" << k.bLeaveOut2;
    }
}
