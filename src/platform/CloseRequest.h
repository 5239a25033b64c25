#pragma once
// The close-request channel to the main thread, in place of posting WM_CLOSE
// to the main window. Any thread may post; the main loop takes the requests.
//
// Three kinds of close: the player's (which may ask the quit question), one
// asked from outside the game (a termination signal, another copy, the
// unattended frame count: nobody is asked, and the run ends well), and a
// close on an error (nobody is asked, and the run ends with an error). The
// pending requests are coalesced to the strongest.
#include <cstdint>

enum eCloseKind : int {
    CLOSE_USER = 0,     // the close box, Escape, the title's quit entry
    CLOSE_SIGNAL = 1,   // from outside the game: close without asking; no error
    CLOSE_FATAL = 2,    // an error: close without asking
};

void PostCloseRequest(eCloseKind eKind = CLOSE_FATAL);
// A close asked for on an error that is handled as the player's close (a
// checked access by a bad index): the quit question where the player's
// close asks it, so that "No" plays on; the run counts as ended on an error
// whenever it ends.
void PostErrorCloseRequest();
// A close asked from outside the game (a termination signal, Ctrl+C, the
// unattended frame count): nothing is asked, and it is no error of the run.
void PostSignalCloseRequest();

// Taken by the main loop: returns true and the strongest pending kind (fatal
// over outside over user) when a request is pending, and clears it.
// *pbOnError tells whether one of the requests taken was asked on an error
// (PostErrorCloseRequest), so that the report can say why a close that
// asks as the player's was asked.
bool TakeCloseRequest(eCloseKind* pKind, bool* pbOnError = nullptr);

// True while a request is pending (does not clear it).
bool IsCloseRequested();

// True once a termination signal came, or while a close request is
// pending: a wait on the window system ends on it at once.
bool IsCloseAsked();

// Total number of requests posted since start (for tests and logs).
uint32_t GetCloseRequestCount();

// True once a fatal close, or a close on an error, was posted (the run ends
// on an error); it stays set when the request is taken.
bool WasFatalCloseRequested();

// Drops any pending request, zeroes the count and forgets fatal closes (tests).
void ResetCloseRequests();

// Termination signals (SIGTERM, SIGINT, SIGHUP) ask for a close: the handler
// only notes the signal; whoever runs polls it. Installed first thing in the
// program, so that a signal at any moment of a run is a close and never
// ends the process on the spot. SIGINT and SIGHUP that the starter ignored
// (nohup, a background job) stay ignored. The signals are unblocked once the
// handler is in place: the `mossgrove` command blocks them before the
// program's libraries are loaded, so a signal sent during that time is
// pending until here and then taken as a close.
void InstallCloseSignal();
// True while a termination signal is pending, blocked, before the handler
// takes it (it came before InstallCloseSignal, through the command).
bool IsCloseSignalWaiting();
// A close on a signal that the run cannot carry out (the window thread
// caught in a call of the window system that waits without end, which no
// signal breaks) still ends the run: nSeconds after the first signal the
// process ends with status 0 and a line on standard error. 0, as at the
// start, leaves every close to the run. Set before InstallCloseSignal.
void SetCloseSignalBound(unsigned nSeconds);
// True once for each signal noted since the last call (the main loop and
// the boxes turn it into a close).
bool TakeCloseSignal();
// True from the first signal on: a start that sees it ends instead of going
// on. It stays set when the signal is taken.
bool WasCloseSignalled();
// Forgets the signals noted so far and the bound's count (tests).
void ResetCloseSignal();
