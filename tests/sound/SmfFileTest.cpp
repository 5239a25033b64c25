#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "foundation/Log.h"
#include "sound/SmfFile.h"
#include "support/TempDir.h"

using namespace soundtest;

namespace {

// The merged image expected: header for one track, then the events.
std::vector<uint8_t> Image(uint16_t nDivision, const std::vector<uint8_t>& vEvents)
{
    cSmfBuilder b;
    b.Id("MThd").Be32(6).Be16(0).Be16(1).Be16(nDivision).Id("MTrk").Be32(static_cast<uint32_t>(vEvents.size())).Raw(vEvents);
    return b.Bytes();
}

cSmfFile Merge(const std::vector<uint8_t>& v)
{
    cSmfFile smf;
    smf.LoadFromMemory("t.mid", v.data(), v.size());
    return smf;
}

}  // namespace

TEST(SmfFile, VarLenReadsAtMostFourBytes)
{
    uint32_t v = 0;
    EXPECT_EQ(ReadVarLen(Bytes({0x00}).data(), 1, &v), 1);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(ReadVarLen(Bytes({0x81, 0x00}).data(), 2, &v), 2);
    EXPECT_EQ(v, 0x80u);
    EXPECT_EQ(ReadVarLen(Bytes({0xFF, 0xFF, 0xFF, 0x7F}).data(), 4, &v), 4);
    EXPECT_EQ(v, 0x0FFFFFFFu);
    EXPECT_EQ(ReadVarLen(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).data(), 5, &v), 0);
    EXPECT_EQ(ReadVarLen(Bytes({0x81, 0x80}).data(), 2, &v), 0);   // cut off
    uint8_t a[4];
    EXPECT_EQ(WriteVarLen(a, 0x3FFF), 2);
    EXPECT_EQ(Bytes({a[0], a[1]}), Bytes({0xFF, 0x7F}));
    EXPECT_EQ(WriteVarLen(a, 0x200000), 4);
    EXPECT_EQ(Bytes({a[0], a[1], a[2], a[3]}), Bytes({0x81, 0x80, 0x80, 0x00}));
}

// Three tracks with events at equal ticks: merged by time, ties in track
// order; running status written out; a meta keeps its delta; the one
// end-of-track comes at the latest track end.
TEST(SmfFile, FormatOneTracksMergeIntoOneTrack)
{
    auto v = Join({
        SmfHeader(1, 3, 96),
        SmfTrack(Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,     // tempo 500000 at 0
                        0x60, 0xFF, 0x01, 0x02, 'h', 'i',             // text at 96
                        0x00, 0xFF, 0x2F, 0x00})),
        SmfTrack(Bytes({0x00, 0x90, 0x3C, 0x40,                       // note on at 0
                        0x60, 0x3C, 0x00,                             // running status at 96
                        0x10, 0xFF, 0x2F, 0x00})),                    // track ends at 112
        SmfTrack(Bytes({0x00, 0xC1, 0x05,                             // program at 0
                        0x60, 0x91, 0x40, 0x50,                       // at 96
                        0x00, 0xFF, 0x2F, 0x00})),
    });
    cSmfFile smf = Merge(v);
    ASSERT_TRUE(smf.HasImage());
    EXPECT_EQ(smf.m_pTrack, Image(96, Bytes({
                                          0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                          0x00, 0x90, 0x3C, 0x40,
                                          0x00, 0xC1, 0x05,
                                          0x60, 0xFF, 0x01, 0x02, 'h', 'i',
                                          0x00, 0x90, 0x3C, 0x00,
                                          0x00, 0x91, 0x40, 0x50,
                                          0x10, 0xFF, 0x2F, 0x00,
                                      })));
    ASSERT_EQ(smf.m_vEvents.size(), 7u);
    EXPECT_EQ(smf.m_vEvents[3].nTime, 96u);
    EXPECT_EQ(smf.m_vEvents[6].nTime, 112u);
    EXPECT_EQ(smf.GetDivision(), 96);
    // 112 ticks at 96 per quarter note and 0.5 s per quarter note.
    EXPECT_DOUBLE_EQ(smf.m_dLength, 112.0 / 96.0 * 0.5);
}

TEST(SmfFile, SongLengthFollowsTheTempoChanges)
{
    // No tempo at first (120 per minute), then 250000 µs from tick 480.
    auto v = Join({SmfHeader(0, 1, 480),
                   SmfTrack(Bytes({0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,
                                   0x87, 0x40, 0xFF, 0x2F, 0x00}))});
    cSmfFile smf = Merge(v);
    ASSERT_TRUE(smf.HasImage());
    EXPECT_DOUBLE_EQ(smf.m_dLength, 0.5 + 2 * 0.25);
}

TEST(SmfFile, SysExOfAnyLengthIsKeptWhole)
{
    std::vector<uint8_t> vLong(300, 0x11);
    vLong.back() = 0xF7;
    cSmfBuilder ev;
    ev.Raw({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    ev.Raw({0x00, 0xF0}).VarLen(300).Raw(vLong);
    ev.Raw({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    cSmfFile smf = Merge(Join({SmfHeader(0, 1, 96), SmfTrack(ev.Bytes())}));
    ASSERT_TRUE(smf.HasImage());
    ASSERT_EQ(smf.m_vEvents.size(), 4u);
    EXPECT_EQ(smf.m_vEvents[0].nLength, 7u);
    EXPECT_EQ(smf.m_vEvents[1].nLength, 1u + 2u + 300u);
    const uint8_t* pPay = nullptr;
    uint32_t nPay = 0;
    ASSERT_TRUE(GetSysExEvent(smf.m_pTrack.data() + smf.m_vEvents[1].nOffset, smf.m_vEvents[1].nLength, &pPay, &nPay));
    EXPECT_EQ(nPay, 300u);
    EXPECT_EQ(pPay[299], 0xF7);
    EXPECT_EQ(smf.m_pTrack[smf.m_vEvents[2].nOffset], 0x90);
}

// Damaged files that can still be played: everything is read within the
// chunks and the file, and a missing end or wrong count only ends the song.
TEST(SmfFile, DamagedButPlayableFilesAreReadWithinTheirBytes)
{
    const auto vNote = Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00});
    struct CASE {
        const char* pszName;
        std::vector<uint8_t> v;
        size_t nEvents;      // with the end-of-track
        uint64_t nEnd;
    } aCases[] = {
        {"no end-of-track", Join({SmfHeader(0, 1, 96), SmfTrack(vNote)}), 3, 96},
        {"more tracks declared than present",
         Join({SmfHeader(1, 5, 96), SmfTrack(Join({vNote, Bytes({0x00, 0xFF, 0x2F, 0x00})}))}), 3, 96},
        {"fewer tracks declared than present",
         Join({SmfHeader(1, 1, 96), SmfTrack(Join({vNote, Bytes({0x00, 0xFF, 0x2F, 0x00})})),
               SmfTrack(Bytes({0x00, 0x91, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}))}), 3, 96},
        {"chunk length past the end of the file", [&] {
             auto v = Join({SmfHeader(0, 1, 96), SmfTrack(vNote)});
             v[18] = 0x7F;
             return v;
         }(), 3, 96},
        {"last event cut off", Join({SmfHeader(0, 1, 96), SmfTrack(Join({vNote, Bytes({0x10, 0x90, 0x3C})}))}), 3, 96},
        {"sysex longer than its track", Join({SmfHeader(0, 1, 96), SmfTrack(Join({vNote, Bytes({0x00, 0xF0, 0x7F, 0x01})}))}), 3, 96},
        {"a chunk of another kind between tracks",
         Join({SmfHeader(1, 2, 96), SmfTrack(vNote), Bytes({'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2}),
               SmfTrack(Bytes({0x70, 0x91, 0x3C, 0x40}))}), 4, 112},
        {"two chunks of other kinds between tracks",
         Join({SmfHeader(1, 2, 96), SmfTrack(vNote), Bytes({'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2}),
               Bytes({'Q', 'R', 'S', 'T', 0, 0, 0, 4, 0x00, 0x92, 0x3C, 0x40}),
               SmfTrack(Bytes({0x70, 0x91, 0x3C, 0x40}))}), 4, 112},
        {"no tracks at all", [] {
             auto v = Join({SmfHeader(0, 0, 96), SmfTrack({})});
             return v;
         }(), 1, 0},
    };
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        cSmfFile smf = Merge(c.v);
        ASSERT_TRUE(smf.HasImage());
        EXPECT_EQ(smf.m_vEvents.size(), c.nEvents);
        EXPECT_EQ(smf.m_vEvents.back().nTime, c.nEnd);
        const SMFEVENT& e = smf.m_vEvents.back();
        EXPECT_EQ(std::vector<uint8_t>(smf.m_pTrack.begin() + e.nOffset, smf.m_pTrack.begin() + e.nOffset + e.nLength),
                  Bytes({0xFF, 0x2F, 0x00}));
        EXPECT_EQ(e.nOffset + e.nLength, smf.m_pTrack.size());
    }
}

TEST(SmfFile, RefusedFilesAreLoggedWithTheirReason)
{
    const auto vTrack = SmfTrack(Bytes({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}));
    struct CASE {
        const char* pszName;
        std::vector<uint8_t> v;
        std::string strLog;
    } aCases[] = {
        {"not a MIDI file", Bytes({'R', 'I', 'F', 'F', 0, 0, 0, 0}), U8(u8"Midi t.mid Init 標準MIDIでない(4)\n")},
        {"empty", {}, U8(u8"Midi t.mid Init 標準MIDIでない(4)\n")},
        {"header length 8", [&] { auto v = Join({SmfHeader(0, 1, 96), vTrack}); v[7] = 8; return v; }(),
         U8(u8"Midi t.mid Init 標準MIDIでない(6)\n")},
        {"header cut short", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}), U8(u8"Midi t.mid Init 標準MIDIでない(6)\n")},
        {"format 2", Join({SmfHeader(2, 1, 96), vTrack}), U8(u8"Midi t.mid Init 対応フォーマットが2でない\n")},
        {"format 3", Join({SmfHeader(3, 1, 96), vTrack}), U8(u8"Midi t.mid Init 対応フォーマットが0または1でない\n")},
        {"no track after the header", Join({SmfHeader(0, 1, 96), Bytes({'X', 'T', 'r', 'k', 0, 0, 0, 0})}),
         U8(u8"Midi t.mid Init 標準MIDIでない(4)\n")},
        {"division 0", Join({SmfHeader(0, 1, 0), vTrack}), U8(u8"Midi t.mid Init 標準MIDIでない(6)\n")},
        {"time code of 0 ticks a frame", Join({SmfHeader(0, 1, 0xE700), vTrack}), U8(u8"Midi t.mid Init 標準MIDIでない(6)\n")},
    };
    cTempDir dir;
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cSmfFile smf = Merge(c.v);
        EXPECT_FALSE(smf.HasImage());
        EXPECT_TRUE(smf.m_vEvents.empty());
        EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), c.strLog);
    }
}

// Damage in a track (a data byte with no status before it, a number of five
// bytes) ends that track where it lies: its events before the damage and
// the other tracks play, and the damage is logged with its place.
TEST(SmfFile, DamagedTracksPlayUpToTheirDamage)
{
    // Kept: a marker at tick 0 and a system-exclusive message at 96 (no
    // channel message, so no running status either).
    const auto vKept = Bytes({0x00, 0xFF, 0x06, 0x01, 'A', 0x60, 0xF0, 0x02, 0x7E, 0xF7});
    // Not kept: a note and the end after the damage.
    const auto vAfter = Bytes({0x00, 0x90, 0x43, 0x40, 0x00, 0xFF, 0x2F, 0x00});
    // The second track: a program at 0, a note at 112, its end.
    const auto vOther = SmfTrack(Bytes({0x00, 0xC1, 0x05, 0x70, 0x91, 0x40, 0x50, 0x00, 0xFF, 0x2F, 0x00}));
    const auto vMerged = Bytes({0x00, 0xFF, 0x06, 0x01, 'A', 0x00, 0xC1, 0x05, 0x60, 0xF0, 0x02, 0x7E, 0xF7,
                                0x10, 0x91, 0x40, 0x50, 0x00, 0xFF, 0x2F, 0x00});
    struct CASE {
        const char* pszName;
        std::vector<uint8_t> vDamage;
    } aCases[] = {
        {"delta of five bytes", Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3E, 0x40})},
        {"sysex length of five bytes", Bytes({0x00, 0xF0, 0x81, 0x80, 0x80, 0x80, 0x00, 0xF7})},
        {"meta length of five bytes", Bytes({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00})},
        // 64 ticks after the last event kept: the track still ends with it.
        {"data byte with no status before it", Bytes({0x40, 0x3E, 0x40})},
    };
    cTempDir dir;
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cSmfFile smf = Merge(Join({SmfHeader(1, 2, 96), SmfTrack(Join({vKept, c.vDamage, vAfter})), vOther}));
        ASSERT_TRUE(smf.HasImage());
        EXPECT_EQ(smf.m_pTrack, Image(96, vMerged));
        // The damaged event begins after the header (14 bytes), the chunk
        // head (8) and the kept events (10).
        EXPECT_EQ(ReadText(dir.File("Report_Game.txt")),
                  U8(u8"Midi t.mid Init トラック 1 のデータが不正 (32 バイト目): 以降を読み飛ばします\n"));
    }
    // A track damaged at its first event leaves the other tracks, and a
    // second damaged track is logged as well.
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    cSmfFile smf = Merge(Join({SmfHeader(1, 3, 96), SmfTrack(Bytes({0x00, 0x3C, 0x40})), vOther,
                               SmfTrack(Bytes({0x00, 0xB0, 0x07, 0x64, 0x81, 0x80, 0x80, 0x80, 0x00}))}));
    ASSERT_TRUE(smf.HasImage());
    EXPECT_EQ(smf.m_pTrack, Image(96, Bytes({0x00, 0xC1, 0x05, 0x00, 0xB0, 0x07, 0x64, 0x70, 0x91, 0x40, 0x50,
                                             0x00, 0xFF, 0x2F, 0x00})));
    // The third track's chunk begins at 14 + 11 + 19 = 44, its damage 4
    // bytes into its events.
    EXPECT_EQ(ReadText(dir.File("Report_Game.txt")),
              U8(u8"Midi t.mid Init トラック 1 のデータが不正 (22 バイト目): 以降を読み飛ばします\n"
                 u8"Midi t.mid Init トラック 3 のデータが不正 (56 バイト目): 以降を読み飛ばします\n"));

    // A damaged track that outlasts the others: the song ends at its last
    // event kept (a note at 3 x 128 = 384), not at the other track's end
    // (112); the note comes 384 - 112 = 272 (0x82 0x10) after the other's.
    cSmfFile smfLong = Merge(Join({SmfHeader(1, 2, 96),
                                   SmfTrack(Bytes({0x00, 0xC0, 0x05, 0x83, 0x00, 0x90, 0x3C, 0x40,
                                                   0x81, 0x80, 0x80, 0x80, 0x00})),
                                   vOther}));
    ASSERT_TRUE(smfLong.HasImage());
    EXPECT_EQ(smfLong.m_pTrack, Image(96, Bytes({0x00, 0xC0, 0x05, 0x00, 0xC1, 0x05, 0x70, 0x91, 0x40, 0x50,
                                                 0x82, 0x10, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00})));
}

// A file cut short plays what it holds, and the report names the file and
// what is missing: the track whose bytes run past the end of the file (how
// many of how many it has), or the tracks the header counts that are not
// there. A whole file, or one with more track chunks than the header counts,
// says nothing.
TEST(SmfFile, AFileCutShortIsNamedInTheReport)
{
    // Two notes and the end: 20 bytes of events.
    const auto vEvents = Bytes({0x00, 0x90, 0x3C, 0x40, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90, 0x3E, 0x40, 0x60, 0x80,
                                0x3E, 0x00, 0x00, 0xFF, 0x2F, 0x00});
    const auto vWhole = Join({SmfHeader(0, 1, 96), SmfTrack(vEvents)});
    const auto vTwo = Join({SmfHeader(1, 2, 96), SmfTrack(vEvents), SmfTrack(vEvents)});
    struct CASE {
        const char* pszName;
        std::vector<uint8_t> v;
        size_t nEvents;      // with the end-of-track
        std::string strLog;
    } aCases[] = {
        {"whole", vWhole, 5, ""},
        {"cut in its only track", std::vector<uint8_t>(vWhole.begin(), vWhole.begin() + 22 + 10), 3,
         U8(u8"Midi t.mid Init トラック 1 がファイルの終わりで切れている (20 バイトのうち 10 バイト): あるところまでを再生します\n")},
        {"cut in its second track", std::vector<uint8_t>(vTwo.begin(), vTwo.end() - 7), 8,
         U8(u8"Midi t.mid Init トラック 2 がファイルの終わりで切れている (20 バイトのうち 13 バイト): あるところまでを再生します\n")},
        {"cut between its tracks", std::vector<uint8_t>(vTwo.begin(), vTwo.begin() + 14 + 28), 5,
         U8(u8"Midi t.mid Init トラック 2 以降がない (ヘッダでは 2 トラック): あるトラックだけを再生します\n")},
        {"cut in the second track's chunk head", std::vector<uint8_t>(vTwo.begin(), vTwo.begin() + 14 + 28 + 5), 5,
         U8(u8"Midi t.mid Init トラック 2 以降がない (ヘッダでは 2 トラック): あるトラックだけを再生します\n")},
        {"fewer tracks than the header counts", Join({SmfHeader(1, 5, 96), SmfTrack(vEvents)}), 5,
         U8(u8"Midi t.mid Init トラック 2 以降がない (ヘッダでは 5 トラック): あるトラックだけを再生します\n")},
        {"more tracks than the header counts", Join({vWhole, SmfTrack(vEvents)}), 5, ""},
        // The length field counts 10 of the 20 bytes: the first note, and
        // the second cut off after its status; the rest is not a chunk.
        {"a length field shorter than its events", [&] {
             auto v = vWhole;
             v[21] = 10;
             return v;
         }(), 3, U8(u8"Midi t.mid Init トラック 1 が終わりのイベントなしで終わっている (長さ 10 バイト): あるところまでを再生します\n")},
        {"a track of two lacking its end", Join({SmfHeader(1, 2, 96), SmfTrack(vEvents),
                                                 SmfTrack(std::vector<uint8_t>(vEvents.begin(), vEvents.end() - 4))}), 9,
         U8(u8"Midi t.mid Init トラック 2 が終わりのイベントなしで終わっている (長さ 16 バイト): あるところまでを再生します\n")},
    };
    cTempDir dir;
    for (const CASE& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        cSmfFile smf = Merge(c.v);
        ASSERT_TRUE(smf.HasImage());
        EXPECT_EQ(smf.m_vEvents.size(), c.nEvents);
        EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), c.strLog);
    }
}

TEST(SmfFile, LoadReadsThroughTheFileSystemAndReportsAMissingFile)
{
    cTempDir dir;
    ASSERT_EQ(InitReport("Report_Game.txt"), 1);
    ASSERT_TRUE(dir.MakeDir("bgm"));
    ASSERT_TRUE(WriteBytes(dir.File("bgm/Title.MID"),
                           Join({SmfHeader(0, 1, 96), SmfTrack(Bytes({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}))})));
    cSmfFile smf("bgm\\title.mid");
    EXPECT_TRUE(smf.HasImage());
    cSmfFile none("bgm\\none.mid");
    EXPECT_FALSE(none.HasImage());
    EXPECT_EQ(ReadText(dir.File("Report_Game.txt")), U8(u8"Midi bgm\\none.mid Create ファイルが開けません\n"));
}

// A gap longer than one delta time can hold keeps its full length.
TEST(SmfFile, HugeGapsKeepTheirTime)
{
    cSmfBuilder ev;
    ev.Raw({0x00, 0x90, 0x3C, 0x40});
    ev.VarLen(0x0FFFFFFF).Raw({0x80, 0x3C, 0x00});
    ev.VarLen(0x0FFFFFFF).Raw({0x90, 0x3C, 0x40});
    cSmfFile a = Merge(Join({SmfHeader(1, 2, 96), SmfTrack(ev.Bytes()), SmfTrack(Bytes({0x00, 0xFF, 0x2F, 0x00}))}));
    ASSERT_TRUE(a.HasImage());
    ASSERT_EQ(a.m_vEvents.size(), 4u);
    EXPECT_EQ(a.m_vEvents[2].nTime, 2ull * 0x0FFFFFFF);
    // Read back, the image gives the same times.
    cSmfFile b = Merge(a.m_pTrack);
    ASSERT_TRUE(b.HasImage());
    ASSERT_GE(b.m_vEvents.size(), 4u);
    EXPECT_EQ(b.m_vEvents.back().nTime, 2ull * 0x0FFFFFFF);
}
