// A large stage an author can make: 10,000 placed characters, each taking
// the flows of a 40-flow palette character (8 commands a flow, every other
// one a shot). Builds it with our writer, loads it with LoadStage on a
// loader thread and prints the load time, the memory the load added and the
// peak memory of the process during the load, beside what a copy of the
// flows for every placement would have taken and what the play set-up
// copies for its live characters.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>

#include "foundation/Record.h"
#include "foundation/Thread.h"
#include "play/PlaySetStage.h"
#include "stage/CmdVocabulary.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"

namespace {

constexpr int PLACED = 10000, FLOWS = 40, CMDS = 8;

// <chrono> cannot be used with the Shift-JIS execution character set.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A "Vm..." line of /proc/self/status, in kB (-1 when missing).
long StatusKb(const char* szKey) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long n = -1;
    const size_t nKey = std::strlen(szKey);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, szKey, nKey) == 0 && line[nKey] == ':') n = std::strtol(line + nKey + 1, nullptr, 10);
    std::fclose(f);
    return n;
}

// Starts the peak (VmHWM) again from the present size.
bool ResetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    bool bOk = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && bOk;
}

void BuildStage(cStage& st) {
    st.m_nWidth = 2000;
    st.m_nHeight = 100;
    cCharaData hero;
    hero.m_nOperator = 0;
    hero.m_nGraphic = 3;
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
    cCharaData placed;
    placed.m_nGraphic = 5;
    placed.m_nInheritType = PALETTE_STAGE;
    placed.m_nInheritNum = 1;
    placed.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
    for (int i = 0; i < PLACED; i++) {
        placed.m_nX = static_cast<int16_t>(i % 2000);
        placed.m_nY = static_cast<int16_t>(i / 2000);
        st.m_vCharaPlace.push_back(placed);
    }
}

}  // namespace

// With --keep FILE the stage file is also copied to FILE (to play it).
int main(int argc, char** argv) {
    const char* pszKeep = argc >= 3 && std::strcmp(argv[1], "--keep") == 0 ? argv[2] : nullptr;
    const std::string strKeep = pszKeep ? std::filesystem::absolute(pszKeep).string() : std::string();
    nDataVer = DATA_VERSION;
    char szDir[] = "/tmp/mg_large_stageXXXXXX";
    if (!mkdtemp(szDir) || chdir(szDir) != 0) return 1;
    {
        cStage* p = new cStage();
        BuildStage(*p);
        if (!p->Save("crowd.stg4")) {
            std::printf("save failed\n");
            return 1;
        }
        delete p;
    }
    const long nFileBytes = static_cast<long>(std::filesystem::file_size("crowd.stg4"));

    const long nBefore = StatusKb("VmRSS");
    const bool bPeak = ResetPeak();
    cThread th;
    const double t0 = Now();
    const int bOk = LoadStageOn(th, "crowd.stg4", 0, nullptr, nullptr);
    const double dLoad = Now() - t0;
    const long nAfter = StatusKb("VmRSS");
    const long nPeak = StatusKb("VmHWM");
    if (!bOk) {
        std::printf("load failed\n");
        return 1;
    }
    const uint64_t nOneCopy = FlowListBytes(recStage.m_vCharaPalette[1].m_vFlow);
    std::printf("stage file: %.2f MB, %d placements each taking %d flows of %d commands\n",
                static_cast<double>(nFileBytes) / 1e6, PLACED, FLOWS, CMDS);
    std::printf("placements sharing one copy of the flows: %ld\n", recStage.m_vCharaPlace[1].m_vFlow.Holders());
    std::printf("LoadStage: %.1f ms\n", dLoad * 1e3);
    std::printf("memory added by the load: %.1f MB (resident before %.1f MB, after %.1f MB)\n",
                static_cast<double>(nAfter - nBefore) / 1024.0, static_cast<double>(nBefore) / 1024.0,
                static_cast<double>(nAfter) / 1024.0);
    if (bPeak) std::printf("peak resident during the load: %.1f MB\n", static_cast<double>(nPeak) / 1024.0);
    else std::printf("peak resident of the process: %.1f MB (the peak could not be reset)\n",
                     static_cast<double>(nPeak) / 1024.0);
    std::printf("a copy of the flows for every placement would take: %.1f MB (one copy %.1f kB)\n",
                static_cast<double>(nOneCopy) * PLACED / 1e6, static_cast<double>(nOneCopy) / 1e3);
    std::printf("what the play set-up would copy for the live characters: %.1f MB (its budget %.1f MB)\n",
                static_cast<double>(PlayedPlacementBytes(recStage)) / 1e6,
                static_cast<double>(PlayedObjectMemoryBudget()) / 1e6);
    if (pszKeep) std::filesystem::copy_file("crowd.stg4", strKeep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(szDir);
    return 0;
}
