#pragma once
// What the dialogs ask of the shell above them: the game's main window (the
// parent of the game's dialogs and the window they are drawn over), the
// game window's title, the unattended run's frame count and the kind of
// play. The shell installs its own at start; the default answers as a
// program without a main window would.
#include <cstdint>
#include <string>

#include "platform/Window.h"

union SDL_Event;

class IDialogShell {
public:
    virtual ~IDialogShell() = default;
    // The main window, the parent of the game's dialogs; null when there is
    // none.
    virtual cWindow* GetMainWindow() { return nullptr; }
    // The window the dialogs are drawn over when the presenter has none:
    // the main window's, else the one the shell keeps as the main window.
    virtual SDL_Window* GetMainWindowHandle() { return nullptr; }
    // An event of the main window while a dialog is up over it (its
    // placement and activation).
    virtual void HandleMainWindowEvent(const SDL_Event& ev) { (void)ev; }
    // The title of the game window, which a dialog's own window takes.
    virtual std::string GetGameWindowTitle() { return std::string(); }
    // While a dialog waits: true once an unattended run's frame count is
    // reached, the frames the game would have shown in nWaitedMs counted.
    virtual bool IsUnattendedCountReached(uint32_t nWaitedMs) {
        (void)nWaitedMs;
        return false;
    }
    // The kind of play under way (PLAYTYPE_*).
    virtual int GetPlayType() { return 0; }
};

IDialogShell& GetDialogShell();
void SetDialogShell(IDialogShell* p);   // null restores the default
