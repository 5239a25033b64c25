/*
 * Draws text onto surfaces with a rasterised face, in either the Direct3D or the DirectDraw
 * profile. Each cFont either draws glyphs straight into a render target or composes them on a
 * screen-sized work surface and blits that area to the destination. A fixed-cell font may keep two
 * cFastFont glyph caches. One is a 16×16 grid indexed by byte value. The other is a grid of
 * double-byte characters, seeded from a preset list and extended on demand; cached characters are
 * then drawn by blits from these grids. Fonts register in lstFont so a restore hook can redraw
 * lost caches, and free functions build fonts from records and draw number strips, windows and
 * frames.
 */
#include "graphics/Font.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Text.h"
#include "graphics/DDBatch.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/DDEffectPixels.h"
#include "graphics/DDPixel.h"
#include "graphics/DDPresent.h"
#include "graphics/ImageSlots.h"
#include "platform/CloseRequest.h"

// The list is allocated and never destroyed, so cFont destructors can remove themselves from it at
// any time.
std::list<cFont*>& lstFont = *new std::list<cFont*>();

namespace {

// The double-byte characters every full-width cache starts with, in order.
const char szPreRendered[] =
    "０１２３４５６７８９ー～、。．！？「」（）｛｝・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"
    "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも"
    "やゆよらりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょアイウエオカキクケコサシスセソ"
    "タチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂヅデトバビブベボヴパピプペポァィゥェォ"
    "ッャュョ□■☆★％＆＜＞：";

// A full-width space draws nothing but still advances one cell.
const char szFullSpace[] = "　";
// UseBracketShift compares the face name against this string.
const char szBracketFace[] = "ＭＳ Ｐゴシック";
// These full-width brackets are drawn a quarter cell to the right when the bracket shift applies.
const char* const aszWideBrackets[] = {"（", "）", "｛", "｝"};

// Packs the lead byte high and the trail byte low, e.g. bytes 0x82 and 0xA0 give 0x82A0.
uint16_t CharKey(const char* p)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]));
}

// False for a null surface, for one without storage, and for storage with no allocated data.
bool HasPixels(DDSURFACEDATA* sd)
{
    DDPIXELS* p = sd ? DDGetPixels(sd) : nullptr;
    return p && !p->vData.empty();
}

// Lines of a text: a text ending in a line break has an empty last line; an
// empty text is one line.
std::vector<std::string> SplitLines(const char* lpszText)
{
    // For example, "ab\n" gives {"ab", ""}, "a\nb" gives {"a", "b"}, and a null text gives {""}.
    std::vector<std::string> v;
    const char* p = lpszText ? lpszText : "";
    for (;;) {
        int n = GetLineLength(p);
        v.emplace_back(p, static_cast<size_t>(n));
        if (p[n] != '\n') break;
        p += n + 1;
    }
    return v;
}

// Logs the message and asks the application to close.
void ReportFontError(const char* lpszText)
{
    WriteEC("%s", lpszText);
    PostCloseRequest();
}

}  // namespace

// Counts bytes, not characters, up to a terminator or a line break; a null text gives 0.
int GetLineLength(const char* lpszText)
{
    if (!lpszText) return 0;
    int n = 0;
    while (lpszText[n] != 0 && lpszText[n] != '\n') n++;
    return n;
}

// ---------------------------------------------------------------- cFastFont

cFastFont::~cFastFont() { DDReleaseSurface(&m_sd); }

// The geometry is stored before validation, so a failed call still leaves the capacity and the
// grid set. The surface is columns × cell width by rows × cell height; for example, 16×16 cells of
// 8×16 pixels give 128×256.
bool cFastFont::Create(int nKind, int nCellWidth, int nCellHeight, int nColumns, int nRows)
{
    m_nKind = nKind;
    m_nCellWidth = nCellWidth;
    m_nCellHeight = nCellHeight;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_nCapacity = nColumns * nRows;
    m_nUsed = 0;
    m_lstGlyph.clear();
    m_mapFirst.clear();
    if (nColumns <= 0 || nRows <= 0 || nCellWidth <= 0 || nCellHeight <= 0) return false;
    if (!DDCreateSurface(&m_sd, nColumns * nCellWidth, nRows * nCellHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0))
        return false;
    std::strcpy(m_sd.szType, "Font::Work");
    return true;
}

// Reserves the next cell in row-major order without drawing into it; the caller must render the
// glyph. With 32 columns and 20-pixel cells, cell 33 sits at (20, 20). Returns 0 once the capacity
// is reached.
int cFastFont::Add(const char* lpChar)
{
    if (m_nUsed >= m_nCapacity) return 0;
    GLYPHENTRY e;
    e.szText[0] = lpChar[0];
    e.szText[1] = lpChar[1];
    e.szText[2] = 0;
    e.nCell = m_nUsed;
    e.nX = (m_nUsed % m_nColumns) * m_nCellWidth;
    e.nY = (m_nUsed / m_nColumns) * m_nCellHeight;
    m_lstGlyph.push_back(e);
    // emplace leaves an existing key untouched, so a duplicate character uses up a cell while
    // lookups keep returning the first one.
    m_mapFirst.emplace(CharKey(lpChar), m_nUsed);  // keeps the first entry of a character
    m_nUsed++;
    return 1;
}

// Maps the key to a cell number, then searches the list linearly for the entry with that cell.
const GLYPHENTRY* cFastFont::Find(const char* lpChar) const
{
    auto it = m_mapFirst.find(CharKey(lpChar));
    if (it == m_mapFirst.end()) return nullptr;
    for (const GLYPHENTRY& e : m_lstGlyph)
        if (e.nCell == it->second) return &e;
    return nullptr;
}

// The half cache always has 16 columns indexed by byte value; c = 0x41 reads column 1, row 4.
void cFastFont::DrawHalf(DDSURFACEDATA* dst, int x, int y, uint8_t c, int nFlags)
{
    DDBlt(dst, x, y, m_nCellWidth, m_nCellHeight, &m_sd, (c % 16) * m_nCellWidth, (c / 16) * m_nCellHeight, nFlags);
}

// Returns 0 when the character is not cached, which lets DrawGlyphs add it and retry.
int cFastFont::DrawFull(DDSURFACEDATA* dst, int x, int y, const char* lpChar, int nFlags)
{
    auto it = m_mapFirst.find(CharKey(lpChar));
    if (it == m_mapFirst.end()) return 0;
    int nCell = it->second;
    DDBlt(dst, x, y, m_nCellWidth, m_nCellHeight, &m_sd, (nCell % m_nColumns) * m_nCellWidth,
          (nCell / m_nColumns) * m_nCellHeight, nFlags);
    return 1;
}

// -------------------------------------------------------------------- cFont

namespace {

// Installed as the restore hook; each registered font redraws its own caches.
void RestoreAllFonts()
{
    for (cFont* f : lstFont) f->RestoreCaches();
}

}  // namespace

cFont::~cFont()
{
    // Frees the storage before the font leaves the registry.
    Release();
    lstFont.remove(this);
}

void cFont::DeleteCaches()
{
    m_lpFastFont_Half.reset();
    m_lpFastFont_FullAdd.reset();
}

// The font stays in lstFont; a later Create rebuilds everything.
void cFont::Release()
{
    m_lpRasterizer.reset();
    DeleteCaches();
    DDReleaseSurface(&m_sdWork);
}

void cFont::Create(const char* lpszFace, int nWidth, int nHeight, int nCellWidth, int nLineHeight, int nColorIndex,
                   DDSURFACEDATA* lpWindowSD, int nFrameWidth, int nFrameColor, DDSURFACEDATA* lpSymbolSD, int bCache)
{
    m_strFace = lpszFace ? lpszFace : "";
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nCellWidth = nCellWidth;
    m_nLineHeight = nLineHeight;
    // Keeps the index inside the 256-entry palette.
    m_nColorIndex = std::clamp(nColorIndex, 0, 255);
    // Before DDInit the colour fields keep whatever values they had.
    if (bDDInitDone) {
        const PALETTEENTRY& pe = aPalette[m_nColorIndex];
        if (lpDTCon) {
            // Direct3D takes an opaque ARGB colour built from the palette entry.
            m_dwColor = 0xFF000000u | static_cast<uint32_t>(pe.peRed) << 16 | static_cast<uint32_t>(pe.peGreen) << 8 |
                        pe.peBlue;
        } else {
            // DirectDraw keeps the colour with red in the low byte; at 16 bits each channel is
            // first limited to the drawing format's range. m_dwPixel is the raw ink pixel that
            // monochrome drawing writes.
            uint32_t r = pe.peRed, g = pe.peGreen, b = pe.peBlue;
            if (nScreenBpp == 16) {
                r = DDExpandChannel(r & pfDraw.nMaxR, pfDraw.nMaxR);
                g = DDExpandChannel(g & pfDraw.nMaxG, pfDraw.nMaxG);
                b = DDExpandChannel(b & pfDraw.nMaxB, pfDraw.nMaxB);
            }
            m_dwColor = r | g << 8 | b << 16;
            m_dwPixel = PalNumToRGB(static_cast<uint32_t>(m_nColorIndex));
        }
    }

    m_lpWindowSD = lpWindowSD;
    m_nFrameWidth = nFrameWidth;
    m_nFrameColor = nFrameColor;
    m_lpSymbolSD = lpSymbolSD;
    m_bSymbolLetters = lpSymbolSD ? 1 : 0;

    // The face at its size: the rasteriser stands in for the device font.
    std::string strFace = m_strFace.substr(0, lpDTCon ? 31 : std::string::npos);
    m_lpRasterizer = DDCreateRasterizer(strFace.c_str(), nHeight, lpDTCon ? 0 : nWidth);
    // A work surface that already has pixels is kept across repeated Create calls. If creation
    // fails, the font is reported and left unregistered and without caches.
    if (!HasPixels(&m_sdWork)) {
        if (!DDCreateSurface(&m_sdWork, nScreenWidth, nScreenHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0)) {
            ReportFontError("DDCreateSurface Font::Work");
            return;
        }
        std::strcpy(m_sdWork.szType, "Font::Work");
    }

    if (lpDTCon) m_nId = static_cast<int>(lpDTCon->dwNextFontID++);
    else if (lpDDCon) m_nId = static_cast<int>(lpDDCon->dwNextFontID++);
    // Registers the font only once, even when Create runs again.
    if (std::find(lstFont.begin(), lstFont.end(), this) == lstFont.end()) lstFont.push_back(this);
    DDSetFontRestoreHook(&RestoreAllFonts);

    m_bCache = bCache;
    // Turning caching off drops any caches built earlier.
    if (!bCache) {
        DeleteCaches();
        return;
    }
    // Caches need fixed cells, so the function returns before they are rebuilt.
    if (nCellWidth == 0 || nLineHeight == 0) {
        WriteEC("※フォントクラスで文字間が未設定！");
        return;
    }
    DeleteCaches();

    m_lpFastFont_Half = std::make_unique<cFastFont>();
    // 16×16 cells cover every byte value.
    if (!m_lpFastFont_Half->Create(0, nCellWidth, nLineHeight, 16, 16)) {
        m_lpFastFont_Half.reset();
        ReportFontError("m_lpFastFont_Half Err");
        return;
    }
    int nCols, nRows;
    // Direct3D fits a 1024×1024 grid of at most 32×32 cells; for example, a cell of 20 and a line
    // of 24 give min(51, 32) = 32 columns and min(42, 32) = 32 rows. DirectDraw fits the screen
    // with at most 32 columns and 30 rows; 640×480 with the same cells gives 32 columns and 20
    // rows. A zero count makes Create fail.
    if (lpDTCon) {
        nCols = std::min(1024 / nCellWidth, 32);
        nRows = std::min(1024 / nLineHeight, 32);
    } else {
        nCols = std::min(nScreenWidth / nCellWidth, 32);
        nRows = std::min(nScreenHeight / nLineHeight, 30);
    }
    m_lpFastFont_FullAdd = std::make_unique<cFastFont>();
    if (!m_lpFastFont_FullAdd->Create(1, nCellWidth, nLineHeight, nCols, nRows)) {
        m_lpFastFont_FullAdd.reset();
        ReportFontError("m_lpFastFont_FullAdd Err");
        return;
    }
    RenderHalfCache();
    RenderFullCache(0);
}

bool cFont::SymbolLoaded() const { return HasPixels(m_lpSymbolSD); }

bool cFont::UseBracketShift() const { return m_bCenterGlyph == 0 && m_strFace == szBracketFace; }

// Builds 16 lines of 16 consecutive bytes after an empty first line, so byte c lands at row c/16,
// column c%16, as DrawHalf expects; bytes 0–15 are never drawn. Caching and symbol letters are
// switched off while drawing, so DrawText rasterises every glyph rather than reading from the
// cache it is filling, and lower-case letters are drawn as glyphs.
void cFont::RenderHalfCache()
{
    if (!m_lpFastFont_Half) return;
    std::string text = "\n";
    for (int j = 1; j < 16; j++) {
        for (int c = 16 * j; c < 16 * j + 16; c++) text += static_cast<char>(c);
        text += '\n';
    }
    cFastFont& ff = *m_lpFastFont_Half;
    DDFillTransparent(&ff.m_sd, 0, 0, ff.m_sd.nWidth, ff.m_sd.nHeight);
    int bSymbol = m_bSymbolLetters, bCache = m_bCache;
    m_bSymbolLetters = 0;
    m_bCache = 0;
    DrawText(&ff.m_sd, 0, 0, text.c_str());
    m_bSymbolLetters = bSymbol;
    m_bCache = bCache;
}

// On the first fill (bRestore 0), preset characters are added until the list ends or the cache is
// full; a restore only redraws the entries already present. A line break after every m_nColumns
// entries puts entry n into cell n.
void cFont::RenderFullCache(int bRestore)
{
    if (!m_lpFastFont_FullAdd) return;
    cFastFont& ff = *m_lpFastFont_FullAdd;
    if (!bRestore) {
        // Steps in byte pairs and stops at an incomplete pair.
        for (const char* p = szPreRendered; p[0] && p[1]; p += 2)
            if (!ff.Add(p)) break;
    }
    std::string text;
    int nInLine = 0;
    for (const GLYPHENTRY& e : ff.m_lstGlyph) {
        text.append(e.szText, 2);
        if (++nInLine == ff.m_nColumns) {
            text += '\n';
            nInLine = 0;
        }
    }
    DDFillTransparent(&ff.m_sd, 0, 0, ff.m_sd.nWidth, ff.m_sd.nHeight);
    int bSymbol = m_bSymbolLetters, bCache = m_bCache;
    m_bSymbolLetters = 0;
    m_bCache = 0;
    DrawText(&ff.m_sd, 0, 0, text.c_str());
    m_bSymbolLetters = bSymbol;
    m_bCache = bCache;
    ff.m_sd.bLost = 0;
}

// Direct3D redraws only the caches flagged as lost. DirectDraw first restores any lost storage and
// then always redraws both caches.
void cFont::RestoreCaches()
{
    if (lpDTCon) {
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_sd.bLost) {
            RenderHalfCache();
            m_lpFastFont_Half->m_sd.bLost = 0;
        }
        if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_sd.bLost) {
            RenderFullCache(1);
            m_lpFastFont_FullAdd->m_sd.bLost = 0;
        }
        // The work surface is cleared before every text, so it only needs its flag reset.
        if (m_sdWork.bLost) m_sdWork.bLost = 0;  // drawn afresh for every text
        return;
    }
    // DirectDraw: lost surfaces are restored; the caches are drawn again in any case.
    if (DDIsSurfaceLost(&m_sdWork)) DDRestoreSurfaceData(&m_sdWork);
    for (cFastFont* ff : {m_lpFastFont_Half.get(), m_lpFastFont_FullAdd.get()})
        if (ff && DDIsSurfaceLost(&ff->m_sd)) DDRestoreSurfaceData(&ff->m_sd);
    if (m_lpFastFont_Half) {
        RenderHalfCache();
        m_lpFastFont_Half->m_sd.bLost = 0;
    }
    if (m_lpFastFont_FullAdd) {
        RenderFullCache(1);
        m_lpFastFont_FullAdd->m_sd.bLost = 0;
    }
}

// The width is the longest line's character count times the cell width; "ab\ncde" with 8×16 cells
// gives 24×32.
void cFont::GetTextSize(TEXTSIZE* lpSize, const char* lpszText)
{
    int nMax = 0, nLines = 0;
    for (const std::string& line : SplitLines(lpszText)) {
        nMax = std::max(nMax, GetCharCount(line.c_str()));
        nLines++;
    }
    lpSize->cx = nMax * m_nCellWidth;
    lpSize->cy = nLines * m_nLineHeight;
}

// Proportional width comes from the rasteriser; empty lines measure 0 wide but still add a line
// height.
void cFont::MeasureText(TEXTSIZE* lpSize, const char* lpszText)
{
    int nMax = 0, nLines = 0;
    for (const std::string& line : SplitLines(lpszText)) {
        int w = 0, h = 0;
        if (m_lpRasterizer && !line.empty())
            m_lpRasterizer->MeasureText(line.data(), static_cast<int>(line.size()), &w, &h);
        nMax = std::max(nMax, w);
        nLines++;
    }
    lpSize->cx = nMax;
    lpSize->cy = nLines * m_nLineHeight;
}

void cFont::MeasureForDraw(TEXTSIZE* lpSize, const char* lpszText)
{
    if (m_nCellWidth == 0) MeasureText(lpSize, lpszText);
    else GetTextSize(lpSize, lpszText);
}

// In Direct3D the destination is first resolved to its texture owner and may be redirected. A
// render-target texture or BackBuffer receives glyphs directly; any other destination gets the
// work-surface composition. When caching is off, a scene must begin first; if it cannot, the
// function returns 0 without drawing.
int cFont::DrawText(DDSURFACEDATA* dst, int x, int y, const char* lpszText)
{
    if (!dst || !lpszText) return 0;
    if (lpDTCon) {
        DDResolveShared(&dst);
        DDRedirectBackBuffer(&dst);
        if (dst->lpDT && dst->lpDT->nMemoryType == DTMEMORYTYPE_VIDEO_RT && (dst->lpDT->bRenderTarget || dst == &BackBuffer)) {
            if (!m_bCache && !DDBeginScene()) return 0;
            DrawGlyphs(dst, x, y, dst, x, y, lpszText, m_bSymbolLetters);
            DrawSymbolLetters(dst, x, y, lpszText);
            return 1;
        }
        TEXTSIZE size;
        MeasureForDraw(&size, lpszText);
        // Only the measured area is cleared and blitted, so the work surface holds no leftovers
        // from longer texts within that area.
        DDFillTransparent(&m_sdWork, 0, 0, size.cx, size.cy);
        if (!m_bCache && !DDBeginScene()) return 0;
        // Rasterised glyphs go to the work surface at its origin, while cached cells are blitted
        // straight to dst at (x, y).
        DrawGlyphs(&m_sdWork, 0, 0, dst, x, y, lpszText, m_bSymbolLetters);
        DrawSymbolLetters(&m_sdWork, 0, 0, lpszText);
        return DDBlt(dst, x, y, size.cx, size.cy, &m_sdWork, 0, 0, 1);
    }
    TEXTSIZE size;
    MeasureForDraw(&size, lpszText);
    DDFillTransparent(&m_sdWork, 0, 0, size.cx, size.cy);
    DrawGlyphs(&m_sdWork, 0, 0, dst, x, y, lpszText, m_bSymbolLetters);
    int nResult = DDBlt(dst, x, y, size.cx, size.cy, &m_sdWork, 0, 0, 1);
    // DirectDraw blits the symbol cells directly onto dst after the work blit, so they end up on
    // top.
    DrawSymbolLetters(dst, x, y, lpszText);
    return nResult;
}

int cFont::Printf(DDSURFACEDATA* dst, int x, int y, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // The formatted text is bounded by 256 as VFormatBounded applies it.
    std::string s = VFormatBounded(256, fmt, ap);
    va_end(ap);
    return DrawText(dst, x, y, s.c_str());
}

// Rasterised glyphs go to lpTarget offset by (x0, y0); cache blits go to lpCacheTarget offset by
// (cx0, cy0). The proportional branch ignores caches, symbols and bracket shifts. In fixed mode a
// double-byte character advances one cell and skips its trail byte, and a line break returns to
// column 0 of the next line. One blit batch spans the whole text.
void cFont::DrawGlyphs(DDSURFACEDATA* lpTarget, int x0, int y0, DDSURFACEDATA* lpCacheTarget, int cx0, int cy0,
                       const char* lpszText, int bSymbol)
{
    DDBeginBltBatch(1);
    if (m_nCellWidth == 0) {
        // Proportional: line by line at the line height.
        int y = y0;
        for (const std::string& line : SplitLines(lpszText)) {
            if (!line.empty() && m_lpRasterizer) {
                DDGLYPHIMAGE img;
                m_lpRasterizer->RenderText(line.data(), static_cast<int>(line.size()), lpDTCon == nullptr, &img);
                DrawCoverage(lpTarget, x0, y, img);
            }
            y += m_nLineHeight;
        }
        DDEndBltBatch();
        return;
    }

    const bool bCaching = m_bCache && lpCacheTarget;
    const bool bSymbolOn = bSymbol && SymbolLoaded();
    const bool bBrackets = UseBracketShift();
    // A quarter cell; a 16-pixel cell shifts by 4.
    const int nShift = m_nCellWidth >> 2;
    int px = 0, py = 0;
    for (const char* p = lpszText; *p; p++) {
        if (IsSJISChar(p)) {
            if (std::memcmp(p, szFullSpace, 2) != 0) {
                bool bDirect = true;
                if (bCaching && m_lpFastFont_FullAdd) {
                    cFastFont& ff = *m_lpFastFont_FullAdd;
                    if (ff.DrawFull(lpCacheTarget, cx0 + px, cy0 + py, p, 1)) bDirect = false;
                    else if (ff.Add(p)) {
                        DrawIntoFullCell(ff.m_lstGlyph.back());
                        ff.DrawFull(lpCacheTarget, cx0 + px, cy0 + py, p, 1);
                        bDirect = false;
                    } else {
                        // With the cache full, the glyph is rasterised onto lpTarget instead,
                        // without the bracket shift.
                        DrawGlyph(lpTarget, x0 + px, y0 + py, p, 2, m_bCenterGlyph != 0);
                        bDirect = false;
                    }
                }
                if (bDirect) {
                    int adj = 0;
                    if (bBrackets)
                        for (const char* b : aszWideBrackets)
                            if (std::memcmp(p, b, 2) == 0) adj = nShift;
                    DrawGlyph(lpTarget, x0 + px + adj, y0 + py, p, 2, m_bCenterGlyph != 0);
                }
            }
            px += m_nCellWidth;
            p++;  // the trail byte
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            px = 0;
            py += m_nLineHeight;
            continue;
        }
        // Spaces stay empty, and with symbol letters active so do lower-case letters;
        // DrawSymbolLetters fills those cells.
        if (c != ' ' && !(bSymbolOn && c >= 'a' && c <= 'z')) {
            if (bCaching && m_lpFastFont_Half) {
                m_lpFastFont_Half->DrawHalf(lpCacheTarget, cx0 + px, cy0 + py, c, 1);
            } else {
                int adj = 0;
                if (bBrackets && (c == '(' || c == ')' || c == '{' || c == '}')) adj = nShift;
                DrawGlyph(lpTarget, x0 + px + adj, y0 + py, p, 1, m_bCenterGlyph != 0);
            }
        }
        px += m_nCellWidth;
    }
    DDEndBltBatch();
}

void cFont::DrawIntoFullCell(const GLYPHENTRY& e)
{
    // A new cache entry: the glyph at its cell's corner (Direct3D places it
    // unchanged; DirectDraw goes through the ordinary glyph placement).
    DrawGlyph(&m_lpFastFont_FullAdd->m_sd, e.nX, e.nY, e.szText, 2, lpDTCon ? false : m_bCenterGlyph != 0);
}

// A centred glyph is placed by its measured size; with W = H = 16 and a 10×12 glyph it lands at
// (x+3, y+2). An uncentred single byte moves W/8 right and H/16−1 down, i.e. (x+2, y+0) at 16×16.
// A double byte sits at the cell corner.
void cFont::DrawGlyph(DDSURFACEDATA* lpTarget, int x, int y, const char* lpBytes, int nCount, bool bCentre)
{
    if (!m_lpRasterizer) return;
    const int W = m_nCellWidth, H = m_nLineHeight;
    int gx, gy;
    if (bCentre) {
        int w = 0, h = 0;
        m_lpRasterizer->MeasureText(lpBytes, nCount, &w, &h);
        gx = x + (W >> 1) - (w >> 1);
        gy = y + (H >> 1) - (h >> 1);
    } else if (nCount == 1) {
        gx = x + (W >> 3);
        gy = y + (H >> 4) - 1;
    } else {
        gx = x;
        gy = y;
    }
    DDGLYPHIMAGE img;
    m_lpRasterizer->RenderText(lpBytes, nCount, lpDTCon == nullptr, &img);
    DrawCoverage(lpTarget, gx, gy, img);
}

void cFont::DrawCoverage(DDSURFACEDATA* lpTarget, int x, int y, const DDGLYPHIMAGE& img)
{
    // Writes nothing when the target cannot be locked.
    cSurfaceLock lock(lpTarget);
    if (!lock.IsLocked()) return;
    DDPIXELS& pix = *lock.m_lpPixels;
    const int nW = std::min<int>(lock.m_lpSD->nWidth, pix.nWidth);
    const int nH = std::min<int>(lock.m_lpSD->nHeight, pix.nHeight);
    // Clips the coverage against both the record's size and the storage's size; x = −3 starts at
    // column 3 of the glyph.
    const int i0 = std::max(0, -x), j0 = std::max(0, -y);
    const int i1 = std::min(img.nWidth, nW - x), j1 = std::min(img.nHeight, nH - y);
    for (int j = j0; j < j1; j++) {
        const uint8_t* row = img.vCoverage.data() + static_cast<size_t>(j) * img.nWidth;
        for (int i = i0; i < i1; i++) {
            const uint32_t a = row[i];
            if (a == 0) continue;
            if (!lpDTCon) {
                // Monochrome: a pixel is ink or left alone.
                if (a >= 128) DDPutRaw(pix, x + i, y + j, m_dwPixel);
                continue;
            }
            // The device draws the glyph as the text colour with the coverage
            // as its alpha, blended SRCALPHA / INVSRCALPHA like every draw:
            // colour and alpha alike become s x a + d x (1 - a). On a
            // transparent texel the glyph keeps colour x a and alpha a x a.
            uint32_t d = DDUnpackARGB(pix.nFormat, DDGetRaw(pix, x + i, y + j));
            // Coverage becomes the source alpha; the colour comes from m_dwColor.
            uint32_t s = (m_dwColor & 0x00FFFFFFu) | a << 24;
            DDPutRaw(pix, x + i, y + j, DDPackARGB(pix.nFormat, FxBlend(s, d)));
        }
    }
}

void cFont::DrawSymbolLetters(DDSURFACEDATA* dst, int x, int y, const char* lpszText)
{
    // Requires fixed cells and a symbol image that has pixels.
    if (!m_bSymbolLetters || !SymbolLoaded() || m_nCellWidth == 0) return;
    DDBeginBltBatch(0);
    int px = 0, py = 0;
    for (const char* p = lpszText; *p; p++) {
        if (IsSJISChar(p)) {
            px += m_nCellWidth;
            p++;
            continue;
        }
        const char c = *p;
        if (c == '\n') {
            px = 0;
            py += m_nLineHeight;
            continue;
        }
        // Letter c takes the cell at x = cell width × (c − 'a'), row 0; 'c' with 16-pixel cells
        // reads from x = 32.
        if (c >= 'a' && c <= 'z')
            DDBlt(dst, x + px, y + py, m_nCellWidth, m_nLineHeight, m_lpSymbolSD, m_nCellWidth * (c - 'a'), 0, 1);
        px += m_nCellWidth;
    }
    DDEndBltBatch();
}

void cFont::DrawWindow(DDSURFACEDATA* dst, int x, int y, int nWidth, int nHeight)
{
    int bw = m_lpWindowSD ? m_lpWindowSD->nWidth : 0, bh = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
    // A coordinate of 10000 centres the box on the window image's size, not on dst; an image 640
    // wide and a box 200 wide give x = 220.
    if (x == 10000) x = (bw >> 1) - (nWidth >> 1);
    if (y == 10000) y = (bh >> 1) - (nHeight >> 1);
    DDDrawWindow(dst, x, y, nWidth, nHeight, m_lpWindowSD, m_nFrameWidth, static_cast<uint32_t>(m_nFrameColor));
}

int cFont::DrawTextBox(DDSURFACEDATA* dst, int x, int y, int nWidth, int nHeight, const char* lpszText, int nMargin)
{
    // A zero dimension is measured from the text; the width adds the left margin once.
    if (nWidth == 0 || nHeight == 0) {
        TEXTSIZE size;
        MeasureForDraw(&size, lpszText);
        if (nWidth == 0) nWidth = nMargin + size.cx;
        if (nHeight == 0) nHeight = size.cy;
    }
    int bw = m_lpWindowSD ? m_lpWindowSD->nWidth : 0, bh = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
    if (x == 10000) x = (bw >> 1) - (nWidth >> 1);
    if (y == 10000) y = (bh >> 1) - (nHeight >> 1);
    DDDrawWindow(dst, x, y, nWidth, nHeight, m_lpWindowSD, m_nFrameWidth, static_cast<uint32_t>(m_nFrameColor));
    // The text starts at the margin, on the box's top edge.
    return DrawText(dst, x + nMargin, y, lpszText);
}

int cFont::PrintfWindow(DDSURFACEDATA* dst, int x, int y, int nWidth, int nHeight, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatBounded(512, fmt, ap);
    va_end(ap);
    // The text is bounded by 512 and drawn with no margin.
    return DrawTextBox(dst, x, y, nWidth, nHeight, s.c_str(), 0);
}

// ------------------------------------------------------------ free functions

int CreateFonts(cFont* lpFonts, FONTDATA* lpRecords, int nCount)
{
    // An image index out of range, or a missing image table, gives a null window or symbol
    // surface. Always returns 1.
    for (int i = 0; i < nCount; i++) {
        FONTDATA& fd = lpRecords[i];
        auto slot = [](int n) -> DDSURFACEDATA* {
            return (lpImageSD && n >= 0 && n < nImageCount) ? &lpImageSD[n] : nullptr;
        };
        lpFonts[i].Create(fd.szFace, fd.nWidth, fd.nHeight, fd.nCellWidth, fd.nLineHeight, fd.nColorIndex,
                          slot(fd.nWindowImage), fd.nFrameWidth, fd.nFrameColor, slot(fd.nSymbolImage), fd.nCache);
    }
    return 1;
}

void DrawNumberSurface(DDSURFACEDATA* sd, cFont* lpFont)
{
    DDFillTransparent(sd, 0, 0, sd->nWidth, sd->nHeight);
    // With fixed cells, digit d lands at x = d × cell width, the layout DDDrawNumber reads with ix
    // + digit × dw.
    lpFont->DrawText(sd, 0, 0, "0123456789");
}

int CreateNumberSurfaces(DDSURFACEDATA* lpSurfaces, IMAGEDATA* lpImages, int nCount, cFont* lpFonts,
                         FONTDATA* lpRecords)
{
    for (int i = 0; i < nCount; i++) {
        const IMAGEDATA& im = lpImages[i];
        // The strip is ten cells wide and one line tall.
        DDCreateSurface(&lpSurfaces[i], 10 * lpRecords[i].nCellWidth, lpRecords[i].nLineHeight, im.nColorKey,
                        im.nMemory, im.nMemoryType, static_cast<DDSURFACEDATA*>(im.lpSrcSD), 0);
        DrawNumberSurface(&lpSurfaces[i], &lpFonts[i]);
    }
    return 1;
}

void DDDrawNumber(DDSURFACEDATA* dst, int x, int y, int dw, int dh, DDSURFACEDATA* lpImage, int ix, int iy,
                  int nFlags, int nValue, int nMinDigits, int bCentre)
{
    // The strip holds no minus sign: a negative value shows as 0.
    uint32_t v = nValue < 0 ? 0u : static_cast<uint32_t>(nValue);
    int aDigit[10];
    int n = 0;
    // Digits are collected least significant first; 10 digits cover the largest 32-bit value.
    do {
        aDigit[n++] = static_cast<int>(v % 10);
        v /= 10;
    } while (v != 0 && n < 10);
    long long xx = x;
    // Missing digits are never drawn as zeros; the number just moves right. For 42 with nMinDigits
    // 4 and dw 10, it moves 20 (10 when centred), drawing '4' at x+20 and '2' at x+30.
    if (n < nMinDigits) {
        long long d = static_cast<long long>(nMinDigits - n) * dw;
        xx += bCentre ? d / 2 : d;
    }
    for (int k = n - 1; k >= 0; k--) {
        DDBlt(dst, static_cast<int>(xx), y, dw, dh, lpImage, ix + aDigit[k] * dw, iy, nFlags);
        xx += dw;
    }
}

void DDDrawWindow(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* lpBack, int nFrameWidth,
                  uint32_t dwFrameColor)
{
    // The background is copied from the image origin at the box's size.
    if (lpBack) DDBlt(dst, x, y, w, h, lpBack, 0, 0, 1);
    // The frame lies outside the box, nFrameWidth thick on every side.
    DDDrawBoxFrame(dst, x - nFrameWidth, y - nFrameWidth, w + 2 * nFrameWidth, h + 2 * nFrameWidth, nFrameWidth,
                   dwFrameColor);
}

// Four strips of thickness t inside the rectangle, in the order top, bottom, left, right; the
// corners are filled twice. All fills share one batch.
void DDDrawBoxFrame(DDSURFACEDATA* dst, int x, int y, int w, int h, int t, uint32_t dwPalNum)
{
    DDBeginFillBatch();
    DDFillRect(dst, x, y, w, t, dwPalNum);
    DDFillRect(dst, x, y + h - t, w, t, dwPalNum);
    DDFillRect(dst, x, y, t, h, dwPalNum);
    DDFillRect(dst, x + w - t, y, t, h, dwPalNum);
    DDEndFillBatch();
}

void ReleaseFonts(cFont* lpFonts, int nCount)
{
    // Reports the full-cache entry counts of the first two fonts (0 when a font or its cache is
    // missing) before releasing every font.
    auto entries = [&](int i) {
        return (i < nCount && lpFonts[i].m_lpFastFont_FullAdd) ? static_cast<int>(lpFonts[i].m_lpFastFont_FullAdd->m_lstGlyph.size())
                                                               : 0;
    };
    WriteReport("Font10 : %d", entries(0));
    WriteReport("Font16 : %d", entries(1));
    for (int i = 0; i < nCount; i++) lpFonts[i].Release();
}
