#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/PeakLimiter.h"

namespace {

// A ceiling of 0.5 at 1000 frames a second: a hold of 2 ms is two frames,
// and a release of 1 ms brings the gain 1 - 1/e (0.63212) of the way back
// to 1 each frame. Expected frames worked out from those rules.
TEST(PeakLimiter, TakesAPeakDownAtOnceHoldsThenComesBackUp)
{
    struct FRAME {
        float l, r;            // in
        float fOutL, fOutR;    // out
        const char* pszWhy;
    } aFrames[] = {
        {0.4f, -0.2f, 0.4f, -0.2f, "below the ceiling: unchanged"},
        {-2.0f, 1.0f, -0.5f, 0.25f, "the gain down to 0.25 at once, on both channels"},
        {0.1f, 0.1f, 0.025f, 0.025f, "held"},
        {0.1f, 0.1f, 0.025f, 0.025f, "held, the second frame"},
        {0.1f, -0.1f, 0.0724090f, -0.0724090f, "back up: 0.25 + 0.75 x 0.63212"},
        {1.0f, 0.0f, 0.5f, 0.0f, "above again at that gain: down to 0.5"},
        {0.2f, 0.2f, 0.1f, 0.1f, "held"},
        {0.2f, 0.2f, 0.1f, 0.1f, "held"},
        {0.9f, 0.0f, 0.5f, 0.0f, "back up no further than the ceiling allows (0.5 / 0.9, not 0.816)"},
        {0.0f, 0.0f, 0.0f, 0.0f, "silence stays silence (the gain 0.8365)"},
        {0.3f, 0.3f, 0.2819553f, 0.2819553f, "the gain 0.93985"},
    };
    cPeakLimiter limiter(0.5f, 1000, 2, 1);
    for (const FRAME& f : aFrames) {
        SCOPED_TRACE(f.pszWhy);
        float l = f.l, r = f.r;
        limiter.Process(&l, &r, 1);
        EXPECT_NEAR(l, f.fOutL, 1.0e-6f);
        EXPECT_NEAR(r, f.fOutR, 1.0e-6f);
    }
    limiter.Reset();
    float l = 0.45f, r = -0.45f;
    limiter.Process(&l, &r, 1);
    EXPECT_EQ(l, 0.45f);
    EXPECT_EQ(r, -0.45f);
}

// A tone that swells from nothing to eight times the ceiling and back is
// never heard above the ceiling, reaches it, and below it at the end comes
// through whole once the gain is back.
TEST(PeakLimiter, ASwellingToneNeverPassesTheCeiling)
{
    const int nRate = 44100;
    cPeakLimiter limiter(0.89f, nRate, 20, 150);
    std::vector<float> vL(static_cast<size_t>(nRate) * 2), vR(vL.size());
    for (size_t i = 0; i < vL.size(); ++i) {
        const double t = static_cast<double>(i) / nRate;
        const double a = 8.0 * 0.89 * std::sin(M_PI * t / 2.0);           // up for 1 s, down for 1 s
        vL[i] = static_cast<float>(a * std::sin(2.0 * M_PI * 110.0 * t));
        vR[i] = static_cast<float>(-0.5 * a * std::sin(2.0 * M_PI * 165.0 * t));
    }
    limiter.Process(vL.data(), vR.data(), static_cast<int>(vL.size()));
    float fPeak = 0.0f;
    for (size_t i = 0; i < vL.size(); ++i) fPeak = std::max({fPeak, std::fabs(vL[i]), std::fabs(vR[i])});
    EXPECT_LE(fPeak, 0.89f * 1.000001f);
    EXPECT_GE(fPeak, 0.89f * 0.999f);
    // Then 2 s of a tone at 0.5: one and a half seconds on (ten time
    // constants) the gain is back within 0.002 dB of 1.
    std::vector<float> wL(static_cast<size_t>(nRate) * 2), wR(wL.size());
    for (size_t i = 0; i < wL.size(); ++i) wL[i] = wR[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 110.0 * i / nRate));
    const std::vector<float> vIn = wL;
    limiter.Process(wL.data(), wR.data(), static_cast<int>(wL.size()));
    for (size_t i = static_cast<size_t>(nRate) * 3 / 2; i < wL.size(); ++i) ASSERT_NEAR(wL[i], vIn[i], 1.0e-4f) << i;
}

// A frame that comes to the ceiling exactly at the gain in force counts as
// reaching it: the hold starts again. Ceiling 0.5, a hold of two frames and
// a release of 1 ms at 1000 frames a second, as above.
TEST(PeakLimiter, AFrameExactlyAtTheCeilingStartsTheHoldAgain)
{
    struct FRAME {
        float l, fOut;
        const char* pszWhy;
    } aFrames[] = {
        {1.0f, 0.5f, "the gain down to 0.5"},
        {0.2f, 0.1f, "held, one frame of two"},
        {1.0f, 0.5f, "1 x 0.5 is the ceiling: the hold of two frames starts again"},
        {0.2f, 0.1f, "held"},
        {0.2f, 0.1f, "held, the second frame"},
        {0.2f, 0.1632121f, "back up: 0.5 + 0.5 x 0.63212"},
    };
    cPeakLimiter limiter(0.5f, 1000, 2, 1);
    for (const FRAME& f : aFrames) {
        SCOPED_TRACE(f.pszWhy);
        float l = f.l, r = 0.0f;
        limiter.Process(&l, &r, 1);
        EXPECT_NEAR(l, f.fOut, 1.0e-6f);
    }
}

}  // namespace
