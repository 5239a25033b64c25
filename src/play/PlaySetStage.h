#pragma once
// Pieces of the stage set-up that other play code and the tests use.
#include <cstddef>
#include <cstdint>
#include <vector>

class cProgress;
class cStage;

// The memory a stage's block map may take: its cells (cBlockMap::CELL_BYTES
// each) and the copies of its placed blocks (cBlockMap::BLOCK_BYTES each).
// A larger map is refused at set-up with the out-of-memory message.
constexpr int64_t MAP_MEMORY_BUDGET = 256LL * 1024 * 1024;
bool MapFitsBudget(int64_t nCells, int64_t nBlocks, int64_t nBudget);
// Tests: another budget for the set-up (MAP_MEMORY_BUDGET by default).
void SetMapMemoryBudget(int64_t nBytes);

// The objects n placements with the same repeat count make (each placement
// and its nRepeat copies), saturating rather than wrapping; negative counts
// make none.
int64_t PlacementCopies(int64_t nPlacements, int64_t nRepeat);
// The memory the placed objects take at set-up, in bytes, saturating: each
// character and each of its repeat copies (the object, a run per flow and
// what it allocates besides, and the command runs of its always-firing
// flows and the arrange entries they queue when it acts out of range: it
// makes those its own at its first step), once per body of flows the
// command runs of
// each copy index (characters set up alike share them) and, where loops or
// initialisers change the flows, the list made ready for play (every count
// as the loops expand it; a list whose loops do not fit the loop limit in
// force, LoopExpansionLimit, counts as past any budget) (characters
// share their placement's flows until one changes them), and each item
// (with its command list where loops change it: items share their
// placement's commands the same way). A stage past the budget is refused at
// set-up with the out-of-memory message before any object is made: how many
// objects a stage may make is the budget's to say, and a small file of few
// placements with long flows and many repeats would otherwise ask for
// gigabytes.
// The budget is a quarter of the memory the process may still take when the
// set-up starts (the machine's, or its control group's limit where that is
// lower, less what is held already), never less than
// PLAYED_OBJECT_MEMORY_BUDGET unless that is more than half of it: a crowded
// stage an author can make plays where the memory is there, a hostile one
// still stops at a bound, and a limited container refuses it with the
// out-of-memory message instead of being killed.
constexpr uint64_t PLAYED_OBJECT_MEMORY_BUDGET = uint64_t{256} << 20;
// What a character allocates at set-up besides its object and its runs
// (its record's lists, its targets, variables and group flags, the list
// nodes that hold it), as measured.
constexpr uint64_t CHARA_SETUP_EXTRA_BYTES = 900;
// One character with nFlows flows.
uint64_t PlayedCharaBytes(size_t nFlows);
uint64_t PlayedPlacementBytes(const cStage& stage);
// The budget for nUsableBytes of memory the process may still take (0:
// unknown).
uint64_t PlayedObjectBudgetFor(uint64_t nUsableBytes);
// The budget in force: the one a test set, else the one for the room the
// process has now (GetMemoryRoomBytes).
uint64_t PlayedObjectMemoryBudget();
// Tests set another budget; 0 goes back to this machine's.
void SetPlayedObjectMemoryBudget(uint64_t nBytes);
// Tests read the room from elsewhere (a control group of their own); null
// goes back to GetMemoryRoomBytes.
void SetMemoryRoomReader(uint64_t (*pfn)());

// The trigger fired on every character before the stage starts.
constexpr int EV_BEFORE_START = 21;

// The progress record of the play (the installed one, else the global).
cProgress& PlayProgress();
// The sub-steps of a frame on which shots are tested: nTests per frame over
// nSubSteps sub-steps (0 or a negative count: every sub-step).
std::vector<int32_t> BuildShotSteps(int nSubSteps, int nTests);
// Asks for the stage music n with its second value.
void RequestStageBgm(int nBgm, int nValue);
