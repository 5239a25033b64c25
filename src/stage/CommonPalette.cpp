/*
 * Holds the three common palettes (blocks, characters, items) and reads, writes and normalises
 * them. Each of these runs inside a scope that makes this palette the context's common palette and
 * turns stage-palette checks off, so entries validate against this object. After reading, entry 0
 * is reset to blank, all inheritance flags are cleared, and every list is padded to two entries
 * before normalising.
 */
#include "stage/OwnedPtr.h"
#include "stage/CommonPalette.h"

#include <algorithm>

#include "stage/StageContext.h"

cCommonPalette recCommonPalette;

namespace {
// A context in which the common palette is this one and the stage palette
// is not consulted.
struct cCommonScope {
    // Members are initialised in declaration order, so ctx is built from the current context
    // before Init changes it and scope makes it current for this object's lifetime.
    explicit cCommonScope(const cCommonPalette& cp) : ctx(GetStageContext()), scope(Init(cp)) {}
    cPaletteContext& Init(const cCommonPalette& cp) {
        ctx.SetPalette(PALETTE_COMMON, cp);
        ctx.m_bCheckStage = false;
        return ctx;
    }
    cPaletteContext ctx;
    cStageContextScope scope;
};

template <class T>
void ReadPalette(cDataFile* fp, cChkVector<T>& list) {
    int n = fp->ReadCount(MIN_RECORD_BODY, sizeof(T));
    // If the file has ended, the list keeps its previous contents.
    if (fp->IsEnded()) return;
    list.assign(static_cast<size_t>(n), DefaultOf<T>());
    // Entries after a read failure keep their default values.
    for (int i = 0; i < n && !fp->IsFailed(); i++) {
        list[i].Read(fp);
    }
}

template <class T>
void WritePalette(cDataFile* fp, cChkVector<T>& list) {
    fp->WriteI32(static_cast<int32_t>(list.size()));
    for (T& e : list) {
        e.Write(fp);
    }
}

template <class T>
void ResetEntries(cChkVector<T>& list) {
    // Blanks entry 0, clears every entry's inheritance flags, and pads the list to two entries.
    if (!list.empty()) list[0].ResetToBlankEntry();
    for (T& e : list) std::fill(e.m_vInheritFlag.begin(), e.m_vInheritFlag.end(), 0);
    while (list.size() < 2) list.push_back(T());
}

template <class T>
void NormalizeList(cChkVector<T>& list) {
    while (list.size() < 2) list.push_back(T());
    // Each entry's own fields are normalised before its references are checked.
    for (T& e : list) {
        e.Normalize();
        e.NormalizeRefs();
    }
}
}  // namespace

// Each list starts with its reserved blank entry.
cCommonPalette::cCommonPalette() {
    m_vBlockPalette.assign(1, cBlockData());
    m_vCharaPalette.assign(1, cCharaData());
    m_vItemPalette.assign(1, cItemData());
}

void cCommonPalette::Read(cDataFile* fp) {
    cCommonScope own(*this);
    cRecord::Read(fp);
    ReadPalette(fp, m_vBlockPalette);
    ReadPalette(fp, m_vCharaPalette);
    ReadPalette(fp, m_vItemPalette);
    // Entry 0 is the reserved blank entry; common entries inherit nothing.
    ResetEntries(m_vBlockPalette);
    ResetEntries(m_vCharaPalette);
    ResetEntries(m_vItemPalette);
    // This nested scope installs the same palette again.
    Normalize();
}

void cCommonPalette::Write(cDataFile* fp) {
    cCommonScope own(*this);
    Normalize();
    cRecord::Write(fp);
    WritePalette(fp, m_vBlockPalette);
    WritePalette(fp, m_vCharaPalette);
    WritePalette(fp, m_vItemPalette);
}

void cCommonPalette::Normalize() {
    cCommonScope own(*this);
    NormalizeList(m_vBlockPalette);
    NormalizeList(m_vCharaPalette);
    NormalizeList(m_vItemPalette);
}
