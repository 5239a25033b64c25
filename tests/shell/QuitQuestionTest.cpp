#include <gtest/gtest.h>

#include "foundation/ChkContainers.h"
#include "foundation/Log.h"
#include "platform/CloseRequest.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "project/SystemIni.h"
#include "shell/GameMain.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"
#include "support/EnvSetting.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

TEST(QuitQuestion, TextsFollowEnglishAndYesConfirms) {
    struct CASE {
        int bEnglish;
        int nAnswer;
        const char* pszText;
        const char* pszCaption;
        int nResult;
    };
    const CASE aCase[] = {
        {0, IDYES, "終了しますか？\n", "終了確認", 1},
        {0, IDNO, "終了しますか？\n", "終了確認", 0},
        {1, IDYES, "Would you like to quit?\n", "End confirmation", 1},
        {1, IDNO, "Would you like to quit?\n", "End confirmation", 0},
        {1, 0, "Would you like to quit?\n", "End confirmation", 0},   // cancelled by the shutdown
    };
    for (const CASE& c : aCase) {
        cFakeMessageBox boxes;
        boxes.Script({c.nAnswer});
        EXPECT_EQ(ConfirmQuit(c.bEnglish), c.nResult);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].strText, c.pszText);
        EXPECT_EQ(boxes.Boxes()[0].strCaption, c.pszCaption);
        EXPECT_EQ(boxes.Boxes()[0].nType & 0xF, MB_YESNO);
    }
}

// A checked access by a bad index asks for a close that the window handles
// as any close: in a window past the title the player is asked, "No" plays
// on with element 0 and "Yes" closes; full screen, the title and a test play
// close without a question. The error stays in the run's end status.
TEST(QuitQuestion, ACheckedAccessErrorIsAskedAsAnyClose) {
    // A display to ask on, as a player's desktop has (nothing is opened).
    cEnvSetting driver("SDL_VIDEODRIVER", nullptr);
    cEnvSetting display("DISPLAY", ":0");
    const int bSavedWindowed = bWindowed, bSavedStarted = bStarted, bSavedTestPlay = bTestPlay;
    const int nSavedScene = Game_Main.m_nScene, nSavedWindowMode = nWindowMode;
    struct CASE {
        int bWindowed, nScene, bTestPlay, nAnswer;
        bool bAsked, bClosed;
    };
    const CASE aCase[] = {
        {1, 4, 0, IDNO, true, false},    // stage play in a window: "No" plays on
        {1, 1, 0, IDNO, true, false},    // the world map too
        {1, 4, 0, IDYES, true, true},    // "Yes" closes
        {0, 4, 0, IDNO, false, true},    // full screen: no question
        {1, 0, 0, IDNO, false, true},    // the title: no question
        {1, 4, 1, IDNO, false, true},    // a test play: no question
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(&c - aCase);
        ResetCloseRequests();
        bWindowed = c.bWindowed;
        nWindowMode = c.bWindowed;
        bStarted = 1;
        bTestPlay = c.bTestPlay;
        bPlayClosing = 0;
        Game_Main.m_nScene = c.nScene;
        cTempDir dir;
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cChkVector<int32_t> vVar{7, 8};
        EXPECT_EQ(vVar.At(5000), 7);
        eCloseKind eKind = CLOSE_FATAL;
        bool bOnError = false;
        ASSERT_TRUE(TakeCloseRequest(&eKind, &bOnError));
        EXPECT_EQ(eKind, CLOSE_USER);
        EXPECT_TRUE(bOnError);
        cFakeMessageBox boxes;
        boxes.Script({c.nAnswer});
        EXPECT_EQ(Wnd_Main.HandleClose(eKind, bOnError), c.bClosed);
        // The report names the error, not the player, as who asked.
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(strReport.find("App : close asked (after an error)"), std::string::npos) << strReport;
        EXPECT_EQ(strReport.find("(by the player)"), std::string::npos) << strReport;
        // A close carried out cancels the main thread's requests until the
        // main loop serves again.
        SetMainLoopServing(true);
        SetMainLoopServing(false);
        ASSERT_EQ(boxes.Count(), c.bAsked ? 1u : 0u);
        if (c.bAsked) {
            EXPECT_EQ(boxes.Boxes()[0].strText, "終了しますか？\n");
            EXPECT_EQ(boxes.Boxes()[0].strCaption, "終了確認");
        }
        EXPECT_EQ(bPlayClosing.load(), c.bClosed && c.bAsked ? 1 : 0);
        EXPECT_TRUE(WasFatalCloseRequested());
    }
    ResetCloseRequests();
    bPlayClosing = 0;
    bWindowed = bSavedWindowed;
    bStarted = bSavedStarted;
    bTestPlay = bSavedTestPlay;
    Game_Main.m_nScene = nSavedScene;
    nWindowMode = nSavedWindowMode;
}

}  // namespace
