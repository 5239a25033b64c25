// Value lists of the project files: bytes, integers and strings, each a
// count then the values.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ProjectTestUtil.h"
#include "project/ValueListIO.h"

namespace {

class ValueListIOTest : public cProjectTest {};

// Strings in a list are written at their full length, as every string of a
// record is: a text of 6000 bytes keeps all of them, the double-byte
// character at the end included.
TEST_F(ValueListIOTest, StringsAreWrittenAtTheirFullLength) {
    std::string strLong(5998, 'a');
    strLong += "\x82\xA0";   // a double-byte character past the old 5119-byte cut
    cChkVector<std::string> v;
    v.push_back(strLong);
    v.push_back("");
    v.push_back("x");
    cDataFile* fp = CreateDataFile("list.dat");
    ASSERT_NE(fp, nullptr);
    WriteStringList(fp, v);
    ASSERT_EQ(CloseDataFile(fp), 1);

    // version, count 3, then length words of 6001, 1 and 2.
    cByteBuilder b;
    b.U32(DATA_VERSION).Count(3).Str(strLong).Str("").Str("x");
    EXPECT_EQ(ReadHostFile(Host("list.dat")), b.Bytes());

    std::unique_ptr<cDataFile> in(OpenDataFile("list.dat"));
    ASSERT_NE(in, nullptr);
    cChkVector<std::string> w;
    ReadStringList(in.get(), w);
    EXPECT_FALSE(in->IsFailed());
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], strLong);
    EXPECT_EQ(w[1], "");
    EXPECT_EQ(w[2], "x");
}

}  // namespace

// In a project file kept at its end, a list whose values the file no longer
// holds (its count says more than the bytes left) keeps what it had; the
// same bytes in any other file are refused.
TEST_F(ValueListIOTest, AListPastTheEndOfAKeptFileKeepsItsValues) {
    struct CASE {
        const char* pszName;
        cByteBuilder bytes;
        std::function<void(cDataFile*)> read;
        std::function<bool()> kept;
    };
    cChkVector<uint8_t> vByte;
    cChkVector<int32_t> vInt;
    cChkVector<std::string> vStr;
    const CASE aCase[] = {
        // Three bytes counted, one there.
        {"bytes", cByteBuilder().Count(3).U8(9), [&](cDataFile* fp) { ReadByteList(fp, vByte); },
         [&] { return vByte == cChkVector<uint8_t>{5, 6}; }},
        // Three integers counted, one there.
        {"integers", cByteBuilder().Count(3).I32(9), [&](cDataFile* fp) { ReadIntList(fp, vInt); },
         [&] { return vInt == cChkVector<int32_t>{5, 6}; }},
        // Two strings counted (at least 8 bytes), 6 bytes there.
        {"strings", cByteBuilder().Count(2).Str("z"), [&](cDataFile* fp) { ReadStringList(fp, vStr); },
         [&] { return vStr == cChkVector<std::string>{"five", "six"}; }},
    };
    for (bool bKeep : {true, false}) {
        for (const CASE& c : aCase) {
            SCOPED_TRACE(testing::Message() << c.pszName << (bKeep ? " kept" : " refused"));
            vByte = {5, 6};
            vInt = {5, 6};
            vStr = {"five", "six"};
            std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(c.bytes.Bytes()));
            if (bKeep) fp->KeepFieldsAtEnd();
            c.read(fp.get());
            EXPECT_TRUE(fp->IsFailed());
            EXPECT_EQ(fp->IsEnded(), bKeep);
            if (bKeep) {
                EXPECT_TRUE(c.kept());
            }
        }
    }
}

// A string of a list that the file's end cuts (its length says 10, 2 bytes
// are left) stops a kept file there: the file still counts as read and the
// list holds the strings its count made, empty as every new one starts
// (none of the three strings the list held before comes back, not even past
// the cut). Any other file is refused. A length of 0 cannot come from a
// writer (a string is written with its end byte): every file refuses it.
TEST_F(ValueListIOTest, AStringCutByTheEndStopsAKeptFileAndALengthOfNoneIsRefused) {
    const struct {
        const char* pszName;
        cByteBuilder bytes;
        bool bKeep;
        bool bEnded;               // stopped at the end (else refused)
        cChkVector<std::string> vAfter;
    } aCase[] = {
        {"cut, kept", cByteBuilder().Count(1).I32(10).Raw("ab"), true, true, {""}},
        {"cut, refused", cByteBuilder().Count(1).I32(10).Raw("ab"), false, false, {""}},
        // Three counted (12 bytes left hold them): "z" read, the second cut.
        {"second of three cut, kept", cByteBuilder().Count(3).Str("z").I32(10).Raw("ab"), true, true, {"z", "", ""}},
        {"length 0, kept", cByteBuilder().Count(1).I32(0).Raw("abcd"), true, false, {""}},
        {"length 0", cByteBuilder().Count(1).I32(0).Raw("abcd"), false, false, {""}},
    };
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.pszName);
        cChkVector<std::string> v = {"five", "six", "seven"};
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(c.bytes.Bytes()));
        if (c.bKeep) fp->KeepFieldsAtEnd();
        ReadStringList(fp.get(), v);
        EXPECT_TRUE(fp->IsFailed());
        EXPECT_EQ(fp->IsEnded(), c.bEnded);
        if (c.bEnded) {
            EXPECT_EQ(v, c.vAfter);
        }
    }
}

// Where a kept file's end cuts a string of a list: at the end of its length
// word, wanting the whole string with its end byte. A string of only its end
// byte is cut the same way when that byte is missing: nothing reads an empty
// string that the file does not hold.
TEST_F(ValueListIOTest, AStringCutByTheEndIsPlacedAtItsLengthAndWantsItAll) {
    const struct {
        const char* pszName;
        cByteBuilder bytes;
        size_t nPos;
        size_t nWant;
    } aCase[] = {
        // count 4 bytes, length 4: the string at 8.
        {"ten bytes, two there", cByteBuilder().Count(1).I32(10).Raw("ab"), 8, 10},
        {"its end byte only, missing", cByteBuilder().Count(1).I32(1), 8, 1},
        // count 4, "z" 4 + 2, the length 4: the second string at 14.
        {"the second of two", cByteBuilder().Count(2).Str("z").I32(3).Raw("ab"), 14, 3},
    };
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.pszName);
        cChkVector<std::string> v = {"five"};
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(c.bytes.Bytes()));
        fp->KeepFieldsAtEnd();
        ReadStringList(fp.get(), v);
        EXPECT_TRUE(fp->IsEnded());
        EXPECT_EQ(fp->CutPosition(), c.nPos);
        EXPECT_EQ(fp->CutWanted(), c.nWant);
    }
}
