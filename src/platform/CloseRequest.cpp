#include "platform/CloseRequest.h"

#include <signal.h>
#include <unistd.h>

#include "platform/CloseSignalSet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// -1: nothing pending; otherwise the strongest pending kind, with
// PENDING_ON_ERROR when a pending request was asked on an error.
std::atomic<int> nPendingKind{-1};
constexpr int PENDING_ON_ERROR = 0x100;
constexpr int PENDING_KIND_MASK = 0xFF;
std::atomic<uint32_t> nRequestCount{0};
std::atomic<bool> bFatalPosted{false};

// Written by the signal handler.
volatile sig_atomic_t bSignalPending = 0;
volatile sig_atomic_t bSignalSeen = 0;

// Seconds from the first signal to the end of a run that did not end.
volatile sig_atomic_t nBoundSeconds = 0;

void OnCloseSignal(int)
{
    bSignalPending = 1;
    if (!bSignalSeen && nBoundSeconds > 0) alarm(static_cast<unsigned>(nBoundSeconds));
    bSignalSeen = 1;
}

void OnCloseBound(int)
{
    static const char szLine[] =
        "mossgrove: the run did not end within its bound after a termination signal "
        "(a wait of the window system); ended without its close\n";
    const ssize_t n = write(STDERR_FILENO, szLine, sizeof szLine - 1);
    (void)n;
    _exit(0);
}

void PostKind(eCloseKind eKind, bool bOnError = false)
{
    nRequestCount.fetch_add(1, std::memory_order_relaxed);
    int nOld = nPendingKind.load(std::memory_order_relaxed);
    for (;;) {
        // Keep the stronger request (a fatal close outranks a user's close),
        // and whether any pending one was asked on an error.
        const int nOldKind = nOld < 0 ? -1 : (nOld & PENDING_KIND_MASK);
        const int nOldError = nOld < 0 ? 0 : (nOld & PENDING_ON_ERROR);
        const int nNew = std::max(nOldKind, static_cast<int>(eKind)) | nOldError | (bOnError ? PENDING_ON_ERROR : 0);
        if (nNew == nOld || nPendingKind.compare_exchange_weak(nOld, nNew, std::memory_order_acq_rel)) break;
    }
}
}  // namespace

void PostCloseRequest(eCloseKind eKind)
{
    if (eKind == CLOSE_FATAL) bFatalPosted.store(true, std::memory_order_release);
    PostKind(eKind);
}

void PostErrorCloseRequest()
{
    bFatalPosted.store(true, std::memory_order_release);
    PostKind(CLOSE_USER, true);
}

void PostSignalCloseRequest()
{
    PostKind(CLOSE_SIGNAL);
}

bool TakeCloseRequest(eCloseKind* pKind, bool* pbOnError)
{
    int nPending = nPendingKind.exchange(-1, std::memory_order_acq_rel);
    if (nPending < 0) return false;
    if (pKind) *pKind = static_cast<eCloseKind>(nPending & PENDING_KIND_MASK);
    if (pbOnError) *pbOnError = (nPending & PENDING_ON_ERROR) != 0;
    return true;
}

bool IsCloseRequested()
{
    return nPendingKind.load(std::memory_order_acquire) >= 0;
}

bool IsCloseAsked()
{
    return WasCloseSignalled() || IsCloseRequested();
}

uint32_t GetCloseRequestCount()
{
    return nRequestCount.load(std::memory_order_relaxed);
}

bool WasFatalCloseRequested()
{
    return bFatalPosted.load(std::memory_order_acquire);
}

void ResetCloseRequests()
{
    bFatalPosted.store(false, std::memory_order_release);
    nPendingKind.store(-1, std::memory_order_release);
    nRequestCount.store(0, std::memory_order_relaxed);
}

void SetCloseSignalBound(unsigned nSeconds)
{
    nBoundSeconds = static_cast<sig_atomic_t>(nSeconds);
}

void InstallCloseSignal()
{
    if (nBoundSeconds > 0) {
        struct sigaction saBound;
        std::memset(&saBound, 0, sizeof saBound);
        saBound.sa_handler = OnCloseBound;
        sigemptyset(&saBound.sa_mask);
        sigaction(SIGALRM, &saBound, nullptr);
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a call that would wait without end (the write of a
    // pipe that nobody reads) is cut short by the signal and fails.
    sa.sa_flags = 0;
    sigaction(SIGTERM, &sa, nullptr);
    // A hang-up or an interrupt that the starter chose to ignore (nohup, a
    // job started in the background) stays ignored.
    for (int nSignal : {SIGINT, SIGHUP}) {
        struct sigaction old;
        if (sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(nSignal, &sa, nullptr);
    }
    // The `mossgrove` command starts the program with these signals
    // blocked: one that came since then is pending and reaches the handler
    // now. Threads started before this line keep them blocked, so that the
    // process's signal goes to this thread.
    sigset_t set;
    CloseSignalSet(&set);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool IsCloseSignalWaiting()
{
    sigset_t setPending;
    sigset_t setClose;
    if (sigpending(&setPending) != 0) return false;
    CloseSignalSet(&setClose);
    for (int nSignal = 1; nSignal < NSIG; nSignal++)
        if (sigismember(&setClose, nSignal) == 1 && sigismember(&setPending, nSignal) == 1) return true;
    return false;
}

bool TakeCloseSignal()
{
    if (!bSignalPending) return false;
    bSignalPending = 0;
    return true;
}

bool WasCloseSignalled()
{
    return bSignalSeen != 0;
}

void ResetCloseSignal()
{
    if (bSignalSeen && nBoundSeconds > 0) alarm(0);
    bSignalPending = 0;
    bSignalSeen = 0;
}
