// The demo project that the build makes: the tool's output reads back
// through the project's own loaders without a single failure, and its
// system sounds lie at the places the game plays them from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProjectTestUtil.h"
#include "platform/FileSystem.h"
#include "project/Database.h"
#include "project/Paths.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "support/FakeMessageBox.h"
#include "support/GameProcess.h"
#include "foundation/Path.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"

namespace {

std::vector<std::string> vDemoReports;
void CaptureDemoReport(const char* psz) { vDemoReports.push_back(psz); }

}  // namespace

TEST_F(cProjectTest, DemoProjectLoadsThroughTheLoaders) {
    // The tool lies in the build folder's tools/, beside this test's tests/.
    std::string strBin;
    if (const char* pszBin = std::getenv("MOSSGROVE_BINARY_DIR")) {
        strBin = pszBin;
    } else {
        std::error_code ec;
        strBin = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path().string();
    }
    std::string strTool = strBin + "/tools/mkdemo";
    if (!FsIsFile(strTool.c_str())) GTEST_SKIP() << "mkdemo is not built";
    std::string strCmd = "\"" + strTool + "\" \"" + m_dir.Path() + "/demo\" >/dev/null";
    ASSERT_EQ(std::system(strCmd.c_str()), 0);
    ASSERT_EQ(chdir((m_dir.Path() + "/demo").c_str()), 0);

    vDemoReports.clear();
    SetDataLoadReporter(&CaptureDemoReport);
    cDatabase db;
    cSystemData sys;
    cWorldMap map;
    cProjectContext ctx(&db, &sys);
    cStageContextScope scope(ctx);
    EXPECT_EQ(db.LoadFiles(), 1);
    EXPECT_EQ(sys.Load(aPath[PATH_SYSTEM]), 1);
    cCommonPalette cp;
    ctx.SetCommonPalette(&cp);
    EXPECT_EQ(cp.Load(aPath[PATH_COMMONPALETTE]), 1);
    EXPECT_EQ(map.Load(aPath[PATH_WORLDMAP]), 1);
    SetDataLoadReporter(nullptr);
    for (const cWorldPlace& place : map.m_vPlace) {
        std::string strFile;
        ASSERT_EQ(FindLatestNumberedFile(strFile, place.m_vStage[0].m_strFile.c_str(), strStageExt), 1);
        cStage st;
        EXPECT_EQ(st.Load(strFile.c_str()), 1) << strFile;
        EXPECT_GE(st.FindHero(), 0) << strFile;
    }
    EXPECT_TRUE(vDemoReports.empty());

    EXPECT_EQ(sys.m_vSceneBgm[0], 1);   // the title tune survives the music-count check
    EXPECT_EQ(sys.m_vIniItem[INI_DIRECT3D].m_nValue, 1);
    EXPECT_EQ(db.m_vSound.size(), 6u);
    EXPECT_EQ(map.m_vPlace.size(), 4u);   // three stages and the secret garden
    EXPECT_TRUE(FsIsFile("default\\System.dat"));
    EXPECT_TRUE(FsIsFile("bgm\\Title.mid"));
    // Missing data is rebuilt from the copy.
    ASSERT_TRUE(FsRemoveTree("data"));
    cFakeMessageBox box;
    box.Script({IDYES});
    EXPECT_EQ(CreateDefaultData(nullptr), 1);
    EXPECT_EQ(db.LoadFiles(), 1);
}

// The built demo's System.dat names, at each place of the system sound
// table, the sound made for the event the game plays from that place.
TEST_F(cProjectTest, DemoSystemSoundsLieWhereTheGamePlaysThem) {
    const std::string strDemo = BuiltDemoDir();
    std::error_code ec;
    if (strDemo.empty() || !std::filesystem::exists(strDemo + "/data/System.dat", ec))
        GTEST_SKIP() << "the demo project is not built";
    std::filesystem::create_directories("data", ec);
    std::filesystem::copy_file(strDemo + "/data/System.dat", "data/System.dat", ec);
    ASSERT_FALSE(ec) << ec.message();
    cSystemData sys;
    ASSERT_EQ(sys.Load("data\\System.dat"), 1);
    struct PLACE {
        int nPlace;
        const char* pszFile;
    } const atblPlace[] = {
        {0, "wave\\Cursor.wav"},                            // a menu's cursor moves
        {SYSSOUND_OK, "wave\\Decide.wav"},                  // 1
        {2, "wave\\Cancel.wav"},                            // a menu cancelled
        {3, "wave\\Buzzer.wav"},                            // a choice refused
        {SYSSOUND_PAUSE, "wave\\Pause.wav"},                // 4, and the save menu from the map
        {5, "wave\\Save.wav"},                              // a save done
        {SYSSOUND_SELECT, "wave\\Switch.wav"},              // 6, the ranking or its kind switched
        {SYSSOUND_HIT, "wave\\Damage.wav"},                 // 7
        {SYSSOUND_MISS, "wave\\Miss.wav"},                  // 8
        {SYSSOUND_DEFEAT, "wave\\Defeat.wav"},              // 9
        {10, "wave\\Spring.wav"},                           // a jump pad
        {SYSSOUND_MESSAGE_OPEN, "wave\\MessageOpen.wav"},   // 11
        {SYSSOUND_MESSAGE, "wave\\MessageClose.wav"},       // 12, closed by its button
        {SYSSOUND_TIMEWARN, "wave\\Warn.wav"},              // 13
        {SYSSOUND_CLEAR, "wave\\Clear.wav"},                // 14
        {SYSSOUND_EXTEND, "wave\\ExtraLife.wav"},           // 15
        {SYSSOUND_REGISTER, "wave\\Register.wav"},          // 16
    };
    ASSERT_EQ(sys.m_vSysSound.size(), std::size(atblPlace));
    for (const PLACE& p : atblPlace) {
        SCOPED_TRACE(p.nPlace);
        EXPECT_EQ(sys.m_vSysSound.At(p.nPlace), p.pszFile);
        EXPECT_TRUE(std::filesystem::is_regular_file(strDemo + "/wave/" + (p.pszFile + 5), ec));
    }
}
