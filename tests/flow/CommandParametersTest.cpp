// Each parameter of the message, effect, picture, stage-clear, background,
// vanish, set-target, screen and animation-set commands lands where its
// meaning says: a command given a distinct value in one parameter shows
// that value in the one field it stands for, and in no other.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "FlowFixture.h"
#include "PictureFlowTest.h"
#include "flow/CmdFlowOp.h"
#include "play/CharaEffectRun.h"
#include "play/EffectAnime.h"
#include "play/ScrEffect.h"
#include "play/Message.h"
#include "play/PlayHarness.h"
#include "play/WaitHost.h"
#include "project/Database.h"
#include "project/GameFonts.h"
#include "project/ProjectContext.h"
#include "project/WorldMap.h"
#include "stage/CmdVocabulary.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

class CommandParameters : public cFlatStageTest {
protected:
    void SetUp() override {
        cFlatStageTest::SetUp();
        // A command that stops the play where it should not ends in a
        // close, not in a wait for a key no test presses.
        host.nCloseAt = 1000;
    }
    // A command of a kind with every parameter 0 but those given.
    static cEdCmd Cmd(int nKind, std::initializer_list<std::pair<int, int>> params) {
        return cFlowFixture::MakeCmd(nKind, params);
    }
    void Run(cEdCmd& c) { cFlowFixture::Exec(&h.Hero(), c); }
};

// The message's fields in the order of the command's parameters; -1 where
// the parameter is not kept by the message (the time, the erase switch,
// the single-frame switch).
std::array<int, 17> MessageFields(const cMessage& m) {
    return {m.m_nPosMode, m.m_nCellX,  m.m_nCellY, m.m_nOffX,   m.m_nOffY,      m.m_bKeepOnScreen,
            m.m_nDurMode, -1,          m.m_bCountWhileFrozen, m.m_bExpand, m.m_bFixed, m.m_bLive,
            m.m_bHasId,   m.m_nMessageId, m.m_bWindow, -1,       m.m_nInterval};
}

}  // namespace

// A message shown until the stage ends (so it never stops the play), with
// one parameter at a time given a value of its own.
TEST_F(CommandParameters, EachMessageParameterSetsItsOwnField) {
    struct CASE {
        int nParam, nValue;
    } const aCases[] = {{0, 8},  {1, 3},  {2, 5},  {3, 7},  {4, -9}, {5, 1},  {8, 1},
                        {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 6}, {14, 1}, {16, 13}};
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << "parameter " << k.nParam << " = " << k.nValue);
        S().m_lstMessage.clear();
        cEdCmd c = Cmd(CMD_MESSAGE, {{6, MESDUR_STAGE}});
        c.m_vParam[k.nParam] = k.nValue;
        c.m_strText = "ab";
        Run(c);
        ASSERT_EQ(S().m_lstMessage.size(), 1u);
        std::array<int, 17> aWant{0, 0, 0, 0, 0, 0, MESDUR_STAGE, -1, 0, 0, 0, 0, 0, 0, 0, -1, 0};
        aWant[k.nParam] = k.nValue;
        EXPECT_EQ(MessageFields(*S().m_lstMessage.front()), aWant);
    }
    EXPECT_EQ(host.nFrames, 0);   // none of them stopped the play
}

// The duration mode is parameter 6 and the erase switch parameter 15: a
// timed message is timed, and the erase switch without an id shows nothing.
TEST_F(CommandParameters, MessageDurationModeAndEraseSwitch) {
    struct CASE {
        int nDurMode, bErase;
        size_t nShown;
    } const aCases[] = {{MESDUR_KEY, 0, 1}, {MESDUR_TIME, 0, 1}, {MESDUR_STAGE, 1, 0}, {MESDUR_KEY, 1, 0}};
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nDurMode << " " << k.bErase);
        S().m_lstMessage.clear();
        cEdCmd c = Cmd(CMD_MESSAGE, {{6, k.nDurMode}, {15, k.bErase}});
        c.m_strText = "ab";
        Run(c);
        ASSERT_EQ(S().m_lstMessage.size(), k.nShown);
        if (k.nShown) {
            EXPECT_EQ(S().m_lstMessage.front()->m_nDurMode, k.nDurMode);
        }
    }
}

// A timed message's time is in tenths of a second, 6 frames each; the
// single-frame switch (parameter 17) shows it for one frame whatever the
// time. It does not stop the play here, so its frames are still all left.
TEST_F(CommandParameters, MessageTimeInTenthsOrASingleFrame) {
    struct CASE {
        int nTenths, bSingle, nLeft;
    } const aCases[] = {{5, 0, 30}, {7, 0, 42}, {0, 0, 0}, {5, 1, 1}, {0, 1, 1}};
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nTenths << " tenths, single " << k.bSingle);
        S().m_lstMessage.clear();
        cEdCmd c = Cmd(CMD_MESSAGE, {{6, MESDUR_TIME}, {7, k.nTenths}, {17, k.bSingle}});
        c.m_strText = "ab";
        Run(c);
        ASSERT_EQ(S().m_lstMessage.size(), 1u);
        EXPECT_EQ(S().m_lstMessage.front()->m_nLeft, k.nLeft);
    }
    EXPECT_EQ(host.nFrames, 0);
}

// An effect 20 x 10 at zoom 200, placed by screen cells (cell 2, 1) with
// offsets (5, 7): its top left is the camera + (2 x 32 + 5, 1 x 32 + 7) and
// it is 40 x 20; without the wait switch it runs while the play goes on.
TEST_F(CommandParameters, EffectParametersPlaceSizeAndWait) {
    db.m_vEffect.assign(4, cEffect());
    db.m_vEffect[1].m_nWidth = 20;
    db.m_vEffect[1].m_nHeight = 10;
    db.m_vEffect[1].m_vFrame.assign(1, cEffectFrame());
    db.m_vEffect[3].m_nWidth = 6;
    db.m_vEffect[3].m_nHeight = 6;
    S().m_ScrollX.m_dCam = 64;
    S().m_ScrollY.m_dCam = 32;
    const double camX = 64, camY = 32;
    struct CASE {
        int nType, nCellX, nCellY, nOffX, nOffY, nZoom;
        double dX, dY;   // from the camera
        int w, hgt;
    } const aCases[] = {
        {3, 2, 1, 5, 7, 200, 69, 39, 40, 20},
        {3, 1, 3, -4, 11, 50, 28, 107, 10, 5},
        {0, 2, 1, 5, 7, 100, 320 - 10 + 5, 240 - 5 + 7, 20, 10},   // the screen centre: the cells do not count
    };
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nType << " zoom " << k.nZoom);
        S().m_lstEffect.clear();
        cEdCmd c = Cmd(CMD_EFFECT, {{0, 1}, {1, k.nType}, {2, k.nCellX}, {3, k.nCellY}, {4, k.nOffX}, {5, k.nOffY},
                                    {6, k.nZoom}, {7, 0}});
        Run(c);
        ASSERT_EQ(S().m_lstEffect.size(), 1u);
        const cEffectAnime& e = *S().m_lstEffect.front();
        EXPECT_EQ(e.m_nEffect, 1);
        EXPECT_EQ(e.m_dX, camX + k.dX);
        EXPECT_EQ(e.m_dY, camY + k.dY);
        EXPECT_EQ(e.m_nWidth, k.w);
        EXPECT_EQ(e.m_nHeight, k.hgt);
        EXPECT_EQ(e.m_bRunWhileFrozen, 0);
    }
    EXPECT_EQ(host.nFrames, 0);
    // The wait switch alone: the play stands while the effect runs.
    S().m_lstEffect.clear();
    cEdCmd w = Cmd(CMD_EFFECT, {{0, 1}, {6, 100}, {7, 1}});
    Run(w);
    EXPECT_GT(host.nFrames, 0);
}

// Background numbers count from 1; the action is parameter 1: 0 shows, 1
// hides, 2 turns over; a number past the list changes nothing.
TEST_F(CommandParameters, BackgroundNumberAndAction) {
    cStage& st = *h.Ctx().lpStage;
    struct CASE {
        int nNumber, nAction;
        std::vector<int> vShown;   // after, from [1, 0, 1]
    } const aCases[] = {
        {3, 1, {1, 0, 0}}, {2, 0, {1, 1, 1}}, {1, 2, {0, 0, 1}}, {2, 2, {1, 1, 1}},
        {1, 1, {0, 0, 1}}, {4, 1, {1, 0, 1}}, {0, 1, {1, 0, 1}}, {3, 3, {1, 0, 1}},
    };
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nNumber << " " << k.nAction);
        st.m_vBackground.assign(3, cBackground());
        st.m_vBackground[0].m_bShow = 1;
        st.m_vBackground[1].m_bShow = 0;
        st.m_vBackground[2].m_bShow = 1;
        cEdCmd c = Cmd(CMD_BACKGROUND, {{0, k.nNumber}, {1, k.nAction}});
        Run(c);
        std::vector<int> v;
        for (size_t i = 0; i < 3; i++) v.push_back(st.m_vBackground[i].m_bShow);
        EXPECT_EQ(v, k.vShown);
    }
}

// The stage clear's world-map cursor and next start: each switch decides
// alone whether its values are taken; the cursor stays on a 10 x 8 map.
TEST_F(CommandParameters, StageClearCursorAndNextStart) {
    const int nOldW = recWorldMap.m_nWidth, nOldH = recWorldMap.m_nHeight;
    recWorldMap.m_nWidth = 10;
    recWorldMap.m_nHeight = 8;
    cProgress& p = h.Progress();
    struct CASE {
        std::array<int, 9> aParam;
        // cursor x, y (2, 2 before), next start flag, x, y, facing
        int nMapX, nMapY, bStart, nNextX, nNextY, nNextDir;
    } const aCases[] = {
        {{1, 4, 1, 6, 3, 1, 4, 9, 1}, 6, 3, 1, 4, 9, 1},
        {{1, 4, 1, 12, 0, 0, 0, 0, 0}, 9, 0, 0, -1, -1, -1},     // the cursor stops at the map's last column
        {{1, 4, 0, 5, 1, 0, 3, 5, 1}, 2, 2, 0, -1, -1, -1},      // neither switch: nothing taken
        {{1, 4, 0, 0, 0, 1, 3, 5, 0}, 2, 2, 1, 3, 5, 0},
    };
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.aParam[2] << " " << k.aParam[3] << " " << k.aParam[5]);
        p.m_nMapX = p.m_nMapY = 2;
        p.m_nMapDir = 3;
        p.m_bNextStart = 1;
        p.m_nNextX = p.m_nNextY = p.m_nNextDir = -1;
        cEdCmd c = Cmd(CMD_STAGE_CLEAR, {});
        for (int i = 0; i < 9; i++) c.m_vParam[i] = k.aParam[i];
        Run(c);
        EXPECT_EQ(S().m_nNextStage, 4);
        EXPECT_EQ(p.m_nMapX, k.nMapX);
        EXPECT_EQ(p.m_nMapY, k.nMapY);
        EXPECT_EQ(p.m_nMapDir, k.aParam[2] ? 0 : 3);
        EXPECT_EQ(p.m_bNextStart, k.bStart);
        EXPECT_EQ(p.m_nNextX, k.nNextX);
        EXPECT_EQ(p.m_nNextY, k.nNextY);
        EXPECT_EQ(p.m_nNextDir, k.nNextDir);
    }
    recWorldMap.m_nWidth = nOldW;
    recWorldMap.m_nHeight = nOldH;
}

// ---- vanish ----
namespace {

class VanishParameters : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        scene.m_vecGroupChara.resize(8);
        scene.m_vecGroupShot.resize(8);
        me = Placed(0, 1);
    }
    cChara* Placed(int nGroup, int bOnScreen) {
        cChara* p = AddChara();
        p->m_nKind = 1;
        p->m_bActive = 1;
        p->m_bOnScreen = bOnScreen;
        scene.m_vecGroupChara[nGroup].push_back(cObjRef(p));
        return p;
    }
    cChara* me = nullptr;
};

}  // namespace

// Characters: in group 2 one on screen and one off; in group 1 one on
// screen and one off. Scope 0 takes group parameter 1; range 1 takes the
// off-screen ones too.
TEST_F(VanishParameters, ScopeGroupAndRange) {
    cChara* a = Placed(2, 1);
    cChara* b = Placed(2, 0);
    cChara* c = Placed(1, 1);
    cChara* d = Placed(1, 0);
    struct CASE {
        int nScope, nGroup, nRange;
        std::vector<int> vGone;   // a, b, c, d
    } const aCases[] = {
        {0, 2, 0, {1, 0, 0, 0}}, {0, 2, 1, {1, 1, 0, 0}}, {0, 1, 0, {0, 0, 1, 0}},
        {0, 1, 1, {0, 0, 1, 1}}, {1, 2, 1, {0, 0, 0, 0}}, {2, 2, 1, {0, 0, 0, 0}},
        {0, 2, 2, {1, 0, 0, 0}},   // a range of neither choice is the screen's

    };
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nScope << " " << k.nGroup << " " << k.nRange);
        for (cChara* p : {a, b, c, d}) p->m_bVanish = 0;
        cEdCmd cmd = MakeCmd(CMD_VANISH, {{0, k.nScope}, {1, k.nGroup}, {2, k.nRange}});
        Exec(me, cmd);
        EXPECT_EQ((std::vector<int>{a->m_bVanish, b->m_bVanish, c->m_bVanish, d->m_bVanish}), k.vGone);
        EXPECT_EQ(me->m_bVanish, 0);
    }
}

// ---- pictures ----
namespace {

class PictureParameters : public cPictureFlowTest {
protected:
    void SetUp() override { StartPictures({{"a.bmp", 8, 6}}, {"a.bmp", "a.bmp"}); }
};

}  // namespace

// A picture of 8 x 6 dots shown until the stage ends, each parameter with a
// value of its own; the time counts in tenths of a second (6 frames each)
// unless the single-frame switch is on.
TEST_F(PictureParameters, EachParameterSetsItsOwnField) {
    struct CASE {
        std::array<int, 15> aParam;
        int nWidth, nHeight, nLeft;
    } const aCases[] = {
        // pic type cx cy ox oy kept zoom dur time stop fixed hasid id single
        {{1, 3, 2, 4, 5, 6, 7, 150, 1, 3, 0, 1, 1, 9, 0}, 12, 9, 18},
        {{2, 4, 1, 0, -3, 2, 0, 50, 1, 5, 0, 0, 1, 4, 0}, 4, 3, 30},
        {{1, 0, 0, 0, 0, 0, 3, 100, 1, 7, 0, 1, 0, 0, 1}, 8, 6, 1},
    };
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << "picture " << k.aParam[0] << " zoom " << k.aParam[7]);
        scene.m_lstPicture.clear();
        cEdCmd c = MakeCmd(CMD_PICTURE, {});
        for (int i = 0; i < 15; i++) c.m_vParam[i] = k.aParam[i];
        Exec(me, c);
        ASSERT_EQ(scene.m_lstPicture.size(), 1u);
        const cPictureRun& r = *scene.m_lstPicture.front();
        const auto& a = k.aParam;
        EXPECT_EQ((std::vector<int>{r.m_nPicture, r.m_nType, r.m_nCellX, r.m_nCellY, r.m_nOffX, r.m_nOffY, r.m_nKept,
                                    r.m_nDurMode, r.m_bCountWhileFrozen, r.m_bFixed, r.m_bHasId, r.m_nPictureId}),
                  (std::vector<int>{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[8], a[10], a[11], a[12], a[13]}));
        EXPECT_EQ(r.m_nWidth, k.nWidth);
        EXPECT_EQ(r.m_nHeight, k.nHeight);
        EXPECT_EQ(r.m_nLeft, k.nLeft);
    }
}

// Without a 3D device a picture shown at a zoom other than 100 is loaded
// into system memory (it is stretched from there); at 100 it stays in video
// memory.
TEST_F(PictureParameters, AZoomedPictureIsLoadedIntoSystemMemory) {
    struct CASE {
        int nZoom, nMemory;
    } const aCases[] = {{100, 0}, {150, 1}, {50, 1}, {101, 1}};
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << k.nZoom);
        scene.m_lstPicture.clear();
        cEdCmd c = MakeCmd(CMD_PICTURE, {{0, 1}, {7, k.nZoom}, {8, 1}});
        Exec(me, c);
        ASSERT_EQ(scene.m_lstPicture.size(), 1u);
        ASSERT_TRUE(scene.m_lstPicture.front()->m_lpSurface);
        EXPECT_EQ(scene.m_lstPicture.front()->m_lpSurface->nMemory, k.nMemory);
    }
}

// ---- set target ----
namespace {

class TargetParameters : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        scene.m_vecGroupChara.resize(8);
        me = Placed(3, 1);
        a = Placed(3, 2);
        a->m_Data.m_nInvincible = 1;
        b = Placed(3, 3);
        b->m_Data.m_nInvincible = 2;
        c = Placed(3, 4);
        c->m_Data.m_bNoHitBox = 1;
        d = Placed(3, 5);
        d->m_Data.m_nCharaId = 7;
        e = Placed(3, 6);
        e->m_vecVar[3] = 3;
        g = Placed(4, 7);
        k = Placed(1, 8);
        me->m_vecTarget.assign(4, cObjRef());
        SetTarget(me, 0, a);
        SetTarget(me, 1, b);
    }
    cChara* Placed(int nGroup, int nId) {
        cChara* p = AddChara();
        p->m_nKind = 1;
        p->m_bActive = 1;
        p->m_bOnScreen = 1;
        p->m_nGroup = nGroup;
        p->m_nId = nId;
        p->m_vecVar.assign(9, 0);
        p->m_vecTarget.assign(4, cObjRef());
        scene.m_vecGroupChara[nGroup].push_back(cObjRef(p));
        return p;
    }
    // What slot n of the runner holds: the id, 0 when empty.
    int Slot(int n) const {
        const cObj* p = me->m_vecTarget[n].Get();
        return p ? p->m_nId : 0;
    }
    cChara *me = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *g = nullptr,
           *k = nullptr;
};

}  // namespace

// Group 3 holds, in order: the runner (id 1), one of invincibility 1 (2),
// one of invincibility 2 (3), one without a hit box (4), character id 7
// (5), variable 3 = 3 (6); group 4 holds id 7, group 1 id 8. "The first
// passing character" of group 3 goes by the filters; the result goes to
// slot 2 (slots 0 and 1 hold ids 2 and 3).
TEST_F(TargetParameters, FiltersOfTheFirstPassingCharacter) {
    struct CASE {
        std::vector<std::pair<int, int>> vParam;   // beyond what 3, group 3, slot 2
        int nId;
    } const aCases[] = {
        {{}, 1},
        {{{5, 1}}, 2},
        {{{5, 1}, {6, 1}}, 3},
        {{{5, 1}, {6, 1}, {7, 1}, {8, 1}}, 5},
        {{{5, 1}, {6, 1}, {7, 1}}, 4},             // one without a hit box is kept without its switch
        {{{9, 1}, {10, 7}}, 5},
        {{{10, 7}}, 1},                            // an id without its switch filters nothing
        {{{11, 1}, {12, 3}, {13, 2}, {14, 4}}, 6},   // variable 3 > 2
        {{{11, 1}, {12, 3}, {13, 3}, {14, 2}}, 6},   // variable 3 >= 3
        {{{12, 3}, {13, 2}, {14, 4}}, 1},          // a comparison without its switch filters nothing
        {{{3, 1}}, 8},                             // all groups: group 1 comes before group 3
    };
    for (const CASE& t : aCases) {
        cEdCmd cmd = MakeCmd(CMD_SET_TARGET, {{0, 2}, {1, 3}, {2, 3}});
        for (const auto& kv : t.vParam) cmd.m_vParam[kv.first] = kv.second;
        SCOPED_TRACE(testing::Message() << "case for id " << t.nId << ", " << t.vParam.size() << " more");
        Exec(me, cmd);
        EXPECT_EQ((std::vector<int>{Slot(0), Slot(1), Slot(2), Slot(3)}), (std::vector<int>{2, 3, t.nId, 0}));
        SetCharaTarget(me, 2, nullptr, 1);
    }
}

// What and slot: 0 the hero (none here), 1 itself, 7 and 8 its own targets
// 1 and 2; group 4 for the first passing character. When nothing is found,
// parameter 15 = 0 empties the slot, 1 keeps it, 2 changes nothing at all.
TEST_F(TargetParameters, WhatSlotGroupAndNothingFound) {
    struct CASE {
        int nSlot, nWhat, nGroup, nNone;
        std::vector<int> vSlots;   // from {2, 3, 0, 0}
    } const aCases[] = {
        {3, 1, 0, 0, {2, 3, 0, 1}}, {2, 7, 0, 0, {2, 3, 2, 0}}, {3, 8, 0, 0, {2, 3, 0, 3}},
        {2, 3, 4, 0, {2, 3, 7, 0}}, {1, 3, 5, 0, {2, 0, 0, 0}}, {1, 3, 5, 1, {2, 3, 0, 0}},
        {0, 1, 0, 2, {2, 3, 0, 0}}, {0, 0, 0, 0, {0, 3, 0, 0}},
    };
    for (const CASE& t : aCases) {
        SCOPED_TRACE(testing::Message() << t.nSlot << " " << t.nWhat << " " << t.nGroup << " " << t.nNone);
        for (int i = 0; i < 4; i++) SetCharaTarget(me, i, nullptr, 1);
        SetCharaTarget(me, 0, a, 1);
        SetCharaTarget(me, 1, b, 1);
        cEdCmd cmd = MakeCmd(CMD_SET_TARGET, {{0, t.nSlot}, {1, t.nWhat}, {2, t.nGroup}, {15, t.nNone}});
        Exec(me, cmd);
        EXPECT_EQ((std::vector<int>{Slot(0), Slot(1), Slot(2), Slot(3)}), t.vSlots);
    }
}

// The nearest character of group 6 (frame centres on the screen, the
// runner at 0, 0): one off the screen 10 dots away, one on it 100 away;
// in group 7 one off the screen only. Range 0 prefers the screen, 1 takes
// the nearest, 2 the screen only.
TEST_F(TargetParameters, NearestByRange) {
    auto place = [&](cChara* p, int x) {
        p->m_rcScreen = {x - 5, -5, x + 5, 5};
    };
    place(me, 0);
    cChara* q = Placed(6, 20);
    place(q, 10);
    q->m_bOnScreen = 0;
    cChara* r = Placed(6, 21);
    place(r, 100);
    cChara* s = Placed(7, 22);
    place(s, 50);
    s->m_bOnScreen = 0;
    struct CASE {
        int nGroup, nRange, nId;
    } const aCases[] = {{6, 0, 21}, {6, 1, 20}, {6, 2, 21}, {7, 0, 22}, {7, 1, 22}, {7, 2, 0}};
    for (const CASE& t : aCases) {
        SCOPED_TRACE(testing::Message() << t.nGroup << " range " << t.nRange);
        SetCharaTarget(me, 2, nullptr, 1);
        cEdCmd cmd = MakeCmd(CMD_SET_TARGET, {{0, 2}, {1, 2}, {2, t.nGroup}, {4, t.nRange}});
        Exec(me, cmd);
        EXPECT_EQ(Slot(2), t.nId);
    }
}

// The character effect and the screen effect take number, run type and
// loop from parameters 0, 1 and 2; the run type 1 runs reversed.
TEST_F(CommandParameters, CharaAndScreenEffectNumberTypeAndLoop) {
    struct CASE {
        int nEffect, nType, bLoop;
    } const aCases[] = {{3, 2, 1}, {2, 1, 0}, {1, 0, 1}, {4, 0, 0}};
    for (const CASE& k : aCases) {
        SCOPED_TRACE(testing::Message() << k.nEffect << " " << k.nType << " " << k.bLoop);
        cEdCmd c = Cmd(CMD_CHARA_EFFECT, {{0, k.nEffect}, {1, k.nType}, {2, k.bLoop}});
        Run(c);
        const cCharaEffectRun& r = h.Hero().m_CharaEffect;
        EXPECT_EQ((std::vector<int>{r.m_nEffect, r.m_nRunType, r.m_bLoop, r.m_bReversed}),
                  (std::vector<int>{k.nEffect, k.nType, k.bLoop, k.nType == 1}));
        cEdCmd s = Cmd(CMD_SCR_EFFECT, {{0, k.nEffect}, {1, k.nType}, {2, k.bLoop}});
        Run(s);
        const cScrEffectRun& e = S().m_ScrEffect;
        EXPECT_EQ((std::vector<int>{e.m_nId, e.m_nType, e.m_bRepeat}), (std::vector<int>{k.nEffect, k.nType, k.bLoop}));
    }
}

// The screen colour: red, green, blue, strength, back-to-before, time in
// tenths (6 frames each), flash switch and flash count, in that order.
TEST_F(CommandParameters, ScreenColourParametersInOrder) {
    cEdCmd c = Cmd(CMD_SCREEN_COLOR, {{0, 10}, {1, 20}, {2, 30}, {3, 40}, {4, 0}, {5, 2}, {6, 1}, {7, 3}});
    Run(c);
    const cScrColorRun& r = S().m_ScrColor;
    EXPECT_EQ((std::vector<int>{r.m_byRed, r.m_byGreen, r.m_byBlue, r.m_nIntensity, r.m_bFadeBack, r.m_nDuration,
                                r.m_bFlash, r.m_nFlashCount}),
              (std::vector<int>{10, 20, 30, 40, 0, 12, 1, 3}));
    // Back to before: the colour in force before this change returns.
    cEdCmd back = Cmd(CMD_SCREEN_COLOR, {{4, 1}, {5, 1}});
    Run(back);
    EXPECT_EQ(r.m_bFadeBack, 1);
    EXPECT_EQ(r.m_nDuration, 6);
}

// The base animation set is parameter 0.
TEST_F(CommandParameters, AnimationSetIsParameterZero) {
    for (int nSet : {2, 5, 0}) {
        cEdCmd c = Cmd(CMD_ANIMESET, {{0, nSet}, {1, 9}});
        Run(c);
        EXPECT_EQ(h.Hero().m_Data.m_nAnimSet, nSet);
    }
}
