#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "OggFixture.h"
#include "SharedSound.h"
#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "sound/AudioSystem.h"
#include "sound/BgmManager.h"
#include "sound/MidiSynth.h"
#include "support/TempDir.h"

using namespace soundtest;

namespace {

constexpr int kClip = 4410;   // 0.1 s at 44100
// A song stopped while it sounds fades out over 20 ms: 882 frames.
constexpr int kFade = 882;

std::vector<float> Sine(int nFrames)
{
    std::vector<float> v(static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i) v[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * i / 44100.0));
    return v;
}

std::vector<uint8_t> TinyMidi()
{
    return Join({SmfHeader(0, 1, 480),
                 SmfTrack(Bytes({0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00,
                                 0x00, 0xFF, 0x2F, 0x00}))});
}

float Peak(const std::vector<float>& v, size_t nFrom, size_t nTo)
{
    float f = 0.0f;
    for (size_t i = nFrom; i < nTo && i < v.size(); ++i) f = std::max(f, std::fabs(v[i]));
    return f;
}

class BgmManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetAudioDeviceEnabled(false);
        {
            // The fades of sounds an earlier test stopped while they played.
            std::lock_guard<std::mutex> lock(GetAudioMixer().GetLock());
            GetAudioMixer().DropTails();
        }
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        ASSERT_TRUE(m_dir.MakeDir("bgm"));
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/Tune.ogg"), EncodeOgg(Sine(kClip), 1, 44100)));
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/Tune.dat"), EncodeOgg(Sine(kClip), 1, 44100)));
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/SONG.MID"), TinyMidi()));
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/song.dat"), TinyMidi()));
    }
    void TearDown() override
    {
        m_bgm.Release();
        SilenceSharedSound();
        SetAudioDeviceEnabled(true);
    }
    // n frames of the mixer, interleaved stereo.
    static std::vector<float> RenderStereo(int n)
    {
        std::vector<float> v(2 * static_cast<size_t>(n));
        GetAudioMixer().Render(v.data(), n);
        return v;
    }
    static bool SynthHasTail()
    {
        std::lock_guard<std::mutex> lock(GetAudioMixer().GetLock());
        return cMidiSynth::Get().HasTail();
    }
    // n frames of the mixer, left channel.
    std::vector<float> Render(int n)
    {
        std::vector<float> v(2 * static_cast<size_t>(n));
        GetAudioMixer().Render(v.data(), n);
        std::vector<float> vLeft(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) vLeft[static_cast<size_t>(i)] = v[2 * static_cast<size_t>(i)];
        return vLeft;
    }

    cTempDir m_dir;
    cBgmManager m_bgm;
};

}  // namespace

TEST_F(BgmManagerTest, TheExtensionChoosesTheSlotKindWithoutRegardToCase)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    struct ROW {
        const char* pszPath;
        int nResult;
        int nType;
        const char* pszMidi;   // the slot names afterwards
        const char* pszOgg;
        int nMidiVolume;
        int nOggVolume;
    } aRows[] = {
        {"bgm\\a.mid", 1, BGMSLOT_MIDI, "bgm\\a.mid", "bgm\\WorldMap.ogg", 70, 0},
        {"bgm\\a.MID", 1, BGMSLOT_MIDI, "bgm\\a.MID", "bgm\\WorldMap.ogg", 70, 0},
        {"bgm\\a.Mid", 1, BGMSLOT_MIDI, "bgm\\a.Mid", "bgm\\WorldMap.ogg", 70, 0},
        {"bgm\\a.ogg", 1, BGMSLOT_OGG, "bgm\\WorldMap.mid", "bgm\\a.ogg", 0, 70},
        {"bgm\\a.OGG", 1, BGMSLOT_OGG, "bgm\\WorldMap.mid", "bgm\\a.OGG", 0, 70},
        {"bgm\\a.wav", 0, BGMSLOT_UNDECIDED, "bgm\\a.wav", "bgm\\a.wav", 70, 70},
        {"bgm\\a", 0, BGMSLOT_UNDECIDED, "", "", 0, 0},
    };
    for (const ROW& r : aRows) {
        SCOPED_TRACE(r.pszPath);
        cBgmManager bgm;
        ASSERT_TRUE(bgm.Init(MakeBgmInitData(1)));
        EXPECT_EQ(bgm.SetFile(1, r.pszPath, 70), r.nResult);
        EXPECT_EQ(bgm.GetSlotType(1), r.nType);
        EXPECT_STREQ(bgm.GetMidiSlot(1).szFileName, r.pszMidi);
        EXPECT_STREQ(bgm.GetOggSlot(1).szFileName, r.pszOgg);
        EXPECT_EQ(bgm.GetMidiSlot(1).nVolume, r.nMidiVolume);
        EXPECT_EQ(bgm.GetOggSlot(1).nVolume, r.nOggVolume);
        // The other slots keep their defaults.
        EXPECT_STREQ(bgm.GetMidiSlot(0).szFileName, "bgm\\Title.mid");
        EXPECT_STREQ(bgm.GetOggSlot(4).szFileName, "bgm\\Stage.ogg");
    }
    EXPECT_EQ(m_bgm.SetFile(5, "bgm\\a.mid", 100), 0);
    EXPECT_EQ(m_bgm.SetFile(-1, "bgm\\a.mid", 100), 0);
}

TEST_F(BgmManagerTest, NothingHappensBeforeInitOrAfterRelease)
{
    EXPECT_FALSE(m_bgm.IsSetUp());
    EXPECT_EQ(m_bgm.SetFile(0, "bgm\\tune.ogg", 100), 0);
    EXPECT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    m_bgm.Stop();
    EXPECT_EQ(m_bgm.GetCurSlot(), -1);
    EXPECT_EQ(Peak(Render(1000), 0, 1000), 0.0f);

    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    EXPECT_TRUE(m_bgm.IsSetUp());
    EXPECT_EQ(m_bgm.GetCurSlot(), -1);      // Init starts no music
    EXPECT_EQ(Peak(Render(1000), 0, 1000), 0.0f);
    ASSERT_EQ(m_bgm.SetFile(0, "bgm\\tune.ogg", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    m_bgm.Release();
    EXPECT_FALSE(m_bgm.IsSetUp());
    EXPECT_EQ(Peak(Render(1000), 0, 1000), 0.0f);
    EXPECT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    EXPECT_EQ(Peak(Render(1000), 0, 1000), 0.0f);
}

TEST_F(BgmManagerTest, OggPlaysOnceOrLoops)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_EQ(m_bgm.SetFile(0, "bgm\\TUNE.ogg", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 0, 0, 0, 1));
    EXPECT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_OGG);
    EXPECT_EQ(m_bgm.GetCurSlot(), 0);
    std::vector<float> v = Render(3 * kClip);
    EXPECT_GT(Peak(v, 0, kClip), 0.4f);
    EXPECT_EQ(Peak(v, kClip + 10, 3 * kClip), 0.0f);

    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    v = Render(3 * kClip);
    EXPECT_GT(Peak(v, 0, kClip), 0.4f);
    EXPECT_GT(Peak(v, 2 * kClip + 100, 3 * kClip - 100), 0.4f);
}

TEST_F(BgmManagerTest, OggVolumeIsAPercentOfFullAndEverySongSetsItsOwn)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    m_bgm.SetFile(0, "bgm\\tune.ogg", 100);
    m_bgm.Play(0, 0, 0, 0, 1);
    std::vector<float> vFull = Render(2000);
    m_bgm.Stop();
    Render(kFade);       // each song is heard alone, the last one's fade over
    m_bgm.SetFile(0, "bgm\\tune.ogg", 50);
    m_bgm.Play(0, 0, 0, 0, 1);
    std::vector<float> vHalf = Render(2000);
    m_bgm.Stop();
    Render(kFade);
    for (size_t i = 0; i < vFull.size(); ++i) ASSERT_EQ(vHalf[i], vFull[i] * 0.5f) << i;
    // A following song at 100 or more is at full volume again.
    for (int nVolume : {100, 150}) {
        m_bgm.SetFile(0, "bgm\\tune.ogg", nVolume);
        m_bgm.Play(0, 0, 0, 0, 1);
        EXPECT_EQ(Render(2000), vFull) << nVolume;
        m_bgm.Stop();
        Render(kFade);
    }
    m_bgm.SetFile(0, "bgm\\tune.ogg", 0);
    m_bgm.Play(0, 0, 0, 0, 1);
    EXPECT_EQ(Peak(Render(2000), 0, 2000), 0.0f);
}

TEST_F(BgmManagerTest, TheSameSlotRestartsOnlyWhenForced)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    m_bgm.SetFile(2, "bgm\\tune.ogg", 100);
    m_bgm.Play(0, 2, 1, 0, 1);
    std::vector<float> vRef = Render(2000);
    m_bgm.Play(0, 2, 1, 0, 1);
    Render(1000);
    m_bgm.Play(0, 2, 1, 0, 0);      // same slot, not forced: plays on
    std::vector<float> v = Render(1000);
    EXPECT_EQ(v, std::vector<float>(vRef.begin() + 1000, vRef.end()));
    m_bgm.Play(0, 2, 1, 0, 1);      // forced: from the start (under the old one's fade)
    v = Render(2000);
    EXPECT_EQ(std::vector<float>(v.begin() + kFade, v.end()), std::vector<float>(vRef.begin() + kFade, vRef.end()));
}

TEST_F(BgmManagerTest, AnUndecidedSlotTriesOggThenMidi)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    EXPECT_EQ(m_bgm.SetFile(1, "bgm\\tune.dat", 100), 0);
    EXPECT_TRUE(m_bgm.Play(0, 1, 1, 0, 1));
    EXPECT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_OGG);
    EXPECT_GT(Peak(Render(kClip), 0, kClip), 0.4f);
    // A MIDI file under another extension is neither.
    EXPECT_EQ(m_bgm.SetFile(1, "bgm\\song.dat", 100), 0);
    EXPECT_FALSE(m_bgm.Play(0, 1, 1, 0, 1));
    EXPECT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_NONE);
}

TEST_F(BgmManagerTest, AFailedSlotStopsEverythingAndIsTriedAgain)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    m_bgm.SetFile(0, "bgm\\tune.ogg", 100);
    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    m_bgm.SetFile(3, "bgm\\none.ogg", 100);
    EXPECT_FALSE(m_bgm.Play(0, 3, 1, 0, 0));
    EXPECT_EQ(m_bgm.GetCurSlot(), -1);
    EXPECT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_NONE);
    EXPECT_EQ(Peak(Render(kClip), kFade, kClip), 0.0f);
    // Not remembered as playing: the same request, unforced, tries again.
    EXPECT_FALSE(m_bgm.Play(0, 3, 1, 0, 0));
    m_bgm.SetFile(3, "bgm\\none.mid", 100);
    EXPECT_FALSE(m_bgm.Play(0, 3, 1, 0, 0));
    // Slots and channels out of range fail the same way.
    EXPECT_FALSE(m_bgm.Play(0, 9, 1, 0, 1));
    EXPECT_FALSE(m_bgm.Play(3, 0, 1, 0, 1));
    EXPECT_EQ(m_bgm.GetCurSlot(), -1);
}

// A MIDI song is played through the synthesiser and the soundfont: the
// output is not silent, and taking the Ogg player over stops it.
TEST_F(BgmManagerTest, MidiPlaysThroughTheSynthesiser)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(1)));
    ASSERT_FALSE(FindMidiSoundFont().empty()) << "no General MIDI soundfont installed";
    m_bgm.SetFile(0, "bgm\\tune.ogg", 100);
    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    EXPECT_EQ(m_bgm.SetFile(4, "bgm\\song.mid", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 4, 0, 0, 1));
    EXPECT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_MIDI);
    EXPECT_TRUE(cMidiSynth::Get().WaitUntilReady());
    EXPECT_TRUE(cMidiSynth::Get().HasSoundFont());
    std::vector<float> v = Render(44100 / 2);
    EXPECT_GT(Peak(v, 0, v.size()), 0.01f);

    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    m_bgm.SetFile(0, "bgm\\none.ogg", 100);
    m_bgm.Play(0, 0, 1, 0, 1);     // fails: everything stops
    Render(44100);                 // the release of the notes dies away
    EXPECT_LT(Peak(Render(4410), 0, 4410), 1.0e-4f);
}

// A request that names no music (an empty name, no extension, or an
// extension that is neither kind) plays nothing, and what played before, an
// Ogg song looping, stops with it.
TEST_F(BgmManagerTest, ARequestForNoPlayableMusicStopsThePlayingOgg)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    // The last: a MIDI file that is not there.
    const struct {
        const char* pszName;
        int nKnown;     // SetFile's answer
    } aNames[] = {{"", 0}, {"bgm\\Tune", 0}, {"bgm\\Tune.wav", 0}, {"bgm\\none.mid", 1}};
    for (const auto& name : aNames) {
        SCOPED_TRACE(name.pszName);
        m_bgm.SetFile(0, "bgm\\tune.ogg", 100);
        ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
        ASSERT_GT(Peak(Render(kClip), 0, kClip), 0.4f);
        EXPECT_EQ(m_bgm.SetFile(4, name.pszName, 100), name.nKnown);
        EXPECT_FALSE(m_bgm.Play(0, 4, 1, 0, 1));
        EXPECT_EQ(m_bgm.GetCurSlot(), -1);
        EXPECT_EQ(Peak(Render(3 * kClip), kFade, 3 * kClip), 0.0f);
    }
}

// MIDI music that starts stops the Ogg music playing (here the MIDI song is
// a rest: nothing is heard at all).
TEST_F(BgmManagerTest, MidiMusicStopsTheOggMusic)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/rest.mid"), RestSong(960)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    m_bgm.SetFile(0, "bgm\\tune.ogg", 100);
    ASSERT_TRUE(m_bgm.Play(0, 0, 1, 0, 1));
    ASSERT_GT(Peak(Render(kClip), 0, kClip), 0.4f);
    ASSERT_EQ(m_bgm.SetFile(4, "bgm\\rest.mid", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
    EXPECT_LT(Peak(Render(3 * kClip), kFade, 3 * kClip), 1.0e-5f);
}

// A MIDI song's volume is a percent of full, and 100 or more is full: at
// 150 it is heard as at 100, at 50 at half that.
TEST_F(BgmManagerTest, MidiVolumeIsAPercentOfFull)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/held.mid"), HeldNoteSong(false)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    float aPeak[3] = {};
    const int aVolume[3] = {100, 150, 50};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\held.mid", aVolume[i]), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        std::vector<float> v = Render(kSecond * 2 / 5);
        aPeak[i] = Peak(v, kSecond / 5, v.size());
        m_bgm.Stop();
        Render(kSecond);
    }
    // The songs are heard at different times of the synthesiser's life, and
    // its chorus and reverb modulate on with that time (where they stand
    // depends on what the tests before this one played): a held note's peak
    // at full moves by some 2% from one to the next. A volume not held at
    // full past 100 is heard half as loud again.
    ASSERT_GT(aPeak[0], 0.01f);
    EXPECT_NEAR(aPeak[1], aPeak[0], aPeak[0] / 20);
    EXPECT_NEAR(aPeak[2], aPeak[0] / 2, aPeak[0] / 50);
}

namespace {

// Two seconds of every voice at full: fifteen channels of four-note chords
// (strings, brass, organ, guitar, piano ... two octaves apart) at velocity
// 127, volume and expression at 127, and a drum kit's kick, snare and two
// cymbals, the chords changing after a second.
std::vector<uint8_t> LoudSong()
{
    static const int aProgram[] = {48, 61, 19, 30, 0, 56, 81, 50, 16, 62};
    cSmfBuilder ev;
    for (int c = 0; c < 16; ++c) {
        if (c == 9) continue;
        ev.Raw({0x00, 0xC0 | c, aProgram[c % 10], 0x00, 0xB0 | c, 7, 127, 0x00, 0xB0 | c, 11, 127});
    }
    for (int nRoot : {48, 53}) {
        for (int c = 0; c < 16; ++c) {
            if (c == 9) continue;
            for (int k : {0, 4, 7, 12}) ev.Raw({0x00, 0x90 | c, nRoot + k + (c % 3) * 12 - 12, 127});
        }
        for (int nDrum : {36, 38, 49, 57}) ev.Raw({0x00, 0x99, nDrum, 127});
        ev.Raw({0x87, 0x40});
        for (int c = 0; c < 16; ++c) {
            if (c == 9) continue;
            for (int k : {0, 4, 7, 12}) ev.Raw({0x00, 0x80 | c, nRoot + k + (c % 3) * 12 - 12, 0});
        }
    }
    ev.Raw({0x00, 0xFF, 0x2F, 0x00});
    return Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())});
}

}  // namespace

// A song of many voices at full is loud (an rms level above 0.2), yet the
// mixer's output never reaches full scale: its peak stays below 0.9 (-1 dB).
// At volume 50 the same song is heard at half that level, peak for peak.
TEST_F(BgmManagerTest, ALoudMidiSongIsNotClipped)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/loud.mid"), LoudSong()));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    float aPeak[2] = {};
    const int aVolume[2] = {100, 50};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\loud.mid", aVolume[i]), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 0, 0, 1));
        const std::vector<float> v = RenderStereo(kSecond * 2);
        aPeak[i] = Peak(v, 0, v.size());
        if (i == 0) {
            double dSum = 0.0;
            for (float x : v) dSum += static_cast<double>(x) * x;
            EXPECT_GT(std::sqrt(dSum / static_cast<double>(v.size())), 0.2);
            EXPECT_LT(aPeak[0], 0.9f);
        }
        m_bgm.Stop();
        Render(kSecond);
    }
    EXPECT_NEAR(aPeak[1], aPeak[0] / 2, aPeak[0] / 50);
}

// Counts out of range (no channel, more than sixteen; no slot) set nothing
// up: every request then does nothing.
TEST_F(BgmManagerTest, InitRefusesCountsOutOfRange)
{
    for (const BGMINITDATA& rec : {BGMINITDATA{0, aOggBgmFiles, aMidiBgmFiles, BGM_SLOT_COUNT, 0},
                                   BGMINITDATA{17, aOggBgmFiles, aMidiBgmFiles, BGM_SLOT_COUNT, 0},
                                   BGMINITDATA{1, aOggBgmFiles, aMidiBgmFiles, 0, 0}}) {
        cBgmManager bgm;
        EXPECT_FALSE(bgm.Init(rec));
        EXPECT_FALSE(bgm.IsSetUp());
        EXPECT_EQ(bgm.SetFile(0, "bgm\\tune.ogg", 100), 0);
        EXPECT_TRUE(bgm.Play(0, 0, 1, 0, 1));
        EXPECT_EQ(Peak(Render(kClip), 0, kClip), 0.0f);
    }
    cBgmManager bgm;
    EXPECT_TRUE(bgm.Init(BGMINITDATA{16, aOggBgmFiles, aMidiBgmFiles, BGM_SLOT_COUNT, 0}));
}

namespace {

// An organ note held by the sustain pedal: program 19, pedal down and the
// note at the start, the note released under the pedal at 0.25 s and the
// song's end at 0.5 s with the pedal still down.
std::vector<uint8_t> PedalSong()
{
    return Join({SmfHeader(0, 1, 480),
                 SmfTrack(Bytes({0x00, 0xC0, 0x13, 0x00, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64,
                                 0x81, 0x70, 0x80, 0x3C, 0x00, 0x81, 0x70, 0xFF, 0x2F, 0x00}))});
}

// Two seconds of rest, then the pedalled organ note on nChannel (0..15) for
// the last quarter second of the song (the note released under the pedal at
// 2.125 s, the end at 2.25 s).
std::vector<uint8_t> LatePedalSong(int nChannel = 0)
{
    const int c = nChannel & 0x0F;
    return Join({SmfHeader(0, 1, 480),
                 SmfTrack(Bytes({0x8F, 0x00, 0xC0 | c, 0x13, 0x00, 0xB0 | c, 0x40, 0x7F, 0x00, 0x90 | c, 0x3C, 0x64,
                                 0x78, 0x80 | c, 0x3C, 0x00, 0x78, 0xFF, 0x2F, 0x00}))});
}

// A second of rest, an organ note from 1 s to 1.5 s let go by its key (the
// song's own release), a rest, and from 2 s the note again, held to the end
// at 2.25 s by the sustain pedal (released under it at 2.125 s) or by its
// key.
std::vector<uint8_t> ReleasedThenHeldSong(bool bPedal)
{
    cSmfBuilder ev;
    ev.Raw({0x00, 0xC0, 0x13, 0x87, 0x40, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00});
    if (bPedal) ev.Raw({0x83, 0x60, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64, 0x78, 0x80, 0x3C, 0x00, 0x78});
    else ev.Raw({0x83, 0x60, 0x90, 0x3C, 0x64, 0x81, 0x70});
    ev.Raw({0xFF, 0x2F, 0x00});
    return Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())});
}

}  // namespace

// However a MIDI song stops, it falls silent, even with its sustain pedal
// down: a stop of the music, a failed request, a switch to Ogg music and the
// end of a song that does not loop.
TEST_F(BgmManagerTest, AStoppedMidiSongFallsSilentWithItsPedalDown)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/pedal.mid"), PedalSong()));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    struct CASE {
        const char* pszName;
        int bLoop;
        void (*pfnStop)(cBgmManager& bgm);
    } aCases[] = {
        {"music 0", 1, [](cBgmManager& bgm) { bgm.Stop(); }},
        {"a failed request", 1,
         [](cBgmManager& bgm) {
             bgm.SetFile(1, "bgm\\none.ogg", 100);
             EXPECT_FALSE(bgm.Play(0, 1, 1, 0, 1));
         }},
        {"a switch to Ogg music", 1,
         [](cBgmManager& bgm) {
             bgm.SetFile(1, "bgm\\tune.ogg", 0);    // heard at volume 0: silent
             EXPECT_TRUE(bgm.Play(0, 1, 1, 0, 1));
         }},
        {"the end of a song that does not loop", 0, [](cBgmManager&) {}},
    };
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\pedal.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, c.bLoop, 0, 1));
        std::vector<float> v = Render(kSecond / 5);
        ASSERT_GT(Peak(v, 0, v.size()), 0.01f);          // the organ sounds
        c.pfnStop(m_bgm);
        // The song (which does not loop) ends 0.3 s later; its notes die
        // away within a bounded tail, and from 0.7 s on nothing of it is
        // heard.
        v = Render(kSecond * 3 / 2);
        EXPECT_LT(Peak(v, kSecond * 7 / 10, v.size()), 1.0e-4f);
    }
}

// At its loop point a song lets go of its notes, those the pedal holds too,
// and its next pass plays whole: the pedalled note at the end of a pass dies
// away in the rest at the start of the next, whose own note then sounds. So
// on the first MIDI channel and on the last, the sixteenth.
TEST_F(BgmManagerTest, ALoopingMidiSongLetsItsNotesGoAtItsLoopPoint)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    for (int nChannel : {0, 15}) {
        SCOPED_TRACE(testing::Message() << "channel " << nChannel + 1);
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/late.mid"), LatePedalSong(nChannel)));
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\late.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        const size_t nPass = kSecond * 9 / 4;                // 2.25 s
        std::vector<float> v = Render(static_cast<int>(2 * nPass));
        // The first rest (from its second half: the echo of what the
        // synthesiser played before has died away by then).
        EXPECT_LT(Peak(v, kSecond, 2 * kSecond - 100), 1.0e-4f);
        EXPECT_GT(Peak(v, 2 * kSecond, nPass), 0.01f);       // the first note
        // The second pass's rest, from its second half as the first.
        EXPECT_LT(Peak(v, nPass + kSecond, nPass + 2 * kSecond - 100), 1.0e-4f);
        EXPECT_GT(Peak(v, nPass + 2 * kSecond, 2 * nPass), 0.01f);   // its own note
    }
}

namespace {

// The same note let go at another moment of the synthesiser's 64-frame
// blocks changes a little differently from one sample to the next: a step is
// the song's own up to a tenth more. (A cut is a step of the note's whole
// level, several times the song's own.)
constexpr float kStepMargin = 1.1f;

// The ways a MIDI song stops; for each, whether it is played looping, and
// when it stops (seconds, the song playing from 0).
struct STOPCASE {
    const char* pszName;
    int bLoop;
    double dStop;
    void (*pfnStop)(cBgmManager& bgm);
};

const STOPCASE aStopCases[] = {
    {"music 0", 1, 0.2, [](cBgmManager& bgm) { bgm.Stop(); }},
    {"a failed request", 1, 0.2,
     [](cBgmManager& bgm) {
         bgm.SetFile(1, "bgm\\none.ogg", 100);
         EXPECT_FALSE(bgm.Play(0, 1, 1, 0, 1));
     }},
    {"a switch to Ogg music", 1, 0.2,
     [](cBgmManager& bgm) {
         bgm.SetFile(1, "bgm\\tune.ogg", 0);    // heard at volume 0: silent
         EXPECT_TRUE(bgm.Play(0, 1, 1, 0, 1));
     }},
    {"the end of a song that does not loop", 0, 0.5, [](cBgmManager&) {}},
    // The player goes, and no other takes the synthesiser over.
    {"a MIDI request that fails", 1, 0.2,
     [](cBgmManager& bgm) {
         bgm.SetFile(1, "bgm\\none.mid", 100);
         EXPECT_FALSE(bgm.Play(0, 1, 1, 0, 1));
     }},
};

}  // namespace

// A stopped MIDI song is not cut off: its organ note, held by its key or by
// the sustain pedal (on the first channel, or on the sixteenth at half
// volume), dies away
// with no step in the wave larger than the song's own largest from one
// sample to the next: it is still heard just after the stop, and has died
// away (the pedal lifted) a fifth of a second later. Within a bounded tail
// nothing at all is heard, and the synthesiser is no longer mixed.
TEST_F(BgmManagerTest, AStoppedMidiSongDiesAwayWithoutAStep)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/pedal.mid"), HeldNoteSong(true)));
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/held.mid"), HeldNoteSong(false)));
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/pedal16.mid"), HeldNoteSong(true, 15)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    const struct {
        const char* pszSong;
        int nVolume;
    } aSongs[] = {{"bgm\\pedal.mid", 100}, {"bgm\\held.mid", 100}, {"bgm\\pedal16.mid", 50}};
    for (const auto& song : aSongs) {
        for (const STOPCASE& c : aStopCases) {
            SCOPED_TRACE(testing::Message() << song.pszSong << " at volume " << song.nVolume << ", " << c.pszName);
            ASSERT_EQ(m_bgm.SetFile(4, song.pszSong, song.nVolume), 1);
            ASSERT_TRUE(m_bgm.Play(0, 4, c.bLoop, 0, 1));
            std::vector<float> v = RenderStereo(kSecond / 5);
            c.pfnStop(m_bgm);
            std::vector<float> w = RenderStereo(kSecond);
            v.insert(v.end(), w.begin(), w.end());
            const size_t nStop = static_cast<size_t>(c.dStop * kSecond);
            const size_t nEnd = v.size() / 2;
            const float fOwn = LargestStep(v, 0, nStop);
            const float fLevel = PeakOfFrames(v, nStop - kSecond / 100, nStop);
            ASSERT_GT(fLevel, 0.01f);                               // the note sounds at the stop
            EXPECT_LE(LargestStep(v, nStop - 1, nEnd), kStepMargin * fOwn);
            // 5 to 10 ms after the stop the note is still heard, a little
            // softer: it dies away.
            EXPECT_GT(PeakOfFrames(v, nStop + kSecond / 200, nStop + kSecond / 100), fLevel / 3);
            EXPECT_LT(PeakOfFrames(v, nStop + kSecond / 5, nStop + kSecond / 4), fLevel / 10);
            // From 0.35 s after the stop nothing at all.
            EXPECT_EQ(PeakOfFrames(v, nStop + kSecond * 35 / 100, nEnd), 0.0f);
            EXPECT_FALSE(SynthHasTail());
        }
    }
}

// A song stopped in a rest, its last note long died away, has nothing to
// fade: its tail ends at once (within a step of the tail and its fade). The
// organ note of the song is let go at 0.5 s; the song ends at 3 s.
TEST_F(BgmManagerTest, AStopInARestEndsTheTailAtOnce)
{
    cSmfBuilder ev;
    ev.Raw({0x00, 0xC0, 0x13, 0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x00, 0x92, 0x60, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/rest.mid"), Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())})));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    ASSERT_EQ(m_bgm.SetFile(4, "bgm\\rest.mid", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
    RenderStereo(kSecond * 2);             // 1.5 s after the note was let go
    m_bgm.Stop();
    EXPECT_TRUE(SynthHasTail());
    RenderStereo(kSecond / 20);
    EXPECT_FALSE(SynthHasTail());
}

// A note whose release outlasts the tail's bound (strings, still above
// -60 dB a second after their release) is faded out, not cut, at the bound:
// no step larger than the song's own from 0.29 s after the stop (the strings'
// own release has larger ones before), and silence from 0.35 s.
TEST_F(BgmManagerTest, ALongReleaseIsFadedOutAtTheTailsBound)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/strings.mid"), HeldNoteSong(false, 0, 48)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    ASSERT_EQ(m_bgm.SetFile(4, "bgm\\strings.mid", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
    std::vector<float> v = RenderStereo(kSecond / 5);
    m_bgm.Stop();
    std::vector<float> w = RenderStereo(kSecond);
    v.insert(v.end(), w.begin(), w.end());
    const size_t nStop = kSecond / 5, nEnd = v.size() / 2;
    // Still well heard a quarter of a second into its release.
    EXPECT_GT(PeakOfFrames(v, nStop + kSecond / 4, nStop + kSecond / 4 + kSecond / 100), 0.01f);
    EXPECT_GT(PeakOfFrames(v, nStop + kSecond * 29 / 100, nStop + kSecond * 3 / 10), 0.01f);
    EXPECT_LE(LargestStep(v, nStop + kSecond * 29 / 100, nEnd), kStepMargin * LargestStep(v, 0, nStop));
    EXPECT_EQ(PeakOfFrames(v, nStop + kSecond * 35 / 100, nEnd), 0.0f);
}

// At its loop point a song lets its notes go and begins again at once: the
// organ note at the end of a pass, held by the pedal or by its key, dies
// away in the rest that begins the next pass, with no step larger than the
// song's own (the song lets the same note go once itself).
TEST_F(BgmManagerTest, ALoopingMidiSongLoopsWithoutAStep)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    for (bool bPedal : {true, false}) {
        SCOPED_TRACE(bPedal ? "held by the pedal" : "held by its key");
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/late.mid"), ReleasedThenHeldSong(bPedal)));
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\late.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        const std::vector<float> v = RenderStereo(kSecond * 3);
        const size_t nLoop = kSecond * 9 / 4;
        ASSERT_GT(PeakOfFrames(v, nLoop - kSecond / 100, nLoop), 0.01f);
        EXPECT_LE(LargestStep(v, nLoop - 1, v.size() / 2), kStepMargin * LargestStep(v, 0, nLoop));
        EXPECT_GT(PeakOfFrames(v, nLoop, nLoop + kSecond / 100), 0.01f);    // let go, not cut
        EXPECT_LT(PeakOfFrames(v, nLoop + kSecond * 3 / 4, nLoop + kSecond), 1.0e-4f);
    }
}

namespace {

// An organ note held for the whole song (2 s) on nChannel, its expression
// turned to 0 half-way through (at 1 s), never raised again.
std::vector<uint8_t> ExpressionDownSong(int nChannel)
{
    const int c = nChannel & 0x0F;
    cSmfBuilder ev;
    ev.Raw({0x00, 0xC0 | c, 0x13, 0x00, 0x90 | c, 0x3C, 0x64});
    ev.Raw({0x87, 0x40, 0xB0 | c, 0x0B, 0x00});
    ev.Raw({0x87, 0x40, 0xFF, 0x2F, 0x00});
    return Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())});
}

}  // namespace

// The loop point lets the notes go and nothing else: a controller the song
// set stays as it left it. The expression turned to 0 half-way through the
// first pass keeps the whole second pass quiet, the note it starts with
// included (heard at full, the organ reaches well above 0.01; the echo of
// the first half has died away 0.5 s after the change).
TEST_F(BgmManagerTest, ALoopingMidiSongKeepsItsControllersAtItsLoopPoint)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    for (int nChannel : {0, 15}) {
        SCOPED_TRACE(testing::Message() << "channel " << nChannel + 1);
        ASSERT_TRUE(WriteBytes(m_dir.File("bgm/down.mid"), ExpressionDownSong(nChannel)));
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\down.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        const std::vector<float> v = Render(kSecond * 5);
        EXPECT_GT(Peak(v, kSecond / 5, kSecond), 0.01f);                   // the first half
        EXPECT_LT(Peak(v, kSecond * 3 / 2, 2 * kSecond), 1.0e-3f);         // after the change
        EXPECT_LT(Peak(v, 2 * kSecond, 4 * kSecond), 1.0e-3f);             // the second pass
        EXPECT_LT(Peak(v, 4 * kSecond, 5 * kSecond), 1.0e-3f);             // the third
        m_bgm.Stop();
        Render(kSecond);
    }
}

// A new song that comes while the old one's tail still sounds cuts it short:
// the old note fades out within a few milliseconds, without a step, and the
// new song (here a rest) begins on a reset synthesiser with nothing of the
// old one under it. The same when the new song follows a song that was
// paused rather than stopped (an undecided slot's Ogg music pausing the MIDI
// song), and when the old song is taken over while it plays.
TEST_F(BgmManagerTest, ANewSongCutsTheOldOnesTailShort)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/held.mid"), HeldNoteSong(false)));
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/rest.mid"), RestSong(960)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    struct CASE {
        const char* pszName;
        void (*pfnBefore)(cBgmManager& bgm);   // what ends the old song, 30 ms before the new one
        bool bPlaysOn;                          // the old song plays on until the new one
    } aCases[] = {
        {"after a stop", [](cBgmManager& bgm) { bgm.Stop(); }, false},
        {"while it plays", [](cBgmManager&) {}, true},
    };
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\held.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        std::vector<float> v = RenderStereo(kSecond / 5);
        c.pfnBefore(m_bgm);
        std::vector<float> w = RenderStereo(kSecond * 3 / 100);
        v.insert(v.end(), w.begin(), w.end());
        const size_t nNew = v.size() / 2;
        const size_t nStop = c.bPlaysOn ? nNew : kSecond / 5;
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\rest.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        w = RenderStereo(kSecond / 2);
        v.insert(v.end(), w.begin(), w.end());
        const size_t nEnd = v.size() / 2;
        const float fLevel = PeakOfFrames(v, nNew - kSecond / 100, nNew);
        EXPECT_GT(fLevel, 0.01f);                                        // the old note was heard till then
        // It fades: 10 to 12.5 ms into the new song it is still heard.
        EXPECT_GT(PeakOfFrames(v, nNew + kSecond / 100, nNew + kSecond / 80), fLevel / 5);
        EXPECT_LE(LargestStep(v, nStop - 1, nEnd), kStepMargin * LargestStep(v, 0, nStop));
        // From 25 ms into the new song nothing of the old one, its reverb's
        // echo included (below -100 dB).
        EXPECT_LT(PeakOfFrames(v, nNew + kSecond / 40, nEnd), 1.0e-5f);
    }
}

// An Ogg song that takes over from a MIDI song begins at once, and the MIDI
// song stops with it: what the MIDI song still sounds is faded out at once,
// as a new MIDI song would fade it, and not left to die away under the Ogg
// song. Whether the Ogg slot is undecided (the MIDI song is paused) or an
// Ogg one (it is stopped). The Ogg song is heard at volume 0 here: what
// sounds is the old song alone.
TEST_F(BgmManagerTest, AnOggSongCutsTheMidiSongsTailShort)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/held.mid"), HeldNoteSong(false)));
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady()) << "no General MIDI soundfont installed";
    for (const char* pszOgg : {"bgm\\tune.dat", "bgm\\tune.ogg"}) {
        SCOPED_TRACE(pszOgg);
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\held.mid", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        std::vector<float> v = RenderStereo(kSecond / 5);
        const size_t nNew = v.size() / 2;
        m_bgm.SetFile(1, pszOgg, 0);
        ASSERT_TRUE(m_bgm.Play(0, 1, 1, 1, 1));
        ASSERT_EQ(m_bgm.GetChannelKind(0), BGMCHANNEL_OGG);
        std::vector<float> w = RenderStereo(kSecond / 2);
        v.insert(v.end(), w.begin(), w.end());
        const size_t nEnd = v.size() / 2;
        const float fLevel = PeakOfFrames(v, nNew - kSecond / 100, nNew);
        EXPECT_GT(fLevel, 0.01f);
        EXPECT_GT(PeakOfFrames(v, nNew + kSecond / 100, nNew + kSecond / 80), fLevel / 5);
        EXPECT_LE(LargestStep(v, nNew - 1, nEnd), kStepMargin * LargestStep(v, 0, nNew));
        // From 25 ms into the Ogg song nothing of the MIDI song.
        EXPECT_LT(PeakOfFrames(v, nNew + kSecond / 40, nEnd), 1.0e-5f);
    }
}

namespace {

// The ways an Ogg song is taken away while it sounds.
struct OGGSTOPCASE {
    const char* pszName;
    void (*pfnStop)(cBgmManager& bgm);
    float fSilence;       // the loudest allowed after the fade (a MIDI rest's synthesiser: next to nothing)
};

const OGGSTOPCASE aOggStopCases[] = {
    {"music 0", [](cBgmManager& bgm) { bgm.Stop(); }, 0.0f},
    // Music set off in the options: the manager is released while the wave
    // sounds keep the device.
    {"music off", [](cBgmManager& bgm) { bgm.Release(); }, 0.0f},
    {"a switch to MIDI music",
     [](cBgmManager& bgm) {
         ASSERT_EQ(bgm.SetFile(1, "bgm\\rest.mid", 100), 1);
         EXPECT_TRUE(bgm.Play(0, 1, 1, 0, 1));
     },
     1.0e-5f},
    {"a switch to another Ogg song",
     [](cBgmManager& bgm) {
         bgm.SetFile(1, "bgm\\tune.dat", 0);    // heard at volume 0: silent
         EXPECT_TRUE(bgm.Play(0, 1, 1, 0, 1));
     },
     0.0f},
    {"a request that fails",
     [](cBgmManager& bgm) {
         bgm.SetFile(1, "bgm\\none.ogg", 100);
         EXPECT_FALSE(bgm.Play(0, 1, 1, 0, 1));
     },
     0.0f},
};

}  // namespace

// An Ogg song (a 441 Hz sine at 0.5, its own largest step 0.5 * 2 pi / 100,
// about 0.031) taken away while it sounds is not cut: no step from the stop
// on larger than its own, still heard 5 to 10 ms after the stop (its fade
// at 3/4 to 1/2), and from 20 ms on nothing of it at all.
TEST_F(BgmManagerTest, AStoppedOggSongFadesOutWithoutAStep)
{
    ASSERT_TRUE(WriteBytes(m_dir.File("bgm/rest.mid"), RestSong(960)));
    AudioAcquire();      // the wave sounds' hold on the device
    for (const OGGSTOPCASE& c : aOggStopCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
        ASSERT_TRUE(cMidiSynth::Get().WaitUntilReady());
        ASSERT_EQ(m_bgm.SetFile(4, "bgm\\tune.ogg", 100), 1);
        ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
        // Stopped in its first pass, 12 frames past a zero crossing.
        std::vector<float> v = RenderStereo(2012);
        c.pfnStop(m_bgm);
        std::vector<float> w = RenderStereo(kSecond / 2);
        v.insert(v.end(), w.begin(), w.end());
        const size_t nStop = 2012, nEnd = v.size() / 2;
        const float fOwn = LargestStep(v, 0, nStop);
        EXPECT_NEAR(fOwn, 0.031f, 0.002f);
        EXPECT_GT(std::fabs(v[2 * (nStop - 1)]), 0.3f);     // heard at the stop
        EXPECT_LE(LargestStep(v, nStop - 1, nEnd), kStepMargin * fOwn);
        EXPECT_GT(PeakOfFrames(v, nStop + kSecond / 200, nStop + kSecond / 100), 0.5f * 0.5f * 0.9f);
        EXPECT_LE(PeakOfFrames(v, nStop + kFade - 1, nEnd), c.fSilence);
        std::lock_guard<std::mutex> lock(GetAudioMixer().GetLock());
        EXPECT_FALSE(GetAudioMixer().HasTails());
    }
    m_bgm.Release();
    AudioRelease();
}


// Released while its song sounds and nothing else holding the device, the
// manager leaves no fade behind to sound when the device opens again.
TEST_F(BgmManagerTest, ReleasedWithTheDeviceItLeavesNoFadeBehind)
{
    ASSERT_TRUE(m_bgm.Init(MakeBgmInitData(0)));
    ASSERT_EQ(m_bgm.SetFile(4, "bgm\\tune.ogg", 100), 1);
    ASSERT_TRUE(m_bgm.Play(0, 4, 1, 0, 1));
    ASSERT_GT(Peak(Render(2012), 0, 2012), 0.4f);
    m_bgm.Release();
    EXPECT_EQ(Peak(Render(kFade), 0, kFade), 0.0f);
}
