#include <gtest/gtest.h>

#include <time.h>

#include "platform/Clock.h"
#include "support/FakeClock.h"

namespace {

TEST(ClockTest, FakeClockDrivesTicksAndSleepsWhileInstalled)
{
    uint32_t nReal = GetTicks();
    EXPECT_LT(nReal, 24u * 3600u * 1000u);   // counted from process start
    {
        cFakeClock clock(0xFFFFFFFEu);
        EXPECT_EQ(GetTicks(), 0xFFFFFFFEu);
        SleepMs(5);                           // advances, no real wait
        EXPECT_EQ(GetTicks(), 3u);            // wrapped
        EXPECT_EQ(GetTicks() - 0xFFFFFFFEu, 5u);
    }
    uint32_t nTicks = GetTicks();
    uint32_t nRealAfter = GetRealTicks();
    EXPECT_LT(nTicks - nReal, 60000u);        // the real clock is back
    EXPECT_LT(nRealAfter - nTicks, 60000u);
}

// The system's monotonic clock: the same reading as any other process's
// (here the test's own), whatever clock the program's timing reads.
TEST(ClockTest, SystemTicksAreTheSystemsMonotonicMillisecondsWhateverClockIsInstalled)
{
    auto MonotonicMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    };
    cFakeClock clock(5);
    const uint32_t nBefore = MonotonicMs();
    const uint32_t nTicks = GetSystemTicks();
    const uint32_t nAfter = MonotonicMs();
    EXPECT_LE(nTicks - nBefore, nAfter - nBefore) << nTicks << " not in " << nBefore << ".." << nAfter;
    EXPECT_EQ(GetTicks(), 5u);
}

}  // namespace
