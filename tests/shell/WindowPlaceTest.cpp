// The window's place over starts of the real program on the test's own
// virtual X server, with a window manager (openbox, whose frame puts the
// client area below a title bar and right of a border) and without one:
// the close keeps the outer window's corner, the next start puts the outer
// corner there again, so three starts find the window at the same place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/WindowData.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/TempDir.h"
#include "support/WindowLayout.h"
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
    cWindowLayout layout(x);
    for (int nStart = 0; nStart < 3; nStart++) {
        SCOPED_TRACE("start " + std::to_string(nStart + 1));
        PLACE p;
        // Each run's trace its own from the start (a run makes the file only
        // when it first writes to it).
        std::remove(dir.File("frames.txt").c_str());
        const cFrameTraceFile trace(dir.File("frames.txt"));
        cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
        // The window, once the run has shown it, however long a busy
        // machine takes to start the program.
        unsigned long w = 0;
        ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow(run.Pid(), 640, 480, 0)) != 0; }, run))
            << "no window\n" << run.Err();
        // The window manager has framed the window once it tells the frame's
        // size, that of the window as it is (the place, the frame and the
        // size read as one); the game has shown frames in it after that.
        WINDOWLAYOUT l;
        auto Settled = [&] { return layout.Read(w, &l) && l.FrameAgrees() && (!bWindowManager || l.nTop > 0); };
        ASSERT_TRUE(WaitUntil(Settled, run)) << "the window manager drew no title bar: " << l;
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        // A later start puts the window where the first was once the manager
        // has framed it: read until it is there (or the wait gives up).
        auto AtTheFirstPlace = [&] {
            return vPlace.empty() || (l.nX == vPlace[0].nClientX && l.nY == vPlace[0].nClientY);
        };
        EXPECT_TRUE(WaitUntil([&] { return Settled() && AtTheFirstPlace(); }, run)) << l;
        ASSERT_TRUE(l.FrameAgrees()) << l;
        p.nClientX = l.nX;
        p.nClientY = l.nY;
        p.nFrameLeft = l.nLeft;
        p.nFrameTop = l.nTop;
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
        cWindowLayout layout(x);
        WINDOWLAYOUT l;
        ASSERT_TRUE(WaitUntil([&] {
            w = x.FindWindow(run.Pid(), 0, 0, 0);
            return w && layout.Read(w, &l) && l.nTop > 0;
        }, run)) << "no framed window\n" << run.Err();
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        // The start moves the window once its manager has told the frame:
        // read the place, the frame and the size as one until the framed
        // window touches the right and bottom edges.
        auto Back = [&] {
            const bool bSize = c.nClientW ? l.nW == c.nClientW && l.nH == c.nClientH : l.nW < c.nW && l.nH < c.nH;
            return bSize && l.FrameAgrees() && l.nBottom + l.nTop > 0 && l.nX - l.nLeft >= 0 && l.nY - l.nTop >= 0 &&
                   l.nX + l.nW + l.nRight == 1024 && l.nY + l.nH + l.nBottom == 768;
        };
        EXPECT_TRUE(WaitUntil([&] { return layout.Read(w, &l) && Back(); }, run))
            << "the framed window did not come back onto the screen: " << l;
        if (c.nClientW) {
            EXPECT_EQ(l.nW, c.nClientW) << l;
            EXPECT_EQ(l.nH, c.nClientH) << l;
        } else {
            EXPECT_LT(l.nW, c.nW) << l;
            EXPECT_LT(l.nH, c.nH) << l;
        }
        EXPECT_TRUE(l.FrameAgrees()) << l;
        EXPECT_GT(l.nBottom + l.nTop, 0) << "openbox told no frame: " << l;
        EXPECT_GE(l.nX - l.nLeft, 0) << l;
        EXPECT_GE(l.nY - l.nTop, 0) << l;
        EXPECT_EQ(l.nX + l.nW + l.nRight, 1024) << l;
        EXPECT_EQ(l.nY + l.nH + l.nBottom, 768) << l;
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
    }
}

}  // namespace
