#pragma once
/* The termination signals that ask the program for a close (SIGTERM,
 * SIGINT, SIGHUP), as one set. Plain C: the `mossgrove` command, which
 * blocks them before it starts the program, is built from C with the C
 * library alone, and the program installs its handler for the same set. */
#include <signal.h>

static inline void CloseSignalSet(sigset_t* pSet)
{
    sigemptyset(pSet);
    sigaddset(pSet, SIGTERM);
    sigaddset(pSet, SIGINT);
    sigaddset(pSet, SIGHUP);
}
