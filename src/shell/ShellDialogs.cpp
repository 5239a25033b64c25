/*
 * Answers what the dialogs ask of the shell: the main window and its handle, the window's events,
 * the game's title, the unattended run's frame count and the play type. InstallDialogShell
 * registers the one static instance.
 */
#include "shell/ShellDialogs.h"

#include "dialog/DialogShell.h"
#include "shell/GameMain.h"
#include "shell/MainWindow.h"
#include "shell/ShellState.h"

namespace {

class cShellDialogs : public IDialogShell {
public:
    cWindow* GetMainWindow() override { return &Wnd_Main; }
    // Falls back to hWndMain while Wnd_Main has no window of its own.
    SDL_Window* GetMainWindowHandle() override { return Wnd_Main.m_hWnd ? Wnd_Main.m_hWnd : hWndMain; }
    void HandleMainWindowEvent(const SDL_Event& ev) override { Wnd_Main.HandleEvent(ev); }
    std::string GetGameWindowTitle() override { return ::GetGameWindowTitle(); }
    bool IsUnattendedCountReached(uint32_t nWaitedMs) override { return ::IsUnattendedCountReached(nWaitedMs); }
    int GetPlayType() override { return Game_Main.m_nPlayType; }
};
cShellDialogs ShellDialogs;

}  // namespace

void InstallDialogShell() { SetDialogShell(&ShellDialogs); }
