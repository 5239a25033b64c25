// The dialogs' font as Dear ImGui uses it.
#include <gtest/gtest.h>

#include <imgui.h>

#include "dialog/DialogFont.h"

namespace {

// A text Dear ImGui cuts short ends in the font's own ellipsis, which the
// first atlas holds before any dialog has drawn one.
TEST(DialogFont, LongTextsAreCutWithTheFontsEllipsis) {
    ImFontAtlas* pAtlas = GetDialogFontAtlas();
    ASSERT_FALSE(pAtlas->Fonts.empty());
    EXPECT_EQ(pAtlas->Fonts[0]->EllipsisChar, 0x2026);
}

}  // namespace
