/*
 * Tests the option record's file: its default values, the exact bytes Save writes, a Load round
 * trip, and how Load treats stored values out of range. SetUp pins the global data version to
 * DATA_VERSION and creates user_data so saves have a folder; TearDown puts the version back.
 */
#include <gtest/gtest.h>

#include "support/ByteBuilder.h"
#include "support/TempDir.h"
#include "frontend/Option.h"

namespace {

class OptionFile : public ::testing::Test {
protected:
    void SetUp() override {
        // nDataVer is global, so it is kept here and restored in TearDown to stop the pinned
        // version leaking into other tests.
        nSavedVer = nDataVer;
        nDataVer = DATA_VERSION;
        dir.MakeDir("user_data");
    }
    void TearDown() override { nDataVer = nSavedVer; }
    uint32_t nSavedVer = 0;
    cTempDir dir;
};

TEST_F(OptionFile, DefaultsAndGoldenBytes) {
    cOption o;
    EXPECT_EQ(o.m_nPaletteVariant, 0);
    EXPECT_EQ(o.m_bBgm, 1);
    EXPECT_EQ(o.m_nVolume, 7);
    EXPECT_EQ(o.m_nRankingMode, 0);
    EXPECT_EQ(o.m_strName, "aaa");
    o.m_nVolume = 10;
    o.m_strName = "ﾃｽﾄ";
    ASSERT_EQ(o.Save("user_data\\Option.dat"), 1);
    cByteBuilder want;
    // The version word 854 comes first; palette 0, music 1, volume 10 and ranking mode 0 follow in
    // that order as 32-bit integers, and the name comes last.
    want.U32(854).I32(4).I32(0).I32(1).I32(10).I32(0).I32(1).Str(o.m_strName);
    EXPECT_EQ(ReadHostFile(dir.File("user_data/Option.dat")), want.Bytes());
    cOption back;
    // Clearing the name first means a passing check proves Load read it rather than kept the
    // default.
    back.m_strName.clear();
    ASSERT_EQ(back.Load("user_data\\Option.dat"), 1);
    EXPECT_EQ(back.m_nVolume, 10);
    EXPECT_EQ(back.m_strName, o.m_strName);
}

// The palette variant stays as stored, one outside 0..23 included (at 8
// bits the start then names its missing blend table); the other values out
// of range take their defaults.
TEST_F(OptionFile, ValuesOutOfRangeTakeTheirDefaultsButThePaletteVariantStays) {
    cByteBuilder b;
    // The stored values are palette 24 (past 23), music 5, volume -1 and ranking mode 9; only the
    // palette survives Load.
    b.U32(854).I32(4).I32(24).I32(5).I32(-1).I32(9).I32(1).Str("");
    ASSERT_TRUE(b.WriteFile(dir.File("user_data/Option.dat")));
    cOption o;
    ASSERT_EQ(o.Load("user_data\\Option.dat"), 1);
    EXPECT_EQ(o.m_nPaletteVariant, 24);
    EXPECT_EQ(o.m_bBgm, 1);
    EXPECT_EQ(o.m_nVolume, 7);
    EXPECT_EQ(o.m_nRankingMode, 0);
    EXPECT_EQ(o.m_strName, "");
    // Volume 0 maps to -10000, and 11, one past the stored maximum, still maps to -150.
    EXPECT_EQ(GetOptionVolume(11), -150);
    EXPECT_EQ(GetOptionVolume(0), -10000);
}

}  // namespace
