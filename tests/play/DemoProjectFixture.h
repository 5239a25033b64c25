#pragma once
// The demo project as mkdemo of this build writes it, in a temporary folder
// that is the current directory while the test runs, on a headless screen
// (so messages and pictures get their surfaces): its database, system
// settings and common palette loaded, the project's stage context installed
// and the folders of the replays made. The tests of the demo's stages play
// it through the harness (PlayHarness.h).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/Path.h"
#include "foundation/Record.h"
#include "graphics/DDSurface.h"
#include "platform/FileSystem.h"
#include "project/Database.h"
#include "project/Paths.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

class cDemoProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        nDataVer = DATA_VERSION;
        bDelCR = 1;
        ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 640, 480));
        m_bDisplay = true;
        const std::string strTool = std::string(MOSSGROVE_BINARY_DIR) + "/tools/mkdemo";
        ASSERT_TRUE(FsIsFile(strTool.c_str())) << "mkdemo is not built";
        const std::string strCmd = "\"" + strTool + "\" \"" + m_dir.Path() + "/demo\" >/dev/null";
        ASSERT_EQ(std::system(strCmd.c_str()), 0);
        ASSERT_EQ(chdir((m_dir.Path() + "/demo").c_str()), 0);
        m_pProject = std::make_unique<cProjectContext>(&m_Db, &m_Sys);
        m_pScope = std::make_unique<cStageContextScope>(*m_pProject);
        ASSERT_EQ(m_Db.LoadFiles(), 1);
        ASSERT_EQ(m_Sys.Load(aPath[PATH_SYSTEM]), 1);
        m_pProject->SetCommonPalette(&m_Palette);
        ASSERT_EQ(m_Palette.Load(aPath[PATH_COMMONPALETTE]), 1);
        FsMakeDirectory("user_data");
        FsMakeDirectory("user_data\\rpl4");
    }

    void TearDown() override {
        if (m_bPaletteSet) recCommonPalette = m_SavedPalette;
        if (m_bDisplay) DDEnd();
    }

    // Play and the stage records look the common palette up in the
    // process-wide record, as the game loads it at its start: the demo's
    // palette is put there until the test ends.
    void InstallPalette() {
        m_SavedPalette = recCommonPalette;
        recCommonPalette = m_Palette;
        m_bPaletteSet = true;
    }

    // The newest numbered file of a stage of the demo, read into st.
    static void LoadDemoStage(const char* pszStage, cStage& st) {
        std::string strFile;
        ASSERT_EQ(FindLatestNumberedFile(strFile, pszStage, strStageExt), 1) << pszStage;
        ASSERT_EQ(st.Load(strFile.c_str()), 1);
        ASSERT_GE(st.FindHero(), 0);
    }

    cTempDir m_dir;
    bool m_bDisplay = false;
    cDatabase m_Db;
    cSystemData m_Sys;
    cCommonPalette m_Palette;
    cCommonPalette m_SavedPalette;
    bool m_bPaletteSet = false;
    std::unique_ptr<cProjectContext> m_pProject;
    std::unique_ptr<cStageContextScope> m_pScope;
};
