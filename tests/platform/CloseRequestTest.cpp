// The close requests of the three kinds, and the termination signals taken
// by the program's own handler (real signals, raised in this process).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>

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
    }
    ResetCloseSignal();
    for (int i = 0; i < 3; i++) sigaction(aSignal[i], &aBefore[i], nullptr);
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

}  // namespace
