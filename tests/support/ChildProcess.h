#pragma once
// A program a test starts (the game, a virtual X server, its window
// manager, a key-pressing tool), tied to the test program's life: when the
// test program ends in any way, killed by a time limit too, the child gets
// SIGKILL, so that no game or server of a test outlives it and goes on
// loading the machine.
#include <sys/types.h>

// Where the child's files go: a non-null path sends its standard input,
// output or error to that file (output files made anew); nFdThree >= 0 is
// passed to it as its file 3.
struct CHILDFILES {
    const char* pszIn = nullptr;
    const char* pszOut = nullptr;
    const char* pszErr = nullptr;
    int nFdThree = -1;
};

// Starts pszPath with argv and envp (each ending in a null pointer). The
// child's pid, or 0 when it could not be started.
pid_t SpawnTiedChild(const char* pszPath, char* const argv[], char* const envp[], const CHILDFILES& files = {});
