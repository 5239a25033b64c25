// What a command reads of its parameters: a parameter past the stored list,
// and times given in tenths of a second.
#include <gtest/gtest.h>

#include <climits>

#include "FlowFixture.h"
#include "flow/CmdParam.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "stage/StageParts.h"

// A command whose stored list is shorter than its kind's (a hand-made file)
// reads 0 for every parameter past the list: the music command's loop flag
// stays off, the background command's operation is "show".
TEST(CmdParam, AParameterPastTheStoredListReadsZero) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    h.BuildStage();
    h.Stage().m_vBackground.resize(1);
    h.Stage().m_vBackground[0].m_bShow = 0;
    h.SetUp();

    cEdCmd music;
    music.m_nKind = CMD_BGM;
    music.m_vParam.assign(1, 2);   // the number only
    cFlowFixture::Exec(&h.Hero(), music);
    ASSERT_FALSE(h.Host().vecBgm.empty());
    EXPECT_EQ(h.Host().vecBgm.back().nBgm, 2);
    EXPECT_EQ(h.Host().vecBgm.back().bLoop, 0);
    EXPECT_EQ(h.Progress().m_nBgmArg, 0);

    cEdCmd back;
    back.m_nKind = CMD_BACKGROUND;
    back.m_vParam.assign(1, 1);   // background 1, no operation stored
    cFlowFixture::Exec(&h.Hero(), back);
    EXPECT_EQ(h.Stage().m_vBackground[0].m_bShow, 1);
}

// Six frames a tenth; nothing below 0 frames, and a time too long for the
// frame count is held at its largest.
TEST(CmdParam, TenthsOfASecondAsFrames) {
    struct CASE {
        int64_t nTenths;
        int32_t nFrames;
    } const cases[] = {
        {0, 0}, {1, 6}, {15, 90}, {-4, 0}, {6000, 36000}, {357913941, 2147483646}, {357913942, INT32_MAX},
        {int64_t{1} << 40, INT32_MAX},
    };
    for (const CASE& k : cases) EXPECT_EQ(FramesOfTenths(k.nTenths), k.nFrames) << k.nTenths;
}
