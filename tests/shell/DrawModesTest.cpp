// The real program plays a demo stage in every drawing mode and depth, and
// the text of the stage's message shows inside its window; at 8 bits a
// missing blend table stops the start with a message and a reason, a short
// one starts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Option.h"
#include "graphics/DDImage.h"
#include "platform/TextCodec.h"
#include "support/ByteBuilder.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

using RGB = SNAPRGB;

class DrawModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
        auto v = ReadHostFile(dir.File("System.ini"));
        strIni.assign(v.begin(), v.end());
    }
    std::string Report()
    {
        auto v = ReadHostFile(dir.File("Report_Game.txt"));
        return std::string(v.begin(), v.end());
    }
    cTempDir dir;
    std::string strExe, strIni;
};

// A pixel shows colour c when every channel is within 10 of it and it is
// nearer to c than to the other colour (the frame and the text colours are
// close greys in the demo); a 16-bit screen moves a channel by at most 8.
bool Shows(const RGB& p, const RGB& c, const RGB& other)
{
    auto d = [](const RGB& a, const RGB& b) {
        return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
    };
    return std::abs(p.r - c.r) <= 10 && std::abs(p.g - c.g) <= 10 && std::abs(p.b - c.b) <= 10 && d(p, c) < d(p, other);
}

// Each drawing mode plays into the first stage; at frame 300 the greeting
// stands in its window. The window is found by its frame (palette colour
// 240, one dot wide, a top edge at least 64 dots long); inside it the text
// colour (palette colour 241) must show. Both colours come from the demo's
// palette picture, so the test follows the demo's choice of colours.
TEST_F(DrawModes, EveryModeShowsTheMessageTextInItsWindow)
{
    DDBITMAP bmp;
    ASSERT_TRUE(DDReadBitmap("bmp\\plt\\Palette.bmp", &bmp));
    ASSERT_EQ(bmp.vColors.size(), 256u);
    const RGB frame = {bmp.vColors[240].peRed, bmp.vColors[240].peGreen, bmp.vColors[240].peBlue};
    const RGB text = {bmp.vColors[241].peRed, bmp.vColors[241].peGreen, bmp.vColors[241].peBlue};
    // The greeting has more than thirty characters. DirectDraw draws them
    // in solid dots, at least ten a character in the text colour. Direct3D
    // draws them smooth, and the device blend leaves the glyphs' edges on
    // the message sheet partly see-through, so only the fully covered dots
    // keep the text colour on the screen: at least four a character.
    struct MODE {
        const char* pszName;
        int nDirect3D, nWindowMode, nBpp;
        int nMinTextDots;
    } aMode[] = {
        {"Direct3D 32", 1, 0, 32, 120}, {"Direct3D 16", 1, 0, 16, 120}, {"DirectDraw 32", 0, 0, 32, 300},
        {"DirectDraw 16", 0, 0, 16, 300}, {"DirectDraw 8", 0, 0, 8, 300},
    };
    // Frame 60: "はじめから"; 90: the first slot; 150: the stage entry; 180:
    // up to "ステージに挑む"; 210: decide.
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n150 z\n180 up\n210 z\n")));
    for (const MODE& m : aMode) {
        SCOPED_TRACE(m.pszName);
        ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(strIni, m.nDirect3D, m.nWindowMode, m.nBpp)));
        int r = RunGameProcess(strExe, {"--close-after-frames", "300"},
                               {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                                "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")},
                               90);
        EXPECT_EQ(r, 0);
        std::string s = Report();
        EXPECT_NE(s.find("Bpp : " + std::to_string(m.nBpp)), std::string::npos) << s;
        EXPECT_NE(s.find("Scene : 4"), std::string::npos) << s;
        std::vector<RGB> px = ReadSnapshot(dir.File("shot.ppm"));
        ASSERT_EQ(px.size(), 640u * 480u);
        auto at = [&](int x, int y) -> const RGB& { return px[static_cast<size_t>(y) * 640 + x]; };

        // The window: a run of frame dots, the same run lower down, and the
        // frame's left and right sides between them.
        int nWindows = 0, nTextDots = 0;
        for (int y = 0; y < 480 && nWindows == 0; y++) {
            for (int x = 0; x < 640; x++) {
                if (!Shows(at(x, y), frame, text)) continue;
                int x1 = x;
                while (x1 + 1 < 640 && Shows(at(x1 + 1, y), frame, text)) x1++;
                if (x1 - x + 1 >= 64) {
                    int y1 = y + 1;
                    while (y1 < 480 && Shows(at(x, y1), frame, text) && !Shows(at(x + 8, y1), frame, text)) y1++;
                    if (y1 < 480 && y1 - y >= 8 && Shows(at(x + 8, y1), frame, text) && Shows(at(x1, y1), frame, text)) {
                        nWindows++;
                        for (int yy = y + 1; yy < y1; yy++)
                            for (int xx = x + 1; xx < x1; xx++) nTextDots += Shows(at(xx, yy), text, frame);
                    }
                }
                x = x1;
            }
        }
        EXPECT_EQ(nWindows, 1);
        EXPECT_GT(nTextDots, m.nMinTextDots);
    }
}

// At 8 bits under DirectDraw the blend table of the palette variant is
// needed: without it the start ends with the message box and the report
// says why. A shorter table is the author's: the game starts, and the
// report says how long it is.
TEST_F(DrawModes, EightBitsWithoutABlendTableSaysWhyAndAShortOneStarts)
{
    struct CASE {
        const char* pszWhat;
        int nBytes;   // -1: the file is removed
        bool bStarts;
        const char* pszReport;
    } aCase[] = {
        {"missing", -1, false, "Blend table : bmp\\hbt\\hbt00.dat is missing"},
        {"short", 100, true, "Blend table : bmp\\hbt\\hbt00.dat has 100 bytes, not 65536"},
    };
    for (const CASE& c : aCase) {
        SCOPED_TRACE(c.pszWhat);
        ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(strIni, 0, 0, 8)));
        std::remove(dir.File("bmp/hbt/hbt00.dat").c_str());
        std::remove(dir.File("Report_Game.txt").c_str());
        if (c.nBytes >= 0) {
            ASSERT_TRUE(dir.WriteFile("bmp/hbt/hbt00.dat", std::vector<uint8_t>(static_cast<size_t>(c.nBytes), 0)));
        }
        cGameProcess run(strExe, {"--close-after-frames", "60"}, {"SDL_VIDEODRIVER=dummy"}, "hbt");
        EXPECT_EQ(run.Wait(90), c.bStarts ? 0 : 1);
        const bool bBox = run.Err().find(SjisToUtf8("bmp\\hbt\\hbt00.dat の読み込みに失敗！")) != std::string::npos;
        EXPECT_EQ(bBox, !c.bStarts) << run.Err();
        std::string s = Report();
        EXPECT_NE(s.find(c.pszReport), std::string::npos) << s;
        EXPECT_EQ(s.find("Scene : 0") != std::string::npos, c.bStarts) << s;
    }
}

// At 8 bits under DirectDraw a project whose pictures are deeper than 8
// bits starts and plays: each picture is shown in the screen's palette. The
// demo's pictures, every one but the palette picture written again as 24-bit
// files of the same colours, play into the first stage with no box, and
// frame 300 shows what the 8-bit pictures show (every colour of theirs is
// a palette colour, so each pixel finds its own entry again).
TEST_F(DrawModes, EightBitsShowDeeperPicturesInThePalette)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(strIni, 0, 0, 8)));
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n150 z\n180 up\n210 z\n")));
    auto run = [&](const char* pszTag) {
        std::remove(dir.File("Report_Game.txt").c_str());
        cGameProcess game(strExe, {"--close-after-frames", "300"},
                          {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                           "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")},
                          pszTag);
        EXPECT_EQ(game.Wait(90), 0) << pszTag;
        EXPECT_EQ(game.Err().find(SjisToUtf8("の読み込みに失敗")), std::string::npos) << pszTag << ": " << game.Err();
        EXPECT_NE(Report().find("Scene : 4"), std::string::npos) << pszTag;
        return ReadSnapshot(dir.File("shot.ppm"));
    };
    const std::vector<RGB> vEight = run("eight");
    ASSERT_EQ(vEight.size(), 640u * 480u);

    int nPictures = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.File("bmp"))) {
        if (e.path().extension() != ".bmp" || e.path().filename() == "Palette.bmp") continue;
        std::vector<uint8_t> vFile = ReadHostFile(e.path().string());
        DDBITMAP bmp;
        ASSERT_TRUE(DDReadBitmapMemory(vFile.data(), vFile.size(), &bmp)) << e.path();
        ASSERT_TRUE(dir.WriteFile(fs::relative(e.path(), dir.Path()).string(),
                                  DDBuildBmp(bmp.nWidth, bmp.nHeight, 24, {}, bmp.vRGB)));
        nPictures++;
    }
    ASSERT_GT(nPictures, 20);
    const std::vector<RGB> vDeep = run("deep");
    ASSERT_EQ(vDeep.size(), vEight.size());
    int nDiffer = 0;
    for (size_t i = 0; i < vDeep.size(); i++)
        nDiffer += vDeep[i].r != vEight[i].r || vDeep[i].g != vEight[i].g || vDeep[i].b != vEight[i].b;
    EXPECT_EQ(nDiffer, 0);
    EXPECT_NE(Report().find("Title.bmp: a 24-bit image on an 8-bit screen, shown in the screen's palette"),
              std::string::npos);
}

// The same under a palette variant (Option.dat's variant 3 moves entries 16
// to 207 by 48 places): the deeper pictures hold the indices of their
// colours in the palette picture, as the 8-bit ones do, so the variant
// recolours both alike and frame 300 is the same picture in both runs.
TEST_F(DrawModes, EightBitsRecolourDeeperPicturesAsTheirPaletteVariantDoes)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(dir.WriteFile("System.ini", IniWithMode(strIni, 0, 0, 8)));
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string("60 z\n90 z\n150 z\n180 up\n210 z\n")));
    ASSERT_TRUE(dir.MakeDir("user_data"));
    char szOld[4096];
    ASSERT_NE(getcwd(szOld, sizeof szOld), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    cOption opt;
    opt.m_nPaletteVariant = 3;
    const int nSaved = opt.Save("user_data\\Option.dat");
    ASSERT_EQ(chdir(szOld), 0);
    ASSERT_EQ(nSaved, 1);
    auto run = [&](const char* pszTag) {
        std::remove(dir.File("Report_Game.txt").c_str());
        cGameProcess game(strExe, {"--close-after-frames", "300"},
                          {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                           "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")},
                          pszTag);
        EXPECT_EQ(game.Wait(90), 0) << pszTag;
        EXPECT_NE(Report().find("Scene : 4"), std::string::npos) << pszTag;
        return ReadSnapshot(dir.File("shot.ppm"));
    };
    const std::vector<RGB> vEight = run("eight");
    ASSERT_EQ(vEight.size(), 640u * 480u);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir.File("bmp"))) {
        if (e.path().extension() != ".bmp" || e.path().filename() == "Palette.bmp") continue;
        std::vector<uint8_t> vFile = ReadHostFile(e.path().string());
        DDBITMAP bmp;
        ASSERT_TRUE(DDReadBitmapMemory(vFile.data(), vFile.size(), &bmp)) << e.path();
        ASSERT_TRUE(dir.WriteFile(fs::relative(e.path(), dir.Path()).string(),
                                  DDBuildBmp(bmp.nWidth, bmp.nHeight, 24, {}, bmp.vRGB)));
    }
    const std::vector<RGB> vDeep = run("deep");
    ASSERT_EQ(vDeep.size(), vEight.size());
    int nDiffer = 0;
    for (size_t i = 0; i < vDeep.size(); i++)
        nDiffer += vDeep[i].r != vEight[i].r || vDeep[i].g != vEight[i].g || vDeep[i].b != vEight[i].b;
    EXPECT_EQ(nDiffer, 0);
}

}  // namespace
