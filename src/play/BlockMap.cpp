// The block map: cells by column and row, the collision kind of a cell, and
// the stage, settings and scroll axes as the play rules read them.
#include <cmath>
#include <cstdlib>
#include <new>
#include <limits>

#include "play/Conditions.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "project/SystemData.h"
#include "stage/Stage.h"

namespace {
// Axes returned when no play scene exists, so PlayScrollX and PlayScrollY always have a reference
// to hand back; writes then land in these.
cScroll StillScrollX, StillScrollY;
}  // namespace

// Both dereference the play context's pointers directly, so they expect the stage and system data
// to be set.
cStage& PlayStage() { return *PlayCtx().lpStage; }
const cSystemData& PlaySystem() { return *PlayCtx().lpSystem; }

cScroll& PlayScrollX() {
    cPlayScene* p = GetPlayScene();
    return p ? p->m_ScrollX : StillScrollX;
}
cScroll& PlayScrollY() {
    cPlayScene* p = GetPlayScene();
    return p ? p->m_ScrollY : StillScrollY;
}

int MapCols() { return PlayScrollX().m_nCells; }
int MapRows() { return PlayScrollY().m_nCells; }

// Built fresh on each call, so the view holds the axes' cell counts and shift as they are at that
// moment.
cMapView cMapView::Current() {
    const cScroll& sx = PlayScrollX();
    return cMapView{sx.m_nCells, PlayScrollY().m_nCells, sx.m_nShift, &vecMapCell()};
}

// Outside the map it returns -1 rather than clamping; MapCellFind gives null for that, and DrawMap
// skips such cells.
int MapCellIndex(int nCol, int nRow) {
    const cMapView m = cMapView::Current();
    if (nCol < 0 || nRow < 0 || nCol >= m.m_nCols || nRow >= m.m_nRows) return -1;
    return m.IndexClamped(nCol, nRow);
}

int MapCellIndexClamped(int nCol, int nRow) { return cMapView::Current().IndexClamped(nCol, nRow); }

void cBlockMap::cFree::operator()(uint32_t* p) const { std::free(p); }

// Slot 0 means no block is stored. There is one 64-bit word per 4096 cells, one bit per 64 cells:
// 10000 cells give (10000 + 4095) / 4096 = 3 words. With zero cells nothing is allocated and the
// size stays 0.
void cBlockMap::Reset(size_t nCells) {
    m_Blocks.clear();
    m_pIndex.reset();
    m_vecRuns = std::vector<uint64_t>();
    m_nSize = 0;
    if (nCells == 0) return;
    m_pIndex.reset(static_cast<uint32_t*>(std::calloc(nCells, sizeof(uint32_t))));
    if (!m_pIndex) throw std::bad_alloc();
    m_vecRuns.assign((nCells + 4095) / 4096, 0);
    m_nSize = nCells;
}

const cMapCell& cBlockMap::Blank() {
    static const cMapCell blank = [] {
        cMapCell c;
        c.m_nGraphic = 0;
        c.m_nHit = 0;
        c.m_bNoReplace = 0;
        return c;
    }();
    return blank;
}

// Slots hold indices into m_Blocks plus one. The first access appends a blank cell and sets a run
// bit: cell 5000 sets word 5000 >> 12 = 1, bit (5000 >> 6) & 63 = 14. The index n is not checked
// here.
cMapCell& cBlockMap::operator[](size_t n) {
    uint32_t& nSlot = m_pIndex[n];
    if (nSlot == 0) {
        m_Blocks.push_back(Blank());
        nSlot = static_cast<uint32_t>(m_Blocks.size());
        // Checked: a cell is written far more seldom than read, and a word
        // missing for the map's last cells would be written past the array.
        m_vecRuns.at(n >> 12) |= uint64_t{1} << (n >> 6 & 63);
    }
    return m_Blocks[nSlot - 1];
}

// Goes through operator[], so a valid index gets a blank cell created even when it is only read.
cMapCell* MapCellAt(int nIndex) {
    cBlockMap& v = vecMapCell();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= v.size()) return nullptr;
    return &v[static_cast<size_t>(nIndex)];
}

cMapCell* MapCellFind(int nIndex) {
    if (nIndex < 0) return nullptr;
    return vecMapCell().Find(static_cast<size_t>(nIndex));
}

int MapCellKind(int nIndex, int nGroup) { return cMapView::Current().Kind(nIndex, nGroup); }

// Example: d = 100 with 3 cells gives 100 >> 5 = 3, clamped to 2; negative dots give 0.
int DotToCellClamped(double d, int nCells) {
    if (nCells <= 0) return 0;
    int n = TruncDot(d);
    if (n < 0) return 0;
    n >>= 5;
    return n >= nCells ? nCells - 1 : n;
}

int cPlayScene::GetCellIndex(int nCol, int nRow) const { return MapCellIndex(nCol, nRow); }
