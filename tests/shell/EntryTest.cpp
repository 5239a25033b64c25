// The program started directly, without a display and with nothing of a
// desktop in its environment: what it writes to the terminal is its own,
// not the complaint of a video or sound library probed on the way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// A line the program itself writes to standard error.
bool IsOwnLine(const std::string& s) {
    for (const char* pszStart : {"mossgrove: ", "[message box", "no sound device: "})
        if (s.rfind(pszStart, 0) == 0) return true;
    return false;
}

TEST(Entry, WithoutADisplayNothingForeignIsWrittenToTheTerminal) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    // Only a path and a home: no DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR or
    // SDL driver, and the sound device the machine has.
    const char* pszPath = std::getenv("PATH");
    const char* pszHome = std::getenv("HOME");
    std::vector<std::string> vEnv = {std::string("PATH=") + (pszPath ? pszPath : "/usr/bin:/bin"),
                                     std::string("HOME=") + (pszHome ? pszHome : dir.Path())};
    // The sanitizers' own settings stay what the test run has.
    for (const char* pszName : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* psz = std::getenv(pszName)) vEnv.push_back(std::string(pszName) + "=" + psz);
    std::vector<char*> envp;
    for (std::string& s : vEnv) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> vArgs = {strExe, "--close-after-frames", "30"};
    std::vector<char*> argv;
    for (std::string& s : vArgs) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string strErr = dir.File("run.err");
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, strExe.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    // A run that does not end is stopped after a generous while.
    int nStatus = 0;
    const uint32_t nStart = GetRealTicks();
    while (waitpid(pid, &nStatus, WNOHANG) == 0) {
        if (GetRealTicks() - nStart > 60000) {
            kill(pid, SIGKILL);   // the child this test started, and only it
            waitpid(pid, &nStatus, 0);
            FAIL() << "the run did not end";
        }
        SleepMs(20);
    }
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
    const std::string strText = ReadHostText(strErr);
    std::istringstream in(strText);
    std::string strLine;
    while (std::getline(in, strLine)) EXPECT_TRUE(IsOwnLine(strLine)) << strLine << "\n(all of it:)\n" << strText;
    // It ran headless to its unattended close.
    EXPECT_NE(ReadHostText(dir.File("Report_Game.txt")).find("App : end after "), std::string::npos);
}

}  // namespace
