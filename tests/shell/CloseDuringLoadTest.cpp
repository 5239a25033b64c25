// A close that arrives while the first scene loads its pictures, through
// the real program without a display on a copy of the demo: the scene's
// first picture is a named pipe, so the program waits inside its load until
// the test feeds the picture. The termination signal comes while it waits;
// once the close has been taken the picture is fed, the load gives up
// before its next picture, and the run ends as the player asked: status 0,
// no error line, no error in the report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    auto v = ReadHostFile(path);
    return std::string(v.begin(), v.end());
}

// Opens the pipe for writing once the program has opened it for reading
// (the open is refused while nobody reads). -1 when that did not happen
// within nMs or the program ended.
int OpenWhenRead(const std::string& strPipe, unsigned nMs, cGameProcess& run) {
    const uint32_t nStart = GetTicks();
    while (GetTicks() - nStart < nMs && run.Running()) {
        const int fd = open(strPipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        SleepMs(2);
    }
    return -1;
}

bool WriteAll(int fd, const std::vector<uint8_t>& v) {
    size_t nDone = 0;
    while (nDone < v.size()) {
        const ssize_t n = write(fd, v.data() + nDone, v.size() - nDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

TEST(CloseDuringLoad, ASignalWhileTheFirstSceneLoadsEndsTheRunCleanly) {
    struct CASE {
        const char* pszWhat;
        std::vector<std::string> vArgs;
        const char* pszPicture;   // the scene's first picture
        const char* pszScene;     // the report's line of the scene that loads
    };
    const CASE aCase[] = {
        {"the title", {}, "bmp/Title.bmp", "Scene : 0"},
        {"a stage started from the command line", {"data\\stg4\\m02.stg4"}, "bmp/Block.bmp", "Scene : 4"},
    };
    // A reader that gives up early must not end the test.
    signal(SIGPIPE, SIG_IGN);
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        const std::string strPipe = dir.File(c.pszPicture);
        const std::vector<uint8_t> vPicture = ReadHostFile(strPipe);
        ASSERT_FALSE(vPicture.empty());
        ASSERT_TRUE(fs::remove(strPipe));
        ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);

        cGameProcess run(strExe, c.vArgs, {"SDL_VIDEODRIVER=dummy"}, "run");
        int fd = OpenWhenRead(strPipe, 60000, run);
        ASSERT_GE(fd, 0) << "the program never read the picture\n" << run.Err();
        // The scene has begun and waits inside its load.
        const std::string strBefore = ReadText(dir.File("Report_Game.txt"));
        EXPECT_NE(strBefore.find(c.pszScene), std::string::npos) << strBefore;
        EXPECT_EQ(strBefore.find("close asked"), std::string::npos) << strBefore;

        run.Terminate();
        const uint32_t nStart = GetTicks();
        while (GetTicks() - nStart < 10000 &&
               ReadText(dir.File("Report_Game.txt")).find("close asked") == std::string::npos)
            SleepMs(5);
        ASSERT_NE(ReadText(dir.File("Report_Game.txt")).find("close asked"), std::string::npos);
        // The close has told the game thread to stop. The picture becomes a
        // plain file again for any later read, and the read under way gets
        // its bytes (well within the time the close gives a thread to end).
        SleepMs(100);
        ASSERT_TRUE(dir.WriteFile("picture.bmp", vPicture));
        fs::rename(dir.File("picture.bmp"), strPipe);
        EXPECT_TRUE(WriteAll(fd, vPicture));
        close(fd);
        EXPECT_EQ(run.Wait(30), 0) << run.Err();
        EXPECT_EQ(run.Err().find("ended on an error"), std::string::npos) << run.Err();
        const std::string strReport = ReadText(dir.File("Report_Game.txt"));
        EXPECT_EQ(strReport.find("refused"), std::string::npos) << strReport;
        EXPECT_NE(strReport.find("every thread ended"), std::string::npos) << strReport;
    }
}

}  // namespace
