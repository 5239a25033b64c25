/*
 * Holds the four named game threads and suspends or resumes them as a group. It also keeps a flag
 * for a pause loop that runs nested outside the pause thread.
 */
#include "foundation/GameThreads.h"

#include <atomic>

#include "platform/Clock.h"
#include "platform/MainThread.h"

cThread thGame("thGame");
cThread thPause("thPause");
cThread thRanking("thRanking");
cThread thLoad("thLoad");

namespace {
std::atomic<int> bNestedPauseLoop{0};
constexpr unsigned SUSPEND_WAIT_MS = 2000;
}

// First every thread is told to suspend, then each running one is waited on until it parks, for up
// to 2000 ms per thread. On the main thread, main-thread requests keep being served during the
// wait.
void SuspendThreads(bool bWait) {
    cThread* apThread[] = {&thGame, &thPause, &thRanking, &thLoad};
    for (cThread* p : apThread) p->Suspend();
    if (!bWait) return;
    for (cThread* p : apThread) {
        if (!p->IsRunning()) continue;
        uint32_t nStart = GetTicks();
        while (!p->WaitParked(1)) {
            // A thread that is waiting for a request of its own parks only
            // after the request was served.
            if (IsMainThread()) ServeMainThreadRequests();
            if (GetTicks() - nStart > SUSPEND_WAIT_MS) break;
        }
    }
}

void ResumeThreads() {
    cThread* apThread[] = {&thGame, &thPause, &thRanking, &thLoad};
    for (cThread* p : apThread) p->Resume();
}

// The pause loop counts as running if either the pause thread runs or the nested flag is set.
bool IsPauseLoopRunning() { return thPause.IsRunning() || bNestedPauseLoop.load() != 0; }
void SetPauseLoopRunning(bool bRunning) { bNestedPauseLoop.store(bRunning ? 1 : 0); }
