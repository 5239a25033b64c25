#include <gtest/gtest.h>

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "support/TempDir.h"
#include "support/EnvSetting.h"

namespace {

struct PULL {
    std::atomic<int> nCalls{0};
    std::atomic<int> nFrames{0};
};

void Pull(void* pArg, float* pOut, int nFrames)
{
    PULL* p = static_cast<PULL*>(pArg);
    for (int i = 0; i < 2 * nFrames; ++i) pOut[i] = 0.0f;
    p->nFrames = nFrames;
    ++p->nCalls;
}

}  // namespace

// Opens the output device with SDL's dummy driver: the device takes our
// format as asked and pulls frames on its own thread until it is closed.
TEST(AudioDevice, OpensPullsAndClosesWithTheDummyDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PULL pull;
    cAudioDevice device;
    ASSERT_TRUE(device.Open(44100, 512, &Pull, &pull)) << device.GetError();
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetDriverName(), "dummy");
    // Wait (bounded) for the audio thread to ask for frames.
    for (int i = 0; i < 2000 && pull.nCalls.load() == 0; ++i) SDL_Delay(1);
    EXPECT_GT(pull.nCalls.load(), 0);
    EXPECT_EQ(pull.nFrames.load(), 512);
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    int nAfter = pull.nCalls.load();
    SDL_Delay(30);
    EXPECT_EQ(pull.nCalls.load(), nAfter);
    device.Close();    // twice is harmless
}

// ALSA under SDL, with a configuration whose default device names a sound
// card no machine has: each evaluation of it fails through a chain of
// functions, every one of which prints its error (nine lines an evaluation,
// and an open evaluates it more than once), whatever cards the machine has.
// The open fails; of ALSA's lines the first eight are kept, in order, and
// one more line says how many followed. A line ALSA prints between two opens
// belongs to neither, and an open with fewer lines than that has no count.
TEST(AudioDevice, KeepsTheFirstEightLibraryLinesAndCountsTheRest)
{
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("asound.conf", std::string(R"(pcm.default {
    type hw
    card {
        @func refer
        name {
            @func concat
            strings [ "cards." { @func card_driver card { @func card_inum card "mossgrove-no-such-card" } } ]
        }
    }
}
)")));
    ASSERT_TRUE(dir.WriteFile("empty.conf", std::string("\n")));
    std::vector<std::string> vFirst, vSecond, vThird;
    {
        cEnvSetting driver("SDL_AUDIODRIVER", "alsa");
        cEnvSetting config("ALSA_CONFIG_PATH", dir.File("asound.conf"));
        PULL pull;
        cAudioDevice device;
        EXPECT_FALSE(device.Open(44100, 512, &Pull, &pull));
        vFirst = device.GetLibraryLines();
        device.Close();
        // ALSA's own line for a device it does not know, between the opens.
        snd_pcm_t* pPcm = nullptr;
        EXPECT_LT(snd_pcm_open(&pPcm, "mossgrove-no-such-device", SND_PCM_STREAM_PLAYBACK, 0), 0);
        EXPECT_FALSE(device.Open(44100, 512, &Pull, &pull));
        vSecond = device.GetLibraryLines();
        device.Close();
        // A configuration with no device at all: one line, and no count of
        // more.
        cEnvSetting empty("ALSA_CONFIG_PATH", dir.File("empty.conf"));
        snd_config_update_free_global();
        EXPECT_FALSE(device.Open(44100, 512, &Pull, &pull));
        vThird = device.GetLibraryLines();
        device.Close();
        // ALSA keeps the configuration it read; the next user reads its own.
        snd_config_update_free_global();
    }
    ASSERT_EQ(vThird.size(), 1u);
    EXPECT_NE(vThird[0].find("Unknown PCM default"), std::string::npos) << vThird[0];
    for (const std::vector<std::string>& v : {vFirst, vSecond}) {
        std::string strAll;
        for (const std::string& s : v) strAll += s + "\n";
        ASSERT_EQ(v.size(), 9u) << strAll;
        // The cause comes first.
        EXPECT_NE(v[0].find("cannot find card 'mossgrove-no-such-card'"), std::string::npos) << strAll;
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(v[i].rfind("ALSA ", 0), 0u) << strAll;
            EXPECT_EQ(v[i].find("mossgrove-no-such-device"), std::string::npos) << strAll;
        }
        int nMore = 0;
        char szTail[32] = "";
        ASSERT_EQ(std::sscanf(v[8].c_str(), "ALSA: %d more %31s", &nMore, szTail), 2) << strAll;
        EXPECT_STREQ(szTail, "lines");
        EXPECT_GE(nMore, 1) << strAll;
    }
}
