// Where the seeds of a run come from, through the real program without a
// display on a copy of the demo: a stage's attempt is seeded with the
// system's monotonic clock in milliseconds (the same clock in every
// process, so the test reads it before and after the run), not with the
// time since the program started, which is nearly the same in every run;
// the seed setting still fixes it.
#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

// The system's monotonic clock in milliseconds, as a wrapping 32-bit value.
uint32_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

// The seeds of the trace's "attempt SEED at game frame N" lines.
std::vector<uint32_t> AttemptSeeds(const std::string& strTrace) {
    std::vector<uint32_t> v;
    const std::string strKey = "attempt ";
    for (size_t p = strTrace.find(strKey); p != std::string::npos; p = strTrace.find(strKey, p + 1))
        v.push_back(static_cast<uint32_t>(std::strtoll(strTrace.c_str() + p + strKey.size(), nullptr, 10)));
    return v;
}

TEST(RunSeeds, AnAttemptIsSeededFromTheSystemsClockUnlessTheSettingFixesIt) {
    struct CASE {
        const char* pszWhat;
        const char* pszSeedSetting;   // null: none
        bool bFromClock;
        uint32_t nSeed;               // the seed when fixed
    };
    const CASE aCase[] = {
        {"no seed setting: the system's clock", nullptr, true, 0},
        {"the seed setting", "MOSSGROVE_SEED=4242", false, 4242},
        {"the seed setting beyond 31 bits", "MOSSGROVE_SEED=4000000000", false, 4000000000u},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        std::vector<std::string> vEnv = {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_PLAY_TRACE=" + dir.File("trace.txt")};
        if (c.pszSeedSetting) vEnv.push_back(c.pszSeedSetting);
        const uint32_t nBefore = MonotonicMs();
        cGameProcess run(strExe, {"data\\stg4\\m02.stg4", "--close-after-frames", "30"}, vEnv, "run");
        ASSERT_EQ(run.Wait(60), 0) << run.Err();
        const uint32_t nAfter = MonotonicMs();
        auto v = ReadHostFile(dir.File("trace.txt"));
        const std::vector<uint32_t> vSeed = AttemptSeeds(std::string(v.begin(), v.end()));
        ASSERT_EQ(vSeed.size(), 1u);
        if (c.bFromClock) {
            // Read between the two readings of the test (across a wrap too).
            EXPECT_LE(vSeed[0] - nBefore, nAfter - nBefore) << vSeed[0] << " not in " << nBefore << ".." << nAfter;
        } else {
            EXPECT_EQ(vSeed[0], c.nSeed);
        }
    }
}

}  // namespace
