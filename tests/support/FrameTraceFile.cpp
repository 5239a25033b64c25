/*
 * Reads the trace file the run writes and turns its last "ms: frame" line into a frame number;
 * WaitFrame polls that number through WaitUntil until it reaches the wanted frame.
 */
#include "FrameTraceFile.h"

#include <cstdlib>
#include <cstring>

#include "ByteBuilder.h"

std::string cFrameTraceFile::Text() const {
    auto v = ReadHostFile(m_strPath);
    return std::string(v.begin(), v.end());
}

uint32_t cFrameTraceFile::LastFrame() const {
    const std::string s = Text();
    // Lines are "<ms> ms: frame <n>"; the last one counts.
    const char* const pszKey = "ms: frame ";
    const size_t nAt = s.rfind(pszKey);
    // With no such line yet the answer is 0, the frame before the first.
    if (nAt == std::string::npos) return 0;
    return static_cast<uint32_t>(std::strtoul(s.c_str() + nAt + std::strlen(pszKey), nullptr, 10));
}

bool cFrameTraceFile::WaitFrame(uint32_t nFrame, const cGameProcess& run, unsigned nMs) const {
    return WaitUntil([&] { return LastFrame() >= nFrame; }, run, nMs);
}
