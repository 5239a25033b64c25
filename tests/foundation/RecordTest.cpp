// The record base: the byte layout of a record file, reading older layouts,
// refusing newer ones, failing cleanly on damaged files, and saving through a
// temporary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Record.h"
#include "platform/CloseRequest.h"
#include "support/ByteBuilder.h"
#include "support/FsFault.h"
#include "support/TempDir.h"

namespace {

// The record of the format's worked example: int32, int16[2], int8, two strings.
class cGoldenRec : public cRecord {
public:
    int32_t m_nA = 0;
    int16_t m_wB[2] = {};
    int8_t m_byC = 0;
    std::string m_strD, m_strE;
    int m_nUnregistered = 55;

    cGoldenRec() { Clear(); }
    void RegisterFields(int nVer) override {
        (void)nVer;
        ClearFieldTable();
        AddField4(&m_nA);
        AddField2(m_wB, 2);
        AddField1(&m_byC);
        AddString(&m_strD);
        AddString(&m_strE);
    }
};

// A record whose layout changed over the versions:
//   m_nA          always
//   a 2-byte word stored up to version 200, dropped since (read into wDummyField)
//   m_nB          versions after 100
//   m_dD          versions after 300 (an 8-byte field)
//   m_str1        always
//   m_str2        versions after 300
class cVersionedRec : public cRecord {
public:
    int32_t m_nA = 0, m_nB = 0;
    double m_dD = 0;
    std::string m_str1, m_str2;

    cVersionedRec() { Clear(); }
    void RegisterFields(int nVer) override {
        uint32_t v = static_cast<uint32_t>(nVer);
        ClearFieldTable();
        AddField4(&m_nA);
        if (!VerAfter(v, 200)) AddField2(&wDummyField);
        if (VerAfter(v, 100)) AddField4(&m_nB);
        if (VerAfter(v, 300)) AddField8(&m_dD);
        AddString(&m_str1);
        if (VerAfter(v, 300)) AddString(&m_str2);
    }
    void SetSentinels() {
        m_nA = -1;
        m_nB = -2;
        m_dD = -3.5;
        m_str1 = "keep1";
        m_str2 = "keep2";
    }
};

// A record with a nested list of records, as the derived records append them.
class cListRec : public cRecord {
public:
    int32_t m_nId = 0;
    std::vector<cVersionedRec> m_vItems;

    cListRec() { Clear(); }
    void RegisterFields(int nVer) override {
        (void)nVer;
        ClearFieldTable();
        AddField4(&m_nId);
    }
    void Read(cDataFile* fp) override {
        cRecord::Read(fp);
        ReadRecordList(fp, m_vItems);
    }
    void Write(cDataFile* fp) override {
        cRecord::Write(fp);
        WriteRecordList(fp, m_vItems);
    }
};

// A record that registers memory outside itself: the elements of a vector
// (a heap buffer of each instance) and a second member's bytes through a
// pointer.
class cHeapRec : public cRecord {
public:
    int32_t m_nA = 0;
    std::vector<int16_t> m_vW = std::vector<int16_t>(3, 0);
    std::string m_strName;

    cHeapRec() { Clear(); }
    void RegisterFields(int nVer) override {
        (void)nVer;
        ClearFieldTable();
        AddField4(&m_nA);
        AddField2(m_vW.data(), 3);
        AddString(&m_strName);
    }
};

// A record whose registration depends on its own state: the extra field is
// stored only when the flag is set.
class cStateRec : public cRecord {
public:
    int8_t m_byFlag = 0;
    int32_t m_nExtra = 0;
    int32_t m_nTail = 0;

    cStateRec() { Clear(); }
    void RegisterFields(int nVer) override {
        (void)nVer;
        ClearFieldTable();
        AddField1(&m_byFlag);
        if (m_byFlag) AddField4(&m_nExtra);
        AddField4(&m_nTail);
    }
};

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        nDataVer = DATA_VERSION;
        nFileVer = 0;
        bFileVerErr = 0;
        bDelCR = 0;
        ResetCloseRequests();
    }
    void TearDown() override {
        bDelCR = 0;
        // A reader never asks the program to close.
        EXPECT_EQ(GetCloseRequestCount(), 0u);
    }
    cTempDir m_dir;
};

const std::vector<uint8_t> kGolden = {
    0x56, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x03, 0x00, 0x07, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00,
    0x00, 0x61, 0x62, 0x63, 0x00, 0x01, 0x00, 0x00, 0x00,
};

TEST_F(RecordTest, GoldenRecordIsWrittenByteForByteAndReadBack) {
    cGoldenRec rec;
    rec.m_nA = 1;
    rec.m_wB[0] = 2;
    rec.m_wB[1] = 3;
    rec.m_byC = 7;
    rec.m_strD = "abc";
    ASSERT_EQ(rec.Save("golden.dat"), 1);
    EXPECT_EQ(ReadHostFile(m_dir.File("golden.dat")), kGolden);
    EXPECT_FALSE(m_dir.Exists("golden.dat.tmp"));

    cGoldenRec back;
    back.m_strE = "to be emptied";
    ASSERT_EQ(back.Load("golden.dat"), 1);
    EXPECT_EQ(nFileVer, 854u);
    EXPECT_EQ(bFileVerErr, 0);
    EXPECT_EQ(back.m_nA, 1);
    EXPECT_EQ(back.m_wB[0], 2);
    EXPECT_EQ(back.m_wB[1], 3);
    EXPECT_EQ(back.m_byC, 7);
    EXPECT_EQ(back.m_strD, "abc");
    EXPECT_EQ(back.m_strE, "");
}

TEST_F(RecordTest, StringsAreStoredUpToTheirFirstZeroAndAtFullLength) {
    cGoldenRec rec;
    rec.m_strD = std::string("ab\0cd", 5);
    rec.m_strE = std::string(300000, 'x');  // longer than the writer's buffer
    ASSERT_EQ(rec.Save("s.dat"), 1);
    EXPECT_EQ(rec.m_strD, "ab");  // cut in memory too

    cGoldenRec back;
    ASSERT_EQ(back.Load("s.dat"), 1);
    EXPECT_EQ(back.m_strD, "ab");
    EXPECT_EQ(back.m_strE, std::string(300000, 'x'));
}

TEST_F(RecordTest, TextsOfEveryLengthEndAtTheirFirstZero) {
    // Lengths around the word and scan boundaries; the zero at the start, in
    // the middle, in the last word and nowhere; high bytes and 0x01 bytes
    // (which a word test may mark by borrow) beside the zero.
    struct CASE {
        size_t nLen;
        size_t nZero;  // npos: no zero
    };
    const size_t npos = std::string::npos;
    const CASE cases[] = {
        {7, 3},   {8, npos}, {8, 0},  {8, 7},   {9, 8},   {15, 14}, {16, 9},  {17, npos}, {17, 16},
        {23, 8},  {24, 23},  {31, 1}, {63, 62}, {64, 56}, {64, npos}, {65, 64}, {65, 3},  {200, 150},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.nLen << " zero at " << static_cast<long long>(c.nZero));
        std::string text;
        for (size_t i = 0; i < c.nLen; i++) text += static_cast<char>(i % 3 == 0 ? 0x81 : (i % 3 == 1 ? 0x01 : 'a'));
        if (c.nZero != npos) text[c.nZero] = '\0';
        size_t nKept = c.nZero == npos ? c.nLen : c.nZero;

        cGoldenRec rec;
        rec.m_strD = text;
        ASSERT_EQ(rec.Save("z.dat"), 1);
        EXPECT_EQ(rec.m_strD, text.substr(0, nKept));
        cGoldenRec back;
        ASSERT_EQ(back.Load("z.dat"), 1);
        EXPECT_EQ(back.m_strD, text.substr(0, nKept));

        // A stored text with a zero inside is read up to it.
        cByteBuilder b;
        b.U32(854).Count(0).Count(1).I32(static_cast<int32_t>(c.nLen + 1)).Raw(text).U8(0);
        ASSERT_TRUE(b.WriteFile(m_dir.File("zr.dat")));
        cGoldenRec raw;
        ASSERT_EQ(raw.Load("zr.dat"), 1);
        EXPECT_EQ(raw.m_strD, text.substr(0, nKept));
    }
}

TEST_F(RecordTest, VersionedFilesReadWithTheirOwnLayout) {
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
        int nLoad;
        int32_t nA, nB;
        double dD;
        const char *psz1, *psz2;
        int16_t wDummy;
        int bVerErr;
    };
    std::vector<CASE> cases = {
        {"version 0: a, dropped word, one string",
         cByteBuilder().U32(0).Count(2).I32(7).I16(0x1234).Count(1).Str("x"),
         1, 7, -2, -3.5, "x", "keep2", 0x1234, 0},
        {"version 150: b added after 100",
         cByteBuilder().U32(150).Count(3).I32(7).I16(0x55).I32(8).Count(1).Str("y"),
         1, 7, 8, -3.5, "y", "keep2", 0x55, 0},
        {"version 201: the word is gone",
         cByteBuilder().U32(201).Count(2).I32(7).I32(8).Count(1).Str(""),
         1, 7, 8, -3.5, "", "keep2", 0, 0},
        {"version 854: double and second string",
         cByteBuilder().U32(854).Count(3).I32(7).I32(8).F64(2.25).Count(2).Str("p").Str("q"),
         1, 7, 8, 2.25, "p", "q", 0, 0},
        {"short counts keep the later fields and strings",
         cByteBuilder().U32(854).Count(1).I32(7).Count(1).Str("p"),
         1, 7, -2, -3.5, "p", "keep2", 0, 0},
        {"zero counts read nothing",
         cByteBuilder().U32(854).Count(0).Count(0),
         1, -1, -2, -3.5, "keep1", "keep2", 0, 0},
        {"newer version 855 is refused",
         cByteBuilder().U32(855).Count(3).I32(7).I32(8).F64(2.25).Count(2).Str("p").Str("q"),
         0, -1, -2, -3.5, "keep1", "keep2", 0, 1},
        {"version 0x80000000 is refused (unsigned)",
         cByteBuilder().U32(0x80000000u).Count(1).I32(7).Count(0),
         0, -1, -2, -3.5, "keep1", "keep2", 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(c.bytes.WriteFile(m_dir.File("v.dat")));
        wDummyField = 0;
        bFileVerErr = 1 - c.bVerErr;
        cVersionedRec rec;
        rec.SetSentinels();
        EXPECT_EQ(rec.Load("v.dat"), c.nLoad);
        EXPECT_EQ(bFileVerErr, c.bVerErr);
        EXPECT_EQ(rec.m_nA, c.nA);
        EXPECT_EQ(rec.m_nB, c.nB);
        EXPECT_EQ(rec.m_dD, c.dD);
        EXPECT_EQ(rec.m_str1, c.psz1);
        EXPECT_EQ(rec.m_str2, c.psz2);
        EXPECT_EQ(wDummyField, c.wDummy);
        if (c.nLoad) {
            // Written again, the record has the current layout.
            ASSERT_EQ(rec.Save("again.dat"), 1);
            std::vector<uint8_t> again = ReadHostFile(m_dir.File("again.dat"));
            ASSERT_GE(again.size(), 8u);
            EXPECT_EQ(again[0] | again[1] << 8, 854);
            EXPECT_EQ(again[4], 3);  // three fields
        }
    }
}

TEST_F(RecordTest, DamagedFilesFailCleanly) {
    // A valid current body, for cutting.
    cByteBuilder good;
    good.U32(854).Count(3).I32(7).I32(8).F64(2.25).Count(2).Str("hello").Str("q");
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
    };
    std::vector<CASE> cases = {
        {"empty file", cByteBuilder()},
        {"version word cut", cByteBuilder().U16(854)},
        {"no body", cByteBuilder().U32(854)},
        {"negative field count", cByteBuilder().U32(854).Count(-1).Count(0)},
        {"huge field count", cByteBuilder().U32(854).Count(0x7FFFFFFF).I32(1).Count(0)},
        {"field count above the registered", cByteBuilder().U32(854).Count(4).I32(7).I32(8).F64(1).I32(9).Count(0)},
        {"cut inside the fields", cByteBuilder(good).Cut(good.Size() - 18)},
        {"cut before the string count", cByteBuilder().U32(854).Count(1).I32(7)},
        {"negative string count", cByteBuilder().U32(854).Count(0).Count(-5)},
        {"huge string count", cByteBuilder().U32(854).Count(0).Count(0x40000000).Str("a")},
        {"string count above the registered", cByteBuilder().U32(854).Count(0).Count(3).Str("a").Str("b").Str("c")},
        {"string length 0", cByteBuilder().U32(854).Count(0).Count(1).I32(0)},
        {"negative string length", cByteBuilder().U32(854).Count(0).Count(1).I32(-2).Raw("ab")},
        {"huge string length", cByteBuilder().U32(854).Count(0).Count(1).I32(0x7FFFFFF0).Raw("abc")},
        {"string one byte beyond the end", cByteBuilder().U32(854).Count(0).Count(1).I32(5).Raw("abc")},
        {"cut inside a string", cByteBuilder(good).Cut(3)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(c.bytes.WriteFile(m_dir.File("bad.dat")));
        cVersionedRec rec;
        EXPECT_EQ(rec.Load("bad.dat"), 0);
    }
}

// A field or string count above what the file's version registers names
// the first table entry that does not exist, in both logs, once; the read is
// refused and no close is asked for (TearDown). The table entries' sizes on
// this 64-bit build: a field entry holds two pointers, a 32-bit count and a
// byte (8 + 8 + 4 + 1, padded to 24); a string entry two pointers (16).
TEST_F(RecordTest, ACountAboveTheRegisteredEntriesIsLoggedAndRefused) {
    static_assert(sizeof(void*) == 8, "the element sizes below are those of a 64-bit build");
    struct CASE {
        const char* pszName;
        bool bGolden;          // the golden record, else the versioned one
        cByteBuilder bytes;
        const char* pszLine;   // null: nothing logged
        int nLoad;
    };
    std::vector<CASE> cases = {
        // Three fields registered, five in the file.
        {"fields", true, cByteBuilder().U32(854).Count(5).I32(1).I16(2).I16(3).I8(7).I32(8).I32(9).Count(0),
         "err V[3] ( 3 , 24 )", 0},
        // Version 100 registers two fields (m_nA and the old word) and one
        // string.
        {"fields of an old version", false, cByteBuilder().U32(100).Count(3).I32(1).I16(2).I32(3).Count(0),
         "err V[2] ( 2 , 24 )", 0},
        {"strings", true, cByteBuilder().U32(854).Count(0).Count(4).Str("a").Str("b").Str("c").Str("d"),
         "err V[2] ( 2 , 16 )", 0},
        {"strings of an old version", false, cByteBuilder().U32(100).Count(0).Count(2).Str("a").Str("b"),
         "err V[1] ( 1 , 16 )", 0},
        // However large, one line.
        {"huge field count", true, cByteBuilder().U32(854).Count(0x7FFFFFFF).I32(1).Count(0), "err V[3] ( 3 , 24 )",
         0},
        // As many as registered, or fewer: read, nothing logged.
        {"all fields and strings", true,
         cByteBuilder().U32(854).Count(3).I32(1).I16(2).I16(3).I8(7).Count(2).Str("a").Str("b"), nullptr, 1},
        {"fewer", true, cByteBuilder().U32(854).Count(1).I32(1).Count(1).Str("a"), nullptr, 1},
    };
    InitECLog(1, m_dir.File("EC_Game.txt").c_str());
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport(m_dir.File("Report_Game.txt").c_str()), 1);
        std::remove(m_dir.File("EC_Game.txt").c_str());
        InitECLog(1, m_dir.File("EC_Game.txt").c_str());
        ASSERT_TRUE(c.bytes.WriteFile(m_dir.File("rec.dat")));
        cGoldenRec golden;
        cVersionedRec versioned;
        EXPECT_EQ(c.bGolden ? golden.Load("rec.dat") : versioned.Load("rec.dat"), c.nLoad);
        auto vReport = ReadHostFile(m_dir.File("Report_Game.txt"));
        auto vEC = ReadHostFile(m_dir.File("EC_Game.txt"));
        const std::string strWant = c.pszLine ? std::string(c.pszLine) + "\n" : std::string();
        EXPECT_EQ(std::string(vReport.begin(), vReport.end()), strWant);
        EXPECT_EQ(std::string(vEC.begin(), vEC.end()), strWant);
    }
    InitECLog(0, "EC_Game.txt");
}

// The list record's own part (its id 42, no strings) and one whole item.
cByteBuilder ListHead() { return std::move(cByteBuilder().U32(854).Count(1).I32(42).Count(0)); }
cByteBuilder ListItem() { return std::move(cByteBuilder().Count(3).I32(1).I32(2).F64(0.5).Count(2).Str("a").Str("b")); }

TEST_F(RecordTest, DamagedListCountsFailCleanly) {
    const cByteBuilder head = ListHead();
    const cByteBuilder item = ListItem();

    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
        int nLoad;
        size_t nItems;
    };
    std::vector<CASE> cases = {
        {"two items", cByteBuilder(head).Count(2).Append(item).Append(item), 1, 2},
        {"no items", cByteBuilder(head).Count(0), 1, 0},
        {"negative count", cByteBuilder(head).Count(-1).Append(item), 0, 0},
        {"huge count", cByteBuilder(head).Count(0x7FFFFFFF).Append(item), 0, 0},
        {"count above the bodies present", cByteBuilder(head).Count(3).Append(item).Append(item), 0, 2},
        {"missing count", cByteBuilder(head), 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(c.bytes.WriteFile(m_dir.File("list.dat")));
        cListRec rec;
        EXPECT_EQ(rec.Load("list.dat"), c.nLoad);
        if (c.nLoad) {
            EXPECT_EQ(rec.m_nId, 42);
            ASSERT_EQ(rec.m_vItems.size(), c.nItems);
            for (auto& e : rec.m_vItems) {
                EXPECT_EQ(e.m_nB, 2);
                EXPECT_EQ(e.m_str2, "b");
            }
        }
    }
}

// A file kept at its end that ends inside a nested list: the list is
// emptied before its entries are read, so the entries the count names are
// all new ones. The entry the file ends in has the fields it read and a new
// entry's values past them; the entries counted after it are new entries as
// they were made; none of the old entries comes back. Each item body here
// is 36 bytes: 4 (field count) + 4 + 4 + 8 (the fields) + 4 (string count)
// + 6 + 6 (two strings of one letter: length word, letter, zero), after the 12 bytes of the record's
// own body and the 4 of the count.
TEST_F(RecordTest, AListTheFileEndsInHoldsItsCountOfNewEntries) {
    cByteBuilder whole;
    whole.Count(1).I32(42).Count(0).Count(3);
    for (int i = 0; i < 3; i++) whole.Count(3).I32(10 + i).I32(20 + i).F64(0.5 + i).Count(2).Str("a").Str("b");
    ASSERT_EQ(whole.Size(), 16u + 3 * 36u);
    struct ITEM {
        int32_t nA, nB;
        double dD;
        const char* psz1;
        const char* psz2;
    };
    const ITEM itNew = {0, 0, 0, "", ""};
    const ITEM aFile[3] = {{10, 20, 0.5, "a", "b"}, {11, 21, 1.5, "a", "b"}, {12, 22, 2.5, "a", "b"}};
    struct CASE {
        const char* pszName;
        size_t nSize;
        std::vector<ITEM> vItems;
    };
    const CASE aCase[] = {
        // Item 0 whole (16 + 36), then item 1's field count and m_nA.
        {"ends after the first field of item 1", 16 + 36 + 8, {aFile[0], {11, 0, 0, "", ""}, itNew}},
        // Items 0 and 1 whole, item 2's fields, string count, first string
        // and the second one's length word (its 2 bytes are missing).
        {"ends in the last string of item 2", 16 + 2 * 36 + 20 + 4 + 6 + 4, {aFile[0], aFile[1], {12, 22, 2.5, "a", ""}}},
        // Item 0 whole: items 1 and 2 are new.
        {"ends between items 0 and 1", 16 + 36, {aFile[0], itNew, itNew}},
        {"whole", whole.Size(), {aFile[0], aFile[1], aFile[2]}},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszName);
        std::vector<uint8_t> v = whole.Bytes();
        v.resize(c.nSize);
        // What the record held before: four entries of other values.
        cListRec rec;
        rec.m_nId = 7;
        rec.m_vItems.resize(4);
        for (cVersionedRec& e : rec.m_vItems) e.SetSentinels();
        nFileVer = DATA_VERSION;
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(v));
        fp->KeepFieldsAtEnd();
        rec.Read(fp.get());
        EXPECT_EQ(fp->IsEnded(), c.nSize < whole.Size());
        EXPECT_EQ(rec.m_nId, 42);
        ASSERT_EQ(rec.m_vItems.size(), c.vItems.size());
        for (size_t i = 0; i < c.vItems.size(); i++) {
            SCOPED_TRACE(i);
            const cVersionedRec& e = rec.m_vItems[i];
            EXPECT_EQ(e.m_nA, c.vItems[i].nA);
            EXPECT_EQ(e.m_nB, c.vItems[i].nB);
            EXPECT_EQ(e.m_dD, c.vItems[i].dD);
            EXPECT_EQ(e.m_str1, c.vItems[i].psz1);
            EXPECT_EQ(e.m_str2, c.vItems[i].psz2);
        }
    }
}

// Past the end of a file kept at its end, a block taken is null and the
// value-returning reads give 0 (what they would read is not there); the
// first read that does not fit stops the file there without refusing it.
// Three bytes: one byte read, then a 4-byte block wanted at byte 1.
TEST_F(RecordTest, ReadsPastTheEndOfAKeptFileGiveNothingAndZeros) {
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes({0x11, 0x22, 0x33}));
    fp->KeepFieldsAtEnd();
    EXPECT_EQ(fp->ReadU8(), 0x11);
    EXPECT_EQ(fp->Take(4), nullptr);
    EXPECT_TRUE(fp->IsFailed());
    EXPECT_TRUE(fp->IsEnded());
    EXPECT_EQ(fp->CutPosition(), 1u);
    EXPECT_EQ(fp->CutWanted(), 4u);
    EXPECT_EQ(fp->ReadI32(), 0);
    EXPECT_EQ(fp->ReadU8(), 0);
    EXPECT_EQ(fp->ReadI16(), 0);
    EXPECT_EQ(fp->ReadU32(), 0u);
    EXPECT_EQ(fp->ReadF64(), 0.0);
    EXPECT_TRUE(fp->IsEnded());
}

// A file kept at its end (the project's own files the player never writes)
// is read as far as it goes, and its report line says where it ended: the
// file's size, the byte where the read that did not fit began, and how many
// bytes that read wanted. The fields and strings from there on keep what
// they had.
TEST_F(RecordTest, AFileKeptAtItsEndNamesWhereItsLastReadStopped) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    // The versioned record's current body: the version at 0, the field count
    // at 4, the fields at 8 (4), 12 (4) and 16 (8), the string count at 24,
    // "hello" (length word and 6 bytes) at 28, "q" at 38; 44 bytes.
    cByteBuilder good;
    good.U32(854).Count(3).I32(7).I32(8).F64(2.25).Count(2).Str("hello").Str("q");
    ASSERT_EQ(good.Size(), 44u);
    struct CASE {
        const char* pszName;
        size_t nKeep;
        const char* pszLine;
        double dD;
        const char* pszStr1;
    } cases[] = {
        {"in the 8-byte field", 20, "it holds 20 bytes, and the read at byte 16 wants 8;", -3.5, "keep1"},
        {"in the first string's text", 35, "it holds 35 bytes, and the read at byte 32 wants 6;", 2.25, "keep1"},
        {"in the second string's length", 40, "it holds 40 bytes, and the read at byte 38 wants 4;", 2.25, "hello"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        ASSERT_TRUE(cByteBuilder(good).Cut(44 - c.nKeep).WriteFile(m_dir.File("cut.dat")));
        cVersionedRec rec;
        rec.SetSentinels();
        EXPECT_EQ(LoadKeptAtEnd(rec, "cut.dat"), 1);
        EXPECT_EQ(rec.m_nA, 7);
        EXPECT_EQ(rec.m_nB, 8);
        EXPECT_EQ(rec.m_dD, c.dD);
        EXPECT_EQ(rec.m_str1, c.pszStr1);
        EXPECT_EQ(rec.m_str2, "keep2");
        const std::vector<uint8_t> v = ReadHostFile(m_dir.File("Report_Game.txt"));
        const std::string strReport(v.begin(), v.end());
        EXPECT_NE(strReport.find(std::string("Data file cut.dat is cut short: ") + c.pszLine), std::string::npos)
            << strReport;
    }
    // A list count the bytes left cannot hold: the list record's id at 8,
    // its empty string table at 12, the count of 3 items at 16, nothing after
    // it. Each item takes at least its two counts (8 bytes): 24 are wanted
    // at byte 20, and the list keeps its items.
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    ASSERT_TRUE(cByteBuilder().U32(854).Count(1).I32(42).Count(0).Count(3).WriteFile(m_dir.File("list.dat")));
    cListRec rec;
    rec.m_vItems.resize(1);
    EXPECT_EQ(LoadKeptAtEnd(rec, "list.dat"), 1);
    EXPECT_EQ(rec.m_nId, 42);
    EXPECT_EQ(rec.m_vItems.size(), 1u);
    const std::vector<uint8_t> v = ReadHostFile(m_dir.File("Report_Game.txt"));
    const std::string strReport(v.begin(), v.end());
    EXPECT_NE(strReport.find("Data file list.dat is cut short: it holds 20 bytes, and the read at byte 20 wants 24;"),
              std::string::npos)
        << strReport;
}

// Keeping a file at its end forgives only its end: a file inconsistent in
// another way is refused as the plain load refuses it, also where a read
// after the fault runs into the end.
TEST_F(RecordTest, AFileKeptAtItsEndIsStillRefusedWhenDamagedOtherwise) {
    const cByteBuilder head = ListHead();
    const cByteBuilder item = ListItem();
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
    };
    std::vector<CASE> cases = {
        // The list's count is read after the failed fields, past the end.
        {"negative field count", cByteBuilder().U32(854).Count(-1)},
        {"field count above the registered", cByteBuilder().U32(854).Count(2).I32(7).I32(8).I32(9)},
        {"negative list count", cByteBuilder(head).Count(-1).Append(item)},
        {"negative string count in an item", cByteBuilder(head).Count(1).Count(0).Count(-1)},
        {"string length 0 in an item", cByteBuilder(head).Count(1).Count(0).Count(1).I32(0)},
        {"negative string length in an item", cByteBuilder(head).Count(1).Count(0).Count(1).I32(-3).Raw("ab")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(c.bytes.WriteFile(m_dir.File("bad.dat")));
        cListRec plain, kept;
        EXPECT_EQ(plain.Load("bad.dat"), 0);
        EXPECT_EQ(LoadKeptAtEnd(kept, "bad.dat"), 0);
    }
}

// A count word read at byte 0 of a file, its elements' smallest bodies 8
// bytes each: the count when the bytes after it can hold them, else 0. In a
// file kept at its end a count past the end stops the file there (not
// refused), naming the read at byte 4 and the bytes its bodies want; a
// negative count is refused in every file, kept or not.
TEST_F(RecordTest, ACountIsTakenOnlyWhenItsBodiesFitInTheBytesLeft) {
    struct CASE {
        const char* pszName;
        int32_t nCount;
        size_t nAfter;     // bytes after the count word
        bool bKeep;
        int nRead;         // what the count reads as
        bool bFailed, bEnded;
        size_t nWant;      // when ended: the bytes wanted at byte 4
    } cases[] = {
        {"3 bodies in 24 bytes", 3, 24, false, 3, false, false, 0},
        {"3 bodies in 24 bytes, kept", 3, 24, true, 3, false, false, 0},
        {"3 bodies in 23 bytes", 3, 23, false, 0, true, false, 0},
        {"3 bodies in 23 bytes, kept", 3, 23, true, 0, true, true, 24},
        {"2 bodies in 15 bytes, kept", 2, 15, true, 0, true, true, 16},
        {"none in no bytes, kept", 0, 0, true, 0, false, false, 0},
        {"-1", -1, 24, false, 0, true, false, 0},
        {"-1, kept", -1, 24, true, 0, true, false, 0},
        {"-2, kept", -2, 24, true, 0, true, false, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(cByteBuilder().Count(c.nCount).Fill(0x5A, c.nAfter).Bytes()));
        if (c.bKeep) fp->KeepFieldsAtEnd();
        EXPECT_EQ(fp->ReadCount(8), c.nRead);
        EXPECT_EQ(fp->IsFailed(), c.bFailed);
        EXPECT_EQ(fp->IsEnded(), c.bEnded);
        if (c.bEnded) {
            EXPECT_EQ(fp->CutPosition(), 4u);
            EXPECT_EQ(fp->CutWanted(), c.nWant);
        }
    }
}

// A string whose length runs past the end: not read (false), the string
// keeps what it had; in a file kept at its end the file stops there. The
// length word 6 ("abcde" and its zero) at byte 0, three of its bytes after it.
TEST_F(RecordTest, AStringCutByTheEndIsNotRead) {
    for (bool bKeep : {false, true}) {
        SCOPED_TRACE(bKeep ? "kept" : "plain");
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(cByteBuilder().I32(6).Raw("abc").Bytes()));
        if (bKeep) fp->KeepFieldsAtEnd();
        std::string s = "old";
        EXPECT_FALSE(fp->ReadString(s));
        EXPECT_EQ(s, "old");
        EXPECT_TRUE(fp->IsFailed());
        EXPECT_EQ(fp->IsEnded(), bKeep);
        if (bKeep) {
            EXPECT_EQ(fp->CutPosition(), 4u);
            EXPECT_EQ(fp->CutWanted(), 6u);
        }
    }
}

// A file kept at its end is still a file that must be there: a missing one
// is not read, and nothing is reported cut. A cut one's report line names
// the file, where it ends, and that the fields from there on keep what they
// had: the golden record cut after its first field (the version at 0, the
// field count at 4, m_nA at 8; the 2-byte words wanted at byte 12).
TEST_F(RecordTest, AKeptFileMustExistAndItsCutIsReportedInFull) {
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cGoldenRec rec;
    EXPECT_EQ(LoadKeptAtEnd(rec, "missing.dat"), 0);
    ASSERT_TRUE(cByteBuilder().U32(854).Count(3).I32(77).WriteFile(m_dir.File("cut.dat")));
    EXPECT_EQ(LoadKeptAtEnd(rec, "cut.dat"), 1);
    EXPECT_EQ(rec.m_nA, 77);
    const std::vector<uint8_t> v = ReadHostFile(m_dir.File("Report_Game.txt"));
    EXPECT_EQ(std::string(v.begin(), v.end()),
              "Data file cut.dat is cut short: it holds 12 bytes, and the read at byte 12 wants 4; the fields from "
              "there on keep what they had\n");
}

// Only a file being read stops at its end: a file being written that is
// read from (a caller's mistake) fails as before and is not saved.
TEST_F(RecordTest, AWrittenFileIsNeverKeptAtItsEnd) {
    cDataFile* fp = CreateDataFile("new.dat");
    ASSERT_NE(fp, nullptr);
    fp->KeepFieldsAtEnd();
    EXPECT_EQ(fp->ReadU8(), 0);
    EXPECT_TRUE(fp->IsFailed());
    EXPECT_FALSE(fp->IsEnded());
    EXPECT_EQ(CloseDataFile(fp), 0);
}

// The list reader with a maker of its own (one that marks what it makes):
// the list is emptied first, even where its count is refused, and a refused
// file's list holds only the elements read before the fault; a kept file's
// list the file ends in is filled up to its count with what the maker makes.
// Each item body is 36 bytes (see ListItem); the list starts with 4 old
// elements whose m_nA is 99.
TEST_F(RecordTest, AListIsMadeByItsMakerAndEmptiedFirst) {
    const cByteBuilder item = ListItem();
    const int32_t MADE = -1, OLD = 99;   // the maker's m_nA (SetSentinels), the old elements'
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
        bool bKeep;
        std::vector<int32_t> vA;   // m_nA of each element after the read
        int32_t nB1;               // m_nB of element 1, when there is one
    } cases[] = {
        {"two whole items", cByteBuilder().Count(2).Append(item).Append(item), false, {1, 1}, 2},
        {"negative count", cByteBuilder().Count(-1).Append(item), false, {}, 0},
        {"negative count, kept", cByteBuilder().Count(-1).Append(item), true, {}, 0},
        {"missing count", cByteBuilder(), false, {}, 0},
        {"missing count, kept", cByteBuilder(), true, {OLD, OLD, OLD, OLD}, 0},
        // Refused in item 1, after its m_nA: the short read of m_nB gives 0,
        // and no element is made after it.
        {"3 counted, the file ends in item 1", cByteBuilder().Count(3).Append(item).Count(3).I32(1), false, {1, 1}, 0},
        // Item 1 ends after its field count and m_nA: its m_nB is the maker's.
        {"3 counted, the file ends in item 1, kept", cByteBuilder().Count(3).Append(item).Count(3).I32(1), true,
         {1, 1, MADE}, -2},
        {"3 counted, 1 there, kept", cByteBuilder().Count(3).Append(item), true, {1, MADE, MADE}, -2},
        // Two made after the one the file ends in.
        {"4 counted, the file ends in item 1, kept", cByteBuilder().Count(4).Append(item).Count(3).I32(1), true,
         {1, 1, MADE, MADE}, -2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        nFileVer = DATA_VERSION;
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(c.bytes.Bytes()));
        if (c.bKeep) fp->KeepFieldsAtEnd();
        std::vector<cVersionedRec> list(4);
        for (cVersionedRec& e : list) e.m_nA = OLD;
        ReadRecordList(fp.get(), list, [] {
            cVersionedRec e;
            e.SetSentinels();
            return e;
        });
        std::vector<int32_t> vA;
        for (const cVersionedRec& e : list) vA.push_back(e.m_nA);
        EXPECT_EQ(vA, c.vA);
        if (list.size() > 1) {
            EXPECT_EQ(list[1].m_nB, c.nB1);
        }
    }
}

TEST_F(RecordTest, NestedListsRoundTrip) {
    cListRec rec;
    rec.m_nId = 9;
    for (int i = 0; i < 3; i++) {
        cVersionedRec e;
        e.m_nA = i;
        e.m_dD = i * 0.5;
        e.m_str2 = std::string(static_cast<size_t>(i), 'z');
        rec.m_vItems.push_back(e);
    }
    ASSERT_EQ(rec.Save("n.dat"), 1);
    cListRec back;
    ASSERT_EQ(back.Load("n.dat"), 1);
    ASSERT_EQ(back.m_vItems.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(back.m_vItems[i].m_nA, i);
        EXPECT_EQ(back.m_vItems[i].m_dD, i * 0.5);
        EXPECT_EQ(back.m_vItems[i].m_str2, std::string(static_cast<size_t>(i), 'z'));
    }
}

TEST_F(RecordTest, CarriageReturnsAreStrippedWhileTheFlagIsSet) {
    cByteBuilder b;
    b.U32(854).Count(0).Count(1).Str("a\r\nb");
    ASSERT_TRUE(b.WriteFile(m_dir.File("cr.dat")));
    cVersionedRec rec;
    rec.m_str2 = "x\r\ry";  // not read from the file, stripped all the same
    bDelCR = 1;
    ASSERT_EQ(rec.Load("cr.dat"), 1);
    EXPECT_EQ(rec.m_str1, "a\nb");
    EXPECT_EQ(rec.m_str2, "xy");

    bDelCR = 0;
    cVersionedRec keep;
    ASSERT_EQ(keep.Load("cr.dat"), 1);
    EXPECT_EQ(keep.m_str1, "a\r\nb");

    keep.StripCR();
    EXPECT_EQ(keep.m_str1, "a\nb");
}

// A record whose writer fails half way, as a failed disk write would.
class cFailingRec : public cGoldenRec {
public:
    void Write(cDataFile* fp) override {
        cRecord::Write(fp);
        fp->Fail();
    }
};

TEST_F(RecordTest, FailedSaveLeavesTheOldFileWhole) {
    cGoldenRec old;
    old.m_nA = 1;
    old.m_strD = "old";
    ASSERT_EQ(old.Save("keep.dat"), 1);
    const std::vector<uint8_t> before = ReadHostFile(m_dir.File("keep.dat"));

    cFailingRec failing;
    failing.m_nA = 2;
    EXPECT_EQ(failing.Save("keep.dat"), 0);
    EXPECT_EQ(ReadHostFile(m_dir.File("keep.dat")), before);
    EXPECT_FALSE(m_dir.Exists("keep.dat.tmp"));

    // The temporary file cannot be made.
    ASSERT_TRUE(m_dir.MakeDir("keep.dat.tmp"));
    cGoldenRec other;
    other.m_nA = 3;
    EXPECT_EQ(other.Save("keep.dat"), 0);
    EXPECT_EQ(ReadHostFile(m_dir.File("keep.dat")), before);

    // The rename cannot replace the target (a folder that is not empty).
    ASSERT_TRUE(m_dir.MakeDir("dir.dat/inside"));
    EXPECT_EQ(other.Save("dir.dat"), 0);
    EXPECT_FALSE(m_dir.Exists("dir.dat.tmp"));

    // A good save still replaces the file.
    cGoldenRec good;
    good.m_nA = 4;
    ASSERT_EQ(good.Save("new.dat"), 1);
    ASSERT_EQ(good.Save("new.dat"), 1);
    cGoldenRec back;
    ASSERT_EQ(back.Load("new.dat"), 1);
    EXPECT_EQ(back.m_nA, 4);
}

// A save the file system refuses (a folder that takes no new file, a full
// disk, a name that cannot be replaced) fails and leaves the old file as it
// was, with no temporary file beside it; once the fault is gone the next
// save goes through.
TEST_F(RecordTest, ASaveTheFileSystemRefusesKeepsTheOldFile) {
    cGoldenRec old;
    old.m_nA = 1;
    old.m_strD = "old";
    ASSERT_EQ(old.Save("kept.dat"), 1);
    const std::vector<uint8_t> before = ReadHostFile(m_dir.File("kept.dat"));
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cGoldenRec next;
        next.m_nA = 2;
        {
            cFsFault fault(f.nFault, "kept.dat");
            EXPECT_EQ(next.Save("kept.dat"), 0);
            EXPECT_EQ(ReadHostFile(m_dir.File("kept.dat")), before);
            EXPECT_FALSE(m_dir.Exists("kept.dat.tmp"));
            // Another file is not touched by the fault.
            EXPECT_EQ(next.Save("other.dat"), 1);
        }
        ASSERT_EQ(next.Save("kept.dat"), 1);
        cGoldenRec back;
        ASSERT_EQ(back.Load("kept.dat"), 1);
        EXPECT_EQ(back.m_nA, 2);
        ASSERT_EQ(old.Save("kept.dat"), 1);
    }
}

TEST_F(RecordTest, MissingFileLeavesTheVersionVariables) {
    nFileVer = 123;
    bFileVerErr = 1;
    cGoldenRec rec;
    EXPECT_EQ(rec.Load("nothing.dat"), 0);
    EXPECT_EQ(rec.Load(""), 0);  // opens "err", which is missing too
    EXPECT_EQ(nFileVer, 123u);
    EXPECT_EQ(bFileVerErr, 1);
}

TEST_F(RecordTest, ClearCopyAndAssignTouchOnlyRegisteredMembers) {
    cGoldenRec a;
    a.m_nA = 5;
    a.m_wB[0] = 6;
    a.m_wB[1] = 7;
    a.m_byC = 8;
    a.m_strD = "d";
    a.m_nUnregistered = 99;

    cGoldenRec b;
    b.CopyFields(a);
    EXPECT_EQ(b.m_nA, 5);
    EXPECT_EQ(b.m_wB[1], 7);
    EXPECT_EQ(b.m_byC, 8);
    EXPECT_EQ(b.m_strD, "d");
    EXPECT_EQ(b.m_nUnregistered, 55);

    cGoldenRec c;
    c = a;  // base assignment then the members
    EXPECT_EQ(c.m_nA, 5);
    c.RegisterFields(854);
    ASSERT_EQ(c.FieldTable().size(), 3u);
    for (const FIELDDATA& fd : c.FieldTable()) {
        EXPECT_EQ(fd.lpOwner, &c);
        const char* p = static_cast<const char*>(fd.lpData);
        EXPECT_TRUE(p >= reinterpret_cast<const char*>(&c) && p < reinterpret_cast<const char*>(&c + 1));
    }
    for (const STRINGDATA& sd : c.StringTable()) EXPECT_TRUE(sd.lpStr == &c.m_strD || sd.lpStr == &c.m_strE);
    c.m_strD = "changed";
    c.m_wB[0] = -1;
    EXPECT_EQ(a.m_strD, "d");
    EXPECT_EQ(a.m_wB[0], 6);

    a.Clear();
    EXPECT_EQ(a.m_nA, 0);
    EXPECT_EQ(a.m_wB[0], 0);
    EXPECT_EQ(a.m_wB[1], 0);
    EXPECT_EQ(a.m_byC, 0);
    EXPECT_EQ(a.m_strD, "");
    EXPECT_EQ(a.m_nUnregistered, 99);
}

TEST_F(RecordTest, RecordsRegisteringHeapMemoryKeepTheirOwnBuffers) {
    // Many instances, each with its own buffer: every one reads and writes
    // its own elements, never another's.
    std::vector<cHeapRec> v(12);
    for (size_t i = 0; i < v.size(); i++) {
        v[i].m_nA = static_cast<int32_t>(i);
        v[i].m_vW = {static_cast<int16_t>(i * 3), static_cast<int16_t>(i * 3 + 1), static_cast<int16_t>(i * 3 + 2)};
        v[i].m_strName = std::string(i + 1, 'h');
    }
    for (size_t i = 0; i < v.size(); i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(v[i].Save("h.dat"), 1);
        const std::vector<uint8_t> bytes = ReadHostFile(m_dir.File("h.dat"));
        cByteBuilder want;
        want.U32(854).Count(2).I32(static_cast<int32_t>(i));
        want.I16(static_cast<int16_t>(i * 3)).I16(static_cast<int16_t>(i * 3 + 1)).I16(static_cast<int16_t>(i * 3 + 2));
        want.Count(1).Str(std::string(i + 1, 'h'));
        EXPECT_EQ(bytes, want.Bytes());
        cHeapRec back;
        ASSERT_EQ(back.Load("h.dat"), 1);
        EXPECT_EQ(back.m_vW, v[i].m_vW);
        EXPECT_EQ(back.m_nA, v[i].m_nA);
        EXPECT_EQ(back.m_strName, v[i].m_strName);
        cHeapRec copy;
        copy.CopyFields(v[i]);
        EXPECT_EQ(copy.m_vW, v[i].m_vW);
        copy.Clear();
        EXPECT_EQ(copy.m_vW, std::vector<int16_t>(3, 0));
        EXPECT_EQ(v[i].m_vW[2], static_cast<int16_t>(i * 3 + 2));
    }
}

TEST_F(RecordTest, RecordsRegisteringByTheirOwnStateWriteWhatTheirStateSays) {
    // Instances in different states among the first ones a class meets: each
    // writes its own layout.
    struct CASE {
        int8_t byFlag;
        int nFields;
    };
    const CASE cases[] = {{0, 2}, {1, 3}, {0, 2}, {1, 3}, {1, 3}, {0, 2}, {0, 2}, {1, 3}};
    std::vector<cStateRec> v(std::size(cases));
    for (size_t i = 0; i < v.size(); i++) {
        SCOPED_TRACE(i);
        v[i].m_byFlag = cases[i].byFlag;
        v[i].m_nExtra = 100 + static_cast<int32_t>(i);
        v[i].m_nTail = 7;
        ASSERT_EQ(v[i].Save("st.dat"), 1);
        const std::vector<uint8_t> bytes = ReadHostFile(m_dir.File("st.dat"));
        ASSERT_GE(bytes.size(), 8u);
        EXPECT_EQ(bytes[4], cases[i].nFields);
        cByteBuilder want;
        want.U32(854).Count(cases[i].nFields).U8(static_cast<uint8_t>(cases[i].byFlag));
        if (cases[i].byFlag) want.I32(100 + static_cast<int32_t>(i));
        want.I32(7).Count(0);
        EXPECT_EQ(bytes, want.Bytes());
    }
}

TEST_F(RecordTest, MemoryReaderReadsInIsolation) {
    // A body without a version word, read with the version the caller sets.
    cByteBuilder b;
    b.Count(2).I32(7).I16(3).Count(1).Str("m");
    nFileVer = 0;
    cDataFile* fp = cDataFile::FromBytes(b.Bytes());
    cVersionedRec rec;
    rec.Read(fp);
    EXPECT_FALSE(fp->IsFailed());
    EXPECT_EQ(fp->BytesLeft(), 0u);
    EXPECT_EQ(CloseDataFile(fp), 1);
    EXPECT_EQ(rec.m_nA, 7);
    EXPECT_EQ(rec.m_str1, "m");

    // Reads past the end fail the stream and give zeros.
    cDataFile* fp2 = cDataFile::FromBytes({1, 2});
    EXPECT_EQ(fp2->ReadI32(), 0);
    EXPECT_TRUE(fp2->IsFailed());
    EXPECT_EQ(fp2->ReadU8(), 0);
    EXPECT_EQ(CloseDataFile(fp2), 0);
}

// What a read builds is charged to its file: the total may reach the budget
// but not pass it; passing it fails the stream and marks the file.
TEST_F(RecordTest, ReadsPastTheMemoryBudgetFailAndMarkTheFile) {
    struct CASE {
        const char* szWhat;
        uint64_t nBudget;
        std::vector<uint64_t> vCharges;
        bool bLastOk;
    };
    const CASE aCase[] = {
        // 60 + 40 = 100: exactly the budget.
        {"up to the budget", 100, {60, 40}, true},
        // 60 + 40 + 1 = 101: one byte past it.
        {"one byte past", 100, {60, 40, 1}, false},
        // A single charge larger than the budget.
        {"one large charge", 100, {101}, false},
        // (2^64 - 3) + 5 wraps to 2 in 64 bits; saturated it is 2^64 - 1,
        // past a budget of 2^64 - 2.
        {"a wrapping total", UINT64_MAX - 1, {UINT64_MAX - 2, 5}, false},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.szWhat);
        bFileMemErr = 0;
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes({}));
        fp->SetMemoryBudget(c.nBudget);
        bool bOk = true;
        for (uint64_t n : c.vCharges) bOk = fp->Charge(n);
        EXPECT_EQ(bOk, c.bLastOk);
        EXPECT_EQ(fp->IsFailed(), !c.bLastOk);
        EXPECT_EQ(bFileMemErr, c.bLastOk ? 0 : 1);
    }
    // The next file read starts with a clear mark.
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes({}));
    EXPECT_EQ(bFileMemErr, 0);
}

// A list count is charged at the elements' size in memory before any is
// made: 3 elements of 10 bytes in memory are 30 bytes.
TEST_F(RecordTest, ListCountsAreChargedAtTheirSizeInMemory) {
    cByteBuilder b;
    b.Count(3).I32(1).I32(2).I32(3);
    for (uint64_t nBudget : {30u, 29u}) {
        SCOPED_TRACE(nBudget);
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(b.Bytes()));
        fp->SetMemoryBudget(nBudget);
        const int n = fp->ReadCount(4, 10);
        EXPECT_EQ(n, nBudget == 30 ? 3 : 0);
        EXPECT_EQ(fp->IsFailed(), nBudget != 30);
        EXPECT_EQ(fp->Charged(), 30u);
    }
    // 2 elements of 2^63 bytes are 2^64: saturated, past any budget.
    cByteBuilder two;
    two.Count(2).I32(0).I32(0);
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(two.Bytes()));
    fp->SetMemoryBudget(UINT64_MAX - 1);
    EXPECT_EQ(fp->ReadCount(4, size_t{1} << 63), 0);
    EXPECT_TRUE(fp->IsFailed());
    EXPECT_EQ(fp->Charged(), UINT64_MAX);
}

// Every kind of write, in sizes from one byte to past the writer's whole
// buffer, lands in the file in order: the bytes are followed by hand, so a
// byte lost or repeated while the buffer grows or is handed to the file
// shows.
TEST_F(RecordTest, MixedWritesOfEverySizeLandInOrder) {
    cDataFile* fp = CreateDataFile("mixed.dat");
    ASSERT_NE(fp, nullptr);
    std::vector<uint8_t> want = {0x56, 0x03, 0x00, 0x00};  // the version word, 854
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) want.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    for (uint32_t i = 0; i < 3000; ++i) {
        fp->WriteU8(static_cast<uint8_t>(i));
        want.push_back(static_cast<uint8_t>(i));
        fp->WriteI32(static_cast<int32_t>(i * 40503u));
        put32(i * 40503u);
        std::string s(i % 70, static_cast<char>('a' + i % 26));
        fp->WriteString(s);
        put32(static_cast<uint32_t>(s.empty() ? 1 : s.size() + 1));
        if (!s.empty()) {
            want.insert(want.end(), s.begin(), s.end());
            want.push_back(0);
        }
        const size_t nReserve = (i * 37) % 301;
        uint8_t* p = fp->Reserve(nReserve);
        ASSERT_NE(p, nullptr);
        for (size_t k = 0; k < nReserve; ++k) {
            p[k] = static_cast<uint8_t>(k ^ i);
            want.push_back(static_cast<uint8_t>(k ^ i));
        }
        if (i % 500 == 499) {
            // Now and then a block the size of the whole buffer or more.
            std::vector<uint8_t> big(i == 2999 ? 300000 : 5000 + i, static_cast<uint8_t>(i / 500));
            big.front() = 0xEE;
            big.back() = 0xDD;
            ASSERT_TRUE(fp->WriteBytes(big.data(), big.size()));
            want.insert(want.end(), big.begin(), big.end());
        }
    }
    ASSERT_EQ(CloseDataFile(fp), 1);
    EXPECT_GT(want.size(), size_t{3} << 18);  // more than three whole buffers
    EXPECT_EQ(ReadHostFile(m_dir.File("mixed.dat")), want);
}

}  // namespace
