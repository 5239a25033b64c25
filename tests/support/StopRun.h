#pragma once
// Runs a piece of work on a thread of its own inside live stop points, as
// the game thread runs a frame, optionally with the thread's quit message
// posted before it starts: whether the work was given up, and how many stop
// points it passed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "foundation/StopPoint.h"
#include "foundation/Thread.h"

struct STOPRUN {
    bool bStopped = false;   // the work ended on a stop point
    uint64_t nPassed = 0;    // the stop points it passed, the stopping one too
};

inline STOPRUN RunWithStopPoints(const std::function<void()>& fnWork, bool bQuitFirst) {
    struct ARG {
        const std::function<void()>* pWork;
        bool bQuit;
        STOPRUN r;
    } arg{&fnWork, bQuitFirst, {}};
    cThread th("thStopRun");
    EXPECT_EQ(th.Start(
                  [](void* p) -> unsigned {
                      ARG& a = *static_cast<ARG*>(p);
                      if (a.bQuit) PostThreadMsg(GetCurrentThreadMsgId(), WM_QUIT_MSG);
                      const uint64_t nBefore = StopPointsPassed();
                      try {
                          cStopPointScope stops;
                          (*a.pWork)();
                      } catch (const cThreadStop&) {
                          a.r.bStopped = true;
                      }
                      a.r.nPassed = StopPointsPassed() - nBefore;
                      return 0;
                  },
                  &arg),
              1);
    th.Wait();
    return arg.r;
}
