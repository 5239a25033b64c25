// The animation run: the command puts the database animation its first
// parameter names at the front of the character's animation queue, started
// from its first step, with no priority and owned by the flow run that gave
// it.
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "project/AnimePatterns.h"
#include "project/Database.h"
#include "stage/CmdVocabulary.h"

namespace {

class RunAnime : public ::testing::Test, public cFlowFixture {
protected:
    void SetUp() override {
        // Animation n shows cells 10n+1, 10n+2: each one tells which ran.
        db.m_vAnime.resize(4);
        for (int n = 0; n < 4; n++) {
            db.m_vAnime[n].m_vFrame.resize(2);
            db.m_vAnime[n].m_vFrame[0].m_nCell = 10 * n + 1;
            db.m_vAnime[n].m_vFrame[1].m_nCell = 10 * n + 2;
        }
        ctx.lpDatabase = &db;
        // No table of an earlier database: the command builds it from this one.
        vecAnimePattern.clear();
        me = AddChara();
    }
    void TearDown() override {
        ctx.lpDatabase = nullptr;
        vecAnimePattern.clear();   // built from a database that goes with the test
    }
    cDatabase db;
    cChara* me = nullptr;
};

// The number picks the animation, whatever follows it in a longer stored
// command; each run goes in front of the one before.
TEST_F(RunAnime, TheNumberGivenPicksTheAnimationShownFirst) {
    struct CASE {
        int nAnime;
        int nExtra;   // a parameter past the kind's one, as a longer stored command has
        int nCell;    // the first cell of that animation
    } const cases[] = {{2, 0, 21}, {1, 3, 11}, {3, 1, 31}, {0, 2, 1}};
    size_t nQueued = 0;
    for (const CASE& k : cases) {
        const std::string strCase = "animation " + std::to_string(k.nAnime) + " extra " + std::to_string(k.nExtra);
        cEdCmd c = MakeCmd(CMD_ANIME, {{0, k.nAnime}, {1, k.nExtra}});
        Exec(me, c);
        ASSERT_EQ(me->m_lstAnimeQueue.size(), ++nQueued) << strCase;
        ANIMEQUEUE& q = me->m_lstAnimeQueue.front();
        EXPECT_EQ(q.Anim.GetFrame(), k.nCell) << strCase;
        EXPECT_EQ(q.bPriority, 0) << strCase;
        EXPECT_EQ(q.nSerial, -1) << strCase;   // run outside a flow
    }
}

}  // namespace
