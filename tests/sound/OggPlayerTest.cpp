// The Ogg voice against the mixer: files of other rates than the output's.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <vorbis/codec.h>

#include "OggFixture.h"
#include "SharedSound.h"
#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "platform/Clock.h"
#include "sound/AudioMixer.h"
#include "sound/OggPlayer.h"
#include "support/TempDir.h"

using namespace soundtest;

namespace {

// Most of these tests play through a mixer of their own; a player of the
// game's (cVoxPlayer) plays through the process's one, and a song it stops
// leaves its fade there, which no device plays in these tests: it goes with
// the test, not into the next one's output.
class OggPlayer : public testing::Test {
protected:
    void TearDown() override { SilenceSharedSound(); }
};

}  // namespace

// A file far above the output rate moves many of its frames on for each
// frame of output, past the frames decoded so far. It plays to its end,
// loops and ends, with every sample a number within the range.
TEST_F(OggPlayer, FilesFarAboveTheOutputRatePlayThroughAndLoop)
{
    cTempDir dir;
    // Lengths just past the 4096 frames the voice keeps before it drops what
    // was played (the last step then passes the end of all that was
    // decoded), and a long one that drops many times.
    for (size_t nLength : {4100u, 4120u, 40000u}) {
        const std::vector<uint8_t> vOgg = EncodeOgg(Sine(nLength), 1, 44100);
        ASSERT_GT(vOgg.size(), 44u);
        ASSERT_EQ(std::memcmp(vOgg.data() + 28, "\x01vorbis", 7), 0);
        // The rate stands in the identification header, after the packet
        // kind, the name, the version and the channel count.
        for (uint32_t nRate : {96000u, 192000u, 1000000u}) {
            SCOPED_TRACE(testing::Message() << nLength << " frames at " << nRate);
            std::vector<uint8_t> v(vOgg);
            std::memcpy(v.data() + 40, &nRate, 4);
            ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), WithPageChecksums(v)));
            cAudioMixer mixer(44100);
            cOggVoice voice(mixer);
            ASSERT_TRUE(voice.Open("x.ogg"));
            voice.SetLoop(1);
            voice.Play();
            // Two passes, each of nLength * 44100 / rate output frames
            // (1764 for 40000 frames at 1000000).
            const int nPassFrames = static_cast<int>(static_cast<uint64_t>(nLength) * 44100 / nRate);
            std::vector<float> vOut(2 * 256);
            int nRendered = 0;
            while (voice.IsPlaying() && nRendered < 4 * nPassFrames + 4096) {
                std::fill(vOut.begin(), vOut.end(), 0.0f);
                mixer.Render(vOut.data(), 256);
                for (float f : vOut) ASSERT_TRUE(std::isfinite(f) && std::fabs(f) <= 1.0f);
                nRendered += 256;
            }
            EXPECT_FALSE(voice.IsPlaying());
            // Both passes were played (less one render for the rounding).
            EXPECT_GE(nRendered, 2 * nPassFrames - 256);
        }
    }
}

// A stereo file keeps its two channels apart: a sine on the left and
// silence on the right come out so (the right has under a hundredth of the
// left's energy), and swapped they come out swapped.
TEST_F(OggPlayer, StereoFilesKeepTheirRightChannel)
{
    cTempDir dir;
    for (int nLoud : {0, 1}) {
        std::vector<float> v(2 * 20000, 0.0f);
        for (size_t i = 0; i < 20000; ++i)
            v[2 * i + static_cast<size_t>(nLoud)] = 0.4f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        ASSERT_TRUE(WriteBytes(dir.File("s.ogg"), EncodeOgg(v, 2, 44100)));
        cAudioMixer mixer(44100);
        cOggVoice voice(mixer);
        ASSERT_TRUE(voice.Open("s.ogg"));
        voice.Play();
        std::vector<float> vOut(2 * 1024);
        double adEnergy[2] = {0, 0};
        for (int k = 0; k < 12; ++k) {
            mixer.Render(vOut.data(), 1024);
            for (size_t i = 0; i < 1024; ++i)
                for (size_t c = 0; c < 2; ++c) adEnergy[c] += static_cast<double>(vOut[2 * i + c]) * vOut[2 * i + c];
        }
        const size_t nQuiet = static_cast<size_t>(1 - nLoud);
        EXPECT_GT(adEnergy[nLoud], 100.0) << nLoud;
        EXPECT_LT(adEnergy[nQuiet], adEnergy[nLoud] / 100) << nLoud;
    }
}

namespace {

// True when the three headers of v parse but the decoder cannot be set up
// from them (its code books cannot be built): told by the codec library's
// own calls, packet by packet.
bool HeadersParseButCannotBeBuilt(const std::vector<uint8_t>& v)
{
    ogg_sync_state oy;
    ogg_sync_init(&oy);
    char* pBuf = ogg_sync_buffer(&oy, static_cast<long>(v.size()));
    std::memcpy(pBuf, v.data(), v.size());
    ogg_sync_wrote(&oy, static_cast<long>(v.size()));
    ogg_page og;
    ogg_stream_state os;
    bool bStream = false;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    int nHeaders = 0;
    bool bBad = false;
    while (!bBad && nHeaders < 3 && ogg_sync_pageout(&oy, &og) == 1) {
        if (!bStream) {
            ogg_stream_init(&os, ogg_page_serialno(&og));
            bStream = true;
        }
        if (ogg_stream_pagein(&os, &og) != 0) continue;
        ogg_packet op;
        while (nHeaders < 3 && ogg_stream_packetout(&os, &op) == 1) {
            if (vorbis_synthesis_headerin(&vi, &vc, &op) != 0) {
                bBad = true;
                break;
            }
            ++nHeaders;
        }
    }
    bool bResult = false;
    if (!bBad && nHeaders == 3) {
        vorbis_dsp_state vd;
        if (vorbis_synthesis_init(&vd, &vi) != 0) bResult = true;
        else vorbis_dsp_clear(&vd);
    }
    if (bStream) ogg_stream_clear(&os);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ogg_sync_clear(&oy);
    return bResult;
}

}  // namespace

// A file whose headers parse but whose code books cannot be built is
// refused at its opening: every one-byte change of the set-up header that
// makes such a file (found by the codec library itself) is tried.
TEST_F(OggPlayer, AFileWhoseCodeBooksCannotBeBuiltIsRefused)
{
    cTempDir dir;
    const std::vector<uint8_t> vOgg = EncodeOgg(Sine(2000), 1, 22050);
    const size_t nHeaders = HeaderPagesEnd(vOgg);
    ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), vOgg));
    cAudioMixer mixer(44100);
    cOggVoice voice(mixer);
    ASSERT_TRUE(voice.Open("x.ogg"));
    int nFound = 0;
    for (size_t nAt = 0; nAt < nHeaders; ++nAt)
        for (uint8_t byValue : {uint8_t{0x01}, uint8_t{0xFF}}) {
            if (vOgg[nAt] == byValue) continue;
            std::vector<uint8_t> v(vOgg);
            v[nAt] = byValue;
            v = WithPageChecksums(v);
            if (!HeadersParseButCannotBeBuilt(v)) continue;
            ++nFound;
            ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), v));
            voice.Discard();
            EXPECT_FALSE(voice.Open("x.ogg")) << "byte " << nAt << " set to " << int{byValue};
        }
    EXPECT_GT(nFound, 0);
}

// A file that cannot be played is refused with its reason in the report; a
// damaged one plays what it holds, and the report names the file and the
// damage once: a page whose checksum is wrong, or that is missing from the
// sequence, comes twice or goes back in it (where its bytes begin), or the
// file cut short.
TEST_F(OggPlayer, DamagedFilesAreNamedInTheReport)
{
    cTempDir dir;
    // Noise, which takes many pages (four seconds of it).
    std::vector<float> vNoise(4 * 44100);
    uint32_t nSeed = 1;
    for (float& f : vNoise) {
        nSeed = nSeed * 1103515245u + 12345u;
        f = 0.3f * (static_cast<float>(nSeed >> 16 & 0x7FFF) / 16384.0f - 1.0f);
    }
    const std::vector<uint8_t> vOgg = EncodeOgg(vNoise, 1, 44100);
    const std::vector<size_t> vPage = PageStarts(vOgg);
    ASSERT_GE(vPage.size(), 7u);            // two header pages and several of sound
    auto Without = [&](size_t nPage) {
        std::vector<uint8_t> v(vOgg.begin(), vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage]));
        if (nPage + 1 < vPage.size()) v.insert(v.end(), vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage + 1]), vOgg.end());
        return v;
    };
    auto Page = [&](size_t nPage) {
        return std::vector<uint8_t>(vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage]),
                                    vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage + 1]));
    };
    auto Head = [&](size_t nPage) {
        return std::vector<uint8_t>(vOgg.begin(), vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage]));
    };
    auto Tail = [&](size_t nPage) {
        return std::vector<uint8_t>(vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[nPage]), vOgg.end());
    };
    // Page 3 twice: the second copy begins where page 4 began.
    const std::vector<uint8_t> vTwice = Join({Head(4), Page(3), Tail(4)});
    // Pages 3 and 4 swapped: page 4 comes where page 3 began, then 3 goes back.
    const std::vector<uint8_t> vBackward = Join({Head(3), Page(4), Page(3), Tail(5)});
    std::vector<uint8_t> vFlipped(vOgg);
    vFlipped[vPage[3] + 100] ^= 0x5A;       // inside the second page of sound
    const std::string strSize = std::to_string(vOgg.size() / 2);
    struct CASE {
        const char* pszName;
        std::vector<uint8_t> v;     // empty with bWrite false: no file
        bool bWrite;
        bool bOpens;
        std::string strLog;
    } aCases[] = {
        {"whole", vOgg, true, true, ""},
        {"missing", {}, false, false, U8(u8"Ogg x.ogg Create ファイルが開けません\n")},
        {"empty", {}, true, false, U8(u8"Ogg x.ogg Init 空のファイル\n")},
        {"not Ogg Vorbis", std::vector<uint8_t>(300, 0xFF), true, false, U8(u8"Ogg x.ogg Init Ogg Vorbisのデータがない\n")},
        {"a page of sound whose checksum is wrong", vFlipped, true, true,
         U8(u8"Ogg x.ogg Init データが不正 (") + std::to_string(vPage[3]) + U8(u8" バイト目): 読めない部分を読み飛ばします\n")},
        {"a page of sound missing", Without(3), true, true,
         U8(u8"Ogg x.ogg Init データが不正 (") + std::to_string(vPage[3]) + U8(u8" バイト目): 読めない部分を読み飛ばします\n")},
        {"a page of sound twice", vTwice, true, true,
         U8(u8"Ogg x.ogg Init データが不正 (") + std::to_string(vPage[4]) + U8(u8" バイト目): 読めない部分を読み飛ばします\n")},
        {"two pages of sound swapped", vBackward, true, true,
         U8(u8"Ogg x.ogg Init データが不正 (") + std::to_string(vPage[3]) + U8(u8" バイト目): 読めない部分を読み飛ばします\n")},
        {"cut in the middle of a page", std::vector<uint8_t>(vOgg.begin(), vOgg.begin() + static_cast<std::ptrdiff_t>(vOgg.size() / 2)),
         true, true, U8(u8"Ogg x.ogg Init ファイルが途中で切れている (") + strSize + U8(u8" バイト): あるところまでを再生します\n")},
        {"cut after a whole page", std::vector<uint8_t>(vOgg.begin(), vOgg.begin() + static_cast<std::ptrdiff_t>(vPage[4])), true, true,
         U8(u8"Ogg x.ogg Init ファイルが途中で切れている (") + std::to_string(vPage[4]) + U8(u8" バイト): あるところまでを再生します\n")},
    };
    cAudioMixer mixer(44100);
    cOggVoice voice(mixer);
    std::vector<float> vOut(2 * 4096);
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        std::remove(dir.File("x.ogg").c_str());
        if (c.bWrite) {
            ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), c.v));
        }
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        voice.Discard();
        ASSERT_EQ(voice.Open("x.ogg"), c.bOpens);
        if (c.bOpens) {
            // Played through, the damage met is not named a second time.
            voice.Play();
            for (int i = 0; i < 100 && voice.IsPlaying(); ++i) mixer.Render(vOut.data(), 4096);
            EXPECT_FALSE(voice.IsPlaying());
        }
        EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), c.strLog);
    }
}

// A voice played again after its end starts again from the start.
TEST_F(OggPlayer, PlayedAgainAfterItsEndAVoiceStartsAgain)
{
    cTempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), EncodeOgg(Sine(4410), 1, 44100)));
    cAudioMixer mixer(44100);
    cOggVoice voice(mixer);
    ASSERT_TRUE(voice.Open("x.ogg"));
    std::vector<float> vFirst(2 * 8820), vAgain(2 * 8820);
    voice.Play();
    mixer.Render(vFirst.data(), 8820);
    EXPECT_FALSE(voice.IsPlaying());
    voice.Play();
    EXPECT_TRUE(voice.IsPlaying());
    mixer.Render(vAgain.data(), 8820);
    EXPECT_EQ(vAgain, vFirst);
}

// An Ogg file with no sound at all, set to loop, plays nothing and ends: a
// pass that gives no frame is not begun again and again. (A watchdog turns
// a render that never returns into a failure.)
TEST_F(OggPlayer, AFileWithNoSoundEndsEvenWhenItLoops)
{
    cTempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("none.ogg"), EncodeOgg({}, 1, 44100)));
    cAudioMixer mixer(44100);
    cOggVoice voice(mixer);
    ASSERT_TRUE(voice.Open("none.ogg"));
    voice.SetLoop(OGG_LOOP_FOREVER);
    voice.Play();
    std::atomic<bool> bDone{false};
    std::thread watchdog([&bDone] {
        const uint32_t nStart = GetTicks();
        while (!bDone.load()) {
            if (GetTicks() - nStart > 60000) {
                std::fputs("OggPlayer.AFileWithNoSoundEndsEvenWhenItLoops: a render did not return in a minute: the "
                           "voice is caught in a loop\n", stderr);
                std::abort();
            }
            SleepMs(10);
        }
    });
    std::vector<float> v(2 * 1024, 1.0f);
    mixer.Render(v.data(), 1024);
    bDone = true;
    watchdog.join();
    EXPECT_FALSE(voice.IsPlaying());
    for (float f : v) EXPECT_EQ(f, 0.0f);
}

// A file that fails to open leaves no channel playing.
TEST_F(OggPlayer, AFailedOpenLeavesNoChannelPlaying)
{
    cTempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("x.ogg"), EncodeOgg(Sine(4410), 1, 44100)));
    cVoxPlayer vox;
    ASSERT_TRUE(vox.Load());
    ASSERT_TRUE(vox.CreatePlayers(2));
    OGGFILEDATA good{"x.ogg", 100};
    OGGFILEDATA missing{"none.ogg", 100};
    ASSERT_TRUE(vox.PlayOgg(1, &good, 1, 100));
    EXPECT_EQ(vox.GetPlaying(), 1);
    EXPECT_FALSE(vox.PlayOgg(1, &missing, 1, 100));
    EXPECT_EQ(vox.GetPlaying(), -1);
    // A slot with no name: what played is stopped all the same, not left
    // playing with no channel to stop it by.
    OGGFILEDATA empty{"", 100};
    ASSERT_TRUE(vox.PlayOgg(1, &good, 1, 100));
    ASSERT_TRUE(vox.GetVoice(1)->IsPlaying());
    EXPECT_FALSE(vox.PlayOgg(1, &empty, 1, 100));
    EXPECT_EQ(vox.GetPlaying(), -1);
    EXPECT_FALSE(vox.GetVoice(1)->IsPlaying());
}
