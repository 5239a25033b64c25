#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/CloseRequest.h"
#include "platform/MessageBox.h"
#include "support/FakeMessageBox.h"

namespace {

TEST(MessageBoxTest, DefaultAnswers)
{
    const struct {
        unsigned nType;
        int nAnswer;
    } aCases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const auto& c : aCases) EXPECT_EQ(DefaultBoxAnswer(c.nType), c.nAnswer) << c.nType;
}

// A box nobody answered (closed without a button, or impossible to show
// on the display there is) never says "Yes" or "OK" to a question.
TEST(MessageBoxTest, TheCancellingAnswerNeverConsentsToAQuestion)
{
    const struct {
        unsigned nType;
        int nAnswer;
    } aCases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_YESNO, IDNO},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL, IDCANCEL},
        {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
    };
    for (const auto& c : aCases) EXPECT_EQ(CancelBoxAnswer(c.nType), c.nAnswer) << c.nType;
}

TEST(MessageBoxTest, HeadlessBoxIsLoggedInUtf8AndAnsweredWithItsDefault)
{
    ASSERT_TRUE(IsHeadlessDisplay());   // CTest runs with SDL_VIDEODRIVER=dummy
    testing::internal::CaptureStderr();
    int nAnswer = GetMessageBoxService().Show("終了しますか？", "確認", MB_YESNO | MB_DEFBUTTON2);
    std::string strLog = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nAnswer, IDNO);
    EXPECT_NE(strLog.find(reinterpret_cast<const char*>(u8"確認: 終了しますか？")), std::string::npos) << strLog;
}

TEST(MessageBoxTest, FakeIsInstalledWhileItLivesAndFollowsItsScript)
{
    {
        cFakeMessageBox fake;
        fake.Script({IDNO});
        EXPECT_EQ(GetMessageBoxService().Show("a", "b", MB_YESNO), IDNO);
        EXPECT_EQ(GetMessageBoxService().Show("c", "d", MB_YESNO), IDYES);
        ASSERT_EQ(fake.Count(), 2u);
        EXPECT_EQ(fake.Boxes()[1].strText, "c");
    }
    EXPECT_EQ(dynamic_cast<cFakeMessageBox*>(&GetMessageBoxService()), nullptr);
}

TEST(CloseRequestTest, FatalOutranksUserAndTakingClears)
{
    ResetCloseRequests();
    eCloseKind eKind = CLOSE_USER;
    EXPECT_FALSE(TakeCloseRequest(&eKind));
    PostCloseRequest(CLOSE_USER);
    PostCloseRequest(CLOSE_FATAL);
    PostCloseRequest(CLOSE_USER);
    EXPECT_TRUE(IsCloseRequested());
    EXPECT_EQ(GetCloseRequestCount(), 3u);
    ASSERT_TRUE(TakeCloseRequest(&eKind));
    EXPECT_EQ(eKind, CLOSE_FATAL);
    EXPECT_FALSE(IsCloseRequested());
    EXPECT_FALSE(TakeCloseRequest(&eKind));
    PostCloseRequest(CLOSE_USER);
    ASSERT_TRUE(TakeCloseRequest(&eKind));
    EXPECT_EQ(eKind, CLOSE_USER);
    ResetCloseRequests();
    EXPECT_EQ(GetCloseRequestCount(), 0u);
}

}  // namespace

namespace {

// A box of the desktop closed by its close box answers as its cancelling
// button; a button answers itself.
TEST(MessageBoxTest, TheDesktopBoxClosedWithoutAButtonCancels)
{
    const struct {
        int nHit;
        unsigned nType;
        int nAnswer;
    } aCases[] = {
        {-1, MB_YESNO, IDNO},
        {-1, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {-1, MB_OKCANCEL, IDCANCEL},
        {-1, MB_OK, IDOK},
        {IDYES, MB_YESNO, IDYES},
        {IDNO, MB_YESNO, IDNO},
        {IDOK, MB_OKCANCEL, IDOK},
    };
    for (const auto& c : aCases) EXPECT_EQ(DesktopBoxAnswer(c.nHit, c.nType), c.nAnswer) << c.nHit << " " << c.nType;
}

// On a display, a box asked for on a thread other than the main one while no
// main loop serves cannot be shown: the question is answered as cancelled,
// never with its default "Yes" or "OK".
TEST(MessageBoxTest, ABoxNoMainLoopCanShowIsAnsweredAsCancelled)
{
    const std::string strDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    const char* pszDisplay = std::getenv("DISPLAY");
    const std::string strDisplay = pszDisplay ? pszDisplay : "";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (strDisplay.empty()) setenv("DISPLAY", ":0", 1);   // only read, never opened on this path
    ASSERT_FALSE(IsHeadlessDisplay());
    const struct {
        unsigned nType;
        int nAnswer;
    } aCases[] = {
        {MB_YESNO, IDNO},
        {MB_OKCANCEL, IDCANCEL},
        {MB_OK, IDOK},
    };
    for (const auto& c : aCases) {
        int nAnswer = -5;
        testing::internal::CaptureStderr();
        std::thread th([&] { nAnswer = GetMessageBoxService().Show("q", "c", c.nType); });
        th.join();
        const std::string strLog = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nAnswer, c.nAnswer) << c.nType;
        EXPECT_NE(strLog.find("no main loop"), std::string::npos) << strLog;
    }
    setenv("SDL_VIDEODRIVER", strDriver.c_str(), 1);
    if (strDisplay.empty()) unsetenv("DISPLAY");
}

}  // namespace
