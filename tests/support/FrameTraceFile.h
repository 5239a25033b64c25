#pragma once
// The frame trace a run of the program writes when MOSSGROVE_FRAME_TRACE
// names a file: a test waits on it for a frame to be on the screen instead
// of sleeping for a while.
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "GameProcess.h"

class cFrameTraceFile {
public:
    explicit cFrameTraceFile(std::string strPath) : m_strPath(std::move(strPath)) {}
    // "MOSSGROVE_FRAME_TRACE=<path>", for the run's environment.
    std::string Env() const { return "MOSSGROVE_FRAME_TRACE=" + m_strPath; }
    std::string Text() const;
    // The last frame shown so far (0 before the first).
    uint32_t LastFrame() const;
    // Waits until the run has shown frame nFrame (the window then holds it
    // or a later one). False when the run ended first or after nMs, a time
    // that only guards against a run that stopped.
    bool WaitFrame(uint32_t nFrame, const cGameProcess& run, unsigned nMs = 120000) const;
    // Waits until nFrames more frames than now were shown.
    bool WaitFrames(uint32_t nFrames, const cGameProcess& run, unsigned nMs = 120000) const {
        return WaitFrame(LastFrame() + nFrames, run, nMs);
    }

private:
    std::string m_strPath;
};

// Waits until pred() holds, polling every 20 ms, while the run goes on. The
// time-out (two minutes by default) only ends a wait for a run that stopped.
// True when it held.
template <class PRED>
bool WaitUntil(PRED pred, const cGameProcess& run, unsigned nMs = 120000) {
    const uint32_t nStart = GetRealTicks();
    for (;;) {
        if (pred()) return true;
        if (!run.Running() || GetRealTicks() - nStart >= nMs) return pred();
        SleepMs(20);
    }
}
