// What the real program tells the player while it starts: a machine without
// a sound device is named once, in the program's own words, and the game
// runs silent; of two missing project files the box names the one read
// first; a project file cut short is played with what it holds and named
// once in the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The lines of a text, without their line feeds.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < s.size()) {
        size_t end = s.find('\n', at);
        if (end == std::string::npos) end = s.size();
        v.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return v;
}

class StartUpMessages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    }
    cTempDir dir;
    std::string strExe;
};

// Each run asks for a sound driver that cannot play: ALSA with a
// configuration that defines no device (so whatever sound card the machine
// has, ALSA's open fails and its library has errors to print), and a driver
// SDL does not have. Both the music and the sound effects try the device;
// the player is told once, the library's own lines stay out of the terminal
// (they go to the run log), and the game plays on without sound.
TEST_F(StartUpMessages, NoSoundDeviceIsSaidOnce) {
    ASSERT_TRUE(dir.WriteFile("no-devices.conf", std::string("\n")));
    struct CASE {
        const char* pszName;
        std::vector<std::string> vEnv;
        bool bLibraryLines;   // ALSA had errors to give
    };
    const CASE cases[] = {
        {"alsa", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=" + dir.File("no-devices.conf")},
         true},
        {"none", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        cGameProcess run(strExe, {"--close-after-frames", "60"}, c.vEnv, c.pszName);
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        int nSaid = 0;
        for (const std::string& strLine : Lines(run.Err())) {
            if (strLine == "no sound device: playing without sound") nSaid++;
            EXPECT_EQ(strLine.find("ALSA lib"), std::string::npos) << run.Err();
        }
        EXPECT_EQ(nSaid, 1) << run.Err();
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        EXPECT_NE(strReport.find("; the game is silent"), std::string::npos) << strReport;
        if (c.bLibraryLines) {
            EXPECT_NE(strReport.find("Audio library : ALSA "), std::string::npos) << strReport;
        }
        EXPECT_NE(strReport.find("App : end after "), std::string::npos) << strReport;
    }
}

// Neither the world map nor the common palette is there: the one box, shown
// headless on standard error, names the world map, and the game does not
// start.
TEST_F(StartUpMessages, TheFirstMissingProjectFileIsNamed) {
    ASSERT_TRUE(fs::remove(dir.File("data/WorldMap.dat")));
    ASSERT_TRUE(fs::remove(dir.File("data/CommonPalette.cplt4")));
    cGameProcess run(strExe, {"--close-after-frames", "10"}, {"SDL_VIDEODRIVER=dummy"}, "missing");
    EXPECT_EQ(run.Wait(60), 1);
    EXPECT_NE(run.Err().find(SjisToUtf8("data\\WorldMap.dat のロードに失敗！")), std::string::npos) << run.Err();
    EXPECT_EQ(run.Err().find("CommonPalette"), std::string::npos) << run.Err();
}

// The player never writes the project's own files: a database list,
// System.dat, WorldMap.dat or the common palette cut 3 bytes short starts
// without a box, plays a stage, ends with status 0, and the report names
// the file once.
TEST_F(StartUpMessages, ACutProjectFileIsPlayedAndNamedOnce) {
    const struct {
        const char* pszFile;   // in the game folder
        const char* pszName;   // as the report names it
    } cases[] = {
        {"data/database/Sound.dat", "data\\database\\Sound.dat"},
        {"data/System.dat", "data\\System.dat"},
        {"data/WorldMap.dat", "data\\WorldMap.dat"},
        {"data/CommonPalette.cplt4", "data\\CommonPalette.cplt4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        const std::vector<uint8_t> vWhole = ReadHostFile(dir.File(c.pszFile));
        ASSERT_GT(vWhole.size(), 3u);
        ASSERT_TRUE(dir.WriteFile(c.pszFile, std::vector<uint8_t>(vWhole.begin(), vWhole.end() - 3)));
        cGameProcess run(strExe, {"--close-after-frames", "120", "data\\stg4\\m01.stg4"}, {"SDL_VIDEODRIVER=dummy"},
                         "cut");
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        EXPECT_EQ(run.Err().find(SjisToUtf8("の読み込みに失敗")), std::string::npos) << run.Err();
        EXPECT_EQ(run.Err().find(SjisToUtf8("のロードに失敗")), std::string::npos) << run.Err();
        const std::string strReport = ReadHostText(dir.File("Report_Game.txt"));
        size_t nNamed = 0;
        for (const std::string& strLine : Lines(strReport)) {
            if (strLine.find(std::string("Data file ") + c.pszName + " is cut short") != std::string::npos) nNamed++;
        }
        EXPECT_EQ(nNamed, 1u) << strReport;
        const std::vector<int> vScenes = ReportSceneSwitches(strReport);
        EXPECT_NE(std::find(vScenes.begin(), vScenes.end(), 4), vScenes.end()) << strReport;   // a stage played
        ASSERT_TRUE(dir.WriteFile(c.pszFile, vWhole));
    }
}

}  // namespace
