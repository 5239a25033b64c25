// What stands at a name the program writes, or at the key script it is
// told to read, and is not a regular file (a folder, a named pipe with or
// without a writer, a socket, a link to a device) never holds the run: the
// real program without a display on a copy of the demo. A report that cannot
// be made ends the run at once with status 1 and says so on standard error;
// a key script that cannot be read ends it with status 2. A run that waits
// on the entry is stopped by the safety time-out and fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/NonRegularFiles.h"
#include "support/TempDir.h"

namespace {

const eSpecialEntry ALL_ENTRIES[] = {SPECIAL_FOLDER, SPECIAL_PIPE, SPECIAL_PIPE_IDLE_WRITER, SPECIAL_SOCKET,
                                     SPECIAL_DEVICE};

class RefusedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }
    cTempDir dir;
    std::string strExe;
    // A writer that finds nobody reading must not end the test.
    struct IGNOREPIPE {
        void (*pfnBefore)(int) = signal(SIGPIPE, SIG_IGN);
        ~IGNOREPIPE() { signal(SIGPIPE, pfnBefore); }
    } ignore;
};

TEST_F(RefusedWrites, AReportThatIsNotARegularFileEndsTheRunAtOnceWithStatusOne) {
    for (eSpecialEntry e : ALL_ENTRIES) {
        SCOPED_TRACE(SpecialEntryName(e));
        cSpecialEntry entry(e, dir.File("Report_Game.txt"));
        ASSERT_TRUE(entry.Made());
        struct stat before;
        ASSERT_EQ(lstat(dir.File("Report_Game.txt").c_str(), &before), 0);
        cGameProcess run(strExe, {"--close-after-frames", "60"}, {"SDL_VIDEODRIVER=dummy"}, "run");
        EXPECT_EQ(run.Wait(60), 1) << run.Err();   // -1: it waited on the entry
        EXPECT_NE(run.Err().find("mossgrove: cannot create the report log " + dir.File("Report_Game.txt") +
                                 ": something that is not a regular file has its name\n"),
                  std::string::npos)
            << run.Err();
        struct stat after;
        ASSERT_EQ(lstat(dir.File("Report_Game.txt").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << "the entry is left as it was";
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry is left as it was";
    }
}

TEST_F(RefusedWrites, AKeyScriptThatIsNotARegularFileEndsTheRunWithStatusTwo) {
    for (eSpecialEntry e : ALL_ENTRIES) {
        SCOPED_TRACE(SpecialEntryName(e));
        cSpecialEntry entry(e, dir.File("keys.txt"));
        ASSERT_TRUE(entry.Made());
        cGameProcess run(strExe, {"--close-after-frames", "60"},
                         {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt")}, "run");
        EXPECT_EQ(run.Wait(60), 2) << run.Err();   // -1: it waited on the entry
        EXPECT_NE(run.Err().find("mossgrove: input script " + dir.File("keys.txt") + ": cannot be read\n"),
                  std::string::npos)
            << run.Err();
    }
}

}  // namespace
