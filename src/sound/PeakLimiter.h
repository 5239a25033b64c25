#pragma once
// Keeps a stereo signal at or below a ceiling without clipping it. A frame
// that would go above takes the gain down at once to what brings it to the
// ceiling; the gain holds there for a moment, then comes back up towards 1
// with a time constant (63% of the way left in each). Both channels share the one
// gain, so nothing moves in the stereo picture. A signal below the ceiling
// with the gain back at 1 passes unchanged, sample for sample.
class cPeakLimiter {
public:
    // fCeiling > 0; the hold and the release's time constant in
    // milliseconds at nRate frames a second.
    cPeakLimiter(float fCeiling, int nRate, int nHoldMs, int nReleaseMs);

    // Limits n frames of the two channels in place.
    void Process(float* pLeft, float* pRight, int nFrames);
    // The gain back at 1 (nothing heard is left to follow on from).
    void Reset();
    float GetGain() const { return m_fGain; }
    float GetCeiling() const { return m_fCeiling; }

private:
    float m_fCeiling;
    int m_nHoldFrames;
    float m_fRelease;        // the part of the way to 1 the gain comes back each frame
    float m_fGain = 1.0f;
    int m_nHoldLeft = 0;
};
