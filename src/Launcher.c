/* The `mossgrove` command. It blocks the termination signals, then replaces
 * itself with the game program beside it (same process, same arguments,
 * same environment). The program starts with the signals blocked: one sent
 * while the dynamic loader maps its libraries (a long time on a loaded
 * machine) waits until the program's own handler is in place, which then
 * unblocks them and takes it as a close. A signal can no longer end the run
 * on the spot at any moment of its start.
 *
 * It links the C library alone (statically where it can), so that the time
 * from its start to the block is that of a small program. */
#define _GNU_SOURCE
#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/CloseSignalSet.h"

#ifndef MOSSGROVE_PLAYER_NAME
#error "MOSSGROVE_PLAYER_NAME names the game program beside this command"
#endif

int main(int argc, char** argv)
{
    sigset_t set;
    CloseSignalSet(&set);
    sigprocmask(SIG_BLOCK, &set, NULL);
    (void)argc;

    /* The game program is the file beside this command. */
    char szPath[PATH_MAX];
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof szPath);
    if (nLength <= 0 || (size_t)nLength >= sizeof szPath) {
        fprintf(stderr, "mossgrove: cannot find its own folder (/proc/self/exe): %s\n",
                nLength < 0 ? strerror(errno) : "the path is too long");
        return 1;
    }
    szPath[nLength] = 0;
    char* pSlash = strrchr(szPath, '/');
    const size_t nFolder = pSlash ? (size_t)(pSlash - szPath) + 1 : 0;
    if (nFolder + sizeof MOSSGROVE_PLAYER_NAME > sizeof szPath) {
        fprintf(stderr, "mossgrove: the path of its folder is too long\n");
        return 1;
    }
    memcpy(szPath + nFolder, MOSSGROVE_PLAYER_NAME, sizeof MOSSGROVE_PLAYER_NAME);

    execv(szPath, argv);
    fprintf(stderr, "mossgrove: cannot start the game program %s: %s\n", szPath, strerror(errno));
    return 1;
}
