/*
 * Loads wave files into mixer voices and plays them as sound effects. DS_Init takes one hold on
 * the audio device and sets the shared init flag in g_DS. DS_LoadSounds records the caller's two
 * lists and, for each entry that has no buffers yet, calls DS_MakeBuffers. DS_MakeBuffers gets a
 * first voice from DS_CreateBuffer, which reads the file and converts its samples to floats, then
 * duplicates that voice. DS_Play restarts an entry's voices in turn, and DS_Release frees the
 * recorded entries and gives the device hold back.
 */
#include "sound/WaveSound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/Log.h"
#include "sound/AudioSystem.h"
#include "sound/WaveFile.h"

std::vector<SOUNDDATA> vecWave;
std::vector<SOUNDFILE> vecSoundFile;

namespace {

// State shared by every function here. The init flag is atomic so it can be tested before the
// mixer lock is taken; the list pointers are the caller's vectors, not owned, and DS_Release walks
// pSoundData.
struct DSSTATE {
    std::atomic<bool> bInit{false};
    bool bDevice = false;                      // the device hold taken by DS_Init
    std::vector<SOUNDDATA>* pSoundData = nullptr;
    std::vector<SOUNDFILE>* pSoundFile = nullptr;
};

DSSTATE g_DS;

// Assembles three little-endian bytes and sign-extends from bit 23. For example FF FF FF gives
// 0xFFFFFF, and then 0xFFFFFF - 0x1000000 = -1; 00 00 80 gives -8388608.
int32_t SignExtend24(const uint8_t* p)
{
    int32_t v = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16);
    return (v & 0x800000) ? v - 0x1000000 : v;
}

// The samples of a PCM wave as float frames; null when the format cannot be
// played (the sound buffer would not be created).
std::shared_ptr<MIXSAMPLES> ConvertWave(const WAVEDATA& wave)
{
    const WAVEFORMATEX& w = wave.wfx;
    // nBytes is used only after the bit-depth check below has limited it to 1 to 4.
    int nBytes = w.wBitsPerSample / 8;
    if (w.wFormatTag != WAVE_FORMAT_PCM || (w.nChannels != 1 && w.nChannels != 2)) return nullptr;
    if (w.wBitsPerSample != 8 && w.wBitsPerSample != 16 && w.wBitsPerSample != 24 && w.wBitsPerSample != 32) return nullptr;
    // Samples must be packed with no padding; for example 16-bit stereo needs a block of 4.
    if (w.nBlockAlign != w.nChannels * nBytes) return nullptr;
    if (w.nSamplesPerSec < 100 || w.nSamplesPerSec > 200000) return nullptr;
    // A trailing partial sample or frame is dropped. For example, 10 bytes of 16-bit stereo give 5
    // samples and 2 frames, and the last 2 bytes are ignored.
    size_t nSamples = wave.vSamples.size() / static_cast<size_t>(nBytes);
    size_t nFrames = nSamples / w.nChannels;
    if (nFrames == 0 || nFrames > 0xFFFFFFFFu) return nullptr;

    auto p = std::make_shared<MIXSAMPLES>();
    p->nRate = static_cast<int>(w.nSamplesPerSec);
    p->nChannels = w.nChannels;
    p->nFrames = static_cast<uint32_t>(nFrames);
    // Interleaved layout: channel c of frame f sits at f * nChannels + c.
    p->vData.resize(nFrames * w.nChannels);
    const uint8_t* s = wave.vSamples.data();
    for (size_t i = 0; i < p->vData.size(); ++i, s += nBytes) {
        float f = 0.0f;
        switch (nBytes) {
        // 8-bit data is unsigned and centred on 128, so 0 maps to -1.0 and 255 maps to about
        // 0.992.
        case 1: f = static_cast<float>(static_cast<int>(s[0]) - 128) / 128.0f; break;
        case 2: f = static_cast<float>(static_cast<int16_t>(s[0] | s[1] << 8)) / 32768.0f; break;
        case 3: f = static_cast<float>(SignExtend24(s)) / 8388608.0f; break;
        default:
            // The 32-bit value is divided in double and rounded to float only once, because a
            // float cannot hold every 32-bit integer exactly.
            f = static_cast<float>(static_cast<double>(static_cast<int32_t>(
                    static_cast<uint32_t>(s[0]) | static_cast<uint32_t>(s[1]) << 8 | static_cast<uint32_t>(s[2]) << 16 |
                    static_cast<uint32_t>(s[3]) << 24)) / 2147483648.0);
            break;
        }
        p->vData[i] = f;
    }
    return p;
}

// True only when the index is in range and its slot holds a voice id, which is non-negative.
bool BufferExists(const SOUNDDATA* pData, int nIndex)
{
    return pData != nullptr && nIndex >= 0 && static_cast<size_t>(nIndex) < pData->lpBuffers.size() &&
           pData->lpBuffers[static_cast<size_t>(nIndex)] >= 0;
}

}  // namespace

bool DS_IsInit()
{
    return g_DS.bInit.load();
}

// The format arguments are ignored. A second call returns true without taking another device hold,
// and every path returns true.
bool DS_Init(void* /*hWnd*/, int /*nSamplesPerSec*/, int /*nBitsPerSample*/, int /*nChannels*/)
{
    if (g_DS.bInit.load()) return true;
    // Mend: without a device the game goes on silently (logged by the audio
    // system, and said once on standard error) rather than ending at start:
    // sound is not needed to play, and a machine without sound can still run
    // the game.
    g_DS.bDevice = true;
    // This hold is given back by DS_Release only when bDevice shows it was taken here.
    AudioAcquire();
    g_DS.pSoundData = nullptr;
    g_DS.pSoundFile = nullptr;
    g_DS.bInit = true;
    return true;
}

// Pairs entries by index up to the shorter list. Entries that already have buffers are skipped, so
// a repeated call only fills the gaps. A non-zero nVolume overrides each file's own volume. It
// returns 1 even when some entries fail.
int DS_LoadSounds(std::vector<SOUNDDATA>& vecSoundData, std::vector<SOUNDFILE>& vecFile, int nVolume)
{
    g_DS.pSoundData = &vecSoundData;
    g_DS.pSoundFile = &vecFile;
    size_t n = std::min(vecSoundData.size(), vecFile.size());
    for (size_t i = 0; i < n; ++i) {
        if (!vecSoundData[i].lpBuffers.empty()) continue;
        const SOUNDFILE& f = vecFile[i];
        char szName[260];
        // Copies the fixed 260-byte field and forces a terminator, so an unterminated name cannot
        // run past the array.
        std::memcpy(szName, f.szFileName, sizeof(szName));
        szName[sizeof(szName) - 1] = 0;
        // A failed entry is left with no buffers, and the loop goes on to the next one.
        DS_MakeBuffers(&vecSoundData[i], szName, f.nBufferCount, nVolume != 0 ? nVolume : f.nVolume);
    }
    return 1;
}

bool DS_MakeBuffers(SOUNDDATA* pData, const char* szFile, int nCount, int nVolume)
{
    // Before DS_Init, this succeeds without making anything, so loading can go ahead in silence.
    if (!g_DS.bInit.load()) return true;
    if (pData == nullptr || szFile == nullptr) return false;
    DS_FreeBuffers(pData);
    // Mend: an entry asks for at least one buffer (with none, the sound
    // could not be made at all) and at most DS_MAX_BUFFERS (each is a voice
    // of the mixer, and a damaged count must not take them all).
    nCount = std::clamp(nCount, 1, DS_MAX_BUFFERS);
    cAudioMixer& mixer = GetAudioMixer();
    std::vector<int> vBuffers;
    try {
        // Every slot starts at -1, which means "no voice" to BufferExists and DS_Play.
        vBuffers.assign(static_cast<size_t>(nCount), -1);
    } catch (const std::bad_alloc&) {
        WriteReportEC("%sのメモリ確保失敗！", szFile);
        return false;
    }
    // On failure, pData is already empty, because DS_FreeBuffers ran above.
    if (!DS_CreateBuffer(&vBuffers[0], szFile)) return false;
    {
        // The lock covers both the duplication and the publishing step, so no other thread sees a
        // half-built list.
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        for (int i = 1; i < nCount; ++i) {
            vBuffers[static_cast<size_t>(i)] = mixer.DuplicateVoice(vBuffers[0]);
            if (vBuffers[static_cast<size_t>(i)] < 0) {
                // Voices 0 to i-1 are released, the original included, so nothing leaks and pData
                // stays empty.
                for (int k = 0; k < i; ++k) mixer.ReleaseVoice(vBuffers[static_cast<size_t>(k)]);
                WriteReportEC("%sのメモリ共用バッファの生成失敗！", szFile);
                return false;
            }
        }
        pData->lpBuffers = std::move(vBuffers);
        pData->nBufferCount = nCount;
        pData->nNext = 0;
        std::strncpy(pData->szFileName, szFile, sizeof(pData->szFileName) - 1);
        pData->szFileName[sizeof(pData->szFileName) - 1] = 0;
    }
    // Volume 0 keeps the mixer's default. This runs after the lock is released because
    // DS_SetVolume takes the same std::mutex, which is not recursive.
    if (nVolume != 0) {
        for (int i = 0; i < nCount; ++i) DS_SetVolume(pData, i, nVolume, 0);
    }
    return true;
}

bool DS_CreateBuffer(int* pBuffer, const char* szFile)
{
    *pBuffer = -1;
    WAVEDATA wave;
    bool bNamed = false;
    // bNamed reports whether the reader has already logged the failure itself.
    if (!DS_ReadWave(szFile, &wave, &bNamed)) {
        // Mend: a refusal the reader has explained is not named a second
        // time; one line a file.
        if (!bNamed) WriteReport("%s の読み込みに失敗しました！", szFile);
        return false;
    }
    // When the format is refused, pSamples is null and nVoice stays -1, so the failure is reported
    // below as a creation failure.
    std::shared_ptr<MIXSAMPLES> pSamples = ConvertWave(wave);
    int nVoice = -1;
    if (pSamples) {
        cAudioMixer& mixer = GetAudioMixer();
        // Only voice creation is done under the lock; reading and converting the file run outside
        // it.
        std::lock_guard<std::mutex> lock(mixer.GetLock());
        nVoice = mixer.CreateVoice(std::move(pSamples));
    }
    if (nVoice < 0) {
        WriteReportEC("%s生成失敗！", szFile);
        return false;
    }
    *pBuffer = nVoice;
    return true;
}

// Round robin: with 3 buffers, successive calls use voices 0, 1, 2, 0 and so on. The chosen voice
// is stopped and rewound even if it is still sounding; the other buffers are what let plays
// overlap.
void DS_Play(SOUNDDATA* pData, uint32_t dwFlags)
{
    if (!g_DS.bInit.load() || pData == nullptr) return;
    cAudioMixer& mixer = GetAudioMixer();
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    int nCount = static_cast<int>(pData->lpBuffers.size());
    if (nCount == 0) return;
    // Resets an out-of-range cursor, for example one left over after the buffer count changed.
    if (pData->nNext < 0 || pData->nNext >= nCount) pData->nNext = 0;
    int nVoice = pData->lpBuffers[static_cast<size_t>(pData->nNext)];
    if (nVoice < 0) return;
    mixer.StopVoice(nVoice);
    mixer.SetVoicePosition(nVoice, 0);
    mixer.PlayVoice(nVoice, (dwFlags & DSBPLAY_LOOPING) != 0);
    pData->nNext += 1;
    if (pData->nNext >= nCount) pData->nNext = 0;
}

// Returns the volume actually set, or 0 when uninitialised or when the index has no voice. The sum
// is clamped in 64 bits, so a relative change cannot overflow an int before clamping.
int DS_SetVolume(SOUNDDATA* pData, int nIndex, int nVolume, int bRelative)
{
    if (!g_DS.bInit.load()) return 0;
    cAudioMixer& mixer = GetAudioMixer();
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    if (!BufferExists(pData, nIndex)) return 0;
    int nVoice = pData->lpBuffers[static_cast<size_t>(nIndex)];
    int64_t nNew = nVolume;
    if (bRelative) nNew += mixer.GetVoiceVolume(nVoice);
    nNew = std::clamp<int64_t>(nNew, MIX_VOLUME_MIN, MIX_VOLUME_MAX);
    mixer.SetVoiceVolume(nVoice, static_cast<int>(nNew));
    return static_cast<int>(nNew);
}

// Failure also returns 0, which cannot be told apart from a real volume of 0.
int DS_GetVolume(SOUNDDATA* pData, int nIndex)
{
    if (!g_DS.bInit.load()) return 0;
    cAudioMixer& mixer = GetAudioMixer();
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    if (!BufferExists(pData, nIndex)) return 0;
    return mixer.GetVoiceVolume(pData->lpBuffers[static_cast<size_t>(nIndex)]);
}

// Runs without testing the init flag. Voices are released in reverse order, so duplicates go
// before the original they were made from.
void DS_FreeBuffers(SOUNDDATA* pData)
{
    if (pData == nullptr) return;
    cAudioMixer& mixer = GetAudioMixer();
    std::lock_guard<std::mutex> lock(mixer.GetLock());
    // Duplicates first, then the original.
    for (size_t i = pData->lpBuffers.size(); i-- > 0;) mixer.ReleaseVoice(pData->lpBuffers[i]);
    pData->lpBuffers.clear();
    pData->nBufferCount = 0;
    pData->nNext = 0;
}

void DS_Release()
{
    if (!g_DS.bInit.load()) return;
    if (g_DS.pSoundData != nullptr) {
        // Only entries of the list last given to DS_LoadSounds are freed here.
        for (SOUNDDATA& d : *g_DS.pSoundData) DS_FreeBuffers(&d);
    }
    g_DS.bInit = false;
    g_DS.pSoundData = nullptr;
    g_DS.pSoundFile = nullptr;
    // The hold is released only if DS_Init took it. After this, DS_Init can set everything up
    // again.
    if (g_DS.bDevice) {
        g_DS.bDevice = false;
        AudioRelease();
    }
}
