#include "sound/OggPlayer.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/Log.h"
#include "platform/FileSystem.h"
#include "sound/AudioSystem.h"

struct OGGSTREAM {
    std::string strFile;        // the name given, for the report
    std::vector<uint8_t> vData;
    size_t nPos = 0;
    OggVorbis_File vf;
    bool bOpen = false;
    // The decoder failed on this stream (a stream whose set-up it could not
    // build): nothing is decoded from it again, for a second try would
    // decode with the half-built set-up the first one left behind.
    bool bBroken = false;
    // The report has named damage in this file (a line each is enough).
    bool bDamageNamed = false;
    int nRate = 0;
    ~OGGSTREAM()
    {
        if (bOpen) ov_clear(&vf);
    }
};

namespace {

constexpr size_t OGG_FILE_MAX = 0x7FFFFFFF;
constexpr int OGG_DECODE_FRAMES = 1024;

size_t MemRead(void* pDst, size_t nSize, size_t nCount, void* pSource)
{
    OGGSTREAM* s = static_cast<OGGSTREAM*>(pSource);
    if (nSize == 0) return 0;
    size_t nLeft = s->vData.size() - s->nPos;
    size_t nItems = std::min(nCount, nLeft / nSize);
    if (nItems == 0) return 0;   // an empty file has no bytes to copy from
    std::memcpy(pDst, s->vData.data() + s->nPos, nItems * nSize);
    s->nPos += nItems * nSize;
    return nItems;
}

int MemSeek(void* pSource, ogg_int64_t nOffset, int nWhence)
{
    OGGSTREAM* s = static_cast<OGGSTREAM*>(pSource);
    int64_t nBase = 0;
    if (nWhence == SEEK_CUR) nBase = static_cast<int64_t>(s->nPos);
    else if (nWhence == SEEK_END) nBase = static_cast<int64_t>(s->vData.size());
    else if (nWhence != SEEK_SET) return -1;
    if ((nOffset > 0 && nBase > INT64_MAX - nOffset)) return -1;
    int64_t nNew = nBase + nOffset;
    if (nNew < 0 || static_cast<uint64_t>(nNew) > s->vData.size()) return -1;
    s->nPos = static_cast<size_t>(nNew);
    return 0;
}

long MemTell(void* pSource)
{
    return static_cast<long>(static_cast<OGGSTREAM*>(pSource)->nPos);
}

// What the decoder's open said, in the report's words.
const char* OpenErrorText(int nError)
{
    switch (nError) {
    case OV_ENOTVORBIS: return "Ogg Vorbisのデータがない";
    case OV_EVERSION: return "対応していないVorbisの版";
    case OV_EBADHEADER: return "ヘッダが不正";
    case OV_EREAD: return "読み込みに失敗";
    default: return "Ogg Vorbisとして読めない";
    }
}

// The pages of a file, checked before it plays: the first bytes that belong
// to no whole page with a right checksum, or a page out of its stream's
// sequence: missing, repeated or gone back (the decoder skips such a
// place); and whether the file
// ends before its last stream's last page (a file cut short).
struct OGGPAGESCAN {
    size_t nDamageAt = SIZE_MAX;   // where the first damage lies
    size_t nWholeEnd = 0;          // the end of the last whole page
    bool bEnded = false;           // the last page read ends its stream
};

OGGPAGESCAN ScanPages(const std::vector<uint8_t>& v)
{
    constexpr size_t CHUNK = 65536;
    struct STREAMPAGE {
        int nSerial;
        long nPage;
    };
    OGGPAGESCAN scan;
    std::vector<STREAMPAGE> vLast;
    ogg_sync_state oy;
    ogg_sync_init(&oy);
    size_t nFed = 0;
    size_t nAt = 0;      // the file offset of the next byte the sync looks at
    for (;;) {
        ogg_page og;
        const long r = ogg_sync_pageseek(&oy, &og);
        if (r == 0) {
            if (nFed == v.size()) break;
            const size_t n = std::min(CHUNK, v.size() - nFed);
            char* p = ogg_sync_buffer(&oy, static_cast<long>(n));
            if (p == nullptr) break;
            std::memcpy(p, v.data() + nFed, n);
            ogg_sync_wrote(&oy, static_cast<long>(n));
            nFed += n;
            continue;
        }
        if (r < 0) {
            scan.nDamageAt = std::min(scan.nDamageAt, nAt);
            nAt += static_cast<size_t>(-r);
            continue;
        }
        const int nSerial = ogg_page_serialno(&og);
        const long nPage = ogg_page_pageno(&og);
        auto it = std::find_if(vLast.begin(), vLast.end(), [&](const STREAMPAGE& s) { return s.nSerial == nSerial; });
        if (it == vLast.end()) {
            vLast.push_back(STREAMPAGE{nSerial, nPage});
            if (!ogg_page_bos(&og)) scan.nDamageAt = std::min(scan.nDamageAt, nAt);
        } else {
            if (nPage != it->nPage + 1) scan.nDamageAt = std::min(scan.nDamageAt, nAt);
            it->nPage = nPage;
        }
        scan.bEnded = ogg_page_eos(&og) != 0;
        nAt += static_cast<size_t>(r);
        scan.nWholeEnd = nAt;
    }
    ogg_sync_clear(&oy);
    return scan;
}

// One line in the report for each kind of damage the pages show; the file
// still plays what it holds.
void ReportDamage(OGGSTREAM& s)
{
    const OGGPAGESCAN scan = ScanPages(s.vData);
    const char* pszFile = s.strFile.c_str();
    if (scan.nDamageAt != SIZE_MAX) {
        WriteReport("Ogg %s Init データが不正 (%zu バイト目): 読めない部分を読み飛ばします", pszFile, scan.nDamageAt);
        s.bDamageNamed = true;
    }
    if (scan.nWholeEnd < s.vData.size() || !scan.bEnded) {
        WriteReport("Ogg %s Init ファイルが途中で切れている (%zu バイト): あるところまでを再生します", pszFile,
                    s.vData.size());
        s.bDamageNamed = true;
    }
}

}  // namespace

cOggVoice::cOggVoice(cAudioMixer& mixer) : m_Mixer(mixer)
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    m_Mixer.AddSource(this);
}

cOggVoice::~cOggVoice()
{
    std::unique_ptr<OGGSTREAM> pOld;
    {
        std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
        StopFading();
        m_Mixer.RemoveSource(this);
        pOld = std::move(m_pStream);
    }
}

// A file that cannot be played is refused with its reason in the report; a
// damaged one that can is named there too, and plays.
bool cOggVoice::Open(const char* szFile)
{
    if (szFile == nullptr || szFile[0] == 0) return false;
    auto pNew = std::make_unique<OGGSTREAM>();
    pNew->strFile = szFile;
    if (!FsReadFile(szFile, pNew->vData, OGG_FILE_MAX)) {
        WriteReport("Ogg %s Create ファイルが開けません", szFile);
        return false;
    }
    ov_callbacks cb;
    cb.read_func = &MemRead;
    cb.seek_func = &MemSeek;
    cb.close_func = nullptr;
    cb.tell_func = &MemTell;
    const int nOpen = ov_open_callbacks(pNew.get(), &pNew->vf, nullptr, 0, cb);
    if (nOpen != 0) {
        WriteReport("Ogg %s Init %s", szFile, pNew->vData.empty() ? "空のファイル" : OpenErrorText(nOpen));
        return false;
    }
    pNew->bOpen = true;
    vorbis_info* pInfo = ov_info(&pNew->vf, -1);
    if (pInfo == nullptr || pInfo->rate <= 0 || pInfo->rate > 1000000 || pInfo->channels < 1) {
        WriteReport("Ogg %s Init 対応していない形式 (%ld Hz, %d チャンネル)", szFile, pInfo != nullptr ? pInfo->rate : 0L,
                    pInfo != nullptr ? pInfo->channels : 0);
        return false;
    }
    pNew->nRate = static_cast<int>(pInfo->rate);
    // Builds the first stream's decoder now, so that a file whose set-up
    // cannot be built is refused here rather than failing while it plays.
    if (ov_pcm_seek(&pNew->vf, 0) != 0) {
        WriteReport("Ogg %s Init %s", szFile, OpenErrorText(OV_EBADHEADER));
        return false;
    }
    ReportDamage(*pNew);

    std::unique_ptr<OGGSTREAM> pOld;
    {
        std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
        StopFading();
        pOld = std::move(m_pStream);
        m_pStream = std::move(pNew);
        m_bPlaying = false;
        m_vBuf.clear();
        m_nBufFrames = 0;
        m_nPos = 0;
        m_bEnded = false;
    }
    return true;
}

void cOggVoice::Play()
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    if (!m_pStream) return;
    if (m_bEnded && !m_pStream->bBroken && (m_nPos >> 32) >= m_nBufFrames) {
        ov_pcm_seek(&m_pStream->vf, 0);
        m_vBuf.clear();
        m_nBufFrames = 0;
        m_nPos = 0;
        m_bEnded = false;
    }
    m_bPlaying = true;
}

void cOggVoice::Stop()
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    StopFading();
}

// Mend: a song stopped while it sounds (a stop, a new song, music set off,
// the player going) is not cut on the sample, which clicks: what it would
// play next fades out over MIX_STOP_FADE_MS in the mixer, then nothing of
// it is left. Played again, it goes on after that tail.
void cOggVoice::StopFading()
{
    if (m_bPlaying && m_pStream) {
        const int n = m_Mixer.GetStopFadeFrames();
        std::vector<float> vTail(2 * static_cast<size_t>(n), 0.0f);
        MixInto(vTail.data(), n, m_Mixer.GetRate());
        m_Mixer.AddFadedTail(std::move(vTail));
    }
    m_bPlaying = false;
}

void cOggVoice::Discard()
{
    std::unique_ptr<OGGSTREAM> pOld;
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    StopFading();
    pOld = std::move(m_pStream);
    m_bPlaying = false;
    m_vBuf.clear();
    m_nBufFrames = 0;
    m_nPos = 0;
    m_bEnded = false;
}

void cOggVoice::SetLoop(int nCount)
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    m_nLoop = std::max(nCount, 0);
}

void cOggVoice::SetVolume(float fVolume)
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
}

bool cOggVoice::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    return m_bPlaying;
}

bool cOggVoice::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_Mixer.GetLock());
    return m_pStream != nullptr;
}

// Appends decoded frames; at the end of the stream seeks back to its start
// while repeats are left. False when nothing more will come.
bool cOggVoice::Decode()
{
    if (!m_pStream || m_bEnded || m_pStream->bBroken) return false;
    bool bRewound = false;
    for (;;) {
        float** ppPcm = nullptr;
        int nLink = 0;
        long n = ov_read_float(&m_pStream->vf, &ppPcm, OGG_DECODE_FRAMES, &nLink);
        if (n == OV_HOLE) {
            // A place the page check did not find (it names every one it
            // finds before the file plays).
            if (!m_pStream->bDamageNamed) {
                m_pStream->bDamageNamed = true;
                WriteReport("Ogg %s Play データが不正 (%lld サンプル目): 読めない部分を読み飛ばします",
                            m_pStream->strFile.c_str(), static_cast<long long>(ov_pcm_tell(&m_pStream->vf)));
            }
            continue;
        }
        if (n > 0) {
            vorbis_info* pInfo = ov_info(&m_pStream->vf, nLink);
            int nCh = pInfo != nullptr ? pInfo->channels : 1;
            size_t nOld = m_vBuf.size();
            m_vBuf.resize(nOld + 2 * static_cast<size_t>(n));
            for (long i = 0; i < n; ++i) {
                float l = ppPcm[0][i];
                float r = nCh > 1 ? ppPcm[1][i] : l;
                m_vBuf[nOld + 2 * static_cast<size_t>(i)] = l;
                m_vBuf[nOld + 2 * static_cast<size_t>(i) + 1] = r;
            }
            m_nBufFrames += static_cast<size_t>(n);
            return true;
        }
        if (n < 0) {
            // Not a gap but a failure (a later stream's set-up that cannot
            // be built, a read error): what was decoded plays out, and the
            // stream is not touched again.
            m_pStream->bBroken = true;
            m_bEnded = true;
            WriteReport("Ogg %s Play データが不正 (%lld サンプル目): 以降を再生しません", m_pStream->strFile.c_str(),
                        static_cast<long long>(ov_pcm_tell(&m_pStream->vf)));
            return false;
        }
        // The end.
        if (m_nLoop > 0 && !bRewound && ov_pcm_seek(&m_pStream->vf, 0) == 0) {
            if (m_nLoop != OGG_LOOP_FOREVER) --m_nLoop;
            bRewound = true;   // a pass that gives no frame at all ends here
            continue;
        }
        m_bEnded = true;
        return false;
    }
}

void cOggVoice::MixInto(float* pOut, int nFrames, int nRate)
{
    if (!m_bPlaying || !m_pStream || nRate <= 0) return;
    const uint64_t nStep = (static_cast<uint64_t>(static_cast<uint32_t>(m_pStream->nRate)) << 32) / static_cast<uint64_t>(nRate);
    for (int i = 0; i < nFrames; ++i) {
        size_t k = static_cast<size_t>(m_nPos >> 32);
        while (k + 1 >= m_nBufFrames && Decode()) {
        }
        if (k >= m_nBufFrames) {
            m_bPlaying = false;
            break;
        }
        size_t k1 = k + 1 < m_nBufFrames ? k + 1 : k;
        uint32_t nFrac = static_cast<uint32_t>(m_nPos & 0xFFFFFFFFu);
        float l = m_vBuf[2 * k];
        float r = m_vBuf[2 * k + 1];
        if (nFrac != 0) {
            float t = static_cast<float>(nFrac * (1.0 / 4294967296.0));
            l += (m_vBuf[2 * k1] - l) * t;
            r += (m_vBuf[2 * k1 + 1] - r) * t;
        }
        pOut[2 * i] += l * m_fVolume;
        pOut[2 * i + 1] += r * m_fVolume;
        m_nPos += nStep;
        // Drop what has been played. A step of more than a frame (a file of
        // more than twice the output rate) can pass the frames decoded so
        // far: only those are dropped, and the rest of the step waits for
        // the next decode.
        size_t nDone = std::min(static_cast<size_t>(m_nPos >> 32), m_nBufFrames);
        if (nDone >= 4096) {
            m_vBuf.erase(m_vBuf.begin(), m_vBuf.begin() + static_cast<std::ptrdiff_t>(2 * nDone));
            m_nBufFrames -= nDone;
            m_nPos -= static_cast<uint64_t>(nDone) << 32;
        }
    }
}

cVoxPlayer::~cVoxPlayer()
{
    Release();
}

bool cVoxPlayer::Load()
{
    m_bLoaded = true;
    return true;
}

bool cVoxPlayer::CreatePlayers(int nCount)
{
    m_vPlayer.clear();
    m_nPlaying = -1;
    if (!m_bLoaded || nCount < 0 || nCount > 64) return false;
    for (int i = 0; i < nCount; ++i) m_vPlayer.push_back(std::make_unique<cOggVoice>(GetAudioMixer()));
    return true;
}

bool cVoxPlayer::PlayOgg(int nChannel, const OGGFILEDATA* pSlot, int bLoop, int nVolume)
{
    // Mend: whatever plays stops first, also when there is nothing to play
    // (an empty name): the channel is given up here, so were it left
    // playing, nothing could stop it later.
    StopPlaying();
    if (pSlot == nullptr || pSlot->szFileName[0] == 0 || nChannel < 0 || nChannel >= GetCount()) {
        m_nPlaying = -1;
        return false;
    }
    cOggVoice& v = *m_vPlayer[static_cast<size_t>(nChannel)];
    v.Discard();
    char szName[260];
    std::memcpy(szName, pSlot->szFileName, sizeof(szName));
    szName[sizeof(szName) - 1] = 0;
    if (!v.Open(szName)) {
        m_nPlaying = -1;
        return false;
    }
    // Mend: every song gets its own volume, 100 or more full volume; a song
    // at 100 no longer keeps the volume the song before it left on the
    // player object (a quiet song would make the next one quiet too).
    v.SetVolume(static_cast<float>(std::clamp(nVolume, 0, 100)) / 100.0f);
    v.SetLoop(bLoop ? OGG_LOOP_FOREVER : 0);
    v.Play();
    m_nPlaying = nChannel;
    return true;
}

void cVoxPlayer::StopPlaying()
{
    if (m_nPlaying >= 0 && m_nPlaying < GetCount()) m_vPlayer[static_cast<size_t>(m_nPlaying)]->Stop();
}

void cVoxPlayer::Release()
{
    m_vPlayer.clear();
    m_nPlaying = -1;
    m_bLoaded = false;
}
