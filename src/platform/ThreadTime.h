#pragma once
// What a thread of this process is doing, as the kernel counts it: the time
// it has run on a processor, and whether it is ready to run (running, or
// waiting for a processor that other work holds) or blocked by its own
// choice (a sleep, a wait for a lock or an event).
#include <cstdint>

// The kernel's id of the calling thread.
int GetKernelThreadId();

struct THREADSAMPLE {
    int64_t nCpuNs = 0;    // time on a processor since the thread started
    bool bReady = false;   // running or waiting for a processor
};

// Reads the thread (a kernel id of this process); false when the kernel does
// not say (no such thread, or no scheduler statistics).
bool SampleThread(int nTid, THREADSAMPLE* pSample);

// Tests read the threads from elsewhere (a thread starved or woken at
// will); null goes back to the kernel's statistics.
using THREADSAMPLER = bool (*)(int nTid, THREADSAMPLE* pSample);
void SetThreadSampler(THREADSAMPLER pfn);
