/*
 * Tests of the drawing-mode dialog and the start-up that shows it: a scripted dialog host runs
 * each test's script against the dialog once ShowDrawModeDialog brings it up. The checks cover the
 * value it returns, what it leaves in Boot_Data and in Boot.dat, and its texts under bEnglish. The
 * start-up tests drive LoadStartUp through a stub IStartUpServices whose display never comes up,
 * so every start ends right after the choice. The fixture keeps Boot_Data and bEnglish across each
 * test; the start-up tests restore Ini_Data and clear the services themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScriptedDialogHost.h"
#include "foundation/Log.h"
#include "platform/FileSystem.h"
#include "platform/FileSystem.h"
#include "dialog/BootData.h"
#include "dialog/DrawModeDlg.h"
#include "platform/KeyState.h"
#include "shell/StartUp.h"
#include "project/SystemIni.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

const char* const BOOT_DAT = "user_data\\Boot.dat";

class DrawModeDialog : public ::testing::Test {
protected:
    // Boot_Data starts each test as a default cBootData, whose drawing mode CancelSavesNothing
    // finds to be 1; user_data is made so Boot.dat can be written under the path BOOT_DAT names.
    void SetUp() override {
        prevBoot = Boot_Data;
        bPrevEnglish = bEnglish;
        bEnglish = 0;
        Boot_Data = cBootData();
        ASSERT_TRUE(dir.MakeDir("user_data"));
    }
    void TearDown() override {
        Boot_Data = prevBoot;
        bEnglish = bPrevEnglish;
    }
    // The script is handed to the host before the dialog is shown, and the host runs it on that
    // dialog, so the cast holds; the result is ShowDrawModeDialog's: 1 after Start, 0 after a
    // cancel or close.
    int Run(const std::function<void(cDrawModeDlg&)>& fn) {
        host.Script([&](cDialog& d) { fn(static_cast<cDrawModeDlg&>(d)); });
        return ShowDrawModeDialog();
    }
    // Both fields are preset to -1, so a field Load leaves unset reads -1 rather than a default; a
    // missing file fails the calling test through EXPECT_TRUE.
    static cBootData Saved() {
        cBootData b;
        b.m_nDrawMode = -1;
        b.m_bNoAsk = -1;
        EXPECT_TRUE(b.Load(BOOT_DAT));
        return b;
    }

    cTempDir dir;
    cScriptedDialogHost host;
    cBootData prevBoot;
    int bPrevEnglish = 0;
};

// Mode 0 is the DirectDraw radio and mode 1 Direct3D; with the "do not ask" box unticked, Start
// saves m_bNoAsk as 0.
TEST_F(DrawModeDialog, StartSavesTheChoice) {
    Boot_Data.m_nDrawMode = 0;
    int r = Run([](cDrawModeDlg& dlg) {
        EXPECT_EQ(dlg.FindRadio(IDC_DRAWMODE_D3D)->m_nCheck, 0);
        EXPECT_EQ(dlg.FindRadio(IDC_DRAWMODE_DD)->m_nCheck, 1);
        dlg.CheckRadio(IDC_DRAWMODE_D3D);
        script::Click(dlg, IDC_DRAWMODE_START);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Boot_Data.m_nDrawMode, 1);
    EXPECT_EQ(Saved().m_nDrawMode, 1);
    EXPECT_EQ(Saved().m_bNoAsk, 0);

    // DirectDraw by Enter, the default button.
    r = Run([](cDrawModeDlg& dlg) {
        dlg.CheckRadio(IDC_DRAWMODE_DD);
        script::Key(dlg, VK_RETURN);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(Saved().m_nDrawMode, 0);
}

// Mode 5 checks neither radio (their checks sum to 0), and Start writes the 5 back unchanged.
TEST_F(DrawModeDialog, AModeOfNeitherRadioIsKept) {
    Boot_Data.m_nDrawMode = 5;
    Run([](cDrawModeDlg& dlg) {
        EXPECT_EQ(dlg.FindRadio(IDC_DRAWMODE_D3D)->m_nCheck + dlg.FindRadio(IDC_DRAWMODE_DD)->m_nCheck, 0);
        script::Click(dlg, IDC_DRAWMODE_START);
    });
    EXPECT_EQ(Saved().m_nDrawMode, 5);
}

// DirectDraw is checked before the cancel, yet Boot_Data keeps mode 1 and no Boot.dat is written,
// whether the Cancel button or the host's close ends the dialog.
TEST_F(DrawModeDialog, CancelSavesNothing) {
    for (bool bClose : {false, true}) {
        int r = Run([&](cDrawModeDlg& dlg) {
            dlg.CheckRadio(IDC_DRAWMODE_DD);
            if (!bClose) script::Click(dlg, IDC_DRAWMODE_CANCEL);
            // else the host closes it
        });
        EXPECT_EQ(r, 0);
        EXPECT_FALSE(FsExists(BOOT_DAT));
        EXPECT_EQ(Boot_Data.m_nDrawMode, 1);
    }
}

// Only the Direct3D radio's label is the same in both languages.
TEST_F(DrawModeDialog, TextsFollowEnglish) {
    for (int bEn : {0, 1}) {
        bEnglish = bEn;
        Run([&](cDrawModeDlg& dlg) {
            EXPECT_EQ(dlg.m_strStart, bEn ? "Start" : "ゲーム開始");
            EXPECT_EQ(dlg.m_strCancel, bEn ? "Cancel" : "ゲーム中止");
            EXPECT_EQ(dlg.m_strGroup, bEn ? "Drawing mode" : "描画モード");
            EXPECT_EQ(dlg.FindCheck(IDC_DRAWMODE_NOASK)->m_strLabel,
                      bEn ? "Do not ask this dialog again" : "次回からこのダイアログを表示しない");
            EXPECT_EQ(dlg.m_vecLabel.At(0).m_strLabel, bEn ? "Configure the detail settings at \"System.ini\"."
                                                           : "詳細な設定は環境設定ファイル「System.ini」で行って下さい。");
            EXPECT_EQ(dlg.FindRadio(IDC_DRAWMODE_D3D)->m_strLabel, "Direct3D");
        });
    }
}

// Start-up steps that end right after the drawing-mode choice: the display
// cannot be set up.
class cStopAtDisplay : public IStartUpServices {
public:
    // Counts of dialogs shown and of display set-ups tried, read by the tests after LoadStartUp
    // returns.
    int nDialogs = 0;
    int nDisplayTries = 0;
    int CreateDefaultData() override { return 1; }
    void CreateFolders() override {}
    int LoadDatabase() override { return 1; }
    int LoadSystemDat(const char*) override { return 1; }
    STARTUPSYSTEM GetSystemSettings() override {
        STARTUPSYSTEM sys;
        sys.strTitle = "森の冒険";
        return sys;
    }
    std::vector<INIITEM> GetIniItems() override { return GetStandardIniItems(); }
    // The title is copied when the dialog is shown, so the test can tell that SetMainWindowTitle
    // came before the dialog.
    int RunDrawModeDialog() override {
        nDialogs++;
        strTitleAtDialog = strTitleNow;
        return ShowDrawModeDialog();
    }
    std::string strTitleNow, strTitleAtDialog;
    int GetDesktopBpp() override { return 32; }
    // Returning 0 fails the display set-up, which ends the start-up after its first try.
    int InitDisplay(const DISPLAYINIT&) override {
        nDisplayTries++;
        return 0;
    }
    void ReleaseDisplay() override {}
    void SetTextureFailureText(const char*) override {}
    void LinkMirroredImages() override {}
    int SetUpPalette(const STARTUPSYSTEM&) override { return 0; }
    int GetRefreshRate() override { return 60; }
    int LoadFirstImages() override { return 0; }
    int CreateFonts(const STARTUPSYSTEM&) override { return 0; }
    int LoadHbtPalette(int) override { return 0; }
    void InitMusic(int) override {}
    int InitSound() override { return 0; }
    void LoadSounds(const STARTUPSYSTEM&, int) override {}
    int LoadWorldMap(const char*) override { return 0; }
    int LoadCommonPalette(const char*) override { return 0; }
    int FindLatestStage(std::string&) override { return 0; }
    int StartFreeGame(const char*) override { return 0; }
    void WriteFontReport() override {}
    void ReleaseSound() override {}
    void ReleaseMusic() override {}
    void ReleaseFonts() override {}
    void EndDisplay(int) override {}
    void ShowMainWindow(int) override {}
    void SetMainWindowTitle(const std::string& strTitle) override { strTitleNow = strTitle; }
    void MoveMainWindow(int, int) override {}
    void SetMainWindowClientSize(int, int) override {}
    void MakeMainWindowResizable() override {}
    void SetMainWindowSizeLimits(int) override {}
};

// The three starts share svc and Boot.dat: a cancel, then DirectDraw with "do not ask", then a
// start that must take its choice from the file alone.
TEST_F(DrawModeDialog, StartUpAsksUntilTheCheckIsTicked) {
    cFakeMessageBox boxes;   // System.ini is missing: its box
    cStopAtDisplay svc;
    SetStartUpServices(&svc);
    // Saved here and restored at the end, so later tests see Ini_Data as it was before these
    // starts.
    INIDATA prevIni = Ini_Data;

    // Cancel ends the start-up before the display.
    host.Script([](cDialog& d) { script::Click(d, IDC_DRAWMODE_CANCEL); });
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    EXPECT_EQ(svc.nDialogs, 1);
    // The window the dialog is shown in bears the game's title already.
    EXPECT_EQ(svc.strTitleAtDialog, "森の冒険");
    EXPECT_EQ(svc.nDisplayTries, 0);
    EXPECT_FALSE(FsExists(BOOT_DAT));

    // DirectDraw with "do not ask": the display is tried with that profile.
    host.Script([](cDialog& d) {
        auto& dlg = static_cast<cDrawModeDlg&>(d);
        dlg.CheckRadio(IDC_DRAWMODE_DD);
        dlg.FindCheck(IDC_DRAWMODE_NOASK)->m_nCheck = 1;
        script::Click(dlg, IDC_DRAWMODE_START);
    });
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    EXPECT_EQ(svc.nDialogs, 2);
    EXPECT_EQ(svc.nDisplayTries, 1);
    EXPECT_EQ(nDirect3D, 0);
    EXPECT_EQ(Saved().m_bNoAsk, 1);

    // The next start reads Boot.dat and does not ask.
    Boot_Data = cBootData();
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    EXPECT_EQ(svc.nDialogs, 2);
    EXPECT_EQ(host.Runs(), 2);
    EXPECT_EQ(svc.nDisplayTries, 2);
    EXPECT_EQ(nDirect3D, 0);

    // Cleared before svc goes out of scope, so start-up holds no pointer to it afterwards.
    SetStartUpServices(nullptr);
    Ini_Data = prevIni;
}

// A stored choice that is not to be asked again: Direct3D only for mode 1;
// any other value, one that neither radio owns included, draws without it.
TEST_F(DrawModeDialog, StartUpDrawsWithDirect3DOnlyForItsOwnMode) {
    // The drawing mode of the first display tried.
    class cFirstDisplay : public cStopAtDisplay {
    public:
        int nFirstDirect3D = -1;
        int InitDisplay(const DISPLAYINIT& d) override {
            if (nFirstDirect3D < 0) nFirstDirect3D = d.nDirect3D;
            return cStopAtDisplay::InitDisplay(d);
        }
    };
    cFakeMessageBox boxes;   // System.ini is missing: its box
    cFirstDisplay svc;
    SetStartUpServices(&svc);
    INIDATA prevIni = Ini_Data;
    // Each pair is a stored drawing mode and the nDirect3D the first display try should get.
    const std::pair<int32_t, int> aCase[] = {{1, 1}, {0, 0}, {5, 0}, {2, 0}};
    for (const auto& [nMode, nExpected] : aCase) {
        SCOPED_TRACE(nMode);
        cBootData b;
        b.m_nDrawMode = nMode;
        b.m_bNoAsk = 1;
        // m_bNoAsk 1 in the file keeps the dialog from showing; Boot_Data is emptied so the file
        // alone carries the mode.
        ASSERT_TRUE(b.Save(BOOT_DAT));
        Boot_Data = cBootData();
        // Reset so each start records its own first display try and not one left from the case
        // before.
        svc.nFirstDirect3D = -1;
        EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
        EXPECT_EQ(svc.nFirstDirect3D, nExpected);
    }
    EXPECT_EQ(svc.nDialogs, 0);
    EXPECT_EQ(host.Runs(), 0);
    SetStartUpServices(nullptr);
    Ini_Data = prevIni;
}

// Start-up ends when the player does not choose a drawing mode, or when the
// dialog cannot be shown: the run log says which, and no box speaks of
// memory.
TEST_F(DrawModeDialog, StartUpSaysWhyItEndsWithoutADrawingMode) {
    class cNoDialog : public cStopAtDisplay {
    public:
        // Returns -1 without showing a dialog; the "not shown" case expects start-up to log this
        // as a dialog that could not be shown and to say so in a box.
        int RunDrawModeDialog() override {
            nDialogs++;
            return -1;
        }
    };
    struct CASE {
        const char* pszWay;
        bool bShown;
        std::function<void(cDialog&)> fnScript;
        const char* pszLogged;
        const char* pszBox;   // Shift-JIS; null: none
    };
    const CASE aCase[] = {
        {"Cancel", true, [](cDialog& d) { script::Click(d, IDC_DRAWMODE_CANCEL); },
         "the player cancelled the drawing-mode dialog", nullptr},
        {"its close box", true, [](cDialog& d) { d.WndProc(d.m_hWnd, WM_CLOSE, 0, 0); },
         "the player cancelled the drawing-mode dialog", nullptr},
        {"not shown", false, nullptr, "the drawing-mode dialog could not be shown", "描画モードの選択ダイアログを表示できません！"},
    };
    INIDATA prevIni = Ini_Data;
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWay);
        cFakeMessageBox boxes;
        // A new report file for each case, so the log read back afterwards holds only that case's
        // start.
        ASSERT_EQ(InitReport(dir.File("Report_Game.txt").c_str()), 1);
        cStopAtDisplay shown;
        cNoDialog none;
        // The cases with a shown dialog use the plain stub, and the host's script ends the dialog;
        // the "not shown" case uses cNoDialog and has no script.
        SetStartUpServices(c.bShown ? static_cast<IStartUpServices*>(&shown) : &none);
        host.Script(c.fnScript);
        EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
        SetStartUpServices(nullptr);
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string strLog(v.begin(), v.end());
        EXPECT_NE(strLog.find(c.pszLogged), std::string::npos) << strLog;
        bool bBox = false;
        for (const auto& b : boxes.Boxes()) {
            // No box may speak of memory ("メモリ"), and a box is expected exactly when the case
            // names one.
            EXPECT_EQ(b.strText.find("メモリ"), std::string::npos) << b.strText;
            bBox |= c.pszBox && b.strText == c.pszBox;
        }
        EXPECT_EQ(bBox, c.pszBox != nullptr);
    }
    Ini_Data = prevIni;
}

}  // namespace
