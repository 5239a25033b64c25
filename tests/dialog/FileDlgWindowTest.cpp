// The file dialog in a real window on an X server of the test's own (the
// pointer is moved there, where it disturbs no other window test): the
// rows it marks, and a double click in its list.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Presenter.h"
#include "dialog/DialogOverlay.h"
#include "dialog/FileDlg.h"
#include "dialog/MessageDlg.h"
#include "project/SystemIni.h"
#include "support/DialogInput.h"
#include "support/DialogTestWindow.h"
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

// The middle of the list's row nRow, in window pixels: the list is the
// dialog's child window "##list", its rows one text line high and one item
// spacing apart from its first line; the pointer goes to the row's middle.
ImVec2 ListRow(int nRow) {
    ImGuiContext& g = *GImGui;
    for (ImGuiWindow* w : g.Windows) {
        if (!(w->Flags & ImGuiWindowFlags_ChildWindow) || !std::strstr(w->Name, "##list")) continue;
        const float fLine = w->CalcFontSize();
        return ImVec2(w->Pos.x + w->Size.x / 2,
                      w->DC.CursorStartPos.y + static_cast<float>(nRow) * (fLine + g.Style.ItemSpacing.y) + fLine / 2);
    }
    return ImVec2(-1, -1);
}

// A step of the player's, tried in each frame of the file dialog (or of a
// box over it) until it holds.
struct FRAMESTEP {
    std::string strWhat;
    bool bBox = false;   // a step in the box's frames
    std::function<bool(cDialog&, int nFrame)> fn;
};

// The steps played one after another in the dialogs' frames, on the main
// thread. A step that does not hold within the bound ends the run (every
// dialog up is closed) and is named.
class cFrameSteps {
public:
    explicit cFrameSteps(std::vector<FRAMESTEP> v) : m_v(std::move(v)) {}
    void Frame(cDialog& dlg, int nFrame) {
        if (!m_strFailed.empty()) {
            dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        if (!m_bTiming) m_nStart = GetRealTicks();
        m_bTiming = true;
        // After the last step the dialog is to end, with its answer.
        const bool bAll = m_nStep >= m_v.size();
        const bool bBox = dynamic_cast<cFileDlg*>(&dlg) == nullptr;
        if (!bAll && bBox == m_v[m_nStep].bBox && m_v[m_nStep].fn(dlg, nFrame)) {
            m_nStep++;
            m_bTiming = false;
        } else if (GetRealTicks() - m_nStart > cXServer::WAIT_MS) {
            m_strFailed = bAll ? "the dialog's answer after the last step" : m_v[m_nStep].strWhat;
            dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        }
    }
    // The step that did not hold, "" when every one did.
    std::string Failed() const {
        if (!m_strFailed.empty()) return m_strFailed;
        return m_nStep < m_v.size() ? "the dialog ended before: " + m_v[m_nStep].strWhat : std::string();
    }

private:
    std::vector<FRAMESTEP> m_v;
    size_t m_nStep = 0;
    uint32_t m_nStart = 0;
    bool m_bTiming = false;
    std::string m_strFailed;
};

// A double click on the list's row nRow, as the player's mouse gives it:
// the pointer is put on the row, and each press reaches the window as a
// button event (the dialog has the button down for one frame). The first
// click chooses the row; the second press is the double click. The dialog
// counts presses at one place as one run of clicks while each comes within
// its double-click time of the last (a third one is no double click), timed
// by its frames, which a loaded machine stretches: the first press comes as
// after the player's pause (no time is short enough), the second within
// any time.
std::vector<FRAMESTEP> DoubleClickRow(SDL_Window* win, int nRow) {
    auto pPoint = std::make_shared<ImVec2>();
    auto pClickedAt = std::make_shared<double>();
    const std::string strRow = "row " + std::to_string(nRow);
    auto press = [win, pPoint, pClickedAt](float fDoubleClickTime) {
        return [=](cDialog&, int) {
            ImGui::GetIO().MouseDoubleClickTime = fDoubleClickTime;
            *pClickedAt = ImGui::GetIO().MouseClickedTime[0];
            PushClick(SDL_GetWindowID(win), static_cast<int>(pPoint->x), static_cast<int>(pPoint->y));
            return true;
        };
    };
    return {
        {"the pointer on " + strRow, false,
         [win, pPoint, nRow](cDialog&, int) {
             *pPoint = ListRow(nRow);
             const ImVec2 p = ImGui::GetIO().MousePos;
             if (static_cast<int>(p.x) == static_cast<int>(pPoint->x) &&
                 static_cast<int>(p.y) == static_cast<int>(pPoint->y))
                 return true;
             SDL_WarpMouseInWindow(win, static_cast<int>(pPoint->x), static_cast<int>(pPoint->y));
             return false;
         }},
        {"the first press on " + strRow, false, press(0.0f)},
        {"the first click taken, choosing " + strRow, false,
         [pClickedAt, nRow](cDialog& d, int) {
             const ImGuiIO& io = ImGui::GetIO();
             return io.MouseClickedTime[0] != *pClickedAt && !io.MouseDown[0] &&
                    static_cast<cFileDlg&>(d).m_nSel == nRow;
         }},
        {"the second press on " + strRow, false, press(1000.0f)},
    };
}

std::vector<FRAMESTEP> Steps(std::initializer_list<std::vector<FRAMESTEP>> l) {
    std::vector<FRAMESTEP> v;
    for (const std::vector<FRAMESTEP>& part : l) v.insert(v.end(), part.begin(), part.end());
    return v;
}

// A double click in the list, with the player's mouse in a real window: in
// an open dialog, on a folder it opens the folder (the dialog stays) and on
// a file it answers with the file; in the save dialog, on a file that is
// there it asks before replacing it (No: the dialog stays, the file's name
// in the field; Yes: that file).
TEST(FileDialogWindow, ADoubleClickOpensAFolderAndAnswersWithAFile) {
    cDialogTestWindow gw;
    std::string strWhy;
    if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("data/stg4/a.stg4_854", "x"));
    ASSERT_TRUE(dir.WriteFile("data/stg4/sub/c.stg4_854", "x"));
    ASSERT_TRUE(dir.WriteFile("user_data/rpl4/old.rpl4_854", "x"));
    const int bPrevEnglish = bEnglish;
    bEnglish = 0;
    auto field = [](cDialog& d) { return static_cast<cFileDlg&>(d).m_vecEdit.At(0).GetShown(); };
    auto folder = [](cDialog& d) { return static_cast<cFileDlg&>(d).m_strFolder; };
    // The overwrite question over the save dialog, once it has been drawn
    // twice, answered.
    auto question = [](int nAnswer) {
        const std::string strWhat = nAnswer == IDYES ? "Yes" : "No";
        return FRAMESTEP{"the overwrite question, answered " + strWhat, true, [nAnswer](cDialog& box, int nFrame) {
                             auto* pMsg = dynamic_cast<cMessageDlg*>(&box);
                             if (!pMsg || nFrame < 2 ||
                                 pMsg->m_strText != "old.rpl4_854 は既に存在します。\n上書きしますか？")
                                 return false;
                             pMsg->PressButton(nAnswer);
                             return true;
                         }};
    };
    struct CASE {
        const char* pszWhat;
        int nMode;
        std::vector<FRAMESTEP> vSteps;
        const char* pszPath;   // the dialog's answer
    };
    // The stage dialog lists "..", "sub", "a.stg4_854", then in "sub" "..",
    // "c.stg4_854"; the save dialog "..", "old.rpl4_854".
    const CASE aCase[] = {
        {"the stage dialog", FILEMODE_LOADSTAGE,
         Steps({DoubleClickRow(gw.m_win, 1),
                {{"the folder opened, the dialog up", false,
                  [&](cDialog& d, int) {
                      const auto& dlg = static_cast<cFileDlg&>(d);
                      return folder(d) == "data\\stg4\\sub" && dlg.m_nSel == -1 && field(d).empty() &&
                             dlg.m_vEntries.size() == 2;
                  }}},
                DoubleClickRow(gw.m_win, 1)}),
         "data\\stg4\\sub\\c.stg4_854"},
        {"the save dialog", FILEMODE_SAVEREPLAY,
         Steps({DoubleClickRow(gw.m_win, 1),
                {question(IDNO),
                 {"the dialog up after No, the file's name in the field", false,
                  [&](cDialog& d, int) {
                      return !d.IsEnded() && field(d) == "old.rpl4_854" && folder(d) == "user_data\\rpl4";
                  }}},
                DoubleClickRow(gw.m_win, 1), {question(IDYES)}}),
         "user_data\\rpl4\\old.rpl4_854"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cFrameSteps steps(c.vSteps);
        SetDialogOverlayFrameHook([&](cDialog& d, int nFrame, SDL_Renderer*) { steps.Frame(d, nFrame); });
        std::string strPath = "proposed";
        const int r = ShowFileDialog(c.nMode, strPath);
        SetDialogOverlayFrameHook(nullptr);
        EXPECT_EQ(steps.Failed(), "");
        EXPECT_EQ(r, 1);
        EXPECT_EQ(strPath, c.pszPath);
    }
    bEnglish = bPrevEnglish;
}

}  // namespace
