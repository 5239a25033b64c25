#include "dialog/DialogWrap.h"

namespace {

// The length in bytes of the UTF-8 character starting with byte c.
size_t CharBytes(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

bool IsWordByte(unsigned char c) { return c > 0x20 && c < 0x80; }

// The texts are UTF-8 whatever the build's character set.
// Marks that stay with the piece after them (opening brackets) or before
// them (closing brackets, commas, full stops, marks of a sentence's end).
bool OpensPiece(const std::string& ch) {
    static const char8_t* const a[] = {u8"「", u8"『", u8"（", u8"【", u8"〈", u8"《", u8"〔", u8"“", u8"‘", u8"(", u8"["};
    for (const char8_t* p : a)
        if (ch == reinterpret_cast<const char*>(p)) return true;
    return false;
}

bool ClosesPiece(const std::string& ch) {
    static const char8_t* const a[] = {u8"」", u8"』", u8"）", u8"】", u8"〉", u8"》", u8"〕", u8"”", u8"’", u8"、", u8"。", u8"，", u8"．",
                                    u8"・", u8"ー", u8"…", u8"！", u8"？", u8"：", u8"；", u8"ぁ", u8"ぃ", u8"ぅ", u8"ぇ", u8"ぉ", u8"っ",
                                    u8"ゃ", u8"ゅ", u8"ょ", u8"ァ", u8"ィ", u8"ゥ", u8"ェ", u8"ォ", u8"ッ", u8"ャ", u8"ュ", u8"ョ"};
    for (const char8_t* p : a)
        if (ch == reinterpret_cast<const char*>(p)) return true;
    return false;
}

// The pieces of one line of text that a break may not fall inside.
std::vector<std::string> Pieces(const std::string& s) {
    std::vector<std::string> v;
    bool bGlueNext = false;
    for (size_t i = 0; i < s.size();) {
        std::string ch;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsWordByte(c) && !OpensPiece(std::string(1, s[i]))) {
            size_t j = i;
            while (j < s.size() && IsWordByte(static_cast<unsigned char>(s[j]))) j++;
            ch = s.substr(i, j - i);
            i = j;
        } else {
            const size_t n = CharBytes(c);
            ch = s.substr(i, n);
            i += n;
        }
        const bool bClose = ch != " " && (ClosesPiece(ch) || ch == ")" || ch == "]" || ch == "," || ch == ".");
        if (!v.empty() && (bGlueNext || bClose)) v.back() += ch;
        else v.push_back(ch);
        bGlueNext = OpensPiece(ch);
    }
    return v;
}

void WrapLine(const std::string& s, float fWidth, const TEXTWIDTHFN& fnWidth, std::vector<std::string>& vOut) {
    std::string strLine;
    for (const std::string& piece : Pieces(s)) {
        if (strLine.empty() && piece == " ") continue;
        if (strLine.empty() || fnWidth(strLine + piece) <= fWidth) {
            strLine += piece;
        } else {
            while (!strLine.empty() && strLine.back() == ' ') strLine.pop_back();
            vOut.push_back(strLine);
            strLine = piece == " " ? std::string() : piece;
        }
        // A piece wider than a whole line breaks between its characters.
        while (fnWidth(strLine) > fWidth && strLine.size() > CharBytes(static_cast<unsigned char>(strLine[0]))) {
            size_t nFit = 0;
            for (size_t i = 0; i < strLine.size();) {
                const size_t n = CharBytes(static_cast<unsigned char>(strLine[i]));
                if (i > 0 && fnWidth(strLine.substr(0, i + n)) > fWidth) break;
                i += n;
                nFit = i;
            }
            if (nFit >= strLine.size()) break;
            vOut.push_back(strLine.substr(0, nFit));
            strLine.erase(0, nFit);
        }
    }
    vOut.push_back(strLine);
}

}  // namespace

std::vector<std::string> WrapDialogText(const std::string& strUtf8, float fWidth, const TEXTWIDTHFN& fnWidth) {
    std::vector<std::string> v;
    size_t nFrom = 0;
    for (;;) {
        const size_t n = strUtf8.find('\n', nFrom);
        std::string strLine = strUtf8.substr(nFrom, n == std::string::npos ? std::string::npos : n - nFrom);
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        WrapLine(strLine, fWidth, fnWidth, v);
        if (n == std::string::npos) break;
        nFrom = n + 1;
    }
    // A text ending in a line break draws no empty last line.
    if (v.size() > 1 && v.back().empty() && !strUtf8.empty() && strUtf8.back() == '\n') v.pop_back();
    return v;
}

std::string KeepTextEnd(const std::string& strUtf8, float fWidth, const TEXTWIDTHFN& fnWidth) {
    if (fnWidth(strUtf8) <= fWidth) return strUtf8;
    static const std::string strEllipsis = "...";
    // The start of each character, from the first on.
    std::vector<size_t> vStarts;
    for (size_t i = 0; i < strUtf8.size(); i += CharBytes(static_cast<unsigned char>(strUtf8[i]))) vStarts.push_back(i);
    // The first start whose tail fits after the ellipsis; at worst only the
    // ellipsis.
    for (size_t k = 1; k < vStarts.size(); k++) {
        const std::string strShown = strEllipsis + strUtf8.substr(vStarts[k]);
        if (fnWidth(strShown) <= fWidth) return strShown;
    }
    return strEllipsis;
}
