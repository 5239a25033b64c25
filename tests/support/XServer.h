#pragma once
// A virtual X server of a test's own (Xvfb, 1024x768 at 24 bits, without
// the X core fonts), optionally under a light window manager (openbox), and
// what a window test reads from it and sends to it: the screen's pixels, a
// program's window and real key presses (xdotool).
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

struct XPICTURE {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;   // w * h * 3
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

class cXServer {
public:
    // The bound of a wait for something on the screen or the server: long,
    // since only a failure waits that long.
    static constexpr unsigned WAIT_MS = 120000;

    explicit cXServer(bool bWindowManager);
    ~cXServer();
    cXServer(const cXServer&) = delete;
    cXServer& operator=(const cXServer&) = delete;

    // Why the server (or its window manager) is not there; empty when it is.
    const std::string& Missing() const { return m_strMissing; }
    // "DISPLAY=:N", for the program's environment.
    std::string DisplayEnv() const { return "DISPLAY=" + m_strDisplay; }

    // The top-level window of a process (found by _NET_WM_PID) whose client
    // area is w x h (a w of 0: of any size): its client area's corner on the
    // screen. Waits up to nMs. 0 when none.
    unsigned long FindWindow(pid_t pid, int w, int h, unsigned nMs, int* pX = nullptr, int* pY = nullptr);
    // The client area's corner of a window on the screen, and the window
    // manager's frame around it (0 without one).
    bool WindowPlace(unsigned long nWindow, int* pX, int* pY, int* pFrameLeft = nullptr, int* pFrameTop = nullptr,
                     int* pFrameRight = nullptr, int* pFrameBottom = nullptr);
    // The client area's size.
    bool WindowSize(unsigned long nWindow, int* pW, int* pH);
    // The names of the atoms a window's property lists (as
    // _NET_WM_ALLOWED_ACTIONS or _NET_WM_STATE); empty when it has none.
    std::vector<std::string> AtomNames(unsigned long nWindow, const char* pszProperty);
    // The sizes the window's normal hints allow (WM_NORMAL_HINTS); 0 for a
    // limit the hints do not give.
    bool SizeHints(unsigned long nWindow, int* pMinW, int* pMinH, long* pMaxW, long* pMaxH);
    // Asks the window manager to maximise the window, or to give it its
    // size back (_NET_WM_STATE, as a maximise button does).
    bool AskMaximized(unsigned long nWindow, bool bMaximized);
    // The window's class hint (WM_CLASS) as "name,class"; empty when it has
    // none.
    std::string WindowClass(unsigned long nWindow);
    // The screen's pixels in a rectangle.
    bool Grab(int x, int y, int w, int h, XPICTURE& pic);
    // The keys sent below cannot repeat on this server: its auto-repeat is
    // off from the start (a key held longer than the repeat delay, as a
    // loaded machine may hold one between its press and its release, is
    // still one press), except while KeyRepeat(true) holds or in HoldKey.
    bool KeyRepeat(bool bOn);
    // A player's press of one key in the window: the window, once mapped,
    // is given the input focus, the key goes down, stays down until
    // fnTaken() holds (what the press does, seen: a question drawn, a box
    // gone, the program ended), and goes up. Each step is awaited on the
    // server; nMs only bounds a wait for something that never comes. False
    // when a step failed or fnTaken() never held.
    bool PressKey(unsigned long nWindow, const std::string& strKey, const std::function<bool()>& fnTaken,
                  unsigned nMs = WAIT_MS);
    // Gives the window the input focus and presses the keys (xdotool key
    // names, e.g. "Escape", "Return", "Right") one after another, each held
    // a moment. A test that can see what a key does uses PressKey, which
    // holds it until then.
    bool PressKeys(unsigned long nWindow, const std::vector<std::string>& vKeys);
    // Gives the window the input focus and holds a key down, the server
    // repeating it as a held key repeats, until fnUntil() holds and then
    // nMsAfter longer (the length of the player's hold, not a wait).
    bool HoldKey(unsigned long nWindow, const std::string& strKey, const std::function<bool()>& fnUntil,
                 unsigned nMsAfter);
    // A single key event: the key goes down (bDown) or up, in the window
    // that has the input focus; true once the server has it so. A player's
    // press is a down, the key held a moment, then an up.
    bool SendKeyEvent(const std::string& strKey, bool bDown);
    // Presses and lets go each key in turn, in the window that has the
    // input focus.
    bool TypeKeys(const std::vector<std::string>& vKeys);
    // Gives the window the input focus once it is mapped; true once the
    // server says it has it, false at once when the window is gone.
    bool FocusWindow(unsigned long nWindow);
    // Moves the pointer to (x, y) of the window.
    bool MovePointer(unsigned long nWindow, int x, int y);
    // Clicks the left button where the pointer is.
    bool Click();
    // Takes the input focus away from every window (as another program
    // taking it would); the next window given it has it again.
    bool TakeFocusAway();

private:
    // Waits until the server has the key down (bDown) or up.
    bool KeyIs(const std::string& strKey, bool bDown);

    pid_t m_pidServer = 0;
    pid_t m_pidManager = 0;
    std::string m_strDisplay;
    std::string m_strMissing;
    _XDisplay* m_lpDisplay = nullptr;
};
