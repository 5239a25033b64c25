// The small HP gauge over the demo's hero, seen in a frame of the real
// program: the hero walks into the forest's first slime and loses one of
// its ten HP; for two seconds the gauge stands over its head, drawn from
// the strips of the demo's Accessory.bmp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "support/DemoCopyTest.h"
#include "support/GameProcess.h"
#include "support/ModeRun.h"
#include "support/TempDir.h"

namespace {

// "チャレンジ" and world 1 (the forest, set up at frame 171, played from
// 261); right held from 270 walks into the first slime, which costs the
// hero one HP well before frame 360. At 421 the gauge's animated part is
// gone (it lasts 60 of the gauge's 120 frames), the slime has not touched
// the hero again, and the hero, blinking after the hit, is shown.
constexpr int SNAPSHOT_FRAME = 421;
const char* const GAUGE_KEYS = "60 down\n80 down\n100 z\n160 z\n270 right 400\n";

TEST(DemoGauge, TheHeroHitByASlimeShowsItsHpGaugeOverItsHead) {
    cTempDir dir;
    std::string strExe;
    if (!CopyBuiltDemo(dir.Path(), &strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    ASSERT_TRUE(dir.WriteFile("keys.txt", std::string(GAUGE_KEYS)));
    const int r = RunGameProcess(strExe, {"--close-after-frames", std::to_string(SNAPSHOT_FRAME)},
                                 {"SDL_VIDEODRIVER=dummy", "MOSSGROVE_INPUT_SCRIPT=" + dir.File("keys.txt"),
                                  "MOSSGROVE_UNPACED=1", "MOSSGROVE_SEED=4242",
                                  "MOSSGROVE_SNAPSHOT=" + dir.File("shot.ppm")},
                                 120);
    EXPECT_EQ(r, 0);
    const std::vector<SNAPRGB> px = ReadSnapshot(dir.File("shot.ppm"));
    ASSERT_EQ(px.size(), 640u * 480u) << "no snapshot";
    // A pixel as "r g b".
    auto At = [&](int x, int y) {
        const SNAPRGB& c = px[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    };
    // The forest is 15 rows high, so the view does not scroll up or down:
    // the ground (row 13) starts at y 416 and the hero (32 x 32) stands with
    // its top at 384. The view follows the hero, whose middle is at x 320:
    // its left at 304. The gauge: 50 dots wide from 304 + 32 / 2 - 25 = 295,
    // at y 384 - 3 = 381, 2 dots high. HP 9 of 10 fills 9 x 50 / 10 = 45
    // dots in the fill colour (entry 1, 5, 1 of the demo palette's colour
    // cube: 51 255 51); the other 5 dots show the empty strip (grey 4 of
    // the palette's ramp: 8 + 4 x 10 = 48).
    const std::string green = "51 255 51", empty = "48 48 48";
    for (int y : {381, 382}) {
        SCOPED_TRACE(y);
        for (int x = 295; x < 295 + 45; x++) EXPECT_EQ(At(x, y), green) << "x " << x;
        for (int x = 340; x < 345; x++) EXPECT_EQ(At(x, y), empty) << "x " << x;
    }
    // Only two rows: above and below it the stage shows.
    for (int y : {380, 383})
        for (int x = 295; x < 345; x++) {
            EXPECT_NE(At(x, y), green) << x << ", " << y;
            EXPECT_NE(At(x, y), empty) << x << ", " << y;
        }
}

// The demo's HP and SP gauges turn to their low colour at 30 percent of the
// maximum or less: of 10, 3 is low and 4 is not; of 3, 1 (33 percent) is
// not, 0 is.
class DemoGaugeLow : public cDemoCopyTest {};

TEST_F(DemoGaugeLow, HpAndSpAreLowAtThirtyPercentOrLess) {
    if (!CopyBuiltDemo(dir.Path(), &m_strExe)) GTEST_SKIP() << "the program or the demo project is not built";
    struct CASE {
        int nValue, nMax;
        int bLow;
    } const aCase[] = {{3, 10, 1}, {4, 10, 0}, {10, 10, 0}, {1, 3, 0}, {0, 3, 1}};
    InDemo([&] {
        const cSystemData sysOld = recSystem;
        ASSERT_EQ(recSystem.Load("data\\System.dat"), 1);
        for (int nEntry : {STATUSDISP_HP, STATUSDISP_SP})
            for (const CASE& c : aCase)
                EXPECT_EQ(recSystem.IsStatusLow(nEntry, c.nValue, c.nMax), c.bLow)
                    << nEntry << ": " << c.nValue << " of " << c.nMax;
        recSystem = sysOld;
    });
}

}  // namespace
