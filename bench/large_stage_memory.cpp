// A large stage an author can make: N placed characters, each taking the
// flows of a 40-flow palette character (8 commands a flow, every other one a
// shot), for N = 1,000, 5,000 and 10,000. Built with our writer, loaded with
// LoadStage on a loader thread, then set up for play as the game does.
//
// For each N it prints, as the median of a few runs, each in a process of its
// own: the load (10,000 only: time, memory added, peak), the first start (the
// scene's Init with the stage's set-up, and its first frame drawn), the peak
// memory of that start above what the process held before it, per placement,
// and a retry (the set-up again, as after a miss). Then the real program on
// a copy of the demo with the stage in it, headless: its peak memory and the
// time from its start to its first frame ("App : first frame after" in its
// report), min, median and max of a few runs. Last a line per aim, met or
// missed; every aim is also a ratio taken in this run.
//
// Then the same 10,000 placements as a crowd that changes its flows (acting
// while out of range, so off the screen): the
// first flow of each character fires every step and begins with an arrange
// of its shot's speed (to a value the shot does not hold), so every
// character changes one of its 40 flows at its first step. For it: the
// longest of its first frames, how many characters hold a flow of their own,
// and the real program's peak memory over its first frames.
//
//   bench_large_stage_memory [--keep FILE] [--runs N] [build folder]
//   bench_large_stage_memory --write N FILE
//   bench_large_stage_memory --write-arranging N FILE
//   bench_large_stage_memory --frames FILE N
// --keep FILE copies the 10,000-placement stage file to FILE (to play it);
// --write writes the stage of N placements to FILE and does nothing else
// (stages to play under a memory limit), --write-arranging the same for the
// crowd that changes its flows; --frames plays FILE (one written by
// --write-arranging, say) in this process and prints the time of each of its
// frames up to N frames of play (to profile them one by one);
// the build folder (default: the folder above this program) holds the
// program and tools/mkdemo for the real program's figures.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchStages.h"
#include "foundation/Record.h"
#include "foundation/Thread.h"
#include "play/Chara.h"
#include "play/PlayScene.h"
#include "play/PlaySetStage.h"
#include "flow/ValueOp.h"
#include "stage/CmdVocabulary.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"

namespace {

using bench::CMDS;
using bench::FLOWS;
constexpr int SIZES[] = {1000, 5000, 10000};
constexpr int SIZE_COUNT = 3;
constexpr int ARRANGING = 10000;      // the crowd that changes its flows
constexpr int ARRANGE_FRAMES = 30;    // frames of play timed after the opening
constexpr int PROGRAM_FRAMES = 120;   // the program's frames on it: the opening and some play

// <chrono> cannot be used with the Shift-JIS execution character set.
double Now(clockid_t nClock = CLOCK_MONOTONIC) {
    timespec ts;
    clock_gettime(nClock, &ts);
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

// The heap in use (what the process allocated and has not freed), in bytes:
// unlike the resident size it does not hide what reuses memory freed before.
double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Min(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

std::string StageFile(int nPlaced, bool bArrange = false) {
    return (bArrange ? "arrange" : "crowd") + std::to_string(nPlaced) + ".stg4";
}

// What one start of a stage measured.
struct START {
    double dLoadMs = 0, dLoadAddedMb = 0, dLoadPeakMb = 0;
    double dFirstMs = 0;      // the scene's Init with the set-up, and its first frame
    double dRetryMs = 0;      // the set-up again (median of three)
    double dSetUpMb = 0;      // heap in use added by the start
    double dPeakAddedMb = 0;  // peak resident above the resident memory before the start
    long nShared = 0;         // characters sharing the first placement's flows
    double dBudgetMb = 0, dEstimateMb = 0;
    double dMaxFrameMs = 0;   // the longest of the frames after the first (the arranging crowd)
    double dPeakMb = 0;       // the process's peak resident memory by then
    long nOwnFlows = 0;       // characters reading a flow of their own
    int bOk = 0;
};

// A run of the stage loaded last (recStage) as the game makes one, installed.
// The run (and the scene made on it) live on until the process ends: the
// figures are taken, and the process leaves without taking them apart.
cBenchPlay* NewPlay(cStage& header, cCharaData& heroDef) {
    static cSystemData sys;
    sys.SetDefault();
    static cProgress prog;
    prog.Reset();
    auto* pRun = new cBenchPlay(recStage, header, heroDef, sys, prog);
    pRun->game.m_nBeforeScene = SCENE_TITLE;
    new cStageContextScope(pRun->palettes);
    new cPlayContextScope(pRun->ctx);
    return pRun;
}

// Loads and starts the stage of nPlaced placements in this process.
START StartHere(int nPlaced, bool bArrange) {
    START r;
    const long nBefore = StatusKb("VmRSS");
    ResetPeak();
    cThread th;
    static cStage header;
    static cCharaData heroDef;
    const double t0 = Now();
    if (!LoadStageOn(th, StageFile(nPlaced, bArrange).c_str(), 0, &header, &heroDef)) return r;
    r.dLoadMs = (Now() - t0) * 1e3;
    r.dLoadAddedMb = static_cast<double>(StatusKb("VmRSS") - nBefore) / 1024.0;
    r.dLoadPeakMb = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
    r.dEstimateMb = static_cast<double>(PlayedPlacementBytes(recStage)) / 1e6;
    r.dBudgetMb = static_cast<double>(PlayedObjectMemoryBudget()) / 1e6;

    cBenchPlay* pRun = NewPlay(header, heroDef);
    const long nRss = StatusKb("VmRSS");
    const double dHeap = HeapInUse();
    ResetPeak();
    const double t1 = Now();
    auto* pScene = new cPlayScene();
    pScene->Run();
    r.dFirstMs = (Now() - t1) * 1e3;
    r.dPeakAddedMb = static_cast<double>(StatusKb("VmHWM") - nRss) / 1024.0;
    r.dSetUpMb = (HeapInUse() - dHeap) / (1024.0 * 1024.0);
    if (pRun->ctx.lstChara.empty()) return r;
    r.nShared = pRun->ctx.lstChara.front()->m_Data.m_vFlow.Holders();
    if (bArrange) {
        // The stage's opening first, then the frames of play.
        for (int i = 0; i < 600 && pScene->m_nState != PLAYSTATE_PLAY; i++) pScene->Run();
        for (int f = 0; f < ARRANGE_FRAMES; f++) {
            const double t = Now();
            pScene->Run();
            r.dMaxFrameMs = std::max(r.dMaxFrameMs, (Now() - t) * 1e3);
        }
        r.nOwnFlows = bench::CharactersWithAFlowOfTheirOwn(pRun->ctx);
        r.dPeakMb = static_cast<double>(StatusKb("VmHWM")) / 1024.0;
    }
    std::vector<double> vRetry;
    for (int i = 0; i < 3; i++) {
        const double t2 = Now();
        pScene->SetStage(1, 0);
        vRetry.push_back((Now() - t2) * 1e3);
    }
    r.dRetryMs = Median(vRetry);
    r.bOk = pRun->ctx.lstChara.size() == static_cast<size_t>(nPlaced);
    return r;
}

// The same in a child process, so that each start begins from a fresh heap.
START StartInChild(int nPlaced, bool bArrange = false) {
    START r;
    int fd[2];
    if (pipe(fd) != 0) return r;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        close(fd[0]);
        const START s = StartHere(nPlaced, bArrange);
        ssize_t n = write(fd[1], &s, sizeof s);
        _exit(n == static_cast<ssize_t>(sizeof s) ? 0 : 1);
    }
    close(fd[1]);
    ssize_t n = read(fd[0], &r, sizeof r);
    close(fd[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (n != static_cast<ssize_t>(sizeof r)) r = START();
    return r;
}

// The moment of the first frame that the program's report gives (seconds of
// the monotonic clock), or a negative value.
double FirstFrameMoment(const std::string& strDir) {
    double d = -1;
    if (FILE* fp = std::fopen((strDir + "/Report_Game.txt").c_str(), "rb")) {
        char sz[512];
        while (std::fgets(sz, sizeof sz, fp)) {
            const char* p = std::strstr(sz, "App : first frame after");
            if (p && (p = std::strstr(p, "monotonic clock ")) != nullptr) d = std::atof(p + 16);
        }
        std::fclose(fp);
    }
    return d;
}

// The real program on a stage file, headless, closing after its first
// frame: its peak resident memory and the time from its start to its first
// frame.
bool RunProgram(const std::string& strExe, const std::string& strDir, const std::string& strStage, double* pPeakMb,
                double* pFirstMs, int nFrames = 1) {
    const std::string strFrames = std::to_string(nFrames);
    std::remove((strDir + "/Report_Game.txt").c_str());
    std::fflush(stdout);
    const double t0 = Now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (chdir(strDir.c_str()) != 0) _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
        execl(strExe.c_str(), strExe.c_str(), strStage.c_str(), "--close-after-frames", strFrames.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int nStatus = 0;
    rusage ru{};
    if (wait4(pid, &nStatus, 0, &ru) != pid) return false;
    *pPeakMb = static_cast<double>(ru.ru_maxrss) / 1024.0;
    const double dFirst = FirstFrameMoment(strDir);
    *pFirstMs = dFirst > 0 ? (dFirst - t0) * 1e3 : -1;
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 && dFirst > 0;
}

// Plays a stage file written by --write-arranging in this process and prints
// the time of each frame from the scene's first: the set-up, the opening and
// nFrames of play (to profile them one by one); beside it the processor
// time the frame took (a busy machine stretches the first, not the second),
// the pages it touched for the first time, and the moment it began on the monotonic clock (to cut a profile taken with
// that clock, `perf record -k mono`, frame by frame).
int PrintFrames(const char* pszFile, int nFrames) {
    nDataVer = DATA_VERSION;
    cThread th;
    static cStage header;
    static cCharaData heroDef;
    if (!LoadStageOn(th, pszFile, 0, &header, &heroDef)) return 1;
    cBenchPlay* pRun = NewPlay(header, heroDef);
    auto* pScene = new cPlayScene();
    for (int f = 0, nPlay = 0; f < 2000 && nPlay < nFrames; f++) {
        rusage ru0{}, ru1{};
        getrusage(RUSAGE_SELF, &ru0);
        const double t = Now(), c = Now(CLOCK_THREAD_CPUTIME_ID);
        pScene->Run();
        const double dMs = (Now() - t) * 1e3, dCpuMs = (Now(CLOCK_THREAD_CPUTIME_ID) - c) * 1e3;
        getrusage(RUSAGE_SELF, &ru1);
        const bool bPlay = pScene->m_nState == PLAYSTATE_PLAY;
        nPlay += bPlay;
        std::printf("frame %4d %s %8.2f ms (processor %8.2f ms)  characters %zu shots %zu  page faults %ld  from %.6f\n",
                    f, bPlay ? "play" : "    ", dMs, dCpuMs, pRun->ctx.lstChara.size(), pScene->m_lstShot.size(),
                    ru1.ru_minflt - ru0.ru_minflt, t);
    }
    return 0;
}

const char* Verdict(bool b) { return b ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const char* pszKeep = nullptr;
    int nRuns = 3;
    fs::path bin;
    for (int i = 1; i < argc; i++) {
        if ((std::strcmp(argv[i], "--write") == 0 || std::strcmp(argv[i], "--write-arranging") == 0) && i + 2 < argc) {
            nDataVer = DATA_VERSION;
            auto p = std::make_unique<cStage>();
            bench::BuildCrowdStage(*p, std::max(0, std::atoi(argv[i + 1])), argv[i][7] == '-');
            return p->Save(argv[i + 2]) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--frames") == 0 && i + 2 < argc) return PrintFrames(argv[i + 1], std::atoi(argv[i + 2]));
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) pszKeep = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) nRuns = std::max(1, std::atoi(argv[++i]));
        else bin = argv[i];
    }
    std::error_code ec;
    if (bin.empty()) bin = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    bin = fs::absolute(bin, ec);
    const std::string strKeep = pszKeep ? fs::absolute(pszKeep).string() : std::string();
    nDataVer = DATA_VERSION;
    char szDir[] = "/tmp/mg_large_stageXXXXXX";
    if (!mkdtemp(szDir) || chdir(szDir) != 0) return 1;
    for (int nPlaced : SIZES) {
        auto p = std::make_unique<cStage>();
        bench::BuildCrowdStage(*p, nPlaced);
        if (!p->Save(StageFile(nPlaced).c_str())) {
            std::printf("save failed\n");
            return 1;
        }
    }
    {
        auto p = std::make_unique<cStage>();
        bench::BuildCrowdStage(*p, ARRANGING, true);
        if (!p->Save(StageFile(ARRANGING, true).c_str())) {
            std::printf("save failed\n");
            return 1;
        }
    }
    const long nFileBytes = static_cast<long>(fs::file_size(StageFile(10000)));
    std::printf("stage file: %.2f MB, 10000 placements each taking %d flows of %d commands\n",
                static_cast<double>(nFileBytes) / 1e6, FLOWS, CMDS);

    // Starts in processes of their own, the sizes interleaved.
    std::vector<START> aStart[SIZE_COUNT], vArrange;
    for (int r = 0; r < nRuns; r++) {
        for (int s = 0; s < SIZE_COUNT; s++) {
            const START st = StartInChild(SIZES[s]);
            if (st.bOk) aStart[s].push_back(st);
            else std::printf("N %d: the start failed\n", SIZES[s]);
        }
        const START st = StartInChild(ARRANGING, true);
        if (st.bOk) vArrange.push_back(st);
        else std::printf("arranging N %d: the start failed\n", ARRANGING);
    }
    double adFirst[SIZE_COUNT] = {}, adRetry[SIZE_COUNT] = {}, adMb[SIZE_COUNT] = {};
    for (int s = 0; s < SIZE_COUNT; s++) {
        const std::vector<START>& v = aStart[s];
        if (v.empty()) continue;
        auto Pick = [&v](double START::*p) {
            std::vector<double> w;
            for (const START& st : v) w.push_back(st.*p);
            return Median(w);
        };
        adFirst[s] = Pick(&START::dFirstMs);
        adRetry[s] = Pick(&START::dRetryMs);
        adMb[s] = Pick(&START::dSetUpMb);
        if (SIZES[s] == 10000) {
            std::printf("LoadStage: %.1f ms; memory added by the load %.1f MB, peak resident during it %.1f MB\n",
                        Pick(&START::dLoadMs), Pick(&START::dLoadAddedMb), Pick(&START::dLoadPeakMb));
            std::printf("holders of the first character's flows (the placements and the characters): %ld\n",
                        v.front().nShared);
        }
        std::printf("N %5d: first start %7.1f ms (%5.1f us a placement), retry %7.1f ms; set-up memory %6.1f MB "
                    "(%5.2f kB a placement), peak resident %+6.1f MB; the budget's estimate %6.1f MB of %.0f MB\n",
                    SIZES[s], adFirst[s], adFirst[s] * 1e3 / SIZES[s], adRetry[s], adMb[s],
                    adMb[s] * 1024.0 / SIZES[s], Pick(&START::dPeakAddedMb), Pick(&START::dEstimateMb) / 1.048576,
                    v.front().dBudgetMb / 1.048576);
    }

    std::vector<double> vArrFrame, vArrPeak, vArrFirst;
    long nArrOwn = 0;
    for (const START& st : vArrange) {
        vArrFrame.push_back(st.dMaxFrameMs);
        vArrPeak.push_back(st.dPeakMb);
        vArrFirst.push_back(st.dFirstMs);
        nArrOwn = st.nOwnFlows;
    }
    if (!vArrange.empty())
        std::printf("arranging N %5d: first start %7.1f ms; the longest of the next %d frames %6.1f / %6.1f / %6.1f ms "
                    "(min / median / max of %zu); characters reading a flow of their own %ld; peak resident of the "
                    "process %6.1f MB (median)\n",
                    ARRANGING, Median(vArrFirst), ARRANGE_FRAMES, Min(vArrFrame), Median(vArrFrame), Max(vArrFrame),
                    vArrange.size(), nArrOwn, Median(vArrPeak));

    // The real program, on a copy of the demo with the stages in it.
    const std::string strExe = (bin / "mossgrove").string(), strTool = (bin / "tools" / "mkdemo").string();
    const std::string strDemo = std::string(szDir) + "/demo";
    std::vector<double> aPeak[SIZE_COUNT], aFirst[SIZE_COUNT], vArrProgPeak;
    bool bProgram = fs::exists(strExe) && fs::exists(strTool) &&
                    std::system(("\"" + strTool + "\" \"" + strDemo + "\" >/dev/null").c_str()) == 0;
    if (bProgram) {
        for (int nPlaced : SIZES)
            fs::copy_file(StageFile(nPlaced), strDemo + "/data/stg4/" + StageFile(nPlaced) + "_000",
                          fs::copy_options::overwrite_existing, ec);
        fs::copy_file(StageFile(ARRANGING, true), strDemo + "/data/stg4/" + StageFile(ARRANGING, true) + "_000",
                      fs::copy_options::overwrite_existing, ec);
        for (int r = 0; r < nRuns; r++) {
            double dPeak = 0, dFirst = 0;
            if (RunProgram(strExe, strDemo, "data\\stg4\\" + StageFile(ARRANGING, true), &dPeak, &dFirst,
                           PROGRAM_FRAMES))
                vArrProgPeak.push_back(dPeak);
            else
                std::printf("arranging N %d: the program's run failed\n", ARRANGING);
            for (int s = 0; s < SIZE_COUNT; s++) {
                double dPeak = 0, dFirst = 0;
                const std::string strStage = "data\\stg4\\" + StageFile(SIZES[s]);
                if (RunProgram(strExe, strDemo, strStage, &dPeak, &dFirst)) {
                    aPeak[s].push_back(dPeak);
                    aFirst[s].push_back(dFirst);
                } else {
                    std::printf("N %d: the program's run failed\n", SIZES[s]);
                }
            }
        }
        for (int s = 0; s < SIZE_COUNT; s++)
            std::printf("program, N %5d: peak memory %6.1f / %6.1f / %6.1f MB, first frame after %7.1f / %7.1f / %7.1f ms "
                        "(min / median / max of %zu)\n",
                        SIZES[s], Min(aPeak[s]), Median(aPeak[s]), Max(aPeak[s]), Min(aFirst[s]), Median(aFirst[s]),
                        Max(aFirst[s]), aPeak[s].size());
        std::printf("program, arranging N %5d: peak memory over its first %d frames %6.1f / %6.1f / %6.1f MB "
                    "(min / median / max of %zu)\n",
                    ARRANGING, PROGRAM_FRAMES, Min(vArrProgPeak), Median(vArrProgPeak), Max(vArrProgPeak),
                    vArrProgPeak.size());
    } else {
        std::printf("program: %s or %s is missing (the real program's figures need a whole build)\n", strExe.c_str(),
                    strTool.c_str());
    }

    std::printf("aims (absolute figures differ from machine to machine; each is also a ratio taken in this run)\n");
    const int i1 = 0, i10 = SIZE_COUNT - 1;
    if (bProgram && !aPeak[i10].empty()) {
        std::printf("  peak memory of the program at 10000 placements: %.1f MB at most (aim under 200 MB): %s\n",
                    Max(aPeak[i10]), Verdict(Max(aPeak[i10]) < 200));
        std::printf("  the program's first frame at 10000 placements: %.0f ms after its start, median (aim within 1 s "
                    "on an idle machine): %s\n",
                    Median(aFirst[i10]), Verdict(Median(aFirst[i10]) <= 1000));
    } else {
        std::printf("  the program's peak memory and first frame: not measured\n");
    }
    if (adMb[i1] > 0 && adMb[i10] > 0) {
        const double dRatio = (adMb[i10] / 10000) / (adMb[i1] / 1000);
        std::printf("  set-up memory a placement at 10000 is %.2fx that at 1000 (aim within 1.5x): %s\n", dRatio,
                    Verdict(dRatio <= 1.5));
    }
    if (adFirst[i1] > 0 && adFirst[i10] > 0) {
        const double dRatio = (adFirst[i10] / 10000) / (adFirst[i1] / 1000);
        std::printf("  set-up time a placement at 10000 is %.2fx that at 1000 (aim within 1.5x): %s\n", dRatio,
                    Verdict(dRatio <= 1.5));
    }
    if (adFirst[i10] > 0) {
        const double dRatio = adRetry[i10] / adFirst[i10];
        std::printf("  a retry at 10000 takes %.2fx the first start (aim no slower): %s\n", dRatio,
                    Verdict(dRatio <= 1.0));
    }
    if (bProgram && !vArrProgPeak.empty())
        std::printf("  peak memory of the program on the arranging crowd of %d: %.1f MB at most (aim under 300 MB): %s\n",
                    ARRANGING, Max(vArrProgPeak), Verdict(Max(vArrProgPeak) < 300));
    else
        std::printf("  the program's peak memory on the arranging crowd: not measured\n");
    if (!vArrFrame.empty()) {
        std::printf("  the arranging crowd's longest frame: %.1f ms (aim no frame over 100 ms on an idle machine): %s\n",
                    Max(vArrFrame), Verdict(Max(vArrFrame) <= 100));
        std::printf("  characters of the arranging crowd that changed their flow: %ld of %d (aim all but those in the "
                    "hero's range, at least 99%%): %s\n",
                    nArrOwn, ARRANGING, Verdict(nArrOwn * 100 >= ARRANGING * 99));
    }
    if (pszKeep) fs::copy_file(StageFile(10000), strKeep, fs::copy_options::overwrite_existing, ec);
    if (chdir("/") != 0) return 1;
    fs::remove_all(szDir, ec);
    return 0;
}
