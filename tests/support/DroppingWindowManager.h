#pragma once
// A window manager of a test's own that, like one that has only just
// started, loses map requests: it takes over the map requests of the
// display's top-level windows and carries out only those after the first
// nDrop. It runs on a thread of its own until the object goes.
#include <atomic>
#include <string>
#include <thread>

struct _XDisplay;

class cDroppingWindowManager {
public:
    // strDisplay: ":N". Missing() says why it could not take over.
    cDroppingWindowManager(const std::string& strDisplay, int nDrop);
    ~cDroppingWindowManager();
    cDroppingWindowManager(const cDroppingWindowManager&) = delete;
    cDroppingWindowManager& operator=(const cDroppingWindowManager&) = delete;

    const std::string& Missing() const { return m_strMissing; }
    // Map requests seen so far, dropped or carried out.
    int Requests() const { return m_nRequests; }
    // Requests to put a top-level window over its siblings (the manager
    // takes them over too, and carries out none).
    int RaiseRequests() const { return m_nRaises; }
    // From now on every request is carried out, and the windows asked for
    // so far are mapped.
    void MapFromNowOn();
    // Each window whose request is carried out is first put into a frame of
    // the manager's own that stays unmapped (as a manager that is still
    // showing the window keeps its frame): the window is mapped but not yet
    // viewable. Set before the requests come.
    void KeepFramesUnmapped() { m_bFrame = true; }

private:
    void Run();

    _XDisplay* m_lpDisplay = nullptr;
    int m_nDrop;
    std::atomic<int> m_nRequests{0};
    std::atomic<int> m_nRaises{0};
    std::atomic<bool> m_bMapAll{false};
    std::atomic<bool> m_bFrame{false};
    std::atomic<bool> m_bStop{false};
    std::string m_strMissing;
    std::thread m_thread;
};
