#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Timing.h"
#include "support/FakeClock.h"

namespace {

bool IsDirect3DYes() { return true; }
bool IsDirect3DNo() { return false; }

std::vector<std::string> vDrawn;
void DrawStats(DDSURFACEDATA*, const char* pszText) { vDrawn.push_back(pszText); }

// Clock values around the 32-bit wrap, so every test crosses it.
constexpr uint32_t NEAR_WRAP = 0xFFFFFF00u;

class TimingTest : public testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        ResetTiming();
        SetWaitFrameHooks(IsDirect3DYes, DrawStats);
        vDrawn.clear();
        m_clock.Set(GetParam());
    }
    void TearDown() override
    {
        SetWaitFrameHooks(nullptr, nullptr);
        ResetTiming();
    }
    cFakeClock m_clock;
};

INSTANTIATE_TEST_SUITE_P(Clock, TimingTest, testing::Values(1000u, NEAR_WRAP));

TEST_P(TimingTest, StopwatchAndLap)
{
    EXPECT_EQ(GetTimerLap(0), 1u);   // before any update
    StartTimer();
    m_clock.Advance(300);
    EXPECT_EQ(GetTimer(0), 300u);
    EXPECT_EQ(GetTimerLap(1), 300u);
    m_clock.Advance(5);
    EXPECT_EQ(GetTimerLap(0), 300u);
    EXPECT_EQ(GetTimer(1), 305u);    // and restart
    m_clock.Advance(7);
    EXPECT_EQ(GetTimer(0), 7u);
    StartTimer2();
    EXPECT_EQ(GetTimer(0), 0u);
}

// Polled every millisecond, the gate lets 60 frames through in each second:
// frame k of a second at k * 16.67 ms, on the first tick at or after it.
TEST_P(TimingTest, FrameGateKeepsSixtyFramesInEverySecond)
{
    const uint32_t nStart = GetParam();
    std::vector<uint32_t> vRelease;
    for (uint32_t t = 0; t < 10000; ++t) {
        m_clock.Set(nStart + t);
        if (IsFrameTime(60)) vRelease.push_back(t);
        EXPECT_FALSE(IsFrameTime(60)) << t;   // once per tick at most
    }
    // 0, 16.67, 33.33, 50, 66.67, 83.33, 100 ms.
    const std::vector<uint32_t> vFirst = {0, 17, 34, 50, 67, 84, 100};
    ASSERT_GE(vRelease.size(), vFirst.size());
    EXPECT_EQ(std::vector<uint32_t>(vRelease.begin(), vRelease.begin() + 7), vFirst);
    int anPerSecond[10] = {};
    for (uint32_t t : vRelease) anPerSecond[t / 1000]++;
    for (int n = 0; n < 10; ++n) EXPECT_EQ(anPerSecond[n], 60) << "second " << n;
    ASSERT_EQ(vRelease.size(), 600u);
    EXPECT_EQ(vRelease[59], 984u);     // 983.33
    EXPECT_EQ(vRelease[60], 1000u);
    EXPECT_EQ(vRelease[599], 9984u);
}

// Late polls: a frame a little late keeps the schedule; one a whole
// interval late or more gives up the frames missed, so they do not follow
// in a burst, and the schedule keeps its points. Another rate starts a new
// schedule.
TEST_P(TimingTest, FrameGateKeepsItsScheduleAndIsPushedBackByALateFrame)
{
    const uint32_t nStart = GetParam();
    struct POLL {
        uint32_t t;
        unsigned nFps;
        bool bOpen;
    };
    const POLL aPoll[] = {
        {0, 60, true},                    // the first call opens at once
        {16, 60, false}, {17, 60, true},  // frame 1 at 16.67
        {33, 60, false}, {34, 60, true},  // frame 2 at 33.33
        {50, 60, true},                   // frame 3 at 50
        {70, 60, true},                   // frame 4 (66.67) 3 ms late...
        {83, 60, false}, {84, 60, true},  // ...frame 5 still at 83.33
        {155, 60, true},                  // frame 6 (100) 55 ms late: 6..8 given up, this is 9 (150)
        {156, 60, false},                 // no burst of the frames missed
        {166, 60, false}, {167, 60, true},  // frame 10 at 166.67
        {183, 60, false}, {184, 60, true},  // frame 11 at 183.33
        {185, 0, true}, {185, 0, true},   // no rate: always
        {190, 30, true},                  // a new rate begins at once
        {223, 30, false}, {224, 30, true},  // 223.33
        {256, 30, false}, {257, 30, true},  // 256.67
    };
    for (const POLL& p : aPoll) {
        m_clock.Set(nStart + p.t);
        EXPECT_EQ(IsFrameTime(p.nFps), p.bOpen) << "at " << p.t << " ms, " << p.nFps << " a second";
    }
}

// The edges of the late rule, worked by hand at 60 a second (frame k at
// k x 50 / 3 ms) and at 1 a second:
//   - a frame released exactly one interval late (frame 2, due 33.33, polled
//     at 50 where frame 3 is due) is a whole interval late: it takes frame
//     3's place and frame 4 (66.67) is the next, with no frame at 51;
//   - a frame one tick short of that (polled at 49) keeps the schedule:
//     frame 3 still comes at 50;
//   - a frame more than a second late moves the schedule on by whole
//     seconds: after frame 59 (983.33), polled at 2500 it is frame 30 of the
//     second that began at 2000 and frame 31 comes at 2516.67;
//   - at 1 a second the next second's start lies a whole second ahead
//     right after its frame: a second poll on the same tick stays shut.
TEST_P(TimingTest, FrameGateLateByExactlyAnIntervalAndBySeconds)
{
    const uint32_t nStart = GetParam();
    struct POLL {
        uint32_t t;
        bool bOpen;
    };
    struct RUN {
        const char* pszWhat;
        unsigned nFps;
        uint32_t nEveryMsUpTo;   // polled every ms from 0 to this first (0: not)
        std::vector<POLL> vPoll;
    };
    const RUN aRun[] = {
        {"exactly one interval late", 60, 0, {{0, true}, {17, true}, {50, true}, {51, false}, {66, false}, {67, true}}},
        {"one tick short of an interval", 60, 0, {{0, true}, {17, true}, {49, true}, {50, true}, {51, false}, {67, true}}},
        {"more than a second late", 60, 984, {{2500, true}, {2501, false}, {2516, false}, {2517, true}}},
        {"one a second", 1, 0, {{0, true}, {0, false}, {999, false}, {1000, true}, {1000, false}, {2000, true}}},
    };
    for (const RUN& r : aRun) {
        SCOPED_TRACE(r.pszWhat);
        ResetTiming();
        unsigned nFrames = 0;
        for (uint32_t t = 0; t <= r.nEveryMsUpTo && r.nEveryMsUpTo; ++t) {
            m_clock.Set(nStart + t);
            if (IsFrameTime(r.nFps)) nFrames++;
        }
        if (r.nEveryMsUpTo) {
            ASSERT_EQ(nFrames, 60u);   // frames 0..59 of the first second
        }
        for (const POLL& p : r.vPoll) {
            m_clock.Set(nStart + p.t);
            EXPECT_EQ(IsFrameTime(r.nFps), p.bOpen) << "at " << p.t << " ms";
        }
    }
}

// A present that waits for the display's refresh, after the gate: every
// refresh of a 60 Hz or a 59.94 Hz display shows one new frame, none is
// missed and none shows two, over a minute (the gate's schedule and the
// display's drift apart by a whole frame in that time at 59.94 Hz).
TEST_P(TimingTest, FrameGateUnderADisplayThatWaitsForItsRefresh)
{
    struct DISPLAY {
        const char* pszRate;
        uint32_t nNum, nDen;    // a refresh every nNum / nDen ms
        unsigned nRefreshes;    // refreshes in the first 60000 ms
    };
    const DISPLAY aDisplay[] = {
        {"60 Hz", 1000, 60, 3600},       // 60000 / 16.667
        {"59.94 Hz", 1001, 60, 3597},    // 60000 / 16.683 = 3596.4: refreshes 0..3596
    };
    const uint32_t nStart = GetParam();
    for (const DISPLAY& d : aDisplay) {
        SCOPED_TRACE(d.pszRate);
        ResetTiming();
        m_clock.Set(nStart);
        // Refresh j at j * nNum / nDen ms, on the tick at or after it.
        auto Refresh = [&](uint64_t j) { return static_cast<uint32_t>((j * d.nNum + d.nDen - 1) / d.nDen); };
        uint64_t nNext = 0;        // the next refresh not yet used
        unsigned nFrames = 0, nOnOwnRefresh = 0;
        for (;;) {
            while (!IsFrameTime(60)) m_clock.Advance(1);
            uint32_t t = m_clock.Now() - nStart;
            while (Refresh(nNext) < t) nNext++;
            if (Refresh(nNext) >= 60000) break;
            // Shown on the first refresh at or after the gate opened.
            if (nNext == nFrames) nOnOwnRefresh++;
            m_clock.Set(nStart + Refresh(nNext));
            nNext++;
            nFrames++;
        }
        EXPECT_EQ(nFrames, d.nRefreshes);
        EXPECT_EQ(nOnOwnRefresh, d.nRefreshes);   // frame k on refresh k
    }
}

TEST_P(TimingTest, WaitFrameReleasesEachGroupEvenly)
{
    const uint32_t nStart = GetParam();
    std::vector<uint32_t> vRelease;
    for (uint32_t t = 0; t < 2000 && vRelease.size() < 62; ++t) {
        m_clock.Set(nStart + t);
        while (vRelease.size() < 62 && WaitFrame(60, 0, nullptr)) vRelease.push_back(t);
    }
    ASSERT_EQ(vRelease.size(), 62u);
    // Frame k of the first group at k * 16.67 ms, rounded up to the tick.
    for (unsigned k = 0; k < 60; ++k) EXPECT_EQ(vRelease[k], (k * 1000 + 59) / 60) << k;
    EXPECT_EQ(vRelease[59], 984u);
    // The next group starts where the last frame was released; its first
    // frame is due at once.
    EXPECT_EQ(vRelease[60], 984u);
    EXPECT_EQ(vRelease[61], 984u + 17u);
}

TEST_P(TimingTest, WaitFrameWithoutDirect3DOrRateIsAlwaysDue)
{
    EXPECT_TRUE(WaitFrame(0, 0, nullptr));
    EXPECT_TRUE(WaitFrame(60, 0, nullptr));
    EXPECT_FALSE(WaitFrame(60, 0, nullptr));
    EXPECT_TRUE(WaitFrame(0, 0, nullptr));
    SetWaitFrameHooks(IsDirect3DNo, nullptr);
    EXPECT_TRUE(WaitFrame(60, 0, nullptr));
    EXPECT_TRUE(WaitFrame(60, 0, nullptr));
}

// A game's frame rate of 0 or below paces nothing: both gates given it
// open on every call at the same instant; a rate above 0 is taken as it is.
TEST_P(TimingTest, ARateOfZeroOrBelowOpensBothGatesAtOnce)
{
    struct CASE {
        int nFps;
        unsigned nRate;
    };
    const CASE aCase[] = {{0, 0}, {-5, 0}, {-2147483647 - 1, 0}, {1, 1}, {60, 60}, {120, 120}};
    for (const CASE& c : aCase) EXPECT_EQ(FrameGateRate(c.nFps), c.nRate) << c.nFps;
    for (int nFps : {0, -5}) {
        ResetTiming();
        SetWaitFrameHooks(IsDirect3DYes, nullptr);
        for (int i = 0; i < 5; i++) {
            EXPECT_TRUE(IsFrameTime(FrameGateRate(nFps))) << nFps << " call " << i;
            EXPECT_TRUE(WaitFrame(FrameGateRate(nFps), 0, nullptr)) << nFps << " call " << i;
        }
    }
    // A rate above 0 paces: the second frame at the same instant waits.
    ResetTiming();
    SetWaitFrameHooks(IsDirect3DYes, nullptr);
    EXPECT_TRUE(IsFrameTime(FrameGateRate(60)));
    EXPECT_FALSE(IsFrameTime(FrameGateRate(60)));
    EXPECT_TRUE(WaitFrame(FrameGateRate(60), 0, nullptr));
    EXPECT_FALSE(WaitFrame(FrameGateRate(60), 0, nullptr));
}

// Unpaced, both gates let every frame through at the same instant; paced
// again, the gate starts its schedule where the clock is and waits for the
// next frame's point.
TEST_P(TimingTest, UnpacedFramesPassBothGatesAtOnceUntilPacedAgain)
{
    SetFramesUnpaced(true);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(IsFrameTime(60)) << i;
        EXPECT_TRUE(WaitFrame(60, 0, nullptr)) << i;
    }
    SetFramesUnpaced(false);
    EXPECT_TRUE(IsFrameTime(60));
    EXPECT_FALSE(IsFrameTime(60));
    m_clock.Advance(16);
    EXPECT_FALSE(IsFrameTime(60));
    m_clock.Advance(1);
    EXPECT_TRUE(IsFrameTime(60));
}

// A reset paces the frames again: a run left unpaced does not pass its open
// gates on to what runs after it in the same process. After the reset, as
// at the start, each gate lets its first frame through and holds the next
// one at the same instant.
TEST_P(TimingTest, AResetPacesTheFramesAgain)
{
    SetFramesUnpaced(true);
    ResetTiming();
    EXPECT_TRUE(IsFrameTime(60));
    EXPECT_FALSE(IsFrameTime(60));
    EXPECT_TRUE(WaitFrame(60, 0, nullptr));
    EXPECT_FALSE(WaitFrame(60, 0, nullptr));
}

// A process starts paced: its frames are unpaced only when it is told so.
// Run in a process of its own, so that no reset of an earlier test stands
// in for the start. The first frame of each gate passes; the next one at
// the same instant waits.
TEST(TimingStartTest, AProcessStartsPaced)
{
    const std::string strStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cFakeClock clock(5000);
            SetWaitFrameHooks(IsDirect3DYes, nullptr);
            const bool bGate = IsFrameTime(60) && !IsFrameTime(60);
            const bool bLimiter = WaitFrame(60, 0, nullptr) && !WaitFrame(60, 0, nullptr);
            std::_Exit(bGate && bLimiter ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, strStyle);
}

TEST_P(TimingTest, WaitFrameStartsANewGroupWhenTheRateDrops)
{
    for (int i = 0; i < 40; ++i) {
        while (!WaitFrame(60, 0, nullptr)) m_clock.Advance(1);
    }
    // 40 frames released at 60; at 30 a frame count of 40 is past the group.
    m_clock.Advance(1);
    while (!WaitFrame(30, 0, nullptr)) m_clock.Advance(1);
    uint32_t tGroup = m_clock.Now();
    EXPECT_TRUE(WaitFrame(30, 0, nullptr));     // first of the new group: at once
    EXPECT_FALSE(WaitFrame(30, 0, nullptr));
    m_clock.Set(tGroup + 33);
    EXPECT_FALSE(WaitFrame(30, 0, nullptr));
    m_clock.Set(tGroup + 34);
    EXPECT_TRUE(WaitFrame(30, 0, nullptr));
}

TEST_P(TimingTest, WaitFrameStatistics)
{
    DDSURFACEDATA* lpSheet = reinterpret_cast<DDSURFACEDATA*>(&vDrawn);   // only passed through
    StartTimer();
    m_clock.Advance(5);
    GetTimerLap(1);                        // 5 ms of work
    for (int i = 0; i < 16; ++i) {
        while (!WaitFrame(60, 1, lpSheet)) m_clock.Advance(1);
    }
    ASSERT_EQ(vDrawn.size(), 16u);
    EXPECT_EQ(GetWorkTimeAverage(), 5u);
    EXPECT_EQ(GetFpsAverage(), 0u);
    EXPECT_EQ(vDrawn.back().rfind("FPS-Ave 0(5)\ndwTime_OneSec ", 0), 0u) << vDrawn.back();
    EXPECT_NE(vDrawn.back().find("\nnFrameCt_OneSec 16"), std::string::npos);
}

TEST_P(TimingTest, CountFpsLatchesTheFramesOfEachSecond)
{
    EXPECT_EQ(CountFps(0), 0);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(CountFps(1), 0);
        m_clock.Advance(16);               // 60 frames in 960 ms
    }
    m_clock.Advance(40);
    EXPECT_EQ(CountFps(1), 60);            // the second has passed
    EXPECT_EQ(CountFps(0), 60);
    for (int i = 0; i < 30; ++i) {
        CountFps(1);
        m_clock.Advance(33);
    }
    m_clock.Advance(10);
    EXPECT_EQ(CountFps(1), 30);
}

// At a steady 60 frames a second (frame k at k x 1000 / 60 ms) the first
// second of a run counts its first frame too: the window starts at that
// call, 0 ms before it. The frame that closes a second latches the count and
// is not counted itself, so every later second counts the 59 frames after
// it: 60, then 59.
TEST_P(TimingTest, CountFpsFirstSecondCountsItsFirstFrame)
{
    const uint32_t t0 = GetParam();
    std::vector<int> vLatched;
    int nLast = 0;
    for (uint32_t k = 0; k <= 120; ++k) {
        m_clock.Set(t0 + k * 1000 / 60);
        int n = CountFps(1);
        if (n != nLast) vLatched.push_back(n);
        nLast = n;
        if (k < 60) {
            EXPECT_EQ(n, 0) << "frame " << k;
        }
    }
    EXPECT_EQ(vLatched, (std::vector<int>{60, 59}));
}

TEST_P(TimingTest, CountDivider)
{
    std::vector<int> v;
    CountDivider(0, 0);
    EXPECT_EQ(CountDivider(2, 3), 1);      // right after a reset
    for (int i = 0; i < 6; ++i) v.push_back(CountDivider(1, 3));
    EXPECT_EQ(v, (std::vector<int>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(CountDivider(2, 3), 1);
    EXPECT_EQ(CountDivider(1, 3), 0);
    EXPECT_EQ(CountDivider(2, 3), 0);
    EXPECT_EQ(CountDivider(0, 3), 0);
    EXPECT_EQ(CountDivider(2, 3), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(CountDivider(1, 0), 0);   // never divides by 0
    EXPECT_EQ(CountDivider(1, 1), 1);
}

}  // namespace
