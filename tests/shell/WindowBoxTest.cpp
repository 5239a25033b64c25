// Boxes and questions on a real X display that has none of the X core fonts
// (the test's own Xvfb): they are drawn inside the game window, and the
// player's keys answer them. The real program plays the demo's hills (the
// slimes and frogs move on their own); Escape opens the quit question,
// whose picture is read from the screen; "No" keeps the game, "Yes" ends
// it, a termination signal ends it while the question is open. An error
// that ends the game shows its box there, and the run ends with status 1
// without the quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Record.h"
#include "platform/Clock.h"
#include "stage/Cond.h"
#include "stage/Stage.h"
#include "support/ByteBuilder.h"
#include "support/DialogOnScreen.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/WindowMark.h"
#include "support/XServer.h"

namespace {

namespace fs = std::filesystem;

// A mark painted over the window from outside, in a colour the game and
// its boxes do not draw.
constexpr uint32_t MARK = 0xFF00FF;

// A frame of the stage well after its fade-in.
constexpr uint32_t STAGE_SHOWN_FRAME = 90;

int CountDiffering(const XPICTURE& a, const XPICTURE& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) n++;
    return n;
}

class WindowBox : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    }

    std::string Report() const { return ReadHostText(dir.File("Report_Game.txt")); }
    std::string LastLine() const {
        std::string s = Report();
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const size_t at = s.rfind('\n');
        return at == std::string::npos ? s : s.substr(at + 1);
    }

    std::vector<std::string> Env() const { return {"SDL_VIDEODRIVER=x11", x.DisplayEnv(), trace.Env()}; }

    // The game window's client area now.
    bool Picture(XPICTURE& pic) { return x.Grab(nX, nY, 640, 480, pic); }

    // Whether the dialog's title bar is on the screen.
    bool DialogShown() { return DialogTitleShown(x, nX, nY); }
    // Waits until the dialog is shown (bShown) or gone, while the run goes
    // on; nMs bounds a wait for one that never comes.
    bool WaitDialog(bool bShown, cGameProcess& run, unsigned nMs = cXServer::WAIT_MS) {
        return WaitUntil([&] { return DialogShown() == bShown; }, run, nMs);
    }
    // Whether the game window's picture differs from pic.
    bool PictureMovedFrom(const XPICTURE& pic) {
        XPICTURE now;
        return Picture(now) && now.rgb != pic.rgb;
    }

    bool WaitReport(const std::string& strText, unsigned nMs, cGameProcess& run) {
        return WaitUntil([&] { return Report().find(strText) != std::string::npos; }, run, nMs);
    }
    // The box still up after the game has drawn the window again: a mark
    // painted over the window's middle is gone from the picture, the box
    // drawn there in its place. It waited for the player at least so long.
    bool BoxDrawnAgain(cGameProcess& run) {
        cWindowMark mark(x);
        if (!mark.Paint(nWindow, 0, 200, 640, 80, MARK)) return false;
        return WaitUntil([&] {
            XPICTURE now;
            return Picture(now) && CountNear(now, MARK) == 0 && CountNear(now, DIALOG_TITLE) > 1000;
        }, run);
    }

    cTempDir dir;
    cXServer x{false};
    const cFrameTraceFile trace{dir.File("frames.txt")};
    std::string strExe;
    unsigned long nWindow = 0;
    int nX = 0, nY = 0;
};

enum eAnswer { ANSWER_NO_BY_ESCAPE, ANSWER_NO_BY_ARROW, ANSWER_YES, ANSWER_SIGNAL };

// What a key pressed while the question is up does, seen from outside: the
// key is held until then.
enum eTaken { TAKEN_MOVED, TAKEN_GONE, TAKEN_ENDED };
struct KEYPRESS {
    const char* pszKey;
    eTaken eSeen;
};

TEST_F(WindowBox, TheQuitQuestionIsShownInTheWindowAndAnsweredByThePlayer) {
    struct CASE {
        eAnswer eWay;
        const char* pszWay;
        std::vector<KEYPRESS> vKeys;   // pressed while the question is up
    };
    const CASE aCase[] = {
        {ANSWER_NO_BY_ESCAPE, "Escape answers No", {{"Escape", TAKEN_GONE}}},
        {ANSWER_NO_BY_ARROW, "right arrow to No, Enter", {{"Right", TAKEN_MOVED}, {"Return", TAKEN_GONE}}},
        {ANSWER_YES, "Enter answers Yes", {{"Return", TAKEN_ENDED}}},
        {ANSWER_SIGNAL, "a termination signal while the question is up", {}},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWay);
        std::remove(dir.File("Report_Game.txt").c_str());
        cGameProcess run(strExe, {"data\\stg4\\m02.stg4"}, Env(), "run");
        ASSERT_TRUE(WaitReport("Scene : 4", cXServer::WAIT_MS, run)) << run.Err();
        nWindow = x.FindWindow(run.Pid(), 640, 480, cXServer::WAIT_MS, &nX, &nY);
        ASSERT_NE(nWindow, 0u) << "no game window";
        ASSERT_TRUE(trace.WaitFrame(STAGE_SHOWN_FRAME, run)) << "past the stage's fade-in\n" << run.Err();
        XPICTURE before;
        ASSERT_TRUE(Picture(before));
        EXPECT_LT(CountNear(before, DIALOG_TITLE), 50) << "a dialog colour before any dialog";

        ASSERT_TRUE(x.PressKey(nWindow, "Escape", [&] { return DialogShown() || !run.Running(); }));
        ASSERT_TRUE(WaitDialog(true, run)) << "the quit question did not appear in the window\n" << run.Err();
        EXPECT_TRUE(run.Running());
        EXPECT_TRUE(WaitReport("close asked (by the player)", cXServer::WAIT_MS, run)) << Report();
        // Nothing was answered for the player.
        EXPECT_EQ(run.Err().find("answered"), std::string::npos) << run.Err();

        if (c.eWay == ANSWER_SIGNAL) {
            const uint32_t nAsked = GetTicks();
            run.Terminate();
            EXPECT_EQ(run.Wait(120), 0) << run.Err();
            EXPECT_LT(GetTicks() - nAsked, 10000u) << "the open question held the close up";
            EXPECT_NE(LastLine().find("every thread ended"), std::string::npos) << Report();
            continue;
        }
        for (const KEYPRESS& k : c.vKeys) {
            XPICTURE shown;
            ASSERT_TRUE(Picture(shown));
            auto Taken = [&] {
                if (!run.Running()) return true;
                switch (k.eSeen) {
                case TAKEN_MOVED: return PictureMovedFrom(shown);
                case TAKEN_GONE: return !DialogShown();
                case TAKEN_ENDED: break;
                }
                return false;
            };
            ASSERT_TRUE(x.PressKey(nWindow, k.pszKey, Taken)) << k.pszKey << " did nothing\n" << run.Err();
        }
        if (c.eWay == ANSWER_YES) {
            EXPECT_EQ(run.Wait(120), 0) << run.Err();
            EXPECT_NE(LastLine().find("in scene 4; every thread ended"), std::string::npos) << Report();
            continue;
        }
        // "No": the question goes and the game goes on (its picture moves).
        ASSERT_TRUE(WaitDialog(false, run)) << "the question stayed";
        XPICTURE a, b;
        ASSERT_TRUE(trace.WaitFrames(2, run)) << run.Err();
        ASSERT_TRUE(Picture(a));
        ASSERT_TRUE(trace.WaitFrames(60, run)) << "the game stands still after No\n" << run.Err();
        int nMoved = 0;
        EXPECT_TRUE(WaitUntil([&] { return Picture(b) && (nMoved = CountDiffering(a, b)) > 100; }, run));
        EXPECT_TRUE(run.Running());
        EXPECT_GT(nMoved, 100) << "the game stands still after No";
        // The declined close is not counted: the report's last line counts
        // from the close carried out, which is the signal below, two
        // seconds of play (or more, on a busy machine) later.
        ASSERT_TRUE(trace.WaitFrames(120, run)) << run.Err();
        const uint32_t nAsked = GetTicks();
        run.Terminate();
        EXPECT_EQ(run.Wait(120), 0) << run.Err();
        const uint32_t nOutside = GetTicks() - nAsked;
        const std::string strLast = LastLine();
        const size_t nAt = strLast.find("every thread ended, ");
        ASSERT_NE(nAt, std::string::npos) << Report();
        unsigned nMs = 99999;
        ASSERT_EQ(std::sscanf(strLast.c_str() + nAt, "every thread ended, %u ms after the close was asked", &nMs), 1);
        EXPECT_LE(nMs, nOutside + 20) << strLast;
        EXPECT_NE(strLast.find("in scene 4"), std::string::npos) << strLast;
    }
}

// Escape held past the key's repeat delay: the question it asked for comes
// up and stays, the repeats answer nothing; a new press answers No.
TEST_F(WindowBox, HoldingEscapeBringsTheQuestionUpAndLeavesItThere) {
    cGameProcess run(strExe, {"data\\stg4\\m02.stg4"}, Env(), "run");
    ASSERT_TRUE(WaitReport("Scene : 4", cXServer::WAIT_MS, run)) << run.Err();
    nWindow = x.FindWindow(run.Pid(), 640, 480, cXServer::WAIT_MS, &nX, &nY);
    ASSERT_NE(nWindow, 0u) << "no game window";
    ASSERT_TRUE(trace.WaitFrame(STAGE_SHOWN_FRAME, run)) << "past the stage's fade-in\n" << run.Err();
    // Held on for a second and a half after the question is drawn: past the
    // repeat delay, however long the question took to come.
    ASSERT_TRUE(x.HoldKey(nWindow, "Escape", [&] { return DialogShown() || !run.Running(); }, 1500));
    ASSERT_TRUE(WaitDialog(true, run)) << "the quit question did not appear\n" << run.Err();
    // A key pressed after the release reaches the question after every
    // repeat of the held one: once it has moved the choice, the repeats
    // have all been taken, and the question is still up.
    XPICTURE held;
    ASSERT_TRUE(Picture(held));
    ASSERT_TRUE(x.PressKey(nWindow, "Right", [&] { return PictureMovedFrom(held) || !run.Running(); }));
    ASSERT_TRUE(run.Running()) << "the held Escape answered the question\n" << run.Err();
    ASSERT_TRUE(DialogShown()) << "the held Escape answered the question";
    EXPECT_EQ(Report().find("close asked (by the player)"), Report().rfind("close asked (by the player)"))
        << "asked more than once\n" << Report();
    ASSERT_TRUE(x.PressKey(nWindow, "Escape", [&] { return !DialogShown() || !run.Running(); }));
    ASSERT_TRUE(WaitDialog(false, run)) << "a new Escape did not answer No";
    EXPECT_TRUE(run.Running());
    run.Terminate();
    EXPECT_EQ(run.Wait(120), 0) << run.Err();
}

// A copy of the demo's stage k01, written by the stage's own record, whose
// computer characters hold while common variable 5000 (past the list) is not
// 0: the checked read is logged and asks for a close as the player's close
// does. The quit question comes up in the window by itself; "No" plays on
// (the read gives variable 0, and asks again on a later frame); "Yes" ends
// the run, with status 1 as a run that met an error.
TEST_F(WindowBox, ACheckedAccessErrorAsksTheQuitQuestionAndNoPlaysOn) {
    {
        cStage st;
        nDataVer = DATA_VERSION;
        ASSERT_EQ(st.Load("data\\stg4\\k01.stg4_000"), 1);
        cCond bad;
        bad.m_nKind = COND_COMMON_VAR;
        bad.m_nVarNum = 5000;
        bad.m_nCompare = 1;   // not equal to
        bad.m_nValue = 0;
        int nBad = 0;
        for (cCharaData& c : st.m_vCharaPlace) {
            if (c.m_nOperator == 0) continue;
            c.m_vCond.push_back(bad);
            nBad++;
        }
        ASSERT_GT(nBad, 0);
        ASSERT_EQ(st.Save("data\\stg4\\badvar.stg4_000"), 1);
    }
    cGameProcess run(strExe, {"data\\stg4\\badvar.stg4"}, Env(), "run");
    nWindow = x.FindWindow(run.Pid(), 640, 480, cXServer::WAIT_MS, &nX, &nY);
    ASSERT_NE(nWindow, 0u) << "no game window\n" << run.Err();
    ASSERT_TRUE(WaitDialog(true, run)) << "the quit question did not appear\n" << run.Err() << Report();
    EXPECT_TRUE(WaitReport("err V[5000] ( ", cXServer::WAIT_MS, run)) << Report();
    // Asked as the player's close, but the report names the error.
    EXPECT_TRUE(WaitReport("close asked (after an error)", cXServer::WAIT_MS, run)) << Report();
    EXPECT_EQ(Report().find("close asked (by the player)"), std::string::npos) << Report();
    // "No": the game plays on, frame after frame, and asks again.
    // Each key is held until its effect shows: the choice moved, the
    // question gone, the run ended.
    // Each close the error asks for is named in the report.
    auto asks = [&] {
        const std::string s = Report();
        int n = 0;
        for (size_t at = s.find("close asked (after an error)"); at != std::string::npos;
             at = s.find("close asked (after an error)", at + 1))
            n++;
        return n;
    };
    for (int i = 0; i < 3; i++) {
        const uint32_t nBefore = trace.LastFrame();
        const int nAsked = asks();
        XPICTURE asked;
        ASSERT_TRUE(Picture(asked));
        ASSERT_TRUE(x.PressKey(nWindow, "Right", [&] { return PictureMovedFrom(asked) || !run.Running(); }));
        EXPECT_TRUE(run.Running()) << "the question did not wait for the player";
        // The game plays on at once and soon asks again: a frame shown after
        // the answer, or the close asked again, is its effect, as much as the
        // question gone.
        ASSERT_TRUE(x.PressKey(nWindow, "Return", [&] {
            return trace.LastFrame() > nBefore || asks() > nAsked || !DialogShown() || !run.Running();
        })) << Report();
        // The game went on: a frame shown, or the error met again in the
        // frame it went on with (the question then comes before the frame).
        ASSERT_TRUE(WaitUntil([&] { return trace.LastFrame() > nBefore || asks() > nAsked; }, run))
            << "the game did not go on after No\n" << run.Err();
        ASSERT_TRUE(WaitDialog(true, run)) << "not asked again\n" << run.Err();
        EXPECT_TRUE(run.Running());
    }
    ASSERT_TRUE(x.PressKey(nWindow, "Return", [&] { return !run.Running(); }));
    EXPECT_EQ(run.Wait(120), 1) << run.Err();
    EXPECT_NE(LastLine().find("in scene 4; every thread ended"), std::string::npos) << Report();
}

// The world map's picture is missing: its box shows in the window and
// waits for the player; then the run ends with status 1 without asking
// whether to quit.
TEST_F(WindowBox, AnErrorThatEndsTheGameShowsItsBoxAndEndsWithStatusOne) {
    fs::remove(dir.File("bmp/WorldMapChip.bmp"));
    // A new story: the world map.
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n")));
    std::vector<std::string> vEnv = Env();
    vEnv.push_back("MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"));
    cGameProcess run(strExe, {}, vEnv, "run");
    nWindow = x.FindWindow(run.Pid(), 640, 480, cXServer::WAIT_MS, &nX, &nY);
    ASSERT_NE(nWindow, 0u) << "no game window\n" << run.Err();
    ASSERT_TRUE(WaitDialog(true, run)) << "the error box did not appear in the window\n" << run.Err();
    EXPECT_TRUE(BoxDrawnAgain(run)) << "the box is not drawn again";
    EXPECT_TRUE(run.Running()) << "the box did not wait for the player";
    ASSERT_TRUE(x.PressKey(nWindow, "Return", [&] { return !run.Running(); })) << run.Err();
    EXPECT_EQ(run.Wait(120), 1) << run.Err();
    const std::string strReport = Report();
    EXPECT_NE(strReport.find("close asked (without question)"), std::string::npos) << strReport;
    EXPECT_EQ(strReport.find("close asked (by the player)"), std::string::npos) << strReport;
    EXPECT_NE(LastLine().find("in scene 1; every thread ended"), std::string::npos) << strReport;
}

}  // namespace
