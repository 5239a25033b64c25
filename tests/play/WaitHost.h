#pragma once
// A play host whose frames of a blocking wait follow a script of button
// words; it counts the frames and can refuse one (the program closing).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/InputState.h"
#include "play/PlayHarness.h"
#include "project/Database.h"
#include "project/GameFonts.h"
#include "project/ProjectContext.h"

class cWaitHost : public cRecordingPlayHost {
public:
    explicit cWaitHost(cInputState& in) : m_in(in) {}
    int WaitFrame() override {
        nFrames++;
        if (nCloseAt && nFrames >= nCloseAt) return 0;
        const size_t i = static_cast<size_t>(nFrames - 1);
        m_in.m_wButton = i < vecButtons.size() ? vecButtons[i] : 0;
        return 1;
    }
    std::vector<int16_t> vecButtons;
    int nFrames = 0;
    int nCloseAt = 0;

private:
    cInputState& m_in;
};

// A flat stage with the hero near its left end, played headless with a
// waiting host and an empty database; the message font is 16 dots a cell.
class cFlatStageTest : public ::testing::Test {
protected:
    cFlatStageTest()
        : h({"........................",
             "..H.....................",
             "........................",
             "########################"}),
          host(h.Input()) {}
    void SetUp() override {
        aFont[1].m_nCellWidth = 16;
        aFont[1].m_nLineHeight = 16;
        h.SetUp();
        h.Ctx().lpHost = &host;
        h.Ctx().lpDatabase = &db;
    }
    cPlayScene& S() { return h.Scene(); }
    cPlayHarness h;
    cWaitHost host;
    cDatabase db;
};
