// Play frame speed: a generated stage with N walking characters over the 8
// groups, moving solid platforms and items, played for a number of frames
// at judgement levels 1, 5 and 10. Prints per frame the mean, median, 99th
// percentile and maximum in microseconds, logic and drawing apart (the
// drawing runs without a display here, so it measures the walk over the
// objects, not the blits), and the final state hash. Aim: 1000 characters
// within 2 ms of logic a frame on one core. The last runs keep 2000 shots
// alive over the 1000 characters (topped up before each frame, outside the
// timing). Each stress case is played a second time walking every pair of
// objects (the slow form the fast tables are checked against): the two
// state hashes must be the same. Last, the growth: the stress stage's
// density on a map whose width grows with N (N = 100 .. 12,000 characters,
// 2N shots), each size's mean, median and 99th percentile with its hash,
// and the exponent k of logic time ~ N^k fitted over N >= 1000 (below that
// the fixed cost of a frame hides the slope). A line per aim ends the output:
// the exponent, the cost per character at 12,000 against that at 1,000, the
// largest size's and level 10's times, and the agreement of the two walks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <time.h>
#include <utility>
#include <vector>

#include "BenchStages.h"
#include "play/Chara.h"
#include "play/Hero.h"
#include "play/PlayContext.h"
#include "play/PlayScene.h"
#include "play/Shot.h"
#include "project/GameState.h"
#include "project/Progress.h"
#include "project/SystemData.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"
#include "stage/StageContext.h"

namespace {

using bench::RESULT;
using bench::RunStress;
using bench::FRAMES;
using bench::WIDTH;

// The least-squares slope of log(time) over log(N).
double FitExponent(const std::vector<std::pair<double, double>>& v) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(v.size());
    for (const auto& [x, y] : v) {
        const double lx = std::log(x), ly = std::log(y);
        sx += lx;
        sy += ly;
        sxx += lx * lx;
        sxy += lx * ly;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4) {   // one case: N level shots [1: every pair [map width [frames]]]
        RunStress(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), argc >= 5 && std::atoi(argv[4]) != 0,
            argc >= 6 ? std::max(40, std::atoi(argv[5])) : WIDTH, argc >= 7 ? std::max(1, std::atoi(argv[6])) : FRAMES);
        return 0;
    }
    int nFail = 0;
    for (int nChara : {10, 100, 1000})
        for (int nLevel : {1, 5, 10}) RunStress(nChara, nLevel, 0);
    std::printf("stress stage, 1000 characters and 2000 shots (aim: logic mean under 2000 us, p99 under 3000 us at "
                "every level)\n");
    RESULT aLevel[3] = {};
    for (int nLevel : {1, 5, 10}) {
        const RESULT r = RunStress(1000, nLevel, 2000);
        aLevel[nLevel == 1 ? 0 : nLevel == 5 ? 1 : 2] = r;
        std::printf("  level %2d: mean %.0f us, p50 %.0f us, p99 %.0f us: %s\n", nLevel, r.dLogicMean, r.dLogicP50,
                    r.dLogicP99, r.dLogicMean < 2000 && r.dLogicP99 < 3000 ? "within the aim" : "OVER the aim");
        // The walk over every pair is slow (a few hundred ms a frame at level
        // 10): the hashes are compared over 60 frames.
        const RESULT fast = RunStress(1000, nLevel, 2000, false, WIDTH, 60, true);
        const RESULT slow = RunStress(1000, nLevel, 2000, true, WIDTH, 60, true);
        const bool bSame = fast.nHash == slow.nHash;
        if (!bSame) nFail++;
        std::printf("  level %2d, 60 frames: fast tables %.0f us, every pair %.0f us (%.1fx), hashes %016llx %016llx %s\n",
                    nLevel, fast.dLogicMean, slow.dLogicMean, slow.dLogicMean / fast.dLogicMean,
                    static_cast<unsigned long long>(fast.nHash), static_cast<unsigned long long>(slow.nHash),
                    bSame ? "the same" : "DIFFERENT");
    }
    // Growth at the stress stage's density: 2.5 characters a column.
    std::printf("growth, level 1, 2N shots, map width N / 2.5 cells, 120 frames\n");
    std::vector<std::pair<double, double>> vecPoint;
    double dLargest = 0, dAt1000 = 0;
    for (int n : {100, 200, 400, 800, 1000, 1600, 2000, 3000, 4000, 6000, 8000, 12000}) {
        const RESULT r = RunStress(n, 1, 2 * n, false, std::max(40, static_cast<int>(n / 2.5)), 120, true);
        std::printf("  N %5d: logic mean %8.1f p50 %8.1f p99 %8.1f us a frame, %6.3f us per character, hash %016llx\n",
                    n, r.dLogicMean, r.dLogicP50, r.dLogicP99, r.dLogicMean / n,
                    static_cast<unsigned long long>(r.nHash));
        if (n >= 1000) vecPoint.push_back({static_cast<double>(n), r.dLogicMean});
        dLargest = r.dLogicMean;
        if (n == 1000) dAt1000 = r.dLogicMean;
    }
    const double k = FitExponent(vecPoint);
    // N log N over 1000..12,000 fits an exponent of about 1.12.
    std::printf("aims (absolute times differ from machine to machine: each is also a ratio taken in this run; the\n"
                "ratios against another build come from running both interleaved, e.g. bench_play 12000 1 24000 0 4800 120)\n");
    std::printf("  growth: fitted exponent over N >= 1000: %.2f (N log N fits about 1.12; aim 1.25 or less): %s\n", k,
                k <= 1.25 ? "met" : "MISSED");
    const double dPerChar = dAt1000 > 0 ? (dLargest / 12000) / (dAt1000 / 1000) : 0;
    std::printf("  growth: logic per character at 12000 is %.2fx that at 1000 (%.3f us against %.3f us; aim within 2x): %s\n",
                dPerChar, dLargest / 12000, dAt1000 / 1000, dPerChar > 0 && dPerChar <= 2 ? "met" : "MISSED");
    std::printf("  12000 characters and 24000 shots: %.0f us a frame (aim under 10000 us on the slower reference machine): %s\n",
                dLargest, dLargest < 10000 ? "met" : "MISSED");
    std::printf("  stress level 10: mean %.0f us, p99 %.0f us (aim under 2000 us mean and 3000 us p99 on the slower "
                "reference machine): %s\n",
                aLevel[2].dLogicMean, aLevel[2].dLogicP99,
                aLevel[2].dLogicMean < 2000 && aLevel[2].dLogicP99 < 3000 ? "met" : "MISSED");
    std::printf("  every pair and the fast tables agree at every level: %s\n", nFail ? "MISSED" : "met");
    // Not times: the stress stage plays over its whole map (a stage whose
    // extents were lost keeps every object in its first screen).
    const bool bSpread = aLevel[2].nCharaLeft > 0 && aLevel[2].nCharaPastScreen * 10 >= aLevel[2].nCharaLeft * 9;
    std::printf("  stress level 10 keeps its characters over the map: %zu of %zu right of the first screen after the "
                "frames (aim at least 90%%): %s\n",
                aLevel[2].nCharaPastScreen, aLevel[2].nCharaLeft, bSpread ? "met" : "MISSED");
    if (!bSpread) nFail++;
    return nFail ? 1 : 0;
}
