// MIDI players sharing the one synthesiser: a new song takes it over from the
// old one, and a player that does not hold it leaves the one that does alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "SharedSound.h"
#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "sound/AudioSystem.h"
#include "sound/MidiStream.h"
#include "sound/MidiSynth.h"
#include "support/TempDir.h"

using namespace soundtest;

namespace {

// A piano note (the program a reset synthesiser gives every channel) from
// 0.05 s to 0.25 s; the song ends at 0.5 s.
std::vector<uint8_t> PianoSong()
{
    return Join({SmfHeader(0, 1, 480),
                 SmfTrack(Bytes({0x30, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x80, 0x3C, 0x00, 0x81, 0x70, 0xFF, 0x2F, 0x00}))});
}

// The organ held by its key, on a channel turned down (volume 64) and bent
// up a whole tone: what a song that follows must not inherit.
std::vector<uint8_t> BentOrganSong()
{
    return Join({SmfHeader(0, 1, 480),
                 SmfTrack(Bytes({0x00, 0xC0, 0x13, 0x00, 0xB0, 0x07, 0x40, 0x00, 0xE0, 0x7F, 0x7F, 0x00, 0x90, 0x3C,
                                 0x64, 0x83, 0x60, 0xFF, 0x2F, 0x00}))});
}

class MidiStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetAudioDeviceEnabled(false);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        ASSERT_TRUE(m_dir.WriteFile("piano.mid", PianoSong()));
        ASSERT_TRUE(m_dir.WriteFile("organ.mid", BentOrganSong()));
        ASSERT_TRUE(m_dir.WriteFile("held.mid", HeldNoteSong(false)));
        ASSERT_TRUE(m_dir.WriteFile("rest.mid", RestSong(960)));
        ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
        // Whatever an earlier test left sounding goes: notes in the
        // synthesiser, and fades of stopped sounds in the mixer.
        SilenceSharedSound();
    }
    void TearDown() override
    {
        SilenceSharedSound();
        SetAudioDeviceEnabled(true);
    }
    static std::vector<float> RenderStereo(int n)
    {
        std::vector<float> v(2 * static_cast<size_t>(n));
        GetAudioMixer().Render(v.data(), n);
        return v;
    }
    static const void* Owner()
    {
        std::lock_guard<std::mutex> lock(GetAudioMixer().GetLock());
        return cMidiSynth::Get().GetOwner();
    }
    // The first frame from nFrom on heard above -60 dB.
    static size_t Onset(const std::vector<float>& v, size_t nFrom)
    {
        for (size_t i = nFrom; i < v.size() / 2; ++i) {
            if (std::fabs(v[2 * i]) > 0.001f || std::fabs(v[2 * i + 1]) > 0.001f) return i;
        }
        return v.size() / 2;
    }

    // The period with which the left channel best repeats itself over the
    // tenth of a second from nFrom, from 100 to 250 frames (176 to 441 Hz).
    static size_t Period(const std::vector<float>& v, size_t nFrom)
    {
        return RepeatPeriod(v, nFrom, kSecond / 10, 100, 250);
    }

    cTempDir m_dir;
};

}  // namespace

// A song paused (its notes fade) is taken over by a new one, soon after the
// pause or long after: the new song plays as it does on a synthesiser just
// reset, with nothing of the old one (its organ, its volume, its bend, its
// note) under it.
TEST_F(MidiStreamTest, ANewSongTakesTheSynthesiserFromAPausedOne)
{
    std::vector<float> vAlone;
    {
        cMidiStream piano("piano.mid");
        ASSERT_TRUE(piano.HasImage());
        piano.Start(0);
        vAlone = RenderStereo(kSecond / 2);
    }
    RenderStereo(kSecond * 2);        // its tail ends
    const size_t nAloneOnset = Onset(vAlone, 0);
    ASSERT_LT(nAloneOnset, static_cast<size_t>(kSecond / 10));
    for (int nAfterMs : {50, 1000}) {
        SCOPED_TRACE(testing::Message() << "the new song " << nAfterMs << " ms after the pause");
        cMidiStream organ("organ.mid");
        organ.Start(1);
        ASSERT_GT(PeakOfFrames(RenderStereo(kSecond / 5), 0, kSecond / 5), 0.002f);
        organ.Stop(1);
        EXPECT_EQ(organ.GetState(), SEQ_PAUSED);
        RenderStereo(kSecond * nAfterMs / 1000);
        cMidiStream piano("piano.mid");
        piano.Start(0);
        EXPECT_EQ(Owner(), &piano);
        const std::vector<float> v = RenderStereo(kSecond / 2);
        // The old organ, if any is left, fades within the first 25 ms.
        const size_t nOnset = Onset(v, kSecond / 40);
        ASSERT_LT(nOnset, static_cast<size_t>(kSecond / 5));
        // The note as on a reset synthesiser: the same loudness, 10 ms by
        // 10 ms, and the same pitch. (Not sample for sample: the synthesiser
        // starts a note at the next of its 64-frame blocks, and its reverb's
        // modulation runs on with time.)
        for (size_t k = 0; k < 20; ++k) {
            const size_t n = kSecond / 100;
            const float fAlone = PeakOfFrames(vAlone, nAloneOnset + k * n, nAloneOnset + (k + 1) * n);
            const float fAfter = PeakOfFrames(v, nOnset + k * n, nOnset + (k + 1) * n);
            EXPECT_NEAR(fAfter, fAlone, fAlone / 10) << "10 ms window " << k;
        }
        // Middle C repeats every 168.6 frames; bent up a whole tone, every
        // 150.2.
        EXPECT_NEAR(static_cast<double>(Period(vAlone, nAloneOnset + kSecond / 50)), 168.6, 1.0);
        EXPECT_NEAR(static_cast<double>(Period(v, nOnset + kSecond / 50)), 168.6, 1.0);
        // Nothing before the note but the old song's fade.
        EXPECT_LT(PeakOfFrames(v, kSecond / 40, nOnset), 0.001f);
        RenderStereo(kSecond * 2);
    }
}

// A player that does not hold the synthesiser (it started before another
// took it over, or never started) neither silences the one that does when
// it stops, nor when it goes.
TEST_F(MidiStreamTest, APlayerThatDoesNotOwnTheSynthesiserLeavesTheOwnerPlaying)
{
    auto pEarlier = std::make_unique<cMidiStream>("rest.mid");
    auto pNever = std::make_unique<cMidiStream>("rest.mid");
    pEarlier->Start(1);
    cMidiStream held("held.mid");
    held.Start(1);
    ASSERT_EQ(Owner(), &held);
    const float fLevel = PeakOfFrames(RenderStereo(kSecond / 5), kSecond / 10, kSecond / 5);
    ASSERT_GT(fLevel, 0.01f);
    pEarlier->Stop(0);
    pNever->Stop(0);
    pEarlier.reset();
    pNever.reset();
    EXPECT_EQ(Owner(), &held);
    EXPECT_EQ(held.GetState(), SEQ_PLAYING);
    // The organ sounds on as before, to the song's end at 0.5 s and on
    // through its next pass.
    const std::vector<float> v = RenderStereo(kSecond / 2);
    EXPECT_GT(PeakOfFrames(v, 0, kSecond / 10), fLevel * 0.9f);
    EXPECT_GT(PeakOfFrames(v, kSecond * 2 / 5, kSecond / 2), fLevel * 0.9f);
}

// The manager's set of players holds at most 64 channels, however many it is
// asked for.
TEST(MidiStreamSet, HoldsAtMostSixtyFourChannels)
{
    cMidiStreamSet set;
    set.SetChannels(1000);
    EXPECT_EQ(set.GetCount(), 64);
    EXPECT_EQ(set.m_vecStreamParam.size(), 64u);
    set.SetChannels(-3);
    EXPECT_EQ(set.GetCount(), 0);
}

// A song started while the synthesiser still loads its soundfont waits for
// it, and then plays from its start: its first note is not lost. (The load
// is held back by holding the audio device steady, which the loader asks
// for before it makes the library's settings.)
TEST(MidiStreamWait, ASongWaitsForTheSoundFont)
{
    SetAudioDeviceEnabled(false);
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("piano.mid", PianoSong()));
    std::unique_lock<std::mutex> hold = HoldAudioDeviceSteady();
    cMidiSynth& synth = cMidiSynth::Get();
    if (synth.IsReady()) {
        hold.unlock();
        SetAudioDeviceEnabled(true);
        GTEST_SKIP() << "the synthesiser was made by an earlier test of this process";
    }
    {
        cMidiStream piano("piano.mid");
        ASSERT_TRUE(piano.HasImage());
        piano.Start(0);
        std::vector<float> v(2 * static_cast<size_t>(kSecond));
        GetAudioMixer().Render(v.data(), kSecond);
        EXPECT_EQ(PeakOfFrames(v, 0, kSecond), 0.0f);
        EXPECT_EQ(piano.GetState(), SEQ_PLAYING);
        hold.unlock();
        ASSERT_TRUE(synth.WaitUntilReady()) << "no General MIDI soundfont installed";
        GetAudioMixer().Render(v.data(), kSecond);
        EXPECT_LT(PeakOfFrames(v, 0, kSecond / 25), 1.0e-4f);      // the rest before the note
        EXPECT_GT(PeakOfFrames(v, kSecond / 25, kSecond / 4), 0.005f);
    }
    SilenceSharedSound();
    SetAudioDeviceEnabled(true);
}
