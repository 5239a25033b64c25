/*
 * Checks the global table that BuildArrangeParamTable fills: 40 kinds, each with its expected row
 * count, every row with nMin ≤ nMax and a non-empty name. It then spot-checks kind 11's rows and
 * the full rows of kinds 2, 5 and 6. Each test builds the table before reading it, and a second
 * build must not change the result.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "flow/ArrangeTable.h"

TEST(ArrangeTable, RowsAndBounds) {
    BuildArrangeParamTable();
    ASSERT_EQ(ArrangeParamTable.size(), 40u);
    // Any kind missing from this map must have an empty row. For example, kind 3 expects 0 rows
    // and kind 11 expects 29.
    const std::map<int, size_t> sizes = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                         {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                         {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};
    for (int k = 0; k < 40; k++) {
        auto it = sizes.find(k);
        EXPECT_EQ(ArrangeParamTable[k].size(), it == sizes.end() ? 0u : it->second) << k;
        for (const auto& p : ArrangeParamTable[k]) {
            EXPECT_LE(p.nMin, p.nMax) << k;
            EXPECT_FALSE(p.strName.empty()) << k;
        }
    }
    const auto& shot = ArrangeParamTable[11];
    EXPECT_EQ(shot[0].strName, "グラフィック");
    EXPECT_EQ(shot[9].nMax, 180);    // spread angle
    // 2147483647 is INT32_MAX, the largest int this bound can hold.
    EXPECT_EQ(shot[4].nMax, 2147483647);
    EXPECT_EQ(shot[27].nMin, -999999);
    EXPECT_EQ(shot[28].strName, "衝撃");
    EXPECT_EQ(ArrangeParamTable[6][2].strName, "目標X(bl)");
    // Building twice gives the same table.
    BuildArrangeParamTable();
    EXPECT_EQ(ArrangeParamTable[11].size(), 29u);
}

// The move kinds' rows: straight and charge moves start with the four target
// rows and end with the two angles; the homing move puts its two homing rows
// first and the same four target rows after them.
TEST(ArrangeTable, MoveRowsNamesAndBounds) {
    BuildArrangeParamTable();
    struct ROWWANT {
        const char* pszName;
        int nMin, nMax;
    };
    const ROWWANT aTargets[] = {
        {"目標X(bl)", -640, 640}, {"目標X(dot)", -640, 640}, {"目標Y(bl)", -640, 640}, {"目標Y(dot)", -640, 640}};
    const ROWWANT aAngles[] = {{"角度", -7200, 7200}, {"分身値による増加角度", -7200, 7200}};
    const ROWWANT aHoming[] = {{"誘導性能の悪さ", 0, 10}, {"分身値による増加誘導性能の悪さ", 0, 10}};
    struct KIND {
        int nKind;
        std::vector<ROWWANT> vRows;
    };
    std::vector<KIND> vKinds;
    // Kinds 2 and 5 each get four target rows and then two angle rows, 6 in all, matching their
    // sizes in the first test.
    for (int k : {2, 5}) {
        KIND kind{k, {}};
        kind.vRows.insert(kind.vRows.end(), std::begin(aTargets), std::end(aTargets));
        kind.vRows.insert(kind.vRows.end(), std::begin(aAngles), std::end(aAngles));
        vKinds.push_back(kind);
    }
    // Kind 6 has 2 homing rows and then 4 target rows, so its targets sit at indexes 2 to 5.
    KIND homing{6, {}};
    homing.vRows.insert(homing.vRows.end(), std::begin(aHoming), std::end(aHoming));
    homing.vRows.insert(homing.vRows.end(), std::begin(aTargets), std::end(aTargets));
    vKinds.push_back(homing);
    for (const KIND& k : vKinds) {
        const auto& row = ArrangeParamTable[k.nKind];
        // ASSERT stops this kind before the index loop could read past a shorter row.
        ASSERT_EQ(row.size(), k.vRows.size()) << k.nKind;
        for (size_t i = 0; i < k.vRows.size(); i++) {
            EXPECT_EQ(row[i].strName, k.vRows[i].pszName) << k.nKind << " row " << i;
            EXPECT_EQ(row[i].nMin, k.vRows[i].nMin) << k.nKind << " row " << i;
            EXPECT_EQ(row[i].nMax, k.vRows[i].nMax) << k.nKind << " row " << i;
        }
    }
}
