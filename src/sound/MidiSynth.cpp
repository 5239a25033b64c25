#include "sound/MidiSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/Log.h"
#include "sound/AudioSystem.h"

namespace {

// The synthesiser's gain. The library's own (0.2) leaves a General MIDI song
// of a melody and a bass some 15-20 dB below an Ogg song and the sound
// effects at the same volume; at this gain such a song is heard as loud as
// they are, and a song of many voices at full velocity goes well above full
// scale, which the limiter takes down before the mixer would clip it.
constexpr double SYNTH_GAIN = 1.25;
// The limiter on the synthesiser's output: its ceiling (-1 dB), the time it
// holds a gain taken down and the time constant it comes back up with.
constexpr float LIMIT_CEILING = 0.89f;
constexpr int LIMIT_HOLD_MS = 20;
constexpr int LIMIT_RELEASE_MS = 150;

constexpr int MIDI_CC_SUSTAIN = 64;
constexpr int MIDI_CC_SOSTENUTO = 66;
// A tail is rendered in steps of at most this many frames; the first step
// heard below SILENCE_LEVEL (-60 dB) ends its release.
constexpr int TAIL_STEP_FRAMES = 256;
constexpr float SILENCE_LEVEL = 0.001f;
// After a tail the synthesiser is run unheard, in steps of this many frames,
// until FLUSH_QUIET_STEPS steps in a row stay below FLUSHED_LEVEL (-120 dB):
// the reverb's echo comes back after a quiet moment of the length of its
// delays, which that run outlasts.
constexpr int FLUSH_STEP_FRAMES = 1024;
constexpr int FLUSH_QUIET_STEPS = 8;
constexpr float FLUSHED_LEVEL = 1.0e-6f;

std::mutex g_FontLock;
std::string g_strFontPath;

fluid_synth_t* Synth(void* p)
{
    return static_cast<fluid_synth_t*>(p);
}

// FluidSynth's own messages: errors go to the report log, the rest nowhere.
void FluidLog(int nLevel, const char* pszMessage, void*)
{
    if (nLevel <= FLUID_ERR && pszMessage != nullptr) WriteReport("Midi FluidSynth %s", pszMessage);
}

bool IsFile(const std::string& s)
{
    std::error_code ec;
    return !s.empty() && std::filesystem::is_regular_file(s, ec);
}

}  // namespace

void SetMidiSoundFontPath(const char* pszHostPath)
{
    std::lock_guard<std::mutex> lock(g_FontLock);
    g_strFontPath = pszHostPath != nullptr ? pszHostPath : "";
}

MIDISOUNDFONTCHOICE ChooseMidiSoundFont()
{
    MIDISOUNDFONTCHOICE choice;
    {
        std::lock_guard<std::mutex> lock(g_FontLock);
        if (IsFile(g_strFontPath)) {
            choice.strPath = g_strFontPath;
            return choice;
        }
        if (!g_strFontPath.empty()) choice.vAskedFor.push_back(g_strFontPath + " (the soundfont set)");
    }
    const char* pszEnv = std::getenv("MOSSGROVE_SOUNDFONT");
    if (pszEnv != nullptr && IsFile(pszEnv)) {
        choice.strPath = pszEnv;
        return choice;
    }
    if (pszEnv != nullptr && *pszEnv != 0) choice.vAskedFor.push_back(std::string(pszEnv) + " (MOSSGROVE_SOUNDFONT)");
    static const char* const aszSystem[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
        "/usr/share/soundfonts/default.sf2",
        "/usr/share/soundfonts/FluidR3_GM.sf2",
        "/usr/local/share/soundfonts/default.sf2",
    };
    for (const char* psz : aszSystem) {
        if (IsFile(psz)) {
            choice.strPath = psz;
            break;
        }
    }
    return choice;
}

std::string FindMidiSoundFont()
{
    return ChooseMidiSoundFont().strPath;
}

void ReportMidiSoundFontChoice(const MIDISOUNDFONTCHOICE& choice)
{
    for (const std::string& strAsked : choice.vAskedFor) {
        if (choice.strPath.empty()) {
            WriteReport("Midi soundfont %s is not a file, and no other soundfont was found: MIDI music is silent",
                        strAsked.c_str());
            std::fprintf(stderr, "mossgrove: the soundfont %s is not a file, and no other soundfont was found: MIDI music is silent\n",
                         strAsked.c_str());
        } else {
            WriteReport("Midi soundfont %s is not a file: %s plays instead", strAsked.c_str(), choice.strPath.c_str());
            std::fprintf(stderr, "mossgrove: the soundfont %s is not a file: MIDI music plays with %s instead\n",
                         strAsked.c_str(), choice.strPath.c_str());
        }
    }
    if (!choice.vAskedFor.empty()) std::fflush(stderr);
    // Nothing asked for and nothing found: said once, in the report only.
    if (choice.vAskedFor.empty() && choice.strPath.empty()) WriteReport("Midi soundfont not found: MIDI music is silent");
}

cMidiSynth& cMidiSynth::Get()
{
    // Kept to the end of the process: players held by global objects may
    // still release it while the process ends.
    static cMidiSynth* p = [] {
        cMidiSynth* q = new cMidiSynth(GetAudioMixer().GetRate());
        std::atexit(&cMidiSynth::JoinLoader);
        return q;
    }();
    return *p;
}

namespace {
std::atomic<cMidiSynth*> g_pLoading{nullptr};
}  // namespace

void* NewMidiSettings()
{
    // The library's SDL driver lists SDL's audio devices here; the game's
    // own device may be opening or closing on another thread meanwhile.
    std::unique_lock<std::mutex> lock = HoldAudioDeviceSteady();
    return new_fluid_settings();
}

void DeleteMidiSettings(void* pSettings)
{
    if (pSettings != nullptr) delete_fluid_settings(static_cast<fluid_settings_t*>(pSettings));
}

cMidiSynth::cMidiSynth(int nRate)
    : m_nRampFrames(std::max(1, static_cast<int>(static_cast<int64_t>(nRate) * MIDI_TAIL_RAMP_MS / 1000))),
      m_nReleaseFrames(std::max(0, static_cast<int>(static_cast<int64_t>(nRate) * MIDI_TAIL_RELEASE_MS / 1000))),
      m_nFlushFrames(std::max(FLUSH_STEP_FRAMES, nRate * 3 / 2)),
      m_Limiter(LIMIT_CEILING, nRate, LIMIT_HOLD_MS, LIMIT_RELEASE_MS)
{
    g_pLoading = this;
    try {
        m_thLoad = std::thread([this, nRate] { Load(nRate); });
    } catch (const std::system_error&) {
        // No thread to be had: the load runs here.
        Load(nRate);
    }
}

void cMidiSynth::JoinLoader()
{
    cMidiSynth* p = g_pLoading.load();
    if (p == nullptr) return;
    p->m_bStop = true;
    if (p->m_thLoad.joinable() && p->m_thLoad.get_id() != std::this_thread::get_id()) p->m_thLoad.join();
}

bool cMidiSynth::WaitUntilReady()
{
    std::unique_lock<std::mutex> lock(m_mxReady);
    m_cvReady.wait(lock, [this] { return m_bReady.load(); });
    return m_bSoundFont.load();
}

// The loader thread: the synthesiser and its soundfont are made here and put
// in place under the mixer's lock when complete. A stop asked for at close
// ends it between steps.
void cMidiSynth::Load(int nRate)
{
    fluid_settings_t* pSettings = nullptr;
    fluid_synth_t* pSynth = nullptr;
    bool bFont = false;
    for (int nLevel = FLUID_PANIC; nLevel < LAST_LOG_LEVEL; ++nLevel) fluid_set_log_function(nLevel, &FluidLog, nullptr);
    pSettings = static_cast<fluid_settings_t*>(NewMidiSettings());
    if (pSettings == nullptr) {
        WriteReport("Midi FluidSynth settings could not be made: MIDI music is silent");
    } else {
        fluid_settings_setnum(pSettings, "synth.sample-rate", static_cast<double>(nRate));
        fluid_settings_setint(pSettings, "synth.cpu-cores", 1);
        fluid_settings_setint(pSettings, "synth.threadsafe-api", 0);
        fluid_settings_setnum(pSettings, "synth.gain", SYNTH_GAIN);
        // Samples are read when a song selects their instrument, not all at
        // once: the load is short, and the close that waits for it too.
        fluid_settings_setint(pSettings, "synth.dynamic-sample-loading", 1);
        pSynth = new_fluid_synth(pSettings);
        if (pSynth == nullptr) {
            delete_fluid_settings(pSettings);
            pSettings = nullptr;
            WriteReport("Midi FluidSynth could not be made: MIDI music is silent");
        }
    }
    if (pSynth != nullptr && !m_bStop) {
        const MIDISOUNDFONTCHOICE choice = ChooseMidiSoundFont();
        // The choice says what it passed over, or that none was found.
        ReportMidiSoundFontChoice(choice);
        const std::string& strFont = choice.strPath;
        if (!strFont.empty()) {
            if (fluid_synth_sfload(pSynth, strFont.c_str(), 1) == FLUID_FAILED) {
                WriteReport("Midi soundfont %s could not be loaded: MIDI music is silent", strFont.c_str());
            } else {
                bFont = true;
                WriteReport("Midi soundfont : %s", strFont.c_str());
            }
        }
    }
    {
        cAudioMixer& mixer = GetAudioMixer();
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        m_pSettings = pSettings;
        m_pSynth = pSynth;
        m_bSoundFont = bFont;
        // Plays the tails of songs whose player has gone.
        if (pSynth != nullptr) mixer.AddSource(this);
    }
    {
        std::lock_guard<std::mutex> lock(m_mxReady);
        m_bReady = true;
    }
    m_cvReady.notify_all();
}

void cMidiSynth::SetOwner(const void* pOwner)
{
    if (m_pOwner != pOwner) {
        FadeOut();
        m_pOwner = pOwner;
    }
    CutTail();
}

void cMidiSynth::ReleaseOwner(const void* pOwner)
{
    if (m_pOwner != pOwner) return;
    FadeOut();
    m_pOwner = nullptr;
}

void cMidiSynth::ShortMessage(uint8_t nStatus, uint8_t d1, uint8_t d2)
{
    if (m_pSynth == nullptr) return;
    fluid_synth_t* s = Synth(m_pSynth);
    int nChannel = nStatus & 0x0F;
    switch (nStatus & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, nChannel, d1); break;
    case 0x90:
        if (d2 == 0) fluid_synth_noteoff(s, nChannel, d1);
        else fluid_synth_noteon(s, nChannel, d1, d2);
        break;
    case 0xA0: fluid_synth_key_pressure(s, nChannel, d1, d2); break;
    case 0xB0: fluid_synth_cc(s, nChannel, d1, d2); break;
    case 0xC0: fluid_synth_program_change(s, nChannel, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s, nChannel, d1); break;
    case 0xE0: fluid_synth_pitch_bend(s, nChannel, d1 | d2 << 7); break;
    default: break;
    }
}

void cMidiSynth::SysEx(const uint8_t* pData, uint32_t nLength)
{
    if (m_pSynth == nullptr || nLength == 0 || nLength > 0x7FFFFFFF) return;
    fluid_synth_sysex(Synth(m_pSynth), reinterpret_cast<const char*>(pData), static_cast<int>(nLength), nullptr, nullptr,
                      nullptr, 0);
}

// The loop point: every note is let go, and with it the notes the sustain
// or sostenuto pedal holds (a note-off leaves those sounding), so the pedals
// are lifted. Nothing else is reset: the next pass plays on with the
// controllers, programs and bend as the song left them, so an expression
// or a volume the song turned down stays down.
void cMidiSynth::AllNotesOff()
{
    if (m_pSynth == nullptr) return;
    fluid_synth_t* s = Synth(m_pSynth);
    const int nChannels = fluid_synth_count_midi_channels(s);
    for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
        fluid_synth_all_notes_off(s, nChannel);
        fluid_synth_cc(s, nChannel, MIDI_CC_SUSTAIN, 0);
        fluid_synth_cc(s, nChannel, MIDI_CC_SOSTENUTO, 0);
    }
}

void cMidiSynth::FadeOut()
{
    BeginTail(true);
}

void cMidiSynth::FadePaused()
{
    BeginTail(false);
}

// Every note is let go; at a stop the pedals are lifted too, so that the
// notes they hold die away as well. The controllers keep their values until
// the tail's end: a song fading on a low expression or volume is not made
// louder as it dies away. A stop ends its tail in a reset; a pause, whose
// song may go on, only in silence. Nothing rendered since the last silence:
// nothing to hear, the tail ends at once.
void cMidiSynth::BeginTail(bool bStop)
{
    if (m_pSynth == nullptr) return;
    fluid_synth_t* s = Synth(m_pSynth);
    const int nChannels = fluid_synth_count_midi_channels(s);
    if (bStop) m_bResetAfterTail = true;
    if (m_nTail == TAIL_NONE) {
        if (!m_bSounded) {
            EndTail();
            return;
        }
        for (int nChannel = 0; nChannel < nChannels; ++nChannel) fluid_synth_all_notes_off(s, nChannel);
        m_nTail = TAIL_RELEASE;
        m_nReleaseLeft = m_nReleaseFrames;
    }
    if (bStop) {
        for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
            fluid_synth_cc(s, nChannel, MIDI_CC_SUSTAIN, 0);
            fluid_synth_cc(s, nChannel, MIDI_CC_SOSTENUTO, 0);
        }
    }
}

void cMidiSynth::CutTail()
{
    if (m_nTail != TAIL_RELEASE) return;
    m_nTail = TAIL_RAMP;
    m_nRampLeft = m_nRampFrames;
}

void cMidiSynth::Synthesise(int nFrames)
{
    if (m_vLeft.size() < static_cast<size_t>(nFrames)) {
        m_vLeft.resize(static_cast<size_t>(nFrames));
        m_vRight.resize(static_cast<size_t>(nFrames));
    }
    fluid_synth_write_float(Synth(m_pSynth), nFrames, m_vLeft.data(), 0, 1, m_vRight.data(), 0, 1);
    m_Limiter.Process(m_vLeft.data(), m_vRight.data(), nFrames);
}

// The release runs until what is heard has fallen below -60 dB or its bound
// is reached; the fade then takes whatever is left (the reverb's echo, or
// notes with a long release) down to nothing, linearly, and the reset
// follows.
int cMidiSynth::RenderTail(float* pOut, int nFrames)
{
    if (m_pSynth == nullptr || m_nTail == TAIL_NONE || nFrames <= 0) return 0;
    const bool bHeard = m_bSoundFont && m_fGain != 0.0f;
    int nDone = 0;
    while (nDone < nFrames && m_nTail != TAIL_NONE) {
        float* p = pOut + 2 * static_cast<size_t>(nDone);
        if (m_nTail == TAIL_RELEASE) {
            if (m_nReleaseLeft <= 0) {
                CutTail();
                continue;
            }
            const int n = std::min({nFrames - nDone, m_nReleaseLeft, TAIL_STEP_FRAMES});
            Synthesise(n);
            float fPeak = 0.0f;
            if (bHeard) {
                for (int i = 0; i < n; ++i) {
                    const float l = m_vLeft[static_cast<size_t>(i)] * m_fGain;
                    const float r = m_vRight[static_cast<size_t>(i)] * m_fGain;
                    p[2 * i] += l;
                    p[2 * i + 1] += r;
                    fPeak = std::max({fPeak, std::fabs(l), std::fabs(r)});
                }
            }
            m_nReleaseLeft -= n;
            nDone += n;
            if (fPeak < SILENCE_LEVEL) CutTail();
        } else {
            const int n = std::min(nFrames - nDone, m_nRampLeft);
            Synthesise(n);
            if (bHeard) {
                const float fStep = m_fGain / static_cast<float>(m_nRampFrames);
                for (int i = 0; i < n; ++i) {
                    const float g = fStep * static_cast<float>(m_nRampLeft - i);
                    p[2 * i] += m_vLeft[static_cast<size_t>(i)] * g;
                    p[2 * i + 1] += m_vRight[static_cast<size_t>(i)] * g;
                }
            }
            m_nRampLeft -= n;
            nDone += n;
            if (m_nRampLeft <= 0) EndTail();
        }
    }
    return nDone;
}

void cMidiSynth::MixInto(float* pOut, int nFrames, int /*nRate*/)
{
    if (m_pOwner == nullptr) RenderTail(pOut, nFrames);
}

// The voices still sounding (faded to nothing by now) are cut, and at a
// stop everything is reset. The reset comes first: voices cut before it
// would be let go again by it, and die away in their release instead. Then
// the synthesiser runs on unheard until its reverb, which neither the reset
// nor the cut clears, has died away too (a second and a half at most, a few
// milliseconds of work), and with it the block it had computed ahead before
// the cut: nothing of the song is heard when the synthesiser plays again.
void cMidiSynth::EndTail()
{
    const bool bReset = m_bResetAfterTail;
    m_nTail = TAIL_NONE;
    m_bSounded = false;
    m_bResetAfterTail = false;
    if (m_pSynth == nullptr) return;
    fluid_synth_t* s = Synth(m_pSynth);
    if (bReset) fluid_synth_system_reset(s);
    fluid_synth_all_sounds_off(s, -1);
    int nQuiet = 0;
    for (int nFlushed = 0; nFlushed < m_nFlushFrames && nQuiet < FLUSH_QUIET_STEPS; nFlushed += FLUSH_STEP_FRAMES) {
        Synthesise(FLUSH_STEP_FRAMES);
        float fPeak = 0.0f;
        for (int i = 0; i < FLUSH_STEP_FRAMES; ++i)
            fPeak = std::max({fPeak, std::fabs(m_vLeft[static_cast<size_t>(i)]), std::fabs(m_vRight[static_cast<size_t>(i)])});
        nQuiet = fPeak < FLUSHED_LEVEL ? nQuiet + 1 : 0;
    }
    m_Limiter.Reset();
}

void cMidiSynth::AllSoundOff()
{
    m_bResetAfterTail = true;
    EndTail();
}

void cMidiSynth::Render(float* pOut, int nFrames, float fGain)
{
    if (m_pSynth == nullptr || nFrames <= 0) return;
    Synthesise(nFrames);
    m_fGain = fGain;
    m_bSounded = true;
    if (!m_bSoundFont || fGain == 0.0f) return;
    for (int i = 0; i < nFrames; ++i) {
        pOut[2 * i] += m_vLeft[static_cast<size_t>(i)] * fGain;
        pOut[2 * i + 1] += m_vRight[static_cast<size_t>(i)] * fGain;
    }
}
