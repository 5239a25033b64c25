#pragma once
// Arrange: an arrange command queues a change of one parameter of the next
// command of its flow (or of the hero's item list); the next command of
// another kind that begins applies the queue to its own stored parameters,
// clamped to the bounds of the arrange parameter table. The change is made
// on the character's own copy of the command (its flows are copied first when
// they are shared with other characters), so it stays for later runs of that
// command by that character and reaches no other.
#include <list>

#include "flow/FlowRun.h"
#include "stage/FlowList.h"

class cEdCmd;
class cCharaBase;
class cHero;

// One entry on a command (entry[0] the target kind in the character
// numbering; an item command of item kind k counts as k + 15, item kinds 0
// and 1 never match).
void ApplyArrange(cEdCmd& cmd, const ARRANGEENTRY& entry, cCharaBase* pChara);
// What an entry stores: the kind, the field and the value; false when the
// entry does not apply to the command or its operand is missing.
bool ArrangeOutcome(const cEdCmd& cmd, const ARRANGEENTRY& entry, cCharaBase* pChara, int* pKind, int* pIndex,
                    int32_t* pValue);
// Every entry of the flow run's queue on the command of a run, in queue
// order (the caller empties the queue). Nothing without a flow run. An entry
// that would store the value the field holds changes nothing.
void ApplyArrangeList(cCmdRun* pRun, cCharaBase* pChara, cFlowRun* pFlow);
// The same with the hero's queue on command nCmd of an item command list
// (the list gets a body of its own first when it is shared).
void ApplyHeroArrangeList(cCmdList& list, size_t nCmd, cHero* pHero);

// The arrangeable field nIndex of a command of character kind nKind: false
// when the kind has no accessors, the index is outside its row or the command
// lacks the record the field lives in.
bool ArrangeGet(const cEdCmd& cmd, int nKind, int nIndex, int32_t* pOut);
bool ArrangeSet(cEdCmd& cmd, int nKind, int nIndex, int32_t nValue);
// The field holds nValue already (as its width stores it).
bool ArrangeStores(const cEdCmd& cmd, int nKind, int nIndex, int32_t nValue);
