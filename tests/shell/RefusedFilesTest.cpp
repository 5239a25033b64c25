// A file the program reads that is not a regular file (a named pipe with or
// without a writer, a socket) is refused at once, the way a folder in its
// place is: through the real program without a display on a copy of the
// demo, for the stage named on the command line, System.ini, System.dat and
// Option.dat. Each run must end with the folder's status, the folder's lines
// on standard error and the folder's error lines in the report; a run that
// waits on the pipe is stopped by the safety time-out and fails.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/NonRegularFiles.h"
#include "support/TempDir.h"

namespace {

// The report's lines that tell of a failure.
std::string ErrorLines(const std::string& strReport) {
    std::istringstream in(strReport);
    std::string strLine, strOut;
    while (std::getline(in, strLine))
        if (strLine.find(SjisToUtf8("失敗")) != std::string::npos) strOut += strLine + "\n";
    return strOut;
}

struct OUTCOME {
    int nStatus = -3;
    std::string strErr;
    std::string strErrors;   // the report's error lines
};

TEST(RefusedFiles, WhatIsNotARegularFileIsRefusedAtOnceAsAFolderIs) {
    struct TARGET {
        const char* pszWhat;
        const char* pszPath;   // in the game folder
        std::vector<std::string> vArgs;
    };
    const TARGET aTarget[] = {
        {"the stage on the command line", "data/stg4/odd.stg4_000", {"data\\stg4\\odd.stg4"}},
        {"System.ini", "System.ini", {}},
        {"System.dat", "data/System.dat", {}},
        {"Option.dat", "user_data/Option.dat", {}},
    };
    // A reader that gives up on a pipe must not end the test.
    struct IGNOREPIPE {
        void (*pfnBefore)(int) = signal(SIGPIPE, SIG_IGN);
        ~IGNOREPIPE() { signal(SIGPIPE, pfnBefore); }
    } ignore;
    for (const TARGET& t : aTarget) {
        SCOPED_TRACE(t.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        std::vector<std::string> vArgs = t.vArgs;
        vArgs.insert(vArgs.end(), {"--close-after-frames", "60"});
        auto Run = [&](eSpecialEntry e) {
            cSpecialEntry entry(e, dir.File(t.pszPath));
            EXPECT_TRUE(entry.Made());
            std::remove(dir.File("Report_Game.txt").c_str());
            cGameProcess run(strExe, vArgs, {"SDL_VIDEODRIVER=dummy"}, "run");
            OUTCOME o;
            o.nStatus = run.Wait(60);   // -1: stopped after waiting on the entry
            o.strErr = run.Err();
            o.strErrors = ErrorLines(ReadHostText(dir.File("Report_Game.txt")));
            return o;
        };
        const OUTCOME folder = Run(SPECIAL_FOLDER);
        ASSERT_GE(folder.nStatus, 0) << folder.strErr;
        for (eSpecialEntry e : {SPECIAL_PIPE, SPECIAL_PIPE_IDLE_WRITER, SPECIAL_SOCKET}) {
            SCOPED_TRACE(SpecialEntryName(e));
            const OUTCOME o = Run(e);
            EXPECT_EQ(o.nStatus, folder.nStatus) << o.strErr;
            EXPECT_EQ(o.strErr, folder.strErr);
            EXPECT_EQ(o.strErrors, folder.strErrors);
        }
    }
}

}  // namespace
