// A close that reaches the game thread while a stage is set up gives the
// set-up up within one placement: every block, character and item placed,
// every character linked and every character whose before-start trigger is
// fired passes a stop point, and so does the set-up once before its map. A close asked before the set-up places nothing;
// with no close the set-up passes exactly one stop point for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/PlayHarness.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "support/StopRun.h"

namespace {

// A room without blocks: the placements the tests add are all there is.
std::vector<std::string> EmptyRoom() { return {"..........", ".H........", ".........."}; }

class SetStageStopPoints : public testing::Test {
protected:
    void SetUp() override {
        h.SetUp();
        ASSERT_TRUE(h.Stage().m_vBlockPlace.empty());
        ASSERT_TRUE(h.Stage().m_vCharaPlace.size() == 1u);   // the hero's
        ASSERT_TRUE(h.Stage().m_vItemPlace.empty());
    }
    void AddBlocks(int n) {
        cBlockData b = h.SolidBlock();
        b.m_nGraphic = 7;
        for (int i = 0; i < n; i++) {
            b.m_nX = static_cast<int16_t>(i % 10);
            b.m_nY = 2;
            h.Stage().m_vBlockPlace.push_back(b);
        }
    }
    void AddCharas(int n) {
        cCharaData c = h.CharaTemplate();
        c.m_nDropItem = -1;
        for (int i = 0; i < n; i++) {
            c.m_nX = static_cast<int16_t>(3 + i % 7);
            c.m_nY = 0;
            h.Stage().m_vCharaPlace.push_back(c);
        }
    }
    void AddItems(int n) {
        cItemData it = h.ItemTemplate();
        for (int i = 0; i < n; i++) {
            it.m_nX = static_cast<int16_t>(3 + i % 7);
            it.m_nY = 1;
            h.Stage().m_vItemPlace.push_back(it);
        }
    }
    int BlocksOnMap() {
        int n = 0;
        for (const cMapCell& c : vecMapCell().Blocks()) n += c.m_nGraphic == 7;
        return n;
    }
    STOPRUN SetStage(bool bQuitFirst) {
        return RunWithStopPoints([this] { h.Scene().SetStage(0, 1); }, bQuitFirst);
    }
    cPlayHarness h{EmptyRoom()};
};

// A large stage: 300 blocks, 100 characters and 100 items; the close is
// asked before the set-up and nothing of it is placed.
TEST_F(SetStageStopPoints, ACloseBeforeTheSetUpPlacesNothing) {
    AddBlocks(300);
    AddCharas(100);
    AddItems(100);
    const STOPRUN r = SetStage(true);
    EXPECT_TRUE(r.bStopped);
    EXPECT_EQ(r.nPassed, 1u);
    EXPECT_EQ(BlocksOnMap(), 0);
    EXPECT_TRUE(h.Ctx().lstChara.empty());
    EXPECT_TRUE(h.Ctx().lstItem.empty());
}

// One before the map; 7 blocks; 6 character placements (the hero's among
// them); 3 free items; the 5 characters linked, then fired:
// 1 + 7 + 6 + 3 + 5 + 5 = 27 stop points.
TEST_F(SetStageStopPoints, AFullSetUpPassesOneStopPointForEachPlacementLinkAndTrigger) {
    AddBlocks(7);
    AddCharas(5);
    AddItems(3);
    const STOPRUN r = SetStage(false);
    EXPECT_FALSE(r.bStopped);
    EXPECT_EQ(r.nPassed, 27u);
    EXPECT_EQ(BlocksOnMap(), 7);
    EXPECT_EQ(h.Ctx().lstChara.size(), 5u);
    EXPECT_EQ(h.Ctx().lstItem.size(), 3u);
}

}  // namespace
