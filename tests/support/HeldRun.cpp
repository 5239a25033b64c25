/*
 * Builds the environment entries that hold a run at a step, and polls the note file until the run
 * has written that step's name there.
 */
#include "HeldRun.h"

#include "ByteBuilder.h"
#include "platform/Clock.h"

std::vector<std::string> HoldEnv(const std::string& strStep, const std::string& strNote) {
    return {"MOSSGROVE_HOLD_AT=" + strStep, "MOSSGROVE_HOLD_NOTE=" + strNote};
}

bool WaitForStep(const std::string& strNote, const std::string& strStep, const cGameProcess& run, unsigned nSeconds) {
    // The note holds only the name, so "STEP,stuck" waits for the text "STEP\n".
    std::string strName = strStep.substr(0, strStep.find(','));
    const uint32_t nStart = GetRealTicks();
    for (;;) {
        const std::vector<uint8_t> v = ReadHostFile(strNote);
        if (std::string(v.begin(), v.end()) == strName + "\n") return true;
        if (!run.Running() || GetRealTicks() - nStart > nSeconds * 1000u) return false;
        SleepMs(2);
    }
}
