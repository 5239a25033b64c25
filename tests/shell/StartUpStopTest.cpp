// A termination signal during the start-up ends it at the next step, as the
// close it is: no later step runs, no error box or error line follows (a box
// that a step showed was closed by the signal with its cancelling answer,
// which can make the step fail), and the report says where the start ended.
// The signal is a real one, taken by the program's own handler.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "foundation/Log.h"
#include "platform/CloseRequest.h"
#include "platform/TextCodec.h"
#include "project/SystemIni.h"
#include "dialog/BootData.h"
#include "shell/GameMain.h"
#include "shell/ShellState.h"
#include "shell/StartUp.h"
#include "foundation/Record.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

// Records every step. In the step named strSignal a termination signal
// comes; with bFail that step also fails.
class cSignalledStartUp : public IStartUpServices {
public:
    std::vector<std::string> steps;
    std::string strSignal;
    bool bFail = false;

    int Step(const char* p) {
        steps.push_back(p);
        if (strSignal != p) return 1;
        raise(SIGTERM);
        return bFail ? 0 : 1;
    }
    int CreateDefaultData() override { return Step("data"); }
    void CreateFolders() override { Step("folders"); }
    int LoadDatabase() override { return Step("database"); }
    int LoadSystemDat(const char*) override { return Step("system"); }
    STARTUPSYSTEM GetSystemSettings() override { return STARTUPSYSTEM(); }
    std::vector<INIITEM> GetIniItems() override { return GetStandardIniItems(); }
    int RunDrawModeDialog() override { return Step("drawmode"); }
    int GetDesktopBpp() override { return 32; }
    int InitDisplay(const DISPLAYINIT&) override { return Step("display"); }
    void ReleaseDisplay() override { Step("release"); }
    void SetTextureFailureText(const char*) override { Step("texerr"); }
    void LinkMirroredImages() override { Step("link"); }
    int SetUpPalette(const STARTUPSYSTEM&) override { return Step("palette"); }
    int GetRefreshRate() override { return 60; }
    int LoadFirstImages() override { return Step("images"); }
    int CreateFonts(const STARTUPSYSTEM&) override { return Step("fonts"); }
    int LoadHbtPalette(int) override { return Step("hbt"); }
    void InitMusic(int) override { Step("music"); }
    int InitSound() override { return Step("sound"); }
    void LoadSounds(const STARTUPSYSTEM&, int) override { Step("sounds"); }
    int LoadWorldMap(const char*) override { return Step("worldmap"); }
    int LoadCommonPalette(const char*) override { return Step("commonpalette"); }
    int FindLatestStage(std::string& s) override {
        s += "_000";
        return Step("findstage");
    }
    int StartFreeGame(const char*) override { return Step("freegame"); }
    void WriteFontReport() override {}
    void ReleaseSound() override {}
    void ReleaseMusic() override {}
    void ReleaseFonts() override {}
    void EndDisplay(int) override {}
    void ShowMainWindow(int) override { Step("show"); }
    void SetMainWindowTitle(const std::string&) override {}
    void MoveMainWindow(int, int) override {}
    void SetMainWindowClientSize(int, int) override {}
    void MakeMainWindowResizable() override {}
    void SetMainWindowSizeLimits(int) override {}
};

class StartUpStop : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; i++) sigaction(SIGNALS[i], nullptr, &aBefore[i]);
        InstallCloseSignal();
        ResetCloseSignal();
        SetStartUpServices(&fake);
        Game_Main.m_nScene = 0;
    }
    void TearDown() override {
        SetStartUpServices(nullptr);
        ResetCloseSignal();
        for (int i = 0; i < 3; i++) sigaction(SIGNALS[i], &aBefore[i], nullptr);
    }
    std::string Report() const {
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        return std::string(v.begin(), v.end());
    }
    static constexpr int SIGNALS[3] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction aBefore[3];
    cTempDir dir;
    cSignalledStartUp fake;
};

TEST_F(StartUpStop, ASignalInAnyStepEndsTheStartAtTheNextStepWithoutAnError) {
    struct CASE {
        const char* pszSignalIn;   // the service step during which the signal comes
        bool bFail;                // that step fails (its box closed by the signal)
        const char* pszLastRun;    // the last step that runs
        const char* pszEndsAt;     // the step the report names
    };
    const CASE aCase[] = {
        {"data", false, "folders", "database"},
        {"data", true, "data", "data"},
        {"database", false, "database", "system-dat"},
        {"database", true, "database", "database"},
        {"system", false, "system", "system-ini"},
        {"system", true, "system", "system-dat"},
        {"drawmode", false, "drawmode", "display"},
        {"drawmode", true, "drawmode", "draw-mode"},   // the dialog closed: cancelled
        {"display", false, "show", "pictures"},
        {"palette", false, "images", "fonts"},
        {"images", true, "images", "pictures"},
        {"fonts", false, "fonts", "options"},
        {"music", false, "sounds", "world-map"},
        {"worldmap", false, "commonpalette", "stage"},
        {"freegame", false, "freegame", "stage"},
        {"freegame", true, "freegame", "stage"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(std::string(c.pszSignalIn) + (c.bFail ? ", failing" : ""));
        // The drawing-mode dialog is asked for; a stage is on the command line.
        ASSERT_TRUE(dir.WriteFile("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n")));
        ASSERT_TRUE(dir.WriteFile("Report_Game.txt", std::string()));
        ASSERT_EQ(InitReport(dir.File("Report_Game.txt").c_str()), 1);
        Boot_Data = cBootData();
        bWindowed = 0;
        szFreeStage[0] = 0;
        fake.steps.clear();
        fake.strSignal = c.pszSignalIn;
        fake.bFail = c.bFail;
        ResetCloseSignal();
        cFakeMessageBox boxes;

        EXPECT_EQ(LoadStartUp("data\\stg4\\m02.stg4", 0), START_STOPPED);
        ASSERT_FALSE(fake.steps.empty());
        EXPECT_EQ(fake.steps.back(), c.pszLastRun);
        EXPECT_EQ(boxes.Count(), 0u);
        const std::string s = Report();
        EXPECT_NE(s.find(std::string("App : close asked (without question) on a termination signal; the start-up "
                                     "ends at its step \"") +
                         c.pszEndsAt + "\"\n"),
                  std::string::npos)
            << s;
        EXPECT_EQ(s.find(SjisToUtf8("失敗")), std::string::npos) << s;
        EXPECT_EQ(s.find("cancelled"), std::string::npos) << s;
        EXPECT_EQ(s.find("could not be read"), std::string::npos) << s;
        Shutdown();
    }
}

// Without a signal the same start runs to its end: the steps above are the
// start's own, not the fake's.
TEST_F(StartUpStop, WithoutASignalTheStartRunsEveryStep) {
    ASSERT_TRUE(dir.WriteFile("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n")));
    ASSERT_EQ(InitReport(dir.File("Report_Game.txt").c_str()), 1);
    Boot_Data = cBootData();
    szFreeStage[0] = 0;
    cFakeMessageBox boxes;
    EXPECT_EQ(LoadStartUp("data\\stg4\\m02.stg4", 0), 1);
    const std::vector<std::string> vAll = {"data",  "folders", "database", "system",   "drawmode",
                                           "display", "texerr", "link",    "show",     "palette",
                                           "images",  "fonts",   "music",   "sound",    "sounds",
                                           "worldmap", "commonpalette", "findstage", "freegame"};
    EXPECT_EQ(fake.steps, vAll);
    EXPECT_EQ(Report().find("close asked"), std::string::npos) << Report();
    Shutdown();
}

}  // namespace
