#include "foundation/StepHold.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "foundation/Thread.h"
#include "platform/Clock.h"
#include "platform/CloseRequest.h"

namespace {

constexpr uint32_t HOLD_LIMIT_MS = 60000;

struct HOLDSPEC {
    std::string strStep;   // empty: no hold asked
    std::string strNote;
    bool bStuck = false;
};

const HOLDSPEC& Spec() {
    static const HOLDSPEC spec = [] {
        HOLDSPEC s;
        const char* pszAt = std::getenv("MOSSGROVE_HOLD_AT");
        const char* pszNote = std::getenv("MOSSGROVE_HOLD_NOTE");
        if (!pszAt || !*pszAt) return s;
        s.strStep = pszAt;
        const size_t nComma = s.strStep.find(',');
        if (nComma != std::string::npos) {
            s.bStuck = s.strStep.compare(nComma + 1, std::string::npos, "stuck") == 0;
            s.strStep.resize(nComma);
        }
        if (pszNote) s.strNote = pszNote;
        return s;
    }();
    return spec;
}

// The step's name as a line of the note file, written in one call.
void Note(const HOLDSPEC& s) {
    if (s.strNote.empty()) return;
    const int fd = open(s.strNote.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string strLine = s.strStep + "\n";
    const ssize_t n = write(fd, strLine.data(), strLine.size());
    (void)n;
    close(fd);
}

bool HasCloseReached() {
    // On the main thread before the handler is in place, a signal is
    // pending (blocked) until the handler takes it.
    return GetCurrentThreadMsgId() != 0 ? IsQuitPosted() : WasCloseSignalled() || IsCloseSignalWaiting();
}

}  // namespace

void HoldAtStep(const char* pszStep) {
    const HOLDSPEC& s = Spec();
    if (s.strStep.empty() || !pszStep || s.strStep != pszStep) return;
    // Held once, by the first thread to reach the step.
    static std::once_flag once;
    bool bMine = false;
    std::call_once(once, [&] { bMine = true; });
    if (!bMine) return;
    Note(s);
    // The real clock and a plain sleep: what a test installs for the game's
    // time must not shorten the hold.
    const uint32_t nStart = GetRealTicks();
    while (GetRealTicks() - nStart < HOLD_LIMIT_MS) {
        if (!s.bStuck && HasCloseReached()) return;
        usleep(1000);
    }
}
