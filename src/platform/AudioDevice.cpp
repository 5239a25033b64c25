#include "platform/AudioDevice.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// ALSA, which SDL's ALSA driver uses, prints its errors to standard error
// ("ALSA lib pcm.c:...: Unknown PCM default", several for every open on a
// machine without a sound card). Its lines are collected here instead, and
// Open hands them to its caller: the first few (which name the cause), and
// how many more there were.
constexpr size_t LIBRARY_LINES_KEPT = 8;

struct LIBRARYLINES {
    std::mutex mtx;
    std::vector<std::string> v;
    int nDropped = 0;
};

LIBRARYLINES& LibraryLines()
{
    static LIBRARYLINES* p = new LIBRARYLINES;   // ALSA may call in while the process ends
    return *p;
}

void CollectAlsaLine(const char* pszFile, int nLine, const char* pszFunction, int nErr, const char* pszFmt, ...)
{
    char szText[512];
    va_list ap;
    va_start(ap, pszFmt);
    std::vsnprintf(szText, sizeof szText, pszFmt ? pszFmt : "", ap);
    va_end(ap);
    char szLine[768];
    std::snprintf(szLine, sizeof szLine, "ALSA %s:%d (%s): %s%s%s", pszFile ? pszFile : "?", nLine,
                  pszFunction ? pszFunction : "?", szText, nErr ? ": " : "", nErr ? snd_strerror(nErr) : "");
    LIBRARYLINES& l = LibraryLines();
    std::lock_guard<std::mutex> lock(l.mtx);
    if (l.v.size() < LIBRARY_LINES_KEPT) l.v.emplace_back(szLine);
    else if (l.nDropped < INT_MAX) l.nDropped++;
}

void CollectLibraryLines()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&CollectAlsaLine); });
}

std::vector<std::string> TakeLibraryLines()
{
    LIBRARYLINES& l = LibraryLines();
    std::lock_guard<std::mutex> lock(l.mtx);
    std::vector<std::string> v;
    v.swap(l.v);
    if (l.nDropped > 0) v.push_back("ALSA: " + std::to_string(l.nDropped) + " more lines");
    l.nDropped = 0;
    return v;
}

}  // namespace

cAudioDevice::~cAudioDevice()
{
    Close();
}

bool cAudioDevice::Open(int nRate, int nFramesPerBuffer, AUDIOPULLPROC pProc, void* pArg)
{
    Close();
    m_strError.clear();
    CollectLibraryLines();
    TakeLibraryLines();   // what came before belongs to no open
    const bool bOpen = OpenDevice(nRate, nFramesPerBuffer, pProc, pArg);
    m_vLibraryLines = TakeLibraryLines();
    return bOpen;
}

bool cAudioDevice::OpenDevice(int nRate, int nFramesPerBuffer, AUDIOPULLPROC pProc, void* pArg)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_strError = SDL_GetError();
        return false;
    }
    m_bSubsystem = true;
    m_pProc = pProc;
    m_pArg = pArg;

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = nRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(nFramesPerBuffer);
    want.callback = &cAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_zero(have);
    // No changes allowed: SDL converts our frames to the device's format.
    m_nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_nDevice == 0) {
        m_strError = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bSubsystem = false;
        m_pProc = nullptr;
        m_pArg = nullptr;
        return false;
    }
    m_nHaveRate = have.freq;
    m_nHaveChannels = have.channels;
    m_nHaveFrames = have.samples;
    SDL_PauseAudioDevice(m_nDevice, 0);
    return true;
}

void cAudioDevice::Close()
{
    if (m_nDevice != 0) {
        // Closing waits for the audio thread to leave the callback.
        SDL_CloseAudioDevice(m_nDevice);
        m_nDevice = 0;
    }
    if (m_bSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bSubsystem = false;
    }
    m_pProc = nullptr;
    m_pArg = nullptr;
}

std::string cAudioDevice::GetDriverName() const
{
    if (m_nDevice == 0) return std::string();
    const char* p = SDL_GetCurrentAudioDriver();
    return p ? std::string(p) : std::string();
}

std::string cAudioDevice::Describe() const
{
    if (m_nDevice == 0) return std::string();
    return GetDriverName() + ", " + std::to_string(m_nHaveRate) + " Hz, " + std::to_string(m_nHaveChannels) +
           " channels, " + std::to_string(m_nHaveFrames) + " frames";
}

void cAudioDevice::Callback(void* pUser, unsigned char* pStream, int nLen)
{
    cAudioDevice* pThis = static_cast<cAudioDevice*>(pUser);
    int nFrames = nLen / static_cast<int>(2 * sizeof(float));
    if (pThis->m_pProc == nullptr || nFrames <= 0) {
        std::memset(pStream, 0, static_cast<size_t>(nLen));
        return;
    }
    pThis->m_pProc(pThis->m_pArg, reinterpret_cast<float*>(pStream), nFrames);
}
