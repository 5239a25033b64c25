// The project's own files that the player never writes, cut short, through
// the start-up the game installs: the real program on a copy of the demo
// with System.dat, WorldMap.dat or the common palette missing its last
// bytes starts, plays its frames and ends as asked, and its report names the
// cut file once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace {

size_t CountOf(const std::string& s, const std::string& strPart) {
    size_t n = 0;
    for (size_t i = s.find(strPart); i != std::string::npos; i = s.find(strPart, i + 1)) n++;
    return n;
}

TEST(CutProjectFilesStart, ACutProjectFileStartsTheGameAndIsNamedOnce) {
    for (const char* pszFile : {"System.dat", "WorldMap.dat", "CommonPalette.cplt4"}) {
        SCOPED_TRACE(pszFile);
        cTempDir dir;
        std::string strExe;
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        const std::string strPath = dir.File(std::string("data/") + pszFile);
        std::vector<uint8_t> v = ReadHostFile(strPath);
        ASSERT_GT(v.size(), 8u);
        v.resize(v.size() - 3);
        ASSERT_TRUE(cByteBuilder().Raw(v.data(), v.size()).WriteFile(strPath));
        cGameProcess run(strExe, {"--close-after-frames", "20"}, {"SDL_VIDEODRIVER=dummy"}, "run");
        EXPECT_EQ(run.Wait(60), 0) << run.Err();
        const std::vector<uint8_t> vReport = ReadHostFile(dir.File("Report_Game.txt"));
        const std::string strReport(vReport.begin(), vReport.end());
        EXPECT_EQ(CountOf(strReport, std::string(pszFile) + " is cut short: it holds " + std::to_string(v.size()) +
                                         " bytes"),
                  1u)
            << strReport;
    }
}

}  // namespace
