/*
 * Writes and reads 24-bit RGB PNG files whose zlib data is stored uncompressed, and compares a
 * picture with one on disk. WriteGoldenPng puts a zero filter byte before each row, cuts the rows
 * into stored deflate blocks, and wraps them in IHDR, IDAT and IEND chunks with their CRCs.
 * ReadGoldenPng walks the chunks back, accepts only that same layout, and rebuilds the pixels.
 * ExpectGoldenPicture uses the reader for the check, or the writer when the update switch is set.
 */
#include "GoldenPng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        // Works one bit at a time: 0u - (c & 1u) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is XORed in only then, with no branch. The caller inverts
        // the result.
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

uint32_t Adler32(const std::vector<uint8_t>& v) {
    uint32_t a = 1, b = 0;
    for (uint8_t x : v) {
        // The two running sums of Adler-32: a starts at 1, and both are kept below the modulus
        // after every byte; b goes in the high half.
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    // Most significant byte first, the order PNG uses for lengths and CRCs.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the type is joined to the data
    // first.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, Crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

bool WriteGoldenPng(const std::string& strPath, const GOLDENIMAGE& img) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < img.nHeight; y++) {
        // Each row takes 1 + 3 × width bytes, a size the reader checks.
        raw.push_back(0);   // filter: none
        for (int x = 0; x < img.nWidth; x++) {
            const uint32_t c = img.vRGB[static_cast<size_t>(y) * img.nWidth + x];
            raw.push_back(static_cast<uint8_t>(c >> 16));
            raw.push_back(static_cast<uint8_t>(c >> 8));
            raw.push_back(static_cast<uint8_t>(c));
        }
    }
    // A fixed two-byte zlib header; the reader skips these two bytes without checking them.
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t nPos = 0;
    // Each stored block is a byte with the last-block flag, the length in two bytes low first, its
    // complement, then up to 65535 data bytes. E.g. 640 × 480 gives 1921 × 480 = 922080 bytes, so
    // 15 blocks: 14 full ones and one of 4590.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - nPos);
        z.push_back(nPos + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(nPos), raw.begin() + static_cast<long>(nPos + n));
        nPos += n;
    } while (nPos < raw.size());
    // The Adler-32 of the uncompressed rows follows the last block.
    Put32(z, Adler32(raw));
    std::vector<uint8_t> out(kSignature, kSignature + 8);
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(img.nWidth));
    Put32(ihdr, static_cast<uint32_t>(img.nHeight));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});   // 8 bits, RGB, deflate, filter 0, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    std::ofstream f(strPath, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // The stream state covers both a file that did not open and a write that failed.
    return static_cast<bool>(f);
}

bool ReadGoldenPng(const std::string& strPath, GOLDENIMAGE* pImg) {
    std::ifstream f(strPath, std::ios::binary);
    // A file that does not open reads as empty and fails the signature check.
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (d.size() < 8 || std::memcmp(d.data(), kSignature, 8) != 0) return false;
    size_t p = 8;
    std::vector<uint8_t> z;
    int w = 0, h = 0;
    // Besides its data each chunk takes 12 bytes: length, type and CRC. The CRCs are not checked.
    while (p + 12 <= d.size()) {
        const uint32_t n = Get32(&d[p]);
        // Written as a subtraction so it cannot overflow; the loop condition keeps p + 12 within
        // the size.
        if (n > d.size() - p - 12) return false;
        const std::string type(reinterpret_cast<const char*>(&d[p + 4]), 4);
        const uint8_t* body = &d[p + 8];
        if (type == "IHDR") {
            // Only a 13-byte header with depth 8, colour type 2 and no interlacing is taken; bytes
            // 10 and 11 are not checked.
            if (n != 13 || body[8] != 8 || body[9] != 2 || body[12] != 0) return false;
            w = static_cast<int>(Get32(body));
            h = static_cast<int>(Get32(body + 4));
        } else if (type == "IDAT") {
            // Several IDAT chunks are joined in file order.
            z.insert(z.end(), body, body + n);
        } else if (type == "IEND") {
            break;
        }
        p += 12 + n;
    }
    // The 4096 limit bounds the pixel allocation; z must at least hold the two header bytes
    // skipped below.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || z.size() < 2) return false;
    std::vector<uint8_t> raw;
    size_t q = 2;
    for (;;) {
        if (q + 5 > z.size()) return false;
        const bool bLast = z[q] & 1;
        // Any bit above the last-block flag, block type included, rejects the block, so only
        // stored blocks pass.
        if ((z[q] >> 1) != 0) return false;   // only stored blocks
        // The length is read low byte first; its complement at q + 3 and q + 4 is skipped without
        // a check, as is the Adler-32 after the last block.
        const size_t n = z[q + 1] | z[q + 2] << 8;
        q += 5;
        if (q + n > z.size()) return false;
        raw.insert(raw.end(), z.begin() + static_cast<long>(q), z.begin() + static_cast<long>(q + n));
        q += n;
        if (bLast) break;
    }
    const size_t nRow = 1 + static_cast<size_t>(w) * 3;
    // E.g. width 640 gives rows of 1921 bytes, so 480 rows must be exactly 922080 bytes.
    if (raw.size() != nRow * static_cast<size_t>(h)) return false;
    pImg->nWidth = w;
    pImg->nHeight = h;
    pImg->vRGB.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; y++) {
        const uint8_t* r = &raw[nRow * y];
        if (r[0] != 0) return false;
        for (int x = 0; x < w; x++)
            pImg->vRGB[static_cast<size_t>(y) * w + x] =
                uint32_t(r[1 + 3 * x]) << 16 | uint32_t(r[2 + 3 * x]) << 8 | r[3 + 3 * x];
    }
    return true;
}

void ExpectGoldenPicture(const std::string& strPath, const GOLDENIMAGE& img) {
    // Any value of the variable switches to writing, and the test then passes without a
    // comparison.
    if (std::getenv("MOSSGROVE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(WriteGoldenPng(strPath, img)) << strPath;
        return;
    }
    GOLDENIMAGE ref;
    ASSERT_TRUE(ReadGoldenPng(strPath, &ref)) << strPath;
    ASSERT_EQ(ref.nWidth, img.nWidth) << strPath;
    ASSERT_EQ(ref.nHeight, img.nHeight) << strPath;
    // These asserts end the test at the first size mismatch, so the loop below never indexes past
    // img's pixels.
    ASSERT_EQ(ref.vRGB.size(), img.vRGB.size()) << strPath;
    int nDiff = 0, nFirst = -1;
    for (size_t i = 0; i < ref.vRGB.size(); i++) {
        if (ref.vRGB[i] == img.vRGB[i]) continue;
        if (nFirst < 0) nFirst = static_cast<int>(i);
        nDiff++;
    }
    const int w = ref.nWidth > 0 ? ref.nWidth : 1;
    // The index becomes coordinates, e.g. index 1285 in width 640 is (5, 2); w only guards the
    // division.
    EXPECT_EQ(nDiff, 0) << strPath << ": first difference at (" << nFirst % w << ", " << nFirst / w << ")";
}
