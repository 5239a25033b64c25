#include "platform/ThreadTime.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<THREADSAMPLER> g_pfnSampler{nullptr};   // null: the kernel's

// One small file of /proc/self/task/<tid>/, whole, as a string; false when
// it cannot be read.
bool ReadTaskFile(int nTid, const char* pszName, char* pszOut, size_t nSize) {
    char szPath[64];
    std::snprintf(szPath, sizeof szPath, "/proc/self/task/%d/%s", nTid, pszName);
    const int fd = open(szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = read(fd, pszOut, nSize - 1);
    close(fd);
    if (n <= 0) return false;
    pszOut[n] = '\0';
    return true;
}

}  // namespace

int GetKernelThreadId() {
    return static_cast<int>(syscall(SYS_gettid));
}

void SetThreadSampler(THREADSAMPLER pfn) { g_pfnSampler = pfn; }

bool SampleThread(int nTid, THREADSAMPLE* pSample) {
    if (nTid <= 0 || !pSample) return false;
    if (const THREADSAMPLER pfn = g_pfnSampler.load()) return pfn(nTid, pSample);
    // schedstat: time on a processor, time waiting for one (both in ns), and
    // the number of time slices.
    char szLine[512];
    if (!ReadTaskFile(nTid, "schedstat", szLine, sizeof szLine)) return false;
    char* pEnd = nullptr;
    const unsigned long long nCpu = std::strtoull(szLine, &pEnd, 10);
    if (pEnd == szLine) return false;
    // stat: "tid (name) S ...": the state follows the last ')' (the name
    // itself may hold one).
    if (!ReadTaskFile(nTid, "stat", szLine, sizeof szLine)) return false;
    const char* pClose = std::strrchr(szLine, ')');
    if (!pClose || pClose[1] != ' ' || pClose[2] == '\0') return false;
    pSample->nCpuNs = nCpu > static_cast<unsigned long long>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(nCpu);
    pSample->bReady = pClose[2] == 'R';
    return true;
}
