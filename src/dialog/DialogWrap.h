#pragma once
// Line breaking of the dialogs' texts: a line breaks only where a Japanese
// text may break, never inside a run of half-width letters and digits (a
// file name such as "System.ini" stays whole), never after an opening
// bracket and never before a closing bracket or a comma or full stop.
#include <functional>
#include <string>
#include <vector>

// The width of a UTF-8 text, in the caller's units.
using TEXTWIDTHFN = std::function<float(const std::string& strUtf8)>;

// The lines of a UTF-8 text (its own "\n" kept as breaks) in lines no wider
// than fWidth where the text allows; a piece that cannot break and is wider
// than a line is broken between its characters.
std::vector<std::string> WrapDialogText(const std::string& strUtf8, float fWidth, const TEXTWIDTHFN& fnWidth);

// A one-line text that keeps its end in sight: the text itself when it is no
// wider than fWidth, else "..." and as much of its end as fits after it (a
// path shows the folder the player is in). Never cut inside a character.
std::string KeepTextEnd(const std::string& strUtf8, float fWidth, const TEXTWIDTHFN& fnWidth);
