#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ScriptedDialogHost.h"
#include "platform/MessageBox.h"
#include "dialog/FileDlg.h"
#include "platform/KeyState.h"
#include "project/SystemIni.h"
#include "support/FakeMessageBox.h"
#include "support/NonRegularFiles.h"
#include "support/TempDir.h"

namespace {

TEST(FileFilter, MatchesThePatternsOfTheModes) {
    struct CASE {
        const char* pszName;
        bool bStage;    // "*.stg4_*;*.rpl4_*"
        bool bReplay;   // "*.rpl4_*"
    };
    const CASE aCase[] = {
        {"a.stg4_854", true, false},  {"a.rpl4_854", true, true},   {"A.STG4_12", true, false},
        {"x.Rpl4_", true, true},      {"a.stg3_854", false, false}, {"stg4_854", false, false},
        {"a.stg4", false, false},     {"b.b.rpl4_7", true, true},   {"ステージ.stg4_854", true, false},
        {".rpl4_1", true, true},      {"a.txt", false, false},      {"a.rpl4_854.bak", true, true},
    };
    for (const CASE& c : aCase) {
        EXPECT_EQ(MatchFileFilter(c.pszName, "*.stg4_*;*.rpl4_*"), c.bStage) << c.pszName;
        EXPECT_EQ(MatchFileFilter(c.pszName, "*.rpl4_*"), c.bReplay) << c.pszName;
    }
    // '?' takes one character, a double-byte one as a whole.
    EXPECT_TRUE(MatchWildcard("?.txt", "ア.txt"));
    EXPECT_FALSE(MatchWildcard("?.txt", "ab.txt"));
}

TEST(FileDialogKind, ModesTitlesFoldersAndTheSaveExtension) {
    FILEDLGKIND s = GetFileDialogKind(FILEMODE_SAVEREPLAY, 0);
    EXPECT_EQ(s.strTitle, "リプレイファイルの保存");
    EXPECT_EQ(s.strFolder, "user_data\\rpl4\\");
    EXPECT_EQ(s.strFilterLabel, "ReplayFile ( *.rpl4_854 )");
    EXPECT_EQ(s.strDefExt, "rpl4_854");
    EXPECT_EQ(GetFileDialogKind(FILEMODE_LOADSTAGE, 1).strTitle, "load stage file");
    EXPECT_EQ(GetFileDialogKind(FILEMODE_LOADREPLAY, 0).strFolder, "user_data\\rpl4");
}

// A typed save name keeps its extension only when it is the filter's: any
// other one (a version number, another kind, another data version) gets the
// filter's extension after it, as the desktop's save dialog with a filter
// does.
TEST(FileDialogKind, TypedNamesAndTheirExtension) {
    struct CASE {
        const char* pszTyped;
        const char* pszSaved;
    };
    const CASE aCase[] = {
        {"abc", "abc.rpl4_854"},
        {"abc.RPL4_854", "abc.RPL4_854"},
        {"abc.rpl4_854", "abc.rpl4_854"},
        {"abc.txt", "abc.txt.rpl4_854"},
        {"v1.2", "v1.2.rpl4_854"},
        {"abc.rpl4_700", "abc.rpl4_700.rpl4_854"},
        {"abc.rpl4_854.bak", "abc.rpl4_854.bak.rpl4_854"},
        {".hidden", ".hidden.rpl4_854"},
        {"ソフト", "ソフト.rpl4_854"},
    };
    for (const CASE& c : aCase)
        EXPECT_EQ(AddFilterExtension(c.pszTyped, "*.rpl4_854", "rpl4_854"), c.pszSaved) << c.pszTyped;
}

TEST(FileDialogKind, NamesAFileSystemRefuses) {
    struct CASE {
        const char* pszName;
        int nReason;
    };
    const CASE aCase[] = {
        {"abc", FILENAME_OK},        {"ソフト", FILENAME_OK},  // a trail byte 0x5C is no separator
        {"", FILENAME_EMPTY},        {"a:b", FILENAME_BADCHAR}, {"a*", FILENAME_BADCHAR},
        {"a?b", FILENAME_BADCHAR},   {"a\"b", FILENAME_BADCHAR}, {"<a>", FILENAME_BADCHAR},
        {"a|b", FILENAME_BADCHAR},   {"a\tb", FILENAME_BADCHAR}, {"..", FILENAME_BADCHAR},
        {"abc.", FILENAME_TRAILING}, {"abc ", FILENAME_TRAILING}, {"a.b c", FILENAME_OK},
    };
    for (const CASE& c : aCase) EXPECT_EQ(CheckFileName(c.pszName), c.nReason) << c.pszName;
    // Every refusal says why, in both languages, naming what was typed.
    for (int n : {FILENAME_BADCHAR, FILENAME_TRAILING, FILENAME_TOOLONG, FILENAME_NOFOLDER, FILENAME_FOLDERTAKEN})
        for (int bEn : {0, 1}) EXPECT_EQ(FileNameRefusal(n, bEn, "xyz").rfind("xyz\n", 0), 0u) << n << bEn;
    EXPECT_NE(FileNameRefusal(FILENAME_BADCHAR, 1, "x").find(": * ? \" < > |"), std::string::npos);
    EXPECT_EQ(FileNameRefusal(FILENAME_EMPTY, 0, "x"), "");
}

// Names sort as a desktop's file dialog sorts them.
TEST(FileDialogKind, NamesSortByLettersWithoutCaseAndDigitsByValue) {
    std::vector<std::string> v = {"stage10", "B", "stage9", "a", "stage09x", "Stage2", "b", "x1y10", "x1y9", "a0"};
    std::sort(v.begin(), v.end(), FileNameLess);
    EXPECT_EQ(v, (std::vector<std::string>{"a", "a0", "B", "b", "Stage2", "stage9", "stage09x", "stage10", "x1y9",
                                           "x1y10"}));
}

// Names that compare equal by letters and values keep their byte order (so
// the order never depends on the sort), and leading zeros do not count in a
// run of digits; a cut never takes more bytes than allowed, nor half a
// double-byte character.
TEST(FileDialogKind, TiesKeepByteOrderAndCutsKeepWholeCharacters) {
    struct LESS {
        const char *a, *b;
        bool bLess;
    };
    const LESS aLess[] = {
        {"A", "a", true},   {"a", "A", false},   {"a007", "a10", true}, {"a10", "a007", false},
        {"a07", "a7", true}, {"a7", "a07", false}, {"x", "x", false},
    };
    for (const LESS& c : aLess) EXPECT_EQ(FileNameLess(c.a, c.b), c.bLess) << c.a << " < " << c.b;
    struct CUT {
        const char* psz;
        size_t nMax;
        const char* pszCut;
    };
    const CUT aCut[] = {
        {"abc", 3, "abc"}, {"abc", 2, "ab"}, {"aア", 3, "aア"}, {"aア", 2, "a"}, {"abc", 0, ""},
    };
    for (const CUT& c : aCut) EXPECT_EQ(CutSjis(c.psz, c.nMax), c.pszCut) << c.psz << " " << c.nMax;
}

TEST(FileDialogKind, FoldersAboveAndBelow) {
    struct CASE {
        const char* pszFolder;
        const char* pszParent;
    };
    const CASE aCase[] = {
        {"user_data\\rpl4\\", "user_data"}, {"user_data\\rpl4", "user_data"}, {"data", ""},
        {"", ".."},                           {"..", "..\\.."},                  {"a\\..\\b", ""},
        {"\\home", "\\"},                   {"\\", "\\"},                      {"ソ\\x", "ソ"},
    };
    for (const CASE& c : aCase) EXPECT_EQ(ParentFolder(c.pszFolder), c.pszParent) << c.pszFolder;
    EXPECT_EQ(NormalizeFolder("user_data\\rpl4\\..\\..\\data\\stg4\\"), "data\\stg4");
    EXPECT_EQ(JoinDataPath("ソ", "x"), "ソ\\x");   // "ソ" ends in the byte 0x5C
    EXPECT_EQ(JoinDataPath("", "x"), "x");
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        bPrevEnglish = bEnglish;
        bEnglish = 0;
        ASSERT_TRUE(dir.WriteFile("data/stg4/b.stg4_854", "x"));
        ASSERT_TRUE(dir.WriteFile("data/stg4/a.rpl4_700", "x"));
        ASSERT_TRUE(dir.WriteFile("data/stg4/c.txt", "x"));
        ASSERT_TRUE(dir.MakeDir("data/stg4/d.stg4_1"));
        ASSERT_TRUE(dir.WriteFile("user_data/rpl4/old.rpl4_854", "x"));
        ASSERT_TRUE(dir.WriteFile("user_data/rpl4/s.stg4_854", "x"));
    }
    void TearDown() override { bEnglish = bPrevEnglish; }

    int Run(int nMode, std::string& strPath, const std::function<void(cFileDlg&)>& fn) {
        host.Script([&](cDialog& d) { fn(static_cast<cFileDlg&>(d)); });
        return ShowFileDialog(nMode, strPath);
    }

    cTempDir dir;
    cScriptedDialogHost host;
    cFakeMessageBox boxes;
    int bPrevEnglish = 0;
};

TEST_F(FileDialog, LoadListsMatchingFilesAndChoosesByKeyboard) {
    std::string strPath = "junk";
    int r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        // The folder above, the sub-folder (whatever its name), then the files.
        EXPECT_EQ(dlg.m_vEntries, (std::vector<FILEENTRY>{{"..", 1}, {"d.stg4_1", 1}, {"a.rpl4_700", 0},
                                                          {"b.stg4_854", 0}}));
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"a.rpl4_700", "b.stg4_854"}));
        EXPECT_EQ(dlg.m_strTitle, "ステージファイルの読み込み");
        // Nothing is chosen: a stray Enter opens nothing.
        EXPECT_EQ(dlg.m_nSel, -1);
        script::Key(dlg, VK_RETURN);
        EXPECT_FALSE(dlg.IsEnded());
        script::Key(dlg, VK_DOWN);
        EXPECT_EQ(dlg.m_nSel, 0);
        for (int i = 0; i < 4; i++) script::Key(dlg, VK_DOWN);   // stays on the last entry
        EXPECT_EQ(dlg.m_nSel, 3);
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\b.stg4_854");

    r = Run(FILEMODE_LOADREPLAY, strPath, [](cFileDlg& dlg) {
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"old.rpl4_854"}));
        dlg.Activate(1);   // a double click
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\old.rpl4_854");

    // Cancel cancels; a cancelled load leaves the path empty.
    r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) { script::Click(dlg, IDC_FILE_CANCEL); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(strPath, "");
}

// Escape in a file dialog is a key of a window without a hook: once the
// hook is installed (the file dialog installs it itself when it opens, so
// also in the first dialog of a run) it is dropped, in every mode, unless an
// input-method composition takes it; the dialog stays and its Cancel
// cancels.
TEST_F(FileDialog, EscapeIsDroppedAndCancelStillCancels) {
    for (int nMode : {FILEMODE_LOADSTAGE, FILEMODE_LOADREPLAY, FILEMODE_SAVEREPLAY}) {
        SCOPED_TRACE(nMode);
        std::string strPath = "proposed";
        bool bStayed = false;
        HOOKRESULT rDown, rUp, rComposing;
        int r = Run(nMode, strPath, [&](cFileDlg& dlg) {
            ASSERT_TRUE(IsKeyboardHookInstalled());
            rDown = dlg.HookKey(VK_ESCAPE, false, false);
            rUp = dlg.HookKey(VK_ESCAPE, true, false);
            rComposing = dlg.HookKey(VK_ESCAPE, false, true);
            script::Key(dlg, VK_ESCAPE);
            bStayed = !dlg.IsEnded();
            script::Click(dlg, IDC_FILE_CANCEL);
        });
        EXPECT_TRUE(rDown.bDiscard && !rDown.bCopy && !rDown.bDivert);
        EXPECT_TRUE(rUp.bDiscard && !rUp.bCopy);
        // The composition takes it: it reaches neither the dialog nor its Cancel.
        EXPECT_FALSE(rComposing.bDiscard || rComposing.bCopy || rComposing.bDivert);
        EXPECT_TRUE(bStayed);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(strPath, nMode == FILEMODE_SAVEREPLAY ? "proposed" : "");
    }
}

// What a save cut short left beside a replay or a stage ("NAME.rpl4_854.tmp")
// matches the patterns but is never offered, in any mode.
TEST_F(FileDialog, TemporariesOfCutShortSavesAreNotListed) {
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/cut.rpl4_854.tmp", "x"));
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/CUT2.rpl4_854.TMP", "x"));
    ASSERT_TRUE(dir.WriteFile("data/stg4/e.stg4_000.tmp", "x"));
    std::string strPath;
    Run(FILEMODE_LOADREPLAY, strPath, [](cFileDlg& dlg) {
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"old.rpl4_854"}));
        script::Click(dlg, IDC_FILE_CANCEL);
    });
    Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"a.rpl4_700", "b.stg4_854"}));
        script::Click(dlg, IDC_FILE_CANCEL);
    });
    Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"old.rpl4_854"}));
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

TEST_F(FileDialog, SaveAddsTheExtensionAndAcceptsNewNames) {
    std::string strPath = "abc";
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "abc");
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"old.rpl4_854"}));
        script::Click(dlg, IDC_FILE_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\abc.rpl4_854");
    EXPECT_EQ(boxes.Count(), 0u);

    // A name typed over the proposed one; a cancel gives the proposed one back.
    strPath = "abc";
    r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "new.rpl4_854");
        script::Click(dlg, IDC_FILE_CANCEL);
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(strPath, "abc");

    // A name with a folder part goes into that folder.
    strPath = "abc";
    r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "..\\up");
        script::Click(dlg, IDC_FILE_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\up.rpl4_854");
}

// A replay named with a point in it ("v1.2") is saved under the replay
// extension, and the replay dialogs list it and open it.
TEST_F(FileDialog, AReplayNamedWithAPointIsSavedWhereTheReplayListFindsIt) {
    std::string strPath = "proposed";
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "v1.2");
        script::Click(dlg, IDC_FILE_OK);
    });
    ASSERT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\v1.2.rpl4_854");
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/v1.2.rpl4_854", "x"));   // what the save writes there
    for (int nMode : {FILEMODE_SAVEREPLAY, FILEMODE_LOADREPLAY}) {
        strPath = "proposed";
        Run(nMode, strPath, [](cFileDlg& dlg) {
            EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"old.rpl4_854", "v1.2.rpl4_854"}));
            script::Key(dlg, VK_DOWN);
            script::Key(dlg, VK_DOWN);
            script::Key(dlg, VK_DOWN);   // "..", then the two replays
            EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "v1.2.rpl4_854");
            script::Click(dlg, dlg.m_Kind.bSave ? IDC_FILE_CANCEL : IDC_FILE_OK);
        });
    }
    EXPECT_EQ(strPath, "user_data\\rpl4\\v1.2.rpl4_854");
}

// The open dialogs have a name field, as the desktop's open dialog has: a
// file chosen in the list puts its name there, and any file that is there
// can be typed (with folder parts, whatever the filter); a name that names
// no file is refused with a box and the dialog stays; a typed folder opens.
TEST_F(FileDialog, TheOpenDialogsTakeATypedNameOfAFileThatIsThere) {
    ASSERT_TRUE(dir.WriteFile("mine/own.stg4_000", "x"));
    struct CASE {
        int nMode;
        const char* pszTyped;
        const char* pszPath;   // opened; null: refused
    };
    const CASE aCase[] = {
        {FILEMODE_LOADSTAGE, "b.stg4_854", "data\\stg4\\b.stg4_854"},
        {FILEMODE_LOADSTAGE, "c.txt", "data\\stg4\\c.txt"},   // there, though no filter lists it
        {FILEMODE_LOADSTAGE, "..\\..\\mine/own.stg4_000", "mine\\own.stg4_000"},
        {FILEMODE_LOADREPLAY, "old.rpl4_854", "user_data\\rpl4\\old.rpl4_854"},
        {FILEMODE_LOADREPLAY, "  old.rpl4_854", "user_data\\rpl4\\old.rpl4_854"},
        {FILEMODE_LOADSTAGE, "gone.stg4_854", nullptr},
        {FILEMODE_LOADSTAGE, "b", nullptr},   // no extension is made up for an open
        {FILEMODE_LOADREPLAY, "b.stg4_854", nullptr},   // in another folder
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszTyped);
        const size_t nBoxes = boxes.Count();
        std::string strPath = "junk";
        bool bStayed = false;
        int r = Run(c.nMode, strPath, [&](cFileDlg& dlg) {
            ASSERT_FALSE(dlg.m_vecEdit.empty());
            EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "");
            script::Paste(dlg.m_vecEdit.At(0), c.pszTyped);
            script::Key(dlg, VK_RETURN);
            bStayed = !dlg.IsEnded();
            if (bStayed) script::Click(dlg, IDC_FILE_CANCEL);
        });
        if (c.pszPath) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(strPath, c.pszPath);
            EXPECT_EQ(boxes.Count(), nBoxes);
        } else {
            EXPECT_TRUE(bStayed);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(strPath, "");
            ASSERT_EQ(boxes.Count(), nBoxes + 1);
            const std::string strText = boxes.Boxes()[nBoxes].strText;
            EXPECT_EQ(strText.rfind(std::string(c.pszTyped) + "\nファイルが見つかりません", 0), 0u) << strText;
        }
    }
    // A chosen file's name goes into the field; a name typed over it is the
    // one opened; a typed folder opens that folder with the field emptied.
    std::string strPath;
    int r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, 0x23);   // End: the last file
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "b.stg4_854");
        script::Paste(dlg.m_vecEdit.At(0), "d.stg4_1");
        script::Click(dlg, IDC_FILE_OK);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4\\d.stg4_1");
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "");
        script::Paste(dlg.m_vecEdit.At(0), "..\\a.rpl4_700");
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\a.rpl4_700");
}

// An open's Backspace goes up a folder and its Home and End choose in the
// list only while no name is typed: a typed name keeps those keys.
TEST_F(FileDialog, AnOpensListKeysLeaveATypedNameAlone) {
    std::string strPath;
    Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "ab");
        for (int nVk : {0x24, 0x23, static_cast<int>(VK_BACK)}) script::Key(dlg, nVk);   // Home, End, Backspace
        EXPECT_EQ(dlg.m_nSel, -1);
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4");
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "ab");
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

// An unattended run answers its file dialogs in order: "ok" takes what the
// dialog offers, a name picks that file (load) or is typed (save), "cancel"
// or a name the list lacks cancels, and a dialog after the last answer is
// cancelled.
TEST_F(FileDialog, UnattendedAnswersAreTakenInOrder) {
    SetUnattendedFileAnswers({"b.stg4_854", "ok", "ok", "mine", "cancel", "zzz.stg4_1"});
    auto answer = [](cFileDlg& dlg) { dlg.AnswerHeadless(); };
    std::string strPath;
    EXPECT_EQ(Run(FILEMODE_LOADSTAGE, strPath, answer), 1);
    EXPECT_EQ(strPath, "data\\stg4\\b.stg4_854");         // the second of the list, by name
    EXPECT_EQ(Run(FILEMODE_LOADSTAGE, strPath, answer), 1);
    EXPECT_EQ(strPath, "data\\stg4\\a.rpl4_700");         // "ok": the first of the list
    strPath = "m01__2024__03_02__14_05.rpl4_854";
    EXPECT_EQ(Run(FILEMODE_SAVEREPLAY, strPath, answer), 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\m01__2024__03_02__14_05.rpl4_854");   // the proposed name
    strPath = "proposed";
    EXPECT_EQ(Run(FILEMODE_SAVEREPLAY, strPath, answer), 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\mine.rpl4_854");  // a typed name
    EXPECT_EQ(Run(FILEMODE_LOADREPLAY, strPath, answer), 0);
    EXPECT_EQ(Run(FILEMODE_LOADSTAGE, strPath, answer), 0);   // not in the list
    EXPECT_EQ(Run(FILEMODE_LOADREPLAY, strPath, answer), 0);  // no answer left
    SetUnattendedFileAnswers({});
}

TEST_F(FileDialog, SaveAsksBeforeOverwriting) {
    boxes.Script({IDNO, IDYES});
    std::string strPath = "old";
    int nAsked = 0;
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [&](cFileDlg& dlg) {
        script::Click(dlg, IDC_FILE_OK);   // "No": the dialog stays
        EXPECT_FALSE(dlg.IsEnded());
        nAsked = static_cast<int>(boxes.Count());
        script::Click(dlg, IDC_FILE_OK);   // "Yes"
    });
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\old.rpl4_854");
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].nType & MB_YESNO, MB_YESNO);
    EXPECT_NE(boxes.Boxes()[0].strText.find("old.rpl4_854"), std::string::npos);

    // Picking the existing file from the list puts its name in the field.
    boxes.Script({IDYES});
    strPath = "zzz";
    r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, VK_DOWN);   // "..": the name stays
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "zzz");
        script::Key(dlg, VK_DOWN);
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "old.rpl4_854");
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\old.rpl4_854");
    EXPECT_EQ(boxes.Count(), 3u);
}

TEST_F(FileDialog, AnOverlongProposedNameIsBounded) {
    // 300 bytes that end inside a run of double-byte characters.
    std::string strLong(258, 'a');
    for (int i = 0; i < 20; i++) strLong += "ア";
    std::string strPath = strLong;
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        const std::string& s = dlg.m_vecEdit.At(0).GetShown();
        EXPECT_LE(s.size(), FILEDLG_MAX_PATH);
        script::Click(dlg, IDC_FILE_OK);   // too long for a path: not taken
        EXPECT_FALSE(dlg.IsEnded());
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(strPath, CutSjis(strLong, FILEDLG_MAX_PATH));
    EXPECT_EQ(strPath.size(), 258u);   // "ア" does not fit in the two bytes left
}

// The player walks from the start folder into sub-folders and up, and opens
// a file kept elsewhere: the path comes back relative to the game folder.
TEST_F(FileDialog, LoadWalksIntoFoldersAndUp) {
    ASSERT_TRUE(dir.WriteFile("data/stg4/d.stg4_1/deep.stg4_000", "x"));
    ASSERT_TRUE(dir.WriteFile("mine/Stage10.stg4_000", "x"));
    ASSERT_TRUE(dir.WriteFile("mine/stage9.stg4_000", "x"));
    ASSERT_TRUE(dir.WriteFile("mine/a.STG4_000", "x"));
    ASSERT_TRUE(dir.MakeDir("mine/.hidden"));
    std::string strPath;
    int r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        dlg.Activate(1);   // d.stg4_1
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4\\d.stg4_1");
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"deep.stg4_000"}));
        EXPECT_EQ(dlg.m_nSel, -1);
        script::Key(dlg, VK_BACK);   // back up
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4");
        // Up twice by Enter on "..", into "mine".
        for (int i = 0; i < 2; i++) {
            script::Key(dlg, VK_DOWN);
            EXPECT_EQ(dlg.m_vEntries.at(static_cast<size_t>(dlg.m_nSel)).strName, "..");
            script::Key(dlg, VK_RETURN);
            EXPECT_FALSE(dlg.IsEnded());
        }
        EXPECT_EQ(dlg.m_strFolder, "");
        int nMine = -1;
        for (size_t i = 0; i < dlg.m_vEntries.size(); i++)
            if (dlg.m_vEntries[i].strName == "mine") nMine = static_cast<int>(i);
        ASSERT_GE(nMine, 0);
        dlg.Activate(nMine);
        EXPECT_EQ(dlg.FileNames(), (std::vector<std::string>{"a.STG4_000", "stage9.stg4_000", "Stage10.stg4_000"}));
        EXPECT_EQ(dlg.m_vEntries.size(), 4u);   // "..", no hidden folder
        script::Key(dlg, 0x23);   // End
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "mine\\Stage10.stg4_000");
}

// In the save mode Backspace belongs to the name being typed: the dialog
// stays in its folder (a load goes up a folder with it, above).
TEST_F(FileDialog, BackspaceWhileNamingASaveStaysInTheFolder) {
    std::string strPath = "abc";
    Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, VK_BACK);
        EXPECT_EQ(dlg.m_strFolder, "user_data\\rpl4");
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

// The save mode's keys belong to the name where the name is edited: Home
// and End choose nothing in the list. Enter on a folder chosen in the list
// opens it while the name is as it was when the folder was chosen; a name
// typed since is saved instead.
TEST_F(FileDialog, EnterOnAChosenFolderOpensItUntilANameIsTyped) {
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/best"));
    std::string strPath = "abc";
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, 0x24);   // Home
        script::Key(dlg, 0x23);   // End
        EXPECT_EQ(dlg.m_nSel, -1);
        script::Key(dlg, VK_DOWN);
        script::Key(dlg, VK_DOWN);   // "best"
        ASSERT_EQ(dlg.m_vEntries.at(static_cast<size_t>(dlg.m_nSel)).strName, "best");
        script::Key(dlg, VK_RETURN);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_strFolder, "user_data\\rpl4\\best");
        script::Key(dlg, VK_DOWN);   // ".."
        script::Paste(dlg.m_vecEdit.At(0), "mine");
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\best\\mine.rpl4_854");
}

// A name the player emptied is no name: an open's Home and End choose in the
// list again. The list "..", "d.stg4_1", "a.rpl4_700", "b.stg4_854": the
// third entry chosen puts "a.rpl4_700" in the field; with the field emptied
// Home chooses the first entry and End the fourth.
TEST_F(FileDialog, AnOpensHomeAndEndChooseAgainOnceTheNameIsEmptied) {
    std::string strPath;
    Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        for (int i = 0; i < 3; i++) script::Key(dlg, VK_DOWN);
        ASSERT_EQ(dlg.m_nSel, 2);
        ASSERT_EQ(dlg.m_vecEdit.At(0).GetShown(), "a.rpl4_700");
        script::Paste(dlg.m_vecEdit.At(0), "");
        script::Key(dlg, 0x24);   // Home
        EXPECT_EQ(dlg.m_nSel, 0);
        script::Key(dlg, 0x23);   // End (the list's ".." put no name in the field)
        EXPECT_EQ(dlg.m_nSel, 3);
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

// The save button with a folder chosen in the list saves the name in the
// field into the folder shown: only an open's button opens the chosen
// folder (and the Enter key, which is the list's, opens it in both).
TEST_F(FileDialog, TheSaveButtonSavesWhileAFolderIsChosen) {
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/best"));
    std::string strPath = "abc";
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, VK_DOWN);
        script::Key(dlg, VK_DOWN);   // "best"
        ASSERT_EQ(dlg.m_vEntries.at(static_cast<size_t>(dlg.m_nSel)).strName, "best");
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "abc");
        script::Click(dlg, IDC_FILE_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\abc.rpl4_854");
}

// What a typed save name becomes: leading blanks are dropped; a path of
// exactly 259 bytes is taken, one byte more is refused; a name whose file
// would be a folder is not taken, and a box says why (no question).
TEST_F(FileDialog, TypedSaveNamesAtTheirLimits) {
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/x.rpl4_854"));
    // "user_data\rpl4\" (15 bytes) + the name + ".rpl4_854" (9 bytes).
    const std::string str235(235, 'n'), str236(236, 'n');
    struct CASE {
        const char* pszWhat;
        std::string strTyped;
        std::string strPath;   // empty: not taken
        size_t nBoxes;
    };
    const CASE aCase[] = {
        {"leading blanks", "  abc", "user_data\\rpl4\\abc.rpl4_854", 0},
        {"a path of 259 bytes", str235, "user_data\\rpl4\\" + str235 + ".rpl4_854", 0},
        {"a path of 260 bytes", str236, "", 1},
        {"the name of a folder", "x", "", 1},
    };
    boxes.SetFallback(IDYES);
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        const size_t nBefore = boxes.Count();
        std::string strPath = "proposed";
        bool bEnded = false;
        int r = Run(FILEMODE_SAVEREPLAY, strPath, [&](cFileDlg& dlg) {
            script::Paste(dlg.m_vecEdit.At(0), c.strTyped);
            script::Click(dlg, IDC_FILE_OK);
            bEnded = dlg.IsEnded();
        });
        EXPECT_EQ(bEnded, !c.strPath.empty());
        EXPECT_EQ(r, c.strPath.empty() ? 0 : 1);
        if (!c.strPath.empty()) {
            EXPECT_EQ(strPath, c.strPath);
        }
        EXPECT_EQ(boxes.Count() - nBefore, c.nBoxes);
    }
}

// A folder whose path would pass the limit is not opened; the list read
// again keeps the chosen file chosen where it has moved to.
TEST_F(FileDialog, TheListKeepsItsLimitsAndItsChoice) {
    // "data\stg4\" (10 bytes) + 249: a path of 259 bytes.
    const std::string strLong(249, 'f');
    ASSERT_TRUE(dir.MakeDir("data/stg4/" + strLong));
    std::string strPath;
    Run(FILEMODE_LOADSTAGE, strPath, [&](cFileDlg& dlg) {
        int nLong = -1;
        for (size_t i = 0; i < dlg.m_vEntries.size(); i++)
            if (dlg.m_vEntries[i].strName == strLong) nLong = static_cast<int>(i);
        ASSERT_GE(nLong, 0);
        dlg.Activate(nLong);
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4");
        // The files: a.rpl4_700, b.stg4_854; "b" stays chosen when a file
        // comes before it.
        const int nB = static_cast<int>(dlg.m_vEntries.size()) - 1;
        dlg.Select(nB);
        ASSERT_EQ(dlg.m_vEntries.at(static_cast<size_t>(dlg.m_nSel)).strName, "b.stg4_854");
        ASSERT_TRUE(dir.WriteFile("data/stg4/0.stg4_854", "x"));
        dlg.Refresh();
        EXPECT_EQ(dlg.m_nSel, nB + 1);
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

// A save into a sub-folder, typed with either separator; a typed folder name
// opens the folder; a name that cannot be saved gets a message saying why and
// the dialog stays.
TEST_F(FileDialog, SaveIntoFoldersAndRefusalsSayWhy) {
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/best"));
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/taken.rpl4_854"));
    struct CASE {
        const char* pszTyped;
        const char* pszPath;    // saved as; null: refused
        const char* pszWhy;     // a part of the message (Japanese) when refused
    };
    const std::string strLong(240, 'n');   // fits the field, not a path
    const CASE aCase[] = {
        {"best\\run", "user_data\\rpl4\\best\\run.rpl4_854", nullptr},
        {"best/run2.rpl4_854", "user_data\\rpl4\\best\\run2.rpl4_854", nullptr},
        {"notes.txt", "user_data\\rpl4\\notes.txt.rpl4_854", nullptr},
        {"a?b", nullptr, "使えません"},
        {"abc.", nullptr, "最後に"},
        {"gone\\run", nullptr, "フォルダが見つかりません"},
        {strLong.c_str(), nullptr, "長すぎます"},
        // A folder has the name the save takes (the extension added).
        {"taken", nullptr, "taken.rpl4_854\n同じ名前のフォルダがあるため保存できません"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszTyped);
        const size_t nBoxes = boxes.Count();
        std::string strPath = "proposed";
        bool bStayed = false;
        int r = Run(FILEMODE_SAVEREPLAY, strPath, [&](cFileDlg& dlg) {
            script::Paste(dlg.m_vecEdit.At(0), c.pszTyped);
            script::Click(dlg, IDC_FILE_OK);
            bStayed = !dlg.IsEnded();
            if (bStayed) script::Click(dlg, IDC_FILE_CANCEL);
        });
        if (c.pszPath) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(strPath, c.pszPath);
            EXPECT_EQ(boxes.Count(), nBoxes);
        } else {
            EXPECT_TRUE(bStayed);
            EXPECT_EQ(r, 0);
            ASSERT_EQ(boxes.Count(), nBoxes + 1);
            const std::string strText = boxes.Boxes()[nBoxes].strText;
            EXPECT_NE(strText.find(c.pszWhy), std::string::npos) << strText;
        }
    }
    // A typed folder name opens it and gives the proposed name back.
    std::string strPath = "proposed";
    int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "best");
        script::Click(dlg, IDC_FILE_OK);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_strFolder, "user_data\\rpl4\\best");
        script::Click(dlg, IDC_FILE_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\best\\proposed.rpl4_854");
}

// Something at the name that is neither a file nor a folder (a pipe, a
// socket, a device; the list does not show it) is not asked about as a file
// that is there: the dialog gives the path, and the save refuses it where
// it writes.
TEST_F(FileDialog, AnEntryThatIsNoFileAtTheNameIsNotAskedAbout) {
    for (eSpecialEntry e : {SPECIAL_PIPE, SPECIAL_SOCKET, SPECIAL_DEVICE}) {
        SCOPED_TRACE(SpecialEntryName(e));
        cSpecialEntry entry(e, dir.File("user_data/rpl4/taken.rpl4_854"));
        ASSERT_TRUE(entry.Made());
        std::string strPath = "proposed";
        bool bListed = true;
        const int r = Run(FILEMODE_SAVEREPLAY, strPath, [&](cFileDlg& dlg) {
            const std::vector<std::string> v = dlg.FileNames();
            bListed = std::find(v.begin(), v.end(), "taken.rpl4_854") != v.end();
            script::Paste(dlg.m_vecEdit.At(0), "taken");
            script::Click(dlg, IDC_FILE_OK);
        });
        EXPECT_FALSE(bListed);
        EXPECT_EQ(r, 1);
        EXPECT_EQ(strPath, "user_data\\rpl4\\taken.rpl4_854");
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

}  // namespace

namespace {

// The open dialog's button with a folder chosen in the list, in the list
// "..", "d.stg4_1", "a.rpl4_700", "b.stg4_854" of "data\stg4". Open on a
// chosen folder opens it (no box, the dialog stays, the field as it was)
// until a name is typed after the choice: the typed name is opened instead.
// Choosing a file after a folder puts its name in the field, and Open opens
// that file.
TEST_F(FileDialog, TheOpenButtonOnAChosenFolderOpensItUntilANameIsTyped) {
    ASSERT_TRUE(dir.WriteFile("data/stg4/d.stg4_1/deep.stg4_000", "x"));
    struct CASE {
        const char* pszWhat;
        std::function<void(cFileDlg&)> fnChoose;   // ends with the choice made, before Open
        const char* pszFolder;                     // the folder shown after Open (the dialog up)
        const char* pszField;                      // the field then
        const char* pszPath;                       // or the file Open opened (null: none)
    };
    auto down = [](int n) {
        return [n](cFileDlg& dlg) {
            for (int i = 0; i < n; i++) script::Key(dlg, VK_DOWN);
        };
    };
    const CASE aCase[] = {
        {"the sub-folder, nothing typed", down(2), "data\\stg4\\d.stg4_1", "", nullptr},
        {"\"..\", nothing typed", down(1), "data", "", nullptr},
        {"the sub-folder after a file",
         [](cFileDlg& dlg) {
             script::Key(dlg, 0x23);   // End: "b.stg4_854"
             script::Key(dlg, VK_UP);   // "a.rpl4_700"
             script::Key(dlg, VK_UP);   // "d.stg4_1"; the field keeps "a.rpl4_700"
         },
         "data\\stg4\\d.stg4_1", "a.rpl4_700", nullptr},
        {"the sub-folder, then a file's name typed",
         [](cFileDlg& dlg) {
             script::Key(dlg, VK_DOWN);
             script::Key(dlg, VK_DOWN);
             script::Paste(dlg.m_vecEdit.At(0), "a.rpl4_700");
         },
         nullptr, nullptr, "data\\stg4\\a.rpl4_700"},
        {"a name typed, then the sub-folder chosen",
         [](cFileDlg& dlg) {
             script::Paste(dlg.m_vecEdit.At(0), "zz");
             script::Key(dlg, VK_DOWN);
             script::Key(dlg, VK_DOWN);
         },
         "data\\stg4\\d.stg4_1", "zz", nullptr},
        {"a folder, then the file of the name the field had at that choice",
         [](cFileDlg& dlg) {
             script::Key(dlg, 0x23);   // "b.stg4_854"
             script::Key(dlg, VK_UP);
             script::Key(dlg, VK_UP);     // "d.stg4_1", the field "a.rpl4_700"
             script::Key(dlg, VK_DOWN);   // "a.rpl4_700" again
         },
         nullptr, nullptr, "data\\stg4\\a.rpl4_700"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        const size_t nBoxes = boxes.Count();
        std::string strPath = "junk";
        std::string strFolder, strField;
        bool bStayed = false;
        const int r = Run(FILEMODE_LOADSTAGE, strPath, [&](cFileDlg& dlg) {
            c.fnChoose(dlg);
            script::Click(dlg, IDC_FILE_OK);
            bStayed = !dlg.IsEnded();
            strFolder = dlg.m_strFolder;
            strField = dlg.m_vecEdit.At(0).GetShown();
            if (bStayed) script::Click(dlg, IDC_FILE_CANCEL);
        });
        EXPECT_EQ(boxes.Count(), nBoxes);
        if (c.pszPath) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(strPath, c.pszPath);
        } else {
            EXPECT_TRUE(bStayed);
            EXPECT_EQ(strFolder, c.pszFolder);
            EXPECT_EQ(strField, c.pszField);
            EXPECT_EQ(r, 0);
        }
    }
}

// What the list's choice does to the name field of an open: a file puts its
// name there, over a typed one; a folder leaves the field as it is. While
// the field holds what the list put there (or nothing), Home and End choose
// in the list; Enter on a chosen folder opens it while the field is what it
// was at that choice, and a name typed after the choice is opened instead.
TEST_F(FileDialog, AnOpensChoiceAndTheNameTypedAfterIt) {
    ASSERT_TRUE(dir.WriteFile("data/stg4/d.stg4_1/deep.stg4_000", "x"));
    std::string strPath;
    // A file chosen: Home and End still choose, the name is the list's.
    int r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, 0x23);   // End
        ASSERT_EQ(dlg.m_nSel, 3);
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "b.stg4_854");
        script::Key(dlg, 0x24);   // Home: ".."
        EXPECT_EQ(dlg.m_nSel, 0);
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "b.stg4_854");
        script::Key(dlg, 0x23);
        EXPECT_EQ(dlg.m_nSel, 3);
        // A name typed over the chosen one: Home and End are the name's.
        script::Paste(dlg.m_vecEdit.At(0), "a.rpl4_700");
        script::Key(dlg, 0x24);
        EXPECT_EQ(dlg.m_nSel, 3);
        script::Key(dlg, VK_RETURN);   // the typed name, not the chosen file
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\a.rpl4_700");
    // A name typed, then a file chosen: the file's name replaces it.
    r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "zz");
        script::Key(dlg, VK_DOWN);
        script::Key(dlg, VK_DOWN);   // "d.stg4_1": the field keeps "zz"
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "zz");
        script::Key(dlg, VK_DOWN);   // "a.rpl4_700"
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "a.rpl4_700");
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\a.rpl4_700");
    // A name typed, then a folder chosen: Enter opens the folder; a name
    // typed after that choice is opened instead of it.
    r = Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Paste(dlg.m_vecEdit.At(0), "zz");
        script::Key(dlg, VK_DOWN);
        script::Key(dlg, VK_DOWN);   // "d.stg4_1"
        script::Key(dlg, VK_RETURN);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4\\d.stg4_1");
        script::Key(dlg, VK_DOWN);   // ".."
        script::Paste(dlg.m_vecEdit.At(0), "deep.stg4_000");
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\d.stg4_1\\deep.stg4_000");
    EXPECT_EQ(boxes.Count(), 0u);
}

// A double click in the save dialog: on a folder it opens the folder and the
// proposed name stays in the field; on a file it takes the file's name and
// asks before replacing it (No: the dialog stays; Yes: that file).
TEST_F(FileDialog, ADoubleClickInTheSaveDialogOpensAFolderAndAsksAboutAFile) {
    ASSERT_TRUE(dir.MakeDir("user_data/rpl4/best"));
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/best/run.rpl4_854", "x"));
    boxes.Script({IDNO, IDYES});
    std::string strPath = "abc";
    const int r = Run(FILEMODE_SAVEREPLAY, strPath, [](cFileDlg& dlg) {
        // "..", "best", "old.rpl4_854", "s.stg4_854" is not listed.
        ASSERT_EQ(dlg.m_vEntries.at(1).strName, "best");
        dlg.Activate(1);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_strFolder, "user_data\\rpl4\\best");
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "abc");
        ASSERT_EQ(dlg.m_vEntries.at(1).strName, "run.rpl4_854");
        dlg.Activate(1);   // No
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_vecEdit.At(0).GetShown(), "run.rpl4_854");
        dlg.Activate(1);   // Yes
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "user_data\\rpl4\\best\\run.rpl4_854");
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Boxes()[0].strText.find("run.rpl4_854"), std::string::npos);
}

// An open's Backspace goes up a folder only while the field is empty: a
// chosen file's name in the field is the field's to edit, and once a folder
// is chosen with the field empty, Backspace goes up.
TEST_F(FileDialog, AnOpensBackspaceGoesUpOnlyWithAnEmptyField) {
    std::string strPath;
    Run(FILEMODE_LOADSTAGE, strPath, [](cFileDlg& dlg) {
        script::Key(dlg, 0x23);   // End: "b.stg4_854"
        script::Key(dlg, VK_BACK);
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4");
        script::Key(dlg, VK_UP);
        script::Key(dlg, VK_UP);   // "d.stg4_1", the field "a.rpl4_700"
        script::Key(dlg, VK_BACK);
        EXPECT_EQ(dlg.m_strFolder, "data\\stg4");
        script::Paste(dlg.m_vecEdit.At(0), "");
        script::Key(dlg, VK_BACK);
        EXPECT_EQ(dlg.m_strFolder, "data");
        script::Click(dlg, IDC_FILE_CANCEL);
    });
}

}  // namespace
