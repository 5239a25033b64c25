#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/Log.h"
#include "foundation/Thread.h"
#include "platform/Clock.h"
#include "platform/ThreadTime.h"
#include "support/TempDir.h"
#include "support/ByteBuilder.h"

namespace {

// Waits (really) until pred holds; false after about five seconds.
template <class PRED>
bool Eventually(PRED pred)
{
    for (int i = 0; i < 5000; ++i) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

// A thread procedure of the usual form: a message loop that returns on the
// quit message, counting its turns and the application messages it meets.
struct LOOPDATA {
    std::atomic<int> nTurns{0};
    std::atomic<int> nAppMsgs{0};
    std::atomic<uint32_t> nId{0};
    std::atomic<bool> bSawQuitFlag{false};
};

unsigned MessageLoop(void* pArg)
{
    LOOPDATA& d = *static_cast<LOOPDATA*>(pArg);
    d.nId = GetCurrentThreadMsgId();
    for (;;) {
        HoldPoint();
        ++d.nTurns;
        uint32_t nMsg;
        while (PeekThreadMsg(&nMsg)) {
            if (nMsg == WM_QUIT_MSG) {
                d.bSawQuitFlag = IsQuitPosted();
                return 0;
            }
            if (nMsg == WM_APP_MSG) ++d.nAppMsgs;
        }
        HoldSleep(1);
    }
}

std::atomic<bool> bReleaseStubborn{false};
std::atomic<bool> bStubbornEnded{false};
std::atomic<int> nStubbornQuits{0};

// Never reads its queue: ends only when the test lets it, and then counts
// the quit messages that were posted to it meanwhile.
unsigned Stubborn(void*)
{
    while (!bReleaseStubborn.load()) SleepMs(1);
    int nQuits = 0;
    uint32_t nMsg = 0;
    while (PeekThreadMsg(&nMsg))
        if (nMsg == WM_QUIT_MSG) ++nQuits;
    nStubbornQuits = nQuits;
    bStubbornEnded = true;
    return 0;
}

unsigned ReturnAtOnce(void* pArg)
{
    static_cast<std::atomic<int>*>(pArg)->fetch_add(1);
    return 5;
}

TEST(ThreadTest, IdleObjectsDoNothing)
{
    cThread th;
    EXPECT_EQ(th.m_dwThreadId.load(), 0u);
    EXPECT_FALSE(th.IsRunning());
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Resume(), 1);
    th.Wait();
    th.Exit();
    EXPECT_EQ(PostThreadMsg(0, WM_QUIT_MSG), 0);
    EXPECT_EQ(PostThreadMsg(0xFFFFFFF0u, WM_APP_MSG), 0);
    // Threads cThread did not start have no queue.
    uint32_t nMsg;
    EXPECT_FALSE(PeekThreadMsg(&nMsg));
    EXPECT_FALSE(IsQuitPosted());
    EXPECT_EQ(GetCurrentThreadMsgId(), 0u);
}

TEST(ThreadTest, ExitEndsAMessageLoopThroughItsQueue)
{
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    InitECLog(1, "EC_Game.txt");
    LOOPDATA d;
    cThread th;
    ASSERT_EQ(th.Start(MessageLoop, &d), 1);
    EXPECT_NE(th.m_dwThreadId.load(), 0u);
    EXPECT_TRUE(th.IsRunning());
    ASSERT_TRUE(Eventually([&] { return d.nId.load() != 0; }));
    EXPECT_EQ(d.nId.load(), th.m_dwThreadId.load());
    EXPECT_EQ(PostThreadMsg(th.m_dwThreadId, WM_APP_MSG), 1);
    EXPECT_EQ(PostThreadMsg(th.m_dwThreadId, WM_APP_MSG), 1);
    EXPECT_TRUE(Eventually([&] { return d.nAppMsgs.load() == 2; }));

    uint32_t nOldId = th.m_dwThreadId;
    th.Exit();
    EXPECT_FALSE(th.IsRunning());
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_TRUE(d.bSawQuitFlag);
    EXPECT_EQ(PostThreadMsg(nOldId, WM_APP_MSG), 0);
    EXPECT_EQ(ReadHostText(dir.File("EC_Game.txt")), "Exit A\nExit B\nExit C\nExit D\nExit E\n");
    EXPECT_EQ(ReadHostText(dir.File("Report_Game.txt")), "");
    InitECLog(0, "EC_Game.txt");
}

TEST(ThreadTest, StartRefusesALiveThreadAndReusesAnEndedOne)
{
    LOOPDATA d;
    cThread th;
    ASSERT_EQ(th.Start(MessageLoop, &d), 1);
    std::atomic<int> nRuns{0};
    EXPECT_EQ(th.Start(ReturnAtOnce, &nRuns), 0);   // still running
    th.Exit();

    ASSERT_EQ(th.Start(ReturnAtOnce, &nRuns), 1);
    ASSERT_TRUE(Eventually([&] { return !th.IsRunning(); }));
    ASSERT_EQ(th.Start(ReturnAtOnce, &nRuns), 1);    // an ended one is joined first
    th.Wait();
    EXPECT_EQ(th.m_hThread, nullptr);
    EXPECT_EQ(nRuns.load(), 2);
}

TEST(ThreadTest, SuspendParksTheThreadAtItsHoldGate)
{
    LOOPDATA d;
    cThread th;
    ASSERT_EQ(th.Start(MessageLoop, &d), 1);
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Suspend(), 1);
    ASSERT_TRUE(th.WaitParked(5000));
    int nTurns = d.nTurns.load();
    EXPECT_EQ(PostThreadMsg(th.m_dwThreadId, WM_APP_MSG), 1);   // queued, not taken while parked
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(d.nTurns.load(), nTurns);
    EXPECT_EQ(d.nAppMsgs.load(), 0);

    EXPECT_EQ(th.Resume(), 1);                                    // one suspension left
    EXPECT_TRUE(th.WaitParked(0));
    EXPECT_EQ(d.nTurns.load(), nTurns);
    EXPECT_EQ(th.Resume(), 1);
    EXPECT_TRUE(Eventually([&] { return d.nAppMsgs.load() == 1; }));
    EXPECT_EQ(th.Resume(), 1);                                    // an open gate stays open
    EXPECT_TRUE(Eventually([&] { return d.nTurns.load() > nTurns + 2; }));

    // Exit on a held thread opens the gate so that it can end on its own.
    th.Suspend();
    ASSERT_TRUE(th.WaitParked(5000));
    th.Exit();
    EXPECT_FALSE(th.IsRunning());
    EXPECT_TRUE(d.bSawQuitFlag);
}

// The limit is counted in polls, not in time: each poll waits a millisecond
// for the end and posts the quit message again, so the thread finds the
// first message and one more for each of the 200 polls.
TEST(ThreadTest, AThreadThatIgnoresQuitIsLeftRunningAfter200PollsAndNamed)
{
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    bReleaseStubborn = false;
    bStubbornEnded = false;
    nStubbornQuits = 0;
    {
        cThread th("thStubborn");
        ASSERT_EQ(th.Start(Stubborn, nullptr), 1);
        uint32_t nId = th.m_dwThreadId;
        th.Exit();
        EXPECT_EQ(th.m_hThread, nullptr);
        EXPECT_FALSE(th.IsRunning());            // the object is free for a new start
        EXPECT_TRUE(AnyThreadAbandoned());
        EXPECT_FALSE(bStubbornEnded.load());
        EXPECT_EQ(ReadHostText(dir.File("Report_Game.txt")),
                  "Thread thStubborn (" + std::to_string(nId) +
                      ") did not end on its quit message within 200 polls; left running\n");
    }
    bReleaseStubborn = true;                     // let it end before the process does
    EXPECT_TRUE(Eventually([] { return bStubbornEnded.load(); }));
    EXPECT_EQ(nStubbornQuits.load(), 1 + 200);
    ForgetAbandonedThreads();
}

// The close ends every thread from the window thread while the thread that
// started a loader may end that loader itself: both wait for the same end,
// and the thread is joined once, whoever comes first.
TEST(ThreadTest, TwoThreadsEndingTheSameThreadAtOnceJoinItOnce)
{
    // Two joins of one thread may wait on each other for good: a safety net
    // turns that into a failure of the test program.
    std::mutex mtxDone;
    std::condition_variable cvDone;
    bool bDone = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mtxDone);
        if (cvDone.wait_for(lock, std::chrono::seconds(120), [&] { return bDone; })) return;
        std::fprintf(stderr, "ThreadTest: the two ends of one thread never came back\n");
        std::_Exit(1);
    });
    for (int nRound = 0; nRound < 300; ++nRound) {
        LOOPDATA d;
        cThread th;
        ASSERT_EQ(th.Start(MessageLoop, &d), 1);
        ASSERT_TRUE(Eventually([&] { return d.nTurns.load() > 0; }));
        std::atomic<int> nReady{0};
        auto EndIt = [&] {
            ++nReady;
            while (nReady.load() < 2) {
            }
            th.Exit();
        };
        std::thread a(EndIt), b(EndIt);
        a.join();
        b.join();
        EXPECT_FALSE(th.IsRunning()) << nRound;
        EXPECT_EQ(th.m_hThread, nullptr) << nRound;
    }
    {
        std::lock_guard<std::mutex> lock(mtxDone);
        bDone = true;
    }
    cvDone.notify_all();
    watchdog.join();
    EXPECT_FALSE(AnyThreadAbandoned());
}

// A thread that answers its quit only after some work of its own, while it
// shares one processor with a busy thread that takes nearly all of it.
struct STARVEDDATA {
    int nCpu = 0;
    std::atomic<bool> bReady{false};
    std::atomic<bool> bEnded{false};
};

bool PinToCpu(int nCpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(nCpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

unsigned StarvedAnswer(void* pArg)
{
    STARVEDDATA& d = *static_cast<STARVEDDATA*>(pArg);
    // The lowest share of the processor: the busy thread beside it runs
    // whenever it wants to.
    sched_param param{};
    if (PinToCpu(d.nCpu) && pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) == 0) d.bReady = true;
    uint32_t nMsg = 0;
    while (!WaitThreadMsg(&nMsg, 1) || nMsg != WM_QUIT_MSG) {
    }
    // 2 ms on the processor: on an idle one well inside the 200 polls; with
    // the busy thread beside it far more than 200 ms of the wall clock.
    const double dStart = ThreadCpuMs();
    while (ThreadCpuMs() - dStart < 2.0) {
    }
    d.bEnded = true;
    return 0;
}

TEST(ThreadTest, TheTimeAThreadWaitsForAProcessorIsNoPollOfItsExit)
{
    THREADSAMPLE sample;
    if (!SampleThread(GetKernelThreadId(), &sample)) GTEST_SKIP() << "the kernel keeps no scheduler statistics";
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    STARVEDDATA d;
    while (d.nCpu < CPU_SETSIZE && !CPU_ISSET(d.nCpu, &set)) ++d.nCpu;
    ASSERT_LT(d.nCpu, CPU_SETSIZE);
    // Busy on that processor until it goes out of scope.
    struct cBusy {
        explicit cBusy(int nCpu) : th([this, nCpu] {
            bPinned = PinToCpu(nCpu);
            while (bOn.load()) {
            }
        }) {}
        ~cBusy() { Stop(); }
        void Stop() {
            bOn = false;
            if (th.joinable()) th.join();
        }
        std::atomic<bool> bOn{true};
        std::atomic<bool> bPinned{false};
        std::thread th;
    } busy(d.nCpu);
    ASSERT_TRUE(Eventually([&] { return busy.bPinned.load(); }));
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    {
        cThread th("thStarved");
        ASSERT_EQ(th.Start(StarvedAnswer, &d), 1);
        EXPECT_TRUE(Eventually([&] { return d.bReady.load(); }));
        th.Exit();
        busy.Stop();
        EXPECT_TRUE(d.bEnded.load());
        EXPECT_FALSE(AnyThreadAbandoned());
        EXPECT_EQ(ReadHostText(dir.File("Report_Game.txt")), "");
    }
    // A thread that was left must end before the process does.
    EXPECT_TRUE(Eventually([&] { return d.bEnded.load(); }));
    ForgetAbandonedThreads();
}

// Exit reads the thread's own time through the kernel's id the thread
// noted at its start. Here the reader tells of a thread that never has a
// processor for itself: no step of the polls counts, so the quit message is
// posted once and the thread is waited for as long as it takes to answer
// (until Exit has read it 300 times, past the 200 polls a wall clock would
// count), and never left running.
std::atomic<int> nOwnTimeTid{0};        // the answering thread's kernel id
std::atomic<int> nOwnTimeSamples{0};    // reads of it
std::atomic<bool> bOwnTimeRelease{false};

// Ready to run at every read, never on a processor: a starved thread.
bool StarvedSample(int nTid, THREADSAMPLE* pSample)
{
    if (nTid != nOwnTimeTid.load()) return false;   // no such thread
    ++nOwnTimeSamples;
    pSample->nCpuNs = 0;
    pSample->bReady = true;
    return true;
}

// Blocked at one end of every step and ready at the other, never on a
// processor: woken each step only to wait for a processor.
bool WokenSample(int nTid, THREADSAMPLE* pSample)
{
    if (nTid != nOwnTimeTid.load()) return false;
    pSample->nCpuNs = 0;
    pSample->bReady = nOwnTimeSamples.fetch_add(1) % 2 == 1;
    return true;
}

struct OWNTIMEDATA {
    std::atomic<bool> bEnded{false};
    std::atomic<int> nLaterQuits{-1};
};

unsigned AnswerAfterSamples(void* pArg)
{
    OWNTIMEDATA& d = *static_cast<OWNTIMEDATA*>(pArg);
    nOwnTimeTid = GetKernelThreadId();
    uint32_t nMsg = 0;
    while (!WaitThreadMsg(&nMsg, 1) || nMsg != WM_QUIT_MSG) {
    }
    while (nOwnTimeSamples.load() < 300 && !bOwnTimeRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int nQuits = 0;
    while (PeekThreadMsg(&nMsg))
        if (nMsg == WM_QUIT_MSG) ++nQuits;
    d.nLaterQuits = nQuits;
    d.bEnded = true;
    return 0;
}

TEST(ThreadTest, ExitCountsOnlyTheTimeTheThreadHadForItself)
{
    const struct {
        const char* pszWhat;
        THREADSAMPLER pfn;
    } aCase[] = {
        {"ready at both ends of every step", StarvedSample},
        {"blocked at one end of every step, ready at the other", WokenSample},
    };
    struct cSamplerScope {
        ~cSamplerScope() { SetThreadSampler(nullptr); }
    } samplerScope;
    for (const auto& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        cTempDir dir;
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        nOwnTimeTid = 0;
        nOwnTimeSamples = 0;
        bOwnTimeRelease = false;
        SetThreadSampler(c.pfn);
        OWNTIMEDATA d;
        {
            cThread th("thOwnTime");
            ASSERT_EQ(th.Start(AnswerAfterSamples, &d), 1);
            ASSERT_TRUE(Eventually([] { return nOwnTimeTid.load() != 0; }));
            th.Exit();
            EXPECT_TRUE(d.bEnded.load());
            EXPECT_FALSE(AnyThreadAbandoned());
            EXPECT_EQ(ReadHostText(dir.File("Report_Game.txt")), "");
            EXPECT_EQ(d.nLaterQuits.load(), 0);   // no poll counted: the quit posted once
        }
        // A thread that was left must end before the next case.
        bOwnTimeRelease = true;
        EXPECT_TRUE(Eventually([&] { return d.bEnded.load(); }));
        ForgetAbandonedThreads();
    }
}

TEST(ThreadTest, WaitReturnsOnceTheProcedureHasReturned)
{
    std::atomic<int> nRuns{0};
    cThread th;
    ASSERT_EQ(th.Start(ReturnAtOnce, &nRuns), 1);
    th.Wait();
    EXPECT_EQ(nRuns.load(), 1);
    EXPECT_FALSE(th.IsRunning());
    EXPECT_EQ(th.m_hThread, nullptr);
}

}  // namespace
