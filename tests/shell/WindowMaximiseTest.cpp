// The game window maximised under a window manager (openbox on the test's
// own 1024x768 X server), as the player's maximise button does it. Under
// Direct3D the window fills the screen and the picture is scaled to fill
// it; under DirectDraw the window keeps its client limits (100x100 to
// 640x480). The close keeps whether the window was maximised, and the next
// start opens it maximised again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shell/WindowData.h"
#include "support/ByteBuilder.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/SmallPicture.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

// A frame of the title well after its fade-in has ended.
constexpr uint32_t TITLE_SHOWN_FRAME = 60;

bool Lists(const std::vector<std::string>& v, const char* pszName) {
    return std::find(v.begin(), v.end(), pszName) != v.end();
}

bool IsMaximized(cXServer& x, unsigned long w) {
    const std::vector<std::string> v = x.AtomNames(w, "_NET_WM_STATE");
    return Lists(v, "_NET_WM_STATE_MAXIMIZED_VERT") && Lists(v, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

class WindowMaximise : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_x.Missing().empty()) GTEST_SKIP() << m_x.Missing();
        if (!CopyBuiltDemo(m_dir.Path(), &m_strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }
    // The demo's System.ini with another drawing mode, in a window.
    bool UseDrawMode(int nDirect3D) {
        const auto v = ReadHostFile(m_dir.File("System.ini"));
        return m_dir.WriteFile("System.ini", IniWithMode(std::string(v.begin(), v.end()), nDirect3D, 1, 0));
    }
    cGameProcess* Start() {
        m_pRun.reset();
        m_pRun = std::make_unique<cGameProcess>(m_strExe, std::vector<std::string>{},
                                                std::vector<std::string>{"SDL_VIDEODRIVER=x11", m_x.DisplayEnv(),
                                                                         m_trace.Env()},
                                                "run");
        return m_pRun.get();
    }
    // The game window once its manager has framed it (it then tells the
    // frame, and the actions it offers).
    unsigned long FramedWindow(int nW, int nH) {
        unsigned long w = 0;
        int nTop = 0;
        const bool bFound = WaitUntil(
            [&] {
                w = m_x.FindWindow(m_pRun->Pid(), nW, nH, 0);
                return w && m_x.WindowPlace(w, nullptr, nullptr, nullptr, &nTop) && nTop > 0;
            },
            *m_pRun);
        return bFound ? w : 0;
    }
    // Ends the run as the player's close does and reads what it kept.
    bool CloseAndRead(cWindowData* pData) {
        m_pRun->Terminate();
        EXPECT_EQ(m_pRun->Wait(60), 0) << m_pRun->Err();
        return pData->Load("user_data\\Window.dat") == 1;
    }
    cXServer m_x{true};
    cTempDir m_dir;
    std::string m_strExe;
    const cFrameTraceFile m_trace{m_dir.File("frames.txt")};
    std::unique_ptr<cGameProcess> m_pRun;
};

TEST_F(WindowMaximise, UnderDirect3DTheWindowFillsTheScreenWithThePictureAndOpensMaximisedAgain) {
    ASSERT_TRUE(UseDrawMode(1));
    cGameProcess& run = *Start();
    const unsigned long w = FramedWindow(640, 480);
    ASSERT_NE(w, 0u) << "no framed game window\n" << run.Err();
    const std::vector<std::string> vActions = m_x.AtomNames(w, "_NET_WM_ALLOWED_ACTIONS");
    ASSERT_TRUE(Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    ASSERT_TRUE(Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_VERT"));
    ASSERT_TRUE(m_trace.WaitFrame(TITLE_SHOWN_FRAME, run)) << run.Err();

    ASSERT_TRUE(m_x.AskMaximized(w, true));
    int nW = 0, nH = 0;
    ASSERT_TRUE(WaitUntil([&] { return m_x.WindowSize(w, &nW, &nH) && nW == 1024; }, run))
        << "not maximised: " << nW << "x" << nH;
    // The title bar stays above the client area, the whole screen's height
    // less that bar below it.
    int nX = 0, nY = 0, nTop = 0;
    ASSERT_TRUE(m_x.WindowPlace(w, &nX, &nY, nullptr, &nTop));
    EXPECT_EQ(nX, 0);
    EXPECT_EQ(nY, nTop);
    EXPECT_EQ(nH, 768 - nTop);
    EXPECT_TRUE(IsMaximized(m_x, w));
    // Frames drawn at the new size.
    ASSERT_TRUE(m_trace.WaitFrames(3, run)) << run.Err();
    XPICTURE client;
    ASSERT_TRUE(m_x.Grab(nX, nY, nW, nH, client));
    // The 640x480 picture, as large as the client area allows at its own
    // proportions, centred: at 1024 x (768 - bar) the height is the limit.
    const int nPicH = nH, nPicW = nH * 640 / 480, nPicX = (nW - nPicW) / 2;
    ASSERT_LE(nPicW, nW);
    RGBIMAGE pic;
    pic.w = nPicW;
    pic.h = nPicH;
    for (int y = 0; y < nPicH; y++)
        for (int x = 0; x < nPicW; x++) {
            const uint32_t c = client.At(nPicX + x, y);
            pic.rgb.push_back(static_cast<uint8_t>(c >> 16));
            pic.rgb.push_back(static_cast<uint8_t>(c >> 8));
            pic.rgb.push_back(static_cast<uint8_t>(c));
        }
    RGBIMAGE ref;
    const std::string strRef = std::string(MOSSGROVE_SOURCE_DIR) + "/tests/shell/golden/demo_title_80x60.ppm";
    ASSERT_TRUE(ReadPpm(strRef, ref)) << strRef;
    const PICTUREDIFF d = ComparePictures(ref, Shrink(pic, 80, 60));
    EXPECT_LT(d.dMean, 12.0);
    EXPECT_LT(d.nFar, 80 * 60 / 10);
    // Far below and right of a 640x480 corner: the title's ground, the
    // colour of the reference's bottom row.
    const uint32_t nGround = client.At(nW - 120, nH - 10);
    const uint8_t* pRef = &ref.rgb[(static_cast<size_t>(59) * 80 + 75) * 3];
    EXPECT_LE(std::abs(int(nGround >> 16) - pRef[0]), 24) << std::hex << nGround;
    EXPECT_LE(std::abs(int((nGround >> 8) & 255) - pRef[1]), 24) << std::hex << nGround;
    EXPECT_LE(std::abs(int(nGround & 255) - pRef[2]), 24) << std::hex << nGround;

    cWindowData kept;
    ASSERT_TRUE(CloseAndRead(&kept));
    EXPECT_EQ(kept.m_bMaximized, 1);

    // The next start opens the window maximised; its close keeps that.
    cGameProcess& again = *Start();
    unsigned long w2 = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            w2 = m_x.FindWindow(again.Pid(), 0, 0, 0);
            return w2 && IsMaximized(m_x, w2) && m_x.WindowSize(w2, &nW, &nH) && nW == 1024;
        },
        again))
        << "the window did not open maximised\n" << again.Err();
    EXPECT_EQ(nH, 768 - nTop);
    ASSERT_TRUE(m_trace.WaitFrames(2, again)) << again.Err();
    cWindowData keptAgain;
    ASSERT_TRUE(CloseAndRead(&keptAgain));
    EXPECT_EQ(keptAgain.m_bMaximized, 1);
}

TEST_F(WindowMaximise, UnderDirectDrawTheWindowKeepsItsLimits) {
    ASSERT_TRUE(UseDrawMode(0));
    cGameProcess& run = *Start();
    const unsigned long w = FramedWindow(640, 480);
    ASSERT_NE(w, 0u) << "no framed game window\n" << run.Err();
    int nMinW = 0, nMinH = 0;
    long nMaxW = 0, nMaxH = 0;
    ASSERT_TRUE(m_x.SizeHints(w, &nMinW, &nMinH, &nMaxW, &nMaxH));
    EXPECT_EQ(nMinW, 100);
    EXPECT_EQ(nMinH, 100);
    ASSERT_EQ(nMaxW, 640);
    ASSERT_EQ(nMaxH, 480);
    ASSERT_TRUE(Lists(m_x.AtomNames(w, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_MAXIMIZE_VERT"));
    ASSERT_TRUE(m_trace.WaitFrames(2, run)) << run.Err();
    // Maximised, it stays at its largest size, 640x480.
    ASSERT_TRUE(m_x.AskMaximized(w, true));
    ASSERT_TRUE(WaitUntil([&] { return IsMaximized(m_x, w); }, run));
    ASSERT_TRUE(m_trace.WaitFrames(2, run)) << run.Err();
    int nW = 0, nH = 0;
    ASSERT_TRUE(m_x.WindowSize(w, &nW, &nH));
    EXPECT_EQ(nW, 640);
    EXPECT_EQ(nH, 480);
    cWindowData kept;
    ASSERT_TRUE(CloseAndRead(&kept));
    EXPECT_EQ(kept.m_bMaximized, 1);
    EXPECT_EQ(kept.m_nWidth, 640);
    EXPECT_EQ(kept.m_nHeight, 480);
}

}  // namespace
