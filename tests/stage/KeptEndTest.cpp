// The records of the common palette read from a file kept at its end (the
// player plays a cut palette as far as it goes): each read that stops at the
// end leaves what it would have set as it was, down to the lists, the
// sub-records and the placement's cell. Each case reads over a record whose
// values no read of a new one gives, from hand-built bytes that end where
// the case says; a body's field and string counts of 0 leave its fields as
// they were, so the bytes start at what the case is about.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "StageTestSupport.h"
#include "stage/CmdVocabulary.h"
#include "stage/CommonPalette.h"
#include "stage/Flow.h"

namespace {

class KeptEnd : public StageRecordTest {};

// A record body that reads no field and no string.
cByteBuilder NoFields() { return cByteBuilder().Count(0).Count(0); }

struct CASE {
    const char* pszName;
    cByteBuilder bytes;
    std::function<void(cDataFile*)> read;   // sets the old state, then reads
    std::function<void()> check;            // what the read left
};

}  // namespace

TEST_F(KeptEnd, EveryReadStoppedAtTheEndKeepsWhatItHad) {
    cCommonPalette cp;
    cBlockData block;
    cCharaData chara;
    cFlowKey key;
    cFlow flow;
    cEdCmd cmd;
    cChkVector<cFlow> vFlow;
    cChkVector<cEdCmd> vCmd;
    cChkVector<cCond> vCond;
    const cChkVector<uint8_t> vKeyOld(FLOWKEY_COUNT, 1);
    // A placement at cell (5, 6) read over.
    const auto readCell = [&](cDataFile* fp) {
        block.m_nX = 5;
        block.m_nY = 6;
        block.Read(fp);
    };
    const auto expectCell = [&](int x, int y) {
        EXPECT_EQ(block.m_nX, x);
        EXPECT_EQ(block.m_nY, y);
    };
    // The first character command kind that has parameters.
    int nParamKind = 0;
    while (nParamKind < 255 && GetCmdParamCount(false, nParamKind) <= 0) nParamKind++;
    const CASE aCase[] = {
        // Two of the block palette count's four bytes.
        {"the common palette's block count", NoFields().I16(3),
         [&](cDataFile* fp) {
             cp.m_vBlockPalette.assign(3, cBlockData());
             cp.m_vBlockPalette[2].m_strName = "old";
             cp.Read(fp);
         },
         [&] {
             ASSERT_EQ(cp.m_vBlockPalette.size(), 3u);
             EXPECT_EQ(cp.m_vBlockPalette[2].m_strName, "old");
         }},
        // One of the column's two bytes.
        {"a placement's column", NoFields().U8(9), readCell, [&] { expectCell(5, 6); }},
        {"a placement's row", NoFields().I16(9).U8(1), readCell, [&] { expectCell(9, 6); }},
        // Two of the drop item's four bytes.
        {"a character's drop item", NoFields().I16(9).I16(8).I16(0),
         [&](cDataFile* fp) {
             chara.m_nDropItem = 4;
             chara.Read(fp);
         },
         [&] {
             EXPECT_EQ(chara.m_nY, 8);
             EXPECT_EQ(chara.m_nDropItem, 4);
         }},
        // One byte of the inherit flags' count.
        {"a placement's inherit flags", NoFields().I16(9).I16(8).U8(0),
         [&](cDataFile* fp) {
             block.m_vInheritFlag.assign(block.m_vInheritFlag.size(), 1);
             block.Read(fp);
         },
         [&] {
             ASSERT_FALSE(block.m_vInheritFlag.empty());
             for (uint8_t b : block.m_vInheritFlag) EXPECT_EQ(b, 1);
         }},
        {"a key list's bytes", NoFields().U8(5),
         [&](cDataFile* fp) {
             key.m_vKey = vKeyOld;
             key.Read(fp);
         },
         [&] { EXPECT_EQ(key.m_vKey, vKeyOld); }},
        // The flow's condition count 0, then one byte of its key count.
        {"a flow's key list", NoFields().Count(0).U8(1),
         [&](cDataFile* fp) {
             flow.m_vKey.assign(2, cFlowKey());
             flow.Read(fp);
         },
         [&] { EXPECT_EQ(flow.m_vKey.size(), 2u); }},
        {"a flow list", cByteBuilder().U8(1),
         [&](cDataFile* fp) {
             vFlow.assign(2, cFlow());
             ReadFlowList(vFlow, fp);
         },
         [&] { EXPECT_EQ(vFlow.size(), 2u); }},
        {"a command list", cByteBuilder().U8(1),
         [&](cDataFile* fp) {
             vCmd.assign(2, cEdCmd());
             ReadCmdList(vCmd, fp);
         },
         [&] { EXPECT_EQ(vCmd.size(), 2u); }},
        {"a condition list", cByteBuilder().U8(1),
         [&](cDataFile* fp) {
             vCond.assign(2, cCond());
             ReadCondList(vCond, fp);
         },
         [&] { EXPECT_EQ(vCond.size(), 2u); }},
        // One byte of the movement's presence flag.
        {"a command's movement", NoFields().U8(1),
         [&](cDataFile* fp) {
             cmd = cEdCmd();
             cmd.m_pMove.MakeNew();
             cmd.Read(fp);
         },
         [&] { EXPECT_TRUE(cmd.m_pMove); }},
        // No movement, shot or condition block, no flows, then one byte of
        // the parameter count.
        {"a command's parameters", NoFields().Count(0).Count(0).Count(0).Count(0).U8(1),
         [&](cDataFile* fp) {
             cmd = cEdCmd();
             cmd.m_nKind = static_cast<uint8_t>(nParamKind);
             cmd.m_vParam.assign(static_cast<size_t>(GetCmdParamCount(false, nParamKind)), 1);
             cmd.Read(fp);
         },
         [&] {
             ASSERT_FALSE(cmd.m_vParam.empty());
             for (int32_t n : cmd.m_vParam) EXPECT_EQ(n, 1);
         }},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszName);
        nFileVer = DATA_VERSION;
        std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(c.bytes.Bytes()));
        fp->KeepFieldsAtEnd();
        c.read(fp.get());
        EXPECT_TRUE(fp->IsEnded());
        c.check();
    }
}

// A palette cut in one entry leaves the entries after it as the template
// made them, even in a file of an older version: no upgrade step of that
// version touches an entry the file never held. (A file before 285 turns
// on the invincible tint of each character it holds; the template has it
// off.)
TEST_F(KeptEnd, EntriesPastTheEndOfAnOldPaletteKeepTheTemplate) {
    ASSERT_EQ(cCharaData().m_nInvincibleTint, 0);
    // Own fields, no blocks, three characters: entry 0 whole (28 bytes:
    // fields 8, cell 4, drop item 4, inherit flags 4, conditions 4, flows 4),
    // entry 1 to its drop item, where the file ends.
    cByteBuilder b = NoFields().Count(0).Count(3);
    b.Append(NoFields().I16(1).I16(2).I32(0).Count(0).Count(0).Count(0));
    b.Append(NoFields().I16(3).I16(4).I32(0));
    nFileVer = 284;
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes(b.Bytes()));
    fp->KeepFieldsAtEnd();
    cCommonPalette cp;
    cp.Read(fp.get());
    EXPECT_TRUE(fp->IsEnded());
    ASSERT_EQ(cp.m_vCharaPalette.size(), 3u);
    EXPECT_EQ(cp.m_vCharaPalette[1].m_nX, 3);
    EXPECT_EQ(cp.m_vCharaPalette[2].m_nInvincibleTint, 0);
}
