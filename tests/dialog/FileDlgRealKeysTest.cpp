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
#include <vector>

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

// The stage dialog played with real keys: what the player's steps see of
// it, frame by frame, and the keys the name field or the list takes, each a
// quick tap (one frame down).
class cOpenPlayer {
public:
    cOpenPlayer(cXServer& x, unsigned long nWindow) : m_x(x), m_nWindow(nWindow) {}

    // In the frame hook.
    void Frame(cFileDlg& file) {
        {
            std::lock_guard<std::mutex> lock(m_m);
            m_strField = file.m_vecEdit.empty() ? std::string() : file.m_vecEdit.At(0).GetShown();
            m_strFolder = file.m_strFolder;
            m_nSel = file.m_nSel;
        }
        // The dialog is centred; its Open and Cancel buttons (100 x 26)
        // stand side by side 220 from its right edge, 40 above its foot.
        const int nLeft = (640 - file.m_nWidth) / 2, nTop = (480 - file.m_nHeight) / 2;
        m_nOpenX = nLeft + file.m_nWidth - 220 + 50;
        m_nOpenY = nTop + file.m_nHeight - 40 - static_cast<int>(ImGui::GetFrameHeight()) + 13;
        m_nFrames++;
        if (m_bDone) file.WndProc(file.m_hWnd, WM_CLOSE, 0, 0);
        for (cKeyTap* p : {&m_down, &m_return, &m_backspace}) p->InFrame();
    }
    // A box over the dialog is closed once the player is done.
    void Box(cDialog& box) {
        if (m_bDone) box.WndProc(box.m_hWnd, WM_CLOSE, 0, 0);
    }
    void Ended() { m_bEnded = true; }
    void Done() { m_bDone = true; }

    bool WaitFor(const std::function<bool()>& fn) const {
        const uint32_t nStart = GetRealTicks();
        while (!fn()) {
            if (GetRealTicks() - nStart > WAIT_MS) return false;
            SleepMs(2);
        }
        return true;
    }
    // The dialog up, its window with the input focus.
    bool Start() { return WaitFor([&] { return m_nFrames >= 3; }) && m_x.FocusWindow(m_nWindow); }
    // A tap of Down, Return or BackSpace; true once two more frames are
    // drawn (what the dialog does with the key after its frame is done), or
    // the dialog ended.
    bool Tap(const std::string& strKey, int nTimes = 1) {
        cKeyTap& tap = strKey == "Down" ? m_down : strKey == "Return" ? m_return : m_backspace;
        for (int i = 0; i < nTimes; i++) {
            if (!tap.Tap(m_x, strKey, [&] { return m_bEnded.load(); })) return false;
            const int nFrame = m_nFrames;
            if (!WaitFor([&] { return m_nFrames >= nFrame + 2 || m_bEnded; })) return false;
        }
        return true;
    }
    bool Type(const std::vector<std::string>& vKeys) { return m_x.TypeKeys(vKeys); }
    // The pointer to the Open button, from outside the window, and a click.
    bool ClickOpen() {
        return m_x.MovePointer(m_nWindow, 700, 500) && m_x.MovePointer(m_nWindow, m_nOpenX, m_nOpenY) && m_x.Click();
    }
    // Waits until the dialog shows the field, the folder and the list's
    // choice; empty when it does, else what it showed last.
    std::string Shows(const std::string& strField, const std::string& strFolder, int nSel) {
        std::string strLast;
        const bool bHeld = WaitFor([&] {
            std::lock_guard<std::mutex> lock(m_m);
            strLast = "\"" + m_strField + "\" in " + m_strFolder + ", choice " + std::to_string(m_nSel);
            return m_strField == strField && m_strFolder == strFolder && m_nSel == nSel;
        });
        return bHeld ? std::string() : strLast;
    }

private:
    cXServer& m_x;
    const unsigned long m_nWindow;
    std::mutex m_m;
    std::string m_strField, m_strFolder;
    int m_nSel = -2;
    std::atomic<int> m_nFrames{0};
    std::atomic<int> m_nOpenX{0}, m_nOpenY{0};
    std::atomic<bool> m_bEnded{false}, m_bDone{false};
    cKeyTap m_down{SDL_SCANCODE_DOWN}, m_return{SDL_SCANCODE_RETURN}, m_backspace{SDL_SCANCODE_BACKSPACE};
};

// The stage dialog over "data\stg4" holding "a.stg4_854", "b.stg4_854" and
// the folder "sub" with "c.stg4_854": its list "..", "sub", "a.stg4_854",
// "b.stg4_854". fnPlay: the player's steps (empty: all seen, else the step
// that went wrong); the dialog's answer and path.
class FileDialogRealKeysOpen : public FileDialogRealKeys {
protected:
    std::string OpenDialog(const std::function<std::string(cOpenPlayer&)>& fnPlay, int* pResult, std::string* pPath) {
        EXPECT_TRUE(dir.WriteFile("data/stg4/a.stg4_854", "x"));
        EXPECT_TRUE(dir.WriteFile("data/stg4/b.stg4_854", "x"));
        EXPECT_TRUE(dir.WriteFile("data/stg4/sub/c.stg4_854", "x"));
        cOpenPlayer player(gw.m_x, nWindow);
        SetDialogOverlayFrameHook([&](cDialog& dlg, int, SDL_Renderer*) {
            if (auto* pFile = dynamic_cast<cFileDlg*>(&dlg)) player.Frame(*pFile);
            else player.Box(dlg);   // a box over the dialog: no step of these waits for one
        });
        std::string strStep;
        std::thread t([&] {
            strStep = player.Start() ? fnPlay(player) : "the dialog did not come up";
            player.Done();
        });
        *pResult = ShowFileDialog(FILEMODE_LOADSTAGE, *pPath);
        player.Ended();
        t.join();
        SetDialogOverlayFrameHook(nullptr);
        return strStep;
    }
};

// A name typed, then a file chosen with the keys: the field shows the file's
// name, whole and selected, so the next letter typed replaces it; another
// file chosen and Enter: the dialog opens that file.
TEST_F(FileDialogRealKeysOpen, AFileChosenAfterTypingTakesTheFieldAndTheNextLetterReplacesIt) {
    int r = -1;
    std::string strPath;
    const std::string strStep = OpenDialog(
        [](cOpenPlayer& p) -> std::string {
            if (!p.Type({"z", "z"})) return "xdotool failed";
            if (std::string s = p.Shows("zz", "data\\stg4", -1); !s.empty()) return "typed: " + s;
            if (!p.Tap("Down", 3)) return "a Down never reached the window";
            if (std::string s = p.Shows("a.stg4_854", "data\\stg4", 2); !s.empty()) return "a file chosen: " + s;
            if (!p.Type({"x"})) return "xdotool failed";
            if (std::string s = p.Shows("x", "data\\stg4", 2); !s.empty()) return "a letter after it: " + s;
            if (!p.Tap("Down")) return "a Down never reached the window";
            if (std::string s = p.Shows("b.stg4_854", "data\\stg4", 3); !s.empty()) return "the next file: " + s;
            if (!p.Tap("Return")) return "Enter never reached the window";
            return "";
        },
        &r, &strPath);
    EXPECT_EQ(strStep, "");
    EXPECT_EQ(r, 1);
    EXPECT_EQ(strPath, "data\\stg4\\b.stg4_854");
}

// A folder chosen after a name was typed, and opened with Enter or with the
// Open button: the dialog shows the folder, and the name field has the keys
// again, its text selected, so the letter typed next replaces the name;
// a file chosen there and Enter open it.
TEST_F(FileDialogRealKeysOpen, AFolderOpenedOnAChosenFolderLeavesTheFieldTheKeys) {
    for (bool bButton : {false, true}) {
        SCOPED_TRACE(bButton ? "the Open button" : "Enter");
        int r = -1;
        std::string strPath;
        const std::string strStep = OpenDialog(
            [bButton](cOpenPlayer& p) -> std::string {
                if (!p.Type({"z", "z"})) return "xdotool failed";
                if (std::string s = p.Shows("zz", "data\\stg4", -1); !s.empty()) return "typed: " + s;
                if (!p.Tap("Down", 2)) return "a Down never reached the window";
                if (std::string s = p.Shows("zz", "data\\stg4", 1); !s.empty()) return "the folder chosen: " + s;
                if (bButton ? !p.ClickOpen() : !p.Tap("Return")) return "the folder was not opened";
                if (std::string s = p.Shows("zz", "data\\stg4\\sub", -1); !s.empty()) return "opened: " + s;
                if (!p.Type({"c"})) return "xdotool failed";
                if (std::string s = p.Shows("c", "data\\stg4\\sub", -1); !s.empty()) return "a letter after it: " + s;
                if (!p.Tap("Down", 2)) return "a Down never reached the window";
                if (std::string s = p.Shows("c.stg4_854", "data\\stg4\\sub", 1); !s.empty()) return "its file: " + s;
                if (!p.Tap("Return")) return "Enter never reached the window";
                return "";
            },
            &r, &strPath);
        EXPECT_EQ(strStep, "");
        EXPECT_EQ(r, 1);
        EXPECT_EQ(strPath, "data\\stg4\\sub\\c.stg4_854");
    }
}

}  // namespace
