#include "sound/AudioSystem.h"

#include <cstdio>
#include <string>

#include "foundation/Log.h"
#include "platform/AudioDevice.h"

namespace {

struct AUDIOSYSTEM {
    std::mutex lock;          // guards the holds and the device (never taken by the audio thread)
    int nHolds = 0;
    bool bDeviceEnabled = true;
    bool bToldSilent = false; // the player was told that the game is silent
    cAudioDevice device;
};

// Said on standard error once a run, however often the device is tried.
constexpr const char* NO_DEVICE_LINE = "no sound device: playing without sound\n";

AUDIOSYSTEM& System()
{
    // Never destroyed: global objects of other files may release their
    // holds while the process ends.
    static AUDIOSYSTEM* p = new AUDIOSYSTEM;
    return *p;
}

void PullFrames(void* pArg, float* pOut, int nFrames)
{
    static_cast<cAudioMixer*>(pArg)->Render(pOut, nFrames);
}

}  // namespace

cAudioMixer& GetAudioMixer()
{
    static cAudioMixer* p = new cAudioMixer(AUDIO_RATE);
    return *p;
}

bool AudioAcquire()
{
    AUDIOSYSTEM& s = System();
    std::lock_guard<std::mutex> lock(s.lock);
    ++s.nHolds;
    if (!s.device.IsOpen() && s.bDeviceEnabled) {
        const bool bOpen = s.device.Open(AUDIO_RATE, AUDIO_BUFFER_FRAMES, &PullFrames, &GetAudioMixer());
        for (const std::string& strLine : s.device.GetLibraryLines())
            WriteReport("Audio library : %s", strLine.c_str());
        if (bOpen) {
            WriteReport("Audio device : %s", s.device.Describe().c_str());
        } else {
            WriteReport("Audio device : %s; the game is silent", s.device.GetError().c_str());
            if (!s.bToldSilent) {
                s.bToldSilent = true;
                std::fputs(NO_DEVICE_LINE, stderr);
            }
        }
    }
    return s.device.IsOpen();
}

void AudioRelease()
{
    AUDIOSYSTEM& s = System();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.nHolds > 0) --s.nHolds;
    if (s.nHolds == 0) {
        s.device.Close();
        // The tails of sounds stopped on the way out are heard by no one;
        // they must not sound when the device opens again.
        cAudioMixer& mixer = GetAudioMixer();
        std::lock_guard<std::mutex> mixLock(mixer.GetLock());
        mixer.DropTails();
    }
}

bool IsAudioDeviceOpen()
{
    AUDIOSYSTEM& s = System();
    std::lock_guard<std::mutex> lock(s.lock);
    return s.device.IsOpen();
}

std::unique_lock<std::mutex> HoldAudioDeviceSteady()
{
    return std::unique_lock<std::mutex>(System().lock);
}

void SetAudioDeviceEnabled(bool bEnabled)
{
    AUDIOSYSTEM& s = System();
    std::lock_guard<std::mutex> lock(s.lock);
    s.bDeviceEnabled = bEnabled;
    if (!bEnabled) s.device.Close();
}
