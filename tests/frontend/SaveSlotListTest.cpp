#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/SaveSlotList.h"
#include "graphics/DD.h"
#include "graphics/DDBlt.h"
#include "graphics/Font.h"
#include "platform/TextCodec.h"
#include "project/GameFonts.h"
#include "project/LocalTime.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "project/SystemIni.h"
#include "support/DDTestSupport.h"
#include "support/RecordingRasterizer.h"
#include "support/TempDir.h"

namespace {

// Tuesday 2 March 2024, 14:05:07 (year, month, day of the week, day, hour,
// minute, second, milliseconds).
SYSTEMTIME FixedTime() { return SYSTEMTIME{2024, 3, 6, 2, 14, 5, 7, 0}; }

std::string Utf8(const char8_t* psz) { return reinterpret_cast<const char*>(psz); }

class SaveSlotList : public ::testing::Test {
protected:
    void SetUp() override {
        savedSystem = recSystem;
        savedSlots = vecSaveSlot;
        recSystem = cSystemData();
        recSystem.m_bUseSaveSlots = 1;
        SetLocalTimeSource(&FixedTime);
        ASSERT_TRUE(dir.MakeDir("user_data/story"));
    }
    void TearDown() override {
        SetLocalTimeSource(nullptr);
        recSystem = savedSystem;
        vecSaveSlot = savedSlots;
    }
    std::vector<uint8_t> ReadSlotFile(const char* pszName) {
        std::vector<uint8_t> v;
        FILE* f = std::fopen(dir.File(pszName).c_str(), "rb");
        if (!f) return v;
        int c;
        while ((c = std::fgetc(f)) != EOF) v.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return v;
    }

    cTempDir dir;
    cSystemData savedSystem;
    cChkVector<cSaveSlotInfo> savedSlots;
};

// A save cut short is listed with the damaged-file text where the date of a
// good save stands; a good save shows its time, a newer program's save says
// so, an empty slot shows nothing.
TEST_F(SaveSlotList, DamagedSlotShowsWhyInsteadOfItsDate) {
    cProgress p;
    p.NewStory();
    ASSERT_EQ(p.SaveToSlot(0), 1);
    ASSERT_EQ(p.SaveToSlot(1), 1);
    ASSERT_EQ(p.SaveToSlot(2), 1);
    std::vector<uint8_t> bytes = ReadSlotFile("user_data/story/Story01.dat");
    ASSERT_GT(bytes.size(), 20u);
    // Slot 1 loses its last ten bytes; slot 3 carries version 855
    // (0x357) in its version word.
    ASSERT_TRUE(dir.WriteFile("user_data/story/Story01.dat", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10)));
    std::vector<uint8_t> newer = bytes;
    newer[0] = 0x57;
    newer[1] = 0x03;
    ASSERT_TRUE(dir.WriteFile("user_data/story/Story03.dat", newer));

    ScanSaveSlots(vecSaveSlot);
    ASSERT_EQ(vecSaveSlot[0].m_nState, SLOTSTATE_DAMAGED);
    struct CASE {
        int nSlot;
        std::string strUtf8;
    };
    const CASE cases[] = {
        {0, Utf8(u8"データが壊れています")},
        {1, "2024/03/02 14:05"},   // the fixed time above
        {2, Utf8(u8"新しいバージョンのデータです")},   // newer: there, to keep
        {3, ""},                   // no file
    };
    for (const CASE& c : cases)
        EXPECT_EQ(SjisToUtf8(SaveSlotLabel(vecSaveSlot[static_cast<size_t>(c.nSlot)])), c.strUtf8) << c.nSlot;
    // The text is the program's own Shift-JIS: ten double-byte characters.
    EXPECT_EQ(SaveSlotLabel(vecSaveSlot[0]).size(), 20u);

    // In English under System.ini's "English" and in a project whose
    // System.dat switches its texts to English; the date stays a date.
    const struct {
        int bIni, bProject;
        const char8_t *pszDamaged, *pszNewer;
    } english[] = {
        {0, 0, u8"データが壊れています", u8"新しいバージョンのデータです"},
        {1, 0, u8"Damaged data", u8"Newer version"},
        {0, 1, u8"Damaged data", u8"Newer version"},
        {1, 1, u8"Damaged data", u8"Newer version"},
    };
    for (const auto& e : english) {
        SCOPED_TRACE(e.bIni * 10 + e.bProject);
        bEnglish = e.bIni;
        recSystem.m_bSymbolLetters = e.bProject;
        EXPECT_EQ(SjisToUtf8(SaveSlotLabel(vecSaveSlot[0])), Utf8(e.pszDamaged));
        EXPECT_EQ(SaveSlotLabel(vecSaveSlot[1]), "2024/03/02 14:05");
        EXPECT_EQ(SjisToUtf8(SaveSlotLabel(vecSaveSlot[2])), Utf8(e.pszNewer));
        EXPECT_EQ(SaveSlotLabel(vecSaveSlot[3]), "");
    }
    bEnglish = 0;
}

// Under the project's English switch its font draws letters as pictures;
// the slot list's English texts are drawn in letters all the same (each
// letter goes through the font's rasteriser), and the picture letters are
// on again after them.
TEST_F(SaveSlotList, EnglishSlotTextsAreDrawnInLetters) {
    UseRecordingRasterizer();
    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 640, 480));
    DDSURFACEDATA sdLetters, sdTarget;
    ASSERT_TRUE(DDMakeTarget(&sdLetters, 16 * 26, 16, 1));
    ASSERT_TRUE(DDMakeTarget(&sdTarget, 400, 32, 1));
    aFont[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, nullptr, 1, 240, &sdLetters, 0);
    ASSERT_EQ(aFont[1].m_bSymbolLetters, 1);
    recSystem.m_bSymbolLetters = 1;
    cChkVector<cSaveSlotInfo> v;
    v.resize(2);
    v.At(0).m_nState = SLOTSTATE_DAMAGED;
    v.At(1).m_nState = SLOTSTATE_NEWER;
    RenderedTexts().clear();
    DrawSaveSlots(&sdTarget, 0, 0, v, 0, 2);
    // "Damaged data" and "Newer version".
    for (const char* psz : {"D", "a", "m", "g", "e", "d", "t", "N", "w", "r", "v", "s", "i", "o", "n"})
        EXPECT_TRUE(WasRendered(psz)) << psz;
    EXPECT_EQ(aFont[1].m_bSymbolLetters, 1);
    aFont[1].Release();
    DDReleaseSurface(&sdTarget);
    DDReleaseSurface(&sdLetters);
    DDRelease();
    DDSetRasterizerFactory(nullptr);
}

// Every label of the slot list lies inside the list's window in both
// languages: drawn with the game's text font (its own face and cells), no
// letter reaches the window's right frame (x 319 of a window at x 0, 320
// wide) or past it; each row shows its letters left of it.
TEST_F(SaveSlotList, EveryLabelLiesInsideTheSlotWindow) {
    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 640, 480));
    FONTDATA aData[GAME_FONT_COUNT];
    SetDefaultFontData(aData);
    const FONTDATA& d = aData[1];
    aFont[1].Create(d.szFace, d.nWidth, d.nHeight, d.nCellWidth, d.nLineHeight, d.nColorIndex, nullptr,
                    d.nFrameWidth, d.nFrameColor, nullptr, 0);
    cChkVector<cSaveSlotInfo> v;
    v.resize(3);
    v.At(0).m_nState = SLOTSTATE_DAMAGED;
    v.At(1).m_nState = SLOTSTATE_NEWER;
    v.At(2).m_nState = SLOTSTATE_SAVED;
    v.At(2).m_bExist = 1;
    v.At(2).m_stSaveTime = SYSTEMTIME{2024, 12, 2, 31, 23, 59, 0, 0};
    for (int bEng : {0, 1}) {
        bEnglish = bEng;
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDMakeTarget(&sd, 480, 48));
        DDFillRect(&sd, 0, 0, 480, 48, 0);
        DrawSaveSlots(&sd, 0, 0, v, 0, 3);
        for (int nRow = 0; nRow < 3; nRow++) {
            SCOPED_TRACE(SjisToUtf8(SaveSlotLabel(v.At(nRow))));
            int nInside = 0, nOutside = 0, nRight = 0;
            for (int y = 16 * nRow; y < 16 * nRow + 15; y++)
                for (int x = 64; x < 480; x++) {
                    if (DDIndexAt(&sd, x, y) != d.nColorIndex) continue;
                    (x < 319 ? nInside : nOutside)++;
                    nRight = std::max(nRight, x);
                }
            EXPECT_GT(nInside, 20) << "the label is not drawn";
            EXPECT_EQ(nOutside, 0) << "the label reaches x " << nRight;
        }
        DDReleaseSurface(&sd);
    }
    bEnglish = 0;
    aFont[1].Release();
    DDRelease();
}

}  // namespace
