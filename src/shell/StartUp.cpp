#include "shell/StartUp.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "flow/ArrangeTable.h"
#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Path.h"
#include "foundation/Record.h"
#include "foundation/StepHold.h"
#include "foundation/Text.h"
#include "frontend/Option.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "dialog/BootData.h"
#include "shell/GameMain.h"
#include "dialog/Hook.h"
#include "shell/SettingsRecord.h"
#include "shell/InputDevice.h"
#include "shell/LateFramePlace.h"
#include "shell/ShellState.h"
#include "shell/Snapshot.h"
#include "shell/WindowData.h"
#include "stage/StageLoader.h"

namespace {

const char* const SYSTEM_DAT = "data\\System.dat";
const char* const WORLD_MAP = "data\\WorldMap.dat";
const char* const COMMON_PALETTE = "data\\CommonPalette.cplt4";

// Depth when "Bpp" is 0.
int ChooseDepth(int bDirect3D, int bWin, int nDesktop, const STARTUPSYSTEM& sys) {
    if (bWin) return nDesktop;
    if (bDirect3D) return sys.nD3DDepth == 1 ? 16 : 32;
    if (sys.nDDDepth == 1) return 16;
    if (sys.nDDDepth == 2) return sys.nColorMode == 0 ? 8 : 32;
    return 32;
}

// Why the drawing mode cannot run, for the run log; empty when it can.
std::string DrawModeRefusal(int bDirect3D, int nColorMode, int nBpp, int bWin, int nDesktop) {
    if (nBpp != 8 && nBpp != 16 && nBpp != 32)
        return FormatBounded(256, "a depth of %d bits is none of 8, 16 and 32 (System.ini Bpp)", nBpp);
    if (nBpp == 8 && bDirect3D)
        return "Direct3D draws at 16 or 32 bits, not at 8 (System.ini Direct3D=1 with Bpp=8; Direct3D=0 draws "
               "at 8 bits in full screen)";
    if (nBpp == 8 && nColorMode != 0)
        return FormatBounded(256, "the project draws in full colour (colour mode %d), which 8 bits cannot show "
                                  "(System.ini Bpp=8)",
                             nColorMode);
    if (bWin && nBpp != nDesktop)
        return FormatBounded(256, "a window draws at the desktop's depth of %d bits, not at %d (System.ini "
                                  "WindowMode with Bpp=%d; Bpp=0 takes the desktop's depth, WindowMode=0 runs in "
                                  "full screen)",
                             nDesktop, nBpp, nBpp);
    return "";
}

}  // namespace

bool StartStopped(const char* pszStep) {
    if (!WasCloseSignalled()) return false;
    WriteReport("App : close asked (without question) on a termination signal; the start-up ends at its step \"%s\"",
                pszStep);
    return true;
}

bool StartStopsAt(const char* pszStep) {
    HoldAtStep(pszStep);
    return StartStopped(pszStep);
}

int LoadStartUp(const char* pszCmdLine, int bMaximizeShow) {
    IStartUpServices& s = GetStartUpServices();
    // The system's clock, not the process's: a run that starts as quickly as
    // the last one still draws other numbers.
    SeedRandom(GetSystemTicks());
    nDataVer = DATA_VERSION;
    bDelCR = 1;
    bFileVerErr = 0;
    BuildArrangeParamTable();

    // Between the steps a termination signal ends the start; a box that a
    // step shows is closed by it, and the step's failure is then the close.
    if (StartStopsAt("data")) return START_STOPPED;
    if (!s.CreateDefaultData()) {
        if (StartStopped("data")) return START_STOPPED;
        WriteReportErr("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
        return 0;
    }
    s.CreateFolders();
    if (StartStopsAt("database")) return START_STOPPED;
    if (!s.LoadDatabase()) {
        if (StartStopped("database")) return START_STOPPED;
        WriteReportErr("データベースの読み込みに失敗…");
        return 0;
    }
    if (StartStopsAt("system-dat")) return START_STOPPED;
    if (!s.LoadSystemDat(SYSTEM_DAT)) {
        if (StartStopped("system-dat")) return START_STOPPED;
        WriteReportErr("%s の読み込みに失敗…", SYSTEM_DAT);
        return 0;
    }
    const STARTUPSYSTEM sys = s.GetSystemSettings();
    // From here the game window and every box bear the game's title.
    s.SetMainWindowTitle(sys.strTitle);
    const std::vector<INIITEM> vIni = s.GetIniItems();
    SetIniDefault(Ini_Data, vIni);
    if (StartStopsAt("system-ini")) return START_STOPPED;
    if (!ReadSystemIni("System.ini", Ini_Data, vIni)) {
        WriteReportErr("System.ini の読み込みに失敗しました！");
        SetIniDefault(Ini_Data, vIni);
    }

    if (StartStopsAt("draw-mode")) return START_STOPPED;
    if (nDirect3D >= 2) {
        LoadSettingsRecord(Boot_Data, "user_data\\Boot.dat");
        if (!Boot_Data.m_bNoAsk) {
            int r = s.RunDrawModeDialog();
            if (r != 1 && StartStopped("draw-mode")) return START_STOPPED;
            if (r < 0) {
                // The report says what failed; the box may not show either.
                WriteReport("Drawing mode: the drawing-mode dialog could not be shown (no window to draw it in); "
                            "the game does not start");
                ErrorBoxText("描画モードの選択ダイアログを表示できません！");
                return 0;
            }
            if (r != 1) {
                WriteReport("Drawing mode: the player cancelled the drawing-mode dialog (\"Cancel\" or its close box); "
                            "the game does not start");
                return 0;
            }
        }
        nDirect3D = Boot_Data.m_nDrawMode == 1 ? 1 : 0;
    }
    if (pszCmdLine && *pszCmdLine) SjisCopy(szFreeStage, sizeof szFreeStage, pszCmdLine);

    Game_Main.m_nFps = 60;
    Game_Main.m_nFadeStep = 10;
    for (auto& dev : Input_List) dev.SetRepeat(18, 6);

    bWindowed = nWindowMode != 0;
    if (nDirect3D) {
        if (nVSync >= 2) nVSync = 1;
    } else if (bWindowed) {
        nVSync = 0;
    } else if (nVSync >= 2) {
        nVSync = 0;   // a compositing desktop: the flip is not waited for
    }

    int nDesktop = bWindowed ? s.GetDesktopBpp() : 0;
    nStartBpp = nBpp != 0 ? nBpp : ChooseDepth(nDirect3D, bWindowed, nDesktop, sys);
    const std::string strRefusal = DrawModeRefusal(nDirect3D, sys.nColorMode, nStartBpp, bWindowed, nDesktop);
    if (!strRefusal.empty()) {
        // The box sends the player to the run log: the reason is there.
        WriteReport("Drawing mode refused: %s", strRefusal.c_str());
        if (bWindowed && (nStartBpp == 16 || nStartBpp == 32))
            ErrorBox("画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！");
        else
            ErrorBox("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！");
        return 0;
    }
    if (StartStopsAt("display")) return START_STOPPED;
    if (bWindowed && nDirect3D && nWindowMode == 2) s.MakeMainWindowResizable();
    if (nStartBpp == 8) nDD_VideoStretch = 0;

    DISPLAYINIT di{nDirect3D, nStartBpp, nVSync != 0, bWindowed};
    int bDisplay = s.InitDisplay(di);
    bool bD3DFirst = bDisplay && nDirect3D;
    if (!bDisplay && nDirect3D) {
        s.ReleaseDisplay();
        nDirect3D = 0;
        di.nDirect3D = 0;
        s.ShowMainWindow(bWindowed ? bMaximizeShow : 1);
        bDisplay = s.InitDisplay(di);
    }
    if (!bDisplay) {
        WriteEC("DDInit失敗");
        WriteReport("DDInit失敗");   // also in the run log: the start ends without a box
        return 0;
    }
    if (bD3DFirst) {
        s.SetTextureFailureText(
            "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
            "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。");
        s.LinkMirroredImages();
    }

    // The sizes the window may take follow the drawing mode, settled now:
    // under Direct3D the picture is scaled to any size up to the whole
    // screen, DirectDraw draws into a client area of at most 640x480.
    if (bWindowed) s.SetMainWindowSizeLimits(nDirect3D ? 1 : 0);

    int bMaximize = bMaximizeShow;
    if (bWindowed && LoadSettingsRecord(Window_Data, "user_data\\Window.dat")) {
        const bool bSized = nDirect3D && nWindowMode == 2;
        // The file's read fitted the place with the frame it was told; an
        // answer that came since is taken here (where none came in the
        // read's wait, this neither asks nor waits again).
        const WINDOWFRAME frame = GetMainWindowFrame();
        if (!bSized) {
            // The window keeps the game's client size, not the file's: its
            // place is fitted for that size, so that a window once made
            // smaller does not come back larger across the screen's edge.
            Window_Data.m_nWidth = GAME_CLIENT_W;
            Window_Data.m_nHeight = GAME_CLIENT_H;
        }
        ClampWindowPlacement(Window_Data, GetUsableDisplayArea(), frame);
        s.MoveMainWindow(Window_Data.m_nX, Window_Data.m_nY);
        if (bSized) s.SetMainWindowClientSize(Window_Data.m_nWidth, Window_Data.m_nHeight);
        // A frame still to come fits the place again when it comes.
        if (frame.bLate) KeepPlaceForLateFrame(Window_Data, bSized);
        if (Window_Data.m_bMaximized) bMaximize = 1;
    }
    // Shown with the show command, Window.dat's maximised flag counted; a
    // DirectDraw full screen shows its window maximised.
    s.ShowMainWindow(bWindowed || nDirect3D ? bMaximize : 1);
    WriteVideoReport(0);
    WriteEC("DDInit成功");

    if (StartStopsAt("pictures")) return START_STOPPED;
    if (!s.SetUpPalette(sys)) return 0;   // the step logs which part failed
    if (!nDirect3D) bFlipByBlt = bWindowed || nVSync == 0 || s.GetRefreshRate() < Game_Main.m_nFps;
    if (!s.LoadFirstImages()) return StartStopped("pictures") ? START_STOPPED : 0;
    if (StartStopsAt("fonts")) return START_STOPPED;
    if (!s.CreateFonts(sys)) return 0;

    if (StartStopsAt("options")) return START_STOPPED;
    for (auto& dev : Input_List) dev.SetDefaultButtonMask();
    if (!ReadKeyConfig("user_data\\KeyConfig.dat", &Key_Config)) SetDefaultKeyConfig(&Key_Config);
    recOption.LoadFile("user_data\\Option.dat");
    if (nStartBpp == 8 && !s.LoadHbtPalette(recOption.m_nPaletteVariant))
        return StartStopped("options") ? START_STOPPED : 0;
    if (StartStopsAt("sound")) return START_STOPPED;
    if (!bWindowed) bMidi_DirectMusic = 0;
    if (recOption.m_bBgm) s.InitMusic(bMidi_DirectMusic);

    if (!s.InitSound()) {
        WriteEC("DS_Init失敗！");
        WriteReport("DS_Init失敗！");
        return 0;
    }
    WriteEC("DSCreate");
    s.LoadSounds(sys, GetOptionVolume(recOption.m_nVolume));

    // The world map, then the common palette: with both missing, the box
    // names the world map.
    if (StartStopsAt("world-map")) return START_STOPPED;
    if (!s.LoadWorldMap(WORLD_MAP)) {
        WriteReportErr("%s のロードに失敗！", WORLD_MAP);
        return 0;
    }
    if (!s.LoadCommonPalette(COMMON_PALETTE)) {
        WriteReportErr("%s のロードに失敗！", COMMON_PALETTE);
        return 0;
    }

    if (StartStopsAt("stage")) return START_STOPPED;
    if (szFreeStage[0]) {
        std::string strStage = szFreeStage;
        if (!s.FindLatestStage(strStage)) {
            WriteReport("「%s」の読み込みに失敗しました！", szFreeStage);
            WriteEC("「%s」の読み込みに失敗しました！", szFreeStage);
            if (FsIsFile(szFreeStage)) {
                // The file is there, but stages are found by their numbered
                // names: the player must know why this one was not played.
                // The numbered names take the stage extension whatever the
                // name given ends in (System.ini: System.stg4_000).
                const std::string strNumbered = NumberedFileBase(szFreeStage, STAGE_FILE_EXT);
                WriteReport("%s: the file exists, but a stage is read from its numbered file (%s_000 and later)",
                            szFreeStage, strNumbered.c_str());
                std::fprintf(stderr,
                             "mossgrove: stage file %s could not be read: stages are read from their numbered files "
                             "(%s_000 and later) and there is none; the game starts at its title\n",
                             SjisToUtf8(szFreeStage).c_str(), SjisToUtf8(strNumbered).c_str());
            } else {
                std::fprintf(stderr, "mossgrove: no stage file %s; the game starts at its title\n",
                             SjisToUtf8(szFreeStage).c_str());
            }
            szFreeStage[0] = 0;
        } else {
            SjisCopy(szFreeStage, sizeof szFreeStage, strStage.c_str());
            // The start sets the play up (the direct-start flag, play mode
            // and type, ranking switch, lives, no chain); only the scene is
            // the start-up's.
            if (!s.StartFreeGame(szFreeStage)) {
                if (StartStopped("stage")) return START_STOPPED;
                // A stage refused for the memory it would take is not damaged.
                const char* pszWhy = bFileMemErr ? "it would take more memory than a stage may"
                                                 : "it is damaged or not a stage file";
                WriteReport("%s: the stage file could not be read: %s", szFreeStage, pszWhy);
                std::fprintf(stderr, "mossgrove: stage file %s could not be read: %s\n",
                             SjisToUtf8(szFreeStage).c_str(), pszWhy);
                return 0;
            }
            Game_Main.m_nScene = SCENE_PLAY;
            Game_Main.m_nBeforeScene = 0;
        }
    }
    if (StartStopped("stage")) return START_STOPPED;
    return 1;
}

void Shutdown() {
    WriteSnapshotIfAsked();
    IStartUpServices& s = GetStartUpServices();
    s.WriteFontReport();
    s.ReleaseSound();
    s.ReleaseMusic();
    Game_Main.DeleteScenes();
    s.ReleaseFonts();
    s.EndDisplay(bWindowed);
    UnhookKeyboard();
}
