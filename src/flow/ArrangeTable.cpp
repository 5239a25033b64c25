/*
 * Builds the bounds of arrangeable fields: one row for each command kind, each row listing a name,
 * a minimum and a maximum per field, in the same index order as the accessor rows in Arrange.cpp.
 * ArrangeOutcome builds the table when its size is not ARRANGE_KIND_COUNT. It rejects entries for
 * kinds whose rows are empty and clamps results to row[index].
 */
#include "flow/ArrangeTable.h"

#include <climits>

// Stays empty until BuildArrangeParamTable runs; it is indexed by kind, then by field index.
cChkVector<cChkVector<ARRANGEPARAM>> ArrangeParamTable;

namespace {

using ROW = cChkVector<ARRANGEPARAM>;

// The blocks and dots of X, then of Y, which is the order aMove and aHoming read the target
// fields.
const ARRANGEPARAM aTargetPos[] = {
    {"目標X(bl)", -640, 640}, {"目標X(dot)", -640, 640}, {"目標Y(bl)", -640, 640}, {"目標Y(dot)", -640, 640},
};
// The INT_MAX bound rarely holds: ArrangeOutcome takes the slot's own bounds for the shot's
// formation instead, and uses 0..0 when that slot has no name.
const ARRANGEPARAM aFormation[] = {
    {"フォーメーション固有1", 0, INT_MAX}, {"フォーメーション固有2", 0, INT_MAX}, {"フォーメーション固有3", 0, INT_MAX},
};
const ARRANGEPARAM aSummonOffset[] = {
    {"召喚位置のズレX(dot)", -640, 640}, {"召喚位置のズレY(dot)", -640, 640},
};

// Adds all N entries to the end of the row, in array order.
template <size_t N>
void Append(ROW& row, const ARRANGEPARAM (&a)[N]) {
    row.insert(row.end(), a, a + N);
}

}  // namespace

void BuildArrangeParamTable() {
    // Every row becomes empty first, so a second build replaces the rows instead of appending to
    // them.
    ArrangeParamTable.assign(ARRANGE_KIND_COUNT, ROW());
    auto& t = ArrangeParamTable;

    // Straight move and charge move.
    for (int k : {2, 5}) {
        Append(t[k], aTargetPos);
        t[k].push_back({"角度", -7200, 7200});
        t[k].push_back({"分身値による増加角度", -7200, 7200});
    }
    // Homing move.
    t[6].push_back({"誘導性能の悪さ", 0, 10});
    // Homing puts its own two fields first, so its target fields are indices 2 to 5, as in
    // aHoming.
    t[6].push_back({"分身値による増加誘導性能の悪さ", 0, 10});
    Append(t[6], aTargetPos);

    // Shot.
    ROW& s = t[11];
    s.push_back({"グラフィック", 1, 120});
    s.push_back({"Z座標", 0, 7});
    // Shot indices 2 to 4, where ArrangeOutcome's formation slots begin for kind 11.
    Append(s, aFormation);
    s.push_back({"発射数", 1, 127});
    s.push_back({"発射数に対する分身数", 0, 20});
    s.push_back({"角度のズレ", -7200, 7200});
    s.push_back({"分身値による角度のズレ", -7200, 7200});
    s.push_back({"分散角度", 0, 180});
    s.push_back({"発射位置のズレX(dot)", -640, 640});
    s.push_back({"分身値による発射位置のズレX(dot)", -640, 640});
    s.push_back({"発射位置のズレY(dot)", -640, 640});
    s.push_back({"分身値による発射位置のズレY(dot)", -640, 640});
    s.push_back({"勢力", 0, 7});
    // Indices 15 to 17, whose bounds come from GetShotOrbitParam for the shot's type.
    s.push_back({"移動タイプ固有1", 0, INT_MAX});
    s.push_back({"移動タイプ固有2", 0, INT_MAX});
    s.push_back({"移動タイプ固有3", 0, INT_MAX});
    s.push_back({"速度", -200, 200});
    s.push_back({"分身値による増加速度", -200, 200});
    s.push_back({"加速度", -200, 200});
    s.push_back({"分身値による増加加速度", -200, 200});
    s.push_back({"飛距離(hbl)", 0, 64});
    s.push_back({"分身値による増加飛距離", -40, 40});
    s.push_back({"存在時間(1/10s)", 1, 999});
    s.push_back({"分身値よる増加存在時間", -99, 99});
    s.push_back({"消滅値", 1, 9});
    s.push_back({"威力", -999999, 999999});
    s.push_back({"衝撃", -20, 20});

    // Sword.
    t[12] = ROW{{"勢力", 0, 7}, {"Z座標", 0, 7}, {"威力", -999999, 999999}, {"衝撃", -20, 20}};

    // Summon block, character, item.
    Append(t[13], aFormation);
    // The block summon's formation slots sit at indices 0 to 2.
    t[13].push_back({"数", 1, 127});
    Append(t[13], aSummonOffset);

    // Index 0 is the lifetime, which aSummonChara keeps in the shot's range field; the formation
    // slots are indices 2 to 4.
    t[14].push_back({"存在時間(1/10s)", 1, 9999});
    t[14].push_back({"勢力", 0, 7});
    Append(t[14], aFormation);
    t[14].push_back({"数", 1, 127});
    Append(t[14], aSummonOffset);

    // Here the formation slots are indices 1 to 3.
    t[15].push_back({"存在時間(1/10s)", 1, 9999});
    Append(t[15], aFormation);
    t[15].push_back({"数", 1, 127});
    Append(t[15], aSummonOffset);

    t[17] = ROW{{"次のステージの番号", 1, 99},
                {"次のステージの初期位置X(bl)", 0, 999},
                {"次のステージの初期位置Y(bl)", 0, 999},
                {"クリア後のワールドマップの位置X", 0, 999},
                {"クリア後のワールドマップの位置Y", 0, 999}};
    t[19] = ROW{{"メッセージID", 0, 999},
                {"座標X(bl)", 0, 20},
                {"座標Y(bl)", 0, 15},
                {"表示位置のズレX(dot)", -999, 999},
                {"表示位置のズレY(dot)", -999, 999}};
    // Warp lists both blocks before the dot offsets, which is aWarp's order, so aTargetPos does
    // not fit here.
    t[20] = ROW{{"距離(hbl)", 0, 64},          {"分身値による増加距離(hbl)", -40, 40},
                {"目標X(bl)", -640, 640},      {"目標Y(bl)", -640, 640},
                {"目標Xのズレ(dot)", -640, 640}, {"目標Yのズレ(dot)", -640, 640}};
    t[21] = ROW{{"対象勢力", 0, 7}, {"対象キャラID", 0, 99}, {"キャラ変数と比較する数値", -999999, 999999}};
    t[22] = ROW{{"乱数の最小値", -999999, 999999}, {"乱数の最大値", -999999, 999999}};
    t[24] = ROW{{"対象勢力", 0, 7}};
    // When parameter 0 is 4, ArrangeOutcome also sets an index-0 result outside the bitmap list to
    // 1.
    t[26] = ROW{{"グラフィック", 1, 119}, {"ズレ", -999, 999}};
    t[29] = ROW{{"座標X(bl)", 0, 511},
                {"座標Y(bl)", 0, 511},
                {"表示位置のズレX(dot)", -999, 999},
                {"表示位置のズレY(dot)", -999, 999},
                {"表示倍率(%)", 1, 1000}};
    t[32] = ROW{{"ピクチャーID", 0, 999},
                {"座標X(bl)", 0, 511},
                {"座標Y(bl)", 0, 511},
                {"表示位置のズレX(dot)", -999, 999},
                {"表示位置のズレY(dot)", -999, 999},
                {"表示倍率(%)", 1, 1000}};
    t[33] = ROW{{"R", 0, 255}, {"G", 0, 255}, {"B", 0, 255}, {"%", 0, 100}};
    t[34] = ROW{{"背景番号", 1, 8}};
}
