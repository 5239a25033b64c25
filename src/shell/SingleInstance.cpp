#include "shell/SingleInstance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "shell/Entry.h"

namespace {
const char* const LOCK_FILE = "Mossgrove.lock";
// How long the second copy waits for the first to end once asked: as long as
// the first copy's close may take. It usually ends within a tenth of a
// second; one caught in a long step of its start-up or in a wait of the
// window system ends when its own close bound runs out. So "Yes" always
// leaves the game running, as a restart should; only a copy that does not
// run at all (a stopped process) is still there after this, and the second
// copy does not start beside it.
constexpr unsigned FIRST_COPY_END_MS = CLOSE_SIGNAL_BOUND_SECONDS * 1000u + 2000u;
}  // namespace

eInstanceResult AcquireSingleInstance(IInstanceLock& lock) {
    if (lock.TryLock()) return INSTANCE_OWNED;
    // A plain yes/no question: "Yes", the restart, is the button that Enter
    // and Space take.
    int r = GetMessageBoxService().Show(
        "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
        "二重起動", MB_YESNO);
    if (r != IDYES) return INSTANCE_DECLINED;
    int nPid = lock.GetHolder();
    if (nPid <= 0) return INSTANCE_UNLOCKED;
    if (!lock.AskToClose(nPid) || !lock.WaitForRelease(FIRST_COPY_END_MS)) {
        // A close asked of this copy while it waits ends the wait: no box.
        if (WasCloseSignalled()) return INSTANCE_DECLINED;
        GetMessageBoxService().Show("プログラムの終了に失敗しました。", "二重起動", MB_OK);
        return INSTANCE_FAILED;
    }
    return INSTANCE_OWNED;
}

cFileInstanceLock::~cFileInstanceLock() { Unlock(); }

bool cFileInstanceLock::TryLock() {
    if (m_fd < 0) {
        std::string strPath = HostPath(LOCK_FILE);
        m_fd = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) return true;   // a folder we cannot write to: no guard, but no refusal either
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0) return false;
    char szPid[32];
    int n = snprintf(szPid, sizeof szPid, "%d\n", static_cast<int>(getpid()));
    if (ftruncate(m_fd, 0) == 0 && n > 0) {
        ssize_t w = pwrite(m_fd, szPid, static_cast<size_t>(n), 0);
        (void)w;
    }
    return true;
}

int cFileInstanceLock::GetHolder() {
    if (m_fd < 0) return 0;
    char szPid[32] = {};
    ssize_t n = pread(m_fd, szPid, sizeof szPid - 1, 0);
    if (n <= 0) return 0;
    long nPid = strtol(szPid, nullptr, 10);
    return nPid > 0 && nPid < 0x7FFFFFFF && nPid != getpid() ? static_cast<int>(nPid) : 0;
}

bool cFileInstanceLock::AskToClose(int nPid) {
    return nPid > 0 && kill(nPid, SIGTERM) == 0;
}

bool cFileInstanceLock::WaitForRelease(unsigned nMs) {
    uint32_t nStart = GetTicks();
    for (;;) {
        if (TryLock()) return true;
        if (GetTicks() - nStart >= nMs || WasCloseSignalled()) return false;
        SleepMs(10);
    }
}

void cFileInstanceLock::Unlock() {
    if (m_fd < 0) return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}
