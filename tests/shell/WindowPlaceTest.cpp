// The window's place over starts of the real program on the test's own
// virtual X server, with a window manager (openbox, whose frame puts the
// client area below a title bar and right of a border) and without one:
// the close keeps the outer window's corner, the next start puts the outer
// corner there again, so three starts find the window at the same place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/WindowData.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

struct PLACE {
    int nSavedX = 0, nSavedY = 0;       // Window.dat after the close
    int nClientX = 0, nClientY = 0;     // the client area on the screen
    int nFrameLeft = 0, nFrameTop = 0;  // the window manager's frame
};

void ThreeStartsAtTheSamePlace(bool bWindowManager) {
    cXServer x(bWindowManager);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    std::vector<PLACE> vPlace;
    for (int nStart = 0; nStart < 3; nStart++) {
        SCOPED_TRACE("start " + std::to_string(nStart + 1));
        PLACE p;
        const cFrameTraceFile trace(dir.File("frames.txt"));
        cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
        // The window, once the run has shown it, however long a busy
        // machine takes to start the program.
        unsigned long w = 0;
        ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow(run.Pid(), 640, 480, 0)) != 0; }, run))
            << "no window\n" << run.Err();
        // The window manager has framed the window once it tells the frame's
        // size; the game has shown frames in it after that.
        if (bWindowManager) {
            ASSERT_TRUE(WaitUntil([&] { return x.WindowPlace(w, &p.nClientX, &p.nClientY, &p.nFrameLeft, &p.nFrameTop) &&
                                               p.nFrameTop > 0; }, run))
                << "the window manager drew no title bar";
        }
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        ASSERT_TRUE(x.WindowPlace(w, &p.nClientX, &p.nClientY, &p.nFrameLeft, &p.nFrameTop));
        // Frames after the reading: the game's window thread has taken every
        // event of the place read before its close keeps it.
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        run.Terminate();
        ASSERT_EQ(run.Wait(60), 0) << run.Err();
        cWindowData wd;
        ASSERT_EQ(wd.Load("user_data\\Window.dat"), 1);
        p.nSavedX = wd.m_nX;
        p.nSavedY = wd.m_nY;
        // What is kept is the outer corner: the client area less the frame.
        EXPECT_EQ(p.nSavedX, p.nClientX - p.nFrameLeft);
        EXPECT_EQ(p.nSavedY, p.nClientY - p.nFrameTop);
        vPlace.push_back(p);
    }
    if (bWindowManager) {
        EXPECT_GT(vPlace[0].nFrameTop, 0) << "the window manager drew no title bar";
    }
    for (size_t i = 1; i < vPlace.size(); i++) {
        EXPECT_EQ(vPlace[i].nSavedX, vPlace[0].nSavedX) << "start " << i + 1;
        EXPECT_EQ(vPlace[i].nSavedY, vPlace[0].nSavedY) << "start " << i + 1;
        EXPECT_EQ(vPlace[i].nClientX, vPlace[0].nClientX) << "start " << i + 1;
        EXPECT_EQ(vPlace[i].nClientY, vPlace[0].nClientY) << "start " << i + 1;
    }
}

TEST(WindowPlace, ThreeStartsUnderAWindowManager) { ThreeStartsAtTheSamePlace(true); }

TEST(WindowPlace, ThreeStartsWithoutAWindowManager) { ThreeStartsAtTheSamePlace(false); }

// Places kept by a close with the window partly below and right of the
// 1024x768 screen, read by a start under openbox (title bar above the
// client area, a border and a sizing handle below): the whole framed
// window comes back onto the screen, moved only as far as it must, so it
// touches the right and bottom edges.
TEST(WindowPlace, APlacePartlyOffTheScreenBringsTheWholeFramedWindowBack) {
    struct CASE {
        const char* pszName;
        int nWindowMode;             // Direct3D; 2 sizes the window from the file
        int nX, nY, nW, nH;          // Window.dat
        int nClientW, nClientH;      // the client size expected (0: less than the file's)
    } aCase[] = {
        {"moved to 900,700", 1, 900, 700, 640, 480, 640, 480},
        {"made smaller, opened at the game's size", 1, 700, 500, 300, 200, 640, 480},
        {"as large as the screen, sized from the file", 2, 900, 700, 1024, 768, 0, 0},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszName);
        cXServer x(true);
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        const auto vIni = ReadHostFile(dir.File("System.ini"));
        ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(std::string(vIni.begin(), vIni.end()), 1, c.nWindowMode, 0)));
        cByteBuilder b;
        b.U32(854).I32(5).I32(c.nX).I32(c.nY).I32(c.nW).I32(c.nH).I32(0).I32(0);
        ASSERT_TRUE(dir.WriteFile("user_data/Window.dat", b.Bytes()));
        const cFrameTraceFile trace(dir.File("frames.txt"));
        cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
        unsigned long w = 0;
        int nX = 0, nY = 0, nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        ASSERT_TRUE(WaitUntil([&] {
            w = x.FindWindow(run.Pid(), 0, 0, 0);
            return w && x.WindowPlace(w, &nX, &nY, &nLeft, &nTop, &nRight, &nBottom) && nTop > 0;
        }, run)) << "no framed window\n" << run.Err();
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        int nW = 0, nH = 0;
        ASSERT_TRUE(x.WindowPlace(w, &nX, &nY, &nLeft, &nTop, &nRight, &nBottom));
        ASSERT_TRUE(x.WindowSize(w, &nW, &nH));
        if (c.nClientW) {
            EXPECT_EQ(nW, c.nClientW);
            EXPECT_EQ(nH, c.nClientH);
        } else {
            EXPECT_LT(nW, c.nW);
            EXPECT_LT(nH, c.nH);
        }
        EXPECT_GT(nBottom + nTop, 0) << "openbox told no frame";
        EXPECT_GE(nX - nLeft, 0);
        EXPECT_GE(nY - nTop, 0);
        EXPECT_EQ(nX + nW + nRight, 1024);
        EXPECT_EQ(nY + nH + nBottom, 768);
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
    }
}

}  // namespace
