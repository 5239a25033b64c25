// A close while the stage play stands in one of its blocking waits (a game
// wait, a message waiting for a button), asked in each way a close comes:
// a termination signal, the Escape key and the unattended frame count. The
// real program runs on a copy of the demo whose test stage puts the hero
// into the wait at once; the run must end with exit status 0, within a
// second of a signal, with every thread ended as the report's last line
// says, and the report must show that the close came during the wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "project/Scene.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/WaitStage.h"

namespace {

enum eCloseWay { CLOSE_BY_SIGNAL, CLOSE_BY_ESCAPE, CLOSE_BY_FRAME_COUNT };

const char* const WAIT_STAGE = "data\\stg4\\wait.stg4_000";
// Frame of the scripted Escape, of --close-after-frames and of the signal:
// past the stage's start (its banner) and well inside the wait.
constexpr unsigned CLOSE_FRAME = 400;

class CloseInWaits : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }

    std::string Report() const { return ReadHostText(dir.File("Report_Game.txt")); }

    // The report's last line.
    std::string LastLine() const {
        std::string s = Report();
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        size_t at = s.rfind('\n');
        return at == std::string::npos ? s : s.substr(at + 1);
    }

    bool WaitForText(const std::string& strText, unsigned nMs, cGameProcess& run) {
        uint32_t nStart = GetTicks();
        while (GetTicks() - nStart < nMs && run.Running()) {
            if (Report().find(strText) != std::string::npos) return true;
            SleepMs(20);
        }
        return Report().find(strText) != std::string::npos;
    }

    // One run closed in the given way at CLOSE_FRAME, inside the wait.
    void RunAndClose(eCloseWay eWay) {
        std::remove(dir.File("Report_Game.txt").c_str());
        std::vector<std::string> vArgs = {"data\\stg4\\wait.stg4"};
        std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=dummy"};
        const cFrameTraceFile trace(dir.File("frames.txt"));
        if (eWay == CLOSE_BY_FRAME_COUNT) {
            vArgs.insert(vArgs.begin(), {"--close-after-frames", std::to_string(CLOSE_FRAME)});
        } else if (eWay == CLOSE_BY_ESCAPE) {
            EXPECT_TRUE(dir.WriteFile("keys.txt", std::to_string(CLOSE_FRAME) + " escape\n"));
            vEnv.push_back("MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"));
        } else {
            vEnv.push_back(trace.Env());
        }
        cGameProcess run(strExe, vArgs, vEnv, "run");
        EXPECT_TRUE(WaitForText("Scene : 4", 30000, run)) << run.Err() << Report();
        uint32_t nShownAtSignal = 0;
        if (eWay == CLOSE_BY_SIGNAL) {
            // The signal comes once the wait's frames are on the screen,
            // however long a loaded machine takes to get there.
            EXPECT_TRUE(trace.WaitFrame(CLOSE_FRAME, run)) << run.Err() << trace.Text();
            EXPECT_TRUE(run.Running()) << run.Err();
            nShownAtSignal = trace.LastFrame();
            const uint32_t nAsked = GetTicks();
            run.Terminate();
            EXPECT_EQ(run.Wait(30), 0) << run.Err();
            // That the close came at once is held below in frames, which a
            // busy machine does not stretch; the time from outside, with
            // the process's own end (seconds for a sanitizer build on a
            // loaded machine), only catches a run that hung.
            EXPECT_LT(GetTicks() - nAsked, 20000u) << "the close hung";
        } else {
            EXPECT_EQ(run.Wait(60), 0) << run.Err();
        }
        const std::string strReport = Report();
        EXPECT_EQ(strReport.find("did not end"), std::string::npos) << strReport;
        EXPECT_EQ(run.Err().find("did not end"), std::string::npos) << run.Err();
        unsigned nFrames = 0;
        int nScene = -1;
        const std::string strLast = LastLine();
        EXPECT_EQ(std::sscanf(strLast.c_str(), "App : end after %u frames in scene %d", &nFrames, &nScene), 2)
            << strReport;
        EXPECT_NE(strLast.find("every thread ended"), std::string::npos) << strLast;
        const size_t nAt = strLast.find("every thread ended, ");
        unsigned nCloseMs = 99999;
        if (nAt != std::string::npos)
            std::sscanf(strLast.c_str() + nAt, "every thread ended, %u ms after the close was asked", &nCloseMs);
        // The close ends at a safe point, well within a second on an idle
        // machine; a thread that did not get there is told apart by "did not
        // end" above, so the bound here only catches a run that hung (a busy
        // machine stretches the moment many times over).
        EXPECT_LT(nCloseMs, 20000u) << strLast;
        EXPECT_EQ(nScene, SCENE_PLAY);
        EXPECT_NE(strReport.find("during a stage-play wait"), std::string::npos) << strReport;
        // The frames of the wait count: the close comes at its frame (a
        // signal at the first turn of the window thread after it).
        EXPECT_GE(nFrames, CLOSE_FRAME);
        EXPECT_LT(nFrames, (eWay == CLOSE_BY_SIGNAL ? nShownAtSignal : CLOSE_FRAME) + 30) << strLast;
    }

    void CloseEveryWay(eWaitStageKind eKind) {
        WriteWaitStage(eKind, WAIT_STAGE);
        if (HasFatalFailure()) return;
        for (eCloseWay eWay : {CLOSE_BY_ESCAPE, CLOSE_BY_FRAME_COUNT, CLOSE_BY_SIGNAL}) {
            SCOPED_TRACE(eWay == CLOSE_BY_ESCAPE ? "Escape" : eWay == CLOSE_BY_SIGNAL ? "SIGTERM" : "--close-after-frames");
            RunAndClose(eWay);
        }
    }

    cTempDir dir;
    std::string strExe;
};

TEST_F(CloseInWaits, GameWait) { CloseEveryWay(WAIT_STAGE_GAME); }

TEST_F(CloseInWaits, MessageWaitingForAButton) { CloseEveryWay(WAIT_STAGE_MESSAGE); }

}  // namespace
