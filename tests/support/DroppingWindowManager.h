#pragma once
// A window manager of a test's own that, like one that has only just
// started, loses map requests: it takes over the map requests of the
// display's top-level windows and carries out only those after the first
// nDrop; asked to, it answers requests for a window's frame in the same way,
// or, as a slow manager does, only later. It runs on a thread of its own
// until the object goes.
#include <atomic>
#include <set>
#include <string>
#include <thread>

struct _XDisplay;
union _XEvent;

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
    // From now on every request is carried out; the windows whose requests
    // were dropped stay unmapped until they are asked for again.
    void CarryOutFromNowOn() { m_bCarryOut = true; }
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
    // From now on the manager names the request for a window's frame among
    // what it supports, and keeps every such request unanswered until the
    // window's map request is carried out (as a slow manager answers the
    // request only when it frames the window) or AnswerHeldFrameRequests.
    // Returns once the root window names it.
    void HoldFrameRequests(int nLeft, int nRight, int nTop, int nBottom);
    // Answers the frame requests held so far.
    void AnswerHeldFrameRequests();
    // The manager names itself as managers do (_NET_SUPPORTING_WM_CHECK and
    // _NET_SUPPORTED), without the request for a window's frame among what
    // it supports. Returns once the root window names it.
    void NameWithoutFrameRequests();
    // Requests for a window's frame seen so far, dropped, held or answered,
    // whether the manager names the request or not.
    int FrameRequests() const { return m_nFrameRequests; }
    // Waits until the manager has seen every request made so far on the
    // client's connection (a marked message of the client's own, sent after
    // them, has come; it counts as no request). False when it never came.
    bool SeenAllFrom(_XDisplay* lpClient);
    // From now on the manager carries out the requests to move or size a
    // top-level window, as a reparenting manager does: a window it has
    // framed (told a frame and mapped) gets its client area inside the
    // frame, whose outer corner is where the window asked to be. Set before
    // the requests come.
    void CarryOutConfigureRequests() { m_bConfigure = true; }

private:
    enum eNaming : int { NAMED_NOT, NAMED_WITH_FRAME, NAMED_WITHOUT_FRAME };
    void Run();
    // The manager's thread names itself once eNaming asks it to.
    void NameItself(eNaming eAs);
    void WaitNamed();
    void SetFrame(int nLeft, int nRight, int nTop, int nBottom);
    // Tells the window its frame (the manager's answer).
    void TellFrame(unsigned long nWindow);
    void CarryOutMap(unsigned long nWindow);
    void CarryOutConfigure(const _XEvent& e);

    _XDisplay* m_lpDisplay = nullptr;
    int m_nDrop;
    std::atomic<int> m_nRequests{0};
    std::atomic<int> m_nRaises{0};
    std::atomic<bool> m_bMapAll{false};
    std::atomic<bool> m_bCarryOut{false};
    std::atomic<bool> m_bFrame{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nFrameDrop{0};
    std::atomic<bool> m_bHoldFrames{false};
    std::atomic<bool> m_bAnswerHeld{false};
    std::atomic<int> m_eNamingAsked{NAMED_NOT};
    std::atomic<int> m_eNamed{NAMED_NOT};
    std::atomic<int> m_nFrameRequests{0};
    std::atomic<bool> m_bConfigure{false};
    std::atomic<int> m_nSyncs{0};
    int m_aFrame[4] = {0, 0, 0, 0};       // left, right, top, bottom
    // The manager's thread's own: windows whose frame requests are held,
    // and windows told a frame.
    std::set<unsigned long> m_setHeld, m_setFramed;
    std::string m_strMissing;
    std::thread m_thread;
};
