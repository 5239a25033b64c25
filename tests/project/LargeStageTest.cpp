// A large stage read through the context the game installs: the project's
// database and settings, and the common palette read from its file.
#include <gtest/gtest.h>

#include "ProjectTestUtil.h"
#include "foundation/Thread.h"
#include "project/Database.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"

namespace {

// 10,000 placements take the 40 flows of a common palette character. Read
// with the project context, every placement holds the flows, all of them
// one copy made by the read; the common palette keeps its own list.
TEST_F(cProjectTest, TenThousandPlacementsTakingACommonCharactersFlowsLoad) {
    constexpr int nPlaced = 10000, nFlows = 40;
    cDatabase db;
    cSystemData sys;
    cProjectContext ctx(&db, &sys);
    cStageContextScope scope(ctx);
    cStageContext* pPrev = SetStageContext(&ctx);   // the loader thread's
    {
        cCommonPalette written;
        cFlow flow;
        flow.m_nTrigger = 1;
        cEdCmd wait;
        wait.m_nKind = CMD_WAIT;
        wait.m_vParam.assign(static_cast<size_t>(GetCmdParamCount(false, CMD_WAIT)), 2);
        flow.m_vCmd.assign(8, wait);
        written.m_vCharaPalette.resize(2);
        written.m_vCharaPalette[1].m_vFlow.assign(nFlows, flow);
        ASSERT_EQ(written.Save("common.dat"), 1);
    }
    cCommonPalette common;
    ctx.SetCommonPalette(&common);
    ASSERT_EQ(common.Load("common.dat"), 1);
    ASSERT_EQ(common.m_vCharaPalette[1].m_vFlow.size(), static_cast<size_t>(nFlows));
    {
        cStage st;
        st.SetSize(2000, 100);
        cCharaData hero;
        hero.m_nOperator = 0;
        hero.m_nGraphic = 3;
        st.m_vCharaPlace.push_back(hero);
        cCharaData placed;
        placed.m_nInheritType = PALETTE_COMMON;
        placed.m_nInheritNum = 1;
        placed.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
        st.m_vCharaPlace.insert(st.m_vCharaPlace.end(), nPlaced, placed);
        ASSERT_EQ(st.Save("crowd.stg4"), 1);
    }
    cThread th;
    EXPECT_EQ(LoadStageOn(th, "crowd.stg4", 0, nullptr, nullptr), 1);
    SetStageContext(pPrev);
    ASSERT_EQ(recStage.m_vCharaPlace.size(), static_cast<size_t>(nPlaced + 1));
    const cFlowList& first = recStage.m_vCharaPlace[1].m_vFlow;
    EXPECT_EQ(first.size(), static_cast<size_t>(nFlows));
    EXPECT_EQ(first.Holders(), nPlaced);
    EXPECT_EQ(recStage.m_vCharaPlace[nPlaced].m_vFlow.Body(), first.Body());
    EXPECT_NE(common.m_vCharaPalette[1].m_vFlow.Body(), first.Body());
    recStage.m_vCharaPlace.clear();
}

}  // namespace
