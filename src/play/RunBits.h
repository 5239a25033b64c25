#pragma once
// The walks over a character's runs pass over those whose bit is clear in a
// note of the first 64 (CharaBase.h: m_nRunsAwake, m_nStepTriggerRuns).
#include <cstddef>
#include <cstdint>

// For a walk standing at run i (below 64) whose bit in nBits is clear: the
// run before the next one whose bit is set, 63 when none is (the walk moves
// on from there).
inline size_t SkipClearRuns(uint64_t nBits, size_t i) {
    const uint64_t nAhead = nBits >> i;
    return nAhead ? i + static_cast<size_t>(__builtin_ctzll(nAhead)) - 1 : 63;
}
