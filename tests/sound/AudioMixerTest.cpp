// The mixer's voices, each on a mixer of its own: looping, the sum's range,
// duplicates, positions, slots and silent voices.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "sound/AudioMixer.h"

namespace {

std::shared_ptr<MIXSAMPLES> Mono(int nRate, std::vector<float> v)
{
    auto p = std::make_shared<MIXSAMPLES>();
    p->nRate = nRate;
    p->nChannels = 1;
    p->nFrames = static_cast<uint32_t>(v.size());
    p->vData = std::move(v);
    return p;
}

// The left channel of n frames.
std::vector<float> Left(cAudioMixer& mixer, int n)
{
    std::vector<float> v(2 * static_cast<size_t>(n));
    mixer.Render(v.data(), n);
    std::vector<float> vLeft;
    for (int i = 0; i < n; ++i) vLeft.push_back(v[2 * static_cast<size_t>(i)]);
    return vLeft;
}

}  // namespace

// A looping voice of another rate runs from its last frame into its first
// as between any two: at half the output rate, the frame between them is
// their mean.
TEST(AudioMixer, ALoopingVoiceRunsFromItsEndIntoItsStart)
{
    cAudioMixer mixer(44100);
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        const int v = mixer.CreateVoice(Mono(22050, {0.0f, 1.0f}));
        mixer.PlayVoice(v, true);
    }
    EXPECT_EQ(Left(mixer, 6), (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f}));
}

// Voices that add up past full scale are held at it, either way.
TEST(AudioMixer, TheSumIsHeldAtFullScale)
{
    cAudioMixer mixer(44100);
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        for (int i = 0; i < 2; ++i) mixer.PlayVoice(mixer.CreateVoice(Mono(44100, {0.75f, -0.75f, 0.25f})), false);
    }
    EXPECT_EQ(Left(mixer, 3), (std::vector<float>{1.0f, -1.0f, 0.5f}));
}

// A duplicate starts with the volume of its original.
TEST(AudioMixer, ADuplicateStartsWithItsOriginalsVolume)
{
    cAudioMixer mixer(44100);
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        const int v = mixer.CreateVoice(Mono(44100, {0.5f}));
        mixer.SetVoiceVolume(v, -2000);
        const int d = mixer.DuplicateVoice(v);
        ASSERT_GE(d, 0);
        EXPECT_EQ(mixer.GetVoiceVolume(d), -2000);
        mixer.PlayVoice(d, false);
    }
    EXPECT_FLOAT_EQ(Left(mixer, 1)[0], 0.05f);
}

// A position past the end is the end: a looping voice goes on from its
// start, one that does not loop has ended.
TEST(AudioMixer, APositionPastTheEndIsTheEnd)
{
    cAudioMixer mixer(44100);
    int v = -1, w = -1;
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        v = mixer.CreateVoice(Mono(44100, {0.25f, 0.75f}));
        w = mixer.CreateVoice(Mono(44100, {0.125f, 0.5f}));
        mixer.SetVoicePosition(v, 101);
        mixer.SetVoicePosition(w, 101);
        mixer.PlayVoice(v, true);
        mixer.PlayVoice(w, false);
    }
    EXPECT_EQ(Left(mixer, 3), (std::vector<float>{0.25f, 0.75f, 0.25f}));
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    EXPECT_FALSE(mixer.IsVoicePlaying(w));
}

// A released voice's slot is taken by the next voice made, so that sounds
// loaded and freed again and again take no more room.
TEST(AudioMixer, ReleasedSlotsAreTakenAgain)
{
    cAudioMixer mixer(44100);
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    const int a = mixer.CreateVoice(Mono(44100, {0.5f}));
    const int b = mixer.CreateVoice(Mono(44100, {0.5f}));
    const int c = mixer.CreateVoice(Mono(44100, {0.5f}));
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
    mixer.ReleaseVoice(b);
    EXPECT_EQ(mixer.CreateVoice(Mono(44100, {0.5f})), b);
    for (int i = 0; i < 1000; ++i) mixer.ReleaseVoice(mixer.CreateVoice(Mono(44100, {0.5f})));
    EXPECT_EQ(mixer.CreateVoice(Mono(44100, {0.5f})), 3);
    EXPECT_EQ(mixer.GetVoiceCount(), 4);
}

// A voice turned all the way down still plays on: turned up again it is
// heard where it has got to, not where it was silenced.
TEST(AudioMixer, ASilencedVoiceGoesOnPlaying)
{
    cAudioMixer mixer(44100);
    int v = -1;
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        v = mixer.CreateVoice(Mono(44100, {0.125f, 0.25f, 0.375f, 0.5f, 0.625f}));
        mixer.SetVoiceVolume(v, MIX_VOLUME_MIN);
        mixer.PlayVoice(v, false);
    }
    EXPECT_EQ(Left(mixer, 2), (std::vector<float>{0.0f, 0.0f}));
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        mixer.SetVoiceVolume(v, 0);
    }
    EXPECT_EQ(Left(mixer, 4), (std::vector<float>{0.375f, 0.5f, 0.625f, 0.0f}));
}

// A voice taken away while it sounds, stopped or released, is not cut: a
// constant level of 0.5 fades out over 20 ms (882 frames at 44100), from
// 0.5 * 881/882 at the first frame after the stop down to exact silence at
// the 882nd, one even step of 0.5/882 a frame; nothing of it is left after.
// A voice stopped when it no longer sounds leaves nothing.
TEST(AudioMixer, AVoiceTakenAwayWhileItSoundsFadesOut)
{
    for (bool bRelease : {false, true}) {
        SCOPED_TRACE(bRelease ? "released" : "stopped");
        cAudioMixer mixer(44100);
        int v = -1;
        {
            std::lock_guard<std::mutex> lock(mixer.GetLock());
            v = mixer.CreateVoice(Mono(44100, std::vector<float>(44100, 0.5f)));
            ASSERT_GE(v, 0);
            mixer.PlayVoice(v, true);
        }
        EXPECT_EQ(Left(mixer, 10), std::vector<float>(10, 0.5f));
        {
            std::lock_guard<std::mutex> lock(mixer.GetLock());
            if (bRelease) mixer.ReleaseVoice(v);
            else mixer.StopVoice(v);
            EXPECT_TRUE(mixer.HasTails());
        }
        const std::vector<float> vTail = Left(mixer, 1000);
        EXPECT_NEAR(vTail[0], 0.5f * 881.0f / 882.0f, 1.0e-6f);
        EXPECT_NEAR(vTail[440], 0.5f * 441.0f / 882.0f, 1.0e-6f);
        for (size_t i = 1; i < 881; ++i) EXPECT_NEAR(vTail[i - 1] - vTail[i], 0.5f / 882.0f, 1.0e-6f) << i;
        for (size_t i = 881; i < vTail.size(); ++i) EXPECT_EQ(vTail[i], 0.0f) << i;
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        EXPECT_FALSE(mixer.HasTails());
        EXPECT_EQ(mixer.IsVoicePlaying(v), false);
    }
    // Played out, then stopped: nothing to fade.
    cAudioMixer mixer(44100);
    int v = -1;
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        v = mixer.CreateVoice(Mono(44100, {0.5f, 0.5f}));
        mixer.PlayVoice(v, false);
    }
    Left(mixer, 4);
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    mixer.StopVoice(v);
    EXPECT_FALSE(mixer.HasTails());
}

// Without a sound device nothing plays the tails out: they must not pile up
// for the whole run. The 256 newest are kept, so a loud first tail is still
// heard (0.5 * 881/882 at the first frame) under 255 silent ones, and is the
// one dropped when a 257th comes.
TEST(AudioMixer, TailsNobodyHearsKeepOnlyTheNewest)
{
    struct { int nSilentAfter; float fFirstFrame; } const cases[] = {
        {255, 0.5f * 881.0f / 882.0f},
        {256, 0.0f},
        {10000, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nSilentAfter);
        cAudioMixer mixer(44100);
        {
            std::lock_guard<std::mutex> lock(mixer.GetLock());
            mixer.AddFadedTail(std::vector<float>(2 * 882, 0.5f));
            for (int i = 0; i < c.nSilentAfter; ++i) mixer.AddFadedTail(std::vector<float>(2 * 882, 0.0f));
        }
        EXPECT_NEAR(Left(mixer, 1)[0], c.fFirstFrame, 1.0e-6f);
        Left(mixer, 882);
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        EXPECT_FALSE(mixer.HasTails());
    }
}

// A voice whose sound ends within the fade fades only as far as it goes:
// its last frame, then silence.
TEST(AudioMixer, AVoiceEndingWithinItsFadeEndsThere)
{
    cAudioMixer mixer(44100);
    {
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        const int v = mixer.CreateVoice(Mono(44100, {0.5f, 0.5f, 0.5f, 0.5f}));
        mixer.PlayVoice(v, false);
        mixer.GetLock().unlock();
        Left(mixer, 2);
        mixer.GetLock().lock();
        mixer.StopVoice(v);
    }
    const std::vector<float> vTail = Left(mixer, 4);
    EXPECT_NEAR(vTail[0], 0.5f * 881.0f / 882.0f, 1.0e-6f);
    EXPECT_NEAR(vTail[1], 0.5f * 880.0f / 882.0f, 1.0e-6f);
    EXPECT_EQ(vTail[2], 0.0f);
    EXPECT_EQ(vTail[3], 0.0f);
}
