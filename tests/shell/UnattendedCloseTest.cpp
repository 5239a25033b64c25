// Closes that nobody is asked about, through the real program without a
// display on a copy of the demo: an error that ends the game (the world
// map's picture is missing) ends the run with status 1 after its box and
// without the quit question; the unattended frame count ends a run on the
// world map with status 0 without the question; and a close of the player
// where no display can ask and no script plays for the player is dropped
// (the quit question is never answered "Yes" by itself). On a display, a
// question that comes up in an unattended run does not hold the run: the
// frame count goes on while it waits, closes it unanswered and ends the run
// with status 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "platform/TextCodec.h"
#include "shell/CloseDecision.h"
#include "shell/GameMain.h"
#include "shell/MainWindow.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

namespace fs = std::filesystem;

TEST(UnattendedClose, ErrorsAndTheFrameCountEndTheRunWithoutTheQuitQuestion) {
    struct CASE {
        const char* pszWhat;
        const char* pszRemove;   // a file of the demo taken away, or null
        int nStatus;
        const char* pszBox;      // a box written to standard error, or null
    };
    const CASE aCase[] = {
        {"the world map's picture is missing", "bmp/WorldMapChip.bmp", 1, "bmp\\WorldMapChip.bmp"},
        {"the frame count ends the run on the world map", nullptr, 0, nullptr},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        if (c.pszRemove) fs::remove(dir.File(c.pszRemove));
        // A new story: the world map from about frame 100.
        ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n")));
        cGameProcess run(strExe, {"--close-after-frames", "400"},
                         {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt")}, "run");
        EXPECT_EQ(run.Wait(60), c.nStatus) << run.Err();
        const std::string strErr = run.Err();
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_EQ(strErr.find(SjisToUtf8("終了しますか")), std::string::npos) << strErr;
        EXPECT_NE(strReport.find("close asked (without question)"), std::string::npos) << strReport;
        EXPECT_NE(strReport.find("in scene 1; every thread ended"), std::string::npos) << strReport;
        if (c.pszBox) {
            EXPECT_NE(strErr.find(c.pszBox), std::string::npos) << strErr;
        }
    }
}

// A real window on the test's own X server: the script's Escape on the
// world map at frame 300 brings up the quit question, which nobody
// answers; the count of 600 frames still ends the run, about five seconds
// later, with the question closed as "No" and the close carried out
// without it (the wait for the run's end is bounded by two minutes, only
// against a question that holds the run for ever).
TEST(UnattendedClose, TheFrameCountEndsARunWhoseQuestionWaits) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    cXServer x{false};
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    // A new story: the world map from about frame 100; Escape at frame 300.
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n300 escape\n")));
    const uint32_t nStart = GetTicks();
    cGameProcess run(strExe, {"--close-after-frames", "600"},
                     {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt")}, "run");
    EXPECT_EQ(run.Wait(120), 0) << run.Err();
    EXPECT_LT(GetTicks() - nStart, 120000u);
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
    const size_t nAsked = strReport.find("close asked (by the player)");
    const size_t nRanOut = strReport.find("unattended frame count ran out");
    const size_t nClosed = strReport.find("close asked (without question)");
    ASSERT_NE(nAsked, std::string::npos) << "the question never came up\n" << strReport;
    ASSERT_NE(nRanOut, std::string::npos) << strReport;
    ASSERT_NE(nClosed, std::string::npos) << strReport;
    EXPECT_LT(nAsked, nRanOut);
    EXPECT_LT(nRanOut, nClosed);
    EXPECT_NE(strReport.find("in scene 1; every thread ended"), std::string::npos) << strReport;
    EXPECT_EQ(run.Err().find("ended on an error"), std::string::npos) << run.Err();
}

// A real window on the test's own X server without a window manager: once
// the game has shown frames, its window loses the input focus (another
// program takes it) and the game waits, showing no frames, as it does
// whenever it is not active. The count of 600 frames still ends the run:
// the frames it would have shown while it waited count, as a box's do.
TEST(UnattendedClose, TheFrameCountEndsARunWhoseWindowIsNotActive) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    cXServer x{false};
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    const cFrameTraceFile trace(dir.File("frames.txt"));
    cGameProcess run(strExe, {"--close-after-frames", "600"}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()},
                     "run");
    ASSERT_TRUE(trace.WaitFrame(30, run)) << run.Err();
    ASSERT_TRUE(x.TakeFocusAway());
    ASSERT_TRUE(WaitUntil([&] { return trace.Text().find("wait: the window is not active") != std::string::npos; }, run))
        << "the game did not wait for its window\n" << trace.Text();
    EXPECT_EQ(run.Wait(120), 0) << run.Err();
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
    EXPECT_NE(strReport.find("close asked (without question)"), std::string::npos) << strReport;
    unsigned nFrames = 0;
    const size_t nAt = strReport.rfind("App : end after ");
    ASSERT_NE(nAt, std::string::npos) << strReport;
    ASSERT_EQ(std::sscanf(strReport.c_str() + nAt, "App : end after %u frames", &nFrames), 1) << strReport;
    EXPECT_LT(nFrames, 600u) << "the window was active again";
    EXPECT_NE(strReport.find("every thread ended", nAt), std::string::npos) << strReport;
}

// While a box waits, the frames the game would have shown in its wait count
// toward the unattended limit, at the frame rate of the moment: 60 more
// frames are due after 1000 ms at 60 a second, after 2000 ms at 30.
TEST(UnattendedClose, AWaitingBoxCountsTheFramesOfItsWait) {
    struct CASE {
        int nFps;
        uint32_t nWaitedMs;
        bool bReached;
    };
    const CASE aCase[] = {
        {60, 0, false},    {60, 999, false},    // 59.94 frames
        {60, 1000, true},  {60, 5000, true},
        {30, 1999, false}, {30, 2000, true},    // 59.97, 60
    };
    const int nSavedFps = Game_Main.m_nFps;
    const uint32_t nShown = GetFrameCount();
    SetCloseAfterFrames(nShown + 60);
    for (const CASE& c : aCase) {
        Game_Main.m_nFps = c.nFps;
        EXPECT_EQ(IsUnattendedCountReached(c.nWaitedMs), c.bReached) << c.nFps << " a second, " << c.nWaitedMs << " ms";
    }
    // Without a count nothing is ever due.
    SetCloseAfterFrames(0);
    EXPECT_FALSE(IsUnattendedCountReached(100000000u));
    Game_Main.m_nFps = nSavedFps;
}

// While the window is not active the wait goes on in steps of a
// millisecond; the count running out is written to the report once, with
// one close asked, however many steps follow before the close is carried
// out. At 60 frames a second 60 frames are due after 1000 ms.
TEST(UnattendedClose, TheCountRunningOutInAnInactiveWaitIsWrittenOnce) {
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    const int nSavedFps = Game_Main.m_nFps;
    Game_Main.m_nFps = 60;
    ResetCloseRequests();
    SetCloseAfterFrames(GetFrameCount() + 60);
    for (uint32_t nMs = 0; nMs < 1000; nMs++) CountInactiveWait(nMs);
    EXPECT_EQ(GetCloseRequestCount(), 0u) << "the count ran out early";
    for (uint32_t nMs = 1000; nMs < 1050; nMs++) CountInactiveWait(nMs);
    EXPECT_EQ(GetCloseRequestCount(), 1u);
    eCloseKind eKind = CLOSE_USER;
    EXPECT_TRUE(TakeCloseRequest(&eKind));
    EXPECT_EQ(eKind, CLOSE_SIGNAL);
    const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
    const std::string strLine = "the unattended frame count ran out while the window was not active";
    size_t nLines = 0;
    for (size_t n = strReport.find(strLine); n != std::string::npos; n = strReport.find(strLine, n + 1)) nLines++;
    EXPECT_EQ(nLines, 1u) << strReport;
    SetCloseAfterFrames(0);
    ResetCloseRequests();
    Game_Main.m_nFps = nSavedFps;
}

// The quit question is due on the world map in a window; whether it is
// asked, carried out unasked or dropped follows the display, the script and
// whether the run met an error (a checked access by a bad index, whose
// close is asked as the player's).
TEST(UnattendedClose, AQuestionNobodyCanSeeIsNeverAnsweredYes) {
    struct CASE {
        int bNoDisplay, bScripted, bErrorMet;
        bool bAsk, bDecline;
    };
    const CASE aCase[] = {
        {0, 0, 0, true, false},    // a display: asked
        {0, 1, 0, true, false},    // a display and a script: asked all the same
        {1, 1, 0, false, false},   // the script's own close: carried out
        {1, 0, 0, false, true},    // nobody to ask: dropped
        {0, 0, 1, true, false},    // after an error, a display: asked ("No" plays on)
        {1, 0, 1, false, false},   // after an error, nobody to ask: carried out
    };
    for (const CASE& c : aCase) {
        CLOSESTATE s;
        s.eKind = CLOSE_USER;
        s.bWindowed = 1;
        s.nScene = 1;
        s.bStarted = 1;
        s.bNoDisplay = c.bNoDisplay;
        s.bScripted = c.bScripted;
        s.bErrorMet = c.bErrorMet;
        const CLOSEDECISION d = DecideClose(s);
        EXPECT_EQ(d.bAsk, c.bAsk) << c.bNoDisplay << c.bScripted << c.bErrorMet;
        EXPECT_EQ(d.bDecline, c.bDecline) << c.bNoDisplay << c.bScripted << c.bErrorMet;
        // A close that asks nothing is never dropped.
        s.eKind = CLOSE_FATAL;
        EXPECT_FALSE(DecideClose(s).bDecline);
    }
    // The state takes the error from the run when it is made.
    ResetCloseRequests();
    EXPECT_EQ(CLOSESTATE().bErrorMet, 0);
    PostErrorCloseRequest();
    EXPECT_EQ(CLOSESTATE().bErrorMet, 1);
    ResetCloseRequests();
}

}  // namespace
