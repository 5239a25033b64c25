// A character's flow list: copies share one body until one of them changes,
// and each holder sees its own value.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "foundation/Record.h"
#include "stage/FlowList.h"

namespace {

cFlowList ThreeFlows() {
    cFlowList l;
    l.resize(3);
    for (int i = 0; i < 3; i++) l[static_cast<size_t>(i)].m_nId = static_cast<uint8_t>(10 + i);
    l.Seal();
    return l;
}

TEST(FlowList, CopiesShareUntilOneChanges) {
    cFlowList a = ThreeFlows();
    cFlowList b = a;
    cFlowList c;
    c = a;
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(a.Holders(), 3);
    b[1].m_nId = 99;   // b gets a body of its own first
    EXPECT_NE(a.Body(), b.Body());
    EXPECT_EQ(std::as_const(a)[1].m_nId, 11);
    EXPECT_EQ(std::as_const(c)[1].m_nId, 11);
    EXPECT_EQ(std::as_const(b)[1].m_nId, 99);
    EXPECT_EQ(a.Holders(), 2);
    c.erase(std::as_const(c).begin());
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(a.size(), 3u);
}

// A list given another's value holds that value and nothing of its own:
// an empty list empties it, and a list that had handed something out shares
// the other's body like any copy. A range erased goes, and only it.
TEST(FlowList, AssigningTakesTheOthersValueAndARangeErasedGoesWhole) {
    cFlowList a = ThreeFlows();
    const cFlowList none;
    a = none;
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.Body(), nullptr);

    const cFlowList b = ThreeFlows();
    cFlowList c = ThreeFlows();
    c.Edit();   // something handed out
    ASSERT_FALSE(c.IsShareable());
    c = b;
    EXPECT_TRUE(c.IsShareable());
    EXPECT_EQ(c.Body(), b.Body());
    const cFlowList d = c;
    EXPECT_EQ(d.Body(), b.Body());

    cFlowList e = ThreeFlows();
    e.erase(std::as_const(e).begin(), std::as_const(e).begin() + 2);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::as_const(e)[0].m_nId, 12);
}

// A repair of an empty list that fills it is kept; a list moved from is
// empty and, like a new list, shareable.
TEST(FlowList, ARepairFillingAnEmptyListIsKeptAndAMovedFromListIsLikeANewOne) {
    cFlowList e;
    e.Repair([](cFlowList::List& v) { v.resize(2); });
    EXPECT_EQ(e.size(), 2u);
    cFlowList a = ThreeFlows();
    a.Edit();
    cFlowList b = std::move(a);
    EXPECT_FALSE(b.IsShareable());
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(a.IsShareable());
    cFlowList c = ThreeFlows();
    c.Edit();
    cFlowList d;
    d = std::move(c);
    EXPECT_TRUE(c.IsShareable());
}

// Unshare gives a holder a body of its own, of the same value, that copies
// may share again; the other holders keep theirs.
TEST(FlowList, UnshareGivesABodyOfItsOwnThatCopiesShare) {
    const cFlowList a = ThreeFlows();
    cFlowList b = a;
    b.Unshare();
    EXPECT_NE(b.Body(), a.Body());
    EXPECT_EQ(a.Holders(), 1);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(std::as_const(b)[2].m_nId, 12);
    EXPECT_TRUE(b.IsShareable());
    const cFlowList c = b;
    EXPECT_EQ(c.Body(), b.Body());
}

// Something handed out to change a list through may still be used: a copy
// made meanwhile is a full copy, which that change does not reach. Once the
// list is sealed, copies share again.
TEST(FlowList, AListWithAReferenceOutIsCopiedInFull) {
    cFlowList a = ThreeFlows();
    cFlow& f = a[0];
    cFlowList b = a;
    f.m_nId = 77;
    EXPECT_EQ(std::as_const(b)[0].m_nId, 10);
    EXPECT_EQ(std::as_const(a)[0].m_nId, 77);
    a.Seal();
    cFlowList c = a;
    EXPECT_EQ(c.Body(), a.Body());
}

// A repair every holder would make alike is made once, on the shared body.
TEST(FlowList, RepairReachesEveryHolderOfTheBody) {
    cFlowList a = ThreeFlows();
    cFlowList b = a;
    b.Repair([](cFlowList::List& v) { v.resize(2); });
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(a.size(), 2u);
    cFlowList e;
    e.Repair([](cFlowList::List& v) { EXPECT_TRUE(v.empty()); });
    EXPECT_EQ(e.Body(), nullptr);
}


// While a file is read, the lists inheriting a palette entry's flows share
// one copy made for the read, never the entry's own body: also a list that
// inherits from a list already holding that copy (a palette entry inheriting
// from one that inherited), and the copy's cost is asked for once. A list
// whose body is already its own (copied in full) keeps it: no second copy.
TEST(FlowList, AReadsCopyIsSharedAlsoByWhatInheritsFromIt) {
    std::unique_ptr<cDataFile> fp(cDataFile::FromBytes({}));
    const cFlowList entry = ThreeFlows();   // the palette entry's list
    cFlowList a = entry;
    EXPECT_GT(a.ReadCopyBytes(fp.get()), 0u);
    a.ShareReadCopy(fp.get());
    EXPECT_NE(a.Body(), entry.Body());
    EXPECT_EQ(a.size(), 3u);
    cFlowList b = entry;
    EXPECT_EQ(b.ReadCopyBytes(fp.get()), 0u);
    b.ShareReadCopy(fp.get());
    EXPECT_EQ(b.Body(), a.Body());
    cFlowList c = a;   // inherits from a list holding the copy
    EXPECT_EQ(c.ReadCopyBytes(fp.get()), 0u);
    c.ShareReadCopy(fp.get());
    EXPECT_EQ(c.Body(), a.Body());
    // A list with a body of its own.
    cFlowList own = ThreeFlows();
    const void* pOwn = own.Body();
    own.ShareReadCopy(fp.get());
    EXPECT_EQ(own.Body(), pOwn);
}

}  // namespace
