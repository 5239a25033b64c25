/*
 * Tests how story slots map to files and how they are scanned, loaded and saved. Scanning sorts
 * each slot file as empty, saved, newer or damaged. Loading remembers the slot that was chosen,
 * lives follow the current settings, and a failed save leaves the old file and its summary as they
 * were. The fixture copies the global system record, world map and slot list, resets them, fixes
 * the clock and makes the story and challenge folders; its destructor puts all of them back, so
 * each test starts from the same state in any order.
 */
#include <gtest/gtest.h>

#include "ProjectTestUtil.h"
#include "project/LocalTime.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"

namespace {

// In SYSTEMTIME field order this is year 2024, month 3, day of week 6, day 2, hour 14, minute 5,
// second 7; the checks on wHour, wYear and wMinute below compare against these.
SYSTEMTIME FixedTime() { return SYSTEMTIME{2024, 3, 6, 2, 14, 5, 7, 0}; }

class SaveSlots : public cProjectTest {
protected:
    // The copies are taken in the initializer list before the body resets the globals; the
    // destructor assigns them back.
    SaveSlots() : m_savedSystem(recSystem), m_savedMap(recWorldMap), m_savedSlots(vecSaveSlot) {
        recSystem.SetDefault();
        recWorldMap.SetDefault();
        vecSaveSlot.assign(SAVE_SLOT_COUNT, cSaveSlotInfo());
        SetLocalTimeSource(&FixedTime);
        EXPECT_TRUE(m_dir.MakeDir("user_data/story"));
        EXPECT_TRUE(m_dir.MakeDir("user_data/challenge"));
    }
    ~SaveSlots() override {
        // The fixed clock is unset so it does not outlive the test.
        SetLocalTimeSource(nullptr);
        recSystem = m_savedSystem;
        recWorldMap = m_savedMap;
        vecSaveSlot = m_savedSlots;
    }
    cSystemData m_savedSystem;
    cWorldMap m_savedMap;
    cChkVector<cSaveSlotInfo> m_savedSlots;
};

TEST_F(SaveSlots, PathTable) {
    struct CASE { int nSlot; const char* psz; };
    // Slot n names file Story(n+1) with two digits, so slot 9 gives Story10.dat; slots 99 and -1
    // are out of range and give an empty path.
    for (CASE c : {CASE{0, "user_data\\story\\Story01.dat"}, {9, "user_data\\story\\Story10.dat"},
                   {98, "user_data\\story\\Story99.dat"}, {99, ""}, {-1, ""}})
        EXPECT_EQ(MakeSlotPath(c.nSlot), c.psz) << c.nSlot;
    cProgress p;
    // Out-of-range slots are refused with 0 for both saving and loading.
    EXPECT_EQ(p.SaveToSlot(99), 0);
    EXPECT_EQ(p.SaveToSlot(-1), 0);
    EXPECT_EQ(p.LoadFromSlot(99), 0);
}

TEST_F(SaveSlots, ScanOverMissingNewerAndDamagedSlots) {
    cProgress p;
    p.m_strName = "zed";
    ASSERT_EQ(p.SaveToSlot(1), 1);
    EXPECT_EQ(vecSaveSlot[1].m_bExist, 1);   // refreshed at once
    EXPECT_EQ(vecSaveSlot[1].m_stSaveTime.wHour, 14);
    std::vector<uint8_t> saved = ReadHostFile(Host("user_data\\story\\Story02.dat"));
    ASSERT_FALSE(saved.empty());
    // Slot 2 from a newer program, slot 3 cut short, slot 4 too short for a
    // version word.
    std::vector<uint8_t> newer = saved;
    // Only the low byte of the version word changes: 854 is 0x0356, so 0x57 makes it 0x0357, which
    // is 855, one past the current version.
    newer[0] = 0x57;   // 855
    ASSERT_TRUE(Write("user_data\\story\\Story03.dat", cByteBuilder().Raw(newer.data(), newer.size())));
    // The version is valid, but the body is cut 10 bytes short.
    ASSERT_TRUE(Write("user_data\\story\\Story04.dat", cByteBuilder().Raw(saved.data(), saved.size() - 10)));
    // Only two bytes, short of a full version word.
    ASSERT_TRUE(Write("user_data\\story\\Story05.dat", cByteBuilder().U16(854)));

    // The summaries are cleared so the results come from the files alone, not from the refresh the
    // save did.
    vecSaveSlot.assign(SAVE_SLOT_COUNT, cSaveSlotInfo());
    ScanSaveSlots(vecSaveSlot);
    struct CASE { int nSlot, bExist, nState; bool bContinue, bAsk; };
    const CASE cases[] = {
        {0, 0, SLOTSTATE_EMPTY, false, false},   {1, 1, SLOTSTATE_SAVED, true, false},
        {2, 0, SLOTSTATE_NEWER, false, true},    {3, 1, SLOTSTATE_DAMAGED, false, true},
        {4, 1, SLOTSTATE_DAMAGED, false, true},  {98, 0, SLOTSTATE_EMPTY, false, false},
    };
    for (const CASE& c : cases) {
        const cSaveSlotInfo& s = vecSaveSlot[static_cast<size_t>(c.nSlot)];
        EXPECT_EQ(s.m_bExist, c.bExist) << c.nSlot;
        EXPECT_EQ(s.m_nState, c.nState) << c.nSlot;
        EXPECT_EQ(s.CanContinue(), c.bContinue) << c.nSlot;
        EXPECT_EQ(s.AsksBeforeOverwrite(), c.bAsk) << c.nSlot;
    }
    EXPECT_EQ(vecSaveSlot[1].m_stSaveTime.wYear, 2024);
    EXPECT_EQ(vecSaveSlot[1].m_stSaveTime.wMinute, 5);

    // Loading gives the real result and remembers the slot.
    cProgress q;
    q.m_strName = "mine";
    // Each failed load leaves the record as it was: the name stays and no slot is remembered.
    for (int nSlot : {0, 2, 3, 4}) {
        EXPECT_EQ(q.LoadFromSlot(nSlot), 0) << nSlot;
        EXPECT_EQ(q.m_strName, "mine");
        EXPECT_EQ(q.m_nSaveSlot, -1);
    }
    ASSERT_EQ(q.LoadFromSlot(1), 1);
    EXPECT_EQ(q.m_strName, "zed");
    EXPECT_EQ(q.m_nSaveSlot, 1);
}

// A slot file copied by hand into another slot: the story continued from
// it goes on in the slot chosen, and its next save writes that slot, not
// the one the file came from.
TEST_F(SaveSlots, AContinuedStoryKeepsTheSlotChosenNotTheOneItsFileHolds) {
    cProgress p;
    p.m_nSaveSlot = 0;
    p.m_strName = "orig";
    ASSERT_EQ(p.SaveToSlot(0), 1);
    // Slot 0's file is copied byte for byte into slot 4's file.
    ASSERT_TRUE(m_dir.WriteFile("user_data/story/Story05.dat", ReadHostFile(m_dir.File("user_data/story/Story01.dat"))));
    cProgress q;
    ASSERT_EQ(q.LoadFromSlot(4), 1);
    EXPECT_EQ(q.m_nSaveSlot, 4);
    q.m_strName = "next";
    // This writes Story05; the load of slot 0 below shows Story01 still holds "orig".
    ASSERT_EQ(q.SaveToSlot(q.m_nSaveSlot), 1);
    cProgress first;
    ASSERT_EQ(first.LoadFromSlot(0), 1);
    EXPECT_EQ(first.m_strName, "orig");
}

TEST_F(SaveSlots, LivesFollowTheSettings) {
    cProgress p;
    p.m_nLife = LIFE_UNLIMITED;
    p.m_nLifeStart = LIFE_UNLIMITED;
    ASSERT_EQ(p.SaveToSlot(0), 1);
    ASSERT_EQ(p.SaveChallenge(), 1);
    // Lives saved as unlimited load as the finite count when the setting is 0: 4 for the story, 6
    // for challenge. Once every entry is 1, the finite 2 loads back as unlimited.
    recSystem.m_vLifeInfinite.assign({0, 0, 1, 1});
    recSystem.m_vLife.assign({4, 6, 1, 1});
    cProgress q;
    ASSERT_EQ(q.LoadFromSlot(0), 1);
    EXPECT_EQ(q.m_nLife, 4);
    ASSERT_EQ(q.LoadChallenge(), 1);
    EXPECT_EQ(q.m_nLife, 6);
    recSystem.m_vLifeInfinite.assign({1, 1, 1, 1});
    p.m_nLife = 2;
    ASSERT_EQ(p.SaveToSlot(0), 1);
    ASSERT_EQ(q.LoadFromSlot(0), 1);
    EXPECT_EQ(q.m_nLife, LIFE_UNLIMITED);
    EXPECT_EQ(q.m_nLifeStart, LIFE_UNLIMITED);
}

TEST_F(SaveSlots, MissingChallengeFile) {
    cProgress p;
    p.m_strName = "keep";
    EXPECT_EQ(p.LoadChallenge(), 0);
    EXPECT_EQ(p.m_strName, "keep");
}

TEST_F(SaveSlots, FailedSaveKeepsTheOldSlot) {
    cProgress p;
    p.m_strName = "old";
    ASSERT_EQ(p.SaveToSlot(0), 1);
    std::vector<uint8_t> before = ReadHostFile(Host("user_data\\story\\Story01.dat"));
    SYSTEMTIME stBefore = p.m_stSaveTime;
    // A refresh after the failed save would overwrite this marker year.
    vecSaveSlot[0].m_stSaveTime.wYear = 1999;   // marks the summary
    // The temporary file cannot be made: its name is taken by a folder.
    ASSERT_TRUE(m_dir.MakeDir("user_data/story/Story01.dat.tmp"));
    p.m_strName = "new";
    // Had the save gone through, this clock would have changed the save time.
    SetLocalTimeSource([] { return SYSTEMTIME{2030, 1, 1, 1, 1, 1, 1, 1}; });
    EXPECT_EQ(p.SaveToSlot(0), 0);
    EXPECT_EQ(ReadHostFile(Host("user_data\\story\\Story01.dat")), before);
    EXPECT_EQ(vecSaveSlot[0].m_stSaveTime.wYear, 1999);   // not refreshed
    EXPECT_EQ(p.m_stSaveTime.wYear, stBefore.wYear);
    // A story folder that is a file: nothing can be written under it.
    ASSERT_TRUE(m_dir.WriteFile("user_data/challenge2", std::string("x")));
    // The folder's name is taken by a file, so the save cannot create anything under it.
    EXPECT_EQ(p.Save("user_data\\challenge2\\Challenge.dat"), 0);
}

}  // namespace
