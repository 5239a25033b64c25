// The file dialogs' keys, pressed with real keys on an X server of the
// test's own. Escape in the replay save dialog: the file dialog is a window
// without a hook of its own, so once the keyboard hook is installed (by the
// file dialog itself when it opens, and by any dialog before it) Escape
// there is dropped; the dialog stays, the letters typed after the Escape go
// into its name field (not into the game), and its Cancel button still
// cancels. Backspace in an open dialog edits a typed name and goes up a
// folder only once there is no name left to edit. A key that the name
// field takes (Backspace) is tapped: the dialog has it down in one frame,
// as a quick press, however slow the machine is, since the field repeats
// a key held longer; the others are let go once the window has shown what
// they did, as a player lets a key go.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <imgui.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "project/SystemIni.h"
#include "dialog/DialogOverlay.h"
#include "dialog/FileDlg.h"
#include "dialog/Hook.h"
#include "support/DialogTestWindow.h"
#include "support/TempDir.h"

namespace {

// A bound on every wait of the player (a wait that runs out is a failure):
// long, since only a failure waits that long.
constexpr uint32_t WAIT_MS = cXServer::WAIT_MS;

// What the frame hook and the event watch saw, shared with the player's thread.
struct WATCH {
    std::atomic<int> nFrames{0};        // frames of the save dialog
    std::atomic<int> nEscapeDowns{0};   // Escape key-downs SDL took from the server
    std::atomic<int> nEscapeUps{0};
    std::atomic<int> nCancelX{0}, nCancelY{0};   // the middle of the Cancel button, window pixels
    std::atomic<bool> bGiveUp{false};
    std::mutex m;
    std::string strField;
    std::string strFolder;

    std::string Field() {
        std::lock_guard<std::mutex> lock(m);
        return strField;
    }
    std::string Folder() {
        std::lock_guard<std::mutex> lock(m);
        return strFolder;
    }
};

int WatchEscape(void* p, SDL_Event* ev) {
    WATCH& w = *static_cast<WATCH*>(p);
    if ((ev->type == SDL_KEYDOWN || ev->type == SDL_KEYUP) && ev->key.keysym.sym == SDLK_ESCAPE && !ev->key.repeat)
        (ev->type == SDL_KEYDOWN ? w.nEscapeDowns : w.nEscapeUps)++;
    return 1;
}

// The player's part; empty when every step was seen, else the step that
// went wrong. fnEnded tells whether the dialog has ended.
std::string Play(cXServer& x, unsigned long nWindow, WATCH& w, const std::function<bool()>& fnEnded) {
    auto waitFor = [&](const std::function<bool()>& fn) {
        const uint32_t nStart = GetRealTicks();
        while (!fn()) {
            if (GetRealTicks() - nStart > WAIT_MS) return false;
            SleepMs(2);
        }
        return true;
    };
    // Two frames drawn after SDL took the key: the dialog has had it.
    auto taken = [&](std::atomic<int>& nSeen) {
        if (!waitFor([&] { return nSeen >= 1 || fnEnded(); })) return false;
        const int nFrame = w.nFrames;
        return waitFor([&] { return w.nFrames >= nFrame + 2 || fnEnded(); });
    };
    if (!waitFor([&] { return w.nFrames >= 3; })) return "the dialog did not come up";
    if (!x.FocusWindow(nWindow)) return "no focus for the window";
    // The proposed name is selected whole: the letters replace it.
    if (!x.TypeKeys({"a", "b"})) return "xdotool failed";
    if (!waitFor([&] { return w.Field() == "ab"; })) return "the letters typed first never reached the field";
    if (!x.SendKeyEvent("Escape", true)) return "xdotool failed";
    const bool bDown = taken(w.nEscapeDowns);
    if (!x.SendKeyEvent("Escape", false)) return "xdotool failed";
    if (!bDown || !taken(w.nEscapeUps)) return "the Escape never reached the window";
    if (fnEnded()) return "Escape ended the dialog";
    if (!x.TypeKeys({"c"})) return "xdotool failed";
    if (!waitFor([&] { return w.Field() == "abc" || fnEnded(); })) return "the letter typed after Escape was lost";
    if (fnEnded()) return "the dialog ended before its Cancel was clicked";
    // The pointer comes from outside the window (moved only within it, the
    // window's reading of where it is may stay where it was).
    if (!x.MovePointer(nWindow, 700, 500) || !x.MovePointer(nWindow, w.nCancelX, w.nCancelY) || !x.Click())
        return "xdotool failed";
    if (!waitFor(fnEnded)) return "Cancel did not end the dialog";
    return "";
}

// Backspace three times in the stage dialog after typing "ab": the name
// loses its letters, and only the third press, with no name left before
// it, goes up a folder. Each Backspace is a quick tap (the dialog has it down
// in one frame); what it did is read once two more frames are drawn (the
// folder changes after the frame that took the key), and waited for.
std::string PlayBackspaces(cXServer& x, unsigned long nWindow, WATCH& w, cKeyTap& backspace) {
    auto waitFor = [&](const std::function<bool()>& fn) {
        const uint32_t nStart = GetRealTicks();
        while (!fn()) {
            if (GetRealTicks() - nStart > WAIT_MS) return false;
            SleepMs(2);
        }
        return true;
    };
    if (!waitFor([&] { return w.nFrames >= 3; })) return "the dialog did not come up";
    if (!x.FocusWindow(nWindow)) return "no focus for the window";
    if (!x.TypeKeys({"a", "b"})) return "xdotool failed";
    if (!waitFor([&] { return w.Field() == "ab"; })) return "the letters never reached the field";
    const char* aAfter[][2] = {{"a", "data\\stg4"}, {"", "data\\stg4"}, {"", "data"}};
    for (int i = 0; i < 3; i++) {
        if (!backspace.Tap(x, "BackSpace", [] { return false; })) return "a Backspace never reached the window";
        const int nFrame = w.nFrames;
        if (!waitFor([&] { return w.nFrames >= nFrame + 2; })) return "the dialog stopped drawing";
        const std::string strWant = std::string("\"") + aAfter[i][0] + "\" in " + aAfter[i][1];
        std::string strGot;
        if (!waitFor([&] {
                strGot = "\"" + w.Field() + "\" in " + w.Folder();
                return strGot == strWant;
            }))
            return "after Backspace " + std::to_string(i + 1) + ": " + strGot + ", not " + strWant;
    }
    return "";
}

class FileDialogRealKeys : public ::testing::Test {
protected:
    void SetUp() override {
        std::string strWhy;
        if (!gw.Open(&strWhy)) GTEST_SKIP() << strWhy;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(gw.m_win, &info)) << SDL_GetError();
        nWindow = info.info.x11.window;
        ASSERT_TRUE(dir.WriteFile("user_data/rpl4/old.rpl4_854", "x"));
        bEnglish = 0;
        UnhookKeyboard();
    }
    void TearDown() override { bEnglish = bPrevEnglish; }

    // One save dialog played through; the step that went wrong (empty: none).
    std::string SaveDialog(int* pResult, std::string* pPath) {
        WATCH w;
        std::atomic<bool> bEnded{false};
        SDL_AddEventWatch(WatchEscape, &w);
        SetDialogOverlayFrameHook([&](cDialog& dlg, int, SDL_Renderer*) {
            auto& file = static_cast<cFileDlg&>(dlg);
            {
                std::lock_guard<std::mutex> lock(w.m);
                w.strField = file.m_vecEdit.empty() ? std::string() : file.m_vecEdit.At(0).GetShown();
            }
            // The dialog is centred; its Save and Cancel buttons (100 x 26)
            // stand side by side 220 from its right edge, 40 above its foot.
            const int nLeft = (640 - file.m_nWidth) / 2, nTop = (480 - file.m_nHeight) / 2;
            w.nCancelX = nLeft + file.m_nWidth - 220 + 100 + static_cast<int>(ImGui::GetStyle().ItemSpacing.x) + 50;
            w.nCancelY = nTop + file.m_nHeight - 40 - static_cast<int>(ImGui::GetFrameHeight()) + 13;
            w.nFrames++;
            if (w.bGiveUp || w.nFrames > 20000) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        });
        std::string strStep;
        std::thread player([&] {
            strStep = Play(gw.m_x, nWindow, w, [&] { return bEnded.load(); });
            if (!strStep.empty()) w.bGiveUp = true;
        });
        *pPath = "proposed";
        *pResult = ShowFileDialog(FILEMODE_SAVEREPLAY, *pPath);
        bEnded = true;
        player.join();
        SetDialogOverlayFrameHook(nullptr);
        SDL_DelEventWatch(WatchEscape, &w);
        return strStep;
    }

    cDialogTestWindow gw;
    cTempDir dir;
    unsigned long nWindow = 0;
    const int bPrevEnglish = bEnglish;
};

// The first dialog of a run and one after a dialog alike.
TEST_F(FileDialogRealKeys, EscapeInTheSaveDialogDoesNothingAndCancelStillCancels) {
    for (const char* pszWhen : {"the first dialog of the run", "after a dialog"}) {
        SCOPED_TRACE(pszWhen);
        int r = -1;
        std::string strPath;
        EXPECT_EQ(SaveDialog(&r, &strPath), "");
        EXPECT_TRUE(IsKeyboardHookInstalled());
        EXPECT_EQ(r, 0);
        EXPECT_EQ(strPath, "proposed");   // a cancelled save gives the proposed name back
    }
}

TEST_F(FileDialogRealKeys, BackspaceInAnOpenDialogEditsTheNameBeforeItGoesUp) {
    ASSERT_TRUE(dir.WriteFile("data/stg4/a.stg4_854", "x"));
    WATCH w;
    cKeyTap backspace(SDL_SCANCODE_BACKSPACE);
    SetDialogOverlayFrameHook([&](cDialog& dlg, int, SDL_Renderer*) {
        auto& file = static_cast<cFileDlg&>(dlg);
        {
            std::lock_guard<std::mutex> lock(w.m);
            w.strField = file.m_vecEdit.empty() ? std::string() : file.m_vecEdit.At(0).GetShown();
            w.strFolder = file.m_strFolder;
        }
        w.nFrames++;
        if (w.bGiveUp) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
        backspace.InFrame();
    });
    std::string strStep;
    std::thread player([&] {
        strStep = PlayBackspaces(gw.m_x, nWindow, w, backspace);
        w.bGiveUp = true;
    });
    std::string strPath;
    ShowFileDialog(FILEMODE_LOADSTAGE, strPath);
    player.join();
    SetDialogOverlayFrameHook(nullptr);
    EXPECT_EQ(strStep, "");
}

}  // namespace
