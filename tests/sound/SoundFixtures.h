#pragma once
// Byte builders for the sound tests: wave files and standard MIDI files
// assembled field by field, and reading the report log back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"

// Frames of one second of the mixer's output.
constexpr int kSecond = 44100;

namespace soundtest {

inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A wave file: RIFF/WAVE, a "fmt " chunk of nFmtSize bytes, a data chunk.
struct WAVSPEC {
    uint16_t wTag = 1;
    uint16_t nChannels = 1;
    uint32_t nRate = 44100;
    uint16_t nBits = 16;
    int nFmtSize = 16;                 // 16, 18, 40, or shorter for broken files
    std::vector<uint8_t> vSamples;
    int64_t nDeclaredData = -1;        // data chunk size as written (-1: the real size)
    bool bData = true;                 // write the data chunk at all
    bool bJunkBeforeFmt = false;       // an odd-sized "junk" chunk before "fmt "
    bool bDataBeforeFmt = false;       // the data chunk comes first
    int nBlockAlign = -1;              // as written (-1: channels x bytes a sample)
    const char* pszForm = "WAVE";
};

inline std::vector<uint8_t> BuildWav(const WAVSPEC& w)
{
    cByteBuilder body;
    body.Raw(w.pszForm, 4);
    if (w.bJunkBeforeFmt) body.Raw("junk", 4).U32(3).Raw("abc", 3).U8(0);
    cByteBuilder fmt;
    uint16_t nAlign = static_cast<uint16_t>(w.nBlockAlign >= 0 ? w.nBlockAlign : w.nChannels * (w.nBits / 8));
    fmt.U16(w.wTag).U16(w.nChannels).U32(w.nRate).U32(w.nRate * nAlign).U16(nAlign).U16(w.nBits);
    if (w.nFmtSize >= 18) fmt.U16(static_cast<uint16_t>(w.nFmtSize - 18));
    while (fmt.Size() < static_cast<size_t>(w.nFmtSize)) fmt.U8(0);
    std::vector<uint8_t> vFmt(fmt.Bytes().begin(), fmt.Bytes().begin() + w.nFmtSize);
    auto PutData = [&] {
        uint32_t nDeclared = w.nDeclaredData >= 0 ? static_cast<uint32_t>(w.nDeclaredData) : static_cast<uint32_t>(w.vSamples.size());
        body.Raw("data", 4).U32(nDeclared).Raw(w.vSamples.data(), w.vSamples.size());
        if (w.bDataBeforeFmt && (w.vSamples.size() & 1)) body.U8(0);
    };
    if (w.bData && w.bDataBeforeFmt) PutData();
    body.Raw("fmt ", 4).U32(static_cast<uint32_t>(vFmt.size())).Raw(vFmt.data(), vFmt.size());
    if (vFmt.size() & 1) body.U8(0);
    if (w.bData && !w.bDataBeforeFmt) PutData();
    cByteBuilder file;
    file.Raw("RIFF", 4).U32(static_cast<uint32_t>(body.Size())).Append(body);
    return file.Bytes();
}

// 16-bit little-endian samples.
inline std::vector<uint8_t> Pcm16(std::initializer_list<int> values)
{
    std::vector<uint8_t> v;
    for (int x : values) {
        v.push_back(static_cast<uint8_t>(x & 0xFF));
        v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
    }
    return v;
}

// Big-endian builder for MIDI files.
class cSmfBuilder {
public:
    cSmfBuilder& Raw(std::initializer_list<int> bytes)
    {
        for (int b : bytes) m_v.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    cSmfBuilder& Raw(const std::vector<uint8_t>& v)
    {
        m_v.insert(m_v.end(), v.begin(), v.end());
        return *this;
    }
    cSmfBuilder& Be32(uint32_t v) { return Raw({int(v >> 24 & 0xFF), int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}); }
    cSmfBuilder& Be16(uint16_t v) { return Raw({v >> 8, v & 0xFF}); }
    cSmfBuilder& Id(const char* psz) { return Raw({psz[0], psz[1], psz[2], psz[3]}); }
    cSmfBuilder& VarLen(uint32_t v)
    {
        uint8_t a[5];
        int n = 0;
        do {
            a[n++] = static_cast<uint8_t>(v & 0x7F);
            v >>= 7;
        } while (v != 0);
        for (int i = n - 1; i >= 0; --i) m_v.push_back(static_cast<uint8_t>(a[i] | (i > 0 ? 0x80 : 0)));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_v; }

private:
    std::vector<uint8_t> m_v;
};

// The header chunk.
inline std::vector<uint8_t> SmfHeader(uint16_t nFormat, uint16_t nTracks, uint16_t nDivision)
{
    cSmfBuilder b;
    b.Id("MThd").Be32(6).Be16(nFormat).Be16(nTracks).Be16(nDivision);
    return b.Bytes();
}

// A track chunk around the given event bytes (delta times included).
inline std::vector<uint8_t> SmfTrack(const std::vector<uint8_t>& vEvents)
{
    cSmfBuilder b;
    b.Id("MTrk").Be32(static_cast<uint32_t>(vEvents.size())).Raw(vEvents);
    return b.Bytes();
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> v;
    for (int b : bytes) v.push_back(static_cast<uint8_t>(b));
    return v;
}

// Songs for the synthesiser, 480 ticks a quarter note at 120 a minute (960
// ticks a second). A note held on nChannel (0..15) by an instrument that
// sounds on for as long as it is held (by default an organ, program 19):
// the program, the sustain pedal down when bPedal, and middle C at velocity
// 100 at the start; with the pedal the note is released under it at 0.25 s;
// the song ends at 0.5 s with the note still sounding either way.
inline std::vector<uint8_t> HeldNoteSong(bool bPedal, int nChannel = 0, int nProgram = 19)
{
    const int c = nChannel & 0x0F;
    cSmfBuilder ev;
    ev.Raw({0x00, 0xC0 | c, nProgram & 0x7F});
    if (bPedal) ev.Raw({0x00, 0xB0 | c, 0x40, 0x7F});
    ev.Raw({0x00, 0x90 | c, 0x3C, 0x64});
    if (bPedal) ev.Raw({0x81, 0x70, 0x80 | c, 0x3C, 0x00, 0x81, 0x70});
    else ev.Raw({0x83, 0x60});
    ev.Raw({0xFF, 0x2F, 0x00});
    return Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())});
}

// A song of nothing but a rest of nTicks (960 a second) before its end.
inline std::vector<uint8_t> RestSong(uint32_t nTicks)
{
    cSmfBuilder ev;
    ev.Raw({0x00, 0xC0, 0x00}).VarLen(nTicks).Raw({0xFF, 0x2F, 0x00});
    return Join({SmfHeader(0, 1, 480), SmfTrack(ev.Bytes())});
}

// Of interleaved stereo frames [nFrom, nTo): the loudest sample, and the
// largest change from one frame to the next in either channel.
inline float PeakOfFrames(const std::vector<float>& v, size_t nFrom, size_t nTo)
{
    float f = 0.0f;
    for (size_t i = 2 * nFrom; i < 2 * nTo && i < v.size(); ++i) f = std::max(f, std::fabs(v[i]));
    return f;
}

inline float LargestStep(const std::vector<float>& v, size_t nFrom, size_t nTo)
{
    float f = 0.0f;
    for (size_t i = 2 * nFrom; i + 2 < 2 * nTo && i + 2 < v.size(); ++i) f = std::max(f, std::fabs(v[i + 2] - v[i]));
    return f;
}

// The period, in frames from nMinLag to nMaxLag, with which the left channel
// of interleaved stereo frames best repeats itself over nFrames from nFrom.
inline size_t RepeatPeriod(const std::vector<float>& v, size_t nFrom, size_t nFrames, size_t nMinLag, size_t nMaxLag)
{
    size_t nBest = 0;
    double dBest = -1.0;
    for (size_t nLag = nMinLag; nLag <= nMaxLag; ++nLag) {
        double d = 0.0;
        for (size_t i = nFrom; i < nFrom + nFrames && 2 * (i + nLag) < v.size(); ++i) d += v[2 * i] * v[2 * (i + nLag)];
        if (d > dBest) {
            dBest = d;
            nBest = nLag;
        }
    }
    return nBest;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& v)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
    return static_cast<bool>(out);
}

}  // namespace soundtest
