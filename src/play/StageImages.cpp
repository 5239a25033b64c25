/*
 * Loads the character, sword and effect pictures named by the database's lists into surface
 * vectors. Each loader first releases its vector and resizes it to a fixed number of surfaces per
 * list entry. Every entry gets copies in video and in system memory, and the later surfaces of an
 * entry point to its first through lpMirrorSD. A file that fails leaves its surface empty and is
 * logged, and loading goes on.
 */
#include "play/StageImages.h"

#include <string>

#include "foundation/Log.h"
#include "foundation/StopPoint.h"
#include "graphics/DD.h"
#include "play/EffectAnime.h"
#include "play/PlayContext.h"
#include "project/Database.h"

cChkVector<DDSURFACEDATA> vecSdCharaExc;
cChkVector<DDSURFACEDATA> vecSdSword;

namespace {

constexpr int MEMORY_VIDEO = 0, MEMORY_SYSTEM = 1;

// Releases every old surface before resizing, so each reload starts from nSize fresh entries; an
// empty list leaves the vector empty.
void ReleaseAll(cChkVector<DDSURFACEDATA>& v, size_t nSize) {
    for (auto& sd : v) DDReleaseSurface(&sd);
    v.clear();
    v.resize(nSize);
}

// One surface from a file; a failure leaves it empty and writes the step log.
bool LoadOne(DDSURFACEDATA* sd, const std::string& strFile, int nMemory, int nMirrorWidth, const char* lpszFailure) {
    // Only a code of 0 counts as loaded; callers ignore the result, so one bad file does not stop
    // the rest.
    const int nCode = DDCreateSurfaceFromFile(sd, strFile.c_str(), 1, nScreenBpp, nMemory, DTMEMORYTYPE_VIDEO_RT,
                                              nullptr, 0, nMirrorWidth, 0, 0);
    if (nCode == 0) return true;
    WriteEC(lpszFailure, strFile.c_str());
    return false;
}

// Entries 1 to nCount - 1 of a group point to the group's first: nFirst 8 and nCount 4 link 9, 10
// and 11 to 8.
void LinkMirrors(cChkVector<DDSURFACEDATA>& v, size_t nFirst, size_t nCount) {
    for (size_t k = 1; k < nCount; k++) v[nFirst + k].lpMirrorSD = &v[nFirst];
}

}  // namespace

void LoadCharaExcImages() {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    const size_t n = pDb ? pDb->m_vBmpCharaExc.size() : 0;
    // Entry 0 is not loaded: n entries give n - 1 sets (none for an empty list).
    const size_t nSets = n > 1 ? n - 1 : 0;
    ReleaseAll(vecSdCharaExc, 4 * nSets);
    for (size_t i = 1; i <= nSets; i++) {
        // A close gives up the stage's start between two pictures.
        StopPoint();
        const cBmpCharaExc& e = pDb->m_vBmpCharaExc[i];
        // The mirror width of the last two copies: large cells of size 2 give 64, otherwise it is
        // 32.
        const int nCell = e.m_bLargeCells ? e.m_nCellSize * 32 : 32;
        // Set i starts at surface 4(i - 1), so set 1 is at 0 and set 2 is at 4.
        const size_t k = 4 * (i - 1);
        const char* lpszFail = "専用bmp %s 読み込み失敗！";
        LoadOne(&vecSdCharaExc[k], e.m_strBitmap, MEMORY_VIDEO, 0, lpszFail);
        LoadOne(&vecSdCharaExc[k + 1], e.m_strBitmap, MEMORY_SYSTEM, 0, lpszFail);
        LoadOne(&vecSdCharaExc[k + 2], e.m_strBitmap, MEMORY_VIDEO, nCell, lpszFail);
        LoadOne(&vecSdCharaExc[k + 3], e.m_strBitmap, MEMORY_SYSTEM, nCell, lpszFail);
        LinkMirrors(vecSdCharaExc, k, 4);
    }
}

void LoadSwordImages() {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    const size_t n = pDb ? pDb->m_vSwordType.size() : 0;
    ReleaseAll(vecSdSword, 4 * n);
    for (size_t i = 0; i < n; i++) {
        StopPoint();
        const cSwordType& t = pDb->m_vSwordType[i];
        const char* lpszFail = "ソード %s 読み込み失敗！";
        // k of 0 and 1 loads bitmaps 0 and 1 into video memory, and k of 2 and 3 loads the same
        // bitmaps into system memory.
        for (size_t k = 0; k < 4; k++)
            LoadOne(&vecSdSword[4 * i + k], t.m_strBitmap[k % 2], k < 2 ? MEMORY_VIDEO : MEMORY_SYSTEM, 0, lpszFail);
        LinkMirrors(vecSdSword, 4 * i, 4);
    }
}

void LoadEffectImages() {
    const cDatabase* pDb = PlayCtx().lpDatabase;
    const size_t n = pDb ? pDb->m_vEffect.size() : 0;
    // As with the character pictures, entry 0 is skipped, and each set holds one video and one
    // system copy.
    const size_t nSets = n > 1 ? n - 1 : 0;
    ReleaseAll(vecSdEffect, 2 * nSets);
    for (size_t i = 1; i <= nSets; i++) {
        StopPoint();
        const cEffect& e = pDb->m_vEffect[i];
        const char* lpszFail = "エフェクト %s 読み込み失敗！";
        LoadOne(&vecSdEffect[2 * (i - 1)], e.m_strBitmap, MEMORY_VIDEO, 0, lpszFail);
        LoadOne(&vecSdEffect[2 * (i - 1) + 1], e.m_strBitmap, MEMORY_SYSTEM, 0, lpszFail);
        LinkMirrors(vecSdEffect, 2 * (i - 1), 2);
    }
}
