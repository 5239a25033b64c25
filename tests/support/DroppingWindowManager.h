#pragma once
// A window manager of a test's own that, like one that has only just
// started, loses map requests: it takes over the map requests of the
// display's top-level windows and carries out only those after the first
// nDrop; asked to, it answers requests for a window's frame in the same way.
// It runs on a thread of its own until the object goes.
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
    // From now on the manager names the request for a window's frame
    // (_NET_REQUEST_FRAME_EXTENTS) among what it supports, and answers such
    // requests after the first nDrop with a frame of these sides. Returns
    // once the root window names it.
    void AnswerFrameRequests(int nDrop, int nLeft, int nRight, int nTop, int nBottom);
    // Requests for a window's frame seen so far, dropped or answered.
    int FrameRequests() const { return m_nFrameRequests; }

private:
    void Run();

    _XDisplay* m_lpDisplay = nullptr;
    int m_nDrop;
    std::atomic<int> m_nRequests{0};
    std::atomic<int> m_nRaises{0};
    std::atomic<bool> m_bMapAll{false};
    std::atomic<bool> m_bFrame{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nFrameDrop{-1};   // -1: frame requests are not named
    std::atomic<bool> m_bFrameNamed{false};
    std::atomic<int> m_nFrameRequests{0};
    int m_aFrame[4] = {0, 0, 0, 0};       // left, right, top, bottom
    std::string m_strMissing;
    std::thread m_thread;
};
