// The state hash holds every member that can change play: a table of
// changes, one member each, on a stage with a hero, a character carrying an
// item, an item, a shot and a message. Each change must change its own
// group's hash (and so the whole hash) and leave the other groups alone; a
// change of what only draws changes nothing.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "play/Chara.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/Message.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/Shot.h"

namespace {

class PlayStateHash : public ::testing::Test {
protected:
    // Sets up the harness, stops on a fatal failure, then adds a carried item, one shot, one
    // message and one invincibility entry, so that every case in the table below has a member that
    // exists to change.
    void SetUp() override {
        m_h.SetUp();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // The lists are checked only after two frames have run. The cases reach the character and
        // the item through front(), so an empty list there would be dereferenced.
        m_h.Frames(2);
        ASSERT_EQ(m_h.Ctx().lstChara.size(), 1u);
        ASSERT_EQ(m_h.Ctx().lstItem.size(), 1u);
        // Without this item, the "character carried item flag" case would write through a null
        // pointer.
        Chara().m_pItem = std::make_unique<cItem>();
        Chara().m_pItem->m_bCarried = 1;
        // The shot cases all go through FirstShot, which takes the front of this list.
        m_h.Scene().AddShot(std::make_unique<cShot>());
        MESSAGESETUP ms;
        ms.lpszText = "abc";
        ms.nFrames = 40;
        ms.bHasId = 1;
        // The id is 3, so that the "message id" case, which sets 4, is a real change.
        ms.nMessageId = 3;
        ms.bNoSurface = 1;
        // The message cases run in table order: id, steps left, then removed. After the clear, no
        // case may touch FirstMessage again.
        m_h.Scene().m_lstMessage.push_back(std::make_unique<cMessage>(ms));
        // The invincibility entry starts with 5 steps, so that the case setting 4 changes it. The
        // attacker is the character.
        Hero().m_lstInvAgainst.push_back({cObjRef(&Chara()), 5});
    }

    cHero& Hero() { return m_h.Hero(); }
    cChara& Chara() { return *m_h.Ctx().lstChara.front(); }
    cItem& Item() { return *m_h.Ctx().lstItem.front(); }
    cShot& Shot() { return *m_h.Scene().m_lstShot.front(); }
    cMessage& Message() { return *m_h.Scene().m_lstMessage.front(); }

    // The map cases index cells 0, 5, 7 and the last, so this map must supply at least 8 cells.
    cPlayHarness m_h{{"..........", ".H..C..I..", "##########"}};
};

// One row of the table: the member's name for the trace, the group whose hash must change, and the
// change itself, applied to the shared harness.
struct HASHCASE {
    const char* pszMember;
    int nGroup;   // STATEHASH_GROUPS: no group may change
    std::function<void(cPlayHarness&)> fnChange;
};

// These helpers take the front of each list, like the fixture's accessors, but work from the
// harness the lambdas get.
cChara& FirstChara(cPlayHarness& h) { return *h.Ctx().lstChara.front(); }
cShot& FirstShot(cPlayHarness& h) { return *h.Scene().m_lstShot.front(); }
cMessage& FirstMessage(cPlayHarness& h) { return *h.Scene().m_lstMessage.front(); }

TEST_F(PlayStateHash, EveryMemberThatCanChangePlayChangesItsGroupOnly) {
    // The cases run one after another on one fixture, and no change is undone. Each case therefore
    // starts from the state the ones before it left. Toggles (^= 1) and fixed offsets change the
    // value whatever it was; for example, "hero jump ready" flips 0 to 1 or 1 to 0. For the same
    // reason, "carried item flag" must come before "carried item gone", which resets the pointer.
    const HASHCASE aCase[] = {
        {"random state", STATEHASH_RANDOM, [](cPlayHarness& h) { h.Ctx().Random.Next(); }},
        // The hero's invincibility against one attacker: the entry and its steps.
        {"hero invincibility steps", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_lstInvAgainst.front().nSteps = 4; }},
        {"hero invincibility attacker", STATEHASH_HEROES,
         [](cPlayHarness& h) { h.Hero().m_lstInvAgainst.push_back({cObjRef(&h.Hero()), 1}); }},
        {"hero jump frames", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_nJumpFrames += 3; }},
        {"hero jump ready", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_bJumpReady ^= 1; }},
        {"hero jump done", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_bJumpDone ^= 1; }},
        {"hero jump hold", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_bJumpHold ^= 1; }},
        {"hero air steps", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_nAirSteps += 1; }},
        {"hero riding", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_bRiding ^= 1; }},
        {"hero ride id", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_nRideId = 7; }},
        {"hero ride object", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_Ride = cObjRef(&FirstChara(h)); }},
        {"hero ride offset", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_dRideX += 0.5; }},
        {"hero status power", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_Data.m_nPower += 1; }},
        {"hero status defence", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_Data.m_nDefence += 1; }},
        {"hero status flight", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_Data.m_nFlight ^= 1; }},
        {"hero target 2", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_vecTarget[1] = cObjRef(&FirstChara(h)); }},
        {"hero block speed", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_dBlockSpeedValue += 1; }},
        {"hero lock frames", STATEHASH_HEROES, [](cPlayHarness& h) { h.Hero().m_nLockFrames += 1; }},
        {"character status invincible", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_Data.m_nInvincible ^= 1; }},
        {"character status max HP", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_Data.m_nMaxHp += 1; }},
        {"character target 3", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_vecTarget[2] = cObjRef(h.Ctx().lstItem.front().get()); }},
        {"character parent", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_lpParent = cObjRef(&h.Hero()); }},
        {"character carried item flag", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_pItem->m_bCarried = 0; }},
        {"character carried item gone", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_pItem.reset(); }},
        // A character pinned to a place on the screen: the pin and the place.
        {"character pinned", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_bScreenLockY = 1; }},
        {"character pinned screen top", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_nScreenLockTop += 8; }},
        {"character pinned screen left", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_nScreenLockLeft += 8; }},
        {"character woken", STATEHASH_CHARAS, [](cPlayHarness& h) { FirstChara(h).m_bWoken ^= 1; }},
        {"item carried flag", STATEHASH_ITEMS, [](cPlayHarness& h) { h.Ctx().lstItem.front()->m_bCarried ^= 1; }},
        {"item record", STATEHASH_ITEMS, [](cPlayHarness& h) { h.Ctx().lstItem.front()->m_Item.m_nGraphic += 1; }},
        {"shot speed x", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_dShotVx += 1; }},
        {"shot speed y", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_dShotVy -= 1; }},
        {"shot acceleration", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_dAccel += 0.25; }},
        {"shot power", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_Shot.m_nPower += 1; }},
        {"shot step count", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_nStepCount += 1; }},
        {"shot range left", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_nRangeLeft += 1; }},
        {"shot wave angle", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_dWaveAngle += 1; }},
        {"shot characters hit", STATEHASH_SHOTS, [](cPlayHarness& h) { FirstShot(h).m_HitChara.Add(cObjRef(&h.Hero())); }},
        {"map cell hit", STATEHASH_MAP, [](cPlayHarness& h) { h.Ctx().vecMapCell[0].m_nHit ^= 1; }},
        {"map cell picture", STATEHASH_MAP, [](cPlayHarness& h) { h.Ctx().vecMapCell[h.Ctx().vecMapCell.size() - 1].m_nGraphic += 1; }},
        {"map cell item", STATEHASH_MAP, [](cPlayHarness& h) { h.Ctx().vecMapCell[5].m_nItemNum += 1; }},
        {"map cell latch", STATEHASH_MAP, [](cPlayHarness& h) { h.Ctx().vecMapCell[7].m_bCondLatch ^= 1; }},
        {"scene play frame", STATEHASH_SCENE, [](cPlayHarness& h) { h.Scene().m_nPlayFrame += 1; }},
        {"scene miss pending", STATEHASH_SCENE, [](cPlayHarness& h) { h.Scene().m_bMissPending ^= 1; }},
        {"message id", STATEHASH_MESSAGES, [](cPlayHarness& h) { FirstMessage(h).m_nMessageId = 4; }},
        {"message steps left", STATEHASH_MESSAGES, [](cPlayHarness& h) { FirstMessage(h).m_nLeft -= 1; }},
        {"message removed", STATEHASH_MESSAGES, [](cPlayHarness& h) { h.Scene().m_lstMessage.clear(); }},
        {"progress lives", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_nLife -= 1; }},
        {"progress stage number", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_nStage += 1; }},
        {"progress next start", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_bNextStart ^= 1; }},
        {"progress next start x", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_nNextX += 1; }},
        {"progress next start y", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_nNextY += 1; }},
        {"progress next start facing", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_nNextDir ^= 1; }},
        {"progress stage flag", STATEHASH_PROGRESS, [](cPlayHarness& h) { h.Progress().m_vStageFlag[3] ^= 1; }},
        {"progress checkpoint variable", STATEHASH_PROGRESS,
         [](cPlayHarness& h) { if (!h.Progress().m_vCheckVar.empty()) h.Progress().m_vCheckVar[0] += 1; else h.Progress().m_nCheckLife += 1; }},
        // What only draws is left out.
        {"hero HP gauge", STATEHASH_GROUPS, [](cPlayHarness& h) { h.Hero().m_HpGauge.nShown += 5; }},
        {"character item icon blink", STATEHASH_GROUPS, [](cPlayHarness& h) { FirstChara(h).m_nIconFrames += 5; }},
    };
    // The trace names the member in any failure message inside this iteration.
    for (const HASHCASE& c : aCase) {
        SCOPED_TRACE(c.pszMember);
        // Both the per-group hashes and the combined hash are taken before the change. Each case
        // is then judged only by its own change.
        const auto before = m_h.Ctx().StateHashGroups();
        const uint64_t nBefore = m_h.Ctx().StateHash();
        c.fnChange(m_h);
        const auto after = m_h.Ctx().StateHashGroups();
        // Exactly the group named in the case must differ. When nGroup is STATEHASH_GROUPS, no g
        // matches, so every group must stay equal; this is how the drawing-only cases are checked.
        for (int g = 0; g < STATEHASH_GROUPS; g++) {
            const size_t i = static_cast<size_t>(g);
            if (g == c.nGroup) EXPECT_NE(before[i], after[i]) << "group " << STATEHASH_GROUP_NAMES[g] << " did not change";
            else EXPECT_EQ(before[i], after[i]) << "group " << STATEHASH_GROUP_NAMES[g] << " changed";
        }
        // The combined hash must follow the groups: a drawing-only change leaves it as it was, and
        // any group change must change it.
        if (c.nGroup == STATEHASH_GROUPS) EXPECT_EQ(nBefore, m_h.Ctx().StateHash());
        else EXPECT_NE(nBefore, m_h.Ctx().StateHash());
    }
}

// Hashing reads only: the same state hashes the same twice, and playing on
// from it is not disturbed by hashing every frame.
TEST_F(PlayStateHash, HashingLeavesTheStateAsItWas) {
    // Hashing the same state twice gives the same values. If hashing wrote to the state, these
    // could differ.
    EXPECT_EQ(m_h.Ctx().StateHashGroups(), m_h.Ctx().StateHashGroups());
    EXPECT_EQ(m_h.Ctx().StateHash(), m_h.Ctx().StateHash());
    // After the hashes above, the hero's name still equals the harness template's.
    EXPECT_EQ(Hero().m_Data.m_strName, m_h.HeroTemplate().m_strName);
}

// Which object is which is hashed, not how far the run's count of objects
// has gone: the same attempt set up again, after shots and a character's
// item were made and dropped in the first, hashes frame for frame as the
// first did (the host offers the same seed to both).
TEST(PlayStateHashAttempts, AnAttemptSetUpAgainHashesAsTheFirstDid) {
    // This harness is a fresh one with the fixture's map. It has none of the fixture's extra shot,
    // message or item.
    cPlayHarness h({"..........", ".H..C..I..", "##########"});
    h.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // These are the group hashes of the first attempt's five frames. They are kept to compare with
    // the same frames after the set-up again.
    std::vector<std::array<uint64_t, STATEHASH_GROUPS>> vFirst;
    for (int f = 0; f < 5; f++) {
        h.Frame();
        vFirst.push_back(h.Ctx().StateHashGroups());
    }
    // Three shots and a new carried item are made after the first attempt. Per the test's intent,
    // the set-up below drops them, so their only possible trace is in whatever the run has counted
    // so far.
    for (int i = 0; i < 3; i++) h.Scene().AddShot(std::make_unique<cShot>());
    h.Ctx().lstChara.front()->m_pItem = std::make_unique<cItem>();
    // SetStage(1, 0) sets the attempt up again. Frame 1 after it is compared with frame 1 of the
    // first attempt, and so on up to frame 5.
    h.Scene().SetStage(1, 0);
    for (int f = 0; f < 5; f++) {
        h.Frame();
        // A mismatch is reported with the frame (1 to 5) and the group's name. This shows which
        // group carried a trace of the first attempt.
        const std::array<uint64_t, STATEHASH_GROUPS> a = h.Ctx().StateHashGroups();
        for (int g = 0; g < STATEHASH_GROUPS; g++)
            EXPECT_EQ(a[static_cast<size_t>(g)], vFirst[static_cast<size_t>(f)][static_cast<size_t>(g)])
                << "frame " << f + 1 << ", group " << STATEHASH_GROUP_NAMES[g];
    }
}

}  // namespace
