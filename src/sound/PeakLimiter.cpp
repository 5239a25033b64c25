/*
 * Limits stereo frames in place with one gain shared by both channels. Process drops the gain to
 * fit a loud frame, counts down the hold, then eases the gain back toward 1. Reset restores unity
 * gain and clears the hold.
 */
#include "sound/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Milliseconds become frames via 64-bit math, e.g. 48000 Hz and 10 ms give 480 hold frames.
cPeakLimiter::cPeakLimiter(float fCeiling, int nRate, int nHoldMs, int nReleaseMs)
    : m_fCeiling(fCeiling > 0.0f ? fCeiling : 1.0f),
      m_nHoldFrames(std::max(0, static_cast<int>(static_cast<int64_t>(std::max(nRate, 1)) * std::max(nHoldMs, 0) / 1000))),
      m_fRelease(static_cast<float>(
          1.0 - std::exp(-1000.0 / (static_cast<double>(std::max(nRate, 1)) * static_cast<double>(std::max(nReleaseMs, 1))))))
{
}

void cPeakLimiter::Reset()
{
    m_fGain = 1.0f;
    m_nHoldLeft = 0;
}

void cPeakLimiter::Process(float* pLeft, float* pRight, int nFrames)
{
    for (int i = 0; i < nFrames; ++i) {
        const float fPeak = std::max(std::fabs(pLeft[i]), std::fabs(pRight[i]));
        // For example, with ceiling 1.0 and peak 2.0 the gain becomes 0.5, and the hold restarts.
        if (fPeak * m_fGain >= m_fCeiling) {
            // At the ceiling or above: down to it at once, and held.
            m_fGain = m_fCeiling / fPeak;
            m_nHoldLeft = m_nHoldFrames;
        } else if (m_nHoldLeft > 0) {
            --m_nHoldLeft;
        } else if (m_fGain < 1.0f) {
            // Back up, never so far that this frame would pass the ceiling.
            m_fGain = std::min({1.0f, m_fGain + (1.0f - m_fGain) * m_fRelease, fPeak > 0.0f ? m_fCeiling / fPeak : 1.0f});
        }
        // Skipping the multiply at unity gain leaves quiet audio exactly unchanged.
        if (m_fGain < 1.0f) {
            pLeft[i] *= m_fGain;
            pRight[i] *= m_fGain;
        }
    }
}
