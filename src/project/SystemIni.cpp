/*
 * Loads the per-machine settings into one shared INIDATA record: SetIniDefault fills every field
 * from a key list, then ParseSystemIni walks the file's bytes key by key and overwrites only the
 * fields whose keys it meets, so defaults must come first. A key's position in the list picks its
 * field through IntField; position 8, the free stage, is the only text field, and the rest are
 * parsed by ParseIniInt.
 */
#include "project/SystemIni.h"

#include <climits>
#include <cstdio>
#include <cstring>


INIDATA Ini_Data;
// Each name is a reference into Ini_Data, so a write through either changes the same storage.
int& nDirect3D = Ini_Data.nDirect3D;
int& nWindowMode = Ini_Data.nWindowMode;
int& nBpp = Ini_Data.nBpp;
int& nVSync = Ini_Data.nVSync;
int& nD3D_FontCache = Ini_Data.nD3D_FontCache;
int& nDD_FontCache = Ini_Data.nDD_FontCache;
int& nDD_VideoStretch = Ini_Data.nDD_VideoStretch;
int& nShowFps = Ini_Data.nShowFps;
char (&szFreeStage)[INI_FREESTAGE_SIZE] = Ini_Data.szFreeStage;
int& bEnglish = Ini_Data.bEnglish;
int& bMidi_DirectMusic = Ini_Data.bMidi_DirectMusic;

namespace {

// Integer settings by item position; item 8 is the free stage.
int* IntField(INIDATA& ini, int nItem) {
    // Position 8 falls to the default case, which sends the free stage down the text path.
    switch (nItem) {
    case 0: return &ini.nDirect3D;
    case 1: return &ini.nWindowMode;
    case 2: return &ini.nBpp;
    case 3: return &ini.nVSync;
    case 4: return &ini.nD3D_FontCache;
    case 5: return &ini.nDD_FontCache;
    case 6: return &ini.nDD_VideoStretch;
    case 7: return &ini.nShowFps;
    case 9: return &ini.bEnglish;
    case 10: return &ini.bMidi_DirectMusic;
    default: return nullptr;
    }
}

void SetFreeStage(INIDATA& ini, const std::string& s) {
    // At most INI_FREESTAGE_SIZE - 1 (259) bytes are copied, so the terminator always fits.
    size_t n = s.size() < INI_FREESTAGE_SIZE - 1 ? s.size() : INI_FREESTAGE_SIZE - 1;
    memcpy(ini.szFreeStage, s.data(), n);
    ini.szFreeStage[n] = 0;
}

// A byte reader over the file image.
struct INIREADER {
    const uint8_t* p;
    size_t n;
    size_t i = 0;
    // Bytes come through uint8_t, so 0x80..0xFF stay positive and only the end of the image yields
    // -1.
    int Get() { return i < n ? p[i++] : -1; }
};

void AppendBounded(std::string& s, char c) {
    // Characters past 2047 are dropped but still consumed, so an overlong token never spills into
    // the next one.
    if (s.size() < INI_TOKEN_SIZE - 1) s.push_back(c);
}

}  // namespace

std::vector<INIITEM> GetStandardIniItems() {
    return {
        {"Direct3D", 2, ""},      {"WindowMode", 0, ""},    {"Bpp", 0, ""},
        {"VSync", 2, ""},         {"D3D_FontCache", 0, ""}, {"DD_FontCache", 1, ""},
        {"DD_VideoStretch", 0, ""}, {"ShowFps", 1, ""},     {"FreeStage", 0, ""},
        {"English", 0, ""},       {"Midi_DirectMusic", 1, ""},
    };
}

void SetIniDefault(INIDATA& ini, const std::vector<INIITEM>& items) {
    // Resetting first leaves zero or empty text for positions the list does not reach.
    ini = INIDATA();
    for (int k = 0; k < INI_ITEM_COUNT && k < static_cast<int>(items.size()); k++) {
        if (int* pField = IntField(ini, k)) *pField = items[k].nValue;
        else if (!items[k].strValue.empty()) SetFreeStage(ini, items[k].strValue);
    }
}

int ParseIniInt(const char* s) {
    while (*s == ' ' || *s == '\t') s++;
    bool bNeg = false;
    if (*s == '+' || *s == '-') bNeg = (*s++ == '-');
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        v = v * 10 + (*s - '0');
        // Capping at INT_MAX + 1 stops long digit runs from overflowing yet lets the negative case
        // reach INT_MIN: "-2147483648" gives INT_MIN, while "99999999999" stops at 2147483648 and
        // is cut to INT_MAX below.
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNeg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<int>(v);
}

int ParseSystemIni(const uint8_t* pData, size_t nSize, INIDATA& ini, const std::vector<INIITEM>& items) {
    INIREADER rd{pData, nSize};
    // Each pass reads one key, so two pairs on one line count twice toward INI_MAX_LINES; reaching
    // the limit still returns 1.
    for (int nLine = 0; nLine < INI_MAX_LINES; nLine++) {
        std::string strKey;
        bool bValue = false;
        for (;;) {
            int c = rd.Get();
            if (c < 0) return strKey == "Exit" ? 1 : 0;   // a last "Exit" without its line feed counts
            // Blanks and carriage returns are skipped inside the key, so "Bpp =16" matches "Bpp";
            // a blank right after '=' instead ends the value empty, and the setting becomes 0.
            if (c == '\r' || c == ' ' || c == '\t') continue;
            if (c == '=') { bValue = true; break; }
            if (c == '\n') break;
            if (c == 0) return 1;
            AppendBounded(strKey, static_cast<char>(c));   // '/' too: a comment line is a key nothing matches
        }
        if (!bValue) {
            if (strKey == "Exit") return 1;
            continue;
        }
        // The value ends at a blank, a tab or '/' as at the line's end; what
        // follows on the line is read as the next key ("Bpp=16 WindowMode=1"
        // sets both, and a comment after '/' is a key nothing matches).
        std::string strValue;
        for (;;) {
            int c = rd.Get();
            if (c <= 0 || c == ' ' || c == '\t' || c == '/' || c == '\n') break;
            AppendBounded(strValue, static_cast<char>(c));
        }
        // The first item with a matching key wins, and a match beyond position 10 is ignored; a
        // free-stage value shorter than two or longer than 259 characters leaves the earlier text
        // in place.
        for (int k = 0; k < static_cast<int>(items.size()); k++) {
            if (items[k].strKey != strKey) continue;
            if (k >= INI_ITEM_COUNT) break;
            if (int* pField = IntField(ini, k)) *pField = ParseIniInt(strValue.c_str());
            else if (strValue.size() >= 2 && strValue.size() < INI_FREESTAGE_SIZE) SetFreeStage(ini, strValue);
            break;
        }
    }
    return 1;
}
