/*
 * Plays a MIDI file as a source of the mixer. Each player reads its file, has its sequencer turn
 * event times into samples at the mixer's rate, and registers with the mixer, and each call that
 * touches the sequencer takes the mixer's lock. The shared synthesiser is driven by one stream at
 * a time: a stream that does not own it sends nothing and renders nothing. The set keeps one
 * player per channel and replaces them all on each PlayFile.
 */
#include "sound/MidiStream.h"

#include <algorithm>

#include "sound/AudioSystem.h"
#include "sound/MidiSynth.h"
#include "sound/MusicFile.h"

cMidiStream::cMidiStream(const char* szFile, IMidiSink* pSink, cAudioMixer* pMixer)
    : cSmfFile(szFile),
      m_pMixer(pMixer != nullptr ? pMixer : &GetAudioMixer()),
      m_pSink(pSink),
      m_bSynth(pSink == nullptr)
{
    // Without an image m_bOpen stays false, so Start, Stop, CutTail and GetState do nothing and
    // the destructor leaves the mixer alone.
    if (!HasImage()) return;
    if (m_bSynth) m_pSink = &cMidiSynth::Get();
    // Loading and registering under the mixer's lock keeps the mixer from seeing a half-loaded
    // sequencer.
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    m_Seq.Load(this, m_pMixer->GetRate());
    m_pMixer->AddSource(this);
    m_bOpen = true;
}

cMidiStream::~cMidiStream()
{
    if (!m_bOpen) return;
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    m_pMixer->RemoveSource(this);
    if (m_bSynth) static_cast<cMidiSynth*>(m_pSink)->ReleaseOwner(this);
}

bool cMidiStream::OwnsSink() const
{
    // A sink of its own is always owned; the shared synthesiser is owned only while GetOwner
    // returns this stream.
    return !m_bSynth || static_cast<const cMidiSynth*>(m_pSink)->GetOwner() == this;
}

void cMidiStream::Start(int bLoop)
{
    if (!m_bOpen) return;
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    // Taking the synthesiser over is a track change: what sounded fades out
    // and the synthesiser is reset before this song's first event.
    if (m_bSynth) static_cast<cMidiSynth*>(m_pSink)->SetOwner(this);
    m_Seq.Start(bLoop != 0);
}

void cMidiStream::Stop(int bPause)
{
    if (!m_bOpen) return;
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    // A stream whose synthesiser another song has taken over stops its sequencer without fading
    // the synthesiser, which now plays that other song.
    IMidiSink* pSink = OwnsSink() ? m_pSink : nullptr;
    if (bPause) m_Seq.Pause(pSink);
    else m_Seq.Stop(pSink);
}

void cMidiStream::CutTail()
{
    if (!m_bOpen || !m_bSynth) return;
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    if (OwnsSink()) static_cast<cMidiSynth*>(m_pSink)->CutTail();
}

void cMidiStream::SetVolume(int nVolume)
{
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    // For example, 150 gives 1.0, -5 gives 0.0 and 50 gives 0.5.
    m_fGain = static_cast<float>(std::clamp(nVolume, 0, 100)) / 100.0f;
}

int cMidiStream::GetState() const
{
    if (!m_bOpen) return SEQ_STOPPED;
    std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
    return m_Seq.GetState();
}

// The tail of what played before comes first: a new song begins once it has
// faded (a tail cut short lasts a few milliseconds), a song stopped here is
// followed by its own.
void cMidiStream::MixInto(float* pOut, int nFrames, int /*nRate*/)
{
    if (!OwnsSink() || nFrames <= 0) return;
    // The song waits for the synthesiser still loading its soundfont.
    if (m_bSynth && !static_cast<const cMidiSynth*>(m_pSink)->IsReady()) return;
    // With nFrames 1024 and 300 frames of tail, the sequencer renders 724; if the song stops after
    // 200 of them, the new tail fills from frame 500.
    int nDone = m_pSink->RenderTail(pOut, nFrames);
    if (nDone < nFrames) nDone += m_Seq.Render(pOut + 2 * static_cast<size_t>(nDone), nFrames - nDone, *m_pSink, m_fGain);
    if (nDone < nFrames) m_pSink->RenderTail(pOut + 2 * static_cast<size_t>(nDone), nFrames - nDone);
}

void cMidiStreamSet::SetChannels(int nCount)
{
    Clear();
    // Counts outside 0 to 64 are clamped to that range.
    nCount = std::clamp(nCount, 0, 64);
    m_vecStream.resize(static_cast<size_t>(nCount));
    m_vecStreamParam.assign(static_cast<size_t>(nCount), 0);
}

void cMidiStreamSet::Clear()
{
    m_vecStream.clear();
    m_vecStreamParam.clear();
}

void cMidiStreamSet::StopAll(int bPause)
{
    for (auto& p : m_vecStream) {
        if (p) p->Stop(bPause);
    }
}

void cMidiStreamSet::CutTails()
{
    for (auto& p : m_vecStream) {
        if (p) p->CutTail();
    }
}

cMidiStream* cMidiStreamSet::GetPlayer(int nChannel) const
{
    if (nChannel < 0 || nChannel >= GetCount()) return nullptr;
    return m_vecStream[static_cast<size_t>(nChannel)].get();
}

bool cMidiStreamSet::PlayFile(int nChannel, const char* szFile, int bLoop, int nVolume)
{
    // Every player is paused and deleted before the arguments are checked, so even a failed call
    // leaves every channel empty.
    StopAll(1);
    for (auto& p : m_vecStream) p.reset();
    if (nChannel < 0 || nChannel >= GetCount() || szFile == nullptr) return false;
    if (GetMusicKind(szFile) != MUSIC_MIDI) return false;
    auto p = std::make_unique<cMidiStream>(szFile);
    if (!p->HasImage()) return false;
    p->SetVolume(nVolume);
    p->Start(bLoop);
    m_vecStream[static_cast<size_t>(nChannel)] = std::move(p);
    return true;
}
