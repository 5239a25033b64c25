#include "dialog/DialogFont.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "foundation/Log.h"
#include "foundation/StepHold.h"
#include "foundation/Thread.h"
#include "platform/FileView.h"

namespace {

const char* const DIALOG_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const float DIALOG_FONT_SIZE = 16.0f;
// Polls of 1 ms the end of the run gives the helper: longer than the bound
// of a close asked by a signal, which ends the process first.
constexpr unsigned FONT_HELPER_EXIT_POLLS = 20000;

struct DIALOGFONT {
    ImFontAtlas* lpAtlas = nullptr;
    // The font file, mapped: only the pages of the glyphs used are read.
    cFileView file;
    std::vector<bool> vNeeded;           // by character, U+0000..U+FFFF
    std::vector<bool> vBuilt;            // what the atlas holds now
    bool bFontMissing = false;
    unsigned nGeneration = 0;            // builds so far
};

DIALOGFONT& Font() {
    static DIALOGFONT f;
    return f;
}

void ReadFontFile(DIALOGFONT& f) {
    if (!f.file.Open(DIALOG_FONT) || f.file.Size() == 0 || f.file.Size() > 0x7FFFFFFF) {
        f.file.Close();
        f.bFontMissing = true;
        WriteReportEC("dialog: %s is missing, Japanese texts cannot be shown", DIALOG_FONT);
    }
}

void Build(DIALOGFONT& f) {
    f.nGeneration++;
    f.lpAtlas->Clear();
    if (f.bFontMissing) {
        f.lpAtlas->AddFontDefault();
        f.lpAtlas->Build();
        f.vBuilt = f.vNeeded;
        return;
    }
    // The ranges: pairs of first and last character, ended by 0.
    ImVector<ImWchar> vRanges;
    for (uint32_t c = 1; c < 0x10000; c++) {
        if (!f.vNeeded[c]) continue;
        const uint32_t nFirst = c;
        while (c + 1 < 0x10000 && f.vNeeded[c + 1]) c++;
        vRanges.push_back(static_cast<ImWchar>(nFirst));
        vRanges.push_back(static_cast<ImWchar>(c));
    }
    vRanges.push_back(0);
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    // The ranges are copied into the atlas's glyphs while it is built.
    // The atlas only reads the font's bytes.
    f.lpAtlas->AddFontFromMemoryTTF(const_cast<uint8_t*>(f.file.Data()), static_cast<int>(f.file.Size()),
                                    DIALOG_FONT_SIZE, &cfg, vRanges.Data);
    f.lpAtlas->Build();
    f.vBuilt = f.vNeeded;
}

void BuildFirstAtlas(DIALOGFONT& f, bool bAhead) {
    f.lpAtlas = new ImFontAtlas();
    f.vNeeded.assign(0x10000, false);
    // Printable ASCII, the ellipsis Dear ImGui cuts long texts with, and the
    // replacement character it shows for a character the font does not have.
    for (uint32_t c = 0x20; c < 0x7F; c++) f.vNeeded[c] = true;
    f.vNeeded[0x2026] = true;
    f.vNeeded[0xFFFD] = true;
    ReadFontFile(f);
    // The helper stands here, between mapping the font and reading it, when
    // a test asks it to (until the end of the run tells it to quit).
    if (bAhead) HoldAtStep("dialog-font");
    Build(f);
}

// The helper that builds the first atlas ahead; waited for by the first
// use, and by the end of the run (EndDialogFontAhead).
cThread& Helper() {
    static cThread th("thDialogFont");
    return th;
}

unsigned BuildAhead(void*) {
    BuildFirstAtlas(Font(), true);
    return 1;
}

}  // namespace

void PrepareDialogFontAhead() {
    cThread& th = Helper();
    if (th.IsRunning() || Font().lpAtlas) return;
    th.Start(BuildAhead, nullptr);
}

bool EndDialogFontAhead() {
    cThread& th = Helper();
    if (!th.IsRunning()) return true;
    // The build is short work with no place to stop in it.
    th.Exit(FONT_HELPER_EXIT_POLLS);
    return !th.IsRunning();
}

ImFontAtlas* GetDialogFontAtlas() {
    Helper().Wait();
    DIALOGFONT& f = Font();
    if (!f.lpAtlas) BuildFirstAtlas(f, false);
    return f.lpAtlas;
}

bool NoteDialogText(const char* pszText, size_t nLen) {
    GetDialogFontAtlas();
    DIALOGFONT& f = Font();
    bool bNew = false;
    const char* p = pszText;
    const char* pEnd = pszText + nLen;
    while (p < pEnd) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, pEnd);
        if (n <= 0) break;
        p += n;
        if (c >= 0x20 && c < 0x10000 && !f.vNeeded[c]) {
            f.vNeeded[c] = true;
            bNew = true;
        }
    }
    return bNew;
}

bool DialogFontIsBehind() {
    GetDialogFontAtlas();
    const DIALOGFONT& f = Font();
    return f.vBuilt != f.vNeeded;
}

void RebuildDialogFont() {
    GetDialogFontAtlas();
    DIALOGFONT& f = Font();
    if (f.vBuilt != f.vNeeded) Build(f);
}

unsigned DialogFontGeneration() {
    GetDialogFontAtlas();
    return Font().nGeneration;
}

bool DialogFontHasGlyph(uint32_t nChar) {
    ImFontAtlas* a = GetDialogFontAtlas();
    if (a->Fonts.empty() || nChar >= 0x10000) return false;
    const ImFontGlyph* g = a->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(nChar));
    return g != nullptr;
}
