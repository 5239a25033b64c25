// The graphic change: the executor stores the graphic kind and number it is
// given; only an arranged number of a dedicated bitmap is held inside the
// bitmaps' list (a number at or past its end becomes 1).
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "flow/Arrange.h"
#include "flow/ArrangeTable.h"
#include "project/Database.h"

namespace {

class ChangeGraphic : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        BuildArrangeParamTable();
        db.m_vBmpCharaExc.assign(3, cBmpCharaExc());   // numbers 1 and 2 (entry 0 is never drawn)
        ctx.lpDatabase = &db;
        scene.m_vecStageVar.assign(10, 0);
        me = AddChara();
    }
    void TearDown() override { ctx.lpDatabase = nullptr; }
    cDatabase db;
    cChara* me = nullptr;
};

// Straight from the flow: kind 4 numbers 0, 5 and 200 stay as they are, as
// does any number of another kind.
TEST_F(ChangeGraphic, TheExecutorKeepsTheNumberGiven) {
    struct CASE {
        int nKind, nNumber;
    } const cases[] = {{4, 0}, {4, 5}, {4, 200}, {4, 2}, {1, 200}};
    for (const CASE& k : cases) {
        cEdCmd c = MakeCmd(CMD_GRAPHIC, {{0, k.nKind}, {1, k.nNumber}, {2, 3}});
        Exec(me, c);
        const std::string strCase = "kind " + std::to_string(k.nKind) + " number " + std::to_string(k.nNumber);
        EXPECT_EQ(me->m_Data.m_nGraphicSheet, k.nKind) << strCase;
        EXPECT_EQ(me->m_Data.m_nGraphic, k.nNumber) << strCase;
        EXPECT_EQ(me->m_nPicture, k.nNumber) << strCase;
        EXPECT_EQ(me->m_Data.m_nGraphicRow, 3) << strCase;
    }
}

// Arranged (set from stage variable 1): within the row's bounds 1..119,
// then for kind 4 a number at or past 3 becomes 1; another kind keeps it.
TEST_F(ChangeGraphic, AnArrangedDedicatedBitmapNumberStaysInTheList) {
    struct CASE {
        int nKind, nVar, nStored;
    } const cases[] = {{4, 2, 2}, {4, 3, 1}, {4, 5, 1}, {4, 200, 1}, {4, 0, 1}, {1, 5, 5}, {1, 200, 119}};
    for (const CASE& k : cases) {
        scene.m_vecStageVar[1] = k.nVar;
        cEdCmd c = MakeCmd(CMD_GRAPHIC, {{0, k.nKind}, {1, 1}});
        ARRANGEENTRY e;
        e.anParam[0] = CMD_GRAPHIC;
        e.anParam[1] = 0;   // the graphic number
        e.anParam[2] = 0;   // set
        e.anParam[3] = 1;   // stage variable
        e.anParam[4] = 1;
        ApplyArrange(c, e, me);
        Exec(me, c);
        const std::string strCase = "kind " + std::to_string(k.nKind) + " value " + std::to_string(k.nVar);
        EXPECT_EQ(c.Param(1), k.nStored) << strCase;
        EXPECT_EQ(me->m_Data.m_nGraphic, k.nStored) << strCase;
    }
}

// The kind is a byte and the number a 16-bit value: each is cut to its width
// as the record stores it (a kind of 260 is kind 4, a number of 300 stays
// 300, one of 70000 is 4464, one of -3 stays -3).
TEST_F(ChangeGraphic, KindAndNumberAreCutToTheirWidths) {
    struct CASE {
        int nKind, nNumber, nSheet, nStored;
    } const cases[] = {{1, 300, 1, 300}, {1, 70000, 1, 4464}, {1, -3, 1, -3}, {260, 5, 4, 5}};
    for (const CASE& k : cases) {
        cEdCmd c = MakeCmd(CMD_GRAPHIC, {{0, k.nKind}, {1, k.nNumber}});
        Exec(me, c);
        const std::string strCase = "kind " + std::to_string(k.nKind) + " number " + std::to_string(k.nNumber);
        EXPECT_EQ(me->m_Data.m_nGraphicSheet, k.nSheet) << strCase;
        EXPECT_EQ(me->m_Data.m_nGraphic, k.nStored) << strCase;
        EXPECT_EQ(me->m_nPicture, k.nStored) << strCase;
    }
}

}  // namespace
