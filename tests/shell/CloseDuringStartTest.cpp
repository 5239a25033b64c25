// A termination signal at any moment of a start is a close, through the
// real program without a display on a copy of the demo: the run is held at
// each named step of its start in turn and signalled there, and it ends at
// once with status 0, nothing on standard error, and, once the logs exist,
// the report saying that a signal ended the start and where (never the
// player's close, which could ask the quit question). A signal sent the
// moment the program can first take it ends the run the same way.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/HeldRun.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

namespace fs = std::filesystem;

class CloseDuringStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        fs::remove(dir.File("Report_Game.txt"));
    }
    cTempDir dir;
    std::string strExe;
};

TEST_F(CloseDuringStart, ASignalAtEachStepOfTheStartEndsTheRunAsAClose) {
    struct STEP {
        const char* pszStep;
        bool bLogs;   // the logs exist when the step is reached
    };
    // In the order a start reaches them; a stage is on the command line.
    const STEP aStep[] = {
        {"entry", false},    {"instance", false}, {"logs", true},    {"window", true},    {"data", true},
        {"database", true},  {"system-dat", true}, {"system-ini", true}, {"draw-mode", true}, {"display", true},
        {"pictures", true},  {"fonts", true},     {"options", true}, {"sound", true},     {"world-map", true},
        {"stage", true},     {"game-thread", true},
    };
    for (const STEP& c : aStep) {
        SCOPED_TRACE(c.pszStep);
        fs::remove(dir.File("Report_Game.txt"));
        fs::remove(dir.File("note.txt"));
        std::vector<std::string> vEnv = HoldEnv(c.pszStep, dir.File("note.txt"));
        vEnv.push_back("SDL_VIDEODRIVER=dummy");
        cGameProcess run(strExe, {"data\\stg4\\m02.stg4"}, vEnv, "run");
        ASSERT_TRUE(WaitForStep(dir.File("note.txt"), c.pszStep, run)) << "the run never stood at the step\n"
                                                                          << run.Err();
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        EXPECT_EQ(run.Err(), "");
        if (!c.bLogs) {
            EXPECT_FALSE(fs::exists(dir.File("Report_Game.txt")));
            continue;
        }
        const std::string s = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(s.find("App : close asked (without question) on a termination signal"), std::string::npos) << s;
        EXPECT_EQ(s.find("by the player"), std::string::npos) << s;
        const std::string strLast = LastLine(s);
        EXPECT_EQ(strLast.rfind("App : end after ", 0), 0u) << s;
        if (std::strcmp(c.pszStep, "game-thread") == 0) {
            // Started: the main loop takes the signal.
            EXPECT_NE(strLast.find("every thread ended"), std::string::npos) << s;
        } else {
            EXPECT_NE(s.find(std::string("the start-up ends at its step \"") + c.pszStep + "\"\n"), std::string::npos)
                << s;
            EXPECT_NE(strLast.find("the start-up ended on a termination signal"), std::string::npos) << s;
        }
    }
}

// The stage on the command line is read on the loader thread while the
// start waits; a read that does not come back does not hold the start: the
// signal ends the wait, the loader is left after its 200 polls, and the run
// ends with status 0, the report naming the thread left behind.
TEST_F(CloseDuringStart, AStageReadThatDoesNotComeBackDoesNotHoldTheStart) {
    std::vector<std::string> vEnv = HoldEnv("stage-read,stuck", dir.File("note.txt"));
    vEnv.push_back("SDL_VIDEODRIVER=dummy");
    cGameProcess run(strExe, {"data\\stg4\\m02.stg4"}, vEnv, "run");
    ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "stage-read", run)) << run.Err();
    run.Terminate();
    // The hold itself gives up after a minute: a start that waited for it
    // would end only then, with the loader ended.
    EXPECT_EQ(run.Wait(120), 0) << run.Err();
    EXPECT_EQ(run.Err(), "");
    const std::string s = ReadHostText(dir.File("Report_Game.txt"));
    EXPECT_NE(s.find("the start-up ends at its step \"stage\"\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Thread thLoad ("), std::string::npos) << s;
    EXPECT_NE(s.find(") did not end on its quit message within 200 polls; left running\n"), std::string::npos) << s;
    EXPECT_NE(LastLine(s).find("a thread did not end"), std::string::npos) << s;
}

// Showing the window waits, inside the window system's library, for the
// window to be mapped, and a window manager that has just started may never
// map it; no signal breaks that wait. The close a signal asks for then ends
// the run at its bound, ten seconds after the signal (the hold would last a
// minute), with status 0 and a line on standard error saying why.
TEST_F(CloseDuringStart, AWindowNeverShownDoesNotHoldTheRunPastTheSignalsBound) {
    std::vector<std::string> vEnv = HoldEnv("window-show,stuck", dir.File("note.txt"));
    vEnv.push_back("SDL_VIDEODRIVER=dummy");
    cGameProcess run(strExe, {}, vEnv, "run");
    ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "window-show", run)) << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(45), 0) << run.Err();
    EXPECT_NE(run.Err().find("did not end within its bound after a termination signal"), std::string::npos)
        << run.Err();
}

// Whether the process takes the signal with a handler of its own (its
// status file lists the caught signals).
bool IsCaught(pid_t pid, int nSignal) {
    char szPath[64];
    std::snprintf(szPath, sizeof szPath, "/proc/%d/status", static_cast<int>(pid));
    FILE* fp = std::fopen(szPath, "r");
    if (!fp) return false;
    char szLine[256];
    bool bCaught = false;
    while (std::fgets(szLine, sizeof szLine, fp)) {
        if (std::strncmp(szLine, "SigCgt:", 7) != 0) continue;
        const unsigned long long nMask = std::strtoull(szLine + 7, nullptr, 16);
        bCaught = (nMask >> (nSignal - 1)) & 1u;
    }
    std::fclose(fp);
    return bCaught;
}

// The earliest moment a program can answer a signal is when its handler is
// in place; the signal is sent then, without waiting for anything else. A
// hang-up of the terminal and Ctrl+C are closes as SIGTERM is.
TEST_F(CloseDuringStart, EachTerminationSignalIsACloseFromTheFirstMomentItCanBeTaken) {
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(nSignal));
        fs::remove(dir.File("Report_Game.txt"));
        // The program starts with the signal's default disposition, whatever
        // this test program was started with (an ignored one stays ignored).
        struct sigaction before;
        sigaction(nSignal, nullptr, &before);
        signal(nSignal, SIG_DFL);
        cGameProcess run(strExe, {"--close-after-frames", "600"}, {"SDL_VIDEODRIVER=dummy"}, "run");
        sigaction(nSignal, &before, nullptr);
        ASSERT_GT(run.Pid(), 0);
        const uint32_t nStart = GetRealTicks();
        while (!IsCaught(run.Pid(), nSignal) && run.Running() && GetRealTicks() - nStart < 60000) {
        }
        ASSERT_TRUE(IsCaught(run.Pid(), nSignal)) << run.Err();
        kill(run.Pid(), nSignal);
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        EXPECT_EQ(run.Err(), "");
        // No frame is counted down to the unattended close: the signal ended
        // the run, and said so if the logs were there yet.
        const std::string s = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_EQ(s.find("unattended"), std::string::npos) << s;
        EXPECT_EQ(s.find("by the player"), std::string::npos) << s;
    }
}

// Before the program's handler is in place (while the dynamic loader maps
// its libraries, for one) a signal would end any program on the spot. The
// `mossgrove` command starts the program with the termination signals
// blocked: the run is held just before the handler, signalled there, and the
// signal waits for the handler and ends the run as a close. The game program
// started directly, without the command, ends on the signal there, as any
// program does.
TEST_F(CloseDuringStart, ASignalBeforeTheHandlerIsInPlaceWaitsForItThroughTheCommand) {
    const std::string strProgram = BuiltGameProgram();
    struct RUN {
        const std::string* pExe;
        bool bCommand;
    };
    for (const RUN& r : {RUN{&strExe, true}, RUN{&strProgram, false}}) {
        for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(*r.pExe + " " + strsignal(nSignal));
            fs::remove(dir.File("note.txt"));
            std::vector<std::string> vEnv = HoldEnv("close-handler", dir.File("note.txt"));
            vEnv.push_back("SDL_VIDEODRIVER=dummy");
            struct sigaction before;
            sigaction(nSignal, nullptr, &before);
            signal(nSignal, SIG_DFL);
            cGameProcess run(*r.pExe, {"--close-after-frames", "600"}, vEnv, "run");
            sigaction(nSignal, &before, nullptr);
            ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "close-handler", run)) << run.Err();
            kill(run.Pid(), nSignal);
            if (!r.bCommand) {
                EXPECT_EQ(run.Wait(60), 128 + nSignal) << run.Err();
                continue;
            }
            EXPECT_EQ(run.Wait(60), 0) << run.Err();
            EXPECT_EQ(run.Err(), "");
            // Ended before the logs: a run that went on would have written them.
            EXPECT_FALSE(fs::exists(dir.File("Report_Game.txt")));
        }
    }
}

// The boxes of a start wait for the player in a window: a signal while one
// is up closes it, and the start ends as the close it is, not as the answer
// the closed box gives (another copy declined, the drawing mode cancelled).
class CloseDuringStartInAWindow : public CloseDuringStart {
protected:
    void SetUp() override {
        CloseDuringStart::SetUp();
        if (IsSkipped()) return;
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    }
    std::vector<std::string> Env() const { return {"SDL_VIDEODRIVER=x11", x.DisplayEnv()}; }
    // Waits until the run's window of that size is on the screen (a box
    // shows its window only once it is drawn).
    bool WaitShown(const cGameProcess& run, int w, int h) {
        unsigned long nWindow = 0;
        if (!WaitUntil([&] { return (nWindow = x.FindWindow(run.Pid(), w, h, 0)) != 0; }, run)) return false;
        Display* lpDisplay = XOpenDisplay(x.DisplayEnv().substr(8).c_str());
        if (!lpDisplay) return false;
        const bool bShown = WaitUntil([&] {
            XWindowAttributes a;
            return XGetWindowAttributes(lpDisplay, nWindow, &a) && a.map_state == IsViewable;
        }, run);
        XCloseDisplay(lpDisplay);
        return bShown;
    }
    cXServer x{false};
};

TEST_F(CloseDuringStartInAWindow, ASignalWhileTheSecondCopysQuestionWaitsEndsItQuietly) {
    // Another copy holds the folder's lock.
    const int fd = open(dir.File("Mossgrove.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    cGameProcess run(strExe, {}, Env(), "run");
    // The question's window of its own (see SingleInstanceTest).
    ASSERT_TRUE(WaitShown(run, 384, 170)) << "no question window\n" << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(60), 0) << run.Err();
    EXPECT_EQ(run.Err(), "");
    EXPECT_FALSE(fs::exists(dir.File("Report_Game.txt")));
    close(fd);
}

TEST_F(CloseDuringStartInAWindow, ASignalWhileTheDrawingModeDialogWaitsEndsTheStartAsAClose) {
    ASSERT_TRUE(dir.WriteFile("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n")));
    cGameProcess run(strExe, {}, Env(), "run");
    // The dialog is drawn in the game window, which the start shows only
    // after the drawing mode is known.
    ASSERT_TRUE(WaitShown(run, 640, 480)) << "no drawing-mode dialog\n" << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(60), 0) << run.Err();
    EXPECT_EQ(run.Err(), "");
    const std::string s = ReadHostText(dir.File("Report_Game.txt"));
    EXPECT_NE(s.find("the start-up ends at its step \"draw-mode\"\n"), std::string::npos) << s;
    EXPECT_EQ(s.find("cancelled"), std::string::npos) << s;
    EXPECT_NE(LastLine(s).find("the start-up ended on a termination signal"), std::string::npos) << s;
}

// The dialogs' font is built on a helper beside the start, from the font
// file it maps. A signal while the helper is in the middle of it ends the
// start as a close, and the run waits for the helper before anything it
// reads goes: no crash, no sanitizer report, status 0.
TEST_F(CloseDuringStartInAWindow, ASignalWhileTheDialogFontIsBuiltEndsTheRunAfterItsHelper) {
    std::vector<std::string> vEnv = HoldEnv("dialog-font", dir.File("note.txt"));
    for (const std::string& s : Env()) vEnv.push_back(s);
    cGameProcess run(strExe, {}, vEnv, "run");
    ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "dialog-font", run)) << "the helper never stood mid-build\n"
                                                                       << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(60), 0) << run.Err();
    EXPECT_EQ(run.Err(), "");
    // Once the logs were there, they end on the close.
    if (fs::exists(dir.File("Report_Game.txt"))) {
        const std::string s = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_EQ(LastLine(s).rfind("App : end after ", 0), 0u) << s;
    }
}

// A start that ends before the game runs, on a signal once the window is
// made or on a step that fails, still runs the shutdown of what it set up
// (sound, music, scenes, fonts, display); the shutdown's first act, the
// snapshot asked for, says there was no frame to take. One ended before its
// window is made had set up none of that, and ends without the shutdown.
TEST_F(CloseDuringStart, AStartEndedEarlyStillShutsDown) {
    const std::string strSnapshotLine = "snapshot: no frame was presented";
    const struct {
        const char* pszStep;
        bool bShutsDown;
    } aSignal[] = {
        {"world-map", true},
        // Before the window is made nothing the shutdown releases is set up:
        // the start ends without it, and the snapshot asked for is not tried.
        {"window", false},
    };
    for (const auto& c : aSignal) {
        SCOPED_TRACE(std::string("a signal at the step ") + c.pszStep);
        fs::remove(dir.File("Report_Game.txt"));
        fs::remove(dir.File("note.txt"));
        std::vector<std::string> vEnv = HoldEnv(c.pszStep, dir.File("note.txt"));
        vEnv.push_back("SDL_VIDEODRIVER=dummy");
        vEnv.push_back("MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm"));
        cGameProcess run(strExe, {}, vEnv, "run");
        ASSERT_TRUE(WaitForStep(dir.File("note.txt"), c.pszStep, run)) << run.Err();
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        const std::string s = ReadHostText(dir.File("Report_Game.txt"));
        if (c.bShutsDown)
            EXPECT_NE(s.find(strSnapshotLine), std::string::npos) << s;
        else
            EXPECT_EQ(s.find("snapshot:"), std::string::npos) << s;
        EXPECT_NE(LastLine(s).find("the start-up ended on a termination signal"), std::string::npos) << s;
    }
    {
        SCOPED_TRACE("System.dat missing");
        fs::remove(dir.File("Report_Game.txt"));
        ASSERT_TRUE(fs::remove(dir.File("data/System.dat")));
        cGameProcess run(strExe, {},
                         {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")}, "run");
        EXPECT_EQ(run.Wait(60), 1) << run.Err();
        const std::string s = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(s.find(strSnapshotLine), std::string::npos) << s;
    }
}

}  // namespace
