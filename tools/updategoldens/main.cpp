// Rewrites the reference pictures of the play tests (tests/play/golden), the
// full-colour title frames and the palette project's keyed frame
// (tests/shell/golden) and
// the state hashes of the demo's golden replays (demo_*_hashes.txt) on
// purpose: runs the golden-frame and golden-replay tests of a build with the
// update switch set, so they write what they see instead of comparing it.
// Look at the new pictures and hashes before committing them.
//
//   updategoldens <build folder>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Runs one test program of the build folder with a filter; true when it passed.
static bool RunTests(const std::string& strTest, const char* pszFilter) {
    if (access(strTest.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "updategoldens: no test program %s (build it first)\n", strTest.c_str());
        return false;
    }
    const std::string strFilter = std::string("--gtest_filter=") + pszFilter;
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        execl(strTest.c_str(), strTest.c_str(), strFilter.c_str(), static_cast<char*>(nullptr));
        std::perror("exec");
        _exit(127);
    }
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) < 0 || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        std::fprintf(stderr, "updategoldens: %s failed; the pictures may be incomplete\n", strTest.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <build folder>\n", argv[0]);
        return 2;
    }
    setenv("MOSSGROVE_UPDATE_GOLDEN", "1", 1);
    const std::string strDir = argv[1];
    if (!RunTests(strDir + "/tests/test_play", "GoldenFrames.*:GoldenReplay.*")) return 1;
    if (!RunTests(strDir + "/tests/test_shell", "FullColourTitle.*:PaletteKey.*")) return 1;
    std::printf("reference pictures written to tests/play/golden and tests/shell/golden; check them before committing\n");
    return 0;
}
