#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// In the child, between fork and exec: only calls that are safe there.
bool Redirect(const char* pszFile, int nFd, int nFlags) {
    if (!pszFile) return true;
    const int fd = open(pszFile, nFlags, 0644);
    if (fd < 0) return false;
    const bool bOk = dup2(fd, nFd) == nFd;
    if (fd != nFd) close(fd);
    return bOk;
}
}  // namespace

pid_t SpawnTiedChild(const char* pszPath, char* const argv[], char* const envp[], const CHILDFILES& files) {
    // An exec that fails says so through this pipe, which a successful exec
    // closes: the child is then taken in and no pid is given.
    int afd[2];
    if (pipe2(afd, O_CLOEXEC) != 0) return 0;
    const pid_t pidParent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(afd[0]);
        close(afd[1]);
        return 0;
    }
    if (pid > 0) {
        close(afd[1]);
        int nErr = 0;
        ssize_t n;
        while ((n = read(afd[0], &nErr, sizeof nErr)) < 0 && errno == EINTR) {
        }
        close(afd[0]);
        if (n == 0) return pid;
        int nStatus = 0;
        while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
        }
        return 0;
    }
    close(afd[0]);
    auto fail = [&] {
        const int nErr = errno;
        (void)!write(afd[1], &nErr, sizeof nErr);
        _exit(127);
    };
    // The signal comes when the thread that started the child ends: tests
    // start their programs from the thread that runs the test, which ends
    // with the test program.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != pidParent) fail();
    if (files.nFdThree >= 0 && dup2(files.nFdThree, 3) != 3) fail();
    if (!Redirect(files.pszIn, 0, O_RDONLY) || !Redirect(files.pszOut, 1, O_WRONLY | O_CREAT | O_TRUNC) ||
        !Redirect(files.pszErr, 2, O_WRONLY | O_CREAT | O_TRUNC))
        fail();
    execve(pszPath, argv, envp);
    fail();
    return 0;
}
