// The project's own files that the player never writes (System.dat,
// WorldMap.dat, the common palette) are read as far as they go when cut
// short, as the start-up loads them; the record base's own load still
// refuses such a file (the player's files load through it).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProjectTestUtil.h"
#include "foundation/Log.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stage/CommonPalette.h"

namespace {

class CutProjectFilesTest : public cProjectTest {};

size_t CountCutLines(const std::string& strPath) {
    std::vector<uint8_t> v = ReadHostFile("Report_Game.txt");
    const std::string s(v.begin(), v.end());
    const std::string strLine = "Data file " + strPath + " is cut short";
    size_t n = 0;
    for (size_t i = s.find(strLine); i != std::string::npos; i = s.find(strLine, i + 1)) n++;
    return n;
}

struct FILECASE {
    const char* pszName;
    std::function<std::unique_ptr<cRecord>()> make;
};

}  // namespace

// Every cut of each file (the version word kept) loads, names the file once,
// and is refused by the plain load.
TEST_F(CutProjectFilesTest, EveryCutLoadsAndIsNamedOnce) {
    const FILECASE cases[] = {
        {"System.dat", [] { return std::unique_ptr<cRecord>(new cSystemData()); }},
        {"WorldMap.dat", [] { return std::unique_ptr<cRecord>(new cWorldMap()); }},
        {"CommonPalette.cplt4", [] { return std::unique_ptr<cRecord>(new cCommonPalette()); }},
    };
    for (const FILECASE& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(c.make()->Save("whole.dat"), 1);
        const std::vector<uint8_t> vWhole = ReadHostFile(Host("whole.dat"));
        ASSERT_GT(vWhole.size(), 8u);
        const size_t nStep = vWhole.size() / 97 + 1;
        for (size_t nKeep = 4; nKeep < vWhole.size(); nKeep += nStep) {
            SCOPED_TRACE(nKeep);
            ASSERT_TRUE(m_dir.WriteFile("cut.dat", std::vector<uint8_t>(vWhole.begin(), vWhole.begin() + nKeep)));
            ASSERT_EQ(InitReport("Report_Game.txt"), 1);
            EXPECT_EQ(LoadKeptAtEnd(*c.make(), "cut.dat"), 1);
            EXPECT_EQ(CountCutLines("cut.dat"), 1u);
            EXPECT_EQ(c.make()->Load("cut.dat"), 0);
        }
        // The whole file is not named.
        ASSERT_EQ(InitReport("Report_Game.txt"), 1);
        EXPECT_EQ(LoadKeptAtEnd(*c.make(), "whole.dat"), 1);
        EXPECT_EQ(CountCutLines("whole.dat"), 0u);
    }
}
