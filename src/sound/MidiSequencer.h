#pragma once
// Plays the merged track of a MIDI file to a synthesiser. Every event's time
// is turned once into a sample position through the tempo map; rendering
// then sends each event when the output reaches its sample, so the song is
// clocked by the frames the mixer pulls.
#include <cstdint>
#include <vector>

#include "sound/SmfFile.h"

// Where the events go: a synthesiser, or a recorder in tests.
class IMidiSink {
public:
    virtual ~IMidiSink() = default;
    // A channel message (0x80..0xEF) with its one or two data bytes.
    virtual void ShortMessage(uint8_t nStatus, uint8_t nData1, uint8_t nData2) = 0;
    // A system-exclusive message, without its F0 and final F7.
    virtual void SysEx(const uint8_t* pData, uint32_t nLength) = 0;
    // Every note let go and the pedals up, every other controller, program
    // and bend left as it is: what sounds dies away in its own release (a
    // song's loop point, where the next pass begins at once).
    virtual void AllNotesOff() = 0;
    // The song has stopped: every note let go and the pedals up, so that
    // what sounds dies away; within a short, bounded tail the rest is faded
    // out, every controller, program and bend goes back to its default, and
    // nothing more is heard. RenderTail plays that tail.
    virtual void FadeOut() = 0;
    // The song is paused: what sounds dies away as at a stop (a paused song
    // is silent, and is not cut off either), but the pedals, controllers and
    // programs stay as the song set them, for it may go on from where it is;
    // the notes it held then sound no more.
    virtual void FadePaused() = 0;
    // Adds nFrames interleaved stereo frames, times fGain, into pOut.
    virtual void Render(float* pOut, int nFrames, float fGain) = 0;
    // Adds what is left of a stopped or paused song's tail, at most nFrames,
    // into pOut; returns the frames it took (0: no tail, nothing added).
    virtual int RenderTail(float* pOut, int nFrames) = 0;
};

enum : int { SEQ_STOPPED = 0, SEQ_PLAYING = 1, SEQ_PAUSED = 2 };

class cMidiSequencer {
public:
    // Takes the song; the file object must outlive the sequencer's use of it.
    void Load(const cSmfFile* pSmf, int nRate);

    void Start(bool bLoop);             // from stopped or paused
    void Pause(IMidiSink* pSink);       // while playing; the sink fades
    void Stop(IMidiSink* pSink);        // rewinds; the sink fades out
    int GetState() const { return m_nState; }
    bool IsLoop() const { return m_bLoop; }
    uint64_t GetPosition() const { return m_nSample; }
    uint64_t GetEndSample() const { return m_nEndSample; }
    uint64_t GetEventSample(size_t i) const { return i < m_vSample.size() ? m_vSample[i] : 0; }

    // Renders up to nFrames: sends the events that fall due and adds the
    // sink's output; returns the frames rendered, which are fewer when the
    // song stops on the way (the sink's tail follows on from there). Paused
    // or stopped, the song renders nothing. At the end of the song a looping
    // song lets its notes go and plays on from its start; any other song
    // stops.
    int Render(float* pOut, int nFrames, IMidiSink& sink, float fGain);

private:
    void Rewind();
    void Dispatch(size_t i, IMidiSink& sink);
    void SendLongEvent(uint8_t nStatus, const uint8_t* pPay, uint32_t nPay, IMidiSink& sink);

    const cSmfFile* m_pSmf = nullptr;
    std::vector<uint64_t> m_vSample;
    uint64_t m_nEndSample = 0;
    size_t m_nNext = 0;
    uint64_t m_nSample = 0;
    int m_nState = SEQ_STOPPED;
    bool m_bLoop = false;
    // A system-exclusive message whose end byte has not come yet.
    std::vector<uint8_t> m_vSysEx;
    bool m_bSysExOpen = false;
};

// Sample positions of the events of a merged song at nRate.
std::vector<uint64_t> ComputeEventSamples(const cSmfFile& smf, int nRate);
