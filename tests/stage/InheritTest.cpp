// Palette inheritance: each property group copies exactly its members, and
// references outside their lists are dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "RecordBodies.h"
#include "StageTestSupport.h"

namespace {

// Registered field bytes of r, one entry per field in file order.
template <class T>
std::vector<std::vector<uint8_t>> FieldImage(T& r) {
    // Fields are registered again right before the copy, so each table entry points at r's current
    // members; an entry's byte count is nCount times bySize, and entries stay in the file order
    // that the group numbers count in.
    r.RegisterFields(DATA_VERSION);
    std::vector<std::vector<uint8_t>> v;
    for (const FIELDDATA& fd : r.FieldTable()) {
        const uint8_t* p = static_cast<const uint8_t*>(fd.lpData);
        v.emplace_back(p, p + fd.nCount * fd.bySize);
    }
    return v;
}

template <class T>
void FillFields(T& r, uint8_t by) {
    // Every byte of every registered field gets the value by. The source (0x11) and the target
    // (0x22) then differ in each field byte, so a compare shows whether a field was copied or
    // kept.
    r.RegisterFields(DATA_VERSION);
    for (const FIELDDATA& fd : r.FieldTable()) std::memset(fd.lpData, by, fd.nCount * fd.bySize);
}

// What a group holds besides registered fields.
enum { GRP_NAME = 1, GRP_COND = 2, GRP_LIST = 4 };
// One inherit group's expected effect: the registered fields it copies, and in nExtra an OR of
// GRP_NAME, GRP_COND and GRP_LIST for what it copies besides fields.
struct GROUP {
    std::set<int> setField;  // field numbers (1-based, file order)
    int nExtra;
};

template <class T>
class InheritTable : public StageRecordTest {
protected:
    // Runs every group alone from a source entry in the common palette.
    void Check(const std::vector<GROUP>& aGroup, cChkVector<T>& vPalette,
               void (*setList)(T&, int), size_t (*listTag)(const T&)) {
        // The source differs from the target in every checked part: bytes 0x11 against 0x22, name
        // "source" against "target", 2 conditions against 1, and a list tag of 2 against 3.
        T src;
        FillFields(src, 0x11);
        src.m_strName = "source";
        src.m_vCond.resize(2);
        setList(src, 2);
        // The palette gets two entries and the source goes at index 1, since index 0 names nothing
        // (see ReadResolvesOrDropsTheReference).
        vPalette.assign(2, T());
        vPalette[1] = src;

        T base;
        FillFields(base, 0x22);
        // Inherit type and number are set after the fill, so imgBase holds them; no group lists
        // fields 1 and 2, so they must keep base's values.
        base.m_nInheritType = 1;
        base.m_nInheritNum = 1;
        base.m_strName = "target";
        base.m_vCond.resize(1);
        setList(base, 3);

        auto imgSrc = FieldImage(src);
        auto imgBase = FieldImage(base);
        // The table needs one entry per inherit flag of a default record, so a group added to the
        // record without a row here fails at once.
        ASSERT_EQ(aGroup.size(), base.m_vInheritFlag.size());
        for (size_t g = 0; g < aGroup.size(); g++) {
            SCOPED_TRACE(g);
            T t = base;
            // All flags are cleared and only g is set, so each pass shows what one group copies
            // alone.
            t.m_vInheritFlag.assign(aGroup.size(), 0);
            t.m_vInheritFlag[g] = 1;
            t.ApplyInherit();
            auto img = FieldImage(t);
            ASSERT_EQ(img.size(), imgSrc.size());
            for (size_t k = 0; k < img.size(); k++) {
                // k counts from 0 and field numbers from 1. So with k = 2 the check looks up field
                // 3, which the condition group copies in all three tables.
                bool bCopied = aGroup[g].setField.count(static_cast<int>(k) + 1) != 0;
                EXPECT_EQ(img[k], bCopied ? imgSrc[k] : imgBase[k]) << "field " << k + 1;
            }
            EXPECT_EQ(t.m_strName, (aGroup[g].nExtra & GRP_NAME) ? "source" : "target");
            EXPECT_EQ(t.m_vCond.size(), (aGroup[g].nExtra & GRP_COND) ? 2u : 1u);
            EXPECT_EQ(listTag(t), (aGroup[g].nExtra & GRP_LIST) ? 2u : 3u);
        }
    }
};

using BlockInherit = InheritTable<cBlockData>;
using CharaInherit = InheritTable<cCharaData>;
using ItemInherit = InheritTable<cItemData>;

// A block has 11 groups, and none carries GRP_LIST, which matches its constant tag of 3.
TEST_F(BlockInherit, EachGroupCopiesExactlyItsMembers) {
    const std::vector<GROUP> aGroup = {
        {{}, GRP_NAME}, {{3, 4}, GRP_COND}, {{5, 6, 7}, 0}, {{8}, 0}, {{9}, 0}, {{10, 11}, 0},
        {{12}, 0}, {{13}, 0}, {{14, 15}, 0}, {{16, 17}, 0}, {{18}, 0},
    };
    // A block has no list; the tag is constant.
    Check(aGroup, ctx.vBlock[1], [](cBlockData&, int) {}, [](const cBlockData&) -> size_t { return 3; });
}

TEST_F(CharaInherit, EachGroupCopiesExactlyItsMembers) {
    // A character has 37 groups, and the field numbers do not rise with the group index: for
    // example, group 16 copies field 31 and group 17 copies field 30. The last group copies only
    // the flow list.
    const std::vector<GROUP> aGroup = {
        /* 0 */ {{}, GRP_NAME}, {{26, 27}, 0}, {{28}, 0}, {{29}, 0}, {{3, 4}, GRP_COND},
        /* 5 */ {{5}, 0}, {{6}, 0}, {{7, 8, 11}, 0}, {{9, 10, 12}, 0}, {{13, 14, 15}, 0},
        /* 10 */ {{16}, 0}, {{17}, 0}, {{18}, 0}, {{19, 20, 21}, 0}, {{22, 23}, 0},
        /* 15 */ {{24, 25}, 0}, {{31}, 0}, {{30}, 0}, {{32, 33}, 0}, {{34}, 0},
        /* 20 */ {{35}, 0}, {{36}, 0}, {{37, 38}, 0}, {{39}, 0}, {{40}, 0},
        /* 25 */ {{42}, 0}, {{43}, 0}, {{44}, 0}, {{45}, 0}, {{46}, 0},
        /* 30 */ {{47}, 0}, {{41}, 0}, {{52, 53}, 0}, {{50, 51}, 0}, {{48}, 0},
        /* 35 */ {{49}, 0}, {{}, GRP_LIST},
    };
    Check(aGroup, ctx.vChara[1],
          [](cCharaData& c, int n) {
              c.m_vFlow.assign(static_cast<size_t>(n), cFlow());
              for (cFlow& f : c.m_vFlow) f.m_nTrigger = 1;
          },
          [](const cCharaData& c) { return c.m_vFlow.size(); });
}

TEST_F(ItemInherit, EachGroupCopiesExactlyItsMembers) {
    // An item has 13 groups. Groups 8 to 10 copy fields 16, 15 and 14 in that order, and the last
    // group copies only the command list.
    const std::vector<GROUP> aGroup = {
        {{}, GRP_NAME}, {{3, 4}, GRP_COND}, {{5}, 0}, {{6}, 0}, {{7, 8, 9}, 0}, {{10}, 0},
        {{11}, 0}, {{12, 13}, 0}, {{16}, 0}, {{15}, 0}, {{14}, 0}, {{17}, 0}, {{}, GRP_LIST},
    };
    Check(aGroup, ctx.vItem[1], [](cItemData& d, int n) { d.m_vCmd.assign(static_cast<size_t>(n), cEdCmd()); },
          [](const cItemData& d) { return d.m_vCmd.size(); });
}

class InheritRefs : public StageRecordTest {
protected:
    void SetUp() override {
        StageRecordTest::SetUp();
        // Block palette 1 has 2 entries, so only index 1 is a valid reference (index 0 names
        // nothing), and palette 2 has 3 entries. These sizes decide each read case below.
        ctx.vBlock[1].assign(2, cBlockData());
        ctx.vBlock[1][1].m_nGraphic = 77;
        ctx.vBlock[1][1].m_strName = "palette";
        ctx.vBlock[2].assign(3, cBlockData());
    }
    // A block body with the given inheritance, all 11 flags set and picture 5.
    cByteBuilder Block(int nType, int nNum) {
        cByteBuilder b;
        AddFields(b, tblBlockFields, 854, {{1, nType}, {2, nNum}});
        // After the fields come one string, "own", then a cell of (0, 0), then a count of 11
        // inherit flags each set to 1, and last a zero count.
        b.I32(1).Str("own").I16(0).I16(0).I32(11).Fill(1, 11).I32(0);
        return b;
    }
};

TEST_F(InheritRefs, ReadResolvesOrDropsTheReference) {
    struct CASE { int nType, nNum; int nExpType, nExpNum; int nExpGraphic; };
    const CASE aCase[] = {
        {1, 1, 1, 1, 77},   // inherits
        {1, 0, 1, 0, 5},    // index 0 names nothing, even with flags set
        {1, 2, 0, 2, 5},    // index equal to the size: type dropped, index kept
        {1, -1, 0, -1, 5},  // negative index
        {2, 3, 0, 3, 5},    // stage palette of 3 entries
        {7, 1, 7, 1, 5},    // any other type: the record is its own source
    };
    for (const CASE& c : aCase) {
        // The trace value is type times 100 plus index, so case (1, 2) shows as 102.
        SCOPED_TRACE(c.nType * 100 + c.nNum);
        cBlockData d;
        ASSERT_TRUE(ReadAt(d, 854, Block(c.nType, c.nNum)));
        EXPECT_EQ(d.m_nInheritType, c.nExpType);
        EXPECT_EQ(d.m_nInheritNum, c.nExpNum);
        EXPECT_EQ(d.m_nGraphic, c.nExpGraphic);
        // The name comes from the same source as the graphic: "palette" when the record inherits,
        // "own" otherwise.
        EXPECT_EQ(d.m_strName, c.nExpGraphic == 77 ? "palette" : "own");
        EXPECT_EQ(d.m_vInheritFlag.size(), 11u);
    }
}

TEST_F(InheritRefs, NormalizeDropsTypeAndIndexTogether) {
    cBlockData d;
    // Palette 2 has 3 entries. Index 3 is past its end, so both values go to 0, while index 2 lies
    // inside and both are kept.
    d.m_nInheritType = 2;
    d.m_nInheritNum = 3;
    d.Normalize();
    EXPECT_EQ(d.m_nInheritType, 0);
    EXPECT_EQ(d.m_nInheritNum, 0);
    d.m_nInheritType = 2;
    d.m_nInheritNum = 2;
    d.Normalize();
    EXPECT_EQ(d.m_nInheritType, 2);
    EXPECT_EQ(d.m_nInheritNum, 2);
}

TEST_F(InheritRefs, SelfSourceLeavesCharacterUnchanged) {
    cCharaData c;
    // No palette of type 3 is set up, and with every flag set the record keeps all it had.
    c.m_nInheritType = 3;
    c.m_nInheritNum = 4;
    c.m_vInheritFlag.assign(CHARA_INHERIT_GROUPS, 1);
    c.m_nMaxHp = 55;
    c.m_strName = "self";
    c.m_vCond.resize(2);
    c.ApplyInherit();
    c.Normalize();
    EXPECT_EQ(c.m_nMaxHp, 55);
    EXPECT_EQ(c.m_strName, "self");
    EXPECT_EQ(c.m_vCond.size(), 2u);
    EXPECT_TRUE(c.m_vFlow.empty());  // the blank flow of the empty list is removed again
    cFlow f;
    f.m_nTrigger = 3;
    c.m_vFlow.assign(2, f);
    // A list with flows survives a self-sourced ApplyInherit whole.
    c.ApplyInherit();
    EXPECT_EQ(c.m_vFlow.size(), 2u);

    cItemData it;
    it.m_nInheritType = 9;
    it.m_nInheritNum = 1;
    it.m_vInheritFlag.assign(ITEM_INHERIT_GROUPS, 1);
    it.m_vCmd.resize(3);
    it.ApplyInherit();
    EXPECT_EQ(it.m_vCmd.size(), 3u);
}

// Flows and item commands inherited outside a file's read are the record's
// own copy, never the palette entry's body: the entry may belong to another
// context (the common palette), whose lists a repair made in place on the
// record's body must not reach. The values are the entry's.
TEST_F(InheritRefs, InheritedFlowsAndCommandsAreACopyOfTheirOwn) {
    cCharaData entry;
    cFlow f;
    f.m_nTrigger = 3;
    entry.m_vFlow.assign(2, f);
    // Sealing makes the entry's body shareable, so a shared result would be possible. Without the
    // seal, any copy would be a full one and the check below would prove nothing.
    entry.m_vFlow.Seal();
    ctx.vChara[1].assign(2, cCharaData());
    ctx.vChara[1][1] = entry;
    cCharaData c;
    c.m_nInheritType = 1;
    c.m_nInheritNum = 1;
    c.m_vInheritFlag.assign(CHARA_INHERIT_GROUPS, 0);
    c.m_vInheritFlag[CHARA_FLOW_GROUP] = 1;
    c.ApplyInherit();
    // The entry is read through a const view. The non-const index hands out a reference, which
    // would make its list copy in full and would not show whether the record shares the body.
    const cCharaData& held = std::as_const(ctx.vChara[1])[1];
    ASSERT_EQ(c.m_vFlow.size(), 2u);
    EXPECT_EQ(c.m_vFlow.Get()[0].m_nTrigger, 3);
    EXPECT_NE(c.m_vFlow.Body(), held.m_vFlow.Body());

    cItemData item;
    item.m_vCmd.resize(3);
    item.m_vCmd.Seal();
    ctx.vItem[1].assign(2, cItemData());
    ctx.vItem[1][1] = item;
    cItemData it;
    it.m_nInheritType = 1;
    it.m_nInheritNum = 1;
    it.m_vInheritFlag.assign(ITEM_INHERIT_GROUPS, 0);
    it.m_vInheritFlag[ITEM_CMD_GROUP] = 1;
    it.ApplyInherit();
    const cItemData& heldItem = std::as_const(ctx.vItem[1])[1];
    EXPECT_EQ(it.m_vCmd.size(), 3u);
    EXPECT_NE(it.m_vCmd.Body(), heldItem.m_vCmd.Body());
}

TEST_F(InheritRefs, AttachedItemAndItemPaletteEntry) {
    // Item palette 1 has 3 entries and item palette 2 has 1, so item index 3 is out of range and
    // index 2 is in range.
    ctx.vItem[1].assign(3, cItemData());
    ctx.vItem[2].assign(1, cItemData());
    cBlockData d;
    d.m_nItemType = 1;
    d.m_nItemNum = 3;
    d.m_nGraphic = 1;
    std::vector<uint8_t> v = WriteBytes(d);  // writing does not touch item references
    EXPECT_EQ(d.m_nItemNum, 3);
    d.NormalizeRefs();
    EXPECT_EQ(d.m_nItemType, 0);
    EXPECT_EQ(d.m_nItemNum, 0);
    d.m_nItemType = 1;
    d.m_nItemNum = 2;
    d.NormalizeRefs();
    EXPECT_EQ(d.m_nItemNum, 2);

    // The lookup returns the entry's address only inside the range. It gives null for an index
    // equal to the size, a negative index, type 3, and a palette whose abPalette flag is off.
    EXPECT_EQ(GetItemPaletteEntry(1, 2), &ctx.vItem[1][2]);
    EXPECT_EQ(GetItemPaletteEntry(1, 3), nullptr);
    EXPECT_EQ(GetItemPaletteEntry(1, -1), nullptr);
    EXPECT_EQ(GetItemPaletteEntry(2, 0), &ctx.vItem[2][0]);
    EXPECT_EQ(GetItemPaletteEntry(3, 0), nullptr);
    ctx.abPalette[2] = false;
    EXPECT_EQ(GetItemPaletteEntry(2, 0), nullptr);
}

TEST_F(InheritRefs, InheritedValuesAreWrittenAndFlagsKept) {
    cBlockData d;
    // This read inherits graphic 77 from palette entry 1. The written bytes then carry the same 11
    // set flags, so reading them again inherits anew.
    ASSERT_TRUE(ReadAt(d, 854, Block(1, 1)));
    cBlockData again;
    cByteBuilder b;
    std::vector<uint8_t> v = WriteBytes(d);
    b.Raw(v.data(), v.size());
    ctx.vBlock[1][1].m_nGraphic = 78;  // a later read inherits again
    ASSERT_TRUE(ReadAt(again, 854, b));
    // The read gives 78 and not the 77 that was written, so the inherited value is taken again at
    // read time from the palette entry.
    EXPECT_EQ(again.m_nGraphic, 78);
    EXPECT_EQ(again.m_vInheritFlag, d.m_vInheritFlag);
}

}  // namespace
