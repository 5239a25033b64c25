// Animations and animation sets: fields by data version and the repairs of
// older files.
#include "project/AnimeRecords.h"


// Default names of the four slots, in ANIMESETSLOT order, given to slots that SetDefault creates
// or that Read adds to sets of older files.
const char* const aszAnimeSlotName[ANIMESLOT_COUNT] = {"立ち", "立ち移動", "飛行", "飛行移動"};

void cAnimeFrame::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    AddField4(&m_nCell);
    AddField4(&m_nTime);
    AddField4(&m_bLock);
}

void cAnimeFrame::SetDefault() {
    Clear();
    // A new frame holds its cell for 1, a tenth of a second.
    m_nTime = 1;
}

void cAnime::RegisterFields(int nVer) {
    ClearFieldTable();
    AddString(&m_strName);
    // Only data version 55 and later carry the three editor values; earlier files store none of
    // them.
    if (VerFrom(static_cast<uint32_t>(nVer), 55)) {
        AddField2(&m_nEditValue1);
        AddField1(&m_byEditValue2);
        AddField2(&m_nEditValue3);
    }
}

void cAnime::Read(cDataFile* fp) {
    cRecord::Read(fp);
    // The frames follow the registered fields, and each frame the list read creates starts as a
    // default cAnimeFrame.
    ReadRecordList(fp, m_vFrame, [] { return cAnimeFrame(); });
}

void cAnime::Write(cDataFile* fp) {
    cRecord::Write(fp);
    WriteRecordList(fp, m_vFrame);
}

void cAnime::SetDefault() {
    Clear();
    m_byEditValue2 = 1;
    m_vFrame.clear();
    // A new animation holds one default frame.
    m_vFrame.emplace_back();
}

void cAnimeSet::RegisterFields(int nVer) {
    ClearFieldTable();
    AddString(&m_strName);
    AddField4(&m_nInvincibleOffset);
    AddField4(&m_nBlockCharaOffset);
    // Files before version 119 carry no fly offset.
    if (VerFrom(static_cast<uint32_t>(nVer), 119)) AddField4(&m_nFlyOffset);
}

void cAnimeSet::ResizeSlots() {
    m_vAnime.resize(ANIMESLOT_COUNT);
}

void cAnimeSet::Read(cDataFile* fp) {
    cRecord::Read(fp);
    ReadRecordList(fp, m_vAnime, [] { return cAnime(); });
    if (nFileVer < 119) ResizeSlots();
    // Files before 128 are set to exactly four slots (extra ones cut, missing ones default), and
    // the two fly slots take their default names whatever was read into them. A version 120 set of
    // two slots ends with slots 2 and 3 named as flying and moving while flying.
    if (nFileVer < 128) {
        ResizeSlots();
        m_vAnime[ANIMESLOT_FLY].m_strName = aszAnimeSlotName[ANIMESLOT_FLY];
        m_vAnime[ANIMESLOT_FLYMOVE].m_strName = aszAnimeSlotName[ANIMESLOT_FLYMOVE];
    }
    // Play switches among the four slots by index: a newer set with fewer
    // slots gets default animations for the missing ones.
    if (m_vAnime.size() < ANIMESLOT_COUNT) {
        // Slots that were read keep their names and only the added ones are named: 3 slots read
        // gives nOld 3, and only slot 3 is named. A set of more than four is kept as read.
        size_t nOld = m_vAnime.size();
        ResizeSlots();
        for (size_t i = nOld; i < ANIMESLOT_COUNT; i++) m_vAnime[i].m_strName = aszAnimeSlotName[i];
    }
}

void cAnimeSet::Write(cDataFile* fp) {
    cRecord::Write(fp);
    WriteRecordList(fp, m_vAnime);
}

void cAnimeSet::SetDefault() {
    Clear();
    m_nInvincibleOffset = 4;
    m_nBlockCharaOffset = 8;
    m_nFlyOffset = 0;
    m_vAnime.clear();
    m_vAnime.resize(ANIMESLOT_COUNT);
    for (int i = 0; i < ANIMESLOT_COUNT; i++) m_vAnime[i].m_strName = aszAnimeSlotName[i];
}
