// The file dialog in a real window on an X server of the test's own (the
// pointer is moved there, where it disturbs no other window test).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <imgui.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "dialog/DialogOverlay.h"
#include "dialog/FileDlg.h"
#include "project/SystemIni.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

std::vector<uint32_t> Column(SDL_Renderer* ren, int x) {
    std::vector<uint32_t> v(480, 0);
    for (int y = 0; y < 480; y++) {
        SDL_Rect rc{x, y, 1, 1};
        SDL_RenderReadPixels(ren, &rc, SDL_PIXELFORMAT_ARGB8888, &v[static_cast<size_t>(y)], 4);
        v[static_cast<size_t>(y)] &= 0xFFFFFF;
    }
    return v;
}

int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s : {0, 8, 16}) d += std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
    return d;
}

// The rows of the column whose colour changed between two pictures: the
// first and last row of the first run, and of the second.
bool ChangedRuns(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int aRun[2][2]) {
    int nRun = -1;
    bool bIn = false;
    for (int y = 0; y < 480; y++) {
        const bool bDiff = a[static_cast<size_t>(y)] != b[static_cast<size_t>(y)];
        if (bDiff && !bIn) {
            if (++nRun > 1) return false;
            aRun[nRun][0] = y;
        }
        if (bDiff) aRun[nRun][1] = y;
        bIn = bDiff;
    }
    return nRun == 1;
}

// The row the keyboard chose is the one that looks chosen: the row under a
// resting pointer is marked more faintly than the chosen one, and the chosen
// row keeps its colour when the pointer rests on it.
TEST(FileDialogWindow, TheChosenRowOutshinesTheRowUnderThePointer) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    const char* pszPrevDisplay = std::getenv("DISPLAY");
    const std::string strPrevDisplay = pszPrevDisplay ? pszPrevDisplay : "";
    setenv("DISPLAY", x.DisplayEnv().substr(8).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    cFakeMessageBox boxes;
    cTempDir dir;
    for (const char* psz : {"a", "b", "c", "d", "e", "f"})
        ASSERT_TRUE(dir.WriteFile(std::string("user_data/rpl4/") + psz + ".rpl4_854", "x"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 1;

    SDL_Window* win = SDL_CreateWindow("mossgrove file dialog test", 0, 0, 640, 480, SDL_WINDOW_SHOWN);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(PresenterAttachWindow(win));
    std::vector<uint32_t> frame(640 * 480, 0x204080u);
    PresenterSubmit(frame.data(), 640, 480, 640 * 4, PRESENT_XRGB8888, nullptr);

    // Right of the names, left of the list's scroll bar.
    const int nX = 420;
    std::vector<uint32_t> vA, vB, vHover, vBoth;
    int aRun[2][2] = {};
    bool bRuns = false;
    // Each step waits, frame by frame, for what it reads: a row under the
    // pointer is read once the dialog has drawn a frame with the pointer
    // there (a pointer moved on the server reaches the dialog later) and the
    // row looks other than plain; a wait that runs out keeps the last read.
    int nStep = 0, nPointerY = 0;
    uint32_t nStart = 0;
    auto pointerAt = [](int x, int y) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        return static_cast<int>(p.x) == x && static_cast<int>(p.y) == y;
    };
    SetDialogOverlayFrameHook([&](cDialog& d, int, SDL_Renderer* ren) {
        cFileDlg& dlg = static_cast<cFileDlg&>(d);
        if (nStep == 0) {
            nStart = GetRealTicks();
            SDL_WarpMouseInWindow(win, 630, 470);   // outside the dialog
            nStep = 1;
            return;
        }
        if (GetRealTicks() - nStart > cXServer::WAIT_MS) {   // never hang
            dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        switch (nStep) {
        case 1:
            if (!pointerAt(630, 470)) return;
            dlg.Select(2);
            nStep = 2;
            break;
        case 2:   // row 2 chosen, drawn
            vA = Column(ren, nX);
            dlg.Select(4);
            nStep = 3;
            break;
        case 3:   // row 4 chosen instead
            vB = Column(ren, nX);
            bRuns = ChangedRuns(vA, vB, aRun);
            if (!bRuns) {
                dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
                return;
            }
            nPointerY = (aRun[0][0] + aRun[0][1]) / 2;   // row 2
            SDL_WarpMouseInWindow(win, nX, nPointerY);
            nStep = 4;
            break;
        case 4:
            if (!pointerAt(nX, nPointerY)) return;
            vHover = Column(ren, nX);
            if (vHover[static_cast<size_t>(nPointerY)] == vB[static_cast<size_t>(nPointerY)]) return;
            nPointerY = (aRun[1][0] + aRun[1][1]) / 2;   // row 4, the chosen one
            SDL_WarpMouseInWindow(win, nX, nPointerY);
            nStep = 5;
            break;
        case 5:
            if (!pointerAt(nX, nPointerY)) return;
            vBoth = Column(ren, nX);
            dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            break;
        default: break;
        }
    });
    SetDialogHost(&GetDialogOverlayHost());
    std::string strPath;
    EXPECT_EQ(ShowFileDialog(FILEMODE_LOADREPLAY, strPath), 0);
    SetDialogHost(nullptr);
    SetDialogOverlayFrameHook(nullptr);

    ASSERT_TRUE(bRuns) << "the chosen row was not found";
    ASSERT_EQ(vHover.size(), 480u) << "the dialog never had the pointer on row 2";
    ASSERT_EQ(vBoth.size(), 480u) << "the dialog never had the pointer on row 4 (step " << nStep << ")";
    const size_t nRow2 = static_cast<size_t>((aRun[0][0] + aRun[0][1]) / 2);
    const size_t nRow4 = static_cast<size_t>((aRun[1][0] + aRun[1][1]) / 2);
    const uint32_t nPlain = vB[nRow2];    // row 2, neither chosen nor under the pointer
    const uint32_t nChosen = vB[nRow4];
    ASSERT_NE(nPlain, nChosen);
    EXPECT_NE(vHover[nRow2], nPlain) << "the row under the pointer is not marked";
    EXPECT_LT(Distance(vHover[nRow2], nPlain), Distance(nChosen, nPlain))
        << std::hex << "under the pointer " << vHover[nRow2] << ", chosen " << nChosen << ", plain " << nPlain;
    EXPECT_EQ(vHover[nRow4], nChosen);
    EXPECT_EQ(vBoth[nRow4], nChosen) << std::hex << vBoth[nRow4];

    bEnglish = bPrevEnglish;
    PresenterAttachWindow(nullptr);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (strPrevDisplay.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", strPrevDisplay.c_str(), 1);
}

}  // namespace
