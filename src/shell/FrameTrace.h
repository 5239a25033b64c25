#pragma once
// The frame trace of unattended runs: a line for every frame shown, for
// every change of the game window's focus and visibility, and for every
// wait of the game thread on anything but its frame time (an inactive
// window, a hold by the window thread). A test waits on it for a frame to be
// on the screen; a run that stops counting frames shows there what it waited
// on. Each line starts with the milliseconds since the start.
//
// MOSSGROVE_FRAME_TRACE names the file; without it nothing is written and a
// call costs a load and a test.
#include <cstdint>

// "frame N": frame N was shown (the window holds it when the line is out).
void TraceFrameShown(uint32_t nFrame);
// A line of its own (printf format).
void TraceFrameEvent(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// True when the trace is written (the environment setting named a file that
// could be created).
bool IsFrameTraceOn();

// A wait of the game thread, traced when it begins and when it ends with
// how long it took; only waits of at least nMinMs are traced (a hold of a
// frame is no news).
class cTracedWait {
public:
    explicit cTracedWait(const char* pszWhat, uint32_t nMinMs = 0);
    ~cTracedWait();
    cTracedWait(const cTracedWait&) = delete;
    cTracedWait& operator=(const cTracedWait&) = delete;

private:
    const char* m_pszWhat;
    uint32_t m_nMinMs;
    uint32_t m_nStart = 0;
    bool m_bOn = false;
};
