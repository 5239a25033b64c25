#include "shell/Entry.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Record.h"
#include "foundation/StepHold.h"
#include "foundation/Text.h"
#include "foundation/Thread.h"
#include "foundation/Timing.h"
#include "platform/CloseRequest.h"
#include "platform/FileSystem.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/WindowFrame.h"
#include "dialog/DialogFont.h"
#include "shell/EditorLink.h"
#include "dialog/FileDlg.h"
#include "shell/PlayHost.h"
#include "shell/GameMain.h"
#include "shell/GameScenes.h"
#include "shell/InputScript.h"
#include "foundation/GameThreads.h"
#include "platform/InputEvents.h"
#include "dialog/MessageDlg.h"
#include "shell/MainWindow.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/SingleInstance.h"
#include "shell/StartUp.h"
#include "shell/WindowData.h"

const char* const GAME_USAGE =
    "usage: mossgrove [STAGEFILE] [--test-play] [--close-after-frames N] [--help]\n"
    "Runs the game in the current folder (data\\, bmp\\, wave\\, bgm\\, System.ini).\n"
    "  STAGEFILE                start directly on this stage file\n"
    "  --test-play              run as a test play started by the editor\n"
    "  --close-after-frames N   ask for a close after N frames (unattended runs)\n"
    "  --help                   show this text\n"
    "Exit status: 0 after a clean run, 1 when the game could not start or ended on an error,\n"
    "2 for a command-line error.\n";

COMMANDLINE ParseCommandLine(int argc, char** argv) {
    COMMANDLINE c;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strcmp(a, "--test-play") == 0) {
            c.bTestPlay = 1;
        } else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            c.bHelp = 1;
        } else if (strcmp(a, "--close-after-frames") == 0) {
            char* pEnd = nullptr;
            long n = i + 1 < argc ? strtol(argv[i + 1], &pEnd, 10) : 0;
            if (i + 1 >= argc || pEnd == argv[i + 1] || *pEnd != 0 || n <= 0 || n >= 100000000) {
                c.strError = "--close-after-frames needs a frame count from 1 to 99999999";
            } else {
                c.nCloseAfterFrames = static_cast<unsigned>(n);
            }
            i++;
        } else if (a[0] == '-' && a[1] != 0) {
            if (c.strError.empty()) c.strError = std::string("unknown option ") + a;
        } else if (c.szStage[0]) {
            if (c.strError.empty()) c.strError = std::string("more than one stage file: ") + a;
        } else {
            // Paths on the command line come as UTF-8; the game's are Shift-JIS.
            std::string strSjis;
            if (!Utf8ToSjis(a, strSjis)) strSjis = a;
            SjisCopy(c.szStage, sizeof c.szStage, strSjis.c_str());
        }
    }
    return c;
}

namespace {

// The video driver, where the environment names none: with neither an X
// nor a Wayland display the headless one, and with only an X display the X
// one, so that no driver is tried whose library writes to the terminal when
// its display is missing.
void ChooseVideoDriver() {
    const char* pszDriver = std::getenv("SDL_VIDEODRIVER");
    if (pszDriver && *pszDriver) return;
    const char* pszWayland = std::getenv("WAYLAND_DISPLAY");
    if (pszWayland && *pszWayland) return;   // SDL's own order
    const char* pszDisplay = std::getenv("DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, pszDisplay && *pszDisplay ? "x11" : "offscreen");
}

// The window's class is the command's name, as a player starts it, not
// that of the program file the command starts (which SDL would take from
// the executable): a window manager's rules and a desktop's icon go by it.
// A class the environment names stays.
void NameWindowClass() { setenv("SDL_VIDEO_X11_WMCLASS", "mossgrove", 0); }

// The helpers of the start end with the run: every way out of GameEntry
// waits for them, before the objects they read (static ones, released once
// the program returns) go.
struct cStartHelpersEnd {
    cStartHelpersEnd() = default;
    cStartHelpersEnd(const cStartHelpersEnd&) = delete;
    cStartHelpersEnd& operator=(const cStartHelpersEnd&) = delete;
    ~cStartHelpersEnd() {
        // A helper left running could still read them: the process ends
        // without its destructors.
        if (!EndDialogFontAhead()) std::quick_exit(GAME_EXIT_FAILED);
    }
};

// What the start set up, released when it ends before the game runs.
void ReleaseStart(bool bWindow) {
    if (bWindow) EndFailedStart();
    SetWindowBoxHandler(nullptr);
    SDL_Quit();
}

// A thread that did not end may still use the display, the sound and the
// records: nothing is released under it, and the process ends without its
// destructors. Its line in the report names it.
void EndIfAThreadWasLeft(int nExit, const char* pszErrorLine = nullptr) {
    if (!AnyThreadAbandoned()) return;
    WriteReport("App : end after %u frames in scene %d; a thread did not end, the program ends without its "
                "destructors",
                GetFrameCount(), Game_Main.m_nScene);
    if (pszErrorLine) std::fputs(pszErrorLine, stderr);
    std::quick_exit(nExit);
}

const char* const COULD_NOT_START = "mossgrove: the game could not start (see Report_Game.txt)\n";
const char* const ENDED_ON_ERROR = "mossgrove: the game ended on an error (see Report_Game.txt)\n";

// A termination signal during the start is a close: no question, no error
// line, status 0. The logs, once they exist, say where the start ended.
int EndStartOnSignal(bool bWindow) {
    EndIfAThreadWasLeft(GAME_EXIT_OK);
    ReleaseStart(bWindow);
    WriteReport("App : end after %u frames in scene %d; the start-up ended on a termination signal", GetFrameCount(),
                Game_Main.m_nScene);
    return GAME_EXIT_OK;
}

}  // namespace

void TakeUnpacedSetting() {
    if (const char* psz = std::getenv("MOSSGROVE_UNPACED"); psz && std::strcmp(psz, "1") == 0) {
        SetFramesUnpaced(true);
        WriteReport("App : frames unpaced (MOSSGROVE_UNPACED)");
    }
}

void EndFailedStart() {
    Shutdown();
    if (bTestPlay) NotifyEditor(0);
    Wnd_Main.Destroy(false);
    CloseJoysticks();
}

int GameEntry(int argc, char** argv) {
    const cStartHelpersEnd helpersEnd;
    // Before the handler: a signal here ends a program started directly;
    // one started by the `mossgrove` command has it pending until the
    // handler below takes it.
    HoldAtStep("close-handler");
    // First of all: from here to the end a termination signal asks for a
    // close and never ends the process on the spot (SDL is told below to
    // leave the signals to the program). A close that the run cannot carry
    // out ends it ten seconds after the signal.
    SetCloseSignalBound(CLOSE_SIGNAL_BOUND_SECONDS);
    InstallCloseSignal();
    SetMainThread();
    COMMANDLINE cmd = ParseCommandLine(argc, argv);
    if (!cmd.strError.empty()) {
        std::fprintf(stderr, "mossgrove: %s\n%s", cmd.strError.c_str(), GAME_USAGE);
        return GAME_EXIT_USAGE;
    }
    if (cmd.bHelp) {
        std::fputs(GAME_USAGE, stdout);
        return GAME_EXIT_OK;
    }
    if (StartStopsAt("entry")) return GAME_EXIT_OK;
    // The dialogs find the game's window and state through the shell from
    // the first box on.
    InstallDialogShell();

    // Video comes first: every box, the question to a second copy among
    // them, is drawn by the game's own dialogs, in a window of its own until
    // the game window exists.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ChooseVideoDriver();
    NameWindowClass();
    const bool bVideo = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (bVideo) SetWindowBoxHandler(ShowWindowBox);
    // The dialogs' font is made ready beside the start-up, so that the
    // first box does not wait for it.
    if (bVideo && !IsHeadlessDisplay()) PrepareDialogFontAhead();
    // The single-copy check comes before the logs are opened: a copy that
    // declines to start leaves the running copy's report as it is. A signal
    // before the logs exist ends the run quietly.
    if (StartStopsAt("instance")) return EndStartOnSignal(false);
    // An unattended run's frame count holds from the first box on: the
    // question to a second copy, which nobody answers there, is closed as
    // "No" when the count runs out.
    SetCloseAfterFrames(cmd.nCloseAfterFrames);
    cFileInstanceLock lock;
    eInstanceResult eInstance = AcquireSingleInstance(lock);
    if (WasCloseSignalled()) return EndStartOnSignal(false);
    if (eInstance == INSTANCE_DECLINED || eInstance == INSTANCE_FAILED) {
        std::fprintf(stderr, "mossgrove: another copy of the game runs in this folder\n");
        ReleaseStart(false);
        return GAME_EXIT_FAILED;
    }

    InitECLog(0, "EC_Game.txt");
    std::string strReport = FsCurrentDirectory() + "/Report_Game.txt";
    // A report that cannot be made ends the run at once (InitReport says why
    // on standard error).
    if (!InitReport(strReport.c_str())) {
        ReleaseStart(false);
        return GAME_EXIT_FAILED;
    }
    WriteReport("App : ver %s", DATA_VERSION_TEXT);
    WriteSystemReport();
    if (StartStopsAt("logs")) return EndStartOnSignal(false);

    bTestPlay = cmd.bTestPlay;

    if (!bVideo) {
        WriteReport("SDL_Init: %s", SDL_GetError());
        ErrorBox("ウインドウが生成出来ません！");
        return GAME_EXIT_FAILED;
    }
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) OpenJoysticks();
    SetUsableDisplayProvider([] {
        SDL_Rect r;
        int nDisplay = hWndMain ? SDL_GetWindowDisplayIndex(hWndMain) : 0;
        if (SDL_GetDisplayUsableBounds(nDisplay < 0 ? 0 : nDisplay, &r) != 0) return DISPLAYAREA{0, 0, 1920, 1080};
        return DISPLAYAREA{r.x, r.y, r.w, r.h};
    });
    SetWindowFrameProvider([] { return GetWindowFrame(hWndMain); });

    if (StartStopsAt("window")) {
        CloseJoysticks();
        return EndStartOnSignal(false);
    }
    if (!Wnd_Main.Create()) {
        ErrorBox("ウインドウが生成出来ません！");
        SDL_Quit();
        return GAME_EXIT_FAILED;
    }
    hWndMain = Wnd_Main.m_hWnd;
    SetMessageBoxParent(hWndMain);
    bAppActive = 1;
    if (bTestPlay) NotifyEditorStarted();

    InstallGameScenes();
    // Scripted keys for unattended runs (see shell/InputScript.h).
    if (const char* pszScript = std::getenv("MOSSGROVE_INPUT_SCRIPT"); pszScript && *pszScript) {
        if (!InstallInputScript(pszScript)) return 2;
    }
    // Unattended checks: answers of the file dialogs, a play trace, a fixed seed.
    if (const char* psz = std::getenv("MOSSGROVE_FILE_ANSWERS"); psz && *psz) {
        std::vector<std::string> v;
        std::string s = psz;
        for (size_t nFrom = 0;;) {
            size_t n = s.find(';', nFrom);
            v.push_back(s.substr(nFrom, n == std::string::npos ? std::string::npos : n - nFrom));
            if (n == std::string::npos) break;
            nFrom = n + 1;
        }
        SetUnattendedFileAnswers(v);
    }
    if (const char* psz = std::getenv("MOSSGROVE_PLAY_TRACE"); psz && *psz) {
        if (!OpenPlayTrace(psz)) {
            std::fprintf(stderr, "mossgrove: the play trace %s cannot be created\n", psz);
            return 2;
        }
    }
    if (const char* psz = std::getenv("MOSSGROVE_SEED"); psz && *psz)
        SetFixedSeed(static_cast<uint32_t>(std::strtoul(psz, nullptr, 10)));
    TakeUnpacedSetting();
    const int nStart = LoadStartUp(cmd.szStage, 0);
    // A signal that came while the start-up ran ends it as a close, also
    // where a box it closed made a step fail.
    if (nStart == START_STOPPED || (nStart != 1 && StartStopped("start-up"))) return EndStartOnSignal(true);
    if (nStart != 1) {
        EndIfAThreadWasLeft(GAME_EXIT_FAILED, COULD_NOT_START);
        EndFailedStart();
        SDL_Quit();
        std::fputs(COULD_NOT_START, stderr);
        return GAME_EXIT_FAILED;
    }

    bStarted = 1;
    // A signal from here on is taken by the main loop.
    HoldAtStep("game-thread");
    if (!thGame.Start(GameLoop, nullptr)) {
        WriteReport("thGame: the game thread could not be started");
        Shutdown();
        Wnd_Main.Destroy();
        CloseJoysticks();
        SDL_Quit();
        return GAME_EXIT_FAILED;
    }
    while (!PostThreadMsg(thGame.m_dwThreadId, WM_APP_MSG)) SDL_Delay(0);

    RunMainLoop();

    // A close that was asked for ends well, also when a thread did not end
    // in time; only a close on an error ends with an error.
    const int nExit = WasFatalCloseRequested() ? GAME_EXIT_FAILED : GAME_EXIT_OK;
    EndIfAThreadWasLeft(nExit, nExit == GAME_EXIT_OK ? nullptr : ENDED_ON_ERROR);
    Shutdown();
    CloseJoysticks();
    SDL_Quit();
    // A run that closed on an error tells the caller so.
    if (nExit != GAME_EXIT_OK) std::fputs(ENDED_ON_ERROR, stderr);
    WriteReport("App : end after %u frames in scene %d; every thread ended, %u ms after the close was asked",
                GetFrameCount(), Game_Main.m_nScene, GetMsSinceCloseTaken());
    return nExit;
}
