/*
 * Writes the frame trace to the file named by MOSSGROVE_FRAME_TRACE, which is opened on first use.
 * Every public call first asks TraceFile, so with no file set each call returns after that test.
 * Lines from any thread pass through one mutex, get the real-tick prefix and are flushed at once.
 * cTracedWait takes its start time in the constructor and reports the elapsed time from the
 * destructor.
 */
#include "shell/FrameTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace {

// Opened at the first call from whichever thread; closed by the process's
// end (every line is flushed as it is written).
std::FILE* TraceFile() {
    // A function-local static runs this once, even when threads race the first call. An empty
    // variable counts as unset.
    static std::FILE* const fp = [] {
        const char* psz = std::getenv("MOSSGROVE_FRAME_TRACE");
        return psz && *psz ? FsOpenHost(psz, "w") : nullptr;
    }();
    return fp;
}

std::mutex mtxTrace;

void WriteLine(std::FILE* fp, const char* pszFormat, va_list ap) {
    std::lock_guard<std::mutex> lock(mtxTrace);
    std::fprintf(fp, "%u ms: ", GetRealTicks());
    std::vfprintf(fp, pszFormat, ap);
    std::fputc('\n', fp);
    std::fflush(fp);
}

}  // namespace

bool IsFrameTraceOn() { return TraceFile() != nullptr; }

void TraceFrameShown(uint32_t nFrame) { TraceFrameEvent("frame %u", nFrame); }

void TraceFrameEvent(const char* pszFormat, ...) {
    std::FILE* fp = TraceFile();
    if (!fp) return;
    va_list ap;
    va_start(ap, pszFormat);
    WriteLine(fp, pszFormat, ap);
    va_end(ap);
}

cTracedWait::cTracedWait(const char* pszWhat, uint32_t nMinMs) : m_pszWhat(pszWhat), m_nMinMs(nMinMs) {
    if (!IsFrameTraceOn()) return;
    m_bOn = true;
    m_nStart = GetRealTicks();
    if (m_nMinMs == 0) TraceFrameEvent("wait: %s", m_pszWhat);
}

cTracedWait::~cTracedWait() {
    if (!m_bOn) return;
    // Unsigned subtraction keeps the duration right across a wrap of the tick counter.
    const uint32_t nTook = GetRealTicks() - m_nStart;
    if (nTook >= m_nMinMs) TraceFrameEvent("wait ended after %u ms: %s", nTook, m_pszWhat);
}
