/*
 * Mixes wave voices, music sources and fade tails into interleaved stereo float frames. Voices
 * live in slots, and CreateVoice reuses the first free one, so a live id keeps its slot. Stopping
 * or releasing a voice that is playing renders its next fade-length frames into a tail. Render
 * plays each tail once and then drops it. Render zeroes the output, adds playing voices, then
 * sources, then tails, and clamps every sample to [-1, 1].
 */
#include "sound/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float VolumeToGain(int nVolume)
{
    // -10000 gives exact silence rather than 10^-5. Example: -2000 gives 0.1, and -600 gives about
    // 0.5.
    if (nVolume <= MIX_VOLUME_MIN) return 0.0f;
    if (nVolume >= MIX_VOLUME_MAX) return 1.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(nVolume) / 2000.0));
}

// A rate of 0 or less becomes 44100. The fade length is computed in 64 bits and is at least 1
// frame: 44100 * 20 / 1000 = 882.
cAudioMixer::cAudioMixer(int nRate)
    : m_nRate(nRate > 0 ? nRate : 44100),
      m_nStopFadeFrames(std::max(1, static_cast<int>(static_cast<int64_t>(m_nRate) * MIX_STOP_FADE_MS / 1000)))
{
}

cAudioMixer::MIXVOICE* cAudioMixer::Voice(int nVoice)
{
    // An out-of-range id or a free slot yields null, which is how every public call ignores ids
    // that do not exist.
    if (nVoice < 0 || static_cast<size_t>(nVoice) >= m_vVoice.size()) return nullptr;
    MIXVOICE& v = m_vVoice[static_cast<size_t>(nVoice)];
    return v.bUsed ? &v : nullptr;
}

const cAudioMixer::MIXVOICE* cAudioMixer::Voice(int nVoice) const
{
    if (nVoice < 0 || static_cast<size_t>(nVoice) >= m_vVoice.size()) return nullptr;
    const MIXVOICE& v = m_vVoice[static_cast<size_t>(nVoice)];
    return v.bUsed ? &v : nullptr;
}

int cAudioMixer::CreateVoice(std::shared_ptr<const MIXSAMPLES> pSamples)
{
    if (!pSamples || pSamples->nRate <= 0 || pSamples->nChannels < 1 || pSamples->nChannels > 2) return -1;
    // vData must hold nFrames * nChannels floats, so MixVoice never reads past the end.
    if (pSamples->vData.size() < static_cast<size_t>(pSamples->nFrames) * static_cast<size_t>(pSamples->nChannels)) return -1;
    size_t i = 0;
    while (i < m_vVoice.size() && m_vVoice[i].bUsed) ++i;
    if (i == m_vVoice.size()) {
        // The cap keeps every slot index representable as an int id.
        if (m_vVoice.size() >= 0x7FFFFFFF) return -1;
        m_vVoice.emplace_back();
    }
    MIXVOICE& v = m_vVoice[i];
    // The slot starts stopped, not looping, at position 0, with volume 0 and gain 1.
    v = MIXVOICE{};
    v.pSamples = std::move(pSamples);
    v.bUsed = true;
    return static_cast<int>(i);
}

int cAudioMixer::DuplicateVoice(int nVoice)
{
    const MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return -1;
    // The copy shares the original's sample buffer. Only the volume is carried over, so the
    // duplicate starts at position 0 and does not loop.
    std::shared_ptr<const MIXSAMPLES> pSamples = p->pSamples;
    int nVolume = p->nVolume;
    int nNew = CreateVoice(pSamples);
    // A duplicate starts with the parameters of its original, stopped.
    if (nNew >= 0) SetVoiceVolume(nNew, nVolume);
    return nNew;
}

void cAudioMixer::ReleaseVoice(int nVoice)
{
    MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return;
    // The tail is taken before the reset. The reset clears bUsed, which frees the id for the next
    // CreateVoice.
    LeaveTail(*p);
    *p = MIXVOICE{};
}

bool cAudioMixer::HasVoice(int nVoice) const
{
    return Voice(nVoice) != nullptr;
}

void cAudioMixer::PlayVoice(int nVoice, bool bLoop)
{
    MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return;
    p->bPlaying = true;
    p->bLoop = bLoop;
}

// Mend: a voice stopped while it sounds (by the game, by a new play of its
// sound restarting it, or released) fades out over MIX_STOP_FADE_MS rather
// than stopping on the sample, which clicks.
void cAudioMixer::StopVoice(int nVoice)
{
    MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return;
    // LeaveTail checks bPlaying, so it must run before the flag is cleared.
    LeaveTail(*p);
    p->bPlaying = false;
}

void cAudioMixer::LeaveTail(const MIXVOICE& v)
{
    if (!v.bPlaying) return;
    // The tail is mixed from a copy, so the voice's own position is not advanced by it.
    MIXVOICE copy = v;
    // The buffer starts at zero because MixVoice adds into it.
    std::vector<float> vFrames(2 * static_cast<size_t>(m_nStopFadeFrames), 0.0f);
    MixVoice(copy, vFrames.data(), m_nStopFadeFrames);
    AddFadedTail(std::move(vFrames));
}

void cAudioMixer::AddFadedTail(std::vector<float> vFrames)
{
    const size_t n = vFrames.size() / 2;
    if (n == 0) return;
    // From just below full to nothing at the last frame.
    for (size_t i = 0; i < n; ++i) {
        // With n = 882, the first frame keeps 881/882 of its level and the last frame is 0.
        const float fGain = static_cast<float>(n - 1 - i) / static_cast<float>(n);
        vFrames[2 * i] *= fGain;
        vFrames[2 * i + 1] *= fGain;
    }
    // When the list is full, only the newest 255 tails are kept, so after the push there are
    // exactly MIX_MAX_TAILS.
    if (m_vTail.size() >= MIX_MAX_TAILS) m_vTail.erase(m_vTail.begin(), m_vTail.end() - (MIX_MAX_TAILS - 1));
    m_vTail.push_back(MIXTAIL{std::move(vFrames), 0});
}

void cAudioMixer::SetVoicePosition(int nVoice, uint32_t nFrame)
{
    MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return;
    uint32_t nMax = p->pSamples->nFrames;
    // The position is clamped to the end. A voice set to nFrames stops on its next mix, or wraps
    // to 0 if it loops.
    p->nPos = static_cast<uint64_t>(std::min(nFrame, nMax)) << 32;
}

bool cAudioMixer::IsVoicePlaying(int nVoice) const
{
    const MIXVOICE* p = Voice(nVoice);
    return p != nullptr && p->bPlaying;
}

void cAudioMixer::SetVoiceVolume(int nVoice, int nVolume)
{
    MIXVOICE* p = Voice(nVoice);
    if (p == nullptr) return;
    p->nVolume = std::clamp(nVolume, MIX_VOLUME_MIN, MIX_VOLUME_MAX);
    p->fGain = VolumeToGain(p->nVolume);
}

int cAudioMixer::GetVoiceVolume(int nVoice) const
{
    const MIXVOICE* p = Voice(nVoice);
    return p != nullptr ? p->nVolume : 0;
}

int cAudioMixer::GetVoiceCount() const
{
    int n = 0;
    for (const MIXVOICE& v : m_vVoice) n += v.bUsed ? 1 : 0;
    return n;
}

void cAudioMixer::AddSource(cMixSource* pSource)
{
    if (pSource == nullptr) return;
    // A source already in the list is not added twice.
    if (std::find(m_vSource.begin(), m_vSource.end(), pSource) == m_vSource.end()) m_vSource.push_back(pSource);
}

void cAudioMixer::RemoveSource(cMixSource* pSource)
{
    m_vSource.erase(std::remove(m_vSource.begin(), m_vSource.end(), pSource), m_vSource.end());
}

// Adds one voice into the output, resampled from its own rate by linear
// interpolation. At equal rates every output frame is exactly a source frame.
void cAudioMixer::MixVoice(MIXVOICE& v, float* pOut, int nFrames)
{
    const MIXSAMPLES& s = *v.pSamples;
    // A voice with no frames stops at once.
    if (s.nFrames == 0) {
        v.bPlaying = false;
        return;
    }
    // The step is the source rate over the output rate in 32.32 fixed point. Example: 22050 into
    // 44100 gives 0x80000000, half a source frame per output frame.
    const uint64_t nStep = (static_cast<uint64_t>(static_cast<uint32_t>(s.nRate)) << 32) / static_cast<uint64_t>(m_nRate);
    const uint64_t nEnd = static_cast<uint64_t>(s.nFrames) << 32;
    const float* d = s.vData.data();
    const float fGain = v.fGain;
    for (int i = 0; i < nFrames; ++i) {
        if (v.nPos >= nEnd) {
            if (!v.bLoop) {
                v.bPlaying = false;
                return;
            }
            // A looping voice wraps and keeps its fractional part.
            v.nPos %= nEnd;
        }
        uint32_t k = static_cast<uint32_t>(v.nPos >> 32);
        // At the last frame, a looping voice interpolates toward frame 0, and a one-shot voice
        // holds its last value.
        uint32_t k1 = k + 1 < s.nFrames ? k + 1 : (v.bLoop ? 0 : k);
        uint32_t nFrac = static_cast<uint32_t>(v.nPos & 0xFFFFFFFFu);
        float l, r;
        if (s.nChannels == 1) {
            float a = d[k];
            // nFrac / 2^32 is the interpolation weight t in [0, 1).
            if (nFrac != 0) a += (d[k1] - a) * static_cast<float>(nFrac * (1.0 / 4294967296.0));
            l = r = a;
        } else {
            l = d[2 * static_cast<size_t>(k)];
            r = d[2 * static_cast<size_t>(k) + 1];
            if (nFrac != 0) {
                float t = static_cast<float>(nFrac * (1.0 / 4294967296.0));
                l += (d[2 * static_cast<size_t>(k1)] - l) * t;
                r += (d[2 * static_cast<size_t>(k1) + 1] - r) * t;
            }
        }
        pOut[2 * i] += l * fGain;
        pOut[2 * i + 1] += r * fGain;
        v.nPos += nStep;
    }
}

void cAudioMixer::Render(float* pOut, int nFrames)
{
    if (pOut == nullptr || nFrames <= 0) return;
    // The output is zeroed first because every stage adds into it.
    std::memset(pOut, 0, sizeof(float) * 2 * static_cast<size_t>(nFrames));
    std::lock_guard<std::mutex> lock(m_Lock);
    for (MIXVOICE& v : m_vVoice) {
        // A silent voice still advances, as a buffer playing at -10000 does.
        if (v.bUsed && v.bPlaying) MixVoice(v, pOut, nFrames);
    }
    // Sources receive the output rate and resample on their own.
    for (cMixSource* p : m_vSource) p->MixInto(pOut, nFrames, m_nRate);
    for (MIXTAIL& t : m_vTail) {
        const size_t nLeft = t.vFrames.size() / 2 - t.nPos;
        // A tail plays from where it stopped, at most nFrames frames per call.
        const size_t n = std::min(nLeft, static_cast<size_t>(nFrames));
        for (size_t i = 0; i < 2 * n; ++i) pOut[i] += t.vFrames[2 * t.nPos + i];
        t.nPos += n;
    }
    // Tails that have played to their end are removed.
    m_vTail.erase(std::remove_if(m_vTail.begin(), m_vTail.end(),
                                 [](const MIXTAIL& t) { return t.nPos >= t.vFrames.size() / 2; }),
                  m_vTail.end());
    // The clamp is applied after all stages are summed, so only the total is limited.
    for (size_t i = 0; i < 2 * static_cast<size_t>(nFrames); ++i) pOut[i] = std::clamp(pOut[i], -1.0f, 1.0f);
    m_nFramesRendered += static_cast<uint64_t>(nFrames);
}
