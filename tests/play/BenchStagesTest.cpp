// The stages the play benchmarks build, played here on a small size: what
// the benchmarks aim at besides their times holds, so that a change of play
// (or of the way the stages are built) that empties a benchmark fails a
// test rather than a line of its output that nobody reads.
#include <gtest/gtest.h>

#include <memory>

#include "../../bench/BenchStages.h"
#include "foundation/Record.h"
#include "foundation/Thread.h"
#include "play/PlaySetStage.h"
#include "stage/StageLoader.h"
#include "support/TempDir.h"

namespace {

// The crowd that changes its flows, as bench_large_stage_memory writes it,
// read back with the loader and set up as the game does: the hero stands
// on row 90, every one of the crowd on row 0, far above his screen, and
// the crowd acts while out of range. Each of them fires its first flow at
// its first step, whose arrange gives the shot a speed it does not hold:
// after the opening and a few frames every one of them reads a flow of its
// own. A stage that lost its extents keeps them all in the hero's corner,
// where none acts. Built without the arrange, none of them has a flow of
// its own.
TEST(BenchStages, EveryOneOfTheArrangingCrowdChangesItsFlow) {
    for (const bool bArrange : {true, false}) {
        SCOPED_TRACE(bArrange);
        constexpr int PLACED = 300;
        cTempDir dir;
        const uint32_t nSavedVer = nDataVer;
        nDataVer = DATA_VERSION;
        {
            auto p = std::make_unique<cStage>();
            bench::BuildCrowdStage(*p, PLACED, bArrange);
            ASSERT_EQ(p->Save("arrange.stg4"), 1);
        }
        cThread th;
        cStage header;
        cCharaData heroDef;
        ASSERT_EQ(LoadStageOn(th, "arrange.stg4", 0, &header, &heroDef), 1);
        EXPECT_EQ(recStage.m_nExtentX, 2000 * 32);
        EXPECT_EQ(recStage.m_nExtentY, 100 * 32);
        cSystemData sys;
        sys.SetDefault();
        cProgress prog;
        prog.Reset();
        cBenchPlay run(recStage, header, heroDef, sys, prog);
        run.game.m_nBeforeScene = SCENE_TITLE;
        long nOwn = -1;
        size_t nChara = 0;
        {
            cStageContextScope stageScope(run.palettes);
            cPlayContextScope scope(run.ctx);
            auto pScene = std::make_unique<cPlayScene>();
            for (int i = 0; i < 600 && pScene->m_nState != PLAYSTATE_PLAY; i++) pScene->Run();
            ASSERT_EQ(pScene->m_nState, PLAYSTATE_PLAY);
            for (int f = 0; f < 5; f++) pScene->Run();
            nChara = run.ctx.lstChara.size();
            nOwn = bench::CharactersWithAFlowOfTheirOwn(run.ctx);
        }
        nDataVer = nSavedVer;
        EXPECT_EQ(nChara, static_cast<size_t>(PLACED));
        // The same crowd without the arrange keeps its placement's flows.
        EXPECT_EQ(nOwn, bArrange ? PLACED : 0);
    }
}

// The stress stage of bench_play on a small size, at each judgement level:
// the fast tables give the state the walk over every pair gives, and the
// characters keep the whole map. 100 walkers stand at columns 5 + (7i mod 30)
// and two platforms at columns 10 and 29 of a 40-column map: 49 walkers
// (residues 15 to 29: 45 in the three whole cycles of 30, then 21, 28, 19,
// 26 among i = 90..99) and one platform start right of the first screen
// (column 20 on), and none is lost (the hero is not among them).
TEST(BenchStages, TheStressStageKeepsItsObjectsAndItsTwoWalksAgree) {
    constexpr int CHARA = 100, SHOTS = 200, WIDTH = 40, FRAMES = 30;
    for (int nLevel : {1, 5, 10}) {
        SCOPED_TRACE(nLevel);
        const bench::RESULT fast = bench::RunStress(CHARA, nLevel, SHOTS, false, WIDTH, FRAMES, true);
        const bench::RESULT slow = bench::RunStress(CHARA, nLevel, SHOTS, true, WIDTH, FRAMES, true);
        EXPECT_EQ(fast.nHash, slow.nHash);
        EXPECT_EQ(fast.nCharaLeft, static_cast<size_t>(CHARA + 2));
        EXPECT_EQ(slow.nCharaLeft, fast.nCharaLeft);
        EXPECT_EQ(fast.nShotsLeft, static_cast<size_t>(SHOTS));
        EXPECT_GE(fast.nCharaPastScreen, 50u);
    }
}

}  // namespace
