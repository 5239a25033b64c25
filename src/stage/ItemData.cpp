/*
 * Item records read and written in a fixed field order, their per-group copiers from a palette
 * entry, and their repair into valid ranges. Read takes the registered fields, the placement tail
 * and the command list, applies the version upgrade, copies the flagged groups from the referenced
 * palette entry and normalises. Write normalises first and stores the same layout. The command
 * list may be shared between records, so changes to it go through Repair. GetItemPaletteEntry
 * resolves a palette reference for other records.
 */
#include "stage/ItemData.h"

#include <algorithm>

#include "stage/BlockData.h"

cItemData::cItemData() {
    SetDefault();
}

void cItemData::SetDefault() {
    cRecord::Clear();
    // One zero flag per inheritance group, so a default record takes nothing from any palette
    // entry.
    m_vInheritFlag.assign(ITEM_INHERIT_GROUPS, 0);
    m_nGraphicSheet = 2;
    m_nGraphic = 0;
    m_bShowPicture = 1;
    m_nSize = 1;
    m_nOption = 6;
}

void cItemData::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    // The head goes first. Each AddField1 pairs with an 8-bit member and each AddField2 with a
    // 16-bit one, and the call order is the order in the file.
    RegisterHead();
    AddField2(&m_nOffsetX);
    AddField2(&m_nOffsetY);
    AddField2(&m_nGraphic);
    AddField1(&m_nGraphicSheet);
    AddField2(&m_nGraphicRow);
    AddField1(&m_nOption);
    AddField1(&m_bNoDraw);
    AddField1(&m_nMarkDisp);
    AddField2(&m_nMark);
    // The picture flag precedes the take rule in the file.
    AddField1(&m_bShowPicture);
    AddField1(&m_nTakeRule);
    AddField1(&m_nSize);
    AddField2(&m_nSound);
}

// A captureless lambda, so it converts to the function pointer the table holds.
#define COPY1(a) [](cItemData& d, const cItemData& s) { d.a = s.a; }

// Index i is inheritance group i: ApplyInheritFrom calls entry i for each set flag i below 13.
// Groups 4 and 7 copy several fields at once. Group 12 only copies the list handle, and
// ApplyInherit then decides how it is shared.
void (*const cItemData::pfnItemInherit[ITEM_INHERIT_GROUPS])(cItemData&, const cItemData&) = {
    /* 0 */ [](cItemData& d, const cItemData& s) { CopyNameGroup(d, s); },
    /* 1 */ [](cItemData& d, const cItemData& s) { CopyCondGroup(d, s); },
    /* 2 */ COPY1(m_nOffsetX),
    /* 3 */ COPY1(m_nOffsetY),
    /* 4 */ [](cItemData& d, const cItemData& s) {
        d.m_nGraphic = s.m_nGraphic;
        d.m_nGraphicSheet = s.m_nGraphicSheet;
        d.m_nGraphicRow = s.m_nGraphicRow;
    },
    /* 5 */ COPY1(m_nOption),
    /* 6 */ COPY1(m_bNoDraw),
    /* 7 */ [](cItemData& d, const cItemData& s) {
        d.m_nMarkDisp = s.m_nMarkDisp;
        d.m_nMark = s.m_nMark;
    },
    /* 8 */ COPY1(m_nSize),
    /* 9 */ COPY1(m_nTakeRule),
    /* 10 */ COPY1(m_bShowPicture),
    /* 11 */ COPY1(m_nSound),
    /* ITEM_CMD_GROUP */ COPY1(m_vCmd),
};

#undef COPY1

// For files older than 219, a shot-sheet graphic moves up by one: 5 becomes 6, and a value already
// at MAX_SHOT_GRAPHIC stays there.
void cItemData::UpgradeFrom(uint32_t nVer) {
    if (nVer < 219 && m_nGraphicSheet == SHOT_SHEET)
        m_nGraphic = static_cast<int16_t>(std::min(m_nGraphic + 1, MAX_SHOT_GRAPHIC));
}

void cItemData::Read(cDataFile* fp) {
    cRecord::Read(fp);
    ReadTail(fp, nullptr);
    ReadCmdList(m_vCmd.Edit(), fp);
    // The upgrade runs on the file's own values, before ApplyInherit overwrites the flagged groups
    // with the entry's.
    UpgradeFrom(GetStageContext().FileVersion());
    // The commands normalised themselves as they were read; only commands
    // taken over from a palette entry are normalised again.
    const bool bMayInherit = m_nInheritNum != 0 && m_nInheritType != 0;
    ApplyInherit(fp);
    Normalize(bMayInherit);
    m_vCmd.Seal();
}

void cItemData::Write(cDataFile* fp) {
    Normalize();
    cRecord::Write(fp);
    WriteTail(fp, nullptr);
    // Writing normalises each command again, which changes nothing after
    // the Normalize above: the same for every holder of a shared list.
    m_vCmd.Repair([fp](cCmdList::List& v) { WriteCmdList(v, fp); });
}

void cItemData::ApplyInherit(cDataFile* fp) {
    const cItemData* pSrc =
        ApplyInheritFrom<cItemData>(*this, &cStageContext::ItemPalette, pfnItemInherit, ITEM_INHERIT_GROUPS, fp);
    // Null means nothing was copied. The record itself as source means a non-zero type other than
    // 1 or 2, so the list is already the record's own.
    if (!pSrc || pSrc == this || !InheritsGroup(ITEM_CMD_GROUP)) return;
    if (fp) m_vCmd.ShareReadCopy(fp);
    else m_vCmd.Unshare();
}

uint64_t cItemData::InheritedBytes(const cItemData& src, const cDataFile* fp) const {
    const uint64_t n = HeadInheritedBytes(src, 0, 1);
    if (!InheritsGroup(ITEM_CMD_GROUP)) return n;
    // With fp, the command cost is what the read still has to copy; without it, the whole list's
    // size.
    const uint64_t nCmds = fp ? src.m_vCmd.ReadCopyBytes(fp) : CmdListBytes(src.m_vCmd);
    // Saturates instead of wrapping: n of 40 with nCmds of UINT64_MAX - 10 gives UINT64_MAX, never
    // a small sum.
    return nCmds > UINT64_MAX - n ? UINT64_MAX : n + nCmds;
}

void cItemData::Normalize(bool bCmds) {
    const cStageContext& ctx = GetStageContext();
    NormalizeInheritRef(ctx.ItemPaletteSize(PALETTE_COMMON), ctx.ItemPaletteSize(PALETTE_STAGE));
    // Read as signed, so a stored 0 or any value above 127 becomes 1; for example, 200 reads as
    // -56.
    if (static_cast<int8_t>(m_nSize) <= 0) m_nSize = 1;
    // A sound outside the sound database list falls back to 0.
    if (!IndexInList(m_nSound, ctx.DatabaseCount(DBLIST_SOUND))) m_nSound = 0;
    // The same repair for every holder of a shared command list.
    if (bCmds)
        m_vCmd.Repair([](cCmdList::List& v) {
            for (cEdCmd& c : v) c.Normalize();
        });
}

void cItemData::NormalizeRefs() {
    // Palette references inside commands. Stage calls this on every entry once all its lists are
    // complete.
    m_vCmd.Repair([](cCmdList::List& v) {
        for (cEdCmd& c : v) c.NormalizePalette();
    });
}

const cItemData* GetItemPaletteEntry(uint8_t nType, int16_t nIndex) {
    // Only types 1 and 2 name a palette.
    if (nType != PALETTE_COMMON && nType != PALETTE_STAGE) return nullptr;
    const cChkVector<cItemData>* pList = GetStageContext().ItemPalette(nType);
    if (!pList || !IndexInList(nIndex, static_cast<int>(pList->size()))) return nullptr;
    return &(*pList)[nIndex];
}
