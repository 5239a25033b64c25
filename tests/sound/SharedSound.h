#pragma once
// The sound every test of the folder shares: the process's mixer and the one
// synthesiser. A test that played music ends with this, so that nothing it
// left sounding reaches the test after it: the fades of voices and songs
// stopped while they sounded, and the synthesiser's tail (which it plays as
// a source of the mixer of its own once its player has gone).
#include <mutex>

#include "sound/AudioSystem.h"
#include "sound/MidiSynth.h"

namespace soundtest {

inline void SilenceSharedSound()
{
    std::lock_guard<std::mutex> lock(GetAudioMixer().GetLock());
    GetAudioMixer().DropTails();
    cMidiSynth::Get().AllSoundOff();
}

}  // namespace soundtest
