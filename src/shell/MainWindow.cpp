#include "shell/MainWindow.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>

#include "foundation/Log.h"
#include "foundation/StepHold.h"
#include "foundation/StopPoint.h"
#include "foundation/Thread.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "graphics/DDPresent.h"
#include "graphics/DDSurface.h"
#include "platform/Presenter.h"
#include "platform/WindowShow.h"
#include "shell/CloseDecision.h"
#include "shell/EditorLink.h"
#include "shell/FrameTrace.h"
#include "shell/GameMain.h"
#include "dialog/Hook.h"
#include "foundation/GameThreads.h"
#include "platform/InputEvents.h"
#include "shell/InputScript.h"
#include "shell/LateFramePlace.h"
#include "platform/KeyState.h"
#include "shell/ShellState.h"
#include "shell/SingleInstance.h"
#include "project/SystemIni.h"
#include "shell/WindowData.h"
#include "sound/BgmManager.h"

cMainWindow Wnd_Main;
const char* const PROGRAM_NAME = "mossgrove";

namespace {
std::atomic<uint32_t> nFrameCount{0};
std::atomic<uint32_t> nCloseAfterFrames{0};
std::atomic<bool> bCloseAfterAsked{false};
std::atomic<uint32_t> nCloseTakenAt{0};   // 0: no close taken yet
void StopMusic() { Bgm_Main.Stop(); }
void (*pfnCloseMusicStop)() = StopMusic;
bool bWindowGone = false;
std::string strGameTitle;   // UTF-8

// Who asked for a close, for the report. A checked access by a bad index
// asks as the player's close does (the question, "No" plays on), but the
// player did not ask: the report names the error.
const char* CloseAskedBy(eCloseKind eKind, bool bOnError) {
    if (eKind == CLOSE_USER) return bOnError ? "(after an error)" : "(by the player)";
    if (eKind == CLOSE_FATAL) return "(without question) on an error";
    return WasCloseSignalled() ? "(without question) on a termination signal"
                               : "(without question) as the unattended frame count ran out";
}

void UpdateClientRect(SDL_Window* w) {
    int x = 0, y = 0, cw = 0, ch = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &cw, &ch);
    rcClient = CLIENTRECT{x, y, x + cw, y + ch};
}
}  // namespace

void SetGameWindowTitle(const std::string& strTitle) {
    strGameTitle = strTitle;
    if (Wnd_Main.m_hWnd) SDL_SetWindowTitle(Wnd_Main.m_hWnd, GetGameWindowTitle().c_str());
}

std::string GetGameWindowTitle() { return strGameTitle.empty() ? std::string(PROGRAM_NAME) : strGameTitle; }

void SetCloseMusicStop(void (*pfn)()) { pfnCloseMusicStop = pfn; }
uint32_t GetFrameCount() { return nFrameCount.load(); }
void SetCloseAfterFrames(uint32_t n) {
    nCloseAfterFrames = n;
    bCloseAfterAsked = false;
}

bool IsUnattendedCountReached(uint32_t nWaitedMs) {
    const uint32_t nAfter = nCloseAfterFrames.load();
    if (!nAfter) return false;
    const int nFps = Game_Main.m_nFps > 0 ? Game_Main.m_nFps : 60;
    const uint64_t nFrames = nFrameCount.load() + static_cast<uint64_t>(nWaitedMs) * static_cast<uint64_t>(nFps) / 1000u;
    return nFrames >= nAfter;
}

uint32_t GetMsSinceCloseTaken() {
    const uint32_t n = nCloseTakenAt.load();
    return n ? GetTicks() - n : 0;
}

namespace {
// Nobody waits at an unattended run: its close asks nothing, and it is no
// error of the run.
void AskUnattendedClose() {
    if (!bCloseAfterAsked.exchange(true)) PostSignalCloseRequest();
}

// True when an unattended run's count has run out with nShown frames shown.
bool IsCountRunOutAt(uint32_t nShown) {
    const uint32_t nAfter = nCloseAfterFrames.load();
    return nAfter && nShown >= nAfter;
}

// The frame that ran the count out is the run's last: the thread that showed
// it steps no other and waits at its safe point until it is told to end (the
// close it asked for, or a termination signal, posts its quit message). A
// count asked anew ends the wait; a thread that cannot be told to end does
// not wait.
void WaitForUnattendedClose(uint32_t nShown) {
    if (GetCurrentThreadMsgId() == 0) return;
    while (!IsQuitPosted() && IsCountRunOutAt(nShown)) HoldSleep(1);
}
}  // namespace

uint32_t CountShownFrame() {
    const uint32_t n = ++nFrameCount;
    TraceFrameShown(n);
    if (IsCountRunOutAt(n)) {
        AskUnattendedClose();
        WaitForUnattendedClose(n);
    }
    return n;
}

void CountInactiveWait(uint32_t nWaitedMs) {
    if (!IsUnattendedCountReached(nWaitedMs) || bCloseAfterAsked.load()) return;
    WriteReport("App : the unattended frame count ran out while the window was not active");
    AskUnattendedClose();
}

cMainWindow::~cMainWindow() = default;

bool cMainWindow::Create() {
    Setup(GAME_CLIENT_W, GAME_CLIENT_H, WINDOW_MIN_CLIENT, WINDOW_MIN_CLIENT, GAME_CLIENT_W, GAME_CLIENT_H,
          WS_MAINWINDOW);
    SDL_Window* w = SDL_CreateWindow(GetGameWindowTitle().c_str(), 100, 100, m_rcWindow.right, m_rcWindow.bottom, SDL_WINDOW_HIDDEN);
    if (!w) {
        WriteEC("SDL_CreateWindow: %s", SDL_GetError());
        return false;
    }
    m_hWnd = w;
    m_ptPos = WINPOINT{100, 100};
    SDL_SetWindowMinimumSize(w, m_rcMinTrack.right, m_rcMinTrack.bottom);
    CenterOnDesktop();
    UpdateClientRect(w);
    bWindowGone = false;
    return true;
}

void cMainWindow::Destroy(bool bTellEditor) {
    if (!m_hWnd) return;
    SDL_Window* w = m_hWnd;
    // What the window's destruction tells the program.
    WriteEC("WM_DESTROY");
    m_hWnd = nullptr;
    hWndMain = nullptr;
    SetMessageBoxParent(nullptr);
    if (bTestPlay && bTellEditor) NotifyEditor(1);
    // The renderer that shows the frames goes with the window.
    if (PresenterGetWindow() == w) PresenterAttachWindow(nullptr);
    SDL_DestroyWindow(w);
    bWindowGone = true;
}

bool cMainWindow::IsMinimized() const {
    return m_hWnd && (SDL_GetWindowFlags(m_hWnd) & SDL_WINDOW_MINIMIZED);
}

bool cMainWindow::IsMaximized() const {
    return m_hWnd && (SDL_GetWindowFlags(m_hWnd) & SDL_WINDOW_MAXIMIZED);
}

namespace {
// The window events that make the game active or inactive, by SDL's number,
// as the frame trace names them.
const char* TracedWindowEventName(uint8_t nEvent) {
    struct NAMED {
        uint8_t nEvent;
        const char* pszName;
    };
    static const NAMED aNamed[] = {
        {SDL_WINDOWEVENT_SHOWN, "shown"},           {SDL_WINDOWEVENT_HIDDEN, "hidden"},
        {SDL_WINDOWEVENT_MINIMIZED, "minimized"},   {SDL_WINDOWEVENT_MAXIMIZED, "maximized"},
        {SDL_WINDOWEVENT_RESTORED, "restored"},     {SDL_WINDOWEVENT_FOCUS_GAINED, "focus gained"},
        {SDL_WINDOWEVENT_FOCUS_LOST, "focus lost"}, {SDL_WINDOWEVENT_TAKE_FOCUS, "offered the focus"},
    };
    for (const NAMED& n : aNamed)
        if (n.nEvent == nEvent) return n.pszName;
    return nullptr;
}
}  // namespace

void cMainWindow::HandleEvent(const SDL_Event& ev) {
    if (ev.type == SDL_WINDOWEVENT) {
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PostCloseRequest(CLOSE_USER); break;
        case SDL_WINDOWEVENT_MOVED:
            if (m_hWnd) UpdateClientRect(m_hWnd);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (m_hWnd) {
                RefreshFrame();
                UpdateClientRect(m_hWnd);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            // A full-screen textured display is reset before anything is
            // drawn again.
            if (!bAppActive && lpDTCon && !bDDWindowed) DDRestoreSurface();
            bAppActive = 1;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (bStarted && PresenterGetWindow() == m_hWnd) PresenterRedraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            bAppActive = 0;
            break;
        default: break;
        }
        if (IsFrameTraceOn()) {
            if (const char* pszName = TracedWindowEventName(ev.window.event))
                TraceFrameEvent("window %s; active %d", pszName, bAppActive.load());
        }
        return;
    }
    // Escape closes as the close box does, until the first dialog has run.
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
        VirtualKeyFromScancode(ev.key.keysym.scancode) == VK_ESCAPE && !IsTextComposing() &&
        !HookDiscardsEscape(false)) {
        PostCloseRequest(CLOSE_USER);
    }
}

int ConfirmQuit(int bEnglishText) {
    int r = bEnglishText ? GetMessageBoxService().Show("Would you like to quit?\n", "End confirmation", MB_YESNO)
                         : GetMessageBoxService().Show("終了しますか？\n", "終了確認", MB_YESNO);
    return r == IDYES ? 1 : 0;
}

bool cMainWindow::HandleClose(eCloseKind eKind, bool bOnError) {
    CLOSESTATE st;
    st.eKind = eKind;
    st.bTestPlay = bTestPlay;
    st.bWindowed = bWindowed;
    st.nScene = Game_Main.m_nScene;
    st.bClosing = bPlayClosing.load();
    st.bPauseLoop = IsPauseLoopRunning();
    st.bStarted = bStarted.load();
    st.bNoDisplay = IsHeadlessDisplay();
    st.bScripted = IsInputScriptInstalled();
    CLOSEDECISION d = DecideClose(st);
    WriteReport("App : close asked %s%s", CloseAskedBy(eKind, bOnError), st.bPauseLoop ? " during a stage-play wait" : "");
    if (d.bDecline) {
        WriteReport("App : the quit question cannot be shown without a display; the game goes on");
        std::fprintf(stderr, "mossgrove: the quit question cannot be shown without a display; the game goes on "
                             "(a termination signal ends it)\n");
        return false;
    }
    // The game threads are held while the question is up, so that the scene
    // cannot change under the decision. A close that asks nothing does not
    // wait for them to park: a slow frame must not delay it.
    SuspendThreads(d.bAsk);
    if (d.bAsk) {
        int bYes = ConfirmQuit(bEnglish);
        if (!bYes) {
            ResumeThreads();
            return false;
        }
        bPlayClosing = 1;
    }
    // The close is carried out from here: the report's count starts now.
    if (nCloseTakenAt.load() == 0) nCloseTakenAt = GetTicks() | 1u;
    if (d.bSavePlacement && nWindowMode != 0 && m_hWnd && !IsMinimized()) {
        // The outer corner, where the next start puts the window again.
        int x = 0, y = 0, w = 0, h = 0;
        GetWindowPos(&x, &y);
        SDL_GetWindowSize(m_hWnd, &w, &h);
        Window_Data.Set(x, y, w, h, IsMaximized() ? 1 : 0);
        Window_Data.Save("user_data\\Window.dat");
    }
    if (d.eAction == CLOSE_ACTION_END_PAUSE) {
        WriteEC("WM_CLOSE thPause.m_hThread");
        bPlayClosing = 1;
        if (thPause.IsRunning()) PostThreadMsg(thPause.m_dwThreadId, WM_QUIT_MSG);
        ResumeThreads();
        return false;
    }
    WriteEC("WM_CLOSE 成功！");
    if (pfnCloseMusicStop) pfnCloseMusicStop();
    // Whatever the game threads still wait for is cancelled; every thread is
    // told to stop at once, so that they reach their safe points together;
    // then each is waited for in turn.
    CancelMainThreadRequests();
    ResumeThreads();
    for (cThread* p : {&thLoad, &thPause, &thRanking, &thGame})
        if (p->IsRunning()) PostThreadMsg(p->m_dwThreadId, WM_QUIT_MSG);
    thLoad.Exit();
    thPause.Exit();
    thRanking.Exit();
    WriteEC("thPause.Exit()");
    thGame.Exit();
    WriteEC("thGame.Exit()");
    // A thread that did not end may still draw: the window and what it
    // presents stay until the process ends.
    if (!AnyThreadAbandoned()) Destroy();
    return true;
}

namespace {
// Every way out of the game loop; a test may hold the thread here, past its
// quit, as a thread that does not end (see foundation/StepHold.h).
unsigned EndGameLoop() {
    HoldAtStep("game-loop-end");
    return 1;
}
}  // namespace

unsigned GameLoop(void*) {
    bool bInactiveTraced = false;
    uint32_t nInactiveSince = 0;
    for (;;) {
        uint32_t nMsg = 0;
        if (PeekThreadMsg(&nMsg)) {
            if (nMsg == WM_QUIT_MSG) {
                WriteEC("GameLoop WM_QUIT!");
                return EndGameLoop();
            }
            continue;
        }
        {
            cTracedWait held("held by the window thread", 1);
            HoldPoint();
        }
        if (!bAppActive) {
            if (!bInactiveTraced) {
                TraceFrameEvent("wait: the window is not active");
                nInactiveSince = GetTicks();
            }
            bInactiveTraced = true;
            CountInactiveWait(GetTicks() - nInactiveSince);
            SleepMs(1);
            continue;
        }
        if (bInactiveTraced) TraceFrameEvent("wait ended: the window is active");
        bInactiveTraced = false;
        int bStepped = 0;
        try {
            cStopPointScope stops;
            bStepped = Game_Main.FrameStep();
        } catch (const cThreadStop&) {
            // The close stopped the frame half-way: nothing of it is kept.
            WriteEC("GameLoop WM_QUIT! (the frame was given up)");
            return EndGameLoop();
        }
        if (!bStepped) {
            // A frame that failed closes without the question: this thread
            // has ended, and a "No" would leave a window with no game in it.
            PostCloseRequest(CLOSE_FATAL);
            return EndGameLoop();
        }
        // When the first frame was done, for start-up measurements.
        if (CountShownFrame() == 1)
            WriteReport("App : first frame after %u ms (monotonic clock %.4f s)", GetRealTicks(), GetMonotonicSeconds());
    }
}

void RunMainLoop() {
    SetMainLoopServing(true);
    while (!bWindowGone) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ProcessInputEvent(ev);
            if (ev.type == SDL_QUIT) PostCloseRequest(CLOSE_USER);
            else Wnd_Main.HandleEvent(ev);
        }
        // Window manager answers that came after the start's waits.
        FitPlaceToLateFrame();
        if (Wnd_Main.m_hWnd) AskAgainWhileNotMapped(Wnd_Main.m_hWnd);
        if (TakeCloseSignal()) PostSignalCloseRequest();
        if (TakeScriptedEscape()) PostCloseRequest(CLOSE_USER);
        ServeMainThreadRequests();
        eCloseKind eKind;
        bool bOnError = false;
        if (TakeCloseRequest(&eKind, &bOnError)) {
            if (Wnd_Main.HandleClose(eKind, bOnError)) break;
        }
        // An inactive window waits longer between its turns.
        WaitMainThreadRequests(bAppActive ? 1 : 10);
    }
    SetMainLoopServing(false);
}
