#pragma once
// Named steps of a run at which a test can hold the program, so that it can
// act (send a signal, look at the files) while the program is known to stand
// there. The environment's MOSSGROVE_HOLD_AT names the step to hold at
// ("STEP", or "STEP,stuck"), MOSSGROVE_HOLD_NOTE a file that receives the
// step's name, one line, when the step is reached. Without them a step does
// nothing.
//
// A hold lasts until the close reaches the thread that holds: on the main
// thread a termination signal (also one pending, blocked, before the
// handler is in place), on a thread of cThread its quit message;
// the run then goes on from the step as it would have. ",stuck" holds also
// past the quit, as a thread would that never comes back from a call. Any
// hold ends by itself after a minute, and the run goes on.
void HoldAtStep(const char* pszStep);
