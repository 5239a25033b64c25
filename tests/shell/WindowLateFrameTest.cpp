// The real program under a window manager of the test's own that answers
// the request for the window's frame late, only once it frames the shown
// window (as a slow manager on a loaded machine does), against one that
// answers at once. A place kept by the last close partly off the 1024x768
// screen comes back so that the whole framed window is on the screen,
// touching its right and bottom edges, whichever way the manager answers:
// the start could not wait for the late answer, and the game takes it when
// it comes.
#include <gtest/gtest.h>

#include <string>

#include "shell/WindowData.h"
#include "support/ByteBuilder.h"
#include "support/DroppingWindowManager.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

TEST(WindowLateFrame, ThePlaceIsFittedToAFrameThatComesLate) {
    // The manager's frame: 3 left, 4 right, 21 above, 6 below. The place
    // kept, (900, 700), is fitted for the 640x480 client area in its frame:
    // 1024 - 640 - 3 - 4 = 377 across, 768 - 480 - 21 - 6 = 261 down.
    for (bool bLate : {false, true}) {
        SCOPED_TRACE(bLate ? "answered once the window is framed" : "answered at once");
        cXServer x(false);
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        const auto vIni = ReadHostFile(dir.File("System.ini"));
        ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(std::string(vIni.begin(), vIni.end()), 1, 1, 0)));
        cByteBuilder b;
        b.U32(854).I32(5).I32(900).I32(700).I32(640).I32(480).I32(0).I32(0);
        ASSERT_TRUE(dir.WriteFile("user_data/Window.dat", b.Bytes()));
        cDroppingWindowManager wm(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1), 0);
        ASSERT_EQ(wm.Missing(), "");
        wm.CarryOutConfigureRequests();
        if (bLate) wm.HoldFrameRequests(3, 4, 21, 6);
        else wm.AnswerFrameRequests(0, 3, 4, 21, 6);
        const cFrameTraceFile trace(dir.File("frames.txt"));
        cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
        unsigned long w = 0;
        int nX = 0, nY = 0, nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
        // The framed window's outer corner, once the window is framed and
        // the game has put it where it fits.
        auto outer = [&](int* px, int* py) {
            w = x.FindWindow(run.Pid(), 640, 480, 0);
            if (!w || !x.WindowPlace(w, &nX, &nY, &nLeft, &nTop, &nRight, &nBottom) || nTop == 0) return false;
            *px = nX - nLeft;
            *py = nY - nTop;
            return true;
        };
        int nOuterX = 0, nOuterY = 0;
        EXPECT_TRUE(WaitUntil([&] { return outer(&nOuterX, &nOuterY) && nOuterX == 377 && nOuterY == 261; }, run))
            << "the framed window's corner is at " << nOuterX << "," << nOuterY << "\n" << run.Err();
        // Frames after: the place stays.
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        ASSERT_TRUE(outer(&nOuterX, &nOuterY));
        EXPECT_EQ(nOuterX, 377);
        EXPECT_EQ(nOuterY, 261);
        EXPECT_EQ(nLeft, 3);
        EXPECT_EQ(nRight, 4);
        EXPECT_EQ(nTop, 21);
        EXPECT_EQ(nBottom, 6);
        EXPECT_EQ(nX + 640 + nRight, 1024);
        EXPECT_EQ(nY + 480 + nBottom, 768);
        // The close keeps the place the player saw.
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        run.Terminate();
        ASSERT_EQ(run.Wait(60), 0) << run.Err();
        cWindowData wd;
        ASSERT_EQ(wd.Load("user_data\\Window.dat"), 1);
        EXPECT_EQ(wd.m_nX, 377);
        EXPECT_EQ(wd.m_nY, 261);
    }
}

}  // namespace
