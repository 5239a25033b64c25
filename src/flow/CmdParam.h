#pragma once
// What the command executors read of a command: its parameters, and times
// given in tenths of a second.
#include <algorithm>
#include <cstdint>

#include "flow/CmdDispatch.h"
#include "stage/Flow.h"

// Parameter i of the command called, 0 where the command has fewer.
inline int CmdParam(const CMDCALL& call, int i) {
    const cChkVector<int32_t>& v = call.pCmd->m_vParam;
    return v.IsValid(i) ? v[i] : 0;
}

// A time in tenths of a second as frames (60 a second), 0 and up.
inline int32_t FramesOfTenths(int64_t nTenths) {
    return static_cast<int32_t>(std::clamp<int64_t>(nTenths * 6, 0, INT32_MAX));
}
