// Hostile stage sizes, each printed with its file size, load time and the
// peak memory of the process while it is read (the peak started again from
// the present size before each):
// - crowds of characters that all take a palette entry's flows: 200,000 of
//   them, which loads (how many a stage places is the read's memory budget's
//   to say; aim: a peak under 200 MB), then 300 that also take the entry's
//   name of a MiB, a copy each (refused while the stage is read: past the
//   read's budget; aim: the read builds no more than that budget, 256 MiB,
//   before it gives up, so the peak stays within the budget above what the
//   process held before);
// - a 4096 x 4096 stage with a floor and a wall, saved, loaded on a loader
//   thread, set up and played for 60 frames, with its set-up and frame times
//   (aim: a peak under 200 MB).
// A line per aim ends the output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>
#include <unistd.h>

#include "BenchStages.h"
#include "foundation/Record.h"
#include "foundation/Thread.h"
#include "play/Hero.h"
#include "play/PlayContext.h"
#include "play/PlayScene.h"
#include "stage/StageLoader.h"

namespace {

// <chrono> cannot be used with the Shift-JIS execution character set.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A "Vm..." line of /proc/self/status in MB (0 when missing).
double StatusMb(const char* pszKey) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double d = 0;
    const size_t nKey = std::strlen(pszKey);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, pszKey, nKey) == 0 && line[nKey] == ':') d = std::atof(line + nKey + 1) / 1024.0;
    std::fclose(f);
    return d;
}
// The peak resident memory of the process in MB (VmHWM).
double PeakMb() { return StatusMb("VmHWM"); }
// Starts the peak again from the present size.
void ResetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

const char* Verdict(bool b) { return b ? "met" : "MISSED"; }

// What a crowd's read measured.
struct CROWD {
    bool bLoaded = false;
    double dBeforeMb = 0, dPeakMb = 0;
};

constexpr int SIDE = 4096;

using bench::At;

void BuildStage(cStage& st) {
    st.SetDefault();
    st.SetSize(SIDE, SIDE);
    st.m_bShowStartBanner = st.m_bShowStartBanner2 = 0;
    st.m_vBlockPalette.assign(1, cBlockData());
    st.m_vCharaPalette.assign(1, cCharaData());
    st.m_vItemPalette.assign(1, cItemData());
    cBlockData ground;
    ground.m_nHit = 1;
    ground.m_nGraphic = 1;
    for (int x = 0; x < SIDE; x++) st.m_vBlockPlace.push_back(At(ground, x, SIDE - 1));
    for (int y = 0; y < SIDE; y++) st.m_vBlockPlace.push_back(At(ground, 0, y));
    cCharaData hero;
    hero.m_nOperator = 0;
    hero.m_nGraphic = 1;
    hero.m_nDropItem = -1;
    st.m_vCharaPlace.push_back(At(hero, 2, SIDE - 3));
}

// A stage of nPlaced computer characters besides the hero, each taking the
// flows of stage palette entry 1 (nFlows flows of nCmds commands), and its
// name of nName bytes when nName is not 0.
void BuildCrowd(cStage& st, int nPlaced, int nFlows, int nCmds, size_t nName) {
    st.SetDefault();
    st.SetSize(1000, 100);
    st.m_vCharaPalette.assign(2, cCharaData());
    cFlow flow;
    flow.m_nTrigger = 1;
    flow.m_vCmd.resize(static_cast<size_t>(nCmds));
    st.m_vCharaPalette[1].m_vFlow.assign(static_cast<size_t>(nFlows), flow);
    st.m_vCharaPalette[1].m_strName.assign(nName, 'n');
    cCharaData hero;
    hero.m_nOperator = 0;
    hero.m_nGraphic = 1;
    hero.m_nDropItem = -1;
    st.m_vCharaPlace.push_back(At(hero, 2, 90));
    cCharaData placed;
    placed.m_nGraphic = 1;
    placed.m_nDropItem = -1;
    placed.m_nInheritType = PALETTE_STAGE;
    placed.m_nInheritNum = 1;
    placed.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
    placed.m_vInheritFlag[0] = nName != 0;   // the name
    for (int i = 0; i < nPlaced; i++) st.m_vCharaPlace.push_back(At(placed, 10 + i % 900, 10 + i / 900 % 80));
}

CROWD RunCrowd(int nPlaced, int nFlows, int nCmds, size_t nName) {
    CROWD r;
    {
        cStage st;
        BuildCrowd(st, nPlaced, nFlows, nCmds, nName);
        if (!st.Save("crowd.stg4")) {
            std::printf("save failed\n");
            return r;
        }
    }
    cThread th;
    r.dBeforeMb = StatusMb("VmRSS");
    ResetPeak();
    double t0 = Now();
    const int bLoaded = LoadStageOn(th, "crowd.stg4", 0, nullptr, nullptr);
    const double tLoad = Now() - t0;
    std::printf("%d characters taking %d commands and a name of %zu bytes each: file %.1f MB, %s in %.1f ms, peak memory %.1f MB\n",
                nPlaced, nFlows * nCmds, nName, static_cast<double>(std::filesystem::file_size("crowd.stg4")) / (1024.0 * 1024.0),
                bLoaded ? "loaded" : "refused", tLoad * 1e3, PeakMb());
    r.bLoaded = bLoaded != 0;
    r.dPeakMb = PeakMb();
    recStage.SetDefault();
    return r;
}

}  // namespace

int main() {
    nDataVer = DATA_VERSION;
    char szDir[] = "/tmp/mg_hostile_benchXXXXXX";
    if (!mkdtemp(szDir) || chdir(szDir) != 0) return 1;
    const CROWD crowd = RunCrowd(200000, 10, 10, 0);
    const CROWD named = RunCrowd(300, 10, 10, size_t{1} << 20);
    {
        cStage st;
        BuildStage(st);
        if (!st.Save("big.stg4")) {
            std::printf("save failed\n");
            return 1;
        }
    }
    std::printf("stage %d x %d: file %.1f KB, resident before loading %.1f MB\n", SIDE, SIDE,
                static_cast<double>(std::filesystem::file_size("big.stg4")) / 1024.0, StatusMb("VmRSS"));

    cThread th;
    cStage header;
    cCharaData heroDef;
    ResetPeak();
    double t0 = Now();
    if (!LoadStageOn(th, "big.stg4", 0, &header, &heroDef)) {
        std::printf("load failed\n");
        return 1;
    }
    double tLoad = Now() - t0;

    cSystemData sys;
    sys.SetDefault();
    cProgress prog;
    prog.Reset();
    cBenchPlay run(recStage, header, heroDef, sys, prog);
    double tSetUp = 0, tFrames = 0;
    size_t nCells = 0, nCopies = 0;
    {
        cStageContextScope stageScope(run.palettes);
        cPlayContextScope scope(run.ctx);
        t0 = Now();
        auto pScene = std::make_unique<cPlayScene>();
        for (int i = 0; i < 10 && pScene->m_nState != PLAYSTATE_PLAY; i++) pScene->Run();
        tSetUp = Now() - t0;
        nCells = run.ctx.vecMapCell.size();
        nCopies = run.ctx.vecMapCell.Blocks().size();
        cHero* pHero = run.ctx.vecPlayer.empty() ? nullptr : run.ctx.vecPlayer[0].get();
        t0 = Now();
        for (int f = 0; f < 60 && pHero; f++) {
            run.ctx.lpInput->m_wDir = 2;
            if (pScene->ReadFrameInput(pHero))
                for (int s = 1; s <= recStage.m_nSubStep; s++)
                    if (pScene->RunSubStep(s, pHero)) break;
            pScene->Draw(0);
        }
        tFrames = Now() - t0;
    }
    std::printf("load %.1f ms, set-up %.1f ms, 60 frames %.1f ms\n", tLoad * 1e3, tSetUp * 1e3, tFrames * 1e3);
    std::printf("map: %zu cells, %zu block copies\n", nCells, nCopies);
    const double dBigPeak = PeakMb();
    std::printf("peak memory %.1f MB\n", dBigPeak);
    const double dBudgetMb = static_cast<double>(READ_MEMORY_BUDGET) / (1024.0 * 1024.0);
    std::printf("aims\n");
    std::printf("  the crowd of 200000 loads with a peak of %.1f MB (aim: loaded, under 200 MB): %s\n", crowd.dPeakMb,
                Verdict(crowd.bLoaded && crowd.dPeakMb < 200));
    std::printf("  the crowd of named characters is refused with a peak %.1f MB above the %.1f MB held before (aim: "
                "refused, within the read's budget of %.0f MB): %s\n",
                named.dPeakMb - named.dBeforeMb, named.dBeforeMb, dBudgetMb,
                Verdict(!named.bLoaded && named.dPeakMb - named.dBeforeMb <= dBudgetMb));
    std::printf("  the 4096 x 4096 stage plays with a peak of %.1f MB (aim under 200 MB): %s\n", dBigPeak,
                Verdict(dBigPeak < 200));
    std::filesystem::remove_all(szDir);
    return 0;
}
