// A command's own sound: every kind plays it once as the command begins
// (again when it begins again), silent when it plays only on screen and the
// character is off screen; change direction, the jump, shots, the sword and
// the summons play it at moments of their own.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "play/PlayHarness.h"

namespace {

constexpr int SOUND = 3;
constexpr int HEARD = 16 + SOUND;   // database sound k is sound-table number 16 + k

class CmdSoundTest : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        ctx.lpHost = &host;
        me = AddChara();
    }
    // A command of the kind lasting 1 s, with the sound and its on-screen switch.
    static cEdCmd SoundCmd(int nKind, bool bItem) {
        cEdCmd c = bItem ? MakeItemCmd(nKind) : MakeCmd(nKind, {}, 10);
        const int nCharaKind = CmdKindOf(bItem, nKind);
        // Harmless parameters where the zeros would do something else:
        // resume this flow rather than start it again.
        if (nCharaKind == CMD_FLOW_OP) SetParams(c, {{0, 3}});
        if ((nCharaKind >= CMD_MOVE_STRAIGHT && nCharaKind <= CMD_MOVE_AVOID) || nCharaKind == CMD_WARP)
            NewEdMove(c.m_pMove);
        if (nCharaKind >= CMD_SHOT && nCharaKind <= CMD_SUMMON_ITEM) NewEdShot(c.m_pShot);
        if (nCharaKind == CMD_JUMP) SetParams(c, {{2, 2}});
        c.m_nSound = SOUND;
        c.m_bSoundOnScreen = 1;
        return c;
    }
    // Plays a one-command flow to its end twice; the sounds heard.
    int RunTwice(const cEdCmd& cmd) {
        cFlow f;
        f.m_nTrigger = 1;
        f.m_vCmd.push_back(cmd);
        me->m_Data.m_vFlow.clear();
        me->m_Data.m_vFlow.push_back(f);
        cFlowRun run;
        InitFlowRun(run, &me->m_Data.m_vFlow[0], 0, me);
        host.vecSound.clear();
        for (int nStart = 0; nStart < 2; nStart++) {
            // Standing, so that a jump can start.
            me->m_bAirborne = me->m_bJumping = 0;
            run.Start(me);
            // 1 s is 60 steps (b = 1); a jump's own length is shorter.
            for (int i = 0; i < 60 && run.m_bRun; i++)
                if (run.Step(me)) run.Stop(me);
            run.Stop(me);
        }
        return CountOf(host.vecSound, HEARD);
    }
    cRecordingPlayHost host;
    cChara* me = nullptr;
};

struct KINDSOUND {
    int nKind;
    int nOnScreen;    // plays for one run of 1 s, on screen
    int nOffScreen;   // the same off screen, with the on-screen switch
};

}  // namespace

// Every character kind over a 1 s run started twice: a kind that plays the
// sound as it begins is heard once per start; the own-moment kinds as their
// executors say (change direction every tenth of a second whether on screen
// or not, shots and summons with each firing every tenth, the sword and
// the jump once), and never once more for the start.
TEST_F(CmdSoundTest, EveryCharacterKindPlaysItsSoundAsItBegins) {
    std::vector<KINDSOUND> vecCase;
    for (int k = 0; k < CMDKIND_COUNT; k++) vecCase.push_back({k, 1, 0});
    vecCase[CMD_DIRECTION] = {CMD_DIRECTION, 10, 10};
    for (int k : {CMD_SHOT, CMD_SUMMON_BLOCK, CMD_SUMMON_CHARA, CMD_SUMMON_ITEM}) vecCase[k] = {k, 10, 0};
    me->m_Data.m_bFixDir = 1;   // change direction acts only on a fixed facing
    for (const KINDSOUND& c : vecCase) {
        SCOPED_TRACE(c.nKind);
        const cEdCmd cmd = SoundCmd(c.nKind, false);
        me->m_bOnScreen = 1;
        EXPECT_EQ(RunTwice(cmd), 2 * c.nOnScreen);
        me->m_bOnScreen = 0;
        EXPECT_EQ(RunTwice(cmd), 2 * c.nOffScreen);
        // Without the switch the sound plays off screen too.
        cEdCmd anywhere = cmd;
        anywhere.m_bSoundOnScreen = 0;
        EXPECT_EQ(RunTwice(anywhere), 2 * c.nOnScreen);
    }
}

// An item list runs each command once: each plays its sound once, and none
// while the hero is off screen when the command plays it only on screen.
TEST_F(CmdSoundTest, EveryItemKindPlaysItsSoundOnce) {
    cHero* hero = AddHero();
    for (int k = 0; k < ITEMCMDKIND_COUNT; k++) {
        SCOPED_TRACE(k);
        for (int bOnScreen : {1, 0}) {
            cCmdList list{SoundCmd(k, true)};
            hero->m_bOnScreen = bOnScreen;
            host.vecSound.clear();
            ItemCmdDispatch(hero, &list, 0, nullptr);
            EXPECT_EQ(CountOf(host.vecSound, HEARD), bOnScreen);
        }
    }
}

// A wait of 1 s with a sound in a flow that runs whenever it can: three
// runs in three seconds of play are heard three times, at their starts.
TEST(CmdSoundPlay, AWaitsSoundIsHeardEachTimeItStarts) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    cFlow f;
    f.m_nTrigger = TRIGGER_ALWAYS;
    cEdCmd wait = cFlowFixture::MakeCmd(CMD_WAIT, {}, 10);
    wait.m_nSound = SOUND;
    f.m_vCmd.push_back(wait);
    h.HeroTemplate().m_vFlow.push_back(f);
    h.SetUp();
    std::vector<int> vecFrame;
    for (int i = 0; i < 180; i++) {
        const size_t n = h.Host().vecSound.size();
        h.Frame();
        for (size_t j = n; j < h.Host().vecSound.size(); j++)
            if (h.Host().vecSound[j] == HEARD) vecFrame.push_back(i);
    }
    ASSERT_EQ(vecFrame.size(), 3u);
    // A second apart, give or take the frame the flow takes to start again.
    EXPECT_GE(vecFrame[1] - vecFrame[0], 60);
    EXPECT_LE(vecFrame[1] - vecFrame[0], 61);
    EXPECT_EQ(vecFrame[2] - vecFrame[1], vecFrame[1] - vecFrame[0]);
}

// A move or a warp whose movement record is missing is not run, and its
// sound is not heard either: the sound belongs to a command that begins.
TEST_F(CmdSoundTest, ACommandNotRunForWantOfItsRecordIsSilent) {
    for (int k : {CMD_MOVE_STRAIGHT, CMD_MOVE_AVOID, CMD_WARP}) {
        SCOPED_TRACE(k);
        cEdCmd cmd = SoundCmd(k, false);
        me->m_bOnScreen = 1;
        ASSERT_EQ(RunTwice(cmd), 2);   // with its record: heard at each start
        cmd.m_pMove.reset();
        EXPECT_EQ(RunTwice(cmd), 0);
    }
}
