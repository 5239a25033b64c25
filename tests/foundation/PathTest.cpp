// File-name functions on data paths (Shift-JIS, backslashes, relative to the
// current directory).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/Path.h"
#include "foundation/Text.h"
#include "platform/FileSystem.h"
#include "support/StopRun.h"
#include "support/TempDir.h"

namespace {

// Each case runs StripPath on a char buffer and on a std::string, so both overloads must give the
// same name for the same input.
TEST(PathTest, StripPathKeepsTheNameAndRespectsTrailBytes) {
    struct CASE {
        const char* pszIn;
        const char* pszWant;
    };
    // The cases starting with the two-byte character show that a 0x5C second byte is not taken for
    // a backslash separator, while a real backslash right after that character still is.
    const CASE cases[] = {
        {"a\\b\\c.txt", "c.txt"},
        {"\x83\x5C" "abc", "\x83\x5C" "abc"},                  // one katakana with trail 0x5C
        {"dir\\\x83\x5C\x83\x5C.bmp", "\x83\x5C\x83\x5C.bmp"},
        {"\x83\x5C\\x.bmp", "x.bmp"},
        {"dir\\", "dir\\"},                                    // a final backslash is no separator
        {"a", "a"},
        {"", ""},
        // '/' separates too: a stage named on the command line.
        {"games/mine/data/stage/s1.stg4", "s1.stg4"},
        {"/home/p/data\\stage/s1.stg4", "s1.stg4"},
        {"data\\stage/", "stage/"},                            // nor is a final '/'
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszIn);
        char buf[MAX_PATH_SIZE];
        std::strcpy(buf, c.pszIn);
        StripPath(buf);
        EXPECT_STREQ(buf, c.pszWant);
        std::string s = c.pszIn;
        StripPath(s);
        EXPECT_EQ(s, c.pszWant);
    }
}

// Each case checks three functions against one input. A dot counts only when it lies after the
// last '\\' or '/'. That is why "dir.d\\file" and "my.games/stage" return 0 from every call.
TEST(PathTest, ExtensionsAreSearchedAfterTheLastSeparator) {
    struct CASE {
        const char* pszIn;
        const char* pszExt;       // for ChangeExtension
        int nChange;
        const char* pszChanged;
        int nRemove;
        const char* pszRemoved;
        const char* pszGetExt;    // null: none
    };
    const CASE cases[] = {
        {"a.b.c", "x", 1, "a.b.x", 1, "a.b", "c"},
        {"a.b.c", nullptr, 1, "a.b", 1, "a.b", "c"},
        {"noext", "x", 0, "noext", 0, "noext", nullptr},
        {"dir.d\\file", "x", 0, "dir.d\\file", 0, "dir.d\\file", nullptr},
        {"dir.d\\file.bmp", "png", 1, "dir.d\\file.png", 1, "dir.d\\file", "bmp"},
        {"c01-1.", "stg4", 1, "c01-1.stg4", 1, "c01-1", ""},
        {"\x83\x5C.txt", "x", 1, "\x83\x5C.x", 1, "\x83\x5C", "txt"},
        {"my.games/stage", "x", 0, "my.games/stage", 0, "my.games/stage", nullptr},
        {"my.games/s1.stg4", "rpl4", 1, "my.games/s1.rpl4", 1, "my.games/s1", "stg4"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszIn);
        char dst[MAX_PATH_SIZE];
        // When there is no extension, ChangeExtension returns 0 and dst still receives the source
        // unchanged. A null extension removes the dot as well, so "a.b.c" becomes "a.b".
        EXPECT_EQ(ChangeExtension(dst, c.pszIn, c.pszExt), c.nChange);
        EXPECT_STREQ(dst, c.pszChanged);

        char buf[MAX_PATH_SIZE];
        std::strcpy(buf, c.pszIn);
        EXPECT_EQ(RemoveExtension(buf), c.nRemove);
        EXPECT_STREQ(buf, c.pszRemoved);
        std::string s = c.pszIn;
        EXPECT_EQ(RemoveExtension(s), c.nRemove);
        EXPECT_EQ(s, c.pszRemoved);

        // The "unchanged" preset shows that GetExtension writes nothing when it returns 0. A
        // trailing dot, as in "c01-1.", returns 1 with an empty extension.
        char ext[MAX_PATH_SIZE] = "unchanged";
        EXPECT_EQ(GetExtension(ext, c.pszIn), c.pszGetExt ? 1 : 0);
        EXPECT_STREQ(ext, c.pszGetExt ? c.pszGetExt : "unchanged");
    }
}

TEST(PathTest, NumberedNamesAndBufferLimits) {
    char dst[MAX_PATH_SIZE];
    // The number goes in as " (n)" just before the last dot. The text after that dot is kept
    // whole, so "replay.rpl4_854" becomes "replay (2).rpl4_854".
    EXPECT_EQ(MakeNumberedName(dst, "replay.rpl4_854", 2), 1);
    EXPECT_STREQ(dst, "replay (2).rpl4_854");
    EXPECT_EQ(MakeNumberedName(dst, "user_data\\rpl4\\a.b", 999), 1);
    EXPECT_STREQ(dst, "user_data\\rpl4\\a (999).b");
    std::strcpy(dst, "keep");
    EXPECT_EQ(MakeNumberedName(dst, "nodot", 2), 0);
    EXPECT_STREQ(dst, "keep");

    // Results that would not fit a path buffer fail and change nothing.
    std::string strLong(250, 'n');
    // The source is 252 characters, and " (12345)" would add 8 more to make 260. The test expects
    // that to be too long for the buffer, so the call returns 0 and "keep" survives.
    std::string strSrc = strLong + ".e";
    EXPECT_EQ(MakeNumberedName(dst, strSrc.c_str(), 12345), 0);
    EXPECT_STREQ(dst, "keep");
    EXPECT_EQ(ChangeExtension(dst, strSrc.c_str(), "longextension"), 0);
    // Even when ChangeExtension fails on length, dst holds a copy of the source rather than its
    // earlier contents.
    EXPECT_EQ(std::string(dst), strSrc);
}

TEST(PathTest, FullAndRelativePathsAgainstTheCurrentDirectory) {
    // The test expects "data/a.txt" to be reachable relative to the current directory, as the
    // later FsExists(".\\data\\a.txt") check shows.
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("data/a.txt", "x"));

    char full[MAX_PATH_SIZE] = "data\\a.txt";
    ASSERT_EQ(MakeFullPath(full), 1);
    EXPECT_EQ(full[0], '\\');
    EXPECT_EQ(std::strchr(full, '/'), nullptr);
    const std::string strFull = full;
    // 11 is the length of "\\data\\a.txt" (1 + 4 + 1 + 5). Cutting it off the end leaves the
    // current directory.
    EXPECT_EQ(strFull.substr(strFull.size() - 11), "\\data\\a.txt");
    EXPECT_TRUE(FsExists(full));
    ASSERT_EQ(MakeFullPath(full), 1);  // already full: unchanged
    EXPECT_EQ(strFull, full);

    // The "." and ".." segments collapse, so this path resolves to the same full path as before.
    char dotted[MAX_PATH_SIZE] = ".\\data\\..\\data\\.\\a.txt";
    ASSERT_EQ(MakeFullPath(dotted), 1);
    EXPECT_EQ(strFull, dotted);

    ASSERT_EQ(MakeRelativePath(full), 1);
    EXPECT_STREQ(full, ".\\data\\a.txt");
    EXPECT_TRUE(FsExists(full));
    ASSERT_EQ(MakeRelativePath(full), 1);  // already relative: unchanged
    EXPECT_STREQ(full, ".\\data\\a.txt");

    // A path above the current directory, and the same with other letter cases.
    std::string strUp = strFull.substr(0, strFull.size() - 11);
    // This builds the parent of the current directory plus "\\other\\b.txt". For a current
    // directory of "\\t\\w" that is "\\t\\other\\b.txt", which should come back as
    // "..\\other\\b.txt".
    strUp = strUp.substr(0, strUp.rfind('\\')) + "\\other\\b.txt";
    std::string s = strUp;
    ASSERT_EQ(MakeRelativePath(s), 1);
    EXPECT_EQ(s, "..\\other\\b.txt");

    std::string strCwd = strFull.substr(0, strFull.size() - 11);
    // Only ASCII letters are raised to upper case. The prefix must still match the current
    // directory, and the rest of the path keeps the case it was given.
    for (char& c : strCwd)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    s = strCwd + "\\Data\\A.TXT";
    ASSERT_EQ(MakeRelativePath(s), 1);
    EXPECT_EQ(s, ".\\Data\\A.TXT");

    // Another drive has no relative form.
    char drive[MAX_PATH_SIZE] = "C:\\game\\a.txt";
    // A path with a drive letter returns 0 and is left as it was.
    EXPECT_EQ(MakeRelativePath(drive), 0);
    EXPECT_STREQ(drive, "C:\\game\\a.txt");
}

// The source extension is replaced by the given one plus "_NNN", and the highest existing number
// wins. "c01-1.bak_999" does not match the extension, so it is ignored.
TEST(PathTest, LatestNumberedFile) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("stg/c01-1.stg4_000", "x"));
    ASSERT_TRUE(dir.WriteFile("stg/c01-1.stg4_005", "x"));
    ASSERT_TRUE(dir.WriteFile("stg/c01-1.bak_999", "x"));
    ASSERT_TRUE(dir.WriteFile("plain_010", "x"));

    char dst[MAX_PATH_SIZE] = "";
    EXPECT_EQ(FindLatestNumberedFile(dst, "stg\\c01-1.x", "stg4"), 1);
    EXPECT_STREQ(dst, "stg\\c01-1.stg4_005");

    std::string s;
    EXPECT_EQ(FindLatestNumberedFile(s, "stg\\c01-1.", "stg4"), 1);
    EXPECT_EQ(s, "stg\\c01-1.stg4_005");
    // Without a dot, "_NNN" is appended to the whole name and the extension argument is unused.
    EXPECT_EQ(FindLatestNumberedFile(s, "plain", "stg4"), 1);  // no dot: the name as it is
    EXPECT_EQ(s, "plain_010");

    std::strcpy(dst, "keep");
    // When no numbered file exists, the call returns 0 and dst is not touched.
    EXPECT_EQ(FindLatestNumberedFile(dst, "stg\\c02.", "stg4"), 0);
    EXPECT_STREQ(dst, "keep");
}

// The search looks names up from _999 down: a closing game thread gives it
// up between two, one stop point for each name looked up (999 down to 005:
// 995), nothing found when given up at the first.
TEST(PathTest, LatestNumberedFileIsGivenUpBetweenTwoNames) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("stg/c01-1.stg4_005", "x"));
    std::string s = "keep";
    int nFound = -1;
    auto find = [&] { nFound = FindLatestNumberedFile(s, "stg\\c01-1.", "stg4"); };
    // A closed run stops at the first stop point. find never assigns nFound, and s keeps "keep".
    const STOPRUN closed = RunWithStopPoints(find, true);
    EXPECT_TRUE(closed.bStopped);
    EXPECT_EQ(closed.nPassed, 1u);
    EXPECT_EQ(nFound, -1);
    EXPECT_EQ(s, "keep");

    const STOPRUN open = RunWithStopPoints(find, false);
    EXPECT_FALSE(open.bStopped);
    // The numbers looked up run from 999 down to 005, and 999 − 5 + 1 = 995.
    EXPECT_EQ(open.nPassed, 995u);
    EXPECT_EQ(nFound, 1);
    EXPECT_EQ(s, "stg\\c01-1.stg4_005");
}

}  // namespace
