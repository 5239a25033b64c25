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
