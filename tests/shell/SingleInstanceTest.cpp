#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/SingleInstance.h"
#include "foundation/Record.h"
#include "platform/Clock.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

class cFakeLock : public IInstanceLock {
public:
    bool bFree = false;
    int nHolder = 4242;
    bool bAskable = true;
    bool bCloses = true;
    int nAsked = 0;
    bool TryLock() override { return bFree; }
    int GetHolder() override { return nHolder; }
    bool AskToClose(int nPid) override {
        nAsked = nPid;
        return bAskable;
    }
    unsigned nWaited = 0;
    bool WaitForRelease(unsigned nMs) override {
        nWaited = nMs;
        return bCloses;
    }
    void Unlock() override {}
};

TEST(SingleInstance, Table) {
    struct CASE {
        bool bFree;
        int nAnswer;
        int nHolder;
        bool bAskable, bCloses;
        eInstanceResult eWant;
        size_t nBoxes;
        int nAsked;
    };
    const CASE cases[] = {
        {true, IDYES, 4242, true, true, INSTANCE_OWNED, 0, 0},        // the only copy
        {false, IDNO, 4242, true, true, INSTANCE_DECLINED, 1, 0},     // "No": the first copy stays
        {false, IDYES, 4242, true, true, INSTANCE_OWNED, 1, 4242},    // "Yes": the first copy closes
        {false, IDYES, 0, true, true, INSTANCE_UNLOCKED, 1, 0},       // holder unknown: start anyway
        {false, IDYES, 4242, false, true, INSTANCE_FAILED, 2, 4242},  // cannot be asked
        {false, IDYES, 4242, true, false, INSTANCE_FAILED, 2, 4242},  // still runs after that: refuse, never kill
    };
    for (const auto& c : cases) {
        cFakeMessageBox boxes;
        boxes.Script({c.nAnswer});
        cFakeLock lock;
        lock.bFree = c.bFree;
        lock.nHolder = c.nHolder;
        lock.bAskable = c.bAskable;
        lock.bCloses = c.bCloses;
        EXPECT_EQ(AcquireSingleInstance(lock), c.eWant) << &c - cases;
        ASSERT_EQ(boxes.Count(), c.nBoxes) << &c - cases;
        EXPECT_EQ(lock.nAsked, c.nAsked) << &c - cases;
        // Once asked, the first copy is waited for as long as its close may
        // take: its close bound of 10 s, and 2 s more.
        if (c.nAsked && c.bAskable) {
            EXPECT_EQ(lock.nWaited, 12000u) << &c - cases;
        }
        if (c.nBoxes >= 1) {
            EXPECT_EQ(boxes.Boxes()[0].strCaption, "二重起動");
            // A plain yes/no question: no icon, and "Yes" the first button.
            EXPECT_EQ(boxes.Boxes()[0].nType, static_cast<unsigned>(MB_YESNO)) << &c - cases;
        }
        if (c.nBoxes == 2) {
            EXPECT_EQ(boxes.Boxes()[1].strText, "プログラムの終了に失敗しました。");
        }
    }
}

// Enter or Space on the question takes its first button, "Yes": the first
// copy is asked to close and this one starts.
TEST(SingleInstance, TheQuestionsOwnAnswerRestarts) {
    cFakeMessageBox boxes;   // unscripted: each box gets the answer of its own default button
    cFakeLock lock;
    EXPECT_EQ(AcquireSingleInstance(lock), INSTANCE_OWNED);
    EXPECT_EQ(lock.nAsked, 4242);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(DefaultBoxAnswer(boxes.Boxes()[0].nType), IDYES);
}

TEST(SingleInstance, LockFileHoldsTheProcessId) {
    cTempDir dir;
    cFileInstanceLock a, b;
    EXPECT_TRUE(a.TryLock());
    EXPECT_FALSE(b.TryLock());
    auto v = ReadHostFile(dir.File("Mossgrove.lock"));
    EXPECT_EQ(std::string(v.begin(), v.end()), std::to_string(getpid()) + "\n");
    a.Unlock();
    EXPECT_TRUE(b.WaitForRelease(100));
}

// A second copy of the game started while the first runs, on an X display
// without the X core fonts: its question is drawn by the game itself in a
// small window of its own, readable; "No" ends the second copy with status 1
// and leaves the first running; "Yes", the button Enter takes, ends the
// first and the second starts.
class SecondCopy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    }
    std::vector<std::string> Env() const { return {"SDL_VIDEODRIVER=x11", x.DisplayEnv()}; }
    std::string Report() const {
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        return std::string(v.begin(), v.end());
    }
    // Waits until the report has strText while the run goes on.
    bool WaitReport(const std::string& strText, const cGameProcess& run) {
        return WaitUntil([&] { return Report().find(strText) != std::string::npos; }, run, cXServer::WAIT_MS);
    }
    // The question's window: its text is 42 half-width places at its widest
    // (336 pixels) with 24 on each side, 384 wide; four lines of 20 under
    // the 34 of the caption, 16 of gap and 40 of buttons, 170 high.
    unsigned long FindQuestion(cGameProcess& run, int* pX, int* pY) {
        unsigned long nWin = 0;
        WaitUntil([&] { return (nWin = x.FindWindow(run.Pid(), 384, 170, 0, pX, pY)) != 0; }, run,
                  cXServer::WAIT_MS);
        return nWin;
    }
    // The question's light pixels (its lines and the buttons' labels, light
    // text on the dark dialog) at (nX, nY): over 800 once it is drawn.
    int TextPixels(int nX, int nY, XPICTURE& pic) {
        if (!x.Grab(nX, nY, 384, 170, pic)) return 0;
        int nText = 0;
        for (int yy = 0; yy < pic.h; yy++)
            for (int xx = 0; xx < pic.w; xx++) {
                const uint32_t p = pic.At(xx, yy);
                nText += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200;
            }
        return nText;
    }
    // Whether the run's question is answered: its window gone, or the run.
    bool QuestionGone(const cGameProcess& run) {
        return !run.Running() || x.FindWindow(run.Pid(), 384, 170, 0) == 0;
    }
    // Whether the screen's picture at (nX, nY) differs from pic.
    bool MovedFrom(const XPICTURE& pic, int nX, int nY) {
        XPICTURE now;
        return x.Grab(nX, nY, pic.w, pic.h, now) && now.rgb != pic.rgb;
    }

    cTempDir dir;
    cXServer x{false};
    std::string strExe;
};

TEST_F(SecondCopy, TheQuestionIsReadableAndAnsweredInAWindowOfItsOwn) {
    cGameProcess first(strExe, {"data\\stg4\\m02.stg4"}, Env(), "first");
    ASSERT_TRUE(WaitReport("Scene : 4", first)) << first.Err();

    // "No": the arrow to the second button, then Enter.
    {
        cGameProcess second(strExe, {}, Env(), "second");
        int nX = 0, nY = 0;
        const unsigned long nWin = FindQuestion(second, &nX, &nY);
        ASSERT_NE(nWin, 0u) << "no question window\n" << second.Err();
        XPICTURE pic;
        int nText = 0;
        EXPECT_TRUE(WaitUntil([&] { return (nText = TextPixels(nX, nY, pic)) > 800; }, second, cXServer::WAIT_MS))
            << "the question's text is not drawn: " << nText;
        if (const char* pszShot = std::getenv("MOSSGROVE_SHOT")) {
            FILE* fp = std::fopen(pszShot, "wb");
            if (fp) {
                std::fprintf(fp, "P6\n%d %d\n255\n", pic.w, pic.h);
                std::fwrite(pic.rgb.data(), 1, pic.rgb.size(), fp);
                std::fclose(fp);
            }
        }
        EXPECT_TRUE(second.Running()) << "the question did not wait for the player";
        // Right held until the choice has moved to "No" (the picture
        // changes), Enter until the question is answered (its window gone).
        ASSERT_TRUE(x.PressKey(nWin, "Right", [&] { return MovedFrom(pic, nX, nY) || !second.Running(); }))
            << second.Err();
        ASSERT_TRUE(x.PressKey(nWin, "Return", [&] { return QuestionGone(second); })) << second.Err();
        EXPECT_EQ(second.Wait(120), 1) << second.Err();
        EXPECT_EQ(second.Err().find("answered"), std::string::npos) << "the question was answered for the player\n"
                                                                  << second.Err();
        EXPECT_TRUE(first.Running());
    }

    // Enter alone answers "Yes": the first copy is asked to close, and the
    // second starts.
    const cFrameTraceFile trace(dir.File("frames.txt"));
    std::vector<std::string> vThirdEnv = Env();
    vThirdEnv.push_back(trace.Env());
    cGameProcess third(strExe, {}, vThirdEnv, "third");
    int nX = 0, nY = 0;
    const unsigned long nWin = FindQuestion(third, &nX, &nY);
    ASSERT_NE(nWin, 0u) << "no question window\n" << third.Err();
    // Once the question is drawn, Enter alone, held until the question is
    // answered.
    XPICTURE asked;
    ASSERT_TRUE(WaitUntil([&] { return TextPixels(nX, nY, asked) > 800; }, third, cXServer::WAIT_MS)) << third.Err();
    const uint32_t nAnswered = GetTicks();
    ASSERT_TRUE(x.PressKey(nWin, "Return", [&] { return QuestionGone(third); })) << third.Err();
    EXPECT_EQ(first.Wait(120), 0) << first.Err();
    std::printf("the first copy ended within %u ms of the answer\n", GetTicks() - nAnswered);
    unsigned long nGame = 0;
    EXPECT_TRUE(WaitUntil([&] { return (nGame = x.FindWindow(third.Pid(), 640, 480, 0)) != 0; }, third,
                          cXServer::WAIT_MS))
        << "the second copy did not start\n" << third.Err();
    // The second copy plays: its report is the new one, at its title.
    EXPECT_TRUE(WaitReport("App : first frame", third)) << third.Err();
    EXPECT_EQ(Report().find("Scene : 4"), std::string::npos) << Report();
    // It plays on: a second and a half of frames (90 at 60 a second).
    EXPECT_TRUE(trace.WaitFrames(90, third)) << third.Err() << trace.Text();
    EXPECT_TRUE(third.Running());
    third.Terminate();
    EXPECT_EQ(third.Wait(120), 0) << third.Err() << Report();
}

// An unattended second copy (--close-after-frames) asks its question as
// any other: nobody answers it there, so the frames it would have shown
// while it waits count, and when they run out the question is closed as
// "No": the second copy ends with status 1 and the first plays on.
TEST_F(SecondCopy, AnUnattendedSecondCopysQuestionEndsWithItsFrameCount) {
    cGameProcess first(strExe, {}, Env(), "first");
    ASSERT_TRUE(WaitReport("App : first frame", first)) << first.Err();
    cGameProcess second(strExe, {"--close-after-frames", "60"}, Env(), "second");
    ASSERT_NE(FindQuestion(second, nullptr, nullptr), 0u) << "no question window\n" << second.Err();
    // 60 frames are a second of waiting; the question must not hold the run.
    EXPECT_EQ(second.Wait(120), 1) << "the unattended question was never closed\n" << second.Err();
    EXPECT_NE(second.Err().find("another copy of the game runs in this folder"), std::string::npos) << second.Err();
    EXPECT_TRUE(first.Running());
    first.Terminate();
    EXPECT_EQ(first.Wait(30), 0) << first.Err();
}

}  // namespace
