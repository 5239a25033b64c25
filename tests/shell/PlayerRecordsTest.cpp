#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "support/TempDir.h"
#include "dialog/BootData.h"
#include "shell/WindowData.h"

namespace {

class PlayerRecords : public ::testing::Test {
protected:
    void SetUp() override {
        nSavedVer = nDataVer;
        nDataVer = DATA_VERSION;
        SetUsableDisplayProvider([] { return DISPLAYAREA{0, 0, 1280, 1024}; });
    }
    void TearDown() override {
        nDataVer = nSavedVer;
        SetUsableDisplayProvider(nullptr);
    }
    uint32_t nSavedVer = 0;
    cTempDir dir;
};

TEST_F(PlayerRecords, BootDataGoldenBytes) {
    cBootData boot;
    EXPECT_EQ(boot.m_nDrawMode, 1);
    EXPECT_EQ(boot.m_bNoAsk, 0);
    dir.MakeDir("user_data");
    boot.m_nDrawMode = 0;
    boot.m_bNoAsk = 1;
    ASSERT_EQ(boot.Save("user_data\\Boot.dat"), 1);
    cByteBuilder want;
    want.U32(854).I32(2).I32(0).I32(1).I32(0);
    EXPECT_EQ(ReadHostFile(dir.File("user_data/Boot.dat")), want.Bytes());
    cBootData back;
    ASSERT_EQ(back.Load("user_data\\Boot.dat"), 1);
    EXPECT_EQ(back.m_nDrawMode, 0);
    EXPECT_EQ(back.m_bNoAsk, 1);
}

TEST_F(PlayerRecords, WindowDataGoldenBytes) {
    cWindowData w;
    w.Set(120, 80, 640, 480, 1);
    dir.MakeDir("user_data");
    ASSERT_EQ(w.Save("user_data\\Window.dat"), 1);
    cByteBuilder want;
    want.U32(854).I32(5).I32(120).I32(80).I32(640).I32(480).I32(1).I32(0);
    EXPECT_EQ(ReadHostFile(dir.File("user_data/Window.dat")), want.Bytes());
}

struct CLAMPCASE {
    int x, y, w, h, max;
    int ex, ey, ew, eh, emax;
};

TEST_F(PlayerRecords, WindowPlacementIsClampedOnRead) {
    const CLAMPCASE cases[] = {
        {100, 100, 640, 480, 0, 100, 100, 640, 480, 0},          // inside: unchanged
        {-300, 50, 640, 480, 0, 0, 50, 640, 480, 0},             // second monitor on the left
        {5000, 5000, 640, 480, 1, 640, 544, 640, 480, 1},        // beyond the right and bottom edges
        {10, 10, 20, 30, 7, 10, 10, 100, 100, 1},                // too small; flag normalised
        {10, 10, 99999, 99999, 0, 0, 0, 1280, 1024, 0},          // larger than the display
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, 0, 0, 0, 100, 1024, 0},
    };
    dir.MakeDir("user_data");
    for (const auto& c : cases) {
        cByteBuilder b;
        b.U32(854).I32(5).I32(c.x).I32(c.y).I32(c.w).I32(c.h).I32(c.max).I32(0);
        ASSERT_TRUE(b.WriteFile(dir.File("user_data/Window.dat")));
        cWindowData w;
        ASSERT_EQ(w.Load("user_data\\Window.dat"), 1);
        EXPECT_EQ(w.m_nX, c.ex) << c.x;
        EXPECT_EQ(w.m_nY, c.ey) << c.y;
        EXPECT_EQ(w.m_nWidth, c.ew) << c.w;
        EXPECT_EQ(w.m_nHeight, c.eh) << c.h;
        EXPECT_EQ(w.m_bMaximized, c.emax);
    }
}

// With a window manager's frame (a border of 1 at the sides, a title bar of
// 20 above, a border and handle of 5 below) the whole framed window is kept
// on the usable area: the client may be as large as the area less the
// frame, and the outer corner (what the file stores) lies far enough up and
// left for the frame's right and bottom sides to fit. The area may start
// below a panel.
TEST_F(PlayerRecords, WindowPlacementKeepsTheFramedWindowOnTheArea) {
    const WINDOWFRAME frame{1, 20, 1, 5};
    struct FRAMECASE {
        DISPLAYAREA area;
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {{0, 0, 1024, 768}, 900, 700, 640, 480, 382, 263, 640, 480},   // 1024 - 2 - 640, 768 - 25 - 480
        {{0, 0, 1024, 768}, 382, 263, 640, 480, 382, 263, 640, 480},   // just fits: unchanged
        {{0, 0, 1024, 768}, 383, 264, 640, 480, 382, 263, 640, 480},   // one dot over
        {{0, 0, 1024, 768}, 10, 10, 1024, 768, 0, 0, 1022, 743},       // as large as the screen
        {{0, 30, 1024, 738}, 100, 0, 640, 480, 100, 30, 640, 480},     // under a panel 30 high
        {{0, 30, 1024, 738}, 100, 700, 640, 480, 100, 263, 640, 480},  // 30 + 738 - 25 - 480
        {{0, 0, 100, 100}, 50, 50, 640, 480, 0, 0, 100, 100},          // smaller than the frame allows
    };
    for (const auto& c : cases) {
        cWindowData w;
        w.Set(c.x, c.y, c.w, c.h, 0);
        ClampWindowPlacement(w, c.area, frame);
        EXPECT_EQ(w.m_nX, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(w.m_nY, c.ey) << c.x << "," << c.y;
        EXPECT_EQ(w.m_nWidth, c.ew) << c.x << "," << c.y;
        EXPECT_EQ(w.m_nHeight, c.eh) << c.x << "," << c.y;
    }
    // The read asks for the frame the window manager gives.
    SetUsableDisplayProvider([] { return DISPLAYAREA{0, 0, 1024, 768}; });
    SetWindowFrameProvider([frame] { return frame; });
    dir.MakeDir("user_data");
    cByteBuilder b;
    b.U32(854).I32(5).I32(900).I32(700).I32(640).I32(480).I32(0).I32(0);
    ASSERT_TRUE(b.WriteFile(dir.File("user_data/Window.dat")));
    cWindowData w;
    ASSERT_EQ(w.Load("user_data\\Window.dat"), 1);
    SetWindowFrameProvider(nullptr);
    EXPECT_EQ(w.m_nX, 382);
    EXPECT_EQ(w.m_nY, 263);
}

TEST_F(PlayerRecords, MissingOrTruncatedFilesKeepValues) {
    cWindowData w;
    w.Set(1, 2, 300, 200, 0);
    EXPECT_EQ(w.Load("user_data\\Window.dat"), 0);
    EXPECT_EQ(w.m_nWidth, 300);
    cByteBuilder b;
    b.U32(854).I32(5).I32(7);
    dir.MakeDir("user_data");
    ASSERT_TRUE(b.WriteFile(dir.File("user_data/Window.dat")));
    EXPECT_EQ(w.Load("user_data\\Window.dat"), 0);
}

}  // namespace
