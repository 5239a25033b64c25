// The database lists: loading order and failures, repairs of older files,
// the step patterns built from animations and effects.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ProjectTestUtil.h"
#include "foundation/Log.h"
#include "graphics/AnimPattern.h"
#include "project/AnimePatterns.h"
#include "project/Database.h"
#include "project/ProjectContext.h"
#include "project/Paths.h"
#include "platform/FileSystem.h"

namespace {

// The cells a sequencer given the table's pattern n shows over nTicks ticks
// from its start.
std::vector<int> PlayedCells(const ANIMPATTERNTABLE& table, int n, size_t nTicks) {
    cAnimPattern anim;
    anim.m_vPattern.push_back(table[static_cast<size_t>(n)]);
    anim.SetPattern(0, 1);
    std::vector<int> v;
    for (size_t i = 0; i < nTicks; i++) v.push_back(anim.Update());
    return v;
}

std::vector<std::string> vReports;
void CaptureReport(const char* psz) { vReports.push_back(psz); }

class DatabaseTest : public cProjectTest {
protected:
    DatabaseTest() {
        vReports.clear();
        SetDataLoadReporter(&CaptureReport);
        m_dir.MakeDir("data/database");
    }
    ~DatabaseTest() override { SetDataLoadReporter(nullptr); }
};

// Bodies assembled from the field tables, independent of the writers.
void AnimeFrame(cByteBuilder& b, int cell, int time, int lock) {
    b.I32(3).I32(cell).I32(time).I32(lock).I32(0);
}
void Anime(cByteBuilder& b, uint32_t ver, const char* name, const std::vector<std::array<int, 3>>& frames) {
    if (ver >= 55) b.I32(3).I16(11).U8(22).I16(33);
    else b.I32(0);
    b.I32(1).Str(name).Count(static_cast<int>(frames.size()));
    for (auto& f : frames) AnimeFrame(b, f[0], f[1], f[2]);
}
void AnimeSet(cByteBuilder& b, uint32_t ver, int slots, const char* slotName = "x") {
    if (ver >= 119) b.I32(3).I32(5).I32(9).I32(7);
    else b.I32(2).I32(5).I32(9);
    b.I32(1).Str("set").Count(slots);
    for (int i = 0; i < slots; i++) Anime(b, ver, slotName, {{1, 2, 0}});
}
void SwordType(cByteBuilder& b, int reserved, int parts) {
    b.I32(1).I32(reserved).I32(3).Str("sw").Str("a.bmp").Str("b.bmp").Count(parts);
    for (int i = 0; i < parts; i++) b.I32(10).I32(1).I32(2).I32(0).I32(1).I32(0).I32(0).I32(0).I32(16).I32(16).I32(2).I32(0);
}
void EffectDef(cByteBuilder& b, int kind, std::array<int, 5> p) {
    b.I32(2).I32(kind);
    for (int v : p) b.I32(v);
    b.I32(1).Str("fx");
}
cByteBuilder ListFile(uint32_t ver, int n, const std::function<void(cByteBuilder&)>& entry) {
    cByteBuilder b;
    b.U32(ver).Count(n);
    for (int i = 0; i < n; i++) entry(b);
    return b;
}

}  // namespace

TEST_F(DatabaseTest, DefaultsWrittenAndLoadedBackAreEqual) {
    cDatabase db;
    db.m_vAnime[1].m_vFrame.push_back(cAnimeFrame());
    db.m_vAnime[1].m_vFrame[1].m_nCell = 5;
    db.m_vBgm[1].m_nVolume = 40;
    // Loading zeroes the kind of the none entries: give the defaults values
    // that survive it.
    for (auto* pList : {&db.m_vCharaEffect}) for (auto& e : *pList) e.m_anParam[0] = 77;
    for (auto& e : db.m_vScrEffect) e.m_anParam[0] = 77;
    db.m_vCharaEffect[0].m_nKind = 0;
    db.m_vScrEffect[0].m_nKind = 0;
    ASSERT_EQ(db.SaveFiles(), 1);

    cDatabase back;
    back.m_vAnime.clear();
    back.m_vBgm.clear();
    ASSERT_EQ(back.LoadFiles(), 1);
    EXPECT_TRUE(vReports.empty());
    for (int i = 0; i < DBLIST_COUNT; i++) {
        std::string strA = std::string("a_") + std::to_string(i), strB = std::string("b_") + std::to_string(i);
        ASSERT_EQ(db.SaveList(i, strA.c_str()), 1);
        ASSERT_EQ(back.SaveList(i, strB.c_str()), 1);
        EXPECT_EQ(ReadHostFile(strA), ReadHostFile(strB)) << "list " << i;
    }
    EXPECT_EQ(back.m_vCharaEffect[0].m_nKind, 0);   // none entry forced to kind 0
    EXPECT_EQ(back.m_vAnime[0].m_strName, "なし");
}

TEST_F(DatabaseTest, NewerFileGivesTheNewerVersionText) {
    cDatabase db;
    ASSERT_EQ(db.SaveFiles(), 1);
    ASSERT_TRUE(Write("data\\database\\Anime.dat", ListFile(855, 0, nullptr)));
    EXPECT_EQ(db.LoadFiles(), 0);
    ASSERT_EQ(vReports.size(), 1u);
    EXPECT_EQ(vReports[0],
              "data\\database\\Anime.dat の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。");
}

TEST_F(DatabaseTest, MissingSoundFileStopsTheLoadInOrder) {
    cDatabase src;
    src.m_vPicture.resize(5);
    src.m_vBgm.resize(6);
    ASSERT_EQ(src.SaveFiles(), 1);
    ASSERT_TRUE(FsRemove("data\\database\\Sound.dat"));

    cDatabase db;
    EXPECT_EQ(db.LoadFiles(), 0);
    ASSERT_EQ(vReports.size(), 1u);
    EXPECT_EQ(vReports[0], "data\\database\\Sound.dat の読み込みに失敗しました！");
    EXPECT_EQ(db.m_vPicture.size(), 5u);   // read before the failure
    EXPECT_EQ(db.m_vBgm.size(), 2u);       // after it: untouched
}

// A file that is inconsistent (not merely cut short) is refused, and the
// list keeps what it had.
TEST_F(DatabaseTest, DamagedFilesFailCleanlyAndKeepTheList) {
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
    };
    std::vector<CASE> cases;
    {
        cByteBuilder b;
        b.U32(854).Count(-1);
        cases.push_back({"negative count", b});
    }
    {
        cByteBuilder b;
        b.U32(854).Count(1).I32(3).I16(0).U8(0).I16(0).I32(1).I32(0);
        cases.push_back({"string length below 1", b});
    }
    {
        cByteBuilder b;
        b.U32(854).Count(1).I32(4).I16(0).U8(0).I16(0).I16(0).I32(0).Count(0);
        cases.push_back({"more fields than the version has", b});
    }
    for (CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(Write("x.dat", c.bytes));
        cDatabase db;
        EXPECT_EQ(db.LoadList(DBLIST_ANIME, "x.dat"), 0);
        ASSERT_EQ(db.m_vAnime.size(), 2u);
        EXPECT_EQ(db.m_vAnime[1].m_strName, "アクションA");
    }
}

namespace {

// Three animations "p", "q", "r" of one frame each (cells 1, 2, 3), every
// entry 43 bytes: 4 + 2 + 1 + 2 fields, 4 + 4 + 2 strings, 4 + 20 frames.
cByteBuilder ThreeAnimes() {
    cByteBuilder b;
    b.U32(854).Count(3);
    int nCell = 1;
    for (const char* psz : {"p", "q", "r"}) {
        b.I32(3).I16(11).U8(22).I16(33).I32(1).Str(psz).Count(1);
        AnimeFrame(b, nCell++, 5, 0);
    }
    return b;
}

std::vector<std::string> ReportLines() {
    std::vector<std::string> v;
    std::string strLine;
    for (uint8_t c : ReadHostFile("Report_Game.txt")) {
        if (c == '\n') {
            v.push_back(strLine);
            strLine.clear();
        } else {
            strLine += static_cast<char>(c);
        }
    }
    return v;
}

}  // namespace

// The player never writes the database, so a list file cut short is played
// as far as it goes: what lies past its end keeps what it had (a list entry
// already there its values, a new one the list's template, a field cut in
// two its whole old value), and the report names the file once, with where
// it ends and what was kept. No box, and the load goes on.
TEST_F(DatabaseTest, ACutListFileIsReadAsFarAsItGoes) {
    // Byte offsets: entry 0 at 8, entry 1 at 51, entry 2 at 94, the end at 137.
    struct CASE {
        const char* pszName;
        size_t nKeep;            // bytes of ThreeAnimes left
        size_t nEntries;         // entries after the load
        const char* pszName1;    // entry 1's name
        int nValue3;             // entry 1's third field (33 in the file, 77 before the load)
        int nCell1;              // entry 1's first frame's cell (2 in the file, 0 in the default)
        const char* pszKept;     // what the report says was kept
    } cases[] = {
        {"in the count", 6, 2, "アクションA", 77, 0, "the list and all its entries keep"},
        // The file ends after the first of the third field's two bytes.
        {"in a field of entry 1", 51 + 4 + 2 + 1 + 1, 3, "アクションA", 77, 0, "the rest of entry 1 and entry 2 of 3 keep"},
        {"in the name of entry 1", 51 + 9 + 4 + 4 + 1, 3, "アクションA", 33, 0, "the rest of entry 1 and entry 2 of 3 keep"},
        {"in the frame count of entry 1", 51 + 9 + 10 + 2, 3, "q", 33, 0, "the rest of entry 1 and entry 2 of 3 keep"},
        {"in the last frame", 137 - 3, 3, "q", 33, 2, "the rest of entry 2, the last of 3, keep"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cByteBuilder b = ThreeAnimes();
        b.Cut(137 - c.nKeep);
        ASSERT_TRUE(Write("data\\database\\Anime.dat", b));
        cDatabase db;
        db.m_vAnime[1].m_nEditValue3 = 77;
        ASSERT_EQ(db.LoadList(DBLIST_ANIME, "data\\database\\Anime.dat"), 1);
        ASSERT_EQ(db.m_vAnime.size(), c.nEntries);
        EXPECT_EQ(db.m_vAnime[1].m_strName, c.pszName1);
        EXPECT_EQ(db.m_vAnime[1].m_nEditValue3, c.nValue3);
        // The frame list keeps what it had when its count is cut: the
        // default animation's one frame.
        ASSERT_EQ(db.m_vAnime[1].m_vFrame.size(), 1u);
        EXPECT_EQ(db.m_vAnime[1].m_vFrame[0].m_nCell, c.nCell1);
        if (c.nEntries == 3) {
            EXPECT_EQ(db.m_vAnime[0].m_strName, "p");
            EXPECT_EQ(db.m_vAnime[0].m_vFrame.at(0).m_nCell, 1);
            EXPECT_EQ(db.m_vAnime[1].m_nEditValue1, 11);
        }
        EXPECT_TRUE(vReports.empty());   // no box
        std::vector<std::string> vLines = ReportLines();
        ASSERT_EQ(vLines.size(), 1u);
        EXPECT_NE(vLines[0].find("data\\database\\Anime.dat is cut short: it holds " + std::to_string(c.nKeep) + " bytes"),
                  std::string::npos)
            << vLines[0];
        EXPECT_NE(vLines[0].find(c.pszKept), std::string::npos) << vLines[0];
    }
    // Cut in its last frame, the last entry keeps the list template's frame
    // count but reads its fields and name; the entry after a cut entry is
    // the template's (its second field 1, no name).
    {
        cByteBuilder b = ThreeAnimes();
        b.Cut(3);
        ASSERT_TRUE(Write("a.dat", b));
        cDatabase db;
        ASSERT_EQ(db.LoadList(DBLIST_ANIME, "a.dat"), 1);
        EXPECT_EQ(db.m_vAnime[2].m_strName, "r");
        ASSERT_EQ(db.m_vAnime[2].m_vFrame.size(), 1u);
        EXPECT_EQ(db.m_vAnime[2].m_vFrame[0].m_nCell, 3);
        EXPECT_EQ(db.m_vAnime[2].m_vFrame[0].m_nTime, 5);
    }
    {
        cByteBuilder b = ThreeAnimes();
        b.Cut(137 - 60);
        ASSERT_TRUE(Write("b.dat", b));
        cDatabase db;
        ASSERT_EQ(db.LoadList(DBLIST_ANIME, "b.dat"), 1);
        EXPECT_EQ(db.m_vAnime[2].m_strName, "");
        EXPECT_EQ(db.m_vAnime[2].m_byEditValue2, cAnime().m_byEditValue2);
    }
}

// Cut in the first entry of three, the report names the two entries
// after it by their numbers: the rest of entry 0 and entries 1 to 2 keep
// what they had (entry 1 the list's old entry, entry 2 the template).
TEST_F(DatabaseTest, ACutInTheFirstEntryNamesTheEntriesAfterIt) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    // Entry 0 begins at byte 8: its fields and name end at 27, its frame
    // count at 27 counts one frame of at least 8 bytes at 31, where the file
    // ends after one byte. (The list's count of 3 at 4 still fits: 24 bytes
    // are left after it.)
    cByteBuilder b = ThreeAnimes();
    b.Cut(137 - 32);
    ASSERT_TRUE(Write("data\\database\\Anime.dat", b));
    cDatabase db;
    db.m_vAnime[1].m_nEditValue3 = 77;
    ASSERT_EQ(db.LoadList(DBLIST_ANIME, "data\\database\\Anime.dat"), 1);
    ASSERT_EQ(db.m_vAnime.size(), 3u);
    EXPECT_EQ(db.m_vAnime[0].m_strName, "p");
    EXPECT_EQ(db.m_vAnime[1].m_strName, "アクションA");
    EXPECT_EQ(db.m_vAnime[1].m_nEditValue3, 77);
    EXPECT_EQ(db.m_vAnime[2].m_strName, "");
    std::vector<std::string> vLines = ReportLines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_NE(vLines[0].find("Anime.dat is cut short: it holds 32 bytes, and the read at byte 31 wants 8; the rest of "
                             "entry 0 and entries 1 to 2 of 3 keep what they had"),
              std::string::npos)
        << vLines[0];
}

// A count the bytes left cannot hold is the file ending before its entries:
// nothing is made for it (a cut file never asks for more memory than it
// holds), and the list keeps what it had.
TEST_F(DatabaseTest, ACountPastTheFilesEndMakesNoEntries) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cByteBuilder b;
    b.U32(854).Count(1000000).I32(3).I16(11).U8(22).I16(33).I32(1).Str("p").Count(0);
    ASSERT_TRUE(Write("x.dat", b));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_ANIME, "x.dat"), 1);
    ASSERT_EQ(db.m_vAnime.size(), 2u);
    EXPECT_EQ(db.m_vAnime[1].m_strName, "アクションA");
    EXPECT_EQ(ReportLines().size(), 1u);
}

// The whole start: a Sound.dat cut by 3 bytes loads every list, with no box
// and one report line naming it.
TEST_F(DatabaseTest, ACutSoundFileLetsTheStartGoOn) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cDatabase src;
    src.m_vSound.resize(4);
    src.m_vSound[3].m_strName = "last";
    src.m_vSound[3].m_strFile = "se\\last.wav";
    src.m_vBgm.resize(6);
    ASSERT_EQ(src.SaveFiles(), 1);
    std::vector<uint8_t> v = ReadHostFile(Host("data\\database\\Sound.dat"));
    v.resize(v.size() - 3);
    ASSERT_TRUE(m_dir.WriteFile("data/database/Sound.dat", v));

    cDatabase db;
    EXPECT_EQ(db.LoadFiles(), 1);
    EXPECT_TRUE(vReports.empty());
    ASSERT_EQ(db.m_vSound.size(), 4u);
    // The last 3 bytes are the end of the file name: the name is read, the
    // file name keeps the new entry's (none).
    EXPECT_EQ(db.m_vSound[3].m_strName, "last");
    EXPECT_EQ(db.m_vSound[3].m_strFile, "");
    EXPECT_EQ(db.m_vBgm.size(), 6u);   // read after it
    std::vector<std::string> vLines = ReportLines();
    ASSERT_EQ(vLines.size(), 1u);
    EXPECT_NE(vLines[0].find("data\\database\\Sound.dat"), std::string::npos);
}

TEST_F(DatabaseTest, EveryListKeepsItsEntryZero) {
    cDatabase db;
    for (int i = 0; i < DBLIST_COUNT; i++) {
        ASSERT_TRUE(Write(GetDatabaseListPath(i), ListFile(854, 0, nullptr)));
    }
    ASSERT_EQ(db.LoadFiles(), 1);
    for (int i = 0; i < DBLIST_COUNT; i++) EXPECT_EQ(db.GetListCount(i), 1) << "list " << i;
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
}

// The entry 0 a list read creates for a file of no entries is what reading
// that entry would give: writing the list and reading it back changes
// nothing.
TEST_F(DatabaseTest, AnEmptyListFileReadsToAFixedPoint) {
    for (int i = 0; i < DBLIST_COUNT; i++) {
        ASSERT_TRUE(Write("empty.dat", ListFile(854, 0, nullptr)));
        cDatabase db;
        ASSERT_EQ(db.LoadList(i, "empty.dat"), 1) << "list " << i;
        ASSERT_EQ(db.SaveList(i, "once.dat"), 1);
        std::vector<uint8_t> once = ReadHostFile(Host("once.dat"));
        cDatabase again;
        ASSERT_EQ(again.LoadList(i, "once.dat"), 1);
        ASSERT_EQ(again.SaveList(i, "twice.dat"), 1);
        EXPECT_EQ(ReadHostFile(Host("twice.dat")), once) << "list " << i;
    }
    // The character effect created is the list's template: kind 1 (burst)
    // with every parameter 0, the time too (play guards it).
    cDatabase db;
    ASSERT_TRUE(Write("empty.dat", ListFile(854, 0, nullptr)));
    ASSERT_EQ(db.LoadList(DBLIST_CHARAEFFECT, "empty.dat"), 1);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_EQ(db.m_vCharaEffect[0].m_anParam[0], 0);
}

TEST_F(DatabaseTest, SwordTypeListsOfOldFilesHoldAtMost128) {
    for (auto [ver, expected] : {std::pair<uint32_t, size_t>{827, 128}, {828, 200}}) {
        ASSERT_TRUE(Write("sw.dat", ListFile(ver, 200, [](cByteBuilder& b) { SwordType(b, 7, 1); })));
        cDatabase db;
        ASSERT_EQ(db.LoadList(DBLIST_SWORDTYPE, "sw.dat"), 1);
        EXPECT_EQ(db.m_vSwordType.size(), expected) << "version " << ver;
        EXPECT_EQ(db.m_vSwordType[0].m_nReserved, 7);
    }
}

// The reserved value that six of the records carry: files of version 151 or
// 152 store it but it reads as 0; from 153 on it is kept. Each body is built
// from its record's field table, the reserved value stored as 7.
TEST_F(DatabaseTest, ReservedValuesOfFilesBefore153ReadAsZero) {
    struct CASE {
        const char* pszList;
        int nList;
        std::function<void(cByteBuilder&, uint32_t)> body;
        std::function<int32_t(const cDatabase&)> reserved;
    };
    const CASE cases[] = {
        {"sword types", DBLIST_SWORDTYPE,
         [](cByteBuilder& b, uint32_t) { b.I32(1).I32(7).I32(3).Str("sw").Str("a.bmp").Str("b.bmp").Count(0); },
         [](const cDatabase& db) { return db.m_vSwordType[1].m_nReserved; }},
        {"effects", DBLIST_EFFECT,
         [](cByteBuilder& b, uint32_t) {
             b.I32(4).I32(7).I32(48).I32(16).I32(1).I32(2).Str("fx").Str("fx.bmp").Count(0);
         },
         [](const cDatabase& db) { return db.m_vEffect[1].m_nReserved; }},
        {"pictures", DBLIST_PICTURE, [](cByteBuilder& b, uint32_t) { b.I32(1).I32(7).I32(2).Str("p").Str("p.bmp"); },
         [](const cDatabase& db) { return db.m_vPicture[1].m_nReserved; }},
        {"sounds", DBLIST_SOUND, [](cByteBuilder& b, uint32_t) { b.I32(1).I32(7).I32(2).Str("s").Str("s.wav"); },
         [](const cDatabase& db) { return db.m_vSound[1].m_nReserved; }},
        {"music", DBLIST_BGM, [](cByteBuilder& b, uint32_t) { b.I32(1).I32(7).I32(2).Str("m").Str("m.ogg"); },
         [](const cDatabase& db) { return db.m_vBgm[1].m_nReserved; }},
        {"character bitmaps", DBLIST_BMP_CHARAEXC,
         [](cByteBuilder& b, uint32_t) { b.I32(1).I32(7).I32(2).Str("c").Str("c.bmp"); },
         [](const cDatabase& db) { return db.m_vBmpCharaExc[1].m_nReserved; }},
    };
    for (const CASE& c : cases) {
        for (auto [ver, expected] : {std::pair<uint32_t, int32_t>{152, 0}, {153, 7}}) {
            SCOPED_TRACE(testing::Message() << c.pszList << " of version " << ver);
            ASSERT_TRUE(Write("r.dat", ListFile(ver, 2, [&](cByteBuilder& b) { c.body(b, ver); })));
            cDatabase db;
            ASSERT_EQ(db.LoadList(c.nList, "r.dat"), 1);
            EXPECT_EQ(c.reserved(db), expected);
        }
    }
    // An effect of version 150 has no reserved value: the template's 0, and
    // width, height and the enlargeable switch from the file.
    ASSERT_TRUE(Write("r.dat", ListFile(150, 2, [](cByteBuilder& b) {
        b.I32(3).I32(48).I32(16).I32(1).I32(2).Str("fx").Str("fx.bmp").Count(0);
    })));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_EFFECT, "r.dat"), 1);
    const cEffect& fx = db.m_vEffect[1];
    EXPECT_EQ(fx.m_nReserved, 0);
    EXPECT_EQ(fx.m_nWidth, 48);
    EXPECT_EQ(fx.m_nHeight, 16);
    EXPECT_EQ(fx.m_bEnlarge, 1);
    EXPECT_TRUE(fx.m_vFrame.empty());   // the file's empty list, not the template's frame
}

// Sword parts of files before 138 have no reverse switches: the template's
// reverse x 1 and reverse y 0, every other field from the file in its order.
TEST_F(DatabaseTest, SwordPartsOfFilesBefore138TakeTheTemplatesReverseSwitches) {
    for (uint32_t ver : {137u, 138u}) {
        SCOPED_TRACE(testing::Message() << "version " << ver);
        ASSERT_TRUE(Write("sw.dat", ListFile(ver, 1, [&](cByteBuilder& b) {
            b.I32(0).I32(3).Str("sw").Str("a.bmp").Str("b.bmp").Count(1);
            if (ver < 138) b.I32(8).I32(5).I32(6).I32(2).I32(1).I32(2).I32(16).I32(8).I32(3).I32(0);
            else b.I32(10).I32(5).I32(6).I32(0).I32(1).I32(2).I32(1).I32(2).I32(16).I32(8).I32(3).I32(0);
        })));
        cDatabase db;
        ASSERT_EQ(db.LoadList(DBLIST_SWORDTYPE, "sw.dat"), 1);
        ASSERT_EQ(db.m_vSwordType[0].GetPartCount(), 1);
        const cSwordPart& p = db.m_vSwordType[0].GetPart(0);
        EXPECT_EQ(p.m_nOffsetX, 5);
        EXPECT_EQ(p.m_nOffsetY, 6);
        EXPECT_EQ(p.m_bReverseX, ver < 138 ? 1 : 0);
        EXPECT_EQ(p.m_bReverseY, ver < 138 ? 0 : 1);
        EXPECT_EQ(p.m_nPlace, 2);
        EXPECT_EQ(p.m_nSrcX, 1);
        EXPECT_EQ(p.m_nSrcY, 2);
        EXPECT_EQ(p.m_nWidth, 16);
        EXPECT_EQ(p.m_nHeight, 8);
        EXPECT_EQ(p.m_nTime, 3);
    }
}

TEST_F(DatabaseTest, SwordTypeWithNoPartsIsSafeToAsk) {
    ASSERT_TRUE(Write("sw.dat", ListFile(854, 1, [](cByteBuilder& b) { SwordType(b, 0, 0); })));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_SWORDTYPE, "sw.dat"), 1);
    const cSwordType& sw = db.m_vSwordType[0];
    EXPECT_EQ(sw.GetPartCount(), 0);
    EXPECT_EQ(sw.GetPart(0).m_nWidth, 0);
    // The sword command's time is summed from no part times.
    cProjectContext ctx(&db);
    EXPECT_TRUE(ctx.SwordPartTimes(0).empty());
}

TEST_F(DatabaseTest, AnimationSetSlotRepairs) {
    struct CASE {
        uint32_t nVer;
        int nSlots;
        int nExpected;
        bool bRenamed;    // slots 2 and 3 carry the standard names
        int nFlyOffset;   // from the file (7) or the template (0)
    };
    const CASE cases[] = {
        {100, 2, 4, true, 0}, {100, 6, 4, true, 0}, {125, 3, 4, true, 7},
        {128, 2, 4, false, 7}, {128, 6, 6, false, 7}, {854, 0, 4, false, 7},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.nVer << ", slots " << c.nSlots);
        ASSERT_TRUE(Write("as.dat", ListFile(c.nVer, 1, [&](cByteBuilder& b) { AnimeSet(b, c.nVer, c.nSlots); })));
        cDatabase db;
        ASSERT_EQ(db.LoadList(DBLIST_ANIMESET, "as.dat"), 1);
        const cAnimeSet& set = db.m_vAnimeSet[0];
        ASSERT_EQ(static_cast<int>(set.m_vAnime.size()), c.nExpected);
        EXPECT_EQ(set.m_nFlyOffset, c.nFlyOffset);
        EXPECT_EQ(set.m_nInvincibleOffset, 5);
        if (c.nSlots > 0) { EXPECT_EQ(set.m_vAnime[0].m_strName, "x"); }
        if (c.bRenamed) {
            EXPECT_EQ(set.m_vAnime[2].m_strName, "飛行");
            EXPECT_EQ(set.m_vAnime[3].m_strName, "飛行移動");
        } else if (c.nSlots > 2) {
            EXPECT_EQ(set.m_vAnime[2].m_strName, "x");
        }
        for (int i = c.nSlots; i < c.nExpected; i++) {
            ASSERT_EQ(set.m_vAnime[i].m_vFrame.size(), 1u);
            EXPECT_EQ(set.m_vAnime[i].m_vFrame[0].m_nTime, 1);
        }
    }
}

TEST_F(DatabaseTest, AnimationsOfOldFilesAndNegativeCells) {
    ASSERT_TRUE(Write("an.dat", ListFile(54, 3, [](cByteBuilder& b) { Anime(b, 54, "a", {{-3, 2, 0}}); })));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_ANIME, "an.dat"), 1);
    const cAnime& an = db.m_vAnime[2];
    EXPECT_EQ(an.m_nEditValue1, 0);
    EXPECT_EQ(an.m_byEditValue2, 1);
    EXPECT_EQ(an.m_nEditValue3, 0);
    EXPECT_EQ(an.m_vFrame[0].m_nCell, -3);   // kept as read: a control code of the step pattern
}

// A negative cell of an animation is a control code of its step pattern,
// kept as read and passed to the sequencer that plays the animation (a
// command's animation holds its one pattern). Frames (cell, tenths of a
// second, lock) and the ticks from the start worked by hand (each frame of
// 1/10 s is 6 ticks; the tick that reaches a code acts on it at once):
//   (2, 1) (3, 1) (-2): 2 for 5 ticks, 3 for 6, back to 2 at tick 12, and on.
//   (4, 1) (-1): 4 for good: the tick that reaches -1 steps back to 4.
//   (7, 1) (-3, 0): -3 with time 0 jumps to pattern 0, its own: 7 for good.
//   (5, 1, lock) (-4, 1) (6, 1): -4 at tick 6 ends the animation there.
TEST_F(DatabaseTest, NegativeAnimationCellsAreTheSequencersControlCodes) {
    cByteBuilder b;
    b.U32(DATA_VERSION).Count(5);
    Anime(b, DATA_VERSION, "none", {{0, 1, 0}});
    Anime(b, DATA_VERSION, "loop", {{2, 1, 0}, {3, 1, 0}, {-2, 0, 0}});
    Anime(b, DATA_VERSION, "hold", {{4, 1, 0}, {-1, 0, 0}});
    Anime(b, DATA_VERSION, "jump", {{7, 1, 0}, {-3, 0, 0}});
    Anime(b, DATA_VERSION, "end", {{5, 1, 1}, {-4, 1, 0}, {6, 1, 0}});
    ASSERT_TRUE(Write("an.dat", b));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_ANIME, "an.dat"), 1);
    ASSERT_EQ(db.m_vAnime[1].m_vFrame.size(), 3u);
    EXPECT_EQ(db.m_vAnime[1].m_vFrame[2].m_nCell, -2);

    struct STEP {
        int nFrame, nTime, bLock;
        bool operator==(const STEP&) const = default;
    };
    std::vector<std::vector<STEP>> patterns;
    BuildAnimePatternsFrom<STEP>(db, patterns);
    EXPECT_EQ(patterns[1], (std::vector<STEP>{{2, 6, 0}, {3, 6, 0}, {-2, 0, 0}, {-4, 0, 0}}));
    EXPECT_EQ(patterns[4], (std::vector<STEP>{{5, 6, 1}, {-4, 6, 1}, {6, 6, 1}, {-4, 0, 0}}));

    struct CASE {
        int nAnime;
        std::vector<int> vFrames;   // 20 ticks from the start
    } const aCase[] = {
        {1, {2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 3, 3, 3}},
        {2, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {3, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {4, {5, 5, 5, 5, 5, -4}},
    };
    ANIMPATTERNTABLE table;
    BuildAnimePatterns(db, table);
    for (const CASE& c : aCase)
        EXPECT_EQ(PlayedCells(table, c.nAnime, c.vFrames.size()), c.vFrames) << "animation " << c.nAnime;
}

TEST_F(DatabaseTest, CarriageReturnsAreStrippedEverywhere) {
    ASSERT_TRUE(Write("as.dat", ListFile(854, 1, [](cByteBuilder& b) { AnimeSet(b, 854, 4, "a\r\nb"); })));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_ANIMESET, "as.dat"), 1);
    EXPECT_EQ(db.m_vAnimeSet[0].m_vAnime[3].m_strName, "a\nb");
}

TEST_F(DatabaseTest, AnimePatterns) {
    struct STEP {
        int nFrame, nTime, bLock;
        bool operator==(const STEP&) const = default;
    };
    cDatabase db;
    db.m_vAnime.resize(4);
    for (int i = 0; i < 3; i++) {
        db.m_vAnime[i].m_vFrame.clear();
        for (int k = 0; k < 3; k++) {
            cAnimeFrame f;
            f.m_nCell = 10 * i + k;
            f.m_nTime = k + 1;
            f.m_bLock = k == 1;
            db.m_vAnime[i].m_vFrame.push_back(f);
        }
    }
    db.m_vAnime[3].m_vFrame.clear();   // no frames
    std::vector<std::vector<STEP>> patterns;
    BuildAnimePatternsFrom<STEP>(db, patterns);
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[0], (std::vector<STEP>{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(patterns[2], (std::vector<STEP>{{20, 6, 0}, {21, 12, 1}, {22, 18, 1}, {-4, 0, 0}}));
    EXPECT_EQ(patterns[3], (std::vector<STEP>{{-4, 0, 0}}));

    db.m_vAnime[0].m_vFrame.clear();
    BuildAnimePatternsFrom<STEP>(db, patterns);
    EXPECT_EQ(patterns[0], (std::vector<STEP>{{-2, 0, 1}}));

    db.m_vEffect.resize(2);
    db.m_vEffect[1].m_vFrame[0].m_nTime = 3;
    BuildEffectPatternsFrom<STEP>(db, patterns);
    EXPECT_EQ(patterns[1], (std::vector<STEP>{{0, 18, 0}, {-4, 0, 0}}));
}

// A negative cell of an effect frame is a control code of the effect's step
// pattern, kept as read and passed to the sequencer: frames (0, 1/10 s),
// (1, 1/10 s), (-2) make the steps {0, 6}, {1, 6}, {-2, 0}, then the end
// step {-4, 0}. The sequencer selected at the start shows cell 0 for the
// five ticks after the start, cell 1 for six, then goes back to cell 0 at
// the tick that reaches -2 and runs on: the effect never reaches its end.
// -1 holds the frame before it; -3 with a time of 0 jumps to pattern 0.
TEST_F(DatabaseTest, NegativeEffectCellsAreTheSequencersControlCodes) {
    auto effect = [](cByteBuilder& b, std::vector<std::pair<int, int>> vFrame) {
        b.I32(4).I32(0).I32(32).I32(32).I32(0).I32(2).Str("fx").Str("fx.bmp").Count(static_cast<int>(vFrame.size()));
        for (auto [nCell, nTime] : vFrame) b.I32(2).I32(nCell).I32(nTime).I32(0);
    };
    cByteBuilder b;
    b.U32(DATA_VERSION).Count(4);
    effect(b, {{0, 1}});
    effect(b, {{0, 1}, {1, 1}, {-2, 0}});
    effect(b, {{4, 1}, {5, 1}, {-1, 0}});
    effect(b, {{7, 1}, {8, 1}, {-3, 0}});
    ASSERT_TRUE(Write("ef.dat", b));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_EFFECT, "ef.dat"), 1);
    ASSERT_EQ(db.m_vEffect[1].m_vFrame.size(), 3u);
    EXPECT_EQ(db.m_vEffect[1].m_vFrame[2].m_nCell, -2);

    struct STEP {
        int nFrame, nTime, bLock;
        bool operator==(const STEP&) const = default;
    };
    std::vector<std::vector<STEP>> patterns;
    BuildEffectPatternsFrom<STEP>(db, patterns);
    EXPECT_EQ(patterns[1], (std::vector<STEP>{{0, 6, 0}, {1, 6, 0}, {-2, 0, 0}, {-4, 0, 0}}));

    struct CASE {
        int nEffect;
        std::vector<int> vFrames;   // 20 ticks from the start
    } const aCase[] = {
        {1, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {2, {4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {3, {7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 8, 8, 8}},
    };
    ANIMPATTERNTABLE table;
    BuildEffectPatterns(db, table);
    for (const CASE& c : aCase)
        EXPECT_EQ(PlayedCells(table, c.nEffect, c.vFrames.size()), c.vFrames) << "effect " << c.nEffect;
}

// A negative cell the sequencer does not act on still counts its time: an
// end code before the last frame shows nothing for its time and the effect
// goes on, and a code in the first frame is passed over at the first tick.
// Frames (cell, tenths of a second), ticks from the start worked by hand:
//   (0, 1) (-5, 1) (1, 1): cell 0 for 5 ticks, -5 for 6, cell 1 for 6, then
//     the end step -4 at tick 18 (the effect ends there).
//   (-1, 0) (3, 1): cell 3 from the first tick for 6 ticks, then -4.
TEST_F(DatabaseTest, AnEffectCodeNotActedOnIsShownForItsTime) {
    auto effect = [](cByteBuilder& b, std::vector<std::pair<int, int>> vFrame) {
        b.I32(4).I32(0).I32(32).I32(32).I32(0).I32(2).Str("fx").Str("fx.bmp").Count(static_cast<int>(vFrame.size()));
        for (auto [nCell, nTime] : vFrame) b.I32(2).I32(nCell).I32(nTime).I32(0);
    };
    cByteBuilder b;
    b.U32(DATA_VERSION).Count(3);
    effect(b, {{0, 1}});
    effect(b, {{0, 1}, {-5, 1}, {1, 1}});
    effect(b, {{-1, 0}, {3, 1}});
    ASSERT_TRUE(Write("ef.dat", b));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_EFFECT, "ef.dat"), 1);
    struct CASE {
        int nEffect;
        std::vector<int> vFrames;   // from the first tick to the end step
    } const aCase[] = {
        {1, {0, 0, 0, 0, 0, -5, -5, -5, -5, -5, -5, 1, 1, 1, 1, 1, 1, -4}},
        {2, {3, 3, 3, 3, 3, 3, -4}},
    };
    ANIMPATTERNTABLE table;
    BuildEffectPatterns(db, table);
    for (const CASE& c : aCase)
        EXPECT_EQ(PlayedCells(table, c.nEffect, c.vFrames.size()), c.vFrames) << "effect " << c.nEffect;
}

TEST_F(DatabaseTest, EffectRepairsOfOldFiles) {
    struct CASE {
        bool bScreen;
        int nKind;
        uint32_t nVer;
        int nSlot;
        int nExpected;
    };
    const CASE cases[] = {
        {false, 4, 510, 4, 2}, {false, 4, 511, 4, 0}, {false, 5, 510, 4, 2}, {false, 10, 510, 3, 2},
        {false, 6, 510, 4, 0}, {true, 6, 510, 4, 8},  {true, 7, 300, 4, 10}, {true, 10, 510, 3, 8},
        {true, 7, 511, 4, 0},   // not repaired: the stored 0 stays
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bScreen ? "screen" : "chara") << " kind " << c.nKind << " v" << c.nVer);
        ASSERT_TRUE(Write("fx.dat", ListFile(c.nVer, 2, [&](cByteBuilder& b) { EffectDef(b, c.nKind, {5, 0, 0, 0, 0}); })));
        cDatabase db;
        int nList = c.bScreen ? DBLIST_SCREFFECT : DBLIST_CHARAEFFECT;
        ASSERT_EQ(db.LoadList(nList, "fx.dat"), 1);
        int nValue = c.bScreen ? db.m_vScrEffect[1].m_anParam[c.nSlot] : db.m_vCharaEffect[1].m_anParam[c.nSlot];
        EXPECT_EQ(nValue, c.nExpected);
    }
}

// From version 511 on, effect parameters are kept as stored, also past the
// editor's bounds (a time of 0, a split into 100 bands, a mosaic of 999), and
// the list written back is the file, byte for byte.
TEST_F(DatabaseTest, EffectValuesPastTheEditorsBoundsAreKeptAndResavedAsStored) {
    struct CASE {
        int nList;
        uint32_t nVer;
        std::vector<std::pair<int, std::array<int, 5>>> vEntries;
    };
    const CASE aCase[] = {
        {DBLIST_CHARAEFFECT, 511, {{0, {0, 0, 0, 0, 0}}, {4, {0, -5, 5000, 0, 99}}, {2, {0, 0, 32, 100, 0}}}},
        {DBLIST_CHARAEFFECT, 854, {{0, {1, 2, 3, 4, 5}}, {13, {10, 0, 9, 300, 0}}, {10, {-1, 0, 32, 0, 0}},
                                   {16, {10, 0, 2000000000, 0, 0}}, {6, {5, 0, 0, 0, 0}}}},
        {DBLIST_SCREFFECT, 854, {{0, {0, 0, 0, 0, 0}}, {13, {0, 0, 999, 0, 0}}, {4, {10, 0, 640, 0, 0}},
                                 {2, {10, 0, 99999, 0, 0}}, {7, {10, 0, 480, 1000, 0}}}},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "list " << c.nList << " v" << c.nVer);
        cByteBuilder b;
        b.U32(c.nVer).Count(static_cast<int>(c.vEntries.size()));
        for (const auto& [nKind, p] : c.vEntries) EffectDef(b, nKind, p);
        ASSERT_TRUE(Write("fx.dat", b));
        cDatabase db;
        ASSERT_EQ(db.LoadList(c.nList, "fx.dat"), 1);
        for (size_t i = 1; i < c.vEntries.size(); i++) {
            const int* p = c.nList == DBLIST_SCREFFECT ? db.m_vScrEffect[i].m_anParam : db.m_vCharaEffect[i].m_anParam;
            EXPECT_EQ((std::array<int, 5>{p[0], p[1], p[2], p[3], p[4]}), c.vEntries[i].second) << "entry " << i;
        }
        ASSERT_EQ(db.SaveList(c.nList, "back.dat"), 1);
        std::vector<uint8_t> vBack = ReadHostFile("back.dat");
        std::vector<uint8_t> vFile = b.Bytes();
        // Written at this program's version; the rest as read.
        ASSERT_GE(vBack.size(), 4u);
        EXPECT_EQ(std::vector<uint8_t>(vBack.begin() + 4, vBack.end()), std::vector<uint8_t>(vFile.begin() + 4, vFile.end()));
    }
}

TEST_F(DatabaseTest, MediaRecordsOfOldFiles) {
    // Bmp_CharaExc of version 160: no large-cell fields, template values kept.
    ASSERT_TRUE(Write("bc.dat", ListFile(160, 3, [](cByteBuilder& b) { b.I32(1).I32(9).I32(2).Str("n").Str("f.bmp"); })));
    cDatabase db;
    ASSERT_EQ(db.LoadList(DBLIST_BMP_CHARAEXC, "bc.dat"), 1);
    const cBmpCharaExc& bc = db.m_vBmpCharaExc[2];
    EXPECT_EQ(bc.m_nReserved, 9);   // stored from 152, kept from 153
    EXPECT_EQ(bc.m_bLargeCells, 0);
    EXPECT_EQ(bc.m_nCellSize, 2);
    int x, y;
    bc.GetCellPos(17, &x, &y);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 32);

    // Cell size 0 or 40 would divide by zero: clamped.
    for (auto [stored, clamped] : {std::pair{0, 1}, {40, 16}, {4, 4}}) {
        ASSERT_TRUE(Write("bc.dat", ListFile(854, 1, [&](cByteBuilder& b) {
            b.I32(3).I32(0).I32(1).I32(stored).I32(2).Str("n").Str("f.bmp");
        })));
        ASSERT_EQ(db.LoadList(DBLIST_BMP_CHARAEXC, "bc.dat"), 1);
        EXPECT_EQ(db.m_vBmpCharaExc[0].m_nCellSize, clamped);
    }
    db.m_vBmpCharaExc[0].GetCellPos(5, &x, &y);
    EXPECT_EQ(x, 128);
    EXPECT_EQ(y, 128);

    // Bgm.dat of 813: no volume field, new entries play at 100.
    ASSERT_TRUE(Write("bg.dat", ListFile(813, 3, [](cByteBuilder& b) { b.I32(1).I32(0).I32(2).Str("n").Str("m.ogg"); })));
    ASSERT_EQ(db.LoadList(DBLIST_BGM, "bg.dat"), 1);
    EXPECT_EQ(db.m_vBgm[2].m_nVolume, 100);
}

TEST_F(DatabaseTest, EffectRunsArePreparedBothWays) {
    struct RUN {
        int nIndex = -1, bReverse = -1;
        void Init(int i, int b) { nIndex = i; bReverse = b; }
    };
    cDatabase db;
    db.m_vCharaEffect.resize(3);
    std::vector<RUN> runs(7), runs2;
    BuildCharaEffectRunsFrom<RUN>(db, runs, runs2);
    ASSERT_EQ(runs.size(), 3u);
    ASSERT_EQ(runs2.size(), 3u);
    EXPECT_EQ(runs[2].nIndex, 2);
    EXPECT_EQ(runs[2].bReverse, 0);
    EXPECT_EQ(runs2[1].bReverse, 1);
    BuildScrEffectRunsFrom<RUN>(db, runs, runs2);
    EXPECT_EQ(runs.size(), 2u);
}

TEST(SoundTable, NumberingAndSize) {
    EXPECT_EQ(GetSoundTableIndex(1), 17);
    EXPECT_EQ(GetSoundTableIndex(2), 18);
    EXPECT_EQ(GetSoundTableSize(3), 19);
    EXPECT_EQ(GetSoundTableSize(1), 17);
    EXPECT_EQ(GetSoundTableSize(0), 17);   // an empty Sound.dat keeps every system sound
}

// A list file refused for a fault other than its end (a negative count, a
// string length below 1) is not a cut file: the report never says that
// what lies past its end keeps what it had.
TEST_F(DatabaseTest, ARefusedListFileIsNeverReportedAsCut) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cByteBuilder bNegative;
    bNegative.U32(854).Count(-1);
    cByteBuilder bNoLength;
    bNoLength.U32(854).Count(1).I32(3).I16(0).U8(0).I16(0).I32(1).I32(0);
    for (const cByteBuilder* pb : {&bNegative, &bNoLength}) {
        ASSERT_TRUE(Write("x.dat", *pb));
        cDatabase db;
        EXPECT_EQ(db.LoadList(DBLIST_ANIME, "x.dat"), 0);
    }
    for (const std::string& strLine : ReportLines()) EXPECT_EQ(strLine.find("cut short"), std::string::npos) << strLine;
}
