#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Text.h"
#include "frontend/FrontEndFakes.h"
#include "frontend/Option.h"
#include "platform/InputEvents.h"
#include "platform/KeyState.h"
#include "platform/TextCodec.h"
#include "shell/EditorLink.h"
#include "shell/Entry.h"
#include "shell/GameMain.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"
#include "shell/StartUp.h"
#include "shell/WindowData.h"
#include "project/GameState.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "project/SystemIni.h"
#include "project/WorldMap.h"
#include "stage/Stage.h"
#include "foundation/Record.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

// Records every step; the step named in strFail fails.
class cFakeStartUp : public IStartUpServices {
public:
    std::vector<std::string> steps;
    std::string strFail;
    int nDrawModeResult = 1;
    int nDesktopBpp = 32;

    int Step(const char* p) {
        steps.push_back(p);
        return strFail == p ? 0 : 1;
    }
    int CreateDefaultData() override { return Step("data"); }
    void CreateFolders() override { Step("folders"); }
    int LoadDatabase() override { return Step("database"); }
    int LoadSystemDat(const char*) override { return Step("system"); }
    STARTUPSYSTEM GetSystemSettings() override { return STARTUPSYSTEM(); }
    std::vector<INIITEM> GetIniItems() override { return GetStandardIniItems(); }
    int RunDrawModeDialog() override {
        Step("drawmode");
        return nDrawModeResult;
    }
    int GetDesktopBpp() override { return nDesktopBpp; }
    int InitDisplay(const DISPLAYINIT& d) override {
        return Step(d.nDirect3D ? "display3d" : "display");
    }
    void ReleaseDisplay() override { Step("release"); }
    void SetTextureFailureText(const char*) override { Step("texerr"); }
    void LinkMirroredImages() override { Step("link"); }
    int SetUpPalette(const STARTUPSYSTEM&) override { return Step("palette"); }
    int GetRefreshRate() override { return 60; }
    int LoadFirstImages() override { return Step("images"); }
    int CreateFonts(const STARTUPSYSTEM&) override { return Step("fonts"); }
    std::vector<int> vHbt;   // the palette variants asked for
    int LoadHbtPalette(int n) override {
        vHbt.push_back(n);
        return Step("hbt");
    }
    void InitMusic(int) override { Step("music"); }
    int InitSound() override { return Step("sound"); }
    void LoadSounds(const STARTUPSYSTEM&, int) override { Step("sounds"); }
    int LoadWorldMap(const char* p) override {
        if (Step("worldmap") == 0) return 0;
        return bRealProjectFiles ? pReal->LoadWorldMap(p) : 1;
    }
    int LoadCommonPalette(const char* p) override {
        if (Step("commonpalette") == 0) return 0;
        return bRealProjectFiles ? pReal->LoadCommonPalette(p) : 1;
    }
    int FindLatestStage(std::string& s) override {
        if (Step("findstage") == 0) return 0;
        if (pReal) return pReal->FindLatestStage(s);
        s += "_001";
        return 1;
    }
    int StartFreeGame(const char* pszPath) override {
        if (Step("freegame") == 0) return 0;
        return pReal ? pReal->StartFreeGame(pszPath) : 1;
    }
    // The services the game installs, for the steps that are not faked.
    IStartUpServices* pReal = nullptr;
    // The world map and the common palette read by the installed services.
    bool bRealProjectFiles = false;
    // The shutdown's steps, recorded apart from the start-up's.
    std::vector<std::string> released;
    void WriteFontReport() override { released.push_back("fontreport"); }
    void ReleaseSound() override { released.push_back("sound"); }
    void ReleaseMusic() override { released.push_back("music"); }
    void ReleaseFonts() override { released.push_back("fonts"); }
    void EndDisplay(int bWindowed) override { released.push_back(bWindowed ? "display window" : "display"); }
    void ShowMainWindow(int bMaximize) override {
        Step("show");
        window.push_back(bMaximize ? "show maximised" : "show");
    }
    void SetMainWindowTitle(const std::string&) override {}
    // What was done to the main window's place and size, in order.
    std::vector<std::string> window;
    void MoveMainWindow(int x, int y) override { window.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void SetMainWindowClientSize(int w, int h) override {
        window.push_back("size " + std::to_string(w) + "x" + std::to_string(h));
    }
    void MakeMainWindowResizable() override { window.push_back("sizing border"); }
    void SetMainWindowSizeLimits(int bSystemMaximum) override {
        window.push_back(bSystemMaximum ? "limits: up to the screen" : "limits: own");
    }
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetStartUpServices(nullptr);
        pInstalled = &GetStartUpServices();
        SetStartUpServices(&fake);
        bWindowed = 0;   // until System.ini is read
        InitReport(dir.File("Report_Game.txt").c_str());
        Game_Main.m_nScene = 0;
        dir.WriteFile("System.ini", std::string("Direct3D=1\nWindowMode=1\nExit\n"));
    }
    void TearDown() override { SetStartUpServices(nullptr); }
    // Whether the run log (UTF-8) holds a Shift-JIS text.
    bool Logged(const char* pszSjis) {
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        return std::string(v.begin(), v.end()).find(SjisToUtf8(pszSjis)) != std::string::npos;
    }
    cTempDir dir;
    cFakeMessageBox boxes;
    cFakeStartUp fake;
    IStartUpServices* pInstalled = nullptr;
};

const std::vector<std::string> ALL = {"data", "folders", "database", "system", "display3d", "texerr", "link",
                                      "show", "palette", "images", "fonts", "music", "sound", "sounds",
                                      "worldmap", "commonpalette"};

// What the shutdown releases, in its order (the demo System.ini runs in a
// window).
const std::vector<std::string> RELEASED = {"fontreport", "sound", "music", "fonts", "display window"};

TEST_F(StartUpTest, RunsEveryStepInOrder) {
    EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
    EXPECT_EQ(fake.steps, ALL);
    EXPECT_TRUE(fake.released.empty());
    Shutdown();
    EXPECT_EQ(fake.released, RELEASED);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Game_Main.m_nFps, 60);
    EXPECT_EQ(Game_Main.m_nFadeStep, 10);
    EXPECT_EQ(nDataVer, 854u);
}

// The window thread's numbers are seeded with the system's monotonic clock
// in milliseconds, read here before and after the start-up: a run that
// starts as quickly as the last one still draws other numbers.
TEST_F(StartUpTest, SeedsTheNumbersWithTheSystemsClock) {
    auto MonotonicMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    };
    const uint32_t nBefore = MonotonicMs();
    ASSERT_EQ(LoadStartUp(nullptr, 0), 1);
    const uint32_t nAfter = MonotonicMs();
    std::vector<int> vDrawn;
    for (int i = 0; i < 4; i++) vDrawn.push_back(NextRandomValue());
    Shutdown();
    // One of the seeds between the two readings gives the same numbers.
    bool bFound = false;
    for (uint32_t nSeed = nBefore; !bFound; nSeed++) {
        SeedRandom(nSeed);
        std::vector<int> v;
        for (int i = 0; i < 4; i++) v.push_back(NextRandomValue());
        bFound = v == vDrawn;
        if (nSeed == nAfter) break;
    }
    EXPECT_TRUE(bFound) << "not seeded with a reading between " << nBefore << " and " << nAfter;
}

// A damaged Option.dat is refused whole: the options keep their defaults
// (music on), not the values read before the damage (music off).
TEST_F(StartUpTest, ADamagedOptionFileLeavesTheDefaults) {
    recOption.SetDefault();
    cByteBuilder b;
    b.U32(854).I32(4).I32(7).I32(0);   // palette variant 7, music off, then cut short
    ASSERT_TRUE(dir.WriteFile("user_data/Option.dat", b.Bytes()));
    EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
    EXPECT_EQ(recOption.m_nPaletteVariant, 0);
    EXPECT_EQ(recOption.m_bBgm, 1);
    EXPECT_EQ(fake.steps, ALL);   // the music step among them
    // A sound file is read.
    b = cByteBuilder();
    b.U32(854).I32(4).I32(7).I32(0).I32(5).I32(1).I32(1).Str("bob");
    ASSERT_TRUE(dir.WriteFile("user_data/Option.dat", b.Bytes()));
    fake.steps.clear();
    EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
    EXPECT_EQ(recOption.m_nPaletteVariant, 7);
    EXPECT_EQ(recOption.m_bBgm, 0);
    EXPECT_EQ(recOption.m_strName, "bob");
    recOption.SetDefault();
}

// At 8 bits the palette variant goes to the blend-table step as Option.dat
// stores it, one outside 0..23 included; a step that fails (its box names
// the missing file) ends the start.
TEST_F(StartUpTest, TheStoredPaletteVariantGoesToTheBlendTableAsItIs) {
    dir.WriteFile("System.ini", std::string("Direct3D=0\nWindowMode=0\nBpp=8\nExit\n"));
    for (int nVariant : {7, 24, -1}) {
        recOption.SetDefault();
        cByteBuilder b;
        b.U32(854).I32(4).I32(nVariant).I32(1).I32(7).I32(0).I32(1).Str("aaa");
        ASSERT_TRUE(dir.WriteFile("user_data/Option.dat", b.Bytes()));
        fake.vHbt.clear();
        fake.strFail = nVariant == 7 ? "" : "hbt";
        EXPECT_EQ(LoadStartUp(nullptr, 0), nVariant == 7 ? 1 : 0) << nVariant;
        EXPECT_EQ(fake.vHbt, std::vector<int>{nVariant});
        EXPECT_EQ(recOption.m_nPaletteVariant, nVariant);
    }
    fake.strFail.clear();
    recOption.SetDefault();
}

struct FAILCASE {
    const char* pszStep;
    const char* pszBox;      // null: no box
    const char* pszReport;   // a line the run log must hold, or null
};

TEST_F(StartUpTest, FailureTable) {
    const FAILCASE cases[] = {
        {"data", "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。", "「data」フォルダの作成に失敗…"},
        {"database", "データベースの読み込みに失敗…", "データベースの読み込みに失敗…"},
        {"system", "data\\System.dat の読み込みに失敗…", "data\\System.dat の読み込みに失敗…"},
        {"palette", nullptr, nullptr},
        {"images", nullptr, nullptr},
        {"fonts", nullptr, nullptr},
        {"sound", nullptr, "DS_Init失敗！"},
        {"worldmap", "data\\WorldMap.dat のロードに失敗！", "data\\WorldMap.dat のロードに失敗！"},
        {"commonpalette", "data\\CommonPalette.cplt4 のロードに失敗！", "data\\CommonPalette.cplt4 のロードに失敗！"},
    };
    for (const auto& c : cases) {
        cFakeMessageBox rowBoxes;
        fake.steps.clear();
        fake.strFail = c.pszStep;
        bWindowed = 0;
        InitReport(dir.File("Report_Game.txt").c_str());
        EXPECT_EQ(LoadStartUp(nullptr, 0), 0) << c.pszStep;
        // The failing step is the last one run.
        ASSERT_FALSE(fake.steps.empty());
        EXPECT_EQ(fake.steps.back(), c.pszStep);
        auto boxes = rowBoxes.Boxes();
        if (c.pszBox) {
            ASSERT_EQ(boxes.size(), 1u) << c.pszStep;
            EXPECT_EQ(boxes[0].strText, c.pszBox);
            EXPECT_EQ(boxes[0].strCaption, "エラー");
        } else {
            EXPECT_TRUE(boxes.empty()) << c.pszStep;
        }
        if (c.pszReport) {
            EXPECT_TRUE(Logged(c.pszReport)) << c.pszStep;
        }
        // The caller then shuts down what was set up: every release step
        // runs, in order, and none ran before; the display ends in the mode
        // System.ini gave, or as a full screen when the failure came before
        // it was read.
        EXPECT_TRUE(fake.released.empty()) << c.pszStep;
        Shutdown();
        const bool bBeforeIni = std::string(c.pszStep) == "data" || std::string(c.pszStep) == "database" ||
                                std::string(c.pszStep) == "system";
        std::vector<std::string> want = RELEASED;
        if (bBeforeIni) want.back() = "display";
        EXPECT_EQ(fake.released, want) << c.pszStep;
        fake.released.clear();
    }
}

// The project's last two files read by the installed loaders: with both
// missing, the one box names the world map; with the world map there, the
// common palette.
TEST_F(StartUpTest, TheWorldMapIsReadBeforeTheCommonPalette) {
    fake.pReal = pInstalled;
    fake.bRealProjectFiles = true;
    ASSERT_TRUE(dir.MakeDir("data"));
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].strText, "data\\WorldMap.dat のロードに失敗！");
    EXPECT_EQ(fake.steps.back(), "worldmap");
    EXPECT_TRUE(Logged("data\\WorldMap.dat のロードに失敗！"));
    EXPECT_FALSE(Logged("CommonPalette"));
    Shutdown();

    cFakeMessageBox rowBoxes;
    fake.steps.clear();
    ASSERT_EQ(cWorldMap().Save("data\\WorldMap.dat"), 1);
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    ASSERT_EQ(rowBoxes.Count(), 1u);
    EXPECT_EQ(rowBoxes.Boxes()[0].strText, "data\\CommonPalette.cplt4 のロードに失敗！");
    EXPECT_EQ(fake.steps.back(), "commonpalette");
    Shutdown();
}

// System.ini as the start-up reads it from the disk: a value ends at a blank
// or '/', and what follows on the line is the next key. This one asks for a
// window drawn without Direct3D, so no drawing-mode question is asked.
TEST_F(StartUpTest, SystemIniKeysMayShareALine) {
    dir.WriteFile("System.ini", std::string("Bpp=0 WindowMode=1/Direct3D=0\r\nExit\r\n"));
    EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(std::count(fake.steps.begin(), fake.steps.end(), "drawmode"), 0);
    EXPECT_NE(std::find(fake.steps.begin(), fake.steps.end(), "display"), fake.steps.end());
    EXPECT_EQ(nDirect3D, 0);
    EXPECT_EQ(bWindowed, 1);
    Shutdown();
}

TEST_F(StartUpTest, DisplayFallsBackWithoutTextures) {
    fake.strFail = "display3d";
    EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
    // The retry: release, show, the set-up without textures; no texture text, no links.
    std::vector<std::string> want = {"data", "folders", "database", "system", "display3d", "release", "show",
                                     "display", "show", "palette", "images", "fonts", "music", "sound",
                                     "sounds", "worldmap", "commonpalette"};
    EXPECT_EQ(fake.steps, want);
    fake.steps.clear();
    fake.strFail = "display";
    dir.WriteFile("System.ini", std::string("Direct3D=0\nWindowMode=1\nExit\n"));
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(Logged("DDInit失敗"));
}

// The main window's sizes and place by drawing mode, on a 1024x768 area
// under a frame of 1 at the sides, 20 above and 5 below. Once the drawing
// mode is settled (a Direct3D start that falls back to DirectDraw counts as
// DirectDraw) a window may grow to the whole screen under Direct3D and keeps
// its own limits under DirectDraw; full screen tells none. Window.dat then
// places the window, sized from the file only under Direct3D in window mode
// 2, so that otherwise its place is fitted for the game's 640x480; its
// maximised flag shows the window maximised.
TEST_F(StartUpTest, TheWindowsSizesAndPlaceFollowTheDrawingMode) {
    struct CASE {
        const char* pszIni;
        const char* pszFail;
        int x, y, w, h, bMaximized;   // Window.dat
        std::vector<std::string> want;
    } cases[] = {
        {"Direct3D=1\nWindowMode=1\nExit\n", "", 700, 500, 300, 200, 1,
         {"limits: up to the screen", "move 382,263", "show maximised"}},
        {"Direct3D=1\nWindowMode=2\nExit\n", "", 900, 700, 1024, 768, 0,
         {"sizing border", "limits: up to the screen", "move 0,0", "size 1022x743", "show"}},
        {"Direct3D=1\nWindowMode=1\nExit\n", "display3d", 900, 700, 640, 480, 0,
         {"show", "limits: own", "move 382,263", "show"}},
        {"Direct3D=0\nWindowMode=2\nExit\n", "", 10, 20, 300, 200, 1, {"limits: own", "move 10,20", "show maximised"}},
        // Full screen: Window.dat is not read; Direct3D shows the window with
        // the show command, DirectDraw maximised (also after the fallback).
        {"Direct3D=1\nWindowMode=0\nExit\n", "", 900, 700, 640, 480, 1, {"show"}},
        {"Direct3D=0\nWindowMode=0\nExit\n", "", 900, 700, 640, 480, 0, {"show maximised"}},
        {"Direct3D=1\nWindowMode=0\nExit\n", "display3d", 900, 700, 640, 480, 0, {"show maximised", "show maximised"}},
    };
    SetUsableDisplayProvider([] { return DISPLAYAREA{0, 0, 1024, 768}; });
    SetWindowFrameProvider([] { return WINDOWFRAME{1, 20, 1, 5}; });
    dir.MakeDir("user_data");
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszIni);
        fake.window.clear();
        fake.strFail = c.pszFail;
        bWindowed = 0;
        dir.WriteFile("System.ini", std::string(c.pszIni));
        cByteBuilder b;
        b.U32(854).I32(5).I32(c.x).I32(c.y).I32(c.w).I32(c.h).I32(c.bMaximized).I32(0);
        ASSERT_TRUE(b.WriteFile(dir.File("user_data/Window.dat")));
        EXPECT_EQ(LoadStartUp(nullptr, 0), 1);
        EXPECT_EQ(fake.window, c.want);
        Shutdown();
    }
    SetUsableDisplayProvider(nullptr);
    SetWindowFrameProvider(nullptr);
}

TEST_F(StartUpTest, ScreenModeChecks) {
    struct CASE {
        const char* pszIni;
        int nDesktop;
        const char* pszBox;
        const char* pszReason;   // the run log's reason for the refusal
    };
    const CASE cases[] = {
        {"Direct3D=1\nWindowMode=1\nBpp=16\nExit\n", 32,
         "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！",
         "Drawing mode refused: a window draws at the desktop's depth of 32 bits, not at 16"},
        {"Direct3D=0\nWindowMode=1\nBpp=8\nExit\n", 32, "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！",
         "Drawing mode refused: a window draws at the desktop's depth of 32 bits, not at 8"},
        {"Direct3D=1\nWindowMode=0\nBpp=8\nExit\n", 32, "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！",
         "Drawing mode refused: Direct3D draws at 16 or 32 bits, not at 8"},
        {"Direct3D=0\nWindowMode=0\nBpp=24\nExit\n", 32, "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！",
         "Drawing mode refused: a depth of 24 bits is none of 8, 16 and 32"},
        {"Direct3D=0\nWindowMode=0\nBpp=8\nExit\n", 32, nullptr, nullptr},
        {"Direct3D=1\nWindowMode=1\nBpp=0\nExit\n", 16, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        cFakeMessageBox rowBoxes;
        fake.steps.clear();
        dir.WriteFile("System.ini", std::string(c.pszIni));
        fake.nDesktopBpp = c.nDesktop;
        const size_t nLogBefore = ReadHostFile(dir.File("Report_Game.txt")).size();
        int r = LoadStartUp(nullptr, 0);
        const auto vLog = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string strNew(vLog.begin() + static_cast<long>(std::min(nLogBefore, vLog.size())), vLog.end());
        if (c.pszBox) {
            EXPECT_EQ(r, 0) << c.pszIni;
            ASSERT_EQ(rowBoxes.Count(), 1u) << c.pszIni;
            EXPECT_EQ(rowBoxes.Boxes()[0].strText, c.pszBox);
            EXPECT_NE(strNew.find(c.pszReason), std::string::npos) << strNew;
        } else {
            EXPECT_EQ(r, 1) << c.pszIni;
            EXPECT_EQ(rowBoxes.Count(), 0u) << c.pszIni;
            EXPECT_EQ(strNew.find("Drawing mode refused"), std::string::npos) << strNew;
        }
    }
}

TEST_F(StartUpTest, DrawingModeDialogAndFreeStage) {
    dir.WriteFile("System.ini", std::string("Direct3D=2\nWindowMode=1\nExit\n"));
    fake.nDrawModeResult = 0;   // cancelled: the start ends without a message
    EXPECT_EQ(LoadStartUp(nullptr, 0), 0);
    EXPECT_EQ(fake.steps.back(), "drawmode");
    EXPECT_EQ(boxes.Count(), 0u);

    // A command-line stage that exists starts the game on it.
    fake.nDrawModeResult = 1;
    fake.steps.clear();
    std::string strLong(400, 'x');   // cut to fit, never overrun
    EXPECT_EQ(LoadStartUp(strLong.c_str(), 0), 1);
    EXPECT_EQ(std::string(szFreeStage).size(), 259u);
    EXPECT_EQ(Game_Main.m_nScene, SCENE_PLAY);
    EXPECT_EQ(fake.steps.back(), "freegame");

    // One that does not exist is only logged; the game starts at the title.
    Game_Main.m_nScene = 0;
    fake.steps.clear();
    fake.strFail = "findstage";
    EXPECT_EQ(LoadStartUp("data\\stg4\\nothere", 0), 1);
    EXPECT_EQ(Game_Main.m_nScene, SCENE_TITLE);
    EXPECT_EQ(szFreeStage[0], 0);
    EXPECT_TRUE(Logged("「data\\stg4\\nothere」の読み込みに失敗しました！"));
}

// A stage on the command line is started by the game's own start, the one
// place that sets the play up: after the start-up the play is a free play
// (mode 2, type 3) started directly on the newest file of the name, ranked
// even though this project does not rank free plays, with unlimited lives
// and no chain although the file is a chain's first; the first scene is
// the stage play. What stood before (a story, no ranking, a chain) is gone.
TEST_F(StartUpTest, ACommandLineStageIsSetUpByTheGamesOwnStart) {
    const cSystemData savedSystem = recSystem;
    ASSERT_TRUE(dir.MakeDir("data/stg4"));
    ASSERT_EQ(SaveOneHeroStage("data\\stg4\\x-1.stg4_000", 44), 1);
    ASSERT_EQ(SaveOneHeroStage("data\\stg4\\x-1.stg4_002", 45), 1);   // the newest numbered file is played
    recSystem = cSystemData();
    recSystem.m_vRankingFlags.At(GAMEMODE_FREE).m_bRanking = 0;
    recSystem.m_vLifeInfinite.At(GAMEMODE_FREE) = 0;
    Game_Main.m_nGameMode = GAMEMODE_STORY;
    Game_Main.m_nPlayType = PLAYTYPE_NEWGAME;
    Game_Main.m_nBeforeScene = SCENE_WORLDMAP;
    nRankingSwitch = 0;
    bFreeStageStart = 0;
    recProgress.Reset();
    recProgress.m_bChain = 1;
    fake.pReal = pInstalled;
    EXPECT_EQ(LoadStartUp("data\\stg4\\x-1.stg4", 0), 1);
    EXPECT_EQ(Game_Main.m_nScene, SCENE_PLAY);
    EXPECT_EQ(Game_Main.m_nBeforeScene, 0);
    EXPECT_EQ(Game_Main.m_nGameMode, GAMEMODE_FREE);
    EXPECT_EQ(Game_Main.m_nPlayType, PLAYTYPE_FREE);
    EXPECT_EQ(nRankingSwitch, 1);
    EXPECT_EQ(bFreeStageStart, 1);
    EXPECT_EQ(recProgress.m_bChain, 0);
    EXPECT_EQ(recProgress.m_nLife, 999999);
    EXPECT_EQ(recProgress.m_strStageFile, "data\\stg4\\x.");
    EXPECT_EQ(recStage.m_nWidth, 45);
    EXPECT_EQ(std::string(szFreeStage), "data\\stg4\\x-1.stg4_002");
    recSystem = savedSystem;
    nRankingSwitch = 0;
    bFreeStageStart = 0;
    recProgress.Reset();
}

// The editor of a test play whose start-up failed hears that the window was
// made (kind 1 value 1, at its making) and that the start failed (kind 0
// value 0), nothing more: the window goes with the failed start, not as the
// end of a play (kind 0 value 1). The end of a play's window still says so.
TEST_F(StartUpTest, AFailedStartTellsTheEditorOnlyThatItFailed) {
    struct cRecordingLink : IEditorLink {
        std::vector<std::pair<int, int>> v;
        void Notify(int nKind, int nValue) override { v.push_back({nKind, nValue}); }
    } link;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SetEditorLink(&link);
    bTestPlay = 1;
    ASSERT_TRUE(Wnd_Main.Create());
    NotifyEditorStarted();
    EndFailedStart();
    EXPECT_EQ(Wnd_Main.m_hWnd, nullptr);
    EXPECT_EQ(link.v, (std::vector<std::pair<int, int>>{{1, 1}, {0, 0}}));
    EXPECT_FALSE(fake.released.empty());   // the shutdown ran

    link.v.clear();
    ASSERT_TRUE(Wnd_Main.Create());
    Wnd_Main.Destroy();
    EXPECT_EQ(link.v, (std::vector<std::pair<int, int>>{{0, 1}}));
    bTestPlay = 0;
    // A game not started by the editor tells it nothing, neither at a failed
    // start nor when its window goes.
    link.v.clear();
    ASSERT_TRUE(Wnd_Main.Create());
    EndFailedStart();
    ASSERT_TRUE(Wnd_Main.Create());
    Wnd_Main.Destroy();
    EXPECT_EQ(link.v, (std::vector<std::pair<int, int>>{}));
    SetEditorLink(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A failed start also lets go of the joysticks the start opened: the
// game's pad reads none, and the device is no longer held open.
TEST_F(StartUpTest, AFailedStartClosesTheJoysticks) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int nDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(nDevice, 0) << SDL_GetError();
    const SDL_JoystickID nId = SDL_JoystickGetDeviceInstanceID(nDevice);
    ASSERT_TRUE(Wnd_Main.Create());
    OpenJoysticks();
    JOYINFO info;
    ASSERT_TRUE(GetJoystickState(0, &info));
    ASSERT_NE(SDL_JoystickFromInstanceID(nId), nullptr);
    EndFailedStart();
    EXPECT_EQ(Wnd_Main.m_hWnd, nullptr);
    EXPECT_FALSE(GetJoystickState(0, &info));
    EXPECT_EQ(SDL_JoystickFromInstanceID(nId), nullptr);
    CloseJoysticks();
    SDL_JoystickDetachVirtual(nDevice);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
}

}  // namespace

namespace {

// The game window bears the project's title as stored once it is read, an
// empty title included; until then the program's name.
TEST(StartUpWindowTitle, TheWindowBearsTheStoredTitleEvenAnEmptyOne) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SetStartUpServices(nullptr);
    struct CASE {
        const char* pszStored;    // Shift-JIS, as System.dat holds it
        const char* pszCaption;   // UTF-8
    };
    const CASE aCase[] = {{"", ""}, {"森", "\xE6\xA3\xAE"}, {"Forest", "Forest"}};
    for (const CASE& c : aCase) {
        SetGameWindowTitle("");
        ASSERT_TRUE(Wnd_Main.Create());
        EXPECT_STREQ(SDL_GetWindowTitle(Wnd_Main.m_hWnd), PROGRAM_NAME);
        hWndMain = Wnd_Main.m_hWnd;
        GetStartUpServices().SetMainWindowTitle(c.pszStored);
        EXPECT_STREQ(SDL_GetWindowTitle(Wnd_Main.m_hWnd), c.pszCaption) << c.pszCaption;
        Wnd_Main.Destroy();
    }
    SetGameWindowTitle("");
    hWndMain = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
