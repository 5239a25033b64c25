#pragma once
// The game's main window and the main (window) thread's loop: SDL events,
// the game thread's requests, close handling with the quit question.
#include <cstdint>
#include <string>

#include "platform/CloseRequest.h"
#include "platform/Window.h"

union SDL_Event;

class cMainWindow : public cWindow {
public:
    ~cMainWindow() override;
    // Creates the window (hidden) at (100, 100) with a 640x480 client area,
    // then centres it. false when it cannot be created.
    bool Create();
    // Destroys the window. A test play's editor hears of it (kind 0 value 1)
    // unless bTellEditor is false: a start that failed has told the editor
    // so (kind 0 value 0), and the window's going is part of that end.
    void Destroy(bool bTellEditor = true);
    // One SDL event of this window.
    void HandleEvent(const SDL_Event& ev);
    // A close request: the quit question when it is due, the window
    // placement, then either the end of a stage-play wait loop or the end of
    // the game threads and the window. true when the window is gone.
    // bOnError: the request was asked on an error (the report says so).
    bool HandleClose(eCloseKind eKind, bool bOnError = false);
    virtual void OnCreate(uintptr_t, intptr_t) {}

    bool IsMinimized() const;
    bool IsMaximized() const;
};

extern cMainWindow Wnd_Main;

// The name of the program, the game window's title until the game's own is
// known.
extern const char* const PROGRAM_NAME;
// The game's title (UTF-8) for the game window and the windows of boxes
// shown without it; empty leaves the program's name.
void SetGameWindowTitle(const std::string& strTitle);
std::string GetGameWindowTitle();

// The yes/no quit question; 1 when the player confirmed.
int ConfirmQuit(int bEnglishText);

// Runs the main loop until the window is gone. nCloseAfterFrames > 0 asks for
// a close once the game thread has run that many frames (for unattended runs).
void RunMainLoop();

// The game thread's routine.
unsigned GameLoop(void* pArg);
// Frames the game thread has shown, those of the stage-play waits included.
uint32_t GetFrameCount();
// Counts one shown frame; asks for the close of an unattended run once its
// frame count is reached, and then returns only once the calling game thread
// was told to end (or a new count was asked): the frame that reached the
// count is the last one shown. The frames shown so far.
uint32_t CountShownFrame();
// Milliseconds since the close that is carried out was taken (0 before; a
// close the player declined does not count).
uint32_t GetMsSinceCloseTaken();
// Asks for the close of an unattended run once n frames are counted (0:
// never); a new count is asked for anew.
void SetCloseAfterFrames(uint32_t n);
// While a box or a dialog holds the game: true once an unattended run's
// frame count is reached, counting beside the frames shown those the game
// would have shown in the nWaitedMs the box has waited (at the frame rate
// of the moment). False when no count was given.
bool IsUnattendedCountReached(uint32_t nWaitedMs);
// While the game window is not active the game shows no frames: an
// unattended run counts those it would have shown in the nWaitedMs it has
// waited, as a box's wait does, and asks for its close once its count is
// reached.
void CountInactiveWait(uint32_t nWaitedMs);

// The music stop of the close handling (the sound layer installs it).
void SetCloseMusicStop(void (*pfn)());
