#pragma once
// The synthesiser that plays MIDI music: one FluidSynth instance with a
// General MIDI soundfont, created on first use and kept for the rest of the
// run. Without a soundfont it stays silent (logged once).
//
// The soundfont takes a while to read, so the synthesiser is made on a thread
// of its own: the first use returns at once, and until the synthesiser is in
// place (IsReady) it takes no messages and renders nothing; the players wait
// for it without advancing, so a song starts a moment later and whole.
//
// A song that stops is not cut off: its notes are let go and die away, until
// they are heard below -60 dB or for at most MIDI_TAIL_RELEASE_MS; what is
// left is faded out over MIDI_TAIL_RAMP_MS, then the synthesiser is reset and
// its output no longer mixed. The player that owns the synthesiser plays that
// tail ahead of its own song; with no owner, the synthesiser plays it as a
// source of the mixer of its own. A new song cuts a tail short to its fade,
// and begins after the reset.
//
// Like everything the mixer pulls, it is used under the mixer's lock.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/AudioMixer.h"
#include "sound/MidiSequencer.h"
#include "sound/PeakLimiter.h"

// The longest a stopped song's notes are given to die away, and the fade
// that ends what is left of them then (or at once, when a new song begins).
constexpr int MIDI_TAIL_RELEASE_MS = 300;
constexpr int MIDI_TAIL_RAMP_MS = 20;

// The soundfont search: the configured path (SetMidiSoundFontPath, or the
// environment variable MOSSGROVE_SOUNDFONT), then the usual system folders.
// Returns the host path found, or an empty string.
void SetMidiSoundFontPath(const char* pszHostPath);
std::string FindMidiSoundFont();

// The search and what it passed over: a soundfont asked for (the path set,
// MOSSGROVE_SOUNDFONT) that is no file.
struct MIDISOUNDFONTCHOICE {
    std::string strPath;                  // the soundfont found; empty: none
    std::vector<std::string> vAskedFor;   // each "<path> (<who asked>)" passed over
};
MIDISOUNDFONTCHOICE ChooseMidiSoundFont();
// A soundfont asked for and not found is not replaced in silence: each one
// passed over is named, with the soundfont played instead (or that MIDI
// music is silent), on standard error and in the report log. With nothing
// asked for and none found, the report alone says that MIDI music is silent;
// each is said once.
void ReportMidiSoundFontChoice(const MIDISOUNDFONTCHOICE& choice);

// The MIDI library's settings, made while SDL's audio is held steady (the
// library asks it for its devices then). Null when they cannot be made.
void* NewMidiSettings();
void DeleteMidiSettings(void* pSettings);

class cMidiSynth : public IMidiSink, public cMixSource {
public:
    // The one synthesiser, at the mixer's rate. Never null.
    static cMidiSynth& Get();

    // The soundfont is loaded (false while it loads).
    bool HasSoundFont() const { return m_bSoundFont.load(); }
    // The load has ended, with or without a soundfont.
    bool IsReady() const { return m_bReady.load(); }
    // Waits for the load to end; returns HasSoundFont.
    bool WaitUntilReady();
    // Stops a load still running at its next step and joins its thread (at
    // close; also run when the process ends).
    static void JoinLoader();

    // The player that is about to play into the synthesiser. A new owner is
    // a track change: what the old one left sounding fades out. Either way a
    // tail still sounding is cut short to its fade, so that the song about
    // to begin starts on a synthesiser reset, with nothing of the old song.
    void SetOwner(const void* pOwner);
    const void* GetOwner() const { return m_pOwner; }
    // The owner goes: what it left sounding fades out. Another player's
    // release leaves the owner playing.
    void ReleaseOwner(const void* pOwner);

    void ShortMessage(uint8_t nStatus, uint8_t nData1, uint8_t nData2) override;
    void SysEx(const uint8_t* pData, uint32_t nLength) override;
    void AllNotesOff() override;
    void FadeOut() override;
    void FadePaused() override;
    void Render(float* pOut, int nFrames, float fGain) override;
    int RenderTail(float* pOut, int nFrames) override;
    // A tail is playing (or waiting for someone to play it).
    bool HasTail() const { return m_nTail != TAIL_NONE; }
    // A tail still dying away goes on to its fade at once.
    void CutTail();
    // Every sound cut at once, and every controller, pedal, program and bend
    // back to its default; any tail is dropped.
    void AllSoundOff();

    // The tail of a song whose player has gone.
    void MixInto(float* pOut, int nFrames, int nRate) override;

private:
    enum : int { TAIL_NONE, TAIL_RELEASE, TAIL_RAMP };

    explicit cMidiSynth(int nRate);
    void Load(int nRate);
    void BeginTail(bool bStop);
    void EndTail();
    // Renders n frames into the work buffers.
    void Synthesise(int nFrames);

    void* m_pSettings = nullptr;
    void* m_pSynth = nullptr;            // set under the mixer's lock once made
    std::atomic<bool> m_bSoundFont{false};
    std::atomic<bool> m_bReady{false};
    std::atomic<bool> m_bStop{false};
    std::mutex m_mxReady;
    std::condition_variable m_cvReady;
    std::thread m_thLoad;
    const void* m_pOwner = nullptr;
    std::vector<float> m_vLeft, m_vRight;
    // The tail: its phase, the frames left of its release and of its fade,
    // and the gain the song played at.
    int m_nTail = TAIL_NONE;
    int m_nReleaseLeft = 0;
    int m_nRampLeft = 0;
    int m_nRampFrames = 1;
    int m_nReleaseFrames = 0;
    int m_nFlushFrames = 0;         // the longest run unheard after a tail
    float m_fGain = 1.0f;
    // The tail ends in a reset (a stop), not only in silence (a pause).
    bool m_bResetAfterTail = false;
    // Something was rendered since the synthesiser last fell silent.
    bool m_bSounded = false;
    // Everything synthesised passes it, before the song's volume: a song of
    // many voices is held below full scale, and every volume is heard as
    // that part of the song at full.
    cPeakLimiter m_Limiter;
};
