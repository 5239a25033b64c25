// The close requests of the three kinds, and the termination signals taken
// by the program's own handler (real signals, raised in this process).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/CloseRequest.h"

namespace {

// A close asked from outside the game outranks the player's (no question
// for it) and is outranked by an error's; only an error marks the run.
TEST(CloseRequestTest, AnOutsideCloseAsksNothingAndIsNoError)
{
    struct CASE {
        eCloseKind aPosted[3];
        eCloseKind eTaken;
        bool bFatal;
    };
    const CASE aCase[] = {
        {{CLOSE_USER, CLOSE_SIGNAL, CLOSE_USER}, CLOSE_SIGNAL, false},
        {{CLOSE_SIGNAL, CLOSE_USER, CLOSE_USER}, CLOSE_SIGNAL, false},
        {{CLOSE_SIGNAL, CLOSE_FATAL, CLOSE_USER}, CLOSE_FATAL, true},
        {{CLOSE_FATAL, CLOSE_SIGNAL, CLOSE_SIGNAL}, CLOSE_FATAL, true},
    };
    for (const CASE& c : aCase) {
        ResetCloseRequests();
        for (eCloseKind e : c.aPosted) {
            if (e == CLOSE_SIGNAL) PostSignalCloseRequest();
            else PostCloseRequest(e);
        }
        eCloseKind eKind = CLOSE_USER;
        ASSERT_TRUE(TakeCloseRequest(&eKind)) << &c - aCase;
        EXPECT_EQ(eKind, c.eTaken) << &c - aCase;
        EXPECT_EQ(WasFatalCloseRequested(), c.bFatal) << &c - aCase;
    }
    ResetCloseRequests();
}

// A close asked on an error (a checked access by a bad index) is taken as
// the player's close, and says it was asked on an error, also when other
// requests are taken with it; the mark goes with the requests taken.
TEST(CloseRequestTest, ACloseOnAnErrorIsTakenAsThePlayersAndMarked)
{
    enum { POST_USER, POST_ERROR, POST_SIGNAL, POST_FATAL };
    struct CASE {
        std::vector<int> vPosted;
        eCloseKind eTaken;
        bool bOnError;
    };
    const CASE aCase[] = {
        {{POST_USER}, CLOSE_USER, false},
        {{POST_ERROR}, CLOSE_USER, true},
        {{POST_USER, POST_ERROR, POST_USER}, CLOSE_USER, true},
        {{POST_ERROR, POST_SIGNAL}, CLOSE_SIGNAL, true},
        {{POST_FATAL}, CLOSE_FATAL, false},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(&c - aCase);
        ResetCloseRequests();
        for (int n : c.vPosted) {
            if (n == POST_USER) PostCloseRequest(CLOSE_USER);
            else if (n == POST_ERROR) PostErrorCloseRequest();
            else if (n == POST_SIGNAL) PostSignalCloseRequest();
            else PostCloseRequest(CLOSE_FATAL);
        }
        eCloseKind eKind = CLOSE_FATAL;
        bool bOnError = !c.bOnError;
        ASSERT_TRUE(TakeCloseRequest(&eKind, &bOnError));
        EXPECT_EQ(eKind, c.eTaken);
        EXPECT_EQ(bOnError, c.bOnError);
        // The next request starts unmarked.
        PostCloseRequest(CLOSE_USER);
        ASSERT_TRUE(TakeCloseRequest(&eKind, &bOnError));
        EXPECT_EQ(eKind, CLOSE_USER);
        EXPECT_FALSE(bOnError);
    }
    ResetCloseRequests();
}

// A close on an error marks the run as ended on an error at once, though
// it is taken as the player's close (so "No" may play on), and the mark
// stays when the request is taken; the player's own close marks nothing.
TEST(CloseRequestTest, AnErrorsCloseMarksTheRun)
{
    const struct CASE {
        bool bError;
        bool bMarked;
    } aCase[] = {{false, false}, {true, true}};
    for (const CASE& c : aCase) {
        ResetCloseRequests();
        if (c.bError) PostErrorCloseRequest();
        else PostCloseRequest(CLOSE_USER);
        EXPECT_EQ(WasFatalCloseRequested(), c.bMarked) << c.bError;
        eCloseKind eKind = CLOSE_FATAL;
        ASSERT_TRUE(TakeCloseRequest(&eKind)) << c.bError;
        EXPECT_EQ(eKind, CLOSE_USER) << c.bError;
        EXPECT_EQ(WasFatalCloseRequested(), c.bMarked) << c.bError;
    }
    ResetCloseRequests();
}

TEST(CloseRequestTest, EachTerminationSignalIsNotedOnceAndRemembered)
{
    const int aSignal[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction aBefore[3];
    for (int i = 0; i < 3; i++) {
        sigaction(aSignal[i], nullptr, &aBefore[i]);
        signal(aSignal[i], SIG_DFL);
    }
    InstallCloseSignal();
    for (int nSignal : aSignal) {
        SCOPED_TRACE(strsignal(nSignal));
        ResetCloseSignal();
        EXPECT_FALSE(WasCloseSignalled());
        EXPECT_FALSE(TakeCloseSignal());
        ASSERT_EQ(raise(nSignal), 0);   // the handler runs before raise returns
        EXPECT_TRUE(WasCloseSignalled());
        EXPECT_TRUE(TakeCloseSignal());
        EXPECT_FALSE(TakeCloseSignal());
        EXPECT_TRUE(WasCloseSignalled());   // taking it does not forget it
        // A call that waits (the write of a pipe nobody reads) is cut short
        // by the signal instead of going on waiting once it is noted.
        struct sigaction now;
        ASSERT_EQ(sigaction(nSignal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_flags & SA_RESTART, 0);
    }
    ResetCloseSignal();
    for (int i = 0; i < 3; i++) sigaction(aSignal[i], &aBefore[i], nullptr);
}

// The `mossgrove` command starts the program with the termination signals
// blocked: one that came before the handler is pending, seen as waiting,
// and taken as a close the moment the handler is installed, which unblocks
// them.
TEST(CloseRequestTest, ASignalBlockedBeforeTheHandlerIsTakenWhenItIsInstalled)
{
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(nSignal));
        struct sigaction before;
        sigaction(nSignal, nullptr, &before);
        signal(nSignal, SIG_DFL);
        ResetCloseSignal();
        sigset_t set, old;
        sigemptyset(&set);
        sigaddset(&set, nSignal);
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &set, &old), 0);
        EXPECT_FALSE(IsCloseSignalWaiting());
        ASSERT_EQ(raise(nSignal), 0);   // blocked: it waits
        EXPECT_TRUE(IsCloseSignalWaiting());
        EXPECT_FALSE(WasCloseSignalled());
        InstallCloseSignal();
        EXPECT_TRUE(WasCloseSignalled());
        EXPECT_TRUE(TakeCloseSignal());
        EXPECT_FALSE(IsCloseSignalWaiting());
        sigset_t now;
        ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &now), 0);
        EXPECT_EQ(sigismember(&now, nSignal), 0);
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ResetCloseSignal();
        sigaction(nSignal, &before, nullptr);
    }
}

// nohup, or a job a shell starts in the background, ignores the hang-up or
// the interrupt for the program: that choice stays. A termination signal is
// always the program's.
TEST(CloseRequestTest, AHangUpOrInterruptTheStarterIgnoredStaysIgnored)
{
    const int aSignal[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction aBefore[3];
    for (int i = 0; i < 3; i++) {
        sigaction(aSignal[i], nullptr, &aBefore[i]);
        signal(aSignal[i], SIG_IGN);
    }
    InstallCloseSignal();
    for (int nSignal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(nSignal));
        struct sigaction now;
        ASSERT_EQ(sigaction(nSignal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        ResetCloseSignal();
        ASSERT_EQ(raise(nSignal), 0);
        EXPECT_FALSE(WasCloseSignalled());
    }
    ResetCloseSignal();
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(WasCloseSignalled());
    ResetCloseSignal();
    for (int i = 0; i < 3; i++) sigaction(aSignal[i], &aBefore[i], nullptr);
}

// A close the run cannot carry out ends the run at its bound, counted from
// the first signal: a launcher that sends the signal again does not keep
// the run alive. The bound is the process's alarm; the seconds left of it
// show where it was set, without waiting for it. The second signal comes
// with a larger bound in force, so that an alarm set again would show it.
TEST(CloseRequestTest, TheBoundCountsFromTheFirstSignal)
{
    // Whatever happens, no alarm of the bound outlives the test (its end
    // would end the test program with status 0), and the handlers are put
    // back.
    struct cPutBack {
        const int aSignal[4] = {SIGTERM, SIGINT, SIGHUP, SIGALRM};
        struct sigaction aBefore[4];
        cPutBack()
        {
            for (int i = 0; i < 4; i++) sigaction(aSignal[i], nullptr, &aBefore[i]);
        }
        ~cPutBack()
        {
            alarm(0);
            ResetCloseSignal();
            SetCloseSignalBound(0);
            for (int i = 0; i < 4; i++) sigaction(aSignal[i], &aBefore[i], nullptr);
        }
    } putBack;
    ASSERT_EQ(alarm(0), 0u) << "an alarm was already set";
    SetCloseSignalBound(100);
    InstallCloseSignal();
    ResetCloseSignal();
    EXPECT_EQ(alarm(0), 0u) << "no signal yet, no bound";
    ASSERT_EQ(raise(SIGTERM), 0);
    SetCloseSignalBound(5000);
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    const unsigned nLeft = alarm(0);
    EXPECT_GE(nLeft, 1u) << "the first signal set no bound";
    EXPECT_LE(nLeft, 100u) << "a later signal set the bound again";
    // Forgetting the signals takes the bound away with them.
    ASSERT_EQ(alarm(100), 0u);
    ResetCloseSignal();
    EXPECT_EQ(alarm(0), 0u);
    // Without a bound a signal sets none.
    SetCloseSignalBound(0);
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(alarm(0), 0u);
}

}  // namespace
