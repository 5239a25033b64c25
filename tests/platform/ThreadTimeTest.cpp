/*
 * Checks SampleThread against a worker thread the test steers through a shared atomic phase:
 * sleeping, it must read not ready; spinning, it must read ready and gain CPU time. Ids of no
 * thread and a null output are refused.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ThreadTime.h"

namespace {

// Samples the thread until pred holds; false after about five seconds.
template <class PRED>
bool SampleUntil(int nTid, PRED pred)
{
    // 5000 tries with a 1 ms sleep after each failed one, so at least five seconds before giving
    // up.
    for (int i = 0; i < 5000; ++i) {
        THREADSAMPLE s;
        if (SampleThread(nTid, &s) && pred(s)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(ThreadTime, ABlockedThreadIsNotReadyAndARunningOneIsAndGainsTime)
{
    THREADSAMPLE self;
    if (!SampleThread(GetKernelThreadId(), &self)) GTEST_SKIP() << "the kernel keeps no scheduler statistics";
    EXPECT_TRUE(self.bReady);   // the sampling thread runs
    std::atomic<int> nTid{0};
    std::atomic<int> nPhase{0};   // 0: blocked, 1: spinning, 2: done
    std::thread th([&] {
        nTid = GetKernelThreadId();
        while (nPhase.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (nPhase.load() == 1) {
        }
    });
    while (nTid.load() == 0) std::this_thread::yield();
    EXPECT_TRUE(SampleUntil(nTid, [](const THREADSAMPLE& s) { return !s.bReady; }));
    THREADSAMPLE before;
    // Taken while the worker still sleeps, so CPU time gained afterwards comes from spinning.
    ASSERT_TRUE(SampleThread(nTid, &before));
    nPhase = 1;
    // 20000000 ns is 20 ms of CPU time beyond the blocked sample.
    EXPECT_TRUE(SampleUntil(nTid, [&](const THREADSAMPLE& s) { return s.bReady && s.nCpuNs >= before.nCpuNs + 20000000; }));
    nPhase = 2;
    th.join();
}

TEST(ThreadTime, AThreadThatIsNotThereIsNotSampled)
{
    THREADSAMPLE s;
    EXPECT_FALSE(SampleThread(0, &s));
    EXPECT_FALSE(SampleThread(-5, &s));
    EXPECT_FALSE(SampleThread(GetKernelThreadId(), nullptr));
}

}  // namespace
