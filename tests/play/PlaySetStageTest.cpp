// The stage set-up and its mended faults: every set-up starts from fresh
// map cells (appear-once latches clear, but kept on a retry that no replay
// records),
// lists and flags; placements and sizes are checked against the
// map; a stage without a hero placement; judgement level 0; a retry in the
// palette image's colours; stored extents less than the size named in the
// report.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/MemoryInfo.h"

#include "foundation/Log.h"
#include "foundation/Saturate.h"
#include "graphics/DDInit.h"
#include "graphics/DDSurface.h"
#include "play/Chara.h"
#include "play/CharaEvents.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayHarness.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/PlaySetStage.h"
#include "stage/CmdVocabulary.h"
#include "stage/Cond.h"
#include "support/ByteBuilder.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

}  // namespace

// A retry starts in the stage's own colours and draws straight to the back
// buffer: on an 8-bit DirectDraw screen the display palette is set back to
// the palette image's colours (here entry i is (i, 255 - i, i / 2)), which a
// tint of the last attempt had changed to (1, 2, 3) everywhere; at other
// depths and under Direct3D the display palette is not the screen's and is
// left alone. The virtual back buffer a screen effect had selected is off.
TEST(PlaySetStage, ARetryStartsInThePaletteImagesColoursOnTheBackBuffer) {
    PALETTEENTRY aSaved[256];
    std::copy(aPalette, aPalette + 256, aSaved);
    for (const DDPROFILE& p : DDAllProfiles()) {
        ASSERT_TRUE(DDStartProfile(p, 640, 480)) << p.pszName;
        for (int i = 0; i < 256; i++)
            aPalette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), 0};
        cPlayHarness h(HeroRoom());
        h.SetUp();
        for (PALETTEENTRY& e : aDisplayPalette) e = {1, 2, 3, 0};
        DDSetVirBackBuffer(1);
        h.Scene().SetStage(1, 0);
        const bool bOwn = p.nBackEnd == 0 && p.nBpp == 8;
        for (int i : {0, 17, 128, 255}) {
            EXPECT_EQ(aDisplayPalette[i].peRed, bOwn ? i : 1) << p.pszName << " " << i;
            EXPECT_EQ(aDisplayPalette[i].peGreen, bOwn ? 255 - i : 2) << p.pszName << " " << i;
            EXPECT_EQ(aDisplayPalette[i].peBlue, bOwn ? i / 2 : 3) << p.pszName << " " << i;
        }
        if (lpDTCon) {
            EXPECT_EQ(lpDTCon->bVirBackBuffer, 0) << p.pszName;
        }
        DDEnd();
    }
    std::copy(aSaved, aSaved + 256, aPalette);
}

TEST(PlaySetStage, EverySetUpStartsFromFreshCellsListsAndFlags) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    cPlayScene& s = h.Scene();
    cMapCell* p = MapCellAt(MapCellIndex(12, 12));
    p->m_bCondLatch = 1;
    p->m_nGraphic = 9;
    s.m_vecSummonCell.push_back(5);
    s.m_bCheckDead = 1;
    s.m_nClear = 2;
    s.m_vecStageVar[10] = 4;
    h.Stage().m_nScrollModeX = 1;   // a setting play changed
    s.SetStage(1, 0);
    p = MapCellAt(MapCellIndex(12, 12));
    EXPECT_EQ(p->m_bCondLatch, 0);
    EXPECT_EQ(p->m_nGraphic, 0);
    EXPECT_TRUE(s.m_vecSummonCell.empty());
    EXPECT_EQ(s.m_bCheckDead, 0);
    EXPECT_EQ(s.m_nClear, 0);
    EXPECT_EQ(s.m_vecStageVar[10], 0);
    EXPECT_EQ(h.Stage().m_nScrollModeX, 0);   // restored from the copy as loaded
    // The floor is back.
    EXPECT_EQ(MapCellAt(MapCellIndex(12, 13))->m_nHit, 1);
}

namespace {

// Block 'O': solid, there once stage variable 5 has been 1.
void DefineAppearOnce(cPlayHarness& h) {
    cBlockData once = h.SolidBlock();
    cCond cond;
    cond.m_nKind = COND_STAGE_VAR;
    cond.m_nVarNum = 5;
    cond.m_nValue = 1;
    once.m_vCond.push_back(cond);
    once.m_bCondOnce = 1;
    h.DefineBlock('O', once);
}

// The map cell of the 'O' block placed at stage cell (6, 2).
constexpr int kOnceX = 16, kOnceY = 12;

std::vector<std::string> OnceMap() { return {"..........", ".H........", "......O...", "##########"}; }

// A hero above a floor and the 'O' block, the project's replay function off,
// set up to play.
void SetUpOnceStage(cPlayHarness& h) {
    h.System().m_bReplay = 0;
    DefineAppearOnce(h);
    h.SetUp();
}

// The 'O' cell's condition holds once (it appears, solid) and then no
// longer: it stays, latched.
void LatchTheOnceCell(cPlayHarness& h) {
    const int nIdx = MapCellIndex(kOnceX, kOnceY);
    h.Scene().m_vecStageVar[5] = 1;
    EXPECT_EQ(MapCellKind(nIdx, 0), 1);
    h.Scene().m_vecStageVar[5] = 0;
    EXPECT_EQ(MapCellKind(nIdx, 0), 1);
}

}  // namespace

// A cell that appears once its condition (stage variable 5 is 1) has held
// stays while the attempt lasts. Without replays a retry keeps its latch
// (it stands from the retry's start); with the replay function on, a retry
// starts it unlatched, as the playback of a replay of that retry starts it
// (on a fresh map: the latches of the attempt before are in no replay file),
// and the retry after a latch is the same, state for state, as the retry
// after none.
TEST(PlaySetStage, AnAppearOnceCellKeepsItsLatchOnARetryUnlessReplaysAreRecorded) {
    auto retry = [](bool bReplayOn, bool bLatch, int nKindAfter) {
        cPlayHarness h(OnceMap());
        h.System().m_bReplay = bReplayOn ? 1 : 0;
        DefineAppearOnce(h);
        h.SetUp();
        const int nIdx = MapCellIndex(kOnceX, kOnceY);
        EXPECT_EQ(MapCellKind(nIdx, 0), 0);
        if (bLatch) LatchTheOnceCell(h);
        h.Scene().SetStage(1, 0);
        EXPECT_EQ(MapCellKind(nIdx, 0), nKindAfter)
            << (bReplayOn ? "replays on, " : "replays off, ") << (bLatch ? "after a latch" : "after none");
        return h.Ctx().StateHash();
    };
    EXPECT_EQ(retry(true, true, 0), retry(true, false, 0));
    retry(false, true, 1);
    retry(false, false, 0);
}

// A first set-up never takes latches from the map before it, also when the
// stage is the same size and no replay is recorded.
TEST(PlaySetStage, AFirstSetUpStartsEveryLatchClear) {
    cPlayHarness h(OnceMap());
    SetUpOnceStage(h);
    const int nIdx = MapCellIndex(kOnceX, kOnceY);
    LatchTheOnceCell(h);
    h.Scene().SetStage(0, 0);
    EXPECT_EQ(MapCellKind(nIdx, 0), 0);
}

// A replay's playback sets its attempt up on a fresh map also where the
// replay function is off in the game's settings (the title's replay entry
// plays a file whatever that switch says): the playback starts its attempt
// again after the hero's defeat, and a cell latched in one run of it would
// stand from the start of the next, where the recording had it missing.
TEST(PlaySetStage, AReplaysPlaybackStartsEveryLatchClearWithTheReplayFunctionOff) {
    cPlayHarness h(OnceMap());
    SetUpOnceStage(h);
    h.Game().m_nPlayType = PLAYTYPE_REPLAY;
    const int nIdx = MapCellIndex(kOnceX, kOnceY);
    LatchTheOnceCell(h);
    h.Scene().SetStage(1, 0);
    EXPECT_EQ(MapCellKind(nIdx, 0), 0);
}

// The latches of a map of another size never carry over, also on a set-up
// that loads the stage again: a stage one row taller or one row shorter (the
// next stage of a chain, its rows of the same pitch; the 'O' cell's row 2 is
// in both) starts with the cell at the same place unlatched.
TEST(PlaySetStage, AMapOfAnotherSizeStartsEveryLatchClear) {
    for (int nRows : {5, 3}) {
        SCOPED_TRACE(nRows);
        cPlayHarness h(OnceMap());
        SetUpOnceStage(h);
        const int nIdx = MapCellIndex(kOnceX, kOnceY);
        LatchTheOnceCell(h);
        const size_t nCellsBefore = vecMapCell().size();
        h.Stage().SetSize(10, nRows);
        h.Header() = h.Stage();
        h.Scene().SetStage(1, 0);
        ASSERT_NE(vecMapCell().size(), nCellsBefore);
        EXPECT_EQ(MapCellKind(nIdx, 0), 0);
    }
}

// The next stage of a chain is loaded from its own file and set up on the
// map the stage before it left: of the same size, its cell at the same place
// still starts unlatched. Another set-up from the same file (a retry) keeps
// the latch.
TEST(PlaySetStage, TheNextStageOfTheSameSizeStartsEveryLatchClear) {
    for (const auto& [strNext, nKindAfter] : {std::pair<const char*, int>{"data\\stg4\\one.stg4", 1},
                                              {"data\\stg4\\two.stg4", 0}}) {
        SCOPED_TRACE(strNext);
        cPlayHarness h(OnceMap());
        h.System().m_bReplay = 0;
        DefineAppearOnce(h);
        h.BuildStage();
        h.Header().m_strPath = "data\\stg4\\one.stg4";
        h.SetUpBuilt();
        const int nIdx = MapCellIndex(kOnceX, kOnceY);
        LatchTheOnceCell(h);
        const size_t nCellsBefore = vecMapCell().size();
        h.Header().m_strPath = strNext;
        h.Scene().SetStage(1, 0);
        ASSERT_EQ(vecMapCell().size(), nCellsBefore);
        EXPECT_EQ(MapCellKind(nIdx, 0), nKindAfter);
    }
}

TEST(PlaySetStage, PlacedBlocksOutsideTheStageAreIgnored) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cBlockData b = h.SolidBlock();
    b.m_nGraphic = 7;
    for (auto xy : {std::pair<int, int>{10, 0}, {-1, 1}, {3, 4}, {3, -1}, {200, 2}}) {
        b.m_nX = static_cast<int16_t>(xy.first);
        b.m_nY = static_cast<int16_t>(xy.second);
        h.Stage().m_vBlockPlace.push_back(b);
    }
    h.Header() = h.Stage();
    h.SetUpBuilt();
    int n = 0;
    for (const cMapCell& c : vecMapCell().Blocks()) n += c.m_nGraphic == 7;
    EXPECT_EQ(n, 0);
}

TEST(PlaySetStage, AStageWithoutAHeroPlacementTakesTheHeroRecord) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    h.Stage().m_vCharaPlace.erase(h.Stage().m_vCharaPlace.begin());
    h.Header() = h.Stage();
    ASSERT_EQ(h.Stage().FindHero(), -1);
    h.SetUpBuilt();
    ASSERT_EQ(h.Ctx().vecPlayer.size(), 1u);
    // A retry goes the same way.
    h.Scene().SetStage(1, 0);
    EXPECT_EQ(h.Ctx().vecPlayer.size(), 1u);
}

TEST(PlaySetStage, JudgeLevelZeroAndAnUnusableSize) {
    cPlayHarness h(HeroRoom());
    h.Stage().m_nWidth = 0;
    h.BuildStage();
    h.Stage().m_bShowStartBanner = h.Stage().m_bShowStartBanner2 = 0;
    h.Stage().m_nJudgeLevel = 0;
    h.Header() = h.Stage();
    h.SetUpBuilt();
    EXPECT_GE(h.Stage().m_nSubStep, 1);
    EXPECT_EQ(h.Scene().m_vecShotStep.size(), static_cast<size_t>(h.Stage().m_nSubStep));

    // A stage whose size the map cannot hold is refused with the message.
    h.Stage().m_nWidth = 70000;
    h.Scene().SetStage(0, 0);
    EXPECT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().nCloseRequests, 1);
    EXPECT_TRUE(vecMapCell().empty());
}

// Every placed character holds the hero as its target 1, and the hero's
// back-references hold each of them once, after the first set-up and after
// a retry; linking a character again adds nothing.
TEST(PlaySetStage, TheHerosBackReferencesHoldEachCharacterOnce) {
    cPlayHarness h({"..........", ".HCCCCCC..", "..........", "##########"});
    h.SetUp();
    for (int nPass = 0; nPass < 2; nPass++) {
        cHero& hero = h.Hero();
        ASSERT_EQ(h.Ctx().lstChara.size(), 6u);
        for (auto& p : h.Ctx().lstChara) {
            EXPECT_EQ(p->m_vecTarget[0].Get(), &hero);
            const CHARALINK link{cObjRef(p.get()), 0};
            EXPECT_EQ(std::count(hero.m_vecLink.begin(), hero.m_vecLink.end(), link), 1);
        }
        EXPECT_EQ(hero.m_vecLink.size(), 7u);   // with the hero's own
        cChara* pFirst = h.Ctx().lstChara.front().get();
        pFirst->InitLinks(nullptr);
        pFirst->LinkTo(&hero, 0);
        EXPECT_EQ(hero.m_vecLink.size(), 7u);
        h.Scene().SetStage(1, 0);
    }
}


TEST(PlaySetStage, TheMapMustFitItsMemoryBudget) {
    const int64_t B = static_cast<int64_t>(cBlockMap::BLOCK_BYTES);
    struct CASE {
        int64_t nCells, nBlocks, nBudget;
        bool bFits;
    } cases[] = {
        {67108864, 0, MAP_MEMORY_BUDGET, true},    // 64 Mi cells of 4 bytes: 256 MiB exactly
        {67108865, 0, MAP_MEMORY_BUDGET, false},   // one cell more
        {67108863, 1, MAP_MEMORY_BUDGET, false},   // 4 bytes left, a block copy takes more
        {100, 2, 400 + 2 * B, true},
        {100, 2, 399 + 2 * B, false},
        {-1, 0, MAP_MEMORY_BUDGET, false},
        {int64_t{1} << 62, 0, INT64_MAX, false},   // would wrap a 64-bit product
    };
    for (const CASE& c : cases)
        EXPECT_EQ(MapFitsBudget(c.nCells, c.nBlocks, c.nBudget), c.bFits) << c.nCells << " " << c.nBlocks;

    // The room is 10 x 4 cells: 30 columns with the margins (a pitch of 32)
    // and 24 rows make 768 cells of 4 bytes; its floor is 10 blocks.
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    h.Header() = h.Stage();
    ASSERT_EQ(h.Stage().m_vBlockPlace.size(), 10u);
    SetMapMemoryBudget(768 * 4 + 10 * B);
    h.SetUpBuilt();
    EXPECT_EQ(vecMapCell().size(), 768u);
    EXPECT_TRUE(h.Host().vecError.empty());
    SetMapMemoryBudget(768 * 4 + 10 * B - 1);
    h.Scene().SetStage(1, 0);
    SetMapMemoryBudget(MAP_MEMORY_BUDGET);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_EQ(h.Host().nCloseRequests, 1);
    EXPECT_TRUE(vecMapCell().empty());
}

// How many cells a stage has in all is the map budget's to bound, not a
// count of its own: 65,535 x 300 cells (19.7 M) sets up, its map 131,072
// cells a row (the side and the 20 margin cells, to a power of two) by 320
// rows; 65,535 x 600 would take 131,072 x 620 x 4 bytes = 325 MB, past the
// 256 MiB budget, and gets the out-of-memory box before anything is made.
TEST(PlaySetStage, AMapPastSixteenMillionCellsIsTheBudgetsToRefuse) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    h.Stage().m_nWidth = 65535;
    h.Stage().m_nHeight = 300;
    EXPECT_TRUE(h.Stage().HasSaneSize());
    h.Header() = h.Stage();
    h.SetUpBuilt();
    EXPECT_TRUE(h.Host().vecError.empty());
    EXPECT_EQ(vecMapCell().size(), size_t{131072} * 320);

    h.Stage().m_nHeight = 600;
    h.Header() = h.Stage();
    h.Scene().SetStage(1, 0);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_TRUE(vecMapCell().empty());

    h.Stage().m_nHeight = 65536;
    EXPECT_FALSE(h.Stage().HasSaneSize());
}

TEST(PlaySetStage, OnlyCellsWithABlockOrWrittenHoldACopy) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    // The floor's 10 blocks; reading empty cells makes no copy.
    EXPECT_EQ(vecMapCell().Blocks().size(), 10u);
    for (int c = 0; c < 30; c++)
        for (int r = 0; r < 24; r++) MapCellKind(MapCellIndex(c, r), 0);
    h.Frames(30);
    EXPECT_EQ(vecMapCell().Blocks().size(), 10u);
    EXPECT_EQ(MapCellFind(MapCellIndex(12, 12)), nullptr);
    // A written cell gets its copy and keeps it.
    MapCellAt(MapCellIndex(12, 12))->m_nHit = 1;
    EXPECT_EQ(vecMapCell().Blocks().size(), 11u);
    EXPECT_EQ(MapCellKind(MapCellIndex(12, 12), 0), 1);
}

// How many objects the placements make is the budget's to say, not a count
// of its own: 60,000 free items (more than play once set up) take 60,000
// items' memory beside the rest of the stage and are all set up under the
// budget the game installs; under a budget of one byte less they are
// refused with the out-of-memory message before any object is made.
TEST(PlaySetStage, HowManyObjectsAStageMakesIsTheBudgetsToSay) {
    struct CASE {
        int64_t nPlacements, nRepeat, nCopies;
    } cases[] = {
        {1, 0, 1},
        {1, 255, 256},
        {195, 255, 49920},                        // 195 * 256
        {16777216, 255, int64_t{1} << 32},        // 2^24 * 2^8: past 32 bits
        {int64_t{1} << 62, 3, INT64_MAX},         // 2^64 saturates
        {0, 5, 0},
        {-1, 3, 0},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PlacementCopies(c.nPlacements, c.nRepeat), c.nCopies) << c.nPlacements << " x " << c.nRepeat;

    constexpr size_t nItems = 60000;
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    const uint64_t nNone = PlayedPlacementBytes(h.Stage());
    cItemData it = h.ItemTemplate();
    it.m_nX = 8;   // away from the hero
    it.m_nY = 2;
    h.Stage().m_vItemPlace.assign(nItems, it);
    const uint64_t nAll = nNone + nItems * sizeof(cItem);
    ASSERT_EQ(PlayedPlacementBytes(h.Stage()), nAll);
    ASSERT_LT(nAll, PLAYED_OBJECT_MEMORY_BUDGET);
    h.Header() = h.Stage();
    h.SetUpBuilt();
    EXPECT_TRUE(h.Host().vecError.empty());
    EXPECT_EQ(h.Host().nCloseRequests, 0);
    EXPECT_EQ(h.Ctx().lstItem.size(), nItems);

    SetPlayedObjectMemoryBudget(nAll - 1);
    h.Scene().SetStage(1, 0);
    SetPlayedObjectMemoryBudget(0);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_EQ(h.Host().nCloseRequests, 1);
    EXPECT_TRUE(vecMapCell().empty());
    EXPECT_TRUE(h.Ctx().lstChara.empty());
    EXPECT_TRUE(h.Ctx().lstItem.empty());
}

// What the placed objects make at set-up counts against a budget: a
// character and each of its repeat copies carry a run per flow, and each
// copy index its own command runs. One placement with 3 repeats makes 4
// objects of 4 copy indexes, so it takes four times what the same
// placement without repeats takes; at that budget the stage plays, a byte
// less and it is refused with the out-of-memory message before any object
// is made. Sizes that would wrap 64 bits hold at the top.
TEST(PlaySetStage, ThePlacedObjectsCopiesMustFitTheirBudget) {
    EXPECT_EQ(SaturatingMul(uint64_t{1} << 40, uint64_t{1} << 30), UINT64_MAX);
    EXPECT_EQ(SaturatingAdd(UINT64_MAX - 1, 2), UINT64_MAX);
    EXPECT_EQ(SaturatingMul(0, UINT64_MAX), 0u);

    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cCharaData c = h.CharaTemplate();
    c.m_nX = 500;   // outside the stage: dropped at set-up after the count
    c.m_nY = 1;
    c.m_nDropItem = -1;
    c.m_vFlow.resize(40);
    for (cFlow& f : c.m_vFlow) f.m_vCmd.resize(50);
    c.m_nRepeat = 0;
    h.Stage().m_vCharaPlace.push_back(c);
    const uint64_t nBase = PlayedPlacementBytes(h.Stage());
    h.Stage().m_vCharaPlace.pop_back();
    const uint64_t nNone = PlayedPlacementBytes(h.Stage());
    const uint64_t nOne = nBase - nNone;
    ASSERT_GT(nOne, 40u * 50u * sizeof(cCmdRun));   // at least its 2000 command runs
    c.m_nRepeat = 3;
    h.Stage().m_vCharaPlace.push_back(c);
    EXPECT_EQ(PlayedPlacementBytes(h.Stage()), nNone + 4 * nOne);

    h.Header() = h.Stage();
    SetPlayedObjectMemoryBudget(nNone + 4 * nOne);
    h.SetUpBuilt();
    EXPECT_TRUE(h.Host().vecError.empty());
    EXPECT_EQ(h.Host().nCloseRequests, 0);
    SetPlayedObjectMemoryBudget(nNone + 4 * nOne - 1);
    h.Scene().SetStage(1, 0);
    SetPlayedObjectMemoryBudget(0);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_EQ(h.Host().nCloseRequests, 1);

    // 255 repeats of a placement whose flows are past a MiB: over 256 MiB.
    c.m_nRepeat = 255;
    c.m_vFlow.resize(400);
    for (cFlow& f : c.m_vFlow) f.m_vCmd.resize(50);
    h.Stage().m_vCharaPlace.assign(1, c);
    EXPECT_GT(PlayedPlacementBytes(h.Stage()), PLAYED_OBJECT_MEMORY_BUDGET);
}

// A character's flow whose loops expand is made ready for play as a list of
// its own: each command the loops make costs its record as well as its run.
// "1000 x 5" makes 5,000 commands, so it costs at least 5,000 records and
// 5,000 runs more than the same flow written as its six commands without
// the loop, less the six it has either way.
TEST(PlaySetStage, ACharactersExpandedLoopsCountTheirCommandsRecords) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cCharaData c = h.CharaTemplate();
    c.m_nX = 500;   // outside the stage: dropped at set-up after the count
    c.m_nY = 1;
    c.m_nDropItem = -1;
    c.m_vFlow.resize(1);
    cEdCmd loop;
    loop.m_nKind = CMD_LOOP;
    loop.m_vParam.assign({1000, 5});
    for (cFlow& f : c.m_vFlow) {
        f.m_vCmd.push_back(loop);
        for (int i = 0; i < 5; i++) f.m_vCmd.push_back(cEdCmd());
    }
    h.Stage().m_vCharaPlace.push_back(c);
    const uint64_t nLoops = PlayedPlacementBytes(h.Stage());
    for (cFlow& f : c.m_vFlow) f.m_vCmd[0] = cEdCmd();   // the loop command a plain one
    h.Stage().m_vCharaPlace.back() = c;
    const uint64_t nPlain = PlayedPlacementBytes(h.Stage());
    ASSERT_GT(nLoops, nPlain);
    EXPECT_GE(nLoops - nPlain, (5000u - 6u) * (sizeof(cEdCmd) + sizeof(cCmdRun)));
}

// The budget grows with the memory the process may use: a quarter of it,
// never less than 256 MiB (also when the memory cannot be told) unless that
// is more than half of it (a container limited to 300 MiB gets 150 MiB, and
// is refused a stage past that rather than killed).
TEST(PlaySetStage, TheObjectBudgetIsAQuarterOfTheUsableMemory) {
    const uint64_t MiB = uint64_t{1} << 20, GiB = uint64_t{1} << 30;
    const struct { uint64_t nUsable, nBudget; } cases[] = {
        {0, 256 * MiB},                  // unknown
        {100 * MiB, 50 * MiB},           // the floor is at most half
        {300 * MiB, 150 * MiB},
        {512 * MiB, 256 * MiB},
        {600 * MiB, 256 * MiB},
        {GiB, 256 * MiB},                // a quarter is exactly the floor
        {GiB + 4, 256 * MiB + 1},
        {8 * GiB, 2 * GiB},
        {24 * GiB, 6 * GiB},
        {UINT64_MAX, UINT64_MAX / 4},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayedObjectBudgetFor(c.nUsable), c.nBudget) << c.nUsable;
    // What the game installs: the budget of the room the process has now.
    // The process holds a block of 64 MiB of its own (every page written),
    // which the room leaves out of the machine's memory and out of its
    // group's: the budget is never more than that of the usable memory less
    // the block (the room moves with the process's and the group's other
    // memory, so only the bound is fixed). The machine's or the group's
    // whole memory would give a quarter of the block more.
    SetPlayedObjectMemoryBudget(0);
    SetMemoryRoomReader(nullptr);
    const size_t nHeld = 64 * MiB;
    std::vector<char> vHeld(nHeld);
    volatile char* pHeld = vHeld.data();
    for (size_t i = 0; i < nHeld; i += 4096) pHeld[i] = static_cast<char>(i >> 12 | 1);
    const uint64_t nUsable = GetUsableMemoryBytes();
    ASSERT_GT(nUsable, nHeld);
    EXPECT_LE(PlayedObjectMemoryBudget(), PlayedObjectBudgetFor(nUsable - nHeld));
    EXPECT_GT(PlayedObjectMemoryBudget(), 0u);
    EXPECT_NE(pHeld[nHeld - 4096], 0);   // the block is held to the end
}

// A limited control group (v1, as the kernel lays out its files) in which
// the process already holds 60 MiB: the budget is that of the room left, so
// a stage of about 25 MiB of objects is refused with the memory box under
// 80 and 100 MiB (room 20 and 40 MiB: budgets 10 and 20 MiB) and plays under
// 120 MiB (room 60 MiB: budget 30 MiB). Counting the limit alone would give
// 40, 50 and 60 MiB and accept it under all three, past what is left.
namespace {
std::string g_strRoomCgroup, g_strRoomMounts;
uint64_t FakeGroupRoom() {
    return MemoryRoomFrom(g_strRoomCgroup, g_strRoomMounts, "VmRSS:\t 61440 kB\n", uint64_t{16} << 30);
}
}  // namespace

TEST(PlaySetStage, TheBudgetCountsWhatTheProcessHoldsInItsGroup) {
    const uint64_t MiB = uint64_t{1} << 20;
    cTempDir dir;
    g_strRoomCgroup = "4:memory:/game\n0::/\n";
    g_strRoomMounts = "35 30 0:31 / " + dir.File("v1") + " rw - cgroup cgroup rw,memory\n";
    ASSERT_TRUE(dir.WriteFile("v1/game/memory.usage_in_bytes", std::to_string(60 * MiB) + "\n"));
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cCharaData c = h.CharaTemplate();
    c.m_nX = 3;
    c.m_nY = 1;
    c.m_nOperator = 1;
    c.m_vFlow.resize(40);
    c.m_nRepeat = 249;   // 250 characters a placement, 2500 in all
    for (int i = 0; i < 10; i++) h.Stage().m_vCharaPlace.push_back(c);
    const uint64_t nStage = PlayedPlacementBytes(h.Stage());
    ASSERT_GT(nStage, 20 * MiB);
    ASSERT_LE(nStage, 30 * MiB);
    h.Header() = h.Stage();
    SetMemoryRoomReader(FakeGroupRoom);
    const struct {
        uint64_t nLimitMiB, nBudgetMiB;
        bool bPlays;
    } aCase[] = {{120, 30, true}, {100, 20, false}, {80, 10, false}};
    bool bFirst = true;
    for (const auto& k : aCase) {
        ASSERT_TRUE(dir.WriteFile("v1/game/memory.limit_in_bytes", std::to_string(k.nLimitMiB * MiB) + "\n"));
        EXPECT_EQ(PlayedObjectMemoryBudget(), k.nBudgetMiB * MiB) << k.nLimitMiB;
        h.Host().vecError.clear();
        h.Host().nCloseRequests = 0;
        if (bFirst) h.SetUpBuilt();
        else h.Scene().SetStage(1, 0);
        bFirst = false;
        EXPECT_EQ(h.Host().vecError.empty(), k.bPlays) << k.nLimitMiB;
        EXPECT_EQ(h.Host().nCloseRequests, k.bPlays ? 0 : 1) << k.nLimitMiB;
        if (k.bPlays) {
            EXPECT_EQ(h.Ctx().lstChara.size(), 2500u);
        }
    }
    SetMemoryRoomReader(nullptr);
}

// Ten thousand placed characters each taking the same 40 flows of 8
// commands, as a read leaves them (one shared list): each character costs
// its object and its 40 runs, the 320 command runs count once. That is far
// under the 256 MiB floor, where copies of the flows for each character
// (3.2 million commands) were far over it. Placements holding lists of their
// own (each its own body) count their command runs each.
TEST(PlaySetStage, TenThousandCharactersSharingTheirFlowsFitTheFloor) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cCharaData c = h.CharaTemplate();
    c.m_nX = 500;
    c.m_nY = 1;
    c.m_nDropItem = -1;
    c.m_nRepeat = 0;
    c.m_vFlow.resize(40);
    for (cFlow& f : c.m_vFlow) f.m_vCmd.resize(8);
    c.m_vFlow.Seal();
    h.Stage().m_vCharaPlace.assign(10000, c);
    ASSERT_EQ(h.Stage().m_vCharaPlace[1].m_vFlow.Body(), h.Stage().m_vCharaPlace[9999].m_vFlow.Body());
    const uint64_t nShared = PlayedPlacementBytes(h.Stage());
    EXPECT_GE(nShared, 10000u * PlayedCharaBytes(40) + 320u * sizeof(cCmdRun));
    EXPECT_LT(nShared, PLAYED_OBJECT_MEMORY_BUDGET / 2);
    EXPECT_LT(nShared, 10000u * 320u * sizeof(cEdCmd));
    for (cCharaData& p : h.Stage().m_vCharaPlace) p.m_vFlow.Unshare();
    const uint64_t nOwn = PlayedPlacementBytes(h.Stage());
    EXPECT_GE(nOwn, 10000u * (PlayedCharaBytes(40) + 320u * sizeof(cCmdRun)));
}

// A character that acts out of range steps from the first frame wherever it
// is and starts its always-firing flows there, making their runs its own:
// each copy counts those runs once more. Three copies of a placement whose
// flows of 9 and 4 commands fire always and one of 5 fires on a key: 3 x 13
// runs more than the same placement acting in range or once. The set-up
// has the pools' memory ready for those lists: 600 such characters (three
// placements of 200 copies) whose
// always-firing flow has 15 commands find 600 lists of 15 runs free.
TEST(PlaySetStage, RunsACrowdOwnsAtItsFirstStepCountAndAreReserved) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    cCharaData c = h.CharaTemplate();
    c.m_nX = 3;
    c.m_nY = 1;
    c.m_nOperator = 1;
    c.m_nDropItem = -1;
    c.m_nRepeat = 2;
    c.m_vFlow.resize(3);
    c.m_vFlow[0].m_vCmd.resize(9);
    c.m_vFlow[1].m_vCmd.resize(5);
    c.m_vFlow[2].m_vCmd.resize(4);
    c.m_vFlow[0].m_nTrigger = TRIGGER_ALWAYS;
    c.m_vFlow[1].m_nTrigger = 1;
    c.m_vFlow[2].m_nTrigger = TRIGGER_ALWAYS;
    const auto Bytes = [&h, &c](int nActRule) {
        c.m_nActRule = static_cast<uint8_t>(nActRule);
        h.Stage().m_vCharaPlace.push_back(c);
        const uint64_t n = PlayedPlacementBytes(h.Stage());
        h.Stage().m_vCharaPlace.pop_back();
        return n;
    };
    const uint64_t nIn = Bytes(ACTRULE_WHILE_IN);
    EXPECT_EQ(Bytes(ACTRULE_ONCE), nIn);
    EXPECT_EQ(Bytes(ACTRULE_WHEN_OUT), nIn + 3 * 13 * sizeof(cCmdRun));
    // Two arranges in the flow of 9 and one in the flow fired by a key: each
    // copy queues the first two's entries at its first step, 3 x 2 more.
    c.m_vFlow[0].m_vCmd[2].m_nKind = CMD_ARRANGE;
    c.m_vFlow[0].m_vCmd[7].m_nKind = CMD_ARRANGE;
    c.m_vFlow[1].m_vCmd[0].m_nKind = CMD_ARRANGE;
    const uint64_t nInArranging = Bytes(ACTRULE_WHILE_IN);
    EXPECT_EQ(Bytes(ACTRULE_WHEN_OUT), nInArranging + 3 * 13 * sizeof(cCmdRun) + 3 * 2 * ARRANGE_ENTRY_BYTES);

    c.m_nActRule = ACTRULE_WHEN_OUT;
    c.m_nRepeat = 199;
    c.m_vFlow.resize(1);
    c.m_vFlow[0].m_vCmd.resize(15);
    for (int i = 0; i < 3; i++) h.Stage().m_vCharaPlace.push_back(c);
    h.Header() = h.Stage();
    h.SetUpBuilt();
    ASSERT_TRUE(h.Host().vecError.empty());
    ASSERT_EQ(h.Ctx().lstChara.size(), 600u);
    EXPECT_GE(cCmdRunList::List::allocator_type::FreeArrays(15), 600u);
}

// An item shares its placement's commands: an item carrying 2000 commands
// costs its object only. One whose commands hold a loop gets them expanded
// (a list made once for the items set up from it): its 2000 commands count,
// and a budget a byte short of the whole refuses the stage.
TEST(PlaySetStage, AnItemsCommandsCountInTheBudgetWhereLoopsChangeThem) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    const uint64_t nNone = PlayedPlacementBytes(h.Stage());
    cItemData it = h.ItemTemplate();
    it.m_nX = 3;
    it.m_nY = 1;
    it.m_vCmd.resize(2000);
    h.Stage().m_vItemPlace.push_back(it);
    EXPECT_EQ(PlayedPlacementBytes(h.Stage()), nNone + sizeof(cItem));
    cEdCmd loop;
    loop.m_bItemCmd = 1;
    loop.m_nKind = static_cast<uint8_t>(CMD_LOOP - ITEMCMD_KIND_OFFSET);
    loop.m_vParam.assign({2, 1});
    it.m_vCmd[0] = loop;
    h.Stage().m_vItemPlace.back() = it;
    const uint64_t nWith = PlayedPlacementBytes(h.Stage());
    ASSERT_GT(nWith, nNone);
    EXPECT_GE(nWith - nNone, sizeof(cItem) + 2000u * sizeof(cEdCmd));
    // A second item of the same list adds its object only.
    h.Stage().m_vItemPlace.push_back(h.Stage().m_vItemPlace.back());
    EXPECT_EQ(PlayedPlacementBytes(h.Stage()), nWith + sizeof(cItem));
    h.Stage().m_vItemPlace.pop_back();

    h.Header() = h.Stage();
    SetPlayedObjectMemoryBudget(nWith);
    h.SetUpBuilt();
    EXPECT_TRUE(h.Host().vecError.empty());
    SetPlayedObjectMemoryBudget(nWith - 1);
    h.Scene().SetStage(1, 0);
    SetPlayedObjectMemoryBudget(0);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
}

// A character's loops count in the budget as they expand: "1000 times over
// 5 commands" gives its character 5,000 command runs, and the stage plays
// with all of them. A loop of two thousand million repetitions is past any
// budget: the set-up refuses the stage with the out-of-memory box before
// any object is made, as it refuses an oversized map.
TEST(PlaySetStage, LoopsCountAsTheyExpandAndARunawayLoopIsRefused) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    const uint64_t nNone = PlayedPlacementBytes(h.Stage());
    cCharaData c = h.CharaTemplate();
    c.m_nX = 3;
    c.m_nY = 1;
    c.m_nDropItem = -1;
    cFlow f;
    cEdCmd loop;
    loop.m_nKind = CMD_LOOP;
    loop.m_vParam.assign({1000, 5});
    f.m_vCmd.push_back(loop);
    cEdCmd wait;
    wait.m_nKind = CMD_WAIT;
    wait.m_nTime = 1;
    for (int i = 0; i < 5; i++) f.m_vCmd.push_back(wait);
    c.m_vFlow.assign(1, f);
    h.Stage().m_vCharaPlace.push_back(c);
    EXPECT_GE(PlayedPlacementBytes(h.Stage()) - nNone, 5000u * (sizeof(cCmdRun) + sizeof(cEdCmd)));
    h.Header() = h.Stage();
    h.SetUpBuilt();
    ASSERT_TRUE(h.Host().vecError.empty());
    ASSERT_EQ(h.Ctx().lstChara.size(), 1u);
    const cChara& placed = *h.Ctx().lstChara.front();
    ASSERT_EQ(placed.m_Data.m_vFlow.size(), 1u);
    EXPECT_EQ(placed.m_Data.m_vFlow[0].m_vCmd.size(), 5000u);
    EXPECT_EQ(placed.m_vecFlowRun[0].m_vecCmdRun.size(), 5000u);

    h.Stage().m_vCharaPlace.back().m_vFlow.Edit()[0].m_vCmd[0].m_vParam[0] = 2000000000;
    h.Stage().m_vCharaPlace.back().m_vFlow.Seal();
    EXPECT_EQ(PlayedPlacementBytes(h.Stage()), UINT64_MAX);
    h.Header() = h.Stage();
    h.Scene().SetStage(1, 0);
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリ不足により、ステージの初期設定に失敗しました！");
    EXPECT_EQ(h.Host().nCloseRequests, 1);
    EXPECT_TRUE(h.Ctx().lstChara.empty());
}

// Loops met in play (a summoned character's flows, flows an item adds, a
// summoned item's list) expand within the same limit; past it play shows
// the out-of-memory box and closes instead of cutting the list.
TEST(PlaySetStage, ALoopPastTheLimitInPlayClosesWithTheOutOfMemoryBox) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    ASSERT_TRUE(h.Host().vecError.empty());
    cChkVector<cEdCmd> v;
    cEdCmd loop;
    loop.m_nKind = CMD_LOOP;
    loop.m_vParam.assign({1000, 5});
    v.push_back(loop);
    for (int i = 0; i < 5; i++) v.push_back(cEdCmd());
    const cChkVector<cEdCmd> vWritten = v;
    SetLoopExpansionBudget(4999 * LOOP_CMD_BYTES);
    EXPECT_FALSE(ExpandLoopsOrClose(v));
    EXPECT_EQ(v.size(), vWritten.size());
    ASSERT_EQ(h.Host().vecError.size(), 1u);
    EXPECT_EQ(h.Host().vecError[0], "メモリが不足しています！");
    EXPECT_EQ(h.Host().nCloseRequests, 1);
    SetLoopExpansionBudget(5000 * LOOP_CMD_BYTES);
    EXPECT_TRUE(ExpandLoopsOrClose(v));
    EXPECT_EQ(v.size(), 5000u);
    EXPECT_EQ(h.Host().vecError.size(), 1u);
    SetLoopExpansionBudget(PLAYED_OBJECT_MEMORY_BUDGET);
}

// Loops met in play expand within the budget of the set-up that started the
// attempt, not within one left from before: a set-up under the memory of
// 4,999 commands refuses 1000 x 5 in play (5,000 commands at once), the
// next set-up under the memory of 5,000 takes it.
TEST(PlaySetStage, EachSetUpsBudgetBoundsTheLoopsOfItsAttempt) {
    cChkVector<cEdCmd> v;
    cEdCmd loop;
    loop.m_nKind = CMD_LOOP;
    loop.m_vParam.assign({1000, 5});
    v.push_back(loop);
    for (int i = 0; i < 5; i++) v.push_back(cEdCmd());
    cChkVector<cEdCmd> w = v;

    cPlayHarness h(HeroRoom());
    SetPlayedObjectMemoryBudget(4999 * LOOP_CMD_BYTES);
    h.SetUp();
    ASSERT_TRUE(h.Host().vecError.empty());
    EXPECT_FALSE(ExpandLoopsOrClose(v));
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(h.Host().nCloseRequests, 1);

    SetPlayedObjectMemoryBudget(5000 * LOOP_CMD_BYTES);
    h.Scene().SetStage(1, 0);
    SetPlayedObjectMemoryBudget(0);
    EXPECT_TRUE(ExpandLoopsOrClose(w));
    EXPECT_EQ(w.size(), 5000u);
    EXPECT_EQ(h.Host().vecError.size(), 1u);
    SetLoopExpansionBudget(PLAYED_OBJECT_MEMORY_BUDGET);
}

// An item's commands that something may still change through (not
// shareable) are copied for its object at set-up, so they count; sealed,
// they are shared and do not. The hero never drops an item: an item the
// hero's placement names counts once, as any placed item, not once for
// each of the hero's copies.
TEST(PlaySetStage, AnItemsCommandsNotShareableCountAndTheHerosDropItemCountsOnce) {
    cPlayHarness h(HeroRoom());
    h.BuildStage();
    const uint64_t nNone = PlayedPlacementBytes(h.Stage());
    cItemData it = h.ItemTemplate();
    it.m_nX = 3;
    it.m_nY = 1;
    it.m_vCmd.resize(2000);
    h.Stage().m_vItemPlace.push_back(it);
    ASSERT_EQ(PlayedPlacementBytes(h.Stage()), nNone + sizeof(cItem));
    h.Stage().m_vItemPlace.back().m_vCmd.Edit();   // something handed out
    EXPECT_GE(PlayedPlacementBytes(h.Stage()), nNone + sizeof(cItem) + 2000u * sizeof(cEdCmd));
    h.Stage().m_vItemPlace.back().m_vCmd.Seal();
    ASSERT_EQ(PlayedPlacementBytes(h.Stage()), nNone + sizeof(cItem));

    ASSERT_EQ(h.Stage().m_vCharaPlace[0].m_nOperator, 0);
    h.Stage().m_vCharaPlace[0].m_nDropItem = static_cast<int32_t>(h.Stage().m_vItemPlace.size() - 1);
    EXPECT_EQ(PlayedPlacementBytes(h.Stage()), nNone + sizeof(cItem));
}

namespace {

// A placed character whose before-start flow empties its own HP is defeated
// at the set-up; a stage clear that its death flow asks for stands, and the
// first frame of play clears the stage.
TEST(PlaySetStage, ABeforeStartDefeatThatAsksForAClearClearsTheStage) {
    cPlayHarness h({"..........", ".H....C...", "##########"});
    cFlow before;
    before.m_nTrigger = EV_BEFORE_START;
    cEdCmd hp;
    hp.m_nKind = CMD_STATUS;
    hp.m_bContinue = 1;
    hp.m_vParam.assign(18, 0);
    hp.m_vParam[4] = 1;   // HP, set to the constant 0
    before.m_vCmd.push_back(hp);
    cFlow death;
    death.m_nTrigger = 3;
    cEdCmd clear;
    clear.m_nKind = CMD_STAGE_CLEAR;
    clear.m_vParam.assign(9, 0);
    clear.m_vParam[0] = 1;   // by number
    clear.m_vParam[1] = 5;
    death.m_vCmd.push_back(clear);
    h.CharaTemplate().m_vFlow.push_back(before);
    h.CharaTemplate().m_vFlow.push_back(death);
    h.SetUp();
    EXPECT_TRUE(h.Ctx().lstChara.empty());
    EXPECT_EQ(h.Scene().m_nClear, 1);
    EXPECT_EQ(h.Scene().m_nNextStage, 5);
    h.Frame();
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_CLEAR);
}

}  // namespace
// The stage's music at a set-up. A fresh entry asks for it unless the
// stage continues the music and its song already plays (music 0 is asked
// for all the same); a retry asks only when another song plays. What plays
// is the host's answer: after a screen's song (-1) the stage asks again even
// where the progress still names the stage's number. Every set-up makes
// the screen-music slot forget its song.
TEST(PlaySetStage, TheStageAsksForItsSongUnlessItPlaysAlready) {
    cPlayHarness h(HeroRoom());
    h.SetUp();
    struct CASE {
        const char* pszWhat;
        int bMusic, bContinue, nStage, nProgress, nNow;
        std::vector<int> vWant;   // the music numbers asked for
    } const aCase[] = {
        {"fresh, not continued", 1, 0, 3, 3, 3, {3}},
        {"fresh, continued, playing", 1, 1, 3, 3, 3, {}},
        {"fresh, continued, another song", 1, 1, 3, 5, 5, {3}},
        {"fresh, continued, a screen's song after it", 1, 1, 3, 3, -1, {3}},
        {"fresh, continued, music 0", 1, 1, 0, 0, 0, {0}},
        {"retry, playing", 0, 0, 3, 3, 3, {}},
        {"retry, another song", 0, 0, 3, 5, 5, {3}},
        {"retry, a screen's song after it", 0, 1, 3, 3, -1, {3}},
        {"the host not knowing: the progress's number", 1, 1, 3, 3, -2, {}},
        {"the host not knowing, another number", 0, 0, 3, 4, -2, {3}},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        h.Stage().m_nBgm = c.nStage;
        h.Stage().m_nBgmFlag = 1;
        h.Stage().m_bBgmContinue = c.bContinue;
        h.Progress().m_nBgm = c.nProgress;
        h.Host().nStageBgmNow = c.nNow;
        h.Host().vecBgm.clear();
        const int nClears = h.Host().nSceneBgmClears;
        h.Scene().SetStage(0, c.bMusic);
        std::vector<int> v;
        for (const auto& b : h.Host().vecBgm) {
            EXPECT_EQ(b.nSlot, 4);
            EXPECT_EQ(b.bLoop, 1);
            v.push_back(b.nBgm);
        }
        EXPECT_EQ(v, c.vWant);
        EXPECT_EQ(h.Host().nSceneBgmClears, nClears + 1);
    }
}

// A stage whose stored extents are less than its size in dots (cells x 32)
// is named once in the report at its set-up, with both sizes; a retry of
// the same entry does not name it again, a new entry does. A stage storing
// its extents as the editor does (here 20 x 4 cells, 640 x 128 dots), or
// larger, is not named.
TEST(PlaySetStage, ExtentsLessThanTheSizeAreNamedOnceInTheReport) {
    cTempDir dir;
    const std::vector<std::string> vecMap = {"....................", "..H.................", "....................",
                                             "####################"};
    auto lines = [&]() {
        const std::vector<uint8_t> v = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string s(v.begin(), v.end());
        std::vector<std::string> vec;
        for (size_t i = 0, j; (j = s.find('\n', i)) != std::string::npos; i = j + 1)
            if (s.compare(i, 6, "Stage ") == 0) vec.push_back(s.substr(i, j - i));
        return vec;
    };
    struct CASE {
        int nExtentX, nExtentY;
        const char* pszLine;   // null: none
    } aCase[] = {
        {0, 0, "Stage stage/a.tgs stores its extents as 0 x 0 dots, less than its size of 640 x 128 dots: play keeps "
               "its objects within the stored extents"},
        {640, 127, "Stage stage/a.tgs stores its extents as 640 x 127 dots, less than its size of 640 x 128 dots: play "
                   "keeps its objects within the stored extents"},
        {639, 128, "Stage stage/a.tgs stores its extents as 639 x 128 dots, less than its size of 640 x 128 dots: play "
                   "keeps its objects within the stored extents"},
        {640, 128, nullptr},
        {2000, 1000, nullptr},
    };
    for (const CASE& k : aCase) {
        SCOPED_TRACE(k.nExtentX);
        SCOPED_TRACE(k.nExtentY);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cPlayHarness h(vecMap);
        h.BuildStage();
        for (cStage* p : {&h.Stage(), &h.Header()}) {   // as loaded, and the copy a retry restores
            p->m_strPath = "stage/a.tgs";
            p->m_nExtentX = k.nExtentX;
            p->m_nExtentY = k.nExtentY;
        }
        h.SetUpBuilt();
        const std::vector<std::string> vecWant = k.pszLine ? std::vector<std::string>{k.pszLine} : std::vector<std::string>{};
        EXPECT_EQ(lines(), vecWant);
        h.Scene().SetStage(1, 0);   // a retry after a miss
        EXPECT_EQ(lines(), vecWant);
        h.SetUpBuilt();   // the stage entered again
        EXPECT_EQ(lines().size(), vecWant.size() * 2);
    }
}

// The stage's frame rate goes to the game as stored, 0 and below included
// (the frame gates then pace nothing).
TEST(PlaySetStage, TheStagesFrameRateGoesToTheGameAsStored) {
    for (int nFps : {0, -5, 30, 120}) {
        cPlayHarness h(HeroRoom());
        h.SetUp();
        h.Stage().m_nStageFps = nFps;
        h.Header().m_nStageFps = nFps;
        h.Game().m_nFps = 60;
        h.Scene().SetStage(1, 0);
        EXPECT_EQ(h.Game().m_nFps, nFps);
    }
}

// The game makes the play scene once and keeps it: a scene that has ended
// (its state back to -1, as its fade-out leaves it) and is entered again
// sets the stage up anew, and names short extents again.
TEST(PlaySetStage, ShortExtentsAreNamedAgainWhenTheKeptSceneIsEnteredAgain) {
    cTempDir dir;
    auto count = [&]() {
        const std::vector<uint8_t> v = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string s(v.begin(), v.end());
        int n = 0;
        for (size_t at = s.find("Stage stage/b.tgs stores its extents as 0 x 0 dots"); at != std::string::npos;
             at = s.find("Stage stage/b.tgs stores its extents as 0 x 0 dots", at + 1))
            n++;
        return n;
    };
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cPlayHarness h({"..........", "..H.......", "##########"});
    h.BuildStage();
    for (cStage* p : {&h.Stage(), &h.Header()}) {
        p->m_strPath = "stage/b.tgs";
        p->m_nExtentX = 0;
        p->m_nExtentY = 0;
    }
    h.SetUpBuilt();
    EXPECT_EQ(count(), 1);
    cPlayScene& s = h.Scene();
    s.m_nState = -1;   // the scene has ended; the game enters it again
    for (int i = 0; i < 400 && (i == 0 || s.m_nState != PLAYSTATE_PLAY); i++) h.Frame();
    ASSERT_EQ(s.m_nState, PLAYSTATE_PLAY);
    EXPECT_EQ(&s, &h.Scene());   // the same scene, not a new one
    EXPECT_EQ(count(), 2);
}
