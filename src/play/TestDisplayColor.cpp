#include "play/TestDisplayColor.h"

#include "graphics/DDSurface.h"
#include "play/PlayContext.h"
#include "project/SystemData.h"

namespace {
constexpr int CYCLE_STEPS = 32;
constexpr int CYCLE_FRAMES_PER_COLOR = 8;
constexpr int FIRST_ENTRY = 208;
constexpr int ENTRIES_PER_CHOICE = 4;
constexpr int LAST_CHOICE = 7;
}  // namespace

uint32_t TestDisplayColor(int nChoice, int nCycle) {
    const cSystemData* pSys = PlayCtx().lpSystem;
    const bool bFixed = pSys && pSys->m_bRuleFixedRangeColor && nScreenBpp == 8;
    // A choice past the list (damaged data) is held to it, so the colour
    // stays one of the groups' entries (at most 239).
    const int c = nChoice < 0 ? 0 : (nChoice > LAST_CHOICE ? LAST_CHOICE : nChoice);
    const int nStep = bFixed ? 0 : nCycle / CYCLE_FRAMES_PER_COLOR;
    return static_cast<uint32_t>(FIRST_ENTRY + ENTRIES_PER_CHOICE * c + nStep);
}

int NextTestDisplayCycle(int nCycle) { return nCycle + 1 >= CYCLE_STEPS ? 0 : nCycle + 1; }
