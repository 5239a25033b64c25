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
    // The manager's frame: 3 left, 4 right, 21 above, 6 below, 7 across and
    // 27 down in all. The places kept by the last close are fitted on the
    // 1024x768 screen with that frame.
    struct CASE {
        const char* pszName;
        int nWindowMode;          // Direct3D; 2 sizes the window from the file
        int nX, nY, nW, nH;       // Window.dat
        int nWantX, nWantY;       // the framed window's outer corner
        int nWantW, nWantH;       // the client area
    } aCase[] = {
        // 640x480 in its frame: 1024 - 640 - 7 = 377 across, 768 - 480 - 27
        // = 261 down.
        {"moved to 900,700", 1, 900, 700, 640, 480, 377, 261, 640, 480},
        // As large as the screen: the client area is what the frame leaves,
        // 1024 - 7 by 768 - 27, at the screen's corner.
        {"as large as the screen, sized from the file", 2, 900, 700, 1024, 768, 0, 0, 1017, 741},
    };
    for (const CASE& c : aCase) {
        for (bool bLate : {false, true}) {
            SCOPED_TRACE(std::string(c.pszName) + (bLate ? ", answered once the window is framed" : ", answered at once"));
            cXServer x(false);
            if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
            cTempDir dir;
            std::string strExe;
            if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
            const auto vIni = ReadHostFile(dir.File("System.ini"));
            ASSERT_TRUE(
                dir.WriteFile("System.ini", IniWithMode(std::string(vIni.begin(), vIni.end()), 1, c.nWindowMode, 0)));
            cByteBuilder b;
            b.U32(854).I32(5).I32(c.nX).I32(c.nY).I32(c.nW).I32(c.nH).I32(0).I32(0);
            ASSERT_TRUE(dir.WriteFile("user_data/Window.dat", b.Bytes()));
            cDroppingWindowManager wm(x.DisplayEnv().substr(sizeof("DISPLAY=") - 1), 0);
            ASSERT_EQ(wm.Missing(), "");
            wm.CarryOutConfigureRequests();
            if (bLate) wm.HoldFrameRequests(3, 4, 21, 6);
            else wm.AnswerFrameRequests(0, 3, 4, 21, 6);
            const cFrameTraceFile trace(dir.File("frames.txt"));
            cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
            // The framed window's outer corner and client size, once the
            // window is framed.
            int nX = 0, nY = 0, nW = 0, nH = 0, nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
            auto place = [&] {
                const unsigned long w = x.FindWindow(run.Pid(), 0, 0, 0);
                if (!w || !x.WindowPlace(w, &nX, &nY, &nLeft, &nTop, &nRight, &nBottom) || nTop == 0) return false;
                nX -= nLeft;
                nY -= nTop;
                return x.WindowSize(w, &nW, &nH);
            };
            auto fitted = [&] {
                return nX == c.nWantX && nY == c.nWantY && nW == c.nWantW && nH == c.nWantH;
            };
            EXPECT_TRUE(WaitUntil([&] { return place() && fitted(); }, run))
                << "the framed window is at " << nX << "," << nY << ", " << nW << "x" << nH << "\n" << run.Err();
            // Frames after: the place stays, and the whole framed window
            // touches the screen's right and bottom edges.
            ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
            ASSERT_TRUE(place());
            EXPECT_TRUE(fitted()) << nX << "," << nY << ", " << nW << "x" << nH;
            EXPECT_EQ(nLeft, 3);
            EXPECT_EQ(nRight, 4);
            EXPECT_EQ(nTop, 21);
            EXPECT_EQ(nBottom, 6);
            EXPECT_EQ(nX + nLeft + nW + nRight, 1024);
            EXPECT_EQ(nY + nTop + nH + nBottom, 768);
            // The close keeps the place the player saw.
            ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
            run.Terminate();
            ASSERT_EQ(run.Wait(60), 0) << run.Err();
            cWindowData wd;
            ASSERT_EQ(wd.Load("user_data\\Window.dat"), 1);
            EXPECT_EQ(wd.m_nX, c.nWantX);
            EXPECT_EQ(wd.m_nY, c.nWantY);
        }
    }
}

}  // namespace
