// The `mossgrove` command starts the game program beside it: in the same
// process, with the same arguments, with the termination signals blocked
// (the program unblocks them once its handler is in place), and its exit
// status is the program's. A stand-in program beside a copy of the command
// (a link to cat, which leaves its signal mask alone) shows what it was
// given: it prints its own status file and the files it is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FrameTraceFile.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/XServer.h"

namespace {

namespace fs = std::filesystem;

class MossgroveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string strBuilt = GameBinaryDir() + "/mossgrove";
        if (!fs::exists(strBuilt) || BuiltGameProgram().empty()) GTEST_SKIP() << "the command is not built";
        strCommand = dir.File("mossgrove");
        fs::copy_file(strBuilt, strCommand);
        strProgramName = fs::path(BuiltGameProgram()).filename().string();
    }
    cTempDir dir;
    std::string strCommand;
    std::string strProgramName;
};

TEST_F(MossgroveCommand, StartsTheProgramBesideItWithItsArgumentsAndTheSignalsBlocked) {
    std::error_code ec;
    fs::create_symlink("/bin/cat", dir.File(strProgramName), ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(dir.WriteFile("one.txt", "[one]\n"));
    ASSERT_TRUE(dir.WriteFile("two words.txt", "[two words]\n"));
    struct CASE {
        std::vector<std::string> vArgs;
        int nStatus;
        std::string strErr;
    };
    const std::string strMissing = strCommand + ": missing.txt: No such file or directory\n";
    const CASE aCase[] = {
        {{"/proc/self/status", "one.txt", "two words.txt"}, 0, ""},
        // cat names itself by the first argument, the command's own path.
        {{"/proc/self/status", "one.txt", "missing.txt", "two words.txt"}, 1, strMissing},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.vArgs.size());
        cGameProcess run(strCommand, c.vArgs, {}, "run");
        EXPECT_EQ(run.Wait(60), c.nStatus);
        EXPECT_EQ(run.Err(), c.strErr);
        const std::string strOut = run.Out();
        EXPECT_EQ(strOut.substr(strOut.find("\n[") + 1), "[one]\n[two words]\n") << strOut;
        const size_t nPid = strOut.find("\nPid:\t");
        ASSERT_NE(nPid, std::string::npos) << strOut;
        EXPECT_EQ(std::atoi(strOut.c_str() + nPid + 6), run.Pid());
        // SIGHUP (1), SIGINT (2) and SIGTERM (15) are bits 0, 1 and 14.
        const size_t nMask = strOut.find("\nSigBlk:\t");
        ASSERT_NE(nMask, std::string::npos) << strOut;
        EXPECT_EQ(std::strtoull(strOut.c_str() + nMask + 9, nullptr, 16) & 0x4003ull, 0x4003ull) << strOut;
    }
}

TEST_F(MossgroveCommand, AMissingProgramBesideItIsSaidWithStatusOne) {
    cGameProcess run(strCommand, {"--help"}, {}, "run");
    EXPECT_EQ(run.Wait(60), 1);
    EXPECT_EQ(run.Out(), "");
    EXPECT_EQ(run.Err(), "mossgrove: cannot start the game program " + dir.File(strProgramName) +
                             ": No such file or directory\n");
}

}  // namespace

namespace {

// The game window is of the command's class, as the player started it, not
// of the program file the command starts; a class the environment names
// stays.
TEST(MossgroveWindow, TheWindowsClassIsTheCommandsName) {
    cXServer x(false);
    if (!x.Missing().empty()) GTEST_SKIP() << x.Missing();
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    const struct {
        const char* pszEnv;
        const char* pszClass;
    } acase[] = {{nullptr, "mossgrove,mossgrove"}, {"SDL_VIDEO_X11_WMCLASS=tester", "tester,tester"}};
    for (const auto& c : acase) {
        SCOPED_TRACE(c.pszEnv ? c.pszEnv : "no class named");
        std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=x11", x.DisplayEnv()};
        if (c.pszEnv) vEnv.push_back(c.pszEnv);
        cGameProcess run(strExe, {}, vEnv, "run");
        unsigned long nWindow = 0;
        ASSERT_TRUE(WaitUntil([&] { return (nWindow = x.FindWindow(run.Pid(), 640, 480, 0)) != 0; }, run))
            << "no game window\n" << run.Err();
        std::string strClass;
        EXPECT_TRUE(WaitUntil([&] { return (strClass = x.WindowClass(nWindow)) == c.pszClass; }, run)) << strClass;
        EXPECT_EQ(strClass, c.pszClass);
        run.Terminate();
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
    }
}

}  // namespace
