// The unattended frame count ends a run after exactly its frames, through
// the real program without a display on a copy of the demo. The same input
// runs twice with unpaced frames and once at the game's own rate: each run
// shows frames 1 to N and not one more (its frame trace ends at "frame N",
// its report says "end after N frames"), ends with status 0, and all three
// leave the same play trace (the play state after every play frame) and the
// same frame trace (its lines of the game thread: frames, scenes, sounds
// and music). Once where the frames are the play's own (the forest played
// on scripted keys), once where they are the frames of a stage's blocking
// wait (a game wait of five minutes from the stage's first frame on). And
// in the program's own code: the thread that showed the last frame waits,
// where the window thread can hold it, until it is told to end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Thread.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "shell/MainWindow.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/WaitStage.h"

namespace {

struct COUNTEDRUN {
    int nStatus = -3;
    std::vector<uint32_t> vFrames;       // the numbers of the trace's "frame N" lines, in order
    std::vector<std::string> vGameLines; // the trace's lines of the game thread, times left out
    std::vector<std::string> vPlayLines; // the play trace's lines
    unsigned nReportFrames = 0;          // the report's "end after N frames"
    std::string strReport;
};

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> v;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);) v.push_back(strLine);
    return v;
}

// The frames shown as a failure names them: their count, the last, and the
// first that is not the one after the frame before.
std::string FramesShown(const std::vector<uint32_t>& v) {
    std::string s = std::to_string(v.size()) + " frames shown, the last " + (v.empty() ? "none" : std::to_string(v.back()));
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] != i + 1) return s + "; frame " + std::to_string(v[i]) + " in place " + std::to_string(i + 1);
    }
    return s;
}

// Where two runs' lines part, for a failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() || i < b.size(); i++) {
        const std::string strA = i < a.size() ? a[i] : "(ended)";
        const std::string strB = i < b.size() ? b[i] : "(ended)";
        if (strA != strB) return "line " + std::to_string(i + 1) + ": \"" + strA + "\" against \"" + strB + "\"";
    }
    return "none";
}

// The frame trace's lines without their times. Window events come from the
// window thread, and waits last as long as the machine makes them: neither
// is part of what the game did.
void ReadFrameTrace(const std::string& strText, COUNTEDRUN& r) {
    for (const std::string& strLine : Lines(strText)) {
        const size_t nAt = strLine.find(" ms: ");
        const std::string strWhat = nAt == std::string::npos ? strLine : strLine.substr(nAt + 5);
        if (strWhat.rfind("window ", 0) == 0 || strWhat.rfind("wait", 0) == 0) continue;
        r.vGameLines.push_back(strWhat);
        unsigned nFrame = 0;
        char cEnd = 0;
        if (std::sscanf(strWhat.c_str(), "frame %u%c", &nFrame, &cEnd) == 1) r.vFrames.push_back(nFrame);
    }
}

COUNTEDRUN RunCounted(const cTempDir& dir, const std::string& strExe, const std::vector<std::string>& vArgs,
                      const std::string& strKeys, bool bUnpaced) {
    COUNTEDRUN r;
    std::remove(dir.File("Report_Game.txt").c_str());
    std::remove(dir.File("frames.txt").c_str());
    std::remove(dir.File("play.txt").c_str());
    std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_SEED=4242",
                                     "MOSSGROVE_FRAME_TRACE=" + dir.File("frames.txt"),
                                     "MOSSGROVE_PLAY_TRACE=" + dir.File("play.txt")};
    if (!strKeys.empty()) {
        EXPECT_TRUE(dir.WriteFile("keys.txt", strKeys));
        vEnv.push_back("MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"));
    }
    if (bUnpaced) vEnv.push_back("MOSSGROVE_UNPACED=1");
    r.nStatus = RunGameProcess(strExe, vArgs, vEnv, 120);
    ReadFrameTrace(ReadHostText(dir.File("frames.txt")), r);
    r.vPlayLines = Lines(ReadHostText(dir.File("play.txt")));
    r.strReport = ReadHostText(dir.File("Report_Game.txt"));
    const size_t nAt = r.strReport.rfind("App : end after ");
    if (nAt != std::string::npos) std::sscanf(r.strReport.c_str() + nAt, "App : end after %u frames", &r.nReportFrames);
    return r;
}

TEST(CloseAfterFrames, EveryRunOfOneInputShowsExactlyTheCountedFrames) {
    // The forest: right held with jumps and shots, so that the hero, the
    // creatures and the shots all move up to the last frame. The wait
    // stage's play stands still in its wait from the stage's first frame
    // (one line of the play trace, its attempt) while its frames go on.
    struct CASE {
        const char* pszWhat;
        bool bWaitStage;        // the stage that waits from its first frame, else the forest
        const char* pszKeys;
        uint32_t nFrames;       // --close-after-frames
        size_t nMinPlayLines;   // play trace lines the runs must have in common at least
    };
    const CASE aCase[] = {
        {"the forest on scripted keys", false, "10 right 400\n40 z 10\n90 z 10\n120 x 8\n160 z 10\n200 x 8\n", 300, 100},
        {"a stage's game wait", true, "", 400, 1},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        const std::string strStage = c.bWaitStage ? "data\\stg4\\wait.stg4" : "data\\stg4\\m01.stg4";
        if (c.bWaitStage) {
            WriteWaitStage(WAIT_STAGE_GAME, "data\\stg4\\wait.stg4_000");
            if (HasFatalFailure()) return;
        }
        const std::vector<std::string> vArgs = {strStage, "--close-after-frames", std::to_string(c.nFrames)};
        std::vector<uint32_t> vWant;
        for (uint32_t n = 1; n <= c.nFrames; n++) vWant.push_back(n);
        std::vector<COUNTEDRUN> vRun;
        for (const bool bUnpaced : {true, true, false}) {
            SCOPED_TRACE(bUnpaced ? "unpaced" : "at the game's rate");
            vRun.push_back(RunCounted(dir, strExe, vArgs, c.pszKeys, bUnpaced));
            const COUNTEDRUN& r = vRun.back();
            EXPECT_EQ(r.nStatus, 0) << r.strReport;
            EXPECT_EQ(FramesShown(r.vFrames), FramesShown(vWant));
            EXPECT_EQ(r.nReportFrames, c.nFrames) << r.strReport;
            EXPECT_NE(r.strReport.find("close asked (without question) as the unattended frame count ran out"),
                      std::string::npos)
                << r.strReport;
            EXPECT_NE(r.strReport.find("every thread ended"), std::string::npos) << r.strReport;
            EXPECT_EQ(r.strReport.find("App : frames unpaced") != std::string::npos, bUnpaced) << r.strReport;
        }
        const std::vector<std::string>& vPlay = vRun[0].vPlayLines;
        ASSERT_GE(vPlay.size(), c.nMinPlayLines);
        EXPECT_EQ(vPlay[0].rfind("attempt 4242 at game frame ", 0), 0u) << vPlay[0];
        for (size_t i = 1; i < vRun.size(); i++) {
            SCOPED_TRACE("run " + std::to_string(i + 1) + " against the first");
            EXPECT_EQ(FirstDifference(vRun[i].vPlayLines, vPlay), "none") << "the play trace";
            EXPECT_EQ(FirstDifference(vRun[i].vGameLines, vRun[0].vGameLines), "none") << "the frame trace";
        }
    }
}

// Waits until pred() holds, at most nMs (a limit only for a thread that
// never gets there). True when it held.
template <class PRED>
bool HoldsWithin(PRED pred, uint32_t nMs = 60000) {
    const uint32_t nStart = GetTicks();
    while (!pred()) {
        if (GetTicks() - nStart >= nMs) return pred();
        SleepMs(1);
    }
    return true;
}

struct COUNTARG {
    std::atomic<uint32_t> nReturned{0};   // what CountShownFrame returned; 0 while it has not
};

unsigned CountOneFrame(void* p) {
    static_cast<COUNTARG*>(p)->nReturned = CountShownFrame();
    return 0;
}

// The frame that runs the count out is counted and asks for the close; the
// game thread that showed it then stays in it, parked when the window
// thread holds it, until its quit message comes or a new count is asked.
// A thread the game did not start, which no quit message reaches, does not
// wait.
TEST(CloseAfterFrames, TheThreadThatShowedTheLastFrameWaitsUntilItIsToldToEnd) {
    enum eEnd { END_BY_QUIT, END_BY_NEW_COUNT };
    for (const eEnd eHow : {END_BY_QUIT, END_BY_NEW_COUNT}) {
        SCOPED_TRACE(eHow == END_BY_QUIT ? "ended by its quit message" : "ended by a new count");
        ResetCloseRequests();
        const uint32_t nLast = GetFrameCount() + 1;
        SetCloseAfterFrames(nLast);
        COUNTARG arg;
        cThread th("thCounted");
        ASSERT_EQ(th.Start(CountOneFrame, &arg), 1);
        // Held by the window thread: parked at its safe point inside the
        // frame (a thread that went on past it would have ended).
        th.Suspend();
        ASSERT_TRUE(th.WaitParked(60000));
        EXPECT_EQ(arg.nReturned.load(), 0u) << "the thread went on after the last frame";
        EXPECT_EQ(GetFrameCount(), nLast);
        eCloseKind eKind = CLOSE_USER;
        EXPECT_TRUE(TakeCloseRequest(&eKind));
        EXPECT_EQ(eKind, CLOSE_SIGNAL);
        th.Resume();
        if (eHow == END_BY_QUIT) PostThreadMsg(th.m_dwThreadId, WM_QUIT_MSG);
        else SetCloseAfterFrames(0);
        EXPECT_TRUE(HoldsWithin([&] { return !th.IsRunning(); })) << "the wait did not end";
        // A thread the wait kept is let go before it is joined.
        PostThreadMsg(th.m_dwThreadId, WM_QUIT_MSG);
        SetCloseAfterFrames(0);
        th.Wait();
        EXPECT_EQ(arg.nReturned.load(), nLast);
    }
    {
        SCOPED_TRACE("a thread the game did not start");
        ResetCloseRequests();
        const uint32_t nLast = GetFrameCount() + 1;
        SetCloseAfterFrames(nLast);
        COUNTARG arg;
        std::thread th([&arg] { CountOneFrame(&arg); });
        EXPECT_TRUE(HoldsWithin([&] { return arg.nReturned.load() != 0; })) << "it waits for a quit that cannot come";
        SetCloseAfterFrames(0);
        th.join();
        EXPECT_EQ(arg.nReturned.load(), nLast);
        EXPECT_TRUE(IsCloseRequested());
    }
    SetCloseAfterFrames(0);
    ResetCloseRequests();
}

}  // namespace
