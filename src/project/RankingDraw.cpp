/*
 * Draws ranking tables and the result window with the second font, in 16-pixel rows. DrawRanking
 * fetches the table for a kind and passes it to DrawRankTable. DrawResultWindow lists the tallies
 * that both the stage and the play mode enable, or the stage alone in a free stage start. Labels
 * come from the system texts, and clear times are printed as formatted times.
 */
#include "project/RankingDraw.h"

#include <algorithm>
#include <string>

#include "foundation/Text.h"
#include "graphics/DDBlt.h"
#include "graphics/ImageSurfaces.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/NumberText.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "project/SystemIni.h"
#include "stage/Stage.h"

namespace {

// Clear-time scores are formatted as times and take a fixed 8 cells.
constexpr int RANKKIND_CLEARTIME = 2;

void DrawCursorMark(DDSURFACEDATA* pSurface, int x, int y) {
    // The mark is the 16x16 cell at (16, 48) of the accessory image, drawn with its colour key.
    DDBlt(pSurface, x, y, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 16, 48, DDBLT_KEY);
}

}  // namespace

void DrawRankTable(DDSURFACEDATA* pSurface, int x, int y, const cRankTable& table, int nKind, int nRow, int nMode) {
    cFont& font = aFont[1];
    font.DrawWindow(pSurface, x + 1, y + 1, 270, 350);
    const char* pszLabel = recSystem.GetSysText(SYSTEXT_RANK_LABEL + nKind);
    if (bEnglish) {
        cPlainLetters plain(recSystem.m_bSymbolLetters != 0);
        font.Printf(pSurface, x, y, "Ranking     %s", pszLabel);
    } else {
        font.Printf(pSurface, x, y, "ランキング    %s", pszLabel);
    }
    int nPlaces = static_cast<int>(table.m_vEntry.size());
    // Other scores align to the digit count of the first entry, which is taken as the widest.
    int nDigits = nKind == RANKKIND_CLEARTIME ? 8 : (nPlaces > 0 ? GetDigitCount(table.m_vEntry.At(0).m_nScore) : 1);
    for (int i = 0; i < nPlaces; i++) {
        const cRankEntry& e = table.m_vEntry.At(i);
        if (!e.m_bUse) continue;
        int yi = y + 16 * (i + 1);
        font.Printf(pSurface, x + 16, yi, "%d", i + 1);
        {
            cPlainLetters plain(recSystem.m_bSymbolLetters != 0);
            font.Printf(pSurface, x + 64, yi, "%s", e.m_strName.c_str());
        }
        if (nKind == RANKKIND_CLEARTIME) {
            font.Printf(pSurface, x + 144, yi, "%s", FormatTime(e.m_nScore).c_str());
        } else {
            // Right-aligns on the last digit: with nDigits 5, a 5-digit score starts at cell 9 and
            // a 3-digit one at cell 11, and both end at cell 13.
            int64_t nCol = static_cast<int64_t>(nDigits) - (GetDigitCount(e.m_nScore) - 1) + 8;
            font.Printf(pSurface, static_cast<int>(x + nCol * 16), yi, "%d", e.m_nScore);
        }
    }
    if (recSystem.CountRankingKinds(nMode) > 1) {
        const char* pszFooter = recSystem.GetSysText(SYSTEXT_RANK_FOOTER);
        // Shown only when the mode ranks more than one kind, centred on x + 136 at 8 pixels per
        // character, on the row below the last place.
        font.Printf(pSurface, x + 136 - 8 * GetCharCount(pszFooter), y + 16 * (nPlaces + 1), "%s", pszFooter);
    }
    // A negative row draws no cursor; row 0 is the first place, just below the heading.
    if (nRow >= 0) DrawCursorMark(pSurface, x, y + 16 * (nRow + 1));
}

void DrawRanking(DDSURFACEDATA* pSurface, int x, int y, const cRanking& ranking, int nKind, int nRow, int nMode) {
    const cRankTable* p = ranking.GetTable(nKind);
    if (p) DrawRankTable(pSurface, x, y, *p, nKind, nRow, nMode);
}

void DrawResultWindow(DDSURFACEDATA* pSurface, int x, int y, const int32_t* pnValue, const int* pnPosition,
                      int nMode) {
    bool abShow[RANKING_TABLES] = {};
    int nShown = 0, nLabel = 0;
    const cChkVector<int32_t>& vTally = recStage.m_vTallyFlag;
    for (int k = 0; k < RANKING_TABLES; k++) {
        bool bStage = vTally.IsValid(k) && vTally.At(k);
        bool bMode = false;
        if (recSystem.m_vRankingFlags.IsValid(nMode)) {
            const auto& v = recSystem.m_vRankingFlags.At(nMode).m_vKind;
            bMode = v.IsValid(k) && v.At(k);
        }
        // Without a free stage start, the mode's ranking settings must also enable the kind.
        abShow[k] = bStage && (bFreeStageStart || bMode);
        if (!abShow[k]) continue;
        nShown++;
        nLabel = std::max(nLabel, GetCharCount(recSystem.GetSysText(SYSTEXT_RANK_LABEL + k)));
    }
    if (nShown == 0) return;
    int nWidth = 1;
    if (abShow[0]) nWidth = GetDigitCount(pnValue[0]);
    if (abShow[1]) nWidth = std::max(nWidth, GetDigitCount(pnValue[1]));
    if (abShow[2]) nWidth = std::max(nWidth, 8);
    if (abShow[3]) nWidth = std::max(nWidth, GetDigitCount(pnValue[3]));
    if (abShow[4]) nWidth = std::max(nWidth, GetDigitCount(pnValue[4]));
    cFont& font = aFont[1];
    // The width holds the label, the value and 3 cells of margin: 4-character labels and a 6-digit
    // value give (6+4+3)*16 = 208 pixels.
    font.DrawWindow(pSurface, x, y, (nWidth + nLabel + 3) * 16, 16 * nShown);
    int nRowY = y, nMarkY = y;
    for (int k = 0; k < RANKING_TABLES; k++) {
        if (!abShow[k]) continue;
        font.Printf(pSurface, x + 16, nRowY, "%s", recSystem.GetSysText(SYSTEXT_RANK_LABEL + k));
        if (k == RANKKIND_CLEARTIME) font.Printf(pSurface, x + 16 * nLabel + 32, nRowY, "%s", FormatTime(pnValue[k]).c_str());
        else font.Printf(pSurface, x + 16 * nLabel + 32, nRowY, "%d", pnValue[k]);
        // One mark per tally that reached a place, from the top row down.
        if (pnPosition[k] >= 0) {
            DrawCursorMark(pSurface, x, nMarkY);
            nMarkY += 16;
        }
        nRowY += 16;
    }
}
