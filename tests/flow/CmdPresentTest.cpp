// The presentation commands run on a small stage.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "play/PlayHarness.h"
#include "play/PlayScene.h"
#include "play/WaitHost.h"
#include "project/Database.h"

namespace {

struct MUSICCALL {
    int nBgm, bLoop, nSlot;
    bool operator==(const MUSICCALL& o) const { return nBgm == o.nBgm && bLoop == o.bLoop && nSlot == o.nSlot; }
};

MUSICCALL LastMusic(cPlayHarness& h) {
    if (h.Host().vecBgm.empty()) return {-1, -1, -1};
    const auto& b = h.Host().vecBgm.back();
    return {b.nBgm, b.bLoop, b.nSlot};
}

std::ostream& operator<<(std::ostream& os, const MUSICCALL& c) {
    return os << "{" << c.nBgm << ", " << c.bLoop << ", " << c.nSlot << "}";
}

}  // namespace

// The music command asks for the stage music with its number and its second
// value (the loop flag), and the progress keeps both: the music a retry, the
// next stage and a save go by is the one the command started.
TEST(CmdPresent, PlayMusicIsRequestedAndKeptByTheProgress) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    h.BuildStage();
    h.Stage().m_nBgm = 3;
    h.Stage().m_nBgmFlag = 1;
    h.SetUp();
    ASSERT_EQ(LastMusic(h), (MUSICCALL{3, 1, 4}));
    ASSERT_EQ(h.Progress().m_nBgm, 3);

    struct CASE {
        int nBgm, nValue;
    } aCases[] = {{2, 0}, {2, 1}, {5, 7}, {0, 1}};
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.nBgm);
        cEdCmd cmd = cFlowFixture::MakeCmd(CMD_BGM, {{0, c.nBgm}, {1, c.nValue}});
        cFlowFixture::Exec(&h.Hero(), cmd);
        EXPECT_EQ(LastMusic(h), (MUSICCALL{c.nBgm, c.nValue, 4}));
        EXPECT_EQ(h.Progress().m_nBgm, c.nBgm);
        EXPECT_EQ(h.Progress().m_nBgmArg, c.nValue);
    }

    // A retry after a miss brings the stage's own music back, since the
    // progress knows another one plays.
    cEdCmd cmd = cFlowFixture::MakeCmd(CMD_BGM, {{0, 2}, {1, 0}});
    cFlowFixture::Exec(&h.Hero(), cmd);
    const size_t nCalls = h.Host().vecBgm.size();
    h.Scene().SetStage(1, 0);
    ASSERT_EQ(h.Host().vecBgm.size(), nCalls + 1);
    EXPECT_EQ(LastMusic(h), (MUSICCALL{3, 1, 4}));
    EXPECT_EQ(h.Progress().m_nBgm, 3);
    EXPECT_EQ(h.Progress().m_nBgmArg, 1);

    // A stage that lets its music play on does so only when it is the music
    // playing: after the command's music, its own starts.
    h.Stage().m_bBgmContinue = 1;
    h.Header().m_bBgmContinue = 1;
    h.Scene().SetStage(1, 1);
    EXPECT_EQ(h.Host().vecBgm.size(), nCalls + 1);
    cFlowFixture::Exec(&h.Hero(), cmd);
    h.Scene().SetStage(1, 1);
    ASSERT_EQ(h.Host().vecBgm.size(), nCalls + 3);
    EXPECT_EQ(LastMusic(h), (MUSICCALL{3, 1, 4}));
}

// The play-sound command with its on-screen switch asks the activity pass's
// verdict, as a command's own sound does: a placed character the pass found
// off screen is silent though its box lies in view, and the hero, which the
// pass always counts on screen, is heard though it stands above the view.
TEST(CmdPresent, PlaySoundOnScreenOnlyGoesByTheActivityPass) {
    cPlayHarness h({"..........",
                    "..H...C...",
                    "##########"});
    h.SetUp();
    ASSERT_FALSE(h.Ctx().lstChara.empty());
    cChara& c = *h.Ctx().lstChara.front();
    ASSERT_NE(c.IsOnScreen(), 0);
    cEdCmd cmd = cFlowFixture::MakeCmd(CMD_SOUND, {{0, 5}});
    cmd.m_bSoundOnScreen = 1;
    struct CASE {
        cCharaBase* p;
        int bPass;
        double dY;   // moved to, or 0 to stay
        bool bHeard;
    } const cases[] = {{&c, 0, 0, false}, {&c, 1, 0, true}, {&h.Hero(), 1, 100, true}};
    for (const CASE& k : cases) {
        if (k.dY != 0) {
            k.p->m_dY = k.dY;
            k.p->m_dBottom = k.dY + k.p->m_nHeight - 1;
            k.p->UpdateScreenRect();
            ASSERT_EQ(k.p->IsOnScreen(), 0);
        }
        k.p->m_bOnScreen = k.bPass;
        h.Host().vecSound.clear();
        cFlowFixture::Exec(k.p, cmd);
        EXPECT_EQ(h.Host().vecSound, k.bHeard ? std::vector<int>{21} : std::vector<int>{}) << k.bPass << " " << k.dY;
    }
}

// An effect the command waits for holds the play for its frames' times
// together (a negative time counts as none): 2 + 3 tenths are 30 frames, and
// the frame that ends the wait. Without the wait flag nothing waits.
TEST(CmdPresent, AnEffectWaitedForHoldsThePlayForItsFramesTimes) {
    cPlayHarness h({"..........",
                    "..H.......",
                    "##########"});
    h.SetUp();
    cDatabase db;
    db.m_vEffect.resize(2);
    db.m_vEffect[1].m_nWidth = 32;
    db.m_vEffect[1].m_nHeight = 32;
    db.m_vEffect[1].m_vFrame.resize(3);
    db.m_vEffect[1].m_vFrame[0].m_nTime = 2;
    db.m_vEffect[1].m_vFrame[1].m_nTime = -4;
    db.m_vEffect[1].m_vFrame[2].m_nTime = 3;
    h.Ctx().lpDatabase = &db;
    for (int bWait : {1, 0}) {
        cWaitHost wait(h.Input());
        h.Ctx().lpHost = &wait;
        cEdCmd cmd = cFlowFixture::MakeCmd(CMD_EFFECT, {{0, 1}, {6, 100}, {7, bWait}});
        cFlowFixture::Exec(&h.Hero(), cmd);
        EXPECT_EQ(wait.nFrames, bWait ? 31 : 0) << bWait;
    }
    h.Ctx().lpHost = &h.Host();
    h.Ctx().lpDatabase = nullptr;
}
