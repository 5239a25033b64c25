#pragma once
// The stages the play benchmarks build in code, made as the editor writes
// them (the size through SetSize, so that the stage stores its extents in
// dots), and the stress run of bench_play. The test suite builds the same
// stages on a small size and checks the aims that are not times: the
// arranging crowd really changes its flows, the fast tables agree with the
// walk over every pair, the stress stage keeps its characters and shots.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchPlay.h"
#include "flow/ValueOp.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/PlayContext.h"
#include "play/PlayScene.h"
#include "play/Shot.h"
#include "stage/CmdVocabulary.h"
#include "stage/Stage.h"

namespace bench {

// <chrono> cannot be used with the Shift-JIS execution character set.
inline double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr int FRAMES = 300;
constexpr int WIDTH = 400, HEIGHT = 15;

struct RESULT {
    double dLogicMean, dLogicP50, dLogicP99;
    uint64_t nHash;
    size_t nCharaLeft, nShotsLeft;   // the characters and the shots in play after the last frame
    size_t nCharaPastScreen;         // the characters standing right of the first screen then
};

template <class T>
T At(T rec, int x, int y) {
    rec.m_nX = static_cast<int16_t>(x);
    rec.m_nY = static_cast<int16_t>(y);
    return rec;
}

inline void BuildStressStage(cStage& st, int nChara, int nLevel, int WIDTH) {
    st.SetDefault();
    st.SetSize(WIDTH, HEIGHT);
    st.m_nJudgeLevel = nLevel;
    st.m_bShowStartBanner = st.m_bShowStartBanner2 = 0;
    st.m_vBlockPalette.assign(1, cBlockData());
    st.m_vCharaPalette.assign(1, cCharaData());
    st.m_vItemPalette.assign(1, cItemData());
    cBlockData ground;
    ground.m_nGraphic = 1;
    for (int x = 0; x < WIDTH; x++) {
        st.m_vBlockPlace.push_back(At(ground, x, HEIGHT - 1));
        if (x % 23 == 0) st.m_vBlockPlace.push_back(At(ground, x, HEIGHT - 2));   // low walls
    }
    cCharaData hero;
    hero.m_nOperator = 0;
    hero.m_nGraphic = 1;
    hero.m_nGroup = 0;
    hero.m_nDropItem = -1;
    st.m_vCharaPlace.push_back(At(hero, 2, HEIGHT - 3));
    for (int i = 0; i < nChara; i++) {
        cCharaData c;
        c.m_nOperator = 1;
        c.m_nGraphic = 1;
        c.m_nGroup = static_cast<uint8_t>(i % 8);
        c.m_nDropItem = -1;
        c.m_nActRange = 0;
        st.m_vCharaPlace.push_back(At(c, 5 + (i * 7) % (WIDTH - 10), 2 + (i * 3) % (HEIGHT - 5)));
    }
    // Moving platforms: solid characters that fly.
    for (int i = 0; i < WIDTH / 20; i++) {
        cCharaData p;
        p.m_nOperator = 1;
        p.m_nGraphic = 2;
        p.m_nGroup = 7;
        p.m_nFlight = 2;
        p.m_bNoHitBox = 1;
        p.m_nDropItem = -1;
        st.m_vCharaPlace.push_back(At(p, 10 + i * 19, 6));
    }
    cItemData item;
    item.m_nGraphic = 1;
    for (int i = 0; i < WIDTH / 4; i++) st.m_vItemPlace.push_back(At(item, 3 + i * 4, HEIGHT - 4));
    st.SetJudgeLevel(nLevel);
}


// One case; bAllPairs plays it with the walk over every pair, nWidth is the
// map's width in cells, nFrames the frames played; bQuiet prints nothing.
inline RESULT RunStress(int nChara, int nLevel, int nShots, bool bAllPairs = false, int nWidth = WIDTH, int nFrames = FRAMES,
           bool bQuiet = false) {
    cStage stage, header;
    BuildStressStage(stage, nChara, nLevel, nWidth);
    header = stage;
    cCharaData heroDef = stage.m_vCharaPlace[0];
    cSystemData sys;
    sys.SetDefault();
    cProgress prog;
    prog.Reset();
    cBenchPlay run(stage, header, heroDef, sys, prog);
    cPlayContext& ctx = run.ctx;
    std::vector<double> vLogic, vDraw;
    uint64_t nHash = 0;
    size_t nCharaLeft = 0, nShotsLeft = 0, nCharaPastScreen = 0;
    {
        cStageContextScope stageScope(run.palettes);
        cPlayContextScope scope(ctx);
        auto pScene = std::make_unique<cPlayScene>();
        for (int i = 0; i < 10 && pScene->m_nState != PLAYSTATE_PLAY; i++) pScene->Run();
        pScene->m_bAllPairs = bAllPairs ? 1 : 0;
        // Every character walks: a command velocity that does not decay.
        int k = 0;
        for (auto& c : ctx.lstChara) {
            c->m_dCmdVx = (k++ % 2 ? 1.0 : -1.0) / stage.m_dStepFactor;
            c->m_bCmdDecayX = 0;
        }
        cHero* pHero = ctx.vecPlayer.empty() ? nullptr : ctx.vecPlayer[0].get();
        const int b = stage.m_nSubStep;
        // Shots that fly through blocks and characters, fired from the
        // characters in turn.
        cEdShot shot;
        shot.m_nCount = 1;
        shot.m_nGraphic = 1;
        shot.m_bPassBlock = 1;
        shot.m_bPierceChara = shot.m_bPierceBlockChara = 1;
        auto itShooter = ctx.lstChara.begin();
        for (int f = 0; f < nFrames && pHero; f++) {
            for (int n = 0; static_cast<int>(pScene->m_lstShot.size()) < nShots && n < nShots; n++) {
                if (itShooter == ctx.lstChara.end()) itShooter = ctx.lstChara.begin();
                if (itShooter == ctx.lstChara.end()) break;
                shot.m_nSpeed = static_cast<int16_t>(n % 2 ? 5 : -5);
                EmitShot(&pScene->m_lstShot, itShooter->get(), nullptr, shot);
                ++itShooter;
            }
            ctx.lpInput->m_wDir = (f % 120) < 100 ? 2 : 1;
            ctx.lpInput->m_wButton = (f % 30) < 8 ? 1 : 0;
            const double t0 = CpuNow();
            if (pScene->ReadFrameInput(pHero)) {
                for (int s = 1; s <= b; s++)
                    if (pScene->RunSubStep(s, pHero)) break;
            }
            const double t1 = CpuNow();
            pScene->Draw(0);
            const double t2 = CpuNow();
            vLogic.push_back((t1 - t0) * 1e6);
            vDraw.push_back((t2 - t1) * 1e6);
        }
        nHash = ctx.StateHash();
        nCharaLeft = ctx.lstChara.size();
        for (const auto& c : ctx.lstChara) nCharaPastScreen += c->m_dX >= 640;
        nShotsLeft = pScene->m_lstShot.size();
    }
    const STATS l = Stats(vLogic), d = Stats(vDraw);
    if (!bQuiet)
        std::printf("N %4d  shots %4d  level %2d  logic us: mean %8.1f p50 %8.1f p99 %8.1f max %8.1f   draw us: mean %7.1f "
                    "p50 %7.1f p99 %7.1f max %7.1f   left: characters %zu (%zu past the first screen) shots %zu   hash %016llx%s\n",
                    nChara, nShots, nLevel, l.dMean, l.dP50, l.dP99, l.dMax, d.dMean, d.dP50, d.dP99, d.dMax,
                    nCharaLeft, nCharaPastScreen, nShotsLeft, static_cast<unsigned long long>(nHash), bAllPairs ? "  (every pair)" : "");
    return {l.dMean, l.dP50, l.dP99, nHash, nCharaLeft, nShotsLeft, nCharaPastScreen};
}

constexpr int FLOWS = 40, CMDS = 8;
constexpr int SHOT_SPEED_FIELD = 18;  // the shot's speed among its arrangeable fields

inline void BuildCrowdStage(cStage& st, int nPlaced, bool bArrange = false) {
    st.SetSize(2000, 100);
    cCharaData hero;
    hero.m_nOperator = 0;
    hero.m_nGraphic = 3;
    hero.m_nX = 2;
    hero.m_nY = 90;
    st.m_vCharaPlace.push_back(hero);
    cFlow flow;
    flow.m_nTrigger = 1;
    flow.m_vCond.resize(1);
    for (int i = 0; i < CMDS; i++) {
        cEdCmd c;
        c.m_nKind = static_cast<uint8_t>(i % 2 ? CMD_WAIT : CMD_SHOT);
        c.m_vParam.assign(static_cast<size_t>(GetCmdParamCount(false, c.m_nKind)), 1);
        c.m_nTime = 10;
        if (c.m_nKind == CMD_SHOT) NewEdShot(c.m_pShot);
        flow.m_vCmd.push_back(c);
    }
    st.m_vCharaPalette.resize(2);
    st.m_vCharaPalette[1].m_vFlow.assign(FLOWS, flow);
    if (bArrange) {
        // Flow 0 fires every step: its shot's speed := character variable 1
        // (0), where the shot holds 100.
        cFlow& first = st.m_vCharaPalette[1].m_vFlow[0];
        first.m_nTrigger = TRIGGER_ALWAYS;
        first.m_vCond.clear();
        cEdCmd arrange;
        arrange.m_nKind = CMD_ARRANGE;
        arrange.m_vParam.assign(static_cast<size_t>(GetCmdParamCount(false, CMD_ARRANGE)), 0);
        arrange.m_vParam[0] = CMD_SHOT;
        arrange.m_vParam[1] = SHOT_SPEED_FIELD;
        arrange.m_vParam[2] = VALOP_SET;
        arrange.m_vParam[3] = 2;   // a character variable
        arrange.m_vParam[4] = 1;
        first.m_vCmd.insert(first.m_vCmd.begin(), arrange);
        first.m_vCmd[1].m_pShot->m_nSpeed = 100;
    }
    cCharaData placed;
    placed.m_nGraphic = 5;
    placed.m_nInheritType = PALETTE_STAGE;
    placed.m_nInheritNum = 1;
    placed.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
    // The arranging crowd acts while out of range: every character off the
    // screen steps its flows from the first frame.
    if (bArrange) placed.m_nActRule = ACTRULE_WHEN_OUT;
    for (int i = 0; i < nPlaced; i++) {
        placed.m_nX = static_cast<int16_t>(i % 2000);
        placed.m_nY = static_cast<int16_t>(i / 2000);
        st.m_vCharaPlace.push_back(placed);
    }
}

// How many characters read a flow of their own (one they changed) rather
// than their placement's.
inline long CharactersWithAFlowOfTheirOwn(const cPlayContext& ctx) {
    long n = 0;
    for (const auto& c : ctx.lstChara)
        n += std::any_of(c->m_vecFlowRun.begin(), c->m_vecFlowRun.end(),
                         [](const cFlowRun& run) { return run.m_pOwnFlow != nullptr; });
    return n;
}

}  // namespace bench
