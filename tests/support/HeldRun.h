#pragma once
// Runs of the real program held at a named step (foundation/StepHold.h):
// the environment that asks for the hold, and the wait until the program
// says it stands there.
#include <string>
#include <vector>

#include "GameProcess.h"

// The environment entries that hold a run at strStep ("STEP" or
// "STEP,stuck") and have it write the step's name into strNote.
std::vector<std::string> HoldEnv(const std::string& strStep, const std::string& strNote);

// Waits until strNote names the step (the program stands there): true; false
// when the run ended first or nSeconds passed (a safety net).
bool WaitForStep(const std::string& strNote, const std::string& strStep, const cGameProcess& run,
                 unsigned nSeconds = 120);
