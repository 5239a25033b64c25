#pragma once
// A mark painted into a program's window from outside it (on a connection
// of the test's own): the program's next picture in the window covers it,
// so once the mark is gone from the screen, the program has drawn the
// window again since (a box still up in the picture after that waited at
// least so long).
#include <cstdint>

class cXServer;
struct _XDisplay;

class cWindowMark {
public:
    explicit cWindowMark(const cXServer& x);
    ~cWindowMark();
    cWindowMark(const cWindowMark&) = delete;
    cWindowMark& operator=(const cWindowMark&) = delete;

    // Fills a rectangle of the window (its own coordinates) with nRgb
    // (0xRRGGBB); true once the server has drawn it.
    bool Paint(unsigned long nWindow, int x, int y, int w, int h, uint32_t nRgb);

private:
    _XDisplay* m_lpDisplay = nullptr;
};
