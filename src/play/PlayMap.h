#pragma once
// What the play rules read of the stage in play and of the block map: the
// stage and settings records, the scroll axes of the scene and the map cells
// by column and row. Every cell lookup is clamped into the map.
#include <cmath>
#include <cstdint>
#include <limits>

#include "play/MapCell.h"
#include "play/Scroll.h"

class cStage;
class cSystemData;

cStage& PlayStage();
const cSystemData& PlaySystem();
// The scroll axes of the live scene (a still default axis when none).
cScroll& PlayScrollX();
cScroll& PlayScrollY();

// The map size in cells.
int MapCols();
int MapRows();
// Index of (column, row) with both clamped into the map; -1 when the map is
// empty.
int MapCellIndexClamped(int nCol, int nRow);
// Index of (column, row), -1 outside the map.
int MapCellIndex(int nCol, int nRow);
// The cell at an index to change (an empty cell gets its block copy), null
// when outside.
cMapCell* MapCellAt(int nIndex);
// The cell at an index to read: null when outside or empty (no block).
cMapCell* MapCellFind(int nIndex);
// The collision kind of a cell for a group (0 for no cell).
int MapCellKind(int nIndex, int nGroup);
// The block map as a run of lookups reads it (the edges of one object, say):
// the map's size in cells, its row shift and its cells, taken once. The map
// keeps its size through play; a view lives no longer than one block test.
struct cMapView {
    int m_nCols = 0;
    int m_nRows = 0;
    int m_nShift = 0;
    cBlockMap* m_pMap = nullptr;

    // The map of the live scene (the still axes' empty map when none).
    static cMapView Current();

    // MapCellIndexClamped on this view.
    int IndexClamped(int nCol, int nRow) const {
        if (m_nCols <= 0 || m_nRows <= 0) return -1;
        nCol = nCol < 0 ? 0 : (nCol >= m_nCols ? m_nCols - 1 : nCol);
        nRow = nRow < 0 ? 0 : (nRow >= m_nRows ? m_nRows - 1 : nRow);
        return IndexIn(nCol, nRow);
    }
    // The index of a cell known to lie in the map's columns and rows; -1
    // past the cells held.
    int IndexIn(int nCol, int nRow) const {
        const int64_t n = static_cast<int64_t>(nCol) + (static_cast<int64_t>(nRow) << m_nShift);
        if (n >= static_cast<int64_t>(m_pMap->size())) return -1;
        return static_cast<int>(n);
    }
    // The collision kind for group nGroup of the cell at (nCol, nRow), known
    // to lie in the map's columns and rows, with its index in *pIndex; -1
    // and kind 0 past the cells held.
    int KindIn(int nCol, int nRow, int nGroup, int* pIndex) const {
        const int64_t n = static_cast<int64_t>(nCol) + (static_cast<int64_t>(nRow) << m_nShift);
        if (n >= static_cast<int64_t>(m_pMap->size())) {
            *pIndex = -1;
            return 0;
        }
        *pIndex = static_cast<int>(n);
        cMapCell* p = m_pMap->Find(static_cast<size_t>(n));
        return p ? p->GetHit(nGroup) : 0;
    }
    // MapCellKind on this view.
    int Kind(int nIndex, int nGroup) const {
        if (nIndex < 0) return 0;
        cMapCell* p = m_pMap->Find(static_cast<size_t>(nIndex));
        return p ? p->GetHit(nGroup) : 0;
    }
};
// A map-dot coordinate (any double) as a cell number, clamped into
// [0, nCells - 1]; a non-finite coordinate gives 0.
int DotToCellClamped(double d, int nCells);
// Truncation toward zero into the int range; non-finite gives 0. Inline:
// every move and box of every object goes through it.
inline int TruncDot(double d) {
    // Nearly every value is well inside the range: one test passes it (a
    // NaN fails it and takes the checks below).
    if (d > -2147483648.0 && d < 2147483647.0) return static_cast<int>(d);
    if (!std::isfinite(d)) return 0;
    if (d >= 2147483647.0) return std::numeric_limits<int>::max();
    if (d <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}
