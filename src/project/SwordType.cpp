// Sword types: fields by data version.
#include "project/SwordType.h"

void cSwordPart::RegisterFields(int nVer) {
    ClearFieldTable();
    AddField4(&m_nOffsetX);
    AddField4(&m_nOffsetY);
    // Reverse flags are stored only from version 138; older parts keep the template's values
    // (reverse x 1, reverse y 0) because ReadRecordList builds each part through the constructor.
    if (VerFrom(static_cast<uint32_t>(nVer), 138)) {
        AddField4(&m_bReverseX);
        AddField4(&m_bReverseY);
    }
    AddField4(&m_nPlace);
    AddField4(&m_nSrcX);
    AddField4(&m_nSrcY);
    AddField4(&m_nWidth);
    AddField4(&m_nHeight);
    AddField4(&m_nTime);
}

void cSwordPart::SetTemplate() {
    Clear();
    m_bReverseX = 1;
}

void cSwordType::RegisterFields(int nVer) {
    ClearFieldTable();
    AddString(&m_strName);
    // Registered from version 151, but Read zeroes the value again for files before 153.
    if (VerFrom(static_cast<uint32_t>(nVer), 151)) AddField4(&m_nReserved);
    AddString(&m_strBitmap[0]);
    AddString(&m_strBitmap[1]);
}

void cSwordType::Read(cDataFile* fp) {
    cRecord::Read(fp);
    ReadRecordList(fp, m_vPart, [] { return cSwordPart(); });
    // A value read from a version 151 or 152 file is discarded here.
    if (nFileVer < 153) m_nReserved = 0;
}

void cSwordType::Write(cDataFile* fp) {
    cRecord::Write(fp);
    WriteRecordList(fp, m_vPart);
}

void cSwordType::SetDefault() {
    Clear();
    m_vPart.clear();
    cSwordPart part;
    // The default type has a single part lasting 1 (a tenth of a second).
    part.m_nTime = 1;
    m_vPart.push_back(part);
}

const cSwordPart& cSwordType::GetPart(int i) const {
    // Built once on first use and cleared, so every field is zero, including the reverse x that
    // the constructor sets.
    static const cSwordPart partEmpty = [] {
        cSwordPart p;
        p.Clear();
        return p;
    }();
    if (i >= 0 && i < GetPartCount()) return m_vPart[i];
    return partEmpty;
}
