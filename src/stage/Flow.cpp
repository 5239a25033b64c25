/*
 * Reads and writes flows, their key-input steps and their commands, recursing through nested
 * lists. A flow reads its fields, its condition list, its key list and its command list. A command
 * reads its fields, up to three sub-records, its own flow list and its parameters, so cEdCmd::Read
 * and cFlow::Read call each other, and a thread-local depth counter caps that recursion. After its
 * body is read, each record applies version repair tables, and each command normalises its
 * parameters against the stage context's database counts; NormalizePalette is a separate pass. The
 * Bytes functions total the memory of nested lists with saturating sums.
 */
#include "stage/OwnedPtr.h"
#include "stage/Flow.h"

#include <algorithm>

#include "foundation/Saturate.h"
#include "stage/CmdRepair.h"
#include "stage/CmdVocabulary.h"
#include "stage/StageContext.h"

namespace {
// Nesting depth of the flow being read on this thread.
thread_local int nFlowReadDepth = 0;

// The destructor runs on every return from cFlow::Read, the early failing one included, so the
// counter always drops back.
struct cDepthGuard {
    cDepthGuard() { nFlowReadDepth++; }
    ~cDepthGuard() { nFlowReadDepth--; }
};

// Reads a sub-record block: an int32 presence flag and, when non-zero, a
// new record's body. Nothing from before is kept.
template <class T>
void ReadSubRecord(cOwnedPtr<T>& p, cDataFile* fp) {
    int32_t bPresent = fp->ReadI32();
    // The record is allocated only after Charge accepts its size; an absent flag, an earlier
    // failure or a refused charge all leave the pointer empty, so no sub-record from before
    // survives.
    if (bPresent != 0 && !fp->IsFailed() && fp->Charge(sizeof(T))) {
        T& r = p.MakeNew();
        r.Read(fp);
    } else {
        p.reset();
    }
}

template <class T>
void WriteSubRecord(cOwnedPtr<T>& p, cDataFile* fp) {
    // The 1 or 0 flag matches what ReadSubRecord expects before a body.
    fp->WriteI32(p ? 1 : 0);
    if (p) {
        p->Write(fp);
    }
}
}  // namespace

// ---- cFlowKey ----

void cFlowKey::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    AddField1(&m_bMirror);
    AddField2(&m_nHoldMin);
    AddField2(&m_nHoldMax);
    AddField1(&m_bHoldAny);
    AddField1(&m_nKeyMode);
}

void cFlowKey::Read(cDataFile* fp) {
    cRecord::Read(fp);
    // Each input is one byte, hence the per-element size of 1.
    int n = fp->ReadCount(1);
    m_vKey.assign(static_cast<size_t>(n), 0);
    if (n > 0) fp->ReadBytes(m_vKey.data(), static_cast<size_t>(n));
    // Every reader tests the 19 inputs: a short list (only a hand-made file
    // has one; the editor always stores 19) is padded with unused inputs,
    // so no reader looks past its end. Such a file is written back with 19.
    if (m_vKey.size() < FLOWKEY_COUNT) m_vKey.resize(FLOWKEY_COUNT, 0);
}

void cFlowKey::Write(cDataFile* fp) {
    cRecord::Write(fp);
    // The real size is written, so a padded list goes out with 19 entries.
    fp->WriteI32(static_cast<int32_t>(m_vKey.size()));
    if (!m_vKey.empty()) fp->WriteBytes(m_vKey.data(), m_vKey.size());
}

// ---- cFlow ----

void cFlow::RegisterFields(int nVer) {
    ClearFieldTable();
    uint32_t v = static_cast<uint32_t>(nVer);
    // The name is stored only from version 676, and cFlow::Read clears it after reading anyway.
    if (VerFrom(v, 676)) AddString(&m_strName);
    AddField1(&m_nId);
    AddField1(&m_nFlowGroup);
    AddField1(&m_bTestOnly);
    AddField1(&m_nCondMode);
    AddField1(&m_bCondOnce);
    AddField1(&m_nTrigger);
    if (VerFrom(v, 762)) AddField1(&m_bSetTarget);
    if (VerFrom(v, 767)) AddField1(&m_nTargetSlot);
    AddField1(&m_nKeyDelay);
    AddField1(&m_bKeyRepeat);
}

namespace {
// Example: a trigger of 12 in a version-100 file becomes 13 at step 132, has its group set to 0 at
// step 163 because it is non-zero, becomes 15 at step 164, and stays 15 at step 762 because 15 is
// below 18.
struct FLOWREPAIR {
    uint32_t nBelow;
    void (*pfn)(cFlow& f);
};
// Triggers were inserted at 11 (132), 5 and 6 (164) and 18 to 20 (762).
const FLOWREPAIR aFlowRepair[] = {
    {132, [](cFlow& f) { if (f.m_nTrigger >= 11) f.m_nTrigger++; }},
    {163, [](cFlow& f) { if (f.m_nTrigger != 0) f.m_nFlowGroup = 0; }},
    {164, [](cFlow& f) { if (f.m_nTrigger >= 5) f.m_nTrigger = static_cast<uint8_t>(f.m_nTrigger + 2); }},
    {762, [](cFlow& f) { if (f.m_nTrigger >= 18) f.m_nTrigger = static_cast<uint8_t>(f.m_nTrigger + 3); }},
};
}  // namespace

void cFlow::UpgradeFrom(uint32_t nVer) {
    if (!(nVer < DATA_VERSION)) return;
    for (const FLOWREPAIR& r : aFlowRepair)
        if (nVer < r.nBelow) r.pfn(*this);
}

void cFlow::Read(cDataFile* fp) {
    cDepthGuard guard;
    // The guard has already counted this flow, so a 17th nested flow fails the file; the list
    // loops above then stop on IsFailed.
    if (nFlowReadDepth > MAX_FLOW_NESTING) {
        fp->Fail();
        return;
    }
    cRecord::Read(fp);
    ReadCondList(m_vCond, fp);
    // Each key list is padded to its 19 inputs once read.
    int n = fp->ReadCount(MIN_RECORD_BODY, sizeof(cFlowKey) + FLOWKEY_COUNT);
    m_vKey.assign(static_cast<size_t>(n), DefaultOf<cFlowKey>());
    for (int i = 0; i < n && !fp->IsFailed(); i++) {
        m_vKey[i].Read(fp);
    }
    ReadCmdList(m_vCmd, fp);
    // The flow's repairs run only after its lists are read and change only the flow's own fields.
    UpgradeFrom(GetStageContext().FileVersion());
    // The name serves the editor only.
    m_strName.clear();
    // Each command normalised itself at the end of its own read, and the
    // flow's upgrades do not touch commands: nothing is left to normalise.
}

void cFlow::Write(cDataFile* fp) {
    // Normalising first makes each written parameter vector match its kind's count.
    Normalize();
    cRecord::Write(fp);
    WriteCondList(m_vCond, fp);
    fp->WriteI32(static_cast<int32_t>(m_vKey.size()));
    for (cFlowKey& k : m_vKey) {
        k.Write(fp);
    }
    WriteCmdList(m_vCmd, fp);
}

void cFlow::Normalize() {
    for (cEdCmd& c : m_vCmd) c.Normalize();
}

void cFlow::NormalizePalette() {
    for (cEdCmd& c : m_vCmd) c.NormalizePalette();
}

// Fields such as the name, condition mode and key delay are not looked at.
bool cFlow::IsBlank() const {
    return m_nId == 0 && m_nFlowGroup == 0 && m_nTrigger == 0 && m_vCond.empty() && m_vKey.empty() &&
           m_vCmd.empty();
}

void DropTestFlows(cChkVector<cFlow>& vFlow) {
    // std::remove_if keeps the order of the flows that remain.
    vFlow.erase(std::remove_if(vFlow.begin(), vFlow.end(), [](const cFlow& f) { return f.m_bTestOnly != 0; }),
                vFlow.end());
}

void DropTestFlowsUnlessKept(cChkVector<cFlow>& vFlow) {
    if (!GetStageContext().KeepTestFlows()) DropTestFlows(vFlow);
}

void ReadFlowList(cChkVector<cFlow>& list, cDataFile* fp) {
    int n = fp->ReadCount(MIN_RECORD_BODY, sizeof(cFlow));
    // The list is emptied before reading, even when the count is zero or the file has ended.
    list.clear();
    if (n > 0) list.assign(static_cast<size_t>(n), DefaultOf<cFlow>());
    for (int i = 0; i < n && !fp->IsFailed(); i++) {
        list[i].Read(fp);
    }
}

void WriteFlowList(cChkVector<cFlow>& list, cDataFile* fp) {
    fp->WriteI32(static_cast<int32_t>(list.size()));
    for (cFlow& f : list) {
        f.Write(fp);
    }
}

void ReadCmdList(cChkVector<cEdCmd>& list, cDataFile* fp) {
    int n = fp->ReadCount(MIN_RECORD_BODY, sizeof(cEdCmd));
    list.clear();
    if (n > 0) list.assign(static_cast<size_t>(n), DefaultOf<cEdCmd>());
    for (int i = 0; i < n && !fp->IsFailed(); i++) {
        list[i].Read(fp);
    }
}

namespace {
// SaturatingAdd stops at the largest value instead of wrapping, so deep or huge lists report the
// maximum.
uint64_t AddBytes(uint64_t a, uint64_t b) { return SaturatingAdd(a, b); }

uint64_t CondListBytes(const cChkVector<cCond>& list) { return list.size() * sizeof(cCond); }

uint64_t FlowBytes(const cFlow& f) {
    // The string and the condition list are counted by their sizes; each key adds its record size
    // plus one byte per input.
    uint64_t n = sizeof(cFlow) + f.m_strName.size() + CondListBytes(f.m_vCond);
    for (const cFlowKey& k : f.m_vKey) n += sizeof(cFlowKey) + k.m_vKey.size();
    return AddBytes(n, CmdListBytes(f.m_vCmd));
}
}  // namespace

uint64_t FlowListBytes(const cChkVector<cFlow>& list) {
    uint64_t n = 0;
    for (const cFlow& f : list) n = AddBytes(n, FlowBytes(f));
    return n;
}

// The recursion runs from a command's flows through FlowBytes back into CmdListBytes, so nested
// flows at any depth are counted.
uint64_t CmdBytes(const cEdCmd& c) {
    uint64_t n = sizeof(cEdCmd) + c.m_vParam.size() * sizeof(int32_t) + c.m_strText.size();
    if (c.m_pMove) n += sizeof(cEdMove);
    if (c.m_pShot) n += sizeof(cEdShot);
    if (c.m_pCondList) n += sizeof(cCondList) + CondListBytes(c.m_pCondList->m_vCond);
    return AddBytes(n, FlowListBytes(c.m_vFlow));
}

uint64_t CmdListBytes(const cChkVector<cEdCmd>& list) {
    uint64_t n = 0;
    for (const cEdCmd& c : list) n = AddBytes(n, CmdBytes(c));
    return n;
}

void WriteCmdList(cChkVector<cEdCmd>& list, cDataFile* fp) {
    fp->WriteI32(static_cast<int32_t>(list.size()));
    for (cEdCmd& c : list) {
        c.Write(fp);
    }
}

// ---- cEdCmd ----

cEdCmd::cEdCmd() { Clear(); }
cEdCmd::cEdCmd(const cEdCmd& o) = default;
cEdCmd::cEdCmd(cEdCmd&& o) noexcept = default;
cEdCmd& cEdCmd::operator=(const cEdCmd& o) = default;
cEdCmd& cEdCmd::operator=(cEdCmd&& o) noexcept = default;
cEdCmd::~cEdCmd() = default;

void cEdCmd::RegisterFields(int nVer) {
    (void)nVer;
    ClearFieldTable();
    AddField1(&m_bItemCmd);
    AddField1(&m_nKind);
    AddField2(&m_nTime);
    AddField2(&m_nTimeInc);
    AddField1(&m_bContinue);
    AddField2(&m_nSound);
    AddField1(&m_bSoundOnScreen);
    AddField2(&m_nAnime);
    AddString(&m_strText);
}

void cEdCmd::Clear() {
    cRecord::Clear();
    // The base Clear zeroes every field, so the on-screen sound flag is set back to 1 afterwards.
    m_bSoundOnScreen = 1;
    m_pMove.reset();
    m_pShot.reset();
    m_pCondList.reset();
}

int cEdCmd::CmdKind() const { return CmdKindOf(m_bItemCmd != 0, m_nKind); }

int cEdCmd::ParamCount() const { return GetCmdParamCount(m_bItemCmd != 0, m_nKind); }

int32_t cEdCmd::Param(int i) const {
    // A negative index or one past the end gives 0 rather than reading out of range.
    return (i >= 0 && static_cast<size_t>(i) < m_vParam.size()) ? m_vParam[i] : 0;
}

void cEdCmd::UpgradeFrom(uint32_t nVer) {
    if (!(nVer < DATA_VERSION)) return;
    int nRows = 0;
    const CMDREPAIR* aRow = GetCmdRepairTable(&nRows);
    // One editor is shared by all rows, so each row sees the parameters as earlier rows left them.
    cParamEdit p(*this);
    for (int r = 0; r < nRows; r++) {
        const CMDREPAIR& row = aRow[r];
        if (!(nVer < row.nBelow)) continue;
        bool bItem = m_bItemCmd != 0;
        if (bItem && row.bCharOnly) continue;
        // Kind in the character numbering of the time (item kinds 2.. are
        // character kinds 17..).
        int nKind = bItem ? (m_nKind >= 2 ? m_nKind + ITEMCMD_KIND_OFFSET : -1) : m_nKind;
        if (row.anKind[0] == CMDREPAIR_RENUMBER) {
            // A renumbering row raises the stored kind itself, so later rows compare against the
            // shifted kind.
            if (nKind >= CMDREPAIR_RENUMBER_FROM && nKind <= CMDREPAIR_RENUMBER_LAST) m_nKind++;
            continue;
        }
        // A row matches its first kind, or its second when that one is non-zero.
        if (nKind != row.anKind[0] && !(row.anKind[1] != 0 && nKind == row.anKind[1])) continue;
        // The resize runs before the row's function, so the function can rely on the new parameter
        // count.
        if (row.nResize != CMDREPAIR_NO_RESIZE) p.Resize(row.nResize);
        if (row.pfn) row.pfn(p);
    }
}

void cEdCmd::Read(cDataFile* fp) {
    cRecord::Read(fp);
    uint32_t nVer = GetStageContext().FileVersion();
    ReadSubRecord(m_pMove, fp);
    ReadSubRecord(m_pShot, fp);
    // Files older than 764 hold no condition-list block, so none is read.
    if (VerFrom(nVer, 764)) ReadSubRecord(m_pCondList, fp);
    else m_pCondList.reset();
    ReadFlowList(m_vFlow, fp);
    // Each parameter is a 4-byte integer, hence the per-element size of 4.
    int n = fp->ReadCount(4);
    m_vParam.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) m_vParam[i] = fp->ReadI32();
    // The upgrades run after the parameters are read, because they act on them.
    UpgradeFrom(nVer);
    // Test-only flows nested in this command are dropped here unless the context keeps them.
    DropTestFlowsUnlessKept(m_vFlow);
    // The flows' commands normalised themselves as they were read, and the
    // upgrades touch this command's own parameters only.
    Normalize(false);
}

void cEdCmd::Write(cDataFile* fp) {
    // Writing normalises the nested flows too, so the output has each parameter vector at its
    // kind's count.
    Normalize();
    cRecord::Write(fp);
    WriteSubRecord(m_pMove, fp);
    WriteSubRecord(m_pShot, fp);
    WriteSubRecord(m_pCondList, fp);
    WriteFlowList(m_vFlow, fp);
    fp->WriteI32(static_cast<int32_t>(m_vParam.size()));
    for (int32_t v : m_vParam) fp->WriteI32(v);
}

namespace {
// A parameter that names a database entry: out of range becomes nReset.
struct DBREF {
    int nCmdKind;     // character numbering
    int nList;        // eDbList
    int nReset;
};
// Each row resets parameter 0 of its kind to nReset when that parameter is outside the list: 0 for
// animation sets, 1 for the others.
const DBREF aDbRef[] = {
    {CMD_ANIMESET, DBLIST_ANIMESET, 0},
    {CMD_ANIME, DBLIST_ANIME, 1},
    {CMD_EFFECT, DBLIST_EFFECT, 1},
    {CMD_CHARA_EFFECT, DBLIST_CHARAEFFECT, 1},
    {CMD_SCR_EFFECT, DBLIST_SCREFFECT, 1},
    {CMD_PICTURE, DBLIST_PICTURE, 1},
    {CMD_SOUND, DBLIST_SOUND, 1},
    {CMD_BGM, DBLIST_BGM, 1},
};

// The cap keeps the summed sword time inside int16_t.
constexpr int MAX_CMD_TIME = 9999;
}  // namespace

void cEdCmd::Normalize(bool bFlows) {
    const cStageContext& ctx = GetStageContext();
    // An animation or sound index outside its database list becomes 0.
    if (!IndexInList(m_nAnime, ctx.DatabaseCount(DBLIST_ANIME))) m_nAnime = 0;
    if (!IndexInList(m_nSound, ctx.DatabaseCount(DBLIST_SOUND))) m_nSound = 0;

    int nCount = ParamCount();
    // Extra parameters are cut off and missing ones are added as 0; a count of -1 leaves the
    // vector as it is.
    if (nCount >= 0) m_vParam.resize(static_cast<size_t>(nCount), 0);

    int nKind = CmdKind();
    cParamEdit p(*this);
    if (nKind == CMD_SWORD && !m_bItemCmd && m_pShot) {
        int nTypes = ctx.DatabaseCount(DBLIST_SWORDTYPE);
        if (!IndexInList(m_pShot->m_nType, nTypes)) m_pShot->m_nType = 0;
        // No sword type at all: nothing to take the time from.
        if (nTypes > 0) {
            int64_t nSum = 0;
            // The sum is capped at every step: part times of 5000 and 6000 give min(11000, 9999) =
            // 9999.
            for (int t : ctx.SwordPartTimes(m_pShot->m_nType)) nSum = std::min<int64_t>(nSum + t, MAX_CMD_TIME);
            // The lower bound keeps a negative sum from wrapping when it is cast to int16_t.
            m_nTime = static_cast<int16_t>(std::max<int64_t>(nSum, INT16_MIN));
        }
    } else if (nKind == CMD_GRAPHIC) {
        // Only mode 4 makes parameter 1 an index into the character-exception bitmap list; an
        // index outside that list becomes 1.
        if (p.Get(0) == 4 && !IndexInList(p.Get(1), ctx.DatabaseCount(DBLIST_BMP_CHARAEXC))) p.Set(1, 1);
    } else {
        for (const DBREF& r : aDbRef)
            if (r.nCmdKind == nKind && !IndexInList(p.Get(0), ctx.DatabaseCount(r.nList))) p.Set(0, r.nReset);
    }

    // Read passes false, because the commands of its flows already normalised themselves during
    // their own reads.
    if (bFlows)
        for (cFlow& f : m_vFlow) f.Normalize();
}

void cEdCmd::NormalizePalette() {
    const cStageContext& ctx = GetStageContext();
    int nKind = CmdKind();
    if ((nKind == CMD_SHOT || nKind == CMD_SWORD) && m_pShot) {
        cEdShot& s = *m_pShot;
        if ((s.m_nItemPalette == PALETTE_COMMON || s.m_nItemPalette == PALETTE_STAGE) &&
            ctx.ChecksPalette(s.m_nItemPalette)) {
            // An item index outside a checked palette clears both the palette and the number to 0.
            if (!IndexInList(s.m_nItemNum, ctx.ItemPaletteSize(s.m_nItemPalette))) {
                s.m_nItemPalette = 0;
                s.m_nItemNum = 0;
            }
        }
    } else if ((nKind == CMD_SUMMON_BLOCK || nKind == CMD_SUMMON_CHARA || nKind == CMD_SUMMON_ITEM) && m_pShot) {
        cEdShot& s = *m_pShot;
        // Summons select the palette as 0 common, 1 stage.
        int nType = s.m_nPalette == 0 ? PALETTE_COMMON : PALETTE_STAGE;
        // Palette values other than 0 and 1 are not checked.
        if ((s.m_nPalette == 0 || s.m_nPalette == 1) && ctx.ChecksPalette(nType)) {
            int nSize = nKind == CMD_SUMMON_BLOCK   ? ctx.BlockPaletteSize(nType)
                        : nKind == CMD_SUMMON_CHARA ? ctx.CharaPaletteSize(nType)
                                                    : ctx.ItemPaletteSize(nType);
            // The size comes from the block, character or item palette that matches the summon
            // kind; an index outside it becomes 1.
            if (!IndexInList(s.m_nNum, nSize)) s.m_nNum = 1;
        }
    } else if (nKind == CMD_GET_ITEM) {
        cParamEdit p(*this);
        int nSel = p.Get(0);
        // Parameter 0 selects the palette (0 common, 1 stage) and parameter 1 is the item index
        // within it.
        int nType = nSel == 0 ? PALETTE_COMMON : PALETTE_STAGE;
        if ((nSel == 0 || nSel == 1) && ctx.ChecksPalette(nType)) {
            if (!IndexInList(p.Get(1), ctx.ItemPaletteSize(nType))) p.Set(1, 1);
        }
    }
    // Unlike Normalize, this always recurses into the command's flows.
    for (cFlow& f : m_vFlow) f.NormalizePalette();
}
