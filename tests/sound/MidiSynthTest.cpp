#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "platform/Clock.h"
#include "sound/AudioSystem.h"
#include "sound/MidiSynth.h"
#include "support/TempDir.h"
#include "support/EnvSetting.h"

namespace {

// The synthesiser with the soundfont the game finds, used as the mixer uses
// it (under the mixer's lock), an organ on channel 0 (its notes sound on
// for as long as they are held).
class MidiSynthTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_synth.WaitUntilReady()) << "no General MIDI soundfont installed";
        m_lock = std::unique_lock<std::mutex>(GetAudioMixer().GetLock());
        m_synth.AllSoundOff();
        m_synth.ShortMessage(0xC0, 19, 0);
    }
    void TearDown() override
    {
        m_synth.AllSoundOff();
    }
    // The loudest sample of the synthesiser's next n frames.
    float Peak(int n)
    {
        std::vector<float> v(2 * static_cast<size_t>(n), 0.0f);
        m_synth.Render(v.data(), n, 1.0f);
        float f = 0.0f;
        for (float x : v) f = std::max(f, std::fabs(x));
        return f;
    }

    cMidiSynth& m_synth = cMidiSynth::Get();
    std::unique_lock<std::mutex> m_lock;
};

}  // namespace

// Letting go of every note (a loop point) ends the notes the sustain pedal
// holds and lifts the pedal for the notes that follow, while what sounds dies
// away in its own release; the other controllers keep what the song set.
TEST_F(MidiSynthTest, AllNotesOffLetsPedalledNotesGoAndKeepsTheControllers)
{
    m_synth.ShortMessage(0xB0, 64, 127);          // sustain pedal down
    m_synth.ShortMessage(0x90, 60, 100);
    m_synth.ShortMessage(0x80, 60, 0);            // held by the pedal
    m_synth.ShortMessage(0xC1, 19, 0);
    m_synth.ShortMessage(0x91, 67, 100);          // held by its key, no pedal
    EXPECT_GT(Peak(kSecond / 2), 0.01f);
    EXPECT_GT(Peak(kSecond / 10), 0.01f);         // still held
    m_synth.AllNotesOff();
    EXPECT_GT(Peak(64), 0.0f);                    // not cut: it dies away
    Peak(kSecond);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);

    // The pedal is up: a note let go dies away. The expression at 0 silences
    // the channel, and still does after every note was let go.
    m_synth.ShortMessage(0x90, 62, 100);
    EXPECT_GT(Peak(kSecond / 4), 0.01f);
    m_synth.ShortMessage(0x80, 62, 0);
    Peak(kSecond);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);
    m_synth.ShortMessage(0xB0, 11, 0);
    m_synth.ShortMessage(0x90, 62, 100);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);
    m_synth.AllNotesOff();
    m_synth.ShortMessage(0x90, 62, 100);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);
}

// Every sound off (a stop) cuts the notes at once, pedal or not: within
// 50 ms only the reverb's echo is left, far below the notes.
TEST_F(MidiSynthTest, AllSoundOffCutsEveryNoteAtOnce)
{
    m_synth.ShortMessage(0xB0, 64, 127);
    m_synth.ShortMessage(0xB1, 64, 127);
    m_synth.ShortMessage(0xC1, 19, 0);
    m_synth.ShortMessage(0x90, 60, 100);
    m_synth.ShortMessage(0x91, 64, 100);
    const float fLevel = Peak(kSecond / 4);
    EXPECT_GT(fLevel, 0.01f);
    m_synth.AllSoundOff();
    EXPECT_LT(Peak(kSecond / 20), fLevel / 10);
    // The pedal is up again: a new note released dies away.
    m_synth.ShortMessage(0xC0, 19, 0);
    m_synth.ShortMessage(0x90, 60, 100);
    EXPECT_GT(Peak(kSecond / 4), 0.01f);
    m_synth.ShortMessage(0x80, 60, 0);
    Peak(kSecond);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);
}

// A pitch bend is its two data bytes, the first the low seven bits: 00 60 is
// 12288, a semitone up at the default range of two; middle C sounds as C
// sharp (277.2 Hz, a period of 159.1 frames).
TEST_F(MidiSynthTest, APitchBendTakesItsLowBitsFirst)
{
    m_synth.ShortMessage(0xE0, 0x00, 0x60);
    m_synth.ShortMessage(0x90, 60, 100);
    std::vector<float> v(2 * static_cast<size_t>(kSecond / 2), 0.0f);
    m_synth.Render(v.data(), kSecond / 2, 1.0f);
    EXPECT_NEAR(static_cast<double>(soundtest::RepeatPeriod(v, kSecond / 5, kSecond / 10, 100, 250)), 159.1, 1.0);
}

// The sostenuto pedal keeps sounding the notes held down when it was
// pressed. At a loop point they are let go with the rest and die away, and
// the pedal is up: a note struck and let go after it dies away too.
TEST_F(MidiSynthTest, AllNotesOffLetsTheNotesTheSostenutoHoldsGo)
{
    m_synth.ShortMessage(0x90, 60, 100);
    m_synth.ShortMessage(0xB0, 66, 127);          // sostenuto down over the held key
    m_synth.ShortMessage(0x80, 60, 0);            // held by the pedal
    EXPECT_GT(Peak(kSecond / 2), 0.01f);
    EXPECT_GT(Peak(kSecond / 10), 0.01f);         // still held
    m_synth.AllNotesOff();
    Peak(kSecond);
    EXPECT_LT(Peak(kSecond / 4), 1.0e-4f);
}

// A song loud enough to take the limiter's gain far down, then stopped: the
// next note is heard at the level it has on a synthesiser that never
// limited, from its first moment (the stop leaves no gain taken down). The
// song turns its reverb and chorus sends off (the sound-font generators
// through their NRPNs as well as the controllers), so that the synthesiser
// falls silent within moments of the stop: with the reverb ringing, the run
// that waits for it to die away would bring the gain back by itself.
TEST_F(MidiSynthTest, AStopLeavesNoLimitingForTheNextNote)
{
    m_synth.ShortMessage(0x90, 60, 60);
    const float fFresh = Peak(kSecond / 20);
    ASSERT_GT(fFresh, 0.01f);
    m_synth.AllSoundOff();
    for (uint8_t nChannel = 0; nChannel < 16; ++nChannel) {
        if (nChannel == 9) continue;   // the drums
        const uint8_t nCc = static_cast<uint8_t>(0xB0 | nChannel);
        m_synth.ShortMessage(nCc, 91, 0);
        m_synth.ShortMessage(nCc, 93, 0);
        for (uint8_t nGen : {15, 16}) {   // chorus and reverb send, at their lowest
            m_synth.ShortMessage(nCc, 99, 120);
            m_synth.ShortMessage(nCc, 98, nGen);
            m_synth.ShortMessage(nCc, 38, 0);
            m_synth.ShortMessage(nCc, 6, 0);
        }
        m_synth.ShortMessage(static_cast<uint8_t>(0xC0 | nChannel), 19, 0);
        for (uint8_t nNote : {48, 52, 55, 60, 64, 67, 72})
            m_synth.ShortMessage(static_cast<uint8_t>(0x90 | nChannel), nNote, 127);
    }
    EXPECT_GT(Peak(kSecond / 4), 0.5f);
    m_synth.AllSoundOff();
    m_synth.ShortMessage(0xC0, 19, 0);
    m_synth.ShortMessage(0x90, 60, 60);
    EXPECT_NEAR(Peak(kSecond / 20), fFresh, fFresh * 0.02f);
}

namespace {

// The MIDI library lists SDL's audio devices while its settings are made; the
// game's device opens and closes SDL's audio on another thread. While the
// device is held steady (as its open and close hold it), the settings wait.
TEST(MidiSettings, WaitWhileTheAudioDeviceIsOpeningOrClosing)
{
    std::atomic<bool> bMade{false};
    std::thread th;
    {
        std::unique_lock<std::mutex> lock = HoldAudioDeviceSteady();
        th = std::thread([&bMade] {
            void* p = NewMidiSettings();
            EXPECT_NE(p, nullptr);
            DeleteMidiSettings(p);
            bMade = true;
        });
        SleepMs(300);
        EXPECT_FALSE(bMade.load()) << "the settings were made while the device was opening or closing";
    }
    th.join();
    EXPECT_TRUE(bMade.load());
}

}  // namespace

// The soundfont is the path set, else the one MOSSGROVE_SOUNDFONT names,
// else the first of the system's that is there; a name that is no file (a
// folder, nothing) is passed over.
TEST(MidiSoundFont, TheSetPathThenTheEnvironmentThenTheSystemsOwn)
{
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("set.sf2", std::string("x")));
    ASSERT_TRUE(dir.WriteFile("env.sf2", std::string("x")));
    ASSERT_TRUE(dir.MakeDir("folder.sf2"));
    const std::string strSet = dir.File("set.sf2"), strEnv = dir.File("env.sf2");
    {
        cEnvSetting env("MOSSGROVE_SOUNDFONT", strEnv.c_str());
        SetMidiSoundFontPath(strSet.c_str());
        EXPECT_EQ(FindMidiSoundFont(), strSet);
        SetMidiSoundFontPath(dir.File("folder.sf2").c_str());
        EXPECT_EQ(FindMidiSoundFont(), strEnv);
        SetMidiSoundFontPath(nullptr);
        EXPECT_EQ(FindMidiSoundFont(), strEnv);
    }
    std::string strSystem;
    for (const char* psz : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
        if (strSystem.empty() && std::filesystem::is_regular_file(psz)) strSystem = psz;
    }
    if (strSystem.empty()) return;    // neither of the two first system soundfonts is installed
    {
        cEnvSetting env("MOSSGROVE_SOUNDFONT", dir.File("folder.sf2").c_str());
        EXPECT_EQ(FindMidiSoundFont(), strSystem);
    }
    cEnvSetting env("MOSSGROVE_SOUNDFONT", nullptr);
    EXPECT_EQ(FindMidiSoundFont(), strSystem);
}

// A soundfont asked for that is not there is passed over, and the one played
// instead is named with it, on standard error and in the report log; with
// none to play instead, both say that MIDI music is silent. A soundfont found
// where it was asked for says nothing more.
TEST(MidiSoundFont, AMissingSoundFontIsNamedWithTheOnePlayedInstead)
{
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    ASSERT_TRUE(dir.WriteFile("here.sf2", std::string("x")));
    const std::string strMissing = dir.File("missing.sf2"), strHere = dir.File("here.sf2");
    SetMidiSoundFontPath(nullptr);
    MIDISOUNDFONTCHOICE choice;
    {
        cEnvSetting env("MOSSGROVE_SOUNDFONT", strMissing.c_str());
        choice = ChooseMidiSoundFont();
    }
    ASSERT_EQ(choice.vAskedFor.size(), 1u);
    EXPECT_EQ(choice.vAskedFor[0], strMissing + " (MOSSGROVE_SOUNDFONT)");
    {
        // The soundfont played instead, as the system's would be.
        choice.strPath = strHere;
        testing::internal::CaptureStderr();
        ReportMidiSoundFontChoice(choice);
        const std::string strErr = testing::internal::GetCapturedStderr();
        EXPECT_EQ(strErr, "mossgrove: the soundfont " + strMissing + " (MOSSGROVE_SOUNDFONT) is not a file: MIDI music plays with " +
                              strHere + " instead\n");
        EXPECT_EQ(soundtest::ReadText(dir.File("Report_Game.txt")),
                  "Midi soundfont " + strMissing + " (MOSSGROVE_SOUNDFONT) is not a file: " + strHere + " plays instead\n");
    }
    {
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        choice.strPath.clear();
        testing::internal::CaptureStderr();
        ReportMidiSoundFontChoice(choice);
        const std::string strErr = testing::internal::GetCapturedStderr();
        EXPECT_NE(strErr.find(strMissing), std::string::npos) << strErr;
        EXPECT_NE(strErr.find("MIDI music is silent"), std::string::npos) << strErr;
        // Said once: the missing one's line is the whole report, with no
        // second line that no soundfont was found.
        EXPECT_EQ(soundtest::ReadText(dir.File("Report_Game.txt")),
                  "Midi soundfont " + strMissing +
                      " (MOSSGROVE_SOUNDFONT) is not a file, and no other soundfont was found: MIDI music is silent\n");
    }
    {
        // Nothing asked for and nothing found: the report says so, once,
        // and standard error stays quiet.
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        testing::internal::CaptureStderr();
        ReportMidiSoundFontChoice(MIDISOUNDFONTCHOICE{});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(soundtest::ReadText(dir.File("Report_Game.txt")), "Midi soundfont not found: MIDI music is silent\n");
    }
    {
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cEnvSetting env("MOSSGROVE_SOUNDFONT", strHere.c_str());
        choice = ChooseMidiSoundFont();
        EXPECT_EQ(choice.strPath, strHere);
        EXPECT_TRUE(choice.vAskedFor.empty());
        testing::internal::CaptureStderr();
        ReportMidiSoundFontChoice(choice);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(soundtest::ReadText(dir.File("Report_Game.txt")), "");
    }
}

// A soundfont path set that is no file is named as the one set, as the
// environment's is named as the environment's.
TEST(MidiSoundFont, ASetPathThatIsNoFileIsNamedAsTheOneSet)
{
    cTempDir dir;
    const std::string strMissing = dir.File("missing.sf2");
    cEnvSetting env("MOSSGROVE_SOUNDFONT", nullptr);
    SetMidiSoundFontPath(strMissing.c_str());
    const MIDISOUNDFONTCHOICE choice = ChooseMidiSoundFont();
    SetMidiSoundFontPath(nullptr);
    ASSERT_EQ(choice.vAskedFor.size(), 1u);
    EXPECT_EQ(choice.vAskedFor[0], strMissing + " (the soundfont set)");
}

// A setting left empty (MOSSGROVE_SOUNDFONT= on a command line, no path set)
// asks for no soundfont: the search goes on to the system's without naming
// an empty one as missing.
TEST(MidiSoundFont, AnEmptySettingAsksForNoSoundFont)
{
    cEnvSetting env("MOSSGROVE_SOUNDFONT", "");
    SetMidiSoundFontPath("");
    const MIDISOUNDFONTCHOICE choice = ChooseMidiSoundFont();
    SetMidiSoundFontPath(nullptr);
    EXPECT_EQ(choice.vAskedFor, std::vector<std::string>{});
}
