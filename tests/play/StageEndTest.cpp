// The stage's end on a harness stage: the totals a clear adds, the extra
// lives, the ranking places (only at the end of a chain), the registration
// of a result and what the ranking file keeps, the replay's checkpoint, the
// items that cannot be taken, and the effect pictures the stage loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/FrontEndFakes.h"
#include "frontend/StartGame.h"
#include "platform/CloseRequest.h"
#include "graphics/DD.h"
#include "play/EffectAnime.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayScene.h"
#include "play/StageEnd.h"
#include "play/StageImages.h"
#include "play/WaitHost.h"
#include "project/Database.h"
#include "project/GameState.h"
#include "project/PlayerFiles.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/Ranking.h"
#include "project/SaveSlots.h"
#include "project/Scene.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stage/Stage.h"
#include "support/DDTestSupport.h"
#include "support/FakeMessageBox.h"
#include "support/FsFault.h"
#include "support/TempDir.h"

namespace {

// A host that also answers the ranking registration: the registration mode,
// the options' fixed name, and a name dialog that enters a name.
class cRankHost : public cWaitHost {
public:
    cRankHost(cInputState& in, cPlayHarness& h) : cWaitHost(in), m_h(h) {}
    int GetRankingMode() override { return nRankMode; }
    std::string GetFixedRankName() override { return "FIXED"; }
    int NameEntry() override {
        nNameEntries++;
        m_h.Scene().m_strRankName = strEntered;
        return 1;
    }
    int nRankMode = 0;
    int nNameEntries = 0;
    std::string strEntered = "ENTERED";

private:
    cPlayHarness& m_h;
};

class StageEnd : public ::testing::Test {
protected:
    StageEnd() : h({"..........", "..H.......", "..........", "##########"}), host(h.Input(), h) {}
    void SetUp() override {
        ASSERT_TRUE(dir.MakeDir("user_data"));
        ASSERT_TRUE(dir.MakeDir("user_data/free"));
        h.SetUp();
        h.Ctx().lpHost = &host;
        cSystemData& sys = h.System();
        ASSERT_TRUE(sys.m_vRankingFlags.IsValid(GAMEMODE_FREE));
        sys.m_vRankingFlags[GAMEMODE_FREE].m_bRanking = 1;
        sys.m_vRankingFlags[GAMEMODE_FREE].m_vKind.assign({1, 0, 1, 0, 1});
        h.Stage().m_vTallyFlag.assign({1, 1, 1, 1, 0});
        h.Game().m_nGameMode = GAMEMODE_FREE;
        h.Game().m_nPlayType = PLAYTYPE_FREE;
        nRankingSwitch = 1;   // as the start of a mode that ranks sets it
        h.Progress().m_strStageFile = "stage.";
        h.Progress().m_strName = "PLAYER";
        // The ranking screen after a registration ends on a press of button 1.
        host.vecButtons = {0, 1};
        host.nCloseAt = 100;
    }
    void TearDown() override {
        nRankingSwitch = 0;
        bFreeStageStart = 0;
    }
    cPlayScene& S() { return h.Scene(); }
    // A clear of a stage that ends its chain with the score, registered
    // under the options' fixed name (manual registration).
    void ClearAtTheChainsEnd(int32_t nScore) {
        h.Progress().m_bChain = 0;
        h.Progress().m_nPlayScore = 0;
        h.Progress().m_nScore = nScore;
        host.nRankMode = 1;
        S().StageClear();
    }
    int Count(int nSound) const {
        return static_cast<int>(std::count(host.vecSound.begin(), host.vecSound.end(), nSound));
    }
    cTempDir dir;
    cPlayHarness h;
    cRankHost host;
};

// A clear adds the stage's score, remaining time, play time and the hero's
// HP and SP to the totals; the remaining time only when the stage has a time
// limit.
TEST_F(StageEnd, TheTotalsOfAClear) {
    struct CASE {
        int bNoTimeLimit;
        int nResultTime;
    } const acase[] = {{0, 7 + 30}, {1, 7}};
    for (const CASE& c : acase) {
        cProgress& p = h.Progress();
        p.m_nPlayScore = 1000;
        p.m_nScore = 250;
        p.m_nResultTime = 7;
        p.m_nClearTime = 100;
        p.m_nResultHp = 4;
        p.m_nResultSp = 9;
        S().m_nTime = 30;
        S().m_bNoTimeLimit = c.bNoTimeLimit;
        S().m_nPlayTime = 345;
        h.Hero().m_nHp = 2;
        h.Hero().m_nSp = 5;
        AddTotals(S());
        EXPECT_EQ(p.m_nPlayScore, 1250);
        EXPECT_EQ(p.m_nResultTime, c.nResultTime) << c.bNoTimeLimit;
        EXPECT_EQ(p.m_nClearTime, 445);
        EXPECT_EQ(p.m_nResultHp, 6);
        EXPECT_EQ(p.m_nResultSp, 14);
    }
}

// Extra lives by score come only under the system's switch: a total that
// crosses the 500 step from 400 to 650 gives one life (sound 15) with the
// switch on, none with it off.
TEST_F(StageEnd, ExtraLivesOnlyUnderTheSwitch) {
    struct CASE {
        int bSwitch, nLives, nSounds;
    } const acase[] = {{1, 4, 1}, {0, 3, 0}};
    for (const CASE& c : acase) {
        h.System().m_bExtendByScore = c.bSwitch;
        h.System().m_nExtendScore = 500;
        h.Progress().m_nPlayScore = 400;
        h.Progress().m_nScore = 250;
        h.Progress().m_nLife = 3;
        host.vecSound.clear();
        host.nFrames = 0;
        host.vecButtons.clear();
        AddTotals(S());
        EXPECT_EQ(h.Progress().m_nLife, c.nLives) << c.bSwitch;
        EXPECT_EQ(Count(15), c.nSounds) << c.bSwitch;
    }
}

// A hero defeated for good plays the miss sound (8), not the defeat sound
// (9) of an enemy.
TEST_F(StageEnd, ALostHeroPlaysTheMissSound) {
    host.vecSound.clear();
    EXPECT_EQ(S().KillChara(&h.Hero()), PLAYRESULT_LOST);
    EXPECT_EQ(Count(8), 1);
    EXPECT_EQ(Count(9), 0);
}

// A clear plays sound 14. In a chain with a next stage no ranking place is
// looked for (and no result values are taken); at the end of the chain, or
// in a game started on a stage file, the places of the kinds enabled for
// both the mode (0, 2, 4) and the stage (0-3) are found: kinds 0 and 2, place
// 0 of an empty table. A test play takes the values but finds no places.
TEST_F(StageEnd, RankingPlacesOnlyAtTheEndOfAChain) {
    std::ofstream("stage-2.stg4_000") << "x";
    struct CASE {
        int nNext, bDirect, bTestPlay;
        std::vector<int> vecPos;
        bool bValues;
    } const acase[] = {
        {2, 0, 0, {-1, -1, -1, -1, -1}, false},
        {3, 0, 0, {0, -1, 0, -1, -1}, true},   // no stage 3: the chain ends here
        {0, 0, 0, {0, -1, 0, -1, -1}, true},
        {2, 1, 0, {0, -1, 0, -1, -1}, true},
        {3, 0, 1, {-1, -1, -1, -1, -1}, true},
    };
    for (const CASE& c : acase) {
        h.Progress().m_bChain = 1;
        h.Progress().m_nPlayScore = 0;
        h.Progress().m_nScore = 120;
        S().m_nNextStage = c.nNext;
        bFreeStageStart = c.bDirect;
        host.bTestPlay = c.bTestPlay != 0;
        S().m_vecResult.assign(5, -7);
        host.vecSound.clear();
        S().StageClear();
        EXPECT_EQ(Count(14), 1);
        EXPECT_EQ(S().m_vecRankPos, c.vecPos) << c.nNext << " " << c.bDirect << " " << c.bTestPlay;
        const bool bIn = std::count(c.vecPos.begin(), c.vecPos.end(), -1) < 5;
        EXPECT_EQ(S().m_bRankIn, bIn ? 1 : 0) << c.nNext;
        EXPECT_EQ(S().m_vecResult.size() == 5 && S().m_vecResult[0] == 120, c.bValues) << c.nNext;
        EXPECT_EQ(S().m_bRankDone, 0);
    }
    bFreeStageStart = 0;
    host.bTestPlay = false;
}

// Whether a clear is ranked follows the play's ranking switch, which the
// start sets: a stage started on the command line (or "FreeStage") is ranked
// and registered even where the project does not rank free plays; the same
// file chosen in the free game's dialog is ranked only where it does. Kinds
// 0 and 2 are on for both the mode and the stage (place 0 of an empty
// table); the fixed name "FIXED" registers 300 points.
TEST_F(StageEnd, ADirectStartIsRankedEvenWhereFreePlaysAreNot) {
    ASSERT_TRUE(dir.MakeDir("data/stg4"));
    ASSERT_EQ(SaveOneHeroStage("data\\stg4\\lone.stg4_000"), 1);
    const cSystemData saved = recSystem;
    const std::vector<int> vecNone(5, -1), vecPlaces = {0, -1, 0, -1, -1};
    struct CASE {
        bool bDirect;
        int bFreeRanks;   // the project's ranking switch of free plays
        bool bRanked;
    } const acase[] = {{true, 0, true}, {true, 1, true}, {false, 0, false}, {false, 1, true}};
    for (const CASE& c : acase) {
        SCOPED_TRACE(std::string(c.bDirect ? "direct" : "chosen") + (c.bFreeRanks ? ", free plays ranked" : ""));
        std::remove("user_data/free/lone.rkg");
        for (cSystemData* p : {&h.System(), &recSystem}) {
            p->m_vRankingFlags[GAMEMODE_FREE].m_bRanking = c.bFreeRanks;
            p->m_vRankingFlags[GAMEMODE_FREE].m_vKind.assign({1, 0, 1, 0, 1});
        }
        bFreeStageStart = 0;
        nRankingSwitch = -1;
        cPlayStart start = c.bDirect ? cPlayStart::Direct("data\\stg4\\lone.stg4")
                                     : cPlayStart::Free("data\\stg4\\lone.stg4_000");
        ASSERT_EQ(start.Start(), 1);
        h.Progress() = recProgress;
        h.Progress().m_nScore = 300;
        host.nRankMode = 1;
        S().StageClear();
        EXPECT_EQ(S().m_vecRankPos, c.bRanked ? vecPlaces : vecNone);
        host.nFrames = 0;
        host.vecButtons = {0, 1};
        S().RegisterRanking();
        EXPECT_EQ(S().m_bRankDone, c.bRanked ? 1 : 0);
        cRanking kept;
        ASSERT_EQ(kept.LoadFor(GAMEMODE_FREE, "lone.", 0, 0, 0), c.bRanked ? 1 : 0);
        if (!c.bRanked) continue;
        EXPECT_EQ(kept.GetTable(0)->m_vEntry[0].m_strName, "FIXED");
        EXPECT_EQ(kept.GetTable(0)->m_vEntry[0].m_nScore, 300);
        EXPECT_EQ(kept.GetTable(2)->m_vEntry[0].m_bUse, 1);
        EXPECT_EQ(kept.GetTable(1)->m_vEntry[0].m_bUse, 0);
    }
    recSystem = saved;
}

// Registration takes the fixed name under modes 1 and 3, and under modes 0
// and 2 asks for a name, starting from the player's, which the entered name
// then replaces. Sound 16 plays, the result goes into the tables where a
// place was found, and the ranking file keeps it. A second request (a second
// F3) does nothing.
TEST_F(StageEnd, RegistrationNamesTheResultAndASecondF3DoesNothing) {
    struct CASE {
        int nMode;
        const char* pszName;
        int nEntries;
        const char* pszPlayerAfter;
    } const acase[] = {
        {0, "ENTERED", 1, "ENTERED"},
        {1, "FIXED", 0, "PLAYER"},
        {2, "ENTERED", 1, "ENTERED"},
        {3, "FIXED", 0, "PLAYER"},
    };
    for (const CASE& c : acase) {
        std::remove("user_data/free/stage.rkg");
        h.Progress().m_strName = "PLAYER";
        h.Progress().m_bChain = 0;
        h.Progress().m_nPlayScore = 0;
        h.Progress().m_nScore = 300;
        host.nRankMode = c.nMode;
        host.nNameEntries = 0;
        host.vecSound.clear();
        S().StageClear();
        ASSERT_EQ(S().m_bRankIn, 1);
        host.nFrames = 0;
        S().RegisterRanking();
        EXPECT_EQ(S().m_strRankName, c.pszName) << c.nMode;
        EXPECT_EQ(host.nNameEntries, c.nEntries) << c.nMode;
        EXPECT_EQ(h.Progress().m_strName, c.pszPlayerAfter) << c.nMode;
        EXPECT_EQ(Count(16), 1) << c.nMode;
        EXPECT_EQ(S().m_bRankDone, 1);
        EXPECT_EQ(host.nFrames, 2);   // the ranking screen ran

        // The file keeps the name and the value in kinds 0 and 2.
        cRanking kept;
        ASSERT_EQ(kept.LoadFor(GAMEMODE_FREE, "stage.", 0, 0, 0), 1) << c.nMode;
        for (int k : {0, 2}) {
            const cRankTable* t = kept.GetTable(k);
            ASSERT_NE(t, nullptr);
            ASSERT_FALSE(t->m_vEntry.empty());
            EXPECT_EQ(t->m_vEntry[0].m_bUse, 1) << k;
            EXPECT_EQ(t->m_vEntry[0].m_strName, c.pszName) << k;
        }
        EXPECT_EQ(kept.GetTable(0)->m_vEntry[0].m_nScore, 300);
        EXPECT_EQ(kept.GetTable(1)->m_vEntry[0].m_bUse, 0);

        // A second F3: no sound, no dialog, no screen, nothing more in the file.
        host.nFrames = 0;
        host.strEntered = "AGAIN";
        S().RegisterRanking();
        host.strEntered = "ENTERED";
        EXPECT_EQ(Count(16), 1) << c.nMode;
        EXPECT_EQ(host.nNameEntries, c.nEntries) << c.nMode;
        EXPECT_EQ(host.nFrames, 0) << c.nMode;
        cRanking again;
        ASSERT_EQ(again.LoadFor(GAMEMODE_FREE, "stage.", 0, 0, 0), 1);
        ASSERT_GE(again.GetTable(0)->m_vEntry.size(), 2u);
        EXPECT_EQ(again.GetTable(0)->m_vEntry[1].m_bUse, 0) << c.nMode;
    }
}

// A ranking file that a newer program wrote, or a damaged one, reads as
// empty tables; a registration then writes over it only when the player
// says yes in the box. A kept file is no failure: no error box; the ranking
// screen then shows what can be read of the file (empty tables) and marks no
// place, since the result is not in it.
TEST_F(StageEnd, ARegistrationReplacesANewerOrDamagedRankingFileOnlyWithThePlayersYes) {
    const std::vector<uint8_t> newer = {0x57, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};   // version 855
    const std::vector<uint8_t> damaged = {0x56, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};  // 5 tables, none there
    struct CASE {
        const std::vector<uint8_t>* pFile;
        int nAnswer;
        bool bKept;
    } const acase[] = {{&newer, IDNO, true}, {&newer, 0, true}, {&newer, IDYES, false},
                       {&damaged, IDNO, true}, {&damaged, IDYES, false}};
    for (const CASE& c : acase) {
        SCOPED_TRACE((c.pFile == &newer ? 100 : 200) + c.nAnswer);
        ForgetPlayerFileAnswers();
        {
            std::ofstream f("user_data/free/stage.rkg", std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(c.pFile->data()), static_cast<std::streamsize>(c.pFile->size()));
        }
        cFakeMessageBox boxes;
        boxes.Script({c.nAnswer});
        ClearAtTheChainsEnd(300);
        ASSERT_EQ(S().m_bRankIn, 1);
        EXPECT_EQ(boxes.Count(), 0u) << "nothing is asked before a registration";
        host.nFrames = 0;
        host.vecButtons = {0, 1};
        S().RegisterRanking();
        EXPECT_EQ(S().m_bRankDone, 1);
        EXPECT_EQ(host.nFrames, 2);   // the ranking screen ran either way
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Boxes()[0].strText.find("stage.rkg"), std::string::npos);
        if (c.bKept) {
            std::ifstream f("user_data/free/stage.rkg", std::ios::binary);
            const std::vector<uint8_t> after((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            EXPECT_EQ(after, *c.pFile);
            // The screen showed the file as it can be read, without the
            // result that is not in it: no entry, no place marked.
            for (int k = 0; k < 5; k++) {
                ASSERT_NE(StageRanking().GetTable(k), nullptr);
                for (const cRankEntry& e : StageRanking().GetTable(k)->m_vEntry) EXPECT_EQ(e.m_bUse, 0) << k;
            }
            EXPECT_EQ(S().m_vecRankPos, std::vector<int>(5, -1));
            continue;
        }
        // Replaced: the file and the screen hold the result at place 1.
        EXPECT_EQ(StageRanking().GetTable(0)->m_vEntry[0].m_strName, "FIXED");
        EXPECT_EQ(S().m_vecRankPos[0], 0);
        cRanking kept;
        ASSERT_EQ(kept.LoadFor(GAMEMODE_FREE, "stage.", 0, 0, 0), 1);
        EXPECT_EQ(kept.GetTable(0)->m_vEntry[0].m_strName, "FIXED");
        EXPECT_EQ(kept.GetTable(0)->m_vEntry[0].m_nScore, 300);
    }
    ForgetPlayerFileAnswers();
}

// The challenge file and a ranking that the file system refuses (each way a
// save can be refused): the old file stays whole, a box names the file, and
// the game goes on (the clear leads to the stage select; the ranking screen
// still shows).
TEST_F(StageEnd, AChallengeFileOrRankingTheFileSystemRefusesStaysWhole) {
    ASSERT_TRUE(dir.MakeDir("user_data/challenge"));
    cProgress old;
    old.Reset();
    ASSERT_EQ(old.SaveChallenge(), 1);
    cRanking oldRank;
    ASSERT_EQ(oldRank.SaveFor(GAMEMODE_FREE, "stage.", 0, 0, 0), 1);
    const std::vector<uint8_t> challengeBefore = ReadHostFile(dir.File("user_data/challenge/Challenge.dat"));
    const std::vector<uint8_t> rankBefore = ReadHostFile(dir.File("user_data/free/stage.rkg"));
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFakeMessageBox boxes;
        {
            cFsFault fault(f.nFault, "Challenge.dat");
            h.Game().m_nPlayType = PLAYTYPE_CHALLENGE;
            h.Progress().m_bChain = 0;
            h.Progress().m_nWorld = 1;
            h.Progress().m_vWorldResult.assign(3, cIntPair());
            h.Progress().m_nPlayScore = 500;
            EXPECT_EQ(S().NextSceneAfterClear(), SCENE_STAGESELECT);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].strText, "user_data\\challenge\\Challenge.dat の保存に失敗しました！");
            EXPECT_EQ(ReadHostFile(dir.File("user_data/challenge/Challenge.dat")), challengeBefore);
        }
        {
            cFsFault fault(f.nFault, "stage.rkg");
            h.Game().m_nPlayType = PLAYTYPE_FREE;
            ClearAtTheChainsEnd(300);
            ASSERT_EQ(S().m_bRankIn, 1);
            host.nFrames = 0;
            host.vecButtons = {0, 1};
            S().RegisterRanking();
            EXPECT_EQ(S().m_bRankDone, 1);
            EXPECT_EQ(host.nFrames, 2);   // the ranking screen still ran
            ASSERT_EQ(boxes.Count(), 2u);
            EXPECT_EQ(boxes.Boxes()[1].strText, "user_data\\free\\stage.rkg の保存に失敗しました！");
            EXPECT_EQ(ReadHostFile(dir.File("user_data/free/stage.rkg")), rankBefore);
        }
        EXPECT_EQ(host.nCloseRequests, 0);
    }
}

// A project whose ranking flags stop before the play mode (one entry, the
// story's) ranks no kind of a direct start's clear, reading no flags past
// its list (such a read is a checked access error, which ends the game).
TEST_F(StageEnd, APlayModePastTheRankingFlagsRanksNothing) {
    ResetCloseRequests();
    h.System().m_vRankingFlags = cChkVector<cRankingFlags>(1);
    h.System().m_vRankingFlags[0].m_bRanking = 1;
    h.System().m_vRankingFlags[0].m_vKind.assign({1, 1, 1, 1, 1});
    bFreeStageStart = 1;
    ClearAtTheChainsEnd(300);
    EXPECT_EQ(S().m_bRankIn, 0);
    EXPECT_EQ(S().m_vecRankPos, std::vector<int32_t>(5, -1));   // the five tallies, none placed
    EXPECT_FALSE(WasFatalCloseRequested()) << "a ranking flag past the list was read";
    ResetCloseRequests();
}

// The ranking of a stage whose name is as long as a file name can be (its
// ranking file's name 255 bytes, the path 270) refused by the file system:
// the box names the whole path and says the save failed, nothing cut off.
TEST_F(StageEnd, ARankingOfTheLongestNameIsNamedWholeInItsBox) {
    const std::string strName(251, 'r');
    const std::string strPath = "user_data\\free\\" + strName + ".rkg";
    ASSERT_EQ(strPath.size(), 270u);
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFakeMessageBox boxes;
        cFsFault fault(f.nFault, strName);
        h.Progress().m_strStageFile = strName + ".";
        S().m_bRankDone = 0;
        ClearAtTheChainsEnd(300);
        ASSERT_EQ(S().m_bRankIn, 1);
        host.vecButtons = {0, 1};
        S().RegisterRanking();
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, strPath + " の保存に失敗しました！");
    }
}

// A story that ends at the title saves its auto-saved slot first; a slot the
// file system refuses keeps the old file whole, the player is told in one
// box naming the file, and the story still ends at the title.
TEST_F(StageEnd, AStorysLastSlotSaveTheFileSystemRefusesKeepsTheOldSlot) {
    ASSERT_TRUE(dir.MakeDir("user_data/story"));
    cProgress old;
    old.Reset();
    ASSERT_EQ(old.SaveToSlot(2), 1);
    const std::vector<uint8_t> slotBefore = ReadHostFile(dir.File("user_data/story/Story03.dat"));
    ASSERT_FALSE(slotBefore.empty());
    cWorldStage entry;
    entry.m_nReserved = WORLDEND_TITLE;
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFakeMessageBox boxes;
        cFsFault fault(f.nFault, "Story03.dat");
        cProgress& p = h.Progress();
        p.Reset();
        p.m_lpMapEntry = &entry;
        h.Game().m_nPlayType = PLAYTYPE_CONTINUE;
        p.m_bChain = 0;
        p.m_nWorld = 3;
        p.m_bAutoSave = 1;
        p.m_nSaveSlot = 2;
        p.SetStageName("data\\stg4\\m03.stg4", 0, 0, 0);
        p.m_nPlayScore = 300;
        EXPECT_EQ(S().NextSceneAfterClear(), SCENE_TITLE);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, "user_data\\story\\Story03.dat の保存に失敗しました！");
        EXPECT_EQ(ReadHostFile(dir.File("user_data/story/Story03.dat")), slotBefore);
        EXPECT_EQ(host.nCloseRequests, 0);
    }
    h.Progress().m_lpMapEntry = nullptr;
}

// A replay's clear plays the replay again from its checkpoint: the common
// variables and the lives of the checkpoint come back.
TEST_F(StageEnd, AReplaysClearRestoresTheCheckpoint) {
    cProgress& p = h.Progress();
    h.Game().m_nPlayType = PLAYTYPE_REPLAY;
    h.Game().m_nGameMode = GAMEMODE_REPLAY;
    ASSERT_GT(p.m_vCommonVar.size(), 5u);
    p.m_vCommonVar[5] = 11;
    p.m_nLife = 3;
    p.StoreCheckpoint();
    p.m_vCommonVar[5] = 99;
    p.m_nLife = 1;
    EXPECT_EQ(S().NextSceneAfterClear(), SCENE_PLAY);
    EXPECT_EQ(p.m_vCommonVar[5], 11);
    EXPECT_EQ(p.m_nLife, 3);
}

// An item is taken (its sound, 5 played as 21, and its commands) only when
// it exists, has a graphic, can be taken and is active.
TEST_F(StageEnd, ItemsThatCannotBeTaken) {
    struct CASE {
        int nGraphic, nTakeRule, bActive;
        bool bTaken;
    } const acase[] = {
        {1, 0, 1, true}, {1, 1, 1, true}, {0, 0, 1, false}, {1, 2, 1, false}, {1, 0, 0, false},
    };
    for (const CASE& c : acase) {
        cItemData def;
        def.m_nGraphic = c.nGraphic;
        def.m_nTakeRule = c.nTakeRule;
        def.m_nSound = 5;
        cItem it;
        it.Setup(0, def, 0);
        it.m_bActive = c.bActive;
        host.vecSound.clear();
        EXPECT_EQ(S().TakeItem(&it, &h.Hero()), 0);
        EXPECT_EQ(Count(21), c.bTaken ? 1 : 0) << c.nGraphic << " " << c.nTakeRule << " " << c.bActive;
    }
    host.vecSound.clear();
    EXPECT_EQ(S().TakeItem(nullptr, &h.Hero()), 0);
    EXPECT_TRUE(host.vecSound.empty());
}

// Effect n's pictures are the set loaded from entry n of the effect list
// (entry 0 is never loaded): effect 2 drawn at its size and enlarged both
// show effect 2's picture, not effect 1's.
TEST(StageEffectImages, EffectNDrawsEntryNsPicture) {
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 64, 64));
    cTempDir dir;
    auto bmp = [](uint32_t c) {
        return DDBuildBmp(32, 32, 8, {0x000000, c}, std::vector<uint32_t>(32 * 32, 1));
    };
    ASSERT_TRUE(dir.WriteFile("e0.bmp", bmp(0x0000FF)));
    ASSERT_TRUE(dir.WriteFile("e1.bmp", bmp(0xFF0000)));
    ASSERT_TRUE(dir.WriteFile("e2.bmp", bmp(0x00FF00)));
    cDatabase db;
    db.m_vEffect.resize(3);
    const char* aszFile[] = {"e0.bmp", "e1.bmp", "e2.bmp"};
    for (int i = 0; i < 3; i++) {
        cEffect& e = db.m_vEffect[i];
        e.m_strBitmap = aszFile[i];
        e.m_nWidth = e.m_nHeight = 32;
        e.m_vFrame.assign(1, cEffectFrame{});
        e.m_vFrame[0].m_nTime = 10;
    }
    cPlayContext ctx;
    cPlayContextScope scope(ctx);
    ctx.lpDatabase = &db;
    LoadEffectImages();
    ASSERT_EQ(vecSdEffect.size(), 4u);   // two sets of two

    DDSURFACEDATA target;
    ASSERT_TRUE(DDMakeTarget(&target, 64, 64));
    const uint32_t nGreen = 0x00FF00, nRed = 0xFF0000;
    for (int nSize : {32, 64}) {
        DDClear(&target, 0);
        cEffectAnime e;
        e.Set(2, 0, 0, nSize, nSize, 0);
        EXPECT_EQ(e.m_bScaled, nSize == 64 ? 1 : 0);
        EXPECT_EQ(e.Draw(&target, 0), 0);
        const uint32_t v = DDGetRaw(*DDGetPixels(&target), 10, 10) & 0xFFFFFF;
        EXPECT_EQ(v, nGreen) << nSize;
        EXPECT_NE(v, nRed) << nSize;
    }
    DDReleaseSurface(&target);
    for (auto& sd : vecSdEffect) DDReleaseSurface(&sd);
    vecSdEffect.clear();
    DDEnd();
}

}  // namespace
