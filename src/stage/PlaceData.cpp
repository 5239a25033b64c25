/*
 * Shared parts of block, character and item records: the registered head, the tail stored after
 * the registered fields, the repair of a palette reference, the size estimate of an inherited name
 * and conditions, and the insertion of an inheritance flag. ReadTail and WriteTail mirror each
 * other field for field, and the drop item is present only when a pointer is passed.
 */
#include "stage/PlaceData.h"

void cPlaceData::RegisterHead() {
    AddField1(&m_nInheritType);
    AddField2(&m_nInheritNum);
    AddField1(&m_nCondMode);
    AddField1(&m_bCondOnce);
    AddString(&m_strName);
}

void cPlaceData::ReadTail(cDataFile* fp, int32_t* pDropItem) {
    // In a file kept at its end, what lies past it keeps what it had.
    const int16_t nX = fp->ReadI16();
    if (!fp->IsEnded()) m_nX = nX;
    const int16_t nY = fp->ReadI16();
    if (!fp->IsEnded()) m_nY = nY;
    if (pDropItem) {
        const int32_t nDrop = fp->ReadI32();
        if (!fp->IsEnded()) *pDropItem = nDrop;
    }
    // When the file ends at the count, the flags and conditions keep what they held.
    int n = fp->ReadCount(1);
    if (fp->IsEnded()) return;
    // The flag count comes from the file and may differ from the group count. InheritsGroup and
    // ApplyInheritFrom bound every index by it.
    m_vInheritFlag.assign(static_cast<size_t>(n), 0);
    if (n > 0) fp->ReadBytes(m_vInheritFlag.data(), static_cast<size_t>(n));
    ReadCondList(m_vCond, fp);
}

void cPlaceData::WriteTail(cDataFile* fp, const int32_t* pDropItem) {
    fp->WriteI16(m_nX);
    fp->WriteI16(m_nY);
    if (pDropItem) fp->WriteI32(*pDropItem);
    fp->WriteI32(static_cast<int32_t>(m_vInheritFlag.size()));
    if (!m_vInheritFlag.empty()) fp->WriteBytes(m_vInheritFlag.data(), m_vInheritFlag.size());
    WriteCondList(m_vCond, fp);
}

void cPlaceData::NormalizeInheritRef(int nCommonSize, int nStageSize) {
    int nSize;
    if (m_nInheritType == PALETTE_COMMON) nSize = nCommonSize;
    else if (m_nInheritType == PALETTE_STAGE) nSize = nStageSize;
    else return;
    // A palette that is not checked keeps its reference as it stands.
    if (!GetStageContext().ChecksPalette(m_nInheritType)) return;
    if (!IndexInList(m_nInheritNum, nSize)) {
        m_nInheritType = 0;
        m_nInheritNum = 0;
    }
}

uint64_t cPlaceData::HeadInheritedBytes(const cPlaceData& src, int nNameGroup, int nCondGroup) const {
    uint64_t n = 0;
    if (InheritsGroup(nNameGroup)) n += src.m_strName.size();
    // Conditions are estimated as their count times sizeof(cCond).
    if (InheritsGroup(nCondGroup)) n += src.m_vCond.size() * sizeof(cCond);
    return n;
}

void cPlaceData::InsertInheritFlag(int nAt, int nGroups) {
    m_vInheritFlag.resize(static_cast<size_t>(nGroups), 0);
    if (nAt < 0 || nAt >= nGroups) return;
    // For example, flags [a, b, c] with nGroups 4 and nAt 1 are resized to [a, b, c, 0], then
    // become [a, 1, b, c]. An nAt outside the range only resizes.
    for (int i = nGroups - 1; i > nAt; i--) m_vInheritFlag[i] = m_vInheritFlag[i - 1];
    m_vInheritFlag[nAt] = 1;
}
