/*
 * Checks the wave reader DS_ReadWave against files assembled byte by byte with BuildWav. A table
 * of cases writes each file as w.wav, starts the report log afresh, reads the file back, and
 * compares success, the sample bytes kept and the full log text. The two further tests check that
 * format fields and sample bytes come through unchanged, that a differently cased name still finds
 * the file, and that a missing file fails with an empty log.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "sound/WaveFile.h"
#include "support/TempDir.h"

using namespace soundtest;

namespace {

// The expected reports by reason: kNotRiff for a file that is not a RIFF wave form (another form,
// or no bytes at all), kBadFmt for a format chunk of a size the reader refuses or one cut short,
// and kNotPcm for a non-PCM format tag.
const std::string kNotRiff = U8(u8"w.wav の読み込みに失敗しました…\n不正なファイルです。\n");
const std::string kBadFmt =
    U8(u8"w.wav の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。\n");
const std::string kNotPcm = U8(u8"w.wav の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。\n");

struct WAVCASE {
    const char* pszName;
    std::function<std::vector<uint8_t>()> fnBuild;
    bool bOk;
    uint32_t nSize;            // sample bytes kept when accepted
    std::string strReport;     // the report log afterwards
};

// A default spec (PCM tag, mono, 44100 Hz, 16 bits, 16-byte format chunk) around the given sample
// bytes.
WAVSPEC Mono16(std::vector<uint8_t> v)
{
    WAVSPEC w;
    w.vSamples = std::move(v);
    return w;
}

}  // namespace

TEST(WaveFile, ReaderAcceptsAndRefusesAsTheTableSays)
{
    // Four 16-bit samples make the 8 data bytes that every accepted case with these samples
    // expects to keep.
    const std::vector<uint8_t> v8 = Pcm16({1, -2, 3, -4});
    // Worked sizes: with 16-bit mono a block is 2 bytes, so 7 data bytes keep 6; in stereo a block
    // is 4, so 6 bytes keep 4; "cut inside fmt" keeps the 12-byte RIFF header, the 8-byte chunk
    // header and 10 of the 16 format bytes.
    std::vector<WAVCASE> vCases = {
        {"16-byte fmt", [&] { return BuildWav(Mono16(v8)); }, true, 8, ""},
        {"18-byte fmt", [&] { WAVSPEC w = Mono16(v8); w.nFmtSize = 18; return BuildWav(w); }, true, 8, ""},
        {"40-byte extensible fmt", [&] { WAVSPEC w = Mono16(v8); w.nFmtSize = 40; w.wTag = 0xFFFE; return BuildWav(w); }, false, 0, kBadFmt},
        {"40-byte fmt with PCM tag", [&] { WAVSPEC w = Mono16(v8); w.nFmtSize = 40; return BuildWav(w); }, false, 0, kBadFmt},
        {"14-byte fmt", [&] { WAVSPEC w = Mono16(v8); w.nFmtSize = 14; return BuildWav(w); }, false, 0, kBadFmt},
        {"float samples", [&] { WAVSPEC w = Mono16(v8); w.wTag = 3; w.nBits = 32; return BuildWav(w); }, false, 0, kNotPcm},
        {"no data chunk", [&] { WAVSPEC w = Mono16(v8); w.bData = false; return BuildWav(w); }, false, 0, ""},
        {"empty data chunk", [&] { return BuildWav(Mono16({})); }, false, 0, ""},
        {"data shorter than declared", [&] { WAVSPEC w = Mono16(v8); w.nDeclaredData = 1000; return BuildWav(w); }, true, 8,
         U8(u8"w.wav : ファイルが途中で切れている (データ 1000 バイトのうち 8 バイト): あるところまでを再生します\n")},
        {"data not whole blocks", [&] { WAVSPEC w = Mono16(Bytes({1, 2, 3, 4, 5, 6, 7})); return BuildWav(w); }, true, 6, ""},
        {"stereo, one frame and a half", [&] { WAVSPEC w = Mono16(Bytes({1, 2, 3, 4, 5, 6})); w.nChannels = 2; return BuildWav(w); }, true, 4, ""},
        {"odd chunk before fmt", [&] { WAVSPEC w = Mono16(v8); w.bJunkBeforeFmt = true; return BuildWav(w); }, true, 8, ""},
        // The data chunk is looked for after the format chunk only.
        {"data before fmt", [&] { WAVSPEC w = Mono16(v8); w.bDataBeforeFmt = true; return BuildWav(w); }, false, 0, ""},
        {"other RIFF form", [&] { WAVSPEC w = Mono16(v8); w.pszForm = "AVI "; return BuildWav(w); }, false, 0, kNotRiff},
        {"empty file", [] { return std::vector<uint8_t>(); }, false, 0, kNotRiff},
        {"cut inside fmt", [&] { auto v = BuildWav(Mono16(v8)); v.resize(12 + 8 + 10); return v; }, false, 0, kBadFmt},
        {"no fmt chunk", [] {
             cByteBuilder b;
             // The RIFF size of 12 covers "WAVE" plus an empty data chunk header, so the file is
             // whole and simply has no format chunk.
             b.Raw("RIFF", 4).U32(12).Raw("WAVE", 4).Raw("data", 4).U32(0);
             return b.Bytes();
         }, false, 0, ""},
        // The chunks are looked for within the file only.
        {"RIFF size past the end, no data chunk", [&] {
             WAVSPEC w = Mono16(v8);
             w.bData = false;
             auto v = BuildWav(w);
             // The RIFF size becomes 0x7FFFFFFF, far past the end, and three stray bytes follow,
             // too few for a chunk header; refusal is expected.
             v[4] = 0xFF; v[5] = 0xFF; v[6] = 0xFF; v[7] = 0x7F;
             v.insert(v.end(), {'d', 'a', 't'});
             return v;
         }, false, 0, ""},
        {"RIFF size past the end", [&] {
             auto v = BuildWav(Mono16(v8));
             // The same oversized RIFF size on a complete file still yields all 8 bytes.
             v[4] = 0xFF; v[5] = 0xFF; v[6] = 0xFF; v[7] = 0x7F;
             return v;
         }, true, 8, ""},
    };
    cTempDir dir;
    for (const WAVCASE& c : vCases) {
        SCOPED_TRACE(c.pszName);
        // Each case begins with an empty log, so the comparison below sees only that case's lines.
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        ASSERT_TRUE(WriteBytes(dir.File("w.wav"), c.fnBuild()));
        WAVEDATA wave;
        EXPECT_EQ(DS_ReadWave("w.wav", &wave), c.bOk);
        EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), c.strReport);
        if (c.bOk) {
            EXPECT_EQ(wave.dwSize, c.nSize);
            EXPECT_EQ(wave.vSamples.size(), c.nSize);
            EXPECT_EQ(wave.wfx.wFormatTag, WAVE_FORMAT_PCM);
        }
    }
}

TEST(WaveFile, FormatFieldsAndSamplesComeThrough)
{
    cTempDir dir;
    WAVSPEC w;
    w.nChannels = 2;
    w.nRate = 22050;
    w.nBits = 8;
    w.nFmtSize = 18;
    // Two 8-bit stereo frames; the derived block size, 2 channels times 1 byte, is checked below.
    w.vSamples = Bytes({0x80, 0x7F, 0x00, 0xFF});
    ASSERT_TRUE(WriteBytes(dir.File("Se.WAV"), BuildWav(w)));
    WAVEDATA wave;
    // The name's case is found on disk.
    ASSERT_TRUE(DS_ReadWave("se.wav", &wave));
    EXPECT_EQ(wave.wfx.nChannels, 2);
    EXPECT_EQ(wave.wfx.nSamplesPerSec, 22050u);
    EXPECT_EQ(wave.wfx.wBitsPerSample, 8);
    EXPECT_EQ(wave.wfx.nBlockAlign, 2);
    EXPECT_EQ(wave.vSamples, w.vSamples);
}

TEST(WaveFile, MissingFileFailsWithoutAMessage)
{
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    WAVEDATA wave;
    EXPECT_FALSE(DS_ReadWave("nothere.wav", &wave));
    // A missing file is refused without any report line.
    EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), "");
}
