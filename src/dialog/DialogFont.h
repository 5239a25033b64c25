#pragma once
// The dialogs' font: one Dear ImGui atlas for every dialog of the run, holding
// only the glyphs that the dialogs have drawn so far. Printable ASCII is
// there from the start; every other character is added the first time a
// dialog draws it (the host reads each frame's texts, and a frame that drew a
// character the atlas did not hold is drawn again once it does), so a box
// shows every character of its text that the font has, and the first box of
// a run does not wait for thousands of glyphs it does not use.
#include <cstddef>
#include <cstdint>

struct ImFontAtlas;

// The atlas, built on first use.
ImFontAtlas* GetDialogFontAtlas();

// Maps the font and builds the first atlas on a helper thread, so that the
// first dialog of the run does not wait for it (the program calls it once,
// early in its start-up). The first use of the font waits for the helper.
void PrepareDialogFontAhead();
// Tells that helper to quit and waits for it, if it runs. Every end of the
// run calls it before anything the helper reads (the mapped font, the logs)
// is released. False when it did not end (it was left running).
bool EndDialogFontAhead();

// Notes the characters of a UTF-8 text as needed; true when one of them is
// not in the atlas yet (RebuildDialogFont then adds them).
bool NoteDialogText(const char* pszText, size_t nLen);

// Whether a character was noted that the atlas does not hold yet.
bool DialogFontIsBehind();

// Builds the atlas again with every character noted so far. Only between
// frames: the fonts of the atlas are replaced.
void RebuildDialogFont();

// How many times the atlas has been built: a texture made from it before the
// count changed shows the glyphs at the places they had then.
unsigned DialogFontGeneration();

// Whether the atlas holds a glyph for the character (U+0000..U+FFFF).
bool DialogFontHasGlyph(uint32_t nChar);
