// Full screen on the test's own virtual X server (1024 x 768), with a
// window manager and without one: the game window covers the whole screen
// and the screen shows the whole title picture, scaled, as the checked-in
// title reference has it (tests/shell/golden/demo_title_80x60.ppm), not a
// zoomed corner of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/SmallPicture.h"
#include "support/TempDir.h"
#include "support/WindowLayout.h"
#include "support/XServer.h"

namespace {

// A frame of the title well after its fade-in has ended.
constexpr uint32_t TITLE_SHOWN_FRAME = 60;

void TheWholePictureFillsTheScreen(bool bWindowManager) {
    cXServer x(bWindowManager);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    // The demo's settings with full screen instead of a window.
    ASSERT_TRUE(dir.WriteFile("System.ini", std::string("Direct3D=1\nWindowMode=0\nBpp=0\nVSync=2\nExit\n")));
    const cFrameTraceFile trace(dir.File("frames.txt"));
    cGameProcess run(strExe, {}, {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}, "run");
    unsigned long w = 0;
    ASSERT_TRUE(WaitUntil([&] { return (w = x.FindWindow(run.Pid(), 1024, 768, 0)) != 0; }, run))
        << "no game window covering the screen\n" << run.Err();
    // At the screen's corner, with no frame around it: read as one until
    // the place and the frame agree (a manager may still be taking its
    // frame away).
    cWindowLayout layout(x);
    WINDOWLAYOUT l;
    EXPECT_TRUE(WaitUntil(
        [&] { return layout.Read(w, &l) && l.FrameAgrees() && l.nX == 0 && l.nY == 0 && l.nW == 1024 && l.nH == 768; },
        run))
        << l;
    EXPECT_EQ(l.nX, 0) << l;
    EXPECT_EQ(l.nY, 0) << l;
    EXPECT_EQ(l.nW, 1024) << l;
    EXPECT_EQ(l.nH, 768) << l;
    // The title after its fade-in (26 frames of 10 steps), and a frame shown
    // after the window was found covering the screen.
    ASSERT_TRUE(trace.WaitFrame(std::max<uint32_t>(TITLE_SHOWN_FRAME, trace.LastFrame() + 2), run))
        << run.Err() << trace.Text();
    // The screen read again until the game has drawn the picture over it.
    RGBIMAGE ref;
    const std::string strRef = std::string(MOSSGROVE_SOURCE_DIR) + "/tests/shell/golden/demo_title_80x60.ppm";
    ASSERT_TRUE(ReadPpm(strRef, ref)) << strRef;
    PICTUREDIFF d;
    auto Filled = [&] {
        XPICTURE screen;
        if (!x.Grab(0, 0, 1024, 768, screen)) return false;
        RGBIMAGE big;
        big.w = screen.w;
        big.h = screen.h;
        big.rgb = screen.rgb;
        d = ComparePictures(ref, Shrink(big, 80, 60));
        return d.dMean < 12.0 && d.nFar < 80 * 60 / 10;
    };
    EXPECT_TRUE(WaitUntil(Filled, run)) << "the screen does not show the whole title";
    EXPECT_TRUE(run.Running()) << run.Err();
    run.Terminate();
    EXPECT_EQ(run.Wait(60), 0) << run.Err();
    EXPECT_LT(d.dMean, 12.0);
    EXPECT_LT(d.nFar, 80 * 60 / 10);
}

TEST(FullScreen, TheWholePictureFillsTheScreenUnderAWindowManager) { TheWholePictureFillsTheScreen(true); }

TEST(FullScreen, TheWholePictureFillsTheScreenWithoutAWindowManager) { TheWholePictureFillsTheScreen(false); }

}  // namespace
