#pragma once
// The pieces of event firing and key conditions that stand on their own:
// loop expansion of a command list and one key-condition record against the
// input history.
#include "flow/FlowRun.h"
#include "foundation/ChkContainers.h"
#include "foundation/InputState.h"
#include "stage/Flow.h"

// Loop expansion has no bound of its own: a list grows to what its loops
// ask for, within the memory the set-up counts for play. Each command it
// holds costs its record and the run play makes for it.
constexpr uint64_t LOOP_CMD_BYTES = sizeof(cEdCmd) + sizeof(cCmdRun);
// The most commands an expansion may hold at once: the budget for play's
// objects (set at every set-up) over LOOP_CMD_BYTES.
void SetLoopExpansionBudget(uint64_t nBytes);
uint64_t LoopExpansionLimit();

// What expanding a list would make, found without making it.
struct LOOPEXPANSION {
    bool bFits = true;      // false: past the limit, or a runaway (below)
    uint64_t nCmds = 0;     // commands after the expansion
    uint64_t nMost = 0;     // the most it holds at once on the way
    uint64_t nBytes = 0;    // the commands' memory after it (CmdBytes)
    uint64_t nArranges = 0; // arrange commands among them
};
// A list whose loops would hold more than nLimit commands at once does not
// fit, and neither does one whose expansion never ends (a loop whose copies
// bring back the list it started from: "loop 2 over 1" twice in a row) or
// takes more than a few passes over its limit's worth of commands.
LOOPEXPANSION MeasureLoopExpansion(const cChkVector<cEdCmd>& vecCmd, uint64_t nLimit);

// Expands every loop command (the k commands after it repeated n times in
// all; a count of 1 or less only removes the loop command; a length past
// the end is cut; nested loops expand in their copies). A list that does
// not fit within nLimit is left as it was and false returned: the caller
// refuses it as out of memory, nothing is ever cut short.
bool ExpandLoops(cChkVector<cEdCmd>& vecCmd, uint64_t nLimit);
// With the limit in force; a list that does not fit shows the
// out-of-memory box and closes play (play cannot run what it was given).
bool ExpandLoopsOrClose(cChkVector<cEdCmd>& vecCmd);

// The span of key entry nEntry (0-9 directions, 10-18 buttons) at
// nFramesAgo: its length in frames (0 past the history), whether the key is
// down in it, and how many frames it reaches back from nFramesAgo.
int GetKeySpan(const cInputState* pInput, int nEntry, int nFramesAgo, bool* pDown, int* pRemain);
// The direction entry seen by a character facing left: 1<->2, 5<->7, 6<->8.
int MirrorKeyEntry(int nEntry);
// One key-condition record at nFramesAgo; pSpan (may be null) receives the
// matched span by the record's mode.
bool MatchKeyRecord(const cInputState* pInput, const cFlowKey& rec, int nFramesAgo, bool bMirror, int* pSpan);
// One record against the current key states only (no mirroring).
bool CheckKeyState(const cInputState* pInput, const cFlowKey& rec);
