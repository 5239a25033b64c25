#pragma once
// A call that waits on the window system, made on a thread of its own so
// that a wait that does not end fails the test instead of holding it: the
// test waits for the call's end within a limit far past what a loaded
// machine needs. A call still running when the object goes is ended as a
// close ends every such wait (a close request), and waited for once more;
// one that a close does not end either is left running.
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "platform/CloseRequest.h"

template <class T>
class cWaitOnAThread {
public:
    explicit cWaitOnAThread(std::function<T()> fnCall) : m_pAnswer(std::make_shared<std::promise<T>>()) {
        m_result = m_pAnswer->get_future();
        m_thread = std::thread([p = m_pAnswer, fnCall] { p->set_value(fnCall()); });
    }
    ~cWaitOnAThread() {
        if (!Ended(0)) {
            PostCloseRequest(CLOSE_USER);
            Ended(120);
        }
        if (Ended(0)) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
        ResetCloseRequests();
    }
    cWaitOnAThread(const cWaitOnAThread&) = delete;
    cWaitOnAThread& operator=(const cWaitOnAThread&) = delete;

    // Whether the call has ended within nSeconds.
    bool Ended(int nSeconds = 120) {
        // A result taken is of a call that has ended.
        if (!m_result.valid()) return true;
        return m_result.wait_for(std::chrono::seconds(nSeconds)) == std::future_status::ready;
    }
    // The call's result once it has ended (taken once).
    T Result() { return m_result.get(); }

private:
    std::shared_ptr<std::promise<T>> m_pAnswer;
    std::future<T> m_result;
    std::thread m_thread;
};
