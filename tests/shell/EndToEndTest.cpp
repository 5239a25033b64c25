// Starts the real program on the demo project and ends it with a close
// request after a few hundred frames. A clean run is proven by what it
// leaves: the exit status, the frame count and scene it ended in (the
// report's last line), the window placement saved on a windowed close, and
// the lock given back. Also: a stage on the command line, a test play, a
// second copy, the usage and a folder the game cannot start in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Record.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "project/Scene.h"
#include "shell/WindowData.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/FrameTraceFile.h"
#include "support/HeldRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A run of the program in the current directory with the given video
// driver and arguments; standard output and error go to <tag>.out/.err.
class cGameRun : public cGameProcess {
public:
    cGameRun(const std::string& strExe, const char* pszVideoDriver, const std::vector<std::string>& vArgs,
             const std::string& strTag)
        : cGameProcess(strExe, vArgs, {std::string("SDL_VIDEODRIVER=") + pszVideoDriver}, strTag) {}
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }
    std::string Report() const { return ReadHostText(dir.File("Report_Game.txt")); }
    void CheckCleanReport() {
        std::string s = Report();
        EXPECT_NE(s.find("App : ver 854"), std::string::npos);
        for (const char* pszBad : {"失敗", "読み込めません", "err V[", "err L[", "メモリが不足"}) {
            EXPECT_EQ(s.find(SjisToUtf8(pszBad)), std::string::npos) << pszBad << "\n" << s;
        }
    }
    // The frames run and the scene at the end, from the report's last line.
    bool EndLine(unsigned* pnFrames, int* pnScene) {
        std::string s = Report();
        size_t at = s.rfind("App : end after ");
        if (at == std::string::npos) return false;
        return std::sscanf(s.c_str() + at, "App : end after %u frames in scene %d", pnFrames, pnScene) == 2;
    }
    // The lock file can be taken: the program gave it back.
    bool LockIsFree() {
        int fd = open(dir.File("Mossgrove.lock").c_str(), O_RDWR);
        if (fd < 0) return false;
        bool bFree = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return bFree;
    }
    // A clean windowed run of at least nFrames frames that ended in nScene
    // (-1: any scene).
    void CheckCleanRun(cGameRun& run, unsigned nFrames, int nScene) {
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        CheckCleanReport();
        unsigned nRan = 0;
        int nEndScene = -1;
        ASSERT_TRUE(EndLine(&nRan, &nEndScene)) << Report();
        EXPECT_GE(nRan, nFrames);
        EXPECT_LT(nRan, nFrames + 600) << "the close comes soon after the frame count is reached";
        if (nScene >= 0) {
            EXPECT_EQ(nEndScene, nScene);
        }
        // The demo runs in a window: its placement is saved on the close.
        nDataVer = DATA_VERSION;
        cWindowData w;
        w.m_nWidth = -1;
        ASSERT_EQ(w.Load("user_data\\Window.dat"), 1);
        EXPECT_GE(w.m_nWidth, 640);
        EXPECT_GE(w.m_nHeight, 480);
        EXPECT_EQ(w.m_bMaximized, 0);
        EXPECT_TRUE(LockIsFree());
    }
    cTempDir dir;
    std::string strExe;
};

TEST_F(EndToEnd, RunsHeadlessAndClosesCleanly) {
    cGameRun run(strExe, "dummy", {"--close-after-frames", "300"}, "run");
    CheckCleanRun(run, 300, -1);
    // The report names the sound device that was opened (the test runs use
    // SDL's dummy driver) and the soundfont that plays the MIDI music, or
    // why the music is silent.
    const std::string s = Report();
    EXPECT_NE(s.find("Audio device : dummy, "), std::string::npos) << s;
    EXPECT_TRUE(s.find("Midi soundfont : /") != std::string::npos ||
                s.find("MIDI music is silent") != std::string::npos)
        << s;
    // Its last line says that the run ended with every thread joined.
    std::string strLast = s.substr(0, s.find_last_not_of("\r\n") + 1);
    strLast = strLast.substr(strLast.rfind('\n') + 1);
    EXPECT_NE(strLast.find("App : end after "), std::string::npos) << strLast;
    EXPECT_NE(strLast.find("; every thread ended"), std::string::npos) << strLast;
}

// A soundfont named by MOSSGROVE_SOUNDFONT that is not there is not replaced
// in silence: standard error and the report name it and the soundfont the
// MIDI music plays with instead (the system's).
TEST_F(EndToEnd, NamesTheSoundFontPlayedInsteadOfAMissingOne) {
    const std::string strMissing = dir.File("no such.sf2");
    cGameProcess run(strExe, {"--close-after-frames", "100"},
                     {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_SOUNDFONT=" + strMissing}, "run");
    ASSERT_EQ(run.Wait(60), 0) << run.Err();
    const std::string s = Report();
    const size_t nUsed = s.find("Midi soundfont : /");
    if (nUsed == std::string::npos) GTEST_SKIP() << "no system soundfont to play instead:\n" << s;
    const std::string strUsed = s.substr(nUsed + 17, s.find('\n', nUsed) - nUsed - 17);
    EXPECT_NE(strUsed, strMissing);
    EXPECT_NE(run.Err().find("mossgrove: the soundfont " + strMissing + " (MOSSGROVE_SOUNDFONT) is not a file: MIDI music plays with " +
                             strUsed + " instead\n"),
              std::string::npos)
        << run.Err();
    EXPECT_NE(s.find("Midi soundfont " + strMissing + " (MOSSGROVE_SOUNDFONT) is not a file: " + strUsed + " plays instead\n"),
              std::string::npos)
        << s;
}

// On an X server of its own (xvfb-run): on a shared one another test's
// window may take the input focus, and an inactive game counts no frames.
TEST_F(EndToEnd, RunsInARealWindow) {
    if (!fs::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run for an X server of its own";
    cGameRun run("/usr/bin/xvfb-run", "x11",
                 {"-a", "-s", "-screen 0 1024x768x24", strExe, "--close-after-frames", "300"}, "run");
    CheckCleanRun(run, 300, -1);
}

// A stage file on the command line: the game starts on it (the numbered
// file is found) and is still playing it at the close.
TEST_F(EndToEnd, StartsOnAStageFromTheCommandLine) {
    cGameRun run(strExe, "dummy", {"--close-after-frames", "200", "data\\stg4\\c01-1.stg4"}, "run");
    CheckCleanRun(run, 200, SCENE_PLAY);
    EXPECT_EQ(run.Err().find("no stage file"), std::string::npos) << run.Err();
}

TEST_F(EndToEnd, SaysSoWhenTheStageFileDoesNotExist) {
    cGameRun run(strExe, "dummy", {"--close-after-frames", "200", "data\\stg4\\none.stg4"}, "run");
    EXPECT_EQ(run.Wait(60), 0);
    EXPECT_NE(run.Err().find("no stage file data\\stg4\\none.stg4"), std::string::npos) << run.Err();
    unsigned nRan = 0;
    int nScene = -1;
    ASSERT_TRUE(EndLine(&nRan, &nScene));
    EXPECT_NE(nScene, SCENE_PLAY);
}

// A stage file that is there but cannot be played: a damaged one (the
// start fails, saying so and why) and one without the number stage files
// are read by (the title starts, saying why the file was not played).
// Neither is called missing.
TEST_F(EndToEnd, SaysWhyAStageFileThatExistsCannotBeRead) {
    ASSERT_TRUE(dir.WriteFile("data/stg4/bad.stg4_000", std::string("not a stage at all")));
    cGameRun bad(strExe, "dummy", {"--close-after-frames", "200", "data\\stg4\\bad.stg4"}, "bad");
    EXPECT_EQ(bad.Wait(60), 1);
    EXPECT_NE(bad.Err().find("stage file data\\stg4\\bad.stg4_000 could not be read: it is damaged or not a stage file"),
              std::string::npos)
        << bad.Err();
    EXPECT_NE(Report().find("bad.stg4_000: the stage file could not be read"), std::string::npos) << Report();
    EXPECT_EQ(bad.Err().find("no stage file"), std::string::npos) << bad.Err();

    fs::copy_file(dir.File("data/stg4/m01.stg4_000"), dir.File("data/stg4/plain.stg4"));
    cGameRun plain(strExe, "dummy", {"--close-after-frames", "200", "data\\stg4\\plain.stg4"}, "plain");
    EXPECT_EQ(plain.Wait(60), 0);
    EXPECT_NE(plain.Err().find("stage file data\\stg4\\plain.stg4 could not be read: stages are read from their "
                               "numbered files (data\\stg4\\plain.stg4_000 and later)"),
              std::string::npos)
        << plain.Err();
    EXPECT_EQ(plain.Err().find("no stage file"), std::string::npos) << plain.Err();

    // A file of another extension: the numbered names looked for take the
    // stage's.
    cGameRun ini(strExe, "dummy", {"--close-after-frames", "200", "System.ini"}, "ini");
    EXPECT_EQ(ini.Wait(60), 0);
    EXPECT_NE(ini.Err().find("stage file System.ini could not be read: stages are read from their numbered files "
                             "(System.stg4_000 and later)"),
              std::string::npos)
        << ini.Err();
}

// A test play started by the editor: the stage is played and the close asks
// nothing.
TEST_F(EndToEnd, RunsATestPlay) {
    cGameRun run(strExe, "dummy", {"--test-play", "--close-after-frames", "200", "data\\stg4\\c02-1.stg4"}, "run");
    CheckCleanRun(run, 200, SCENE_PLAY);
    EXPECT_EQ(run.Err().find("message box"), std::string::npos) << run.Err();
}

// A second copy in the same folder asks whether to restart; answered
// headless with its default ("Yes"), it asks the first copy to close, which
// ends well, and starts in its place.
TEST_F(EndToEnd, ASecondCopyRestartsTheGame) {
    cGameRun first(strExe, "dummy", {"--close-after-frames", "100000"}, "first");
    // The first copy holds the lock once it has started: it writes its
    // process id into the lock file. Waited for by reading, not by trying the
    // lock, so that the probe cannot hold it at the moment the copy tries.
    // Each step waits for its event however long a loaded machine takes,
    // for as long as the first copy runs.
    ASSERT_TRUE(WaitUntil([&] { return !ReadHostFile(dir.File("Mossgrove.lock")).empty(); }, first)) << first.Err();
    ASSERT_TRUE(first.Running()) << first.Err();
    ASSERT_FALSE(LockIsFree());
    ASSERT_TRUE(WaitUntil([&] { return Report().find("Scene : ") != std::string::npos; }, first))
        << first.Err() << Report();
    cGameRun second(strExe, "dummy", {"--close-after-frames", "10"}, "second");
    // The first copy was asked to close from outside: no question, no error.
    EXPECT_EQ(first.Wait(60), 0) << first.Err();
    EXPECT_EQ(second.Wait(60), 0) << second.Err();
    EXPECT_NE(second.Err().find(SjisToUtf8("既に起動しています")), std::string::npos) << second.Err();
    EXPECT_EQ(second.Err().find("another copy"), std::string::npos) << second.Err();
    // The report is the second copy's own, from its start to its end.
    CheckCleanReport();
    unsigned nRan = 0;
    int nScene = -1;
    EXPECT_TRUE(EndLine(&nRan, &nScene)) << Report();
    EXPECT_GE(nRan, 10u);
    EXPECT_TRUE(LockIsFree());
}

// "Yes" to the second copy's question leaves the game running also when
// the first copy is slow to end: here it stands in a long step of its
// start-up (held there past its close), so it ends only when its own close
// bound runs out, ten seconds after the second copy asked. The second copy
// waits for that, takes the lock and plays; it neither gives up with
// "プログラムの終了に失敗しました。" nor starts beside the first.
TEST_F(EndToEnd, ASecondCopyWaitsForAFirstCopyThatIsSlowToEnd) {
    std::vector<std::string> vEnv = HoldEnv("sound,stuck", dir.File("note.txt"));
    vEnv.push_back("SDL_VIDEODRIVER=dummy");
    cGameProcess first(strExe, {"--close-after-frames", "100000"}, vEnv, "first");
    ASSERT_TRUE(WaitForStep(dir.File("note.txt"), "sound", first)) << first.Err();
    ASSERT_FALSE(LockIsFree());
    cGameRun second(strExe, "dummy", {"--close-after-frames", "10"}, "second");
    // The first copy ends at its close bound, with no error of its run.
    EXPECT_EQ(first.Wait(60), 0) << first.Err();
    EXPECT_NE(first.Err().find("did not end within its bound"), std::string::npos) << first.Err();
    EXPECT_EQ(second.Wait(60), 0) << second.Err();
    EXPECT_NE(second.Err().find(SjisToUtf8("既に起動しています")), std::string::npos) << second.Err();
    EXPECT_EQ(second.Err().find(SjisToUtf8("プログラムの終了に失敗しました。")), std::string::npos) << second.Err();
    EXPECT_EQ(second.Err().find("another copy"), std::string::npos) << second.Err();
    // The second copy played its frames and gave the lock back.
    unsigned nRan = 0;
    int nScene = -1;
    EXPECT_TRUE(EndLine(&nRan, &nScene)) << Report();
    EXPECT_GE(nRan, 10u);
    EXPECT_TRUE(LockIsFree());
}

// While the second copy waits for the first, a close asked of it (a
// termination signal) ends the wait and the run quietly, with status 0: no
// box that the first copy did not end, and no waiting out its own bound. The
// lock here is held by a process that takes the request to close without
// closing (it tells the test it was asked, on a pipe), so that only the
// second copy's own signal can end its wait.
int fdAsked = -1;
void TellAsked(int) {
    const char c = 'x';
    [[maybe_unused]] const ssize_t n = write(fdAsked, &c, 1);
}

TEST_F(EndToEnd, ASecondCopyAskedToCloseWhileItWaitsEndsAtOnce) {
    const int fd = open(dir.File("Mossgrove.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    int aAsked[2];
    ASSERT_EQ(pipe(aAsked), 0);
    const pid_t nHolder = fork();
    ASSERT_GE(nHolder, 0);
    if (nHolder == 0) {
        close(aAsked[0]);
        fdAsked = aAsked[1];
        signal(SIGTERM, TellAsked);
        for (int i = 0; i < 1200; i++) usleep(100000);
        _exit(0);
    }
    close(aAsked[1]);
    const std::string strPid = std::to_string(nHolder) + "\n";
    ASSERT_EQ(pwrite(fd, strPid.data(), strPid.size(), 0), static_cast<ssize_t>(strPid.size()));
    cGameRun second(strExe, "dummy", {"--close-after-frames", "10"}, "second");
    // The question was answered (headless, "Yes"): the second copy has
    // asked the holder to close once the holder has the request, and waits.
    ASSERT_TRUE(WaitUntil([&] {
        pollfd pfd{aAsked[0], POLLIN, 0};
        return poll(&pfd, 1, 0) == 1;
    }, second)) << "the holder was never asked to close\n" << second.Err();
    EXPECT_NE(second.Err().find(SjisToUtf8("既に起動しています")), std::string::npos) << second.Err();
    ASSERT_TRUE(second.Running()) << second.Err();
    second.Terminate();
    EXPECT_EQ(second.Wait(60), 0) << second.Err();
    EXPECT_EQ(second.Err().find("did not end within its bound"), std::string::npos) << second.Err();
    EXPECT_EQ(second.Err().find(SjisToUtf8("プログラムの終了に失敗しました。")), std::string::npos) << second.Err();
    kill(nHolder, SIGKILL);
    waitpid(nHolder, nullptr, 0);
    close(aAsked[0]);
    close(fd);
}

TEST_F(EndToEnd, UsageAndCommandLineErrors) {
    cGameRun help(strExe, "dummy", {"--help"}, "help");
    EXPECT_EQ(help.Wait(30), 0);
    for (const char* psz : {"STAGEFILE", "--test-play", "--close-after-frames N", "--help"})
        EXPECT_NE(help.Out().find(psz), std::string::npos) << psz;
    EXPECT_FALSE(fs::exists(dir.File("Report_Game.txt"))) << "--help starts nothing";
    cGameRun bad(strExe, "dummy", {"--bogus"}, "bad");
    EXPECT_EQ(bad.Wait(30), 2);
    EXPECT_NE(bad.Err().find("unknown option --bogus"), std::string::npos) << bad.Err();
    EXPECT_NE(bad.Err().find("usage:"), std::string::npos);
    cGameRun count(strExe, "dummy", {"--close-after-frames"}, "count");
    EXPECT_EQ(count.Wait(30), 2);
    EXPECT_NE(count.Err().find("--close-after-frames needs"), std::string::npos) << count.Err();
}

// A folder that holds no game: the data folder cannot be made from a
// default one; the box is answered headless and shown on standard error,
// and the exit status says the game did not start.
TEST_F(EndToEnd, AFailedStartUpExitsWithAFailureStatus) {
    cTempDir empty;
    cGameRun run(strExe, "dummy", {"--close-after-frames", "10"}, "empty");
    EXPECT_EQ(run.Wait(60), 1);
    EXPECT_NE(run.Err().find("[message box, headless]"), std::string::npos) << run.Err();
    EXPECT_NE(run.Err().find(SjisToUtf8("「data」フォルダの作成に失敗")), std::string::npos) << run.Err();
    EXPECT_NE(run.Err().find("could not start"), std::string::npos) << run.Err();
}

}  // namespace
