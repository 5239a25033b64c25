// The world map: resizing, validation, reading older files, the stage search.
#include <gtest/gtest.h>

#include <memory>

#include "ProjectTestUtil.h"
#include "foundation/Log.h"
#include "project/WorldMap.h"

namespace {

class WorldMapTest : public cProjectTest {};

cByteBuilder BuildWorldMap(uint32_t v, int w, int h, int pitch, int sx, int sy, int nChips, std::vector<int32_t> cells,
                           std::vector<std::pair<int, int>> places, int nShift = 5) {
    cByteBuilder b;
    b.U32(v).I32(8).I32(w).I32(h).I32(pitch).I32(nShift).I32(sx).I32(sy).I32(16).I32(0).I32(2).Str("W").Str("");
    b.Count(nChips);
    for (int i = 0; i < nChips; i++) b.I32(3).I32(0).I32(0).I32(i).I32(2).Str("c").Str("");
    b.Count(static_cast<int>(cells.size()));
    for (int32_t c : cells) b.I32(c);
    b.Count(static_cast<int>(places.size()));
    for (auto [x, y] : places) {
        b.I32(2).I32(x).I32(y).I32(1).Str("p").Count(1);
        int nFields = 10 + (v >= 209 ? 1 : 0) + (v >= 758 ? 3 : 0);
        b.I32(nFields);
        for (int k = 0; k < nFields; k++) b.I32(k == 10 ? 55 : 0);
        b.I32(2).Str("").Str("c01-1.stg4");
    }
    b.Count(0);
    return b;
}

// Reads a world map record (the file's bytes without their version word),
// the fields past its end kept, within a memory budget; what the read
// charged.
uint64_t ReadCutMap(const std::vector<uint8_t>& v, uint64_t nBudget, cWorldMap& map) {
    nFileVer = DATA_VERSION;
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(v));
    fp->KeepFieldsAtEnd();
    fp->SetMemoryBudget(nBudget);
    map.Read(fp.get());
    EXPECT_TRUE(fp->IsEnded());
    return fp->Charged();
}

}  // namespace

TEST_F(WorldMapTest, SetSize) {
    struct CASE {
        int w, h;
        int nResult, nPitch, nShift;
    };
    const CASE cases[] = {
        {20, 15, 1, 32, 5}, {33, 2, 1, 64, 6}, {1, 1, 1, 1, 0}, {32, 1, 1, 32, 5},
        {0, 5, 0, 32, 5},   {5, -1, 0, 32, 5},
        // Any width within the memory budget: 64 Mi cells of 4 bytes.
        {1100, 2, 1, 2048, 11}, {100000, 2, 1, 131072, 17},
        // Past it: a pitch of 2^27 cells, or 2^16 x 1,025 rows.
        {(1 << 26) + 1, 1, 0, 32, 5}, {65536, 1025, 0, 32, 5}, {INT32_MAX, INT32_MAX, 0, 32, 5},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        cWorldMap map;   // 20 x 15
        EXPECT_EQ(map.SetSize(c.w, c.h), c.nResult);
        EXPECT_EQ(map.m_nPitch, c.nPitch);
        EXPECT_EQ(map.m_nPitchShift, c.nShift);
        EXPECT_EQ(map.m_vCell.size(), static_cast<size_t>(map.m_nPitch * map.m_nHeight));
    }
}

TEST_F(WorldMapTest, ResizingKeepsCellsInPlace) {
    for (auto [w, h] : {std::pair{40, 20}, {10, 10}}) {
        cWorldMap map;
        for (int y = 0; y < 15; y++)
            for (int x = 0; x < 20; x++) map.SetCell(x, y, x + 100 * y);
        ASSERT_EQ(map.SetSize(w, h), 1);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(map.GetCell(x, y), (x < 20 && y < 15) ? x + 100 * y : 0) << x << "," << y;
    }
}

TEST_F(WorldMapTest, Validate) {
    struct CASE {
        const char* pszName;
        std::function<void(cWorldMap&)> fnSet;
        std::function<void(const cWorldMap&)> fnCheck;
    };
    const CASE cases[] = {
        {"start beyond", [](cWorldMap& m) { m.m_nStartX = 30; m.m_nStartY = 5; },
         [](const cWorldMap& m) { EXPECT_EQ(m.m_nStartX, 19); EXPECT_EQ(m.m_nStartY, 5); }},
        {"negative start", [](cWorldMap& m) { m.m_nStartX = -4; m.m_nStartY = -1; },
         [](const cWorldMap& m) { EXPECT_EQ(m.m_nStartX, 0); EXPECT_EQ(m.m_nStartY, 0); }},
        {"cell past the chips", [](cWorldMap& m) { m.m_vChip.resize(3); m.SetCell(4, 4, 3); m.SetCell(5, 4, -1); m.SetCell(6, 4, 2); },
         [](const cWorldMap& m) { EXPECT_EQ(m.GetCell(4, 4), 0); EXPECT_EQ(m.GetCell(5, 4), 0); EXPECT_EQ(m.GetCell(6, 4), 2); }},
        {"places outside", [](cWorldMap& m) {
             m.m_vPlace.resize(4);
             m.m_vPlace[0].m_nX = 25; m.m_vPlace[0].m_nY = 3;
             m.m_vPlace[1].m_nX = 25; m.m_vPlace[1].m_nY = 4;
             m.m_vPlace[2].m_nX = 2; m.m_vPlace[2].m_nY = 3;
             m.m_vPlace[3].m_nX = -2; m.m_vPlace[3].m_nY = 15;
         },
         [](const cWorldMap& m) { ASSERT_EQ(m.m_vPlace.size(), 1u); EXPECT_EQ(m.m_vPlace[0].m_nX, 2); }},
        {"places at a negative column or row are outside", [](cWorldMap& m) {
             m.m_vPlace.resize(4);
             m.m_vPlace[0].m_nX = -1; m.m_vPlace[0].m_nY = 3;
             m.m_vPlace[1].m_nX = 4; m.m_vPlace[1].m_nY = -7;
             m.m_vPlace[2].m_nX = 0; m.m_vPlace[2].m_nY = 0;
             m.m_vPlace[3].m_nX = INT32_MIN; m.m_vPlace[3].m_nY = INT32_MIN;
         },
         [](const cWorldMap& m) {
             ASSERT_EQ(m.m_vPlace.size(), 1u);
             EXPECT_EQ(m.m_vPlace[0].m_nX, 0);
             EXPECT_EQ(m.m_vPlace[0].m_nY, 0);
         }},
        {"many places, every other one outside", [](cWorldMap& m) {
             m.m_vPlace.resize(1000);
             for (int i = 0; i < 1000; i++) {
                 m.m_vPlace[static_cast<size_t>(i)].m_nX = i % 2 ? 20 : (i / 2) % 20;
                 m.m_vPlace[static_cast<size_t>(i)].m_nY = (i / 2) % 15;
             }
         },
         [](const cWorldMap& m) {
             ASSERT_EQ(m.m_vPlace.size(), 500u);
             for (int k = 0; k < 500; k++) {
                 EXPECT_EQ(m.m_vPlace[static_cast<size_t>(k)].m_nX, k % 20) << k;
                 EXPECT_EQ(m.m_vPlace[static_cast<size_t>(k)].m_nY, k % 15) << k;
             }
         }},
        {"no chips", [](cWorldMap& m) { m.m_vChip.clear(); m.SetCell(1, 1, 1); },
         [](const cWorldMap& m) { EXPECT_EQ(m.m_vChip.size(), 1u); EXPECT_EQ(m.GetCell(1, 1), 0); }},
        {"pitch from the width", [](cWorldMap& m) { m.m_nPitch = 4; m.m_nPitchShift = 2; m.m_vCell.resize(3); },
         [](const cWorldMap& m) { EXPECT_EQ(m.m_nPitch, 32); EXPECT_EQ(m.m_vCell.size(), 480u); }},
        // 3 wide the pitch is 4: 2^26 cells (the most a grid may hold) make
        // 2^24 rows, not the 22,369,621 that 2^26 / 3 would allow.
        {"a grid set past the most cells, its width no power of two",
         [](cWorldMap& m) { m.m_nWidth = 3; m.m_nHeight = (1 << 24) + 1; },
         [](const cWorldMap& m) {
             EXPECT_EQ(m.m_nWidth, 3);
             EXPECT_EQ(m.m_nPitch, 4);
             EXPECT_EQ(m.m_nHeight, 1 << 24);
             EXPECT_EQ(m.m_vCell.size(), size_t{1} << 26);
         }},
        {"negative size", [](cWorldMap& m) { m.m_nWidth = -3; m.m_nHeight = 0; },
         [](const cWorldMap& m) { EXPECT_EQ(m.m_nWidth, 1); EXPECT_EQ(m.m_nHeight, 1); EXPECT_EQ(m.m_vCell.size(), 1u); }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        cWorldMap map;
        map.m_vChip.resize(std::max<size_t>(map.m_vChip.size(), 1));
        c.fnSet(map);
        map.Validate();
        c.fnCheck(map);
    }
}

TEST_F(WorldMapTest, ReadingFilesOfOldAndCurrentVersions) {
    // A current file with a place outside and a stored pitch that lies.
    ASSERT_TRUE(Write("wm.dat", BuildWorldMap(854, 20, 15, 8, 30, 5, 2, std::vector<int32_t>(20, 1),
                                              {{25, 3}, {3, 4}})));
    cWorldMap map;
    ASSERT_EQ(map.Load("wm.dat"), 1);
    EXPECT_EQ(map.m_nPitch, 32);
    EXPECT_EQ(map.m_vCell.size(), 480u);
    EXPECT_EQ(map.m_nStartX, 19);
    ASSERT_EQ(map.m_vPlace.size(), 1u);
    EXPECT_EQ(map.m_vPlace[0].m_vStage[0].m_nNeedTotal, 55);
    EXPECT_EQ(map.m_vPlace[0].m_vStage[0].m_nDecorateA, 0);   // stored
    EXPECT_EQ(map.m_vChip.size(), 2u);

    // Version 811: the ten standard chip kinds, whatever the file stored.
    ASSERT_TRUE(Write("wm.dat", BuildWorldMap(811, 20, 15, 32, 1, 1, 3, {}, {{1, 1}})));
    ASSERT_EQ(map.Load("wm.dat"), 1);
    ASSERT_EQ(map.m_vChip.size(), 10u);
    EXPECT_EQ(map.m_vChip[4].m_bBlock, 1);
    EXPECT_EQ(map.m_vChip[5].m_bBlock, 0);
    EXPECT_EQ(map.m_vChip[9].m_nPicture, 9);
    EXPECT_EQ(map.m_vChip[0].m_strName, "移動不可");

    // Version 208: no total-score condition.
    ASSERT_TRUE(Write("wm.dat", BuildWorldMap(208, 20, 15, 32, 1, 1, 3, {}, {{1, 1}})));
    ASSERT_EQ(map.Load("wm.dat"), 1);
    EXPECT_EQ(map.m_vPlace[0].m_vStage[0].m_nNeedTotal, 0);
    EXPECT_EQ(map.m_vPlace[0].m_vStage[0].m_nDecorateA, 1);   // template value

    // A truncated file fails.
    cByteBuilder b = BuildWorldMap(854, 20, 15, 32, 1, 1, 3, {}, {{1, 1}});
    b.Cut(6);
    ASSERT_TRUE(Write("wm.dat", b));
    EXPECT_EQ(map.Load("wm.dat"), 0);
}

// WorldMap.dat is played when cut short: a file that ends inside its cells
// (the count says 300, the file holds 2 of them) leaves the cells as they
// were, and the places after them too.
TEST_F(WorldMapTest, AFileEndingInTheCellsKeepsThem) {
    cByteBuilder b = BuildWorldMap(854, 20, 15, 32, 1, 1, 3, {}, {});
    // The file as built ends with the cell count 0, the place count 0 and
    // the template count 0: the cells' count and two of them instead.
    b.Cut(12).Count(300).I32(1).I32(2);
    ASSERT_TRUE(Write("wm.dat", b));
    cWorldMap map;
    map.SetSize(20, 15);
    map.SetCell(3, 2, 1);
    map.m_vPlace.resize(1);
    map.m_vPlace[0].m_nX = 4;
    const std::vector<int32_t> vCell(map.m_vCell.begin(), map.m_vCell.end());
    ASSERT_EQ(LoadKeptAtEnd(map, "wm.dat"), 1);
    EXPECT_EQ(std::vector<int32_t>(map.m_vCell.begin(), map.m_vCell.end()), vCell);
    EXPECT_EQ(map.GetCell(3, 2), 1);
    ASSERT_EQ(map.m_vPlace.size(), 1u);
    EXPECT_EQ(map.m_vPlace[0].m_nX, 4);
}

// A map wider than 1,024 cells is read as stored: cell (x, y) is entry
// y x pitch + x. 1,100 cells wide the pitch is 2,048: cell (5, 1) is entry
// 2,053 and holds chip 2, entry 1,029 (cell (1029, 0)) chip 1. A place at
// (1050, 2) is on the map. Written back, the file is the one read, byte for
// byte.
TEST_F(WorldMapTest, AMapWiderThan1024CellsIsReadAsStored) {
    std::vector<int32_t> vCell(2048 * 3, 0);
    vCell[1029] = 1;
    vCell[2048 + 5] = 2;
    vCell[2 * 2048 + 1099] = 2;
    const cByteBuilder b = BuildWorldMap(DATA_VERSION, 1100, 3, 2048, 1090, 1, 3, vCell, {{1050, 2}, {3, 1}}, 11);
    ASSERT_TRUE(Write("wm.dat", b));
    cWorldMap map;
    ASSERT_EQ(map.Load("wm.dat"), 1);
    EXPECT_EQ(map.m_nWidth, 1100);
    EXPECT_EQ(map.m_nPitch, 2048);
    EXPECT_EQ(map.m_nPitchShift, 11);
    EXPECT_EQ(map.GetCell(5, 1), 2);
    EXPECT_EQ(map.GetCell(1029, 0), 1);
    EXPECT_EQ(map.GetCell(1099, 2), 2);
    EXPECT_EQ(map.GetCell(4, 1), 0);
    EXPECT_EQ(map.m_nStartX, 1090);
    ASSERT_EQ(map.m_vPlace.size(), 2u);
    EXPECT_NE(map.FindPlace(1050, 2), nullptr);
    EXPECT_EQ(RecordBytes(map), b.Bytes());
    cWorldMap back;
    ASSERT_EQ(back.Load("rec.tmp.dat"), 1);
    EXPECT_EQ(RecordBytes(back, "b.dat"), b.Bytes());
}

// How large a map may be is the memory budget's to say, not a count of its
// own: with a budget of 1 MiB a map 1,100 wide (pitch 2,048, 8 KiB a row)
// reads with 100 rows (800 KiB of cells) and is refused with 200 (1.6 MiB),
// its cells stored or not; with the default budget a grid of 2^26 + 2^26
// cells (two rows of a width past 2^25) is refused before it is made. An
// edge of 0 is the one row or column the map is given, and counted so: 1,100
// x 0 is a row of 8 KiB, 0 x 2,000 a column of 2,000 cells (7.8 KiB), each
// refused in 4 KiB.
TEST_F(WorldMapTest, TheMemoryBudgetBoundsTheGrid) {
    struct CASE {
        const char* pszName;
        int w, h;
        int nStoredRows;
        uint64_t nBudget;   // 0: the default
        bool bRead;
    } const cases[] = {
        {"100 rows in 1 MiB", 1100, 100, 100, 1 << 20, true},
        {"100 rows, none stored, in 1 MiB", 1100, 100, 0, 1 << 20, true},
        {"200 rows in 1 MiB", 1100, 200, 200, 1 << 20, false},
        {"200 rows, none stored, in 1 MiB", 1100, 200, 0, 1 << 20, false},
        {"2 rows of 2^25 + 1", (1 << 25) + 1, 2, 0, 0, false},
        {"0 rows, taken as 1, in 4 KiB", 1100, 0, 0, 4096, false},
        {"0 columns, taken as 1, 2,000 rows in 4 KiB", 0, 2000, 0, 4096, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        cByteBuilder b = BuildWorldMap(DATA_VERSION, c.w, c.h, 2048, 0, 0, 1,
                                       std::vector<int32_t>(static_cast<size_t>(2048) * c.nStoredRows, 0), {}, 11);
        std::vector<uint8_t> v = b.Bytes();
        v.erase(v.begin(), v.begin() + 4);   // the version word
        nFileVer = DATA_VERSION;
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(v));
        if (c.nBudget) fp->SetMemoryBudget(c.nBudget);
        cWorldMap map;
        map.Read(fp.get());
        EXPECT_EQ(!fp->IsFailed(), c.bRead);
        EXPECT_EQ(bFileMemErr, c.bRead ? 0 : 1);
        if (c.bRead) {
            EXPECT_EQ(map.m_nHeight, c.h);
            EXPECT_EQ(map.m_vCell.size(), static_cast<size_t>(2048) * c.h);
        } else {
            EXPECT_EQ(map.m_vCell.size(), 480u) << "a refused map is left the default one";
        }
    }
}

// A WorldMap.dat cut short inside the cells of a map larger than the default
// one (40 x 30: pitch 64, 1,920 cells; the count says 1,920, the file holds
// 1,820 of them) is played as far as it goes: its size, start, name and
// colour stay as read, its grid is the 64 x 30 cells of that size (the cells
// not read are 0), and the report names the cut, not the memory. A cut file
// whose grid is past the budget is still refused: 1,100 x 200 in 1 MiB
// (pitch 2,048: 1.6 MiB) leaves the default map.
TEST_F(WorldMapTest, ACutFileKeepsItsMapSize) {
    std::vector<int32_t> vCell(64 * 30, 1);
    cByteBuilder b = BuildWorldMap(DATA_VERSION, 40, 30, 64, 35, 25, 3, vCell, {}, 6);
    b.Cut(8 + 4 * 100);   // the place and template counts, and the last 100 cells
    ASSERT_TRUE(Write("wm.dat", b));
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cWorldMap map;
    ASSERT_EQ(LoadKeptAtEnd(map, "wm.dat"), 1);
    EXPECT_EQ(map.m_nWidth, 40);
    EXPECT_EQ(map.m_nHeight, 30);
    EXPECT_EQ(map.m_nPitch, 64);
    EXPECT_EQ(map.m_nPitchShift, 6);
    EXPECT_EQ(map.m_nStartX, 35);
    EXPECT_EQ(map.m_nStartY, 25);
    EXPECT_EQ(map.m_strName, "W");
    EXPECT_EQ(map.m_vCell.size(), 1920u);
    EXPECT_EQ(map.GetCell(39, 29), 0);
    std::vector<uint8_t> vLog = ReadHostFile("Report_Game.txt");
    const std::string strLog(vLog.begin(), vLog.end());
    EXPECT_NE(strLog.find("is cut short"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("more than the memory"), std::string::npos) << strLog;

    cByteBuilder big = BuildWorldMap(DATA_VERSION, 1100, 200, 2048, 0, 0, 1, {}, {}, 11);
    big.Cut(12);   // the cell, place and template counts
    std::vector<uint8_t> v = big.Bytes();
    v.erase(v.begin(), v.begin() + 4);   // the version word
    nFileVer = DATA_VERSION;
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(v));
    fp->KeepFieldsAtEnd();
    fp->SetMemoryBudget(1 << 20);
    cWorldMap refused;
    refused.Read(fp.get());
    EXPECT_TRUE(fp->IsEnded());
    EXPECT_EQ(refused.m_nWidth, 20);
    EXPECT_EQ(refused.m_vCell.size(), 480u);
}

// A cut file's grid may take exactly what is left of the budget, counted as
// reading the map written back would count it: 1,100 x 10 (pitch 2,048)
// with its first row of cells stored and cut after them needs 9 rows more,
// 9 x 2,048 x 4 = 73,728 bytes, and the record keeps the one default place
// it held (the file was cut before that list), which its write stores and
// a read charges at a place record's size. It is kept with a budget of what
// the read took so far plus those, and refused (the default map) with one
// byte less.
TEST_F(WorldMapTest, ACutFilesGridMayTakeAllThatIsLeftOfTheBudget) {
    cByteBuilder b = BuildWorldMap(DATA_VERSION, 1100, 10, 2048, 0, 0, 1, std::vector<int32_t>(2048, 0), {}, 11);
    b.Cut(8);   // the place and template counts
    std::vector<uint8_t> v = b.Bytes();
    v.erase(v.begin(), v.begin() + 4);   // the version word
    cWorldMap probe;
    const uint64_t nTaken = ReadCutMap(v, 1 << 20, probe);   // the fields and the stored row
    ASSERT_EQ(probe.m_nWidth, 1100);
    struct CASE {
        uint64_t nBudget;
        bool bKept;
    } const aCase[] = {{nTaken + 73728 + sizeof(cWorldPlace), true}, {nTaken + 73727 + sizeof(cWorldPlace), false}};
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.nBudget - nTaken);
        cWorldMap map;
        ReadCutMap(v, c.nBudget, map);
        EXPECT_EQ(map.m_nWidth, c.bKept ? 1100 : 20);
        EXPECT_EQ(map.m_nHeight, c.bKept ? 10 : 15);
        EXPECT_EQ(map.m_vCell.size(), c.bKept ? 20480u : 480u);
    }
}

// Where the file's own places were read before the cut, their records are
// charged already, and the grid's cells not stored are what the rest of the
// budget must hold: 1,100 x 10 (pitch 2,048) storing its first row, twelve
// places, cut before the template count, needs 9 x 2,048 x 4 = 73,728 bytes
// more. It is kept with exactly that left of the budget, and refused (the
// default map) with one byte less.
TEST_F(WorldMapTest, ACutFilesMissingCellsMayTakeExactlyWhatIsLeft) {
    std::vector<std::pair<int, int>> vPlace;
    for (int i = 0; i < 12; i++) vPlace.emplace_back(i, 0);
    cByteBuilder b = BuildWorldMap(DATA_VERSION, 1100, 10, 2048, 0, 0, 1, std::vector<int32_t>(2048, 0), vPlace, 11);
    b.Cut(4);   // the template count
    std::vector<uint8_t> v = b.Bytes();
    v.erase(v.begin(), v.begin() + 4);   // the version word
    cWorldMap probe;
    const uint64_t nTaken = ReadCutMap(v, 1 << 20, probe);   // the fields, the stored row and the places
    ASSERT_EQ(probe.m_nWidth, 1100);
    ASSERT_EQ(probe.m_vPlace.size(), 12u);
    for (const auto& [nLeft, bKept] : {std::pair<uint64_t, bool>{73728, true}, {73727, false}}) {
        SCOPED_TRACE(nLeft);
        cWorldMap map;
        ReadCutMap(v, nTaken + nLeft, map);
        EXPECT_EQ(map.m_nWidth, bKept ? 1100 : 20);
        EXPECT_EQ(map.m_nHeight, bKept ? 10 : 15);
        EXPECT_EQ(map.m_vCell.size(), bKept ? 20480u : 480u);
        EXPECT_EQ(map.m_vPlace.size(), bKept ? 12u : 0u);
    }
}

TEST_F(WorldMapTest, DefaultsWrittenAndLoadedBackAreEqual) {
    cWorldMap map;
    map.SetCell(3, 2, 0);
    map.m_vPlace.resize(1);
    map.m_vPlace[0].m_nX = 3;
    map.m_vPlace[0].m_vStage.resize(2);
    map.m_vPlace[0].m_vStage[1].m_strFile = "c02-1.stg4";
    std::vector<uint8_t> bytes = RecordBytes(map);
    cWorldMap back;
    back.m_vDefaultPlace.clear();
    ASSERT_EQ(back.Load("rec.tmp.dat"), 1);
    EXPECT_EQ(RecordBytes(back, "b.dat"), bytes);
    EXPECT_EQ(back.m_vDefaultPlace[0].m_strName, "デフォルト");
}

TEST_F(WorldMapTest, HasStage) {
    cWorldMap map;
    map.m_vPlace.resize(2);
    map.m_vPlace[0].m_vStage.resize(2);
    map.m_vPlace[0].m_vStage[0].m_strFile = "data\\stg4\\c01-1.stg4";
    map.m_vPlace[0].m_vStage[1].m_strFile = "c03";
    map.m_vPlace[0].m_vStage[1].m_bDecorate = 1;
    map.m_vPlace[0].m_vStage[1].m_nDecorateA = 2;
    map.m_vPlace[0].m_vStage[1].m_nDecorateB = 5;
    map.m_vPlace[1].m_vStage.resize(1);
    map.m_vPlace[1].m_vStage[0].m_strFile = "c02-1.stg4";
    map.m_vPlace[1].m_vStage[0].m_nKind = WORLDSTAGE_BLOCK;
    EXPECT_EQ(map.HasStage("data\\stg4\\c01.", 0, 0, 0), 1);
    EXPECT_EQ(map.HasStage("c03.", 0, 0, 0), 0);
    EXPECT_EQ(map.HasStage("c03.", 1, 2, 5), 1);
    EXPECT_EQ(map.HasStage("c03.", 1, 2, 4), 0);
    EXPECT_EQ(map.HasStage("c02.", 0, 0, 0), 0);   // blocking entries are skipped
}
