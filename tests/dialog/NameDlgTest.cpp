/*
 * Checks the name entry dialog under a scripted host that runs it without a window. The fixture
 * saves the play type, the option name and the English flag, and sets them to known values around
 * each test. Run hands a script the dialog and its field, then shows the dialog the way the game
 * does. The tests cover which name gets bound for each play type and play scene, the
 * three-character, six-byte cut, refused characters, Escape and the label. They also check CutName
 * directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScriptedDialogHost.h"
#include "frontend/Option.h"
#include "shell/GameMain.h"
#include "platform/KeyState.h"
#include "dialog/NameDlg.h"
#include "project/SystemIni.h"

namespace {

// A u8 literal is char8_t, so its bytes are reinterpreted as char to compare with the std::string
// names.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Stands in for the ranking name; RankingName hands its address to SetRankingNameSource as the
// play scene's source.
std::string strRankingName;
std::string* RankingName() { return &strRankingName; }

class NameDialog : public ::testing::Test {
protected:
    // The previous values are read here, before any are overwritten, so TearDown can put back
    // exactly what the test found.
    void SetUp() override {
        nPrevPlayType = Game_Main.m_nPlayType;
        strPrevName = recOption.m_strName;
        bPrevEnglish = bEnglish;
        bEnglish = 0;
        Game_Main.m_nPlayType = PLAYTYPE_OPTIONS;
        recOption.m_strName = "aaa";
        strRankingName = "rrr";
        SetRankingNameSource(nullptr);
    }
    void TearDown() override {
        Game_Main.m_nPlayType = nPrevPlayType;
        recOption.m_strName = strPrevName;
        bEnglish = bPrevEnglish;
        // Clears the source so no later test reads strRankingName through RankingName.
        SetRankingNameSource(nullptr);
    }
    // Runs the dialog: the script gets the dialog and its field (null when
    // no name is bound).
    int Run(const std::function<void(cNameDlg&, cCtrlEdit*)>& fn) {
        // fn is captured by reference, which holds only because ShowNameDialog runs the script
        // before Run returns; the cast assumes the host is running a cNameDlg.
        host.Script([&](cDialog& d) {
            auto& dlg = static_cast<cNameDlg&>(d);
            fn(dlg, dlg.m_vecEdit.empty() ? nullptr : &dlg.m_vecEdit.At(0));
        });
        return ShowNameDialog();
    }

    cScriptedDialogHost host;
    int nPrevPlayType = 0;
    std::string strPrevName;
    int bPrevEnglish = 0;
};

TEST_F(NameDialog, WritesTheNameOfTheAskingScreen) {
    struct CASE {
        int nPlayType;
        bool bPlayScene;
        const char* pszOption;    // the option name afterwards
        const char* pszRanking;   // the ranking name afterwards
        bool bField;
    };
    // The option name is bound only under PLAYTYPE_OPTIONS, the ranking name under another play
    // type only with a play scene, and with neither the dialog has no field and both names stay
    // unchanged.
    const CASE aCase[] = {
        {PLAYTYPE_OPTIONS, true, "xyz", "rrr", true},   // the options path wins over a play scene
        {PLAYTYPE_OPTIONS, false, "xyz", "rrr", true},
        {3, true, "aaa", "xyz", true},                   // a running stage play
        {3, false, "aaa", "rrr", false},                 // neither: nothing is bound
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(testing::Message() << "play type " << c.nPlayType << " play scene " << c.bPlayScene);
        Game_Main.m_nPlayType = c.nPlayType;
        recOption.m_strName = "aaa";
        strRankingName = "rrr";
        SetRankingNameSource(c.bPlayScene ? RankingName : nullptr);
        bool bField = false;
        int r = Run([&](cNameDlg& dlg, cCtrlEdit* pEdit) {
            bField = pEdit != nullptr;
            if (pEdit) {
                // Before the paste the field shows the bound name, so this checks which one was
                // bound.
                EXPECT_EQ(pEdit->GetShown(), c.nPlayType == PLAYTYPE_OPTIONS ? "aaa" : "rrr");
                script::Paste(*pEdit, "xyz");
            }
            script::Click(dlg, IDC_NAME_OK);
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(bField, c.bField);
        EXPECT_EQ(recOption.m_strName, c.pszOption);
        EXPECT_EQ(strRankingName, c.pszRanking);
    }
}

TEST_F(NameDialog, KeepsThreeCharactersInSixBytes) {
    // Typed one by one: a fourth character is refused.
    Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        ASSERT_NE(pEdit, nullptr);
        script::Paste(*pEdit, "");
        // Type reports 0 refusals because the field cuts "d" and "e" rather than failing them.
        EXPECT_EQ(script::Type(*pEdit, "abcde"), 0);
        EXPECT_EQ(pEdit->GetShown(), "abc");
        // The caret sits after the three kept characters.
        EXPECT_EQ(pEdit->m_nSelStart, 3);
        script::Key(dlg, VK_RETURN);   // Enter presses OK
    });
    EXPECT_EQ(recOption.m_strName, "abc");

    Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        script::Paste(*pEdit, "");
        script::Type(*pEdit, U8(u8"アイウエ"));
        script::Click(dlg, IDC_NAME_OK);
    });
    EXPECT_EQ(recOption.m_strName, "アイウ");
    // Three double-byte characters reach the six-byte limit exactly.
    EXPECT_EQ(recOption.m_strName.size(), 6u);

    // Pasted whole: the first three double-byte characters stay.
    Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        script::Paste(*pEdit, U8(u8"アイウエ"));
        script::Click(dlg, IDC_NAME_OK);
    });
    EXPECT_EQ(recOption.m_strName, "アイウ");

    // A mix never splits a double-byte character.
    Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        script::Paste(*pEdit, "");
        script::Type(*pEdit, U8(u8"aアイウ"));
        script::Click(dlg, IDC_NAME_OK);
    });
    // The bytes run 1 for "a", 3 after "ア" and 5 after "イ"; "ウ" would be a fourth character at 7
    // bytes, so it is dropped.
    EXPECT_EQ(recOption.m_strName, "aアイ");
}

TEST_F(NameDialog, ALongBoundNameIsShownAndStoredCut) {
    recOption.m_strName = "abcde";
    int r = Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        EXPECT_EQ(pEdit->GetShown(), "abc");
        script::Click(dlg, IDC_NAME_OK);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(recOption.m_strName, "abc");
}

TEST_F(NameDialog, RefusesCharactersWithoutAShiftJisForm) {
    Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        script::Paste(*pEdit, "a");
        // The Hangul syllable and the emoji are each refused, which makes 2, while "b" is accepted
        // after "a".
        const std::string strTyped = U8(u8"\uD55C\U0001F600b");   // Hangul and an emoji
        EXPECT_EQ(script::Type(*pEdit, strTyped), 2);
        EXPECT_EQ(pEdit->GetShown(), "ab");
        script::Click(dlg, IDC_NAME_OK);
    });
    EXPECT_EQ(recOption.m_strName, "ab");
}

TEST_F(NameDialog, EscapeDoesNothingAndACloseKeepsTheName) {
    int r = Run([](cNameDlg& dlg, cCtrlEdit* pEdit) {
        script::Paste(*pEdit, "zz");
        script::Key(dlg, VK_ESCAPE);
        EXPECT_FALSE(dlg.IsEnded());
    });
    // Escape leaves the dialog open, so the host's close ends it with 0 and the typed "zz" is
    // never stored.
    EXPECT_EQ(r, 0);
    EXPECT_EQ(recOption.m_strName, "aaa");
}

TEST_F(NameDialog, LabelAndPlace) {
    for (int bEn : {0, 1}) {
        bEnglish = bEn;
        Run([&](cNameDlg& dlg, cCtrlEdit*) {
            EXPECT_EQ(dlg.m_strLabel, bEn ? "     Name" : "登録名(3文字まで)");
            EXPECT_EQ(dlg.m_ptClient.x, 240);
            EXPECT_EQ(dlg.m_ptClient.y, 220);
        });
    }
}

TEST(NameCut, ThreeCharactersSixBytesWholeCharacters) {
    const std::pair<std::string, std::string> aCase[] = {
        {"abcdef", "abc"}, {"アイウエ", "アイウ"}, {"aアイウ", "aアイ"}, {"ab\x83", "ab"}, {"", ""},
    };
    for (const auto& [in, out] : aCase) EXPECT_EQ(CutName(in), out) << in;
}

}  // namespace
