// The keys after a box over a dialog: the save dialog's name field has them
// again once the overwrite question is answered, whichever way it is
// answered (Enter, a click on No, Enter after an Escape that answers nothing), and the first key typed after the
// box goes into it. The keys are real ones, sent to the window on an X server
// of the test's own, each press held a moment as a player holds it: the
// Enter that brings the question up is let go while the question is up, and
// the Enter that answers it while the dialog is back. Each way is
// tried many times over, since what goes wrong depends on when a key is let
// go against the frames drawn. The server repeats no key (its auto-repeat
// is off) but the Enter held on purpose, and every step waits for what the
// window shows, so a loaded machine slows a try down without changing it.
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
#include "dialog/MessageDlg.h"
#include "support/DialogTestWindow.h"
#include "support/TempDir.h"

namespace {

constexpr int TRIES = 20;
// The time a player takes to read the question (longer than a held key's
// delay before it repeats), and between two keys, by the clock of the
// dialogs' frames.
constexpr double READING_S = 0.4;
constexpr double TYPING_S = 0.2;
// A bound on every wait of the player (a wait that runs out is a failure):
// long, since only a failure waits that long.
constexpr uint32_t WAIT_MS = cXServer::WAIT_MS;

// What the frame hook saw, shared with the player's thread.
struct WATCH {
    std::atomic<int> nDialogFrames{0};      // frames of the save dialog
    std::atomic<int> nBoxFrames{0};         // frames of the box up now (0: none up)
    std::atomic<int> nFramesAfterBox{-1};   // the dialog's frames since a box went (-1: none went yet)
    std::atomic<double> fBoxUpS{0};         // how long the box up now has been drawn, seconds
    std::atomic<double> fAfterBoxS{0};      // how long the dialog has been drawn since a box went
    double fBoxFirst = 0, fBackFirst = 0;
    std::atomic<int> nNoX{0}, nNoY{0};      // the middle of the box's No button, window pixels
    std::atomic<int> nBoxes{0};             // boxes that came up
    std::atomic<bool> bBoxWent{false};      // the first box is gone
    std::atomic<int> nEnterRepeats{0};      // repeats of a held Enter since then
    std::atomic<bool> bGiveUp{false};       // the player could not go on: close everything
    std::atomic<bool> bDone{false};         // the player is done: close the dialog
    std::mutex m;
    std::string strField;                   // the name field, as last drawn

    std::string Field() {
        std::lock_guard<std::mutex> lock(m);
        return strField;
    }
};

int WatchKeys(void* p, SDL_Event* ev) {
    WATCH& w = *static_cast<WATCH*>(p);
    if (ev->type == SDL_KEYDOWN && ev->key.repeat && ev->key.keysym.sym == SDLK_RETURN && w.bBoxWent) w.nEnterRepeats++;
    return 1;
}

// ANSWER_RETURN_HELD: Enter held on after the box is gone, until the X
// server has repeated it three times.
enum eAnswer { ANSWER_RETURN, ANSWER_ESCAPE_THEN_RETURN, ANSWER_CLICK, ANSWER_RETURN_HELD };

// The player's part of one try; empty when every step was seen, else the
// step whose wait ran out. A player reads the question a moment before
// answering it, types the next key
// as soon as the box is gone and one more a moment later.
std::string PlayOneTry(cXServer& x, unsigned long nWindow, WATCH& w, eAnswer eWay) {
    auto waitFor = [&w](const std::function<bool()>& fn) {
        const uint32_t nStart = GetRealTicks();
        while (!fn()) {
            if (GetRealTicks() - nStart > WAIT_MS) return false;
            SleepMs(2);
        }
        return true;
    };
    // A press: the key goes down, and up once the window has shown what
    // the press does (fnUntil), as a player lets a key go.
    auto press = [&](const char* pszKey, const std::function<bool()>& fnUntil) {
        if (!x.SendKeyEvent(pszKey, true)) return false;
        const bool bSeen = waitFor(fnUntil);
        return x.SendKeyEvent(pszKey, false) && bSeen;
    };
    if (!waitFor([&] { return w.nDialogFrames >= 3; })) return "the dialog did not come up";
    if (!x.FocusWindow(nWindow)) return "no focus for the window";
    if (!x.TypeKeys({"o", "l", "d"})) return "xdotool failed";
    if (!waitFor([&] { return w.Field() == "old"; })) return "the name typed first never reached the field";
    // Enter asks about the file that is there; it is let go under the box.
    if (!press("Return", [&] { return w.nBoxFrames >= 1; })) return "no question came up";
    // The pointer goes to No while the player reads. It comes from outside
    // the window: moved only within it by the X test extension, the
    // window's reading of where the pointer is on the screen may stay where
    // it was.
    if (eWay == ANSWER_CLICK && (!x.MovePointer(nWindow, 700, 500) || !x.MovePointer(nWindow, w.nNoX, w.nNoY)))
        return "xdotool failed";
    if (!waitFor([&] { return w.nBoxFrames >= 2 && w.fBoxUpS >= READING_S; })) return "the question was not drawn";
    // The answering key is let go once the dialog is back.
    auto boxGone = [&] { return w.nFramesAfterBox >= 1; };
    bool bAnswered = false;
    switch (eWay) {
    case ANSWER_RETURN: bAnswered = press("Return", boxGone); break;   // No is the default
    case ANSWER_ESCAPE_THEN_RETURN: {
        // Escape answers no box once a dialog has run: the question stays
        // for two more frames, then Enter answers it.
        const int nFrames = w.nBoxFrames;
        bAnswered = press("Escape", [&] { return w.nBoxFrames >= nFrames + 2; }) && press("Return", boxGone);
        break;
    }
    case ANSWER_CLICK: bAnswered = x.Click() && waitFor(boxGone); break;
    case ANSWER_RETURN_HELD:
        // The one key of the test that the server repeats.
        bAnswered = x.KeyRepeat(true) && press("Return", [&] { return w.nEnterRepeats >= 3; });
        bAnswered = x.KeyRepeat(false) && bAnswered;
        break;
    }
    if (!bAnswered) return "the question was not answered";
    if (!x.TypeKeys({"x"})) return "xdotool failed";
    if (!waitFor([&] { return w.nFramesAfterBox >= 2 && w.fAfterBoxS >= TYPING_S; })) return "the dialog was not drawn on";
    if (!x.TypeKeys({"y"})) return "xdotool failed";
    // The field shows both keys typed after the box; a key lost, it never
    // does, and the try ends with what it last showed.
    waitFor([&] { return w.Field() == "xy"; });
    return "";
}

// One save dialog: "old" is typed, Enter, the question answered, "x" and
// "y" typed; what the name field holds once it shows "xy" (or, when it
// never does, what it showed last).
std::string OneTry(cDialogTestWindow& gw, unsigned long nWindow, eAnswer eWay, std::string* pFailedStep,
                   int* pBoxes = nullptr) {
    WATCH w;
    SDL_AddEventWatch(WatchKeys, &w);
    SetDialogOverlayFrameHook([&w](cDialog& dlg, int, SDL_Renderer*) {
        if (auto* pBox = dynamic_cast<cMessageDlg*>(&dlg)) {
            if (w.nBoxFrames == 0) {
                // The buttons are centred in a row at the box's foot; No is
                // the second of two 96 wide with 16 between them.
                const int nBoxX = (640 - pBox->m_nWidth) / 2, nBoxY = (480 - pBox->m_nHeight) / 2;
                w.nNoX = nBoxX + (pBox->m_nWidth - 208) / 2 + 112 + 48;
                w.nNoY = nBoxY + pBox->m_nHeight - 40 + 14;
                w.nFramesAfterBox = -1;
                w.fBoxFirst = ImGui::GetTime();
                w.nBoxes++;
            }
            w.fBoxUpS = ImGui::GetTime() - w.fBoxFirst;
            w.nBoxFrames++;
            if (w.bGiveUp) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
            return;
        }
        auto& file = static_cast<cFileDlg&>(dlg);
        {
            std::lock_guard<std::mutex> lock(w.m);
            w.strField = file.m_vecEdit.empty() ? std::string() : file.m_vecEdit.At(0).GetShown();
        }
        if (w.nBoxFrames > 0) {
            w.nFramesAfterBox = 0;
            w.fBackFirst = ImGui::GetTime();
            w.nBoxFrames = 0;
            w.bBoxWent = true;
        }
        w.fAfterBoxS = ImGui::GetTime() - w.fBackFirst;
        if (w.nFramesAfterBox >= 0) w.nFramesAfterBox++;
        w.nDialogFrames++;
        if (w.bDone || w.bGiveUp) dlg.WndProc(dlg.m_hWnd, WM_CLOSE, 0, 0);
    });
    std::string strStep;
    std::thread player([&] {
        strStep = PlayOneTry(gw.m_x, nWindow, w, eWay);
        if (!strStep.empty()) w.bGiveUp = true;
        w.bDone = true;
    });
    std::string strPath = "proposed";
    ShowFileDialog(FILEMODE_SAVEREPLAY, strPath);
    player.join();
    SetDialogOverlayFrameHook(nullptr);
    SDL_DelEventWatch(WatchKeys, &w);
    *pFailedStep = strStep;
    if (pBoxes) *pBoxes = w.nBoxes;
    return w.Field();
}

// The game window with the save dialog's folder holding "old.rpl4_854", the
// texts in Japanese.
class DialogKeysAfterABox : public ::testing::Test {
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
    }
    void TearDown() override { bEnglish = bPrevEnglish; }

    cDialogTestWindow gw;
    cTempDir dir;
    unsigned long nWindow = 0;
    const int bPrevEnglish = bEnglish;
};

TEST_F(DialogKeysAfterABox, TheNameFieldHasTheKeysAfterTheOverwriteQuestionHoweverItIsAnswered) {
    struct CASE {
        eAnswer eWay;
        const char* pszWay;
    };
    const CASE aCase[] = {
        {ANSWER_RETURN, "No by Enter"},
        {ANSWER_ESCAPE_THEN_RETURN, "Escape, then No by Enter"},
        {ANSWER_CLICK, "a click on No"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWay);
        std::string strLost;
        int nLost = 0;
        for (int nTry = 0; nTry < TRIES; nTry++) {
            std::string strStep;
            const std::string strField = OneTry(gw, nWindow, c.eWay, &strStep);
            ASSERT_EQ(strStep, "") << "try " << nTry;
            // The refocused field has its whole text selected: the keys
            // typed replace it.
            if (strField == "xy") continue;
            // Each lost key waited the whole bound: the first is reason enough.
            nLost++;
            strLost += " try " + std::to_string(nTry) + ": \"" + strField + "\"";
            break;
        }
        EXPECT_EQ(nLost, 0) << "a key typed after the box was lost;" << strLost;
    }
}

// An Enter that answered No and is held on is the box's: its repeats do not
// reach the dialog, which would take them as its own Enter and ask about the
// same name again.
TEST_F(DialogKeysAfterABox, AnEnterHeldOnAfterTheAnswerAsksNothingAgain) {
    for (int nTry = 0; nTry < 3; nTry++) {
        SCOPED_TRACE("try " + std::to_string(nTry));
        std::string strStep;
        int nBoxes = 0;
        const std::string strField = OneTry(gw, nWindow, ANSWER_RETURN_HELD, &strStep, &nBoxes);
        EXPECT_EQ(strStep, "");
        EXPECT_EQ(nBoxes, 1);
        EXPECT_EQ(strField, "xy");
    }
}

}  // namespace
