// The game window maximised under a window manager (openbox on the test's
// own 1024x768 X server), as the player's maximise button does it. Under
// Direct3D the window fills the screen and the picture is scaled to fill
// it; under DirectDraw the window keeps its client limits (100x100 to
// 640x480). The close keeps whether the window was maximised, and the next
// start opens it maximised again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
#include "support/WindowLayout.h"
#include "support/XServer.h"

namespace {

// A frame of the title well after its fade-in has ended.
constexpr uint32_t TITLE_SHOWN_FRAME = 60;

bool Lists(const std::vector<std::string>& v, const char* pszName) {
    return std::find(v.begin(), v.end(), pszName) != v.end();
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s = "listed:";
    for (const std::string& t : v) s += " " + t;
    return s;
}

// A maximised window under the manager's title bar: the whole width of the
// 1024x768 screen, the bar at its top, the client area below it to the
// bottom, and the frame told that of the window as it is.
bool FillsTheScreen(const WINDOWLAYOUT& l) {
    return l.bMaximized && l.FrameAgrees() && l.nW == 1024 && l.nX == 0 && l.nTop > 0 && l.nY == l.nTop &&
           l.nH == 768 - l.nTop;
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
    // A run of the program; the trace it writes is its own from the start
    // (it makes the file only when it first writes to it).
    cGameProcess* Start() {
        m_pRun.reset();
        std::remove(m_dir.File("frames.txt").c_str());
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
    cWindowLayout m_layout{m_x};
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
    std::vector<std::string> vActions;
    EXPECT_TRUE(WaitUntil(
        [&] {
            vActions = m_x.AtomNames(w, "_NET_WM_ALLOWED_ACTIONS");
            return Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_HORZ") && Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_VERT");
        },
        run))
        << Joined(vActions);
    ASSERT_TRUE(Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_HORZ")) << Joined(vActions);
    ASSERT_TRUE(Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_VERT")) << Joined(vActions);
    ASSERT_TRUE(m_trace.WaitFrame(TITLE_SHOWN_FRAME, run)) << run.Err();

    ASSERT_TRUE(m_x.AskMaximized(w, true));
    // The manager resizes the window first and tells its frame (a maximised
    // window has no border) a moment later: read as one until they agree.
    WINDOWLAYOUT l;
    EXPECT_TRUE(WaitUntil([&] { return m_layout.Read(w, &l) && FillsTheScreen(l); }, run))
        << "the maximised window does not fill the screen: " << l;
    // The title bar stays above the client area, the whole screen's height
    // less that bar below it.
    ASSERT_EQ(l.nW, 1024) << "not maximised: " << l;
    EXPECT_TRUE(l.FrameAgrees()) << l;
    EXPECT_GT(l.nTop, 0) << l;
    EXPECT_EQ(l.nX, 0) << l;
    EXPECT_EQ(l.nY, l.nTop) << l;
    EXPECT_EQ(l.nH, 768 - l.nTop) << l;
    EXPECT_TRUE(l.bMaximized) << l;
    // The 640x480 picture, as large as the client area allows at its own
    // proportions, centred: at 1024 x (768 - bar) the height is the limit.
    // Read again until the game has drawn it at the new size.
    const int nPicH = l.nH, nPicW = l.nH * 640 / 480, nPicX = (l.nW - nPicW) / 2;
    ASSERT_LE(nPicW, l.nW);
    RGBIMAGE ref;
    const std::string strRef = std::string(MOSSGROVE_SOURCE_DIR) + "/tests/shell/golden/demo_title_80x60.ppm";
    ASSERT_TRUE(ReadPpm(strRef, ref)) << strRef;
    // Far below and right of a 640x480 corner: the title's ground, the
    // colour of the reference's bottom row.
    const uint8_t* pRef = &ref.rgb[(static_cast<size_t>(59) * 80 + 75) * 3];
    PICTUREDIFF d;
    uint32_t nGround = 0;
    auto Ground = [&](int nShift) { return std::abs(int((nGround >> nShift) & 255) - pRef[2 - nShift / 8]); };
    auto Scaled = [&] {
        XPICTURE client;
        if (!m_x.Grab(l.nX, l.nY, l.nW, l.nH, client)) return false;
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
        d = ComparePictures(ref, Shrink(pic, 80, 60));
        nGround = client.At(l.nW - 120, l.nH - 10);
        return d.dMean < 12.0 && d.nFar < 80 * 60 / 10 && Ground(16) <= 24 && Ground(8) <= 24 && Ground(0) <= 24;
    };
    EXPECT_TRUE(WaitUntil(Scaled, run)) << "the picture was not scaled to the client area";
    EXPECT_LT(d.dMean, 12.0);
    EXPECT_LT(d.nFar, 80 * 60 / 10);
    EXPECT_LE(Ground(16), 24) << std::hex << nGround;
    EXPECT_LE(Ground(8), 24) << std::hex << nGround;
    EXPECT_LE(Ground(0), 24) << std::hex << nGround;

    cWindowData kept;
    ASSERT_TRUE(CloseAndRead(&kept));
    EXPECT_EQ(kept.m_bMaximized, 1);

    // The next start opens the window maximised, under the same title bar;
    // its close keeps that.
    cGameProcess& again = *Start();
    unsigned long w2 = 0;
    WINDOWLAYOUT l2;
    EXPECT_TRUE(WaitUntil(
        [&] {
            w2 = m_x.FindWindow(again.Pid(), 0, 0, 0);
            return w2 && m_layout.Read(w2, &l2) && FillsTheScreen(l2) && l2.nTop == l.nTop;
        },
        again))
        << "the window did not open maximised: " << l2 << "\n" << again.Err();
    ASSERT_NE(w2, 0u) << again.Err();
    EXPECT_TRUE(l2.bMaximized) << l2;
    EXPECT_EQ(l2.nW, 1024) << l2;
    EXPECT_EQ(l2.nH, 768 - l.nTop) << l2;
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
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_x.SizeHints(w, &nMinW, &nMinH, &nMaxW, &nMaxH) && nMinW == 100 && nMinH == 100 && nMaxW == 640 &&
                   nMaxH == 480;
        },
        run));
    EXPECT_EQ(nMinW, 100);
    EXPECT_EQ(nMinH, 100);
    ASSERT_EQ(nMaxW, 640);
    ASSERT_EQ(nMaxH, 480);
    std::vector<std::string> vActions;
    ASSERT_TRUE(WaitUntil(
        [&] {
            vActions = m_x.AtomNames(w, "_NET_WM_ALLOWED_ACTIONS");
            return Lists(vActions, "_NET_WM_ACTION_MAXIMIZE_VERT");
        },
        run))
        << Joined(vActions);
    ASSERT_TRUE(m_trace.WaitFrames(2, run)) << run.Err();
    // Maximised, it stays at its largest size, 640x480: read once the
    // manager has maximised it and told the frame of that, and again after
    // frames the game drew since.
    ASSERT_TRUE(m_x.AskMaximized(w, true));
    WINDOWLAYOUT l;
    ASSERT_TRUE(WaitUntil([&] { return m_layout.Read(w, &l) && l.bMaximized && l.FrameAgrees(); }, run)) << l;
    ASSERT_TRUE(m_trace.WaitFrames(2, run)) << run.Err();
    ASSERT_TRUE(WaitUntil([&] { return m_layout.Read(w, &l) && l.FrameAgrees(); }, run)) << l;
    EXPECT_EQ(l.nW, 640) << l;
    EXPECT_EQ(l.nH, 480) << l;
    EXPECT_TRUE(l.bMaximized) << l;
    cWindowData kept;
    ASSERT_TRUE(CloseAndRead(&kept));
    EXPECT_EQ(kept.m_bMaximized, 1);
    EXPECT_EQ(kept.m_nWidth, 640);
    EXPECT_EQ(kept.m_nHeight, 480);
}

}  // namespace
