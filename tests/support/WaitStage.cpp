/*
 * Loads the project's database, system data and common palette into a project context, then the
 * newest numbered forest stage. It adds one always-triggered flow to the hero and saves the stage
 * under strFile. An ASSERT_* in this void function returns from it alone, leaving the file
 * unwritten.
 */
#include "WaitStage.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/Path.h"
#include "foundation/Record.h"
#include "project/Database.h"
#include "project/Paths.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"

namespace {

// The given parameters come first, then zeros up to the kind's count, which also cuts any extras:
// CMD_GAME_WAIT with {3000} keeps 3000 and pads the rest with zeros.
cEdCmd MakeCmd(int nKind, std::initializer_list<int> params) {
    cEdCmd c;
    c.m_nKind = static_cast<uint8_t>(nKind);
    c.m_vParam.assign(params.begin(), params.end());
    c.m_vParam.resize(static_cast<size_t>(GetCmdParamCount(false, nKind)), 0);
    return c;
}

}  // namespace

void WriteWaitStage(eWaitStageKind eKind, const std::string& strFile) {
    nDataVer = DATA_VERSION;
    cDatabase db;
    cSystemData sys;
    cCommonPalette palette;
    cProjectContext project(&db, &sys);
    cStageContextScope scope(project);
    ASSERT_EQ(db.LoadFiles(), 1);
    ASSERT_EQ(sys.Load(aPath[PATH_SYSTEM]), 1);
    project.SetCommonPalette(&palette);
    ASSERT_EQ(palette.Load(aPath[PATH_COMMONPALETTE]), 1);
    std::string strForest;
    ASSERT_EQ(FindLatestNumberedFile(strForest, "data\\stg4\\m01.stg4", strStageExt), 1);
    cStage st;
    ASSERT_EQ(st.Load(strForest.c_str()), 1);
    const int nHero = st.FindHero();
    // A stage without a hero ends the writing here, before any index is used.
    ASSERT_GE(nHero, 0);
    cFlow f;
    f.m_nTrigger = TRIGGER_ALWAYS;
    if (eKind == WAIT_STAGE_GAME) {
        f.m_vCmd.push_back(MakeCmd(CMD_GAME_WAIT, {3000}));   // 300 s
    } else {
        // Centred and fixed, shown until a key, stopping the play.
        cEdCmd m = MakeCmd(CMD_MESSAGE, {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0});
        m.m_strText = "wait";
        f.m_vCmd.push_back(m);
    }
    // The flow is added to the hero's placement, so it runs from the stage's first frame.
    st.m_vCharaPlace[static_cast<size_t>(nHero)].m_vFlow.push_back(f);
    ASSERT_EQ(st.Save(strFile.c_str()), 1);
}
