// Line breaks of the dialogs' texts, measured as the dialog font draws them
// at its size: a half-width character 8 units wide, any other 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/DialogWrap.h"

namespace {

std::string U8(const char8_t* p) { return reinterpret_cast<const char*>(p); }

float Width(const std::string& s) {
    float f = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A byte that starts no character (a piece of one cut apart) is one
        // byte drawn as the font's half-width stand-in glyph.
        const size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        f += n == 1 ? 8 : 16;
        i += n;
    }
    return f;
}

TEST(DialogWrap, BreaksOnlyWhereAJapaneseTextMayBreak) {
    struct CASE {
        const char8_t* pszText;
        float fWidth;
        std::vector<const char8_t*> vLines;
    };
    const CASE aCase[] = {
        // The drawing-mode dialog's note: 14 characters (224 units), then
        // the bracketed file name (112) and 8 characters fill 240 exactly.
        {u8"詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 240,
         {u8"詳細な設定は環境設定ファイル", u8"「System.ini」で行って下さい。"}},
        // Narrower than the first 14 characters: "ル" moves down; the name
        // stays whole with its brackets, and the full stop stays with "い".
        {u8"詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 223,
         {u8"詳細な設定は環境設定ファイ", u8"ル「System.ini」で行って下", u8"さい。"}},
        // Room for the name only after "ファイル": it starts the next line
        // with its opening bracket.
        {u8"ファイル「System.ini」", 112, {u8"ファイル", u8"「System.ini」"}},
        // The ellipsis stays with what it ends: "敗" alone would fit.
        {u8"data¥System.dat の読み込みに失敗…", 264, {u8"data¥System.dat の読み込みに失", u8"敗…"}},
        // Half-width words break at their spaces, and a line starts with
        // no space.
        {u8"Would you like to restart the game?", 120, {u8"Would you like", u8"to restart the", u8"game?"}},
        // The text's own breaks stay; an empty line stays.
        {u8"既に起動しています。\n\nWould", 400, {u8"既に起動しています。", u8"", u8"Would"}},
        // A word wider than a line is broken between its letters.
        {u8"abcdefghij", 40, {u8"abcde", u8"fghij"}},
        // A carriage return before a line break is no character of the
        // line; the break it ends the text with draws no empty line.
        {u8"既に起動しています。\r\nWould\r\n", 400, {u8"既に起動しています。", u8"Would"}},
        // Five letters fill 40 units: the return would make a sixth.
        {u8"abcde\r\nfg", 40, {u8"abcde", u8"fg"}},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(U8(c.pszText) + " at " + std::to_string(c.fWidth));
        std::vector<std::string> vWant;
        for (const char8_t* p : c.vLines) vWant.push_back(U8(p));
        EXPECT_EQ(WrapDialogText(U8(c.pszText), c.fWidth, Width), vWant);
    }
}

// Whatever the width, the file name of the note is never cut.
TEST(DialogWrap, TheFileNameOfTheNoteIsNeverCut) {
    const std::string strNote = U8(u8"詳細な設定は環境設定ファイル「System.ini」で行って下さい。");
    const std::string strName = U8(u8"「System.ini」");
    for (float w = 112; w <= 480; w += 1) {
        std::string strJoined;
        bool bWhole = false;
        for (const std::string& s : WrapDialogText(strNote, w, Width)) {
            EXPECT_LE(Width(s), w) << s;
            bWhole |= s.find(strName) != std::string::npos;
            strJoined += s;
        }
        EXPECT_TRUE(bWhole) << w;
        EXPECT_EQ(strJoined, strNote) << w;
    }
}

// A one-line text too wide for its place keeps its end after "...", whole
// characters only; one that fits is left as it is.
TEST(DialogWrap, ATextTooWideKeepsItsEndAfterAnEllipsis) {
    struct CASE {
        std::string strText;
        float fWidth;
        std::string strShown;
    };
    const CASE aCase[] = {
        {"abc", 24, "abc"},                                  // exactly as wide as its place
        {"abcdef", 47, "...ef"},                             // "...def" would be 48
        {"abcdef", 40, "...ef"},                             // 24 + 16
        {"data\\stg4\\", 80, "data\\stg4\\"},
        {"data\\stg4\\", 71, "...stg4\\"},                // 24 + 5 * 8; "...\\stg4\\" is 72
        {U8(u8"あいうえお"), 56, U8(u8"...えお")},           // 24 + 2 * 16
        {U8(u8"aaあb"), 39, "...b"},                         // "...あb" is 48
        {U8(u8"aあb"), 31, "..."},                           // not even "...b" (32)
        {"abcdef", 10, "..."},                               // narrower than the ellipsis
        // Cut inside "う", its last byte alone would just fit (24 + 8 + 32).
        {U8(u8"あいうえお"), 64, U8(u8"...えお")},
        // A folder path of Japanese names: cut inside "ス", its last byte and
        // the rest would fit (24 + 8 + 48 + 8); "...ステージ\\" is 96.
        {U8(u8"data\\森の奥\\ステージ\\"), 88, U8(u8"...テージ\\")},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.strText + " in " + std::to_string(c.fWidth));
        EXPECT_EQ(KeepTextEnd(c.strText, c.fWidth, Width), c.strShown);
    }
}

}  // namespace
