/*
 * Checks how a system ini text is read over its defaults: each test takes the standard item list,
 * fills an INIDATA with SetIniDefault and then parses a byte buffer with ParseSystemIni. The table
 * cases pin down the text's syntax and ranges, with a result of 1 only where "Exit" was reached.
 * The last tests show that an item sets the field at its list position, whatever its key, and that
 * a short list zeroes the fields it leaves out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "project/SystemIni.h"

namespace {

// One table row: the input text, the expected return value and every field expected after the
// parse.
struct INICASE {
    const char* pszName;
    std::string strFile;
    // 1 where the parse reached an "Exit" key, 0 otherwise; fields read before the end still keep
    // their values, as in NoExitFails.
    int nResult;
    int nDirect3D, nWindowMode, nBpp, nShowFps;
    const char* pszFreeStage;
};

class SystemIniTable : public ::testing::TestWithParam<INICASE> {};

TEST_P(SystemIniTable, ReadsSettingsOverDefaults) {
    const INICASE& c = GetParam();
    auto items = GetStandardIniItems();
    INIDATA ini;
    // Must come before the parse: fields the text never names keep these defaults, which the rows
    // show as Direct3D 2, WindowMode 0, Bpp 0, ShowFps 1 and an empty FreeStage.
    SetIniDefault(ini, items);
    // The length is passed on its own, so the ZeroByteEnds row can hold a zero byte, at which the
    // parse stops with "Exit" unseen yet returns 1.
    int r = ParseSystemIni(reinterpret_cast<const uint8_t*>(c.strFile.data()), c.strFile.size(), ini, items);
    EXPECT_EQ(r, c.nResult);
    EXPECT_EQ(ini.nDirect3D, c.nDirect3D);
    EXPECT_EQ(ini.nWindowMode, c.nWindowMode);
    EXPECT_EQ(ini.nBpp, c.nBpp);
    EXPECT_EQ(ini.nShowFps, c.nShowFps);
    EXPECT_STREQ(ini.szFreeStage, c.pszFreeStage);
    EXPECT_EQ(ini.nDD_FontCache, 1);   // never named: keeps its default
}

// One 'a' and 258 'b's make 259 bytes, the longest FreeStage the rows accept; the 260-byte value
// leaves the default.
const std::string strLongName = "a" + std::string(258, 'b');   // 259 bytes: accepted
const std::string strLongPath = strLongName + "\n";
const std::string strTooLong = std::string(260, 'c');                  // 260 bytes: ignored

// Each row's pszName becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemIniTable,
    ::testing::Values(
        INICASE{"TwoKeys", "Direct3D=0\nWindowMode=1\nExit\n", 1, 0, 1, 0, 1, ""},
        INICASE{"BlanksAroundEqual", "Bpp = 16\nExit\n", 1, 2, 0, 0, 1, ""},
        // A value ends at a blank, a tab or '/'; what follows on the line is
        // the next key.
        INICASE{"BlankThenKey", "Bpp=16 WindowMode=1\nExit\n", 1, 2, 1, 16, 1, ""},
        INICASE{"TabThenKey", "Bpp=16\tWindowMode=1\nExit\n", 1, 2, 1, 16, 1, ""},
        // Blanks and tabs before a key are passed over.
        INICASE{"TabBeforeKey", "\tBpp=16\n \tWindowMode=1\nExit\n", 1, 2, 1, 16, 1, ""},
        INICASE{"SlashThenKey", "ShowFps=2/WindowMode=1\nExit\n", 1, 2, 1, 0, 2, ""},
        INICASE{"ExitAfterSlash", "Bpp=16/Exit\n", 1, 2, 0, 16, 1, ""},
        INICASE{"ExitAfterSlashAtTheEnd", "Bpp=16/Exit", 1, 2, 0, 16, 1, ""},
        INICASE{"ThreeOnALine", "Direct3D=0 WindowMode=1\tBpp=32 Exit\n", 1, 0, 1, 32, 1, ""},
        // A comment's words run together into a key that nothing matches,
        // also where it holds an '='.
        INICASE{"CommentAfterValue", "ShowFps=2// small text Bpp=8\nExit\n", 1, 2, 0, 0, 2, ""},
        INICASE{"CommentLine", "/ WindowMode=1\nExit\n", 1, 2, 0, 0, 1, ""},
        // '/' is part of a key: "Exit" with a comment after it is no end.
        INICASE{"ExitWithACommentIsNoEnd", "Bpp=16\nExit / end\n", 0, 2, 0, 16, 1, ""},
        INICASE{"SlashInsideAKey", "Bp/p=16\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"LaterLineWins", "Bpp=16\nBpp=32\nExit\n", 1, 2, 0, 32, 1, ""},
        INICASE{"LowerCaseExitDoesNotEnd", "Bpp=16\nexit\n", 0, 2, 0, 16, 1, ""},
        INICASE{"NoExitFails", "Bpp=16\n", 0, 2, 0, 16, 1, ""},
        INICASE{"ExitWithoutNewline", "Bpp=16\nExit", 1, 2, 0, 16, 1, ""},
        INICASE{"CrLf", "Bpp=16\r\nFreeStage=data\\stg4\\a.stg4\r\nExit\r\n", 1, 2, 0, 16, 1, "data\\stg4\\a.stg4\r"},
        INICASE{"ZeroByteEnds", std::string("Bpp=16\n\0Bpp=8\n", 14), 1, 2, 0, 16, 1, ""},
        INICASE{"NonNumeric", "Bpp=abc\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"Negative", "WindowMode=-3\nExit\n", 1, 2, -3, 0, 1, ""},
        INICASE{"LongDigitsSaturate", "Bpp=99999999999999999999\nWindowMode=-99999999999999\nExit\n", 1, 2, INT_MIN, INT_MAX,
                1, ""},
        INICASE{"OneCharFreeStageIgnored", "FreeStage=a\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"LongFreeStage", "FreeStage=" + strLongPath + "Exit\n", 1, 2, 0, 0, 1, strLongName.c_str()},
        INICASE{"TooLongFreeStageIgnored", "FreeStage=" + strTooLong + "\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"UnknownKeysAndLinesWithoutEqual", "Foo=1\njunk\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"HugeKeyIsCut", std::string(5000, 'k') + "=1\nExit\n", 1, 2, 0, 0, 1, ""},
        INICASE{"EmptyFile", "", 0, 2, 0, 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Index 2 is the item filling nBpp and index 8 the one filling szFreeStage: after the rename
// "Depth=16" sets nBpp, while "Bpp=8" matches no key and leaves it 16.
TEST(SystemIni, KeysFollowTheListPositionNotTheName) {
    auto items = GetStandardIniItems();
    items[2].strKey = "Depth";   // a project that renamed "Bpp"
    items[8].strValue = "data\\stg4\\start.stg4";
    INIDATA ini;
    SetIniDefault(ini, items);
    EXPECT_STREQ(ini.szFreeStage, "data\\stg4\\start.stg4");
    std::string s = "Depth=16\nBpp=8\nExit\n";
    EXPECT_EQ(ParseSystemIni(reinterpret_cast<const uint8_t*>(s.data()), s.size(), ini, items), 1);
    EXPECT_EQ(ini.nBpp, 16);
}

// The 4000 digits are cut at the value buffer, and what is left still overflows, so the value
// saturates to INT_MAX.
TEST(SystemIni, HugeValueIsCutAtItsBuffer) {
    auto items = GetStandardIniItems();
    INIDATA ini;
    SetIniDefault(ini, items);
    std::string s = "Bpp=" + std::string(4000, '7') + "\nExit\n";
    EXPECT_EQ(ParseSystemIni(reinterpret_cast<const uint8_t*>(s.data()), s.size(), ini, items), 1);
    EXPECT_EQ(ini.nBpp, INT_MAX);
}

// A list of one item sets only nDirect3D from it; SetIniDefault still zeroes nBpp, overwriting the
// 99 set before.
TEST(SystemIni, ShortKeyListLeavesTheRestZero) {
    std::vector<INIITEM> items = {{"Direct3D", 1, ""}};
    INIDATA ini;
    ini.nBpp = 99;
    SetIniDefault(ini, items);
    EXPECT_EQ(ini.nDirect3D, 1);
    EXPECT_EQ(ini.nBpp, 0);
}

}  // namespace
