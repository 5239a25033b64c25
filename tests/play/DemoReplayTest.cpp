// The demo's stages played through the stage loader: every stage plays
// without an error, the demo's coin counts and scores, every item has a
// picture, the forest's signpost greets before the start, and the castle's
// marked stone and the demo's marks show the pictures meant. (The golden
// replays of the demo are in GoldenReplayTest.cpp.)
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Path.h"
#include "foundation/Record.h"
#include "graphics/DDImage.h"
#include "graphics/DDPalette.h"
#include "graphics/ImageSurfaces.h"
#include "platform/FileSystem.h"
#include "play/Chara.h"
#include "play/CharaDraw.h"
#include "play/CharaSquare.h"
#include "play/DemoProjectFixture.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/Message.h"
#include "play/PlayHarness.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/WaitHost.h"
#include "project/Database.h"
#include "project/GameFonts.h"
#include "project/Paths.h"
#include "project/ProjectContext.h"
#include "project/ReplayLog.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

const char* const DEMO_STAGE = "data\\stg4\\c01-1.stg4";
constexpr int DEMO_MARK_SLOT = 43;   // bmp\Mark.bmp
constexpr int PLAY_FRAMES = 900;

// Input of the scripted play by frame: walk right with jumps, shots, a
// sword swing, a step back, a flight, then on to the goal.
void ScriptedInput(int f, int16_t& wDir, int16_t& wButton) {
    wDir = 0;
    wButton = 0;
    if (f < 40) return;
    if (f < 380 || (f >= 440 && f < 520) || f >= 600) wDir = HARNESS_DIR_RIGHT;
    else if (f < 440) wDir = HARNESS_DIR_LEFT;
    if (f % 50 < 12) wButton |= 1;                      // jump
    if (f % 70 == 20 || f % 70 == 21) wButton |= 2;     // shot
    if (f >= 300 && f < 304) wButton |= 4;              // sword
    if (f >= 520 && f < 524) wButton |= 8;              // fly
    if (f >= 530 && f < 560) wDir = HARNESS_DIR_UP | HARNESS_DIR_RIGHT;
}

class DemoReplay : public cDemoProjectTest {
protected:
    void SetUp() override {
        cDemoProjectTest::SetUp();
        if (HasFatalFailure()) return;
        LoadDemoStage(DEMO_STAGE, m_Stage);
    }

    // A written demo stage, read back and set up in the harness on the
    // demo's database (the caller checks HasFatalFailure).
    void SetUpDemoStage(const char* pszStage, cStage& st, cPlayHarness& h) {
        LoadDemoStage(pszStage, st);
        if (HasFatalFailure()) return;
        h.Ctx().lpDatabase = &m_Db;
        h.UseStage(st);
        h.SetUp();
    }

    cStage m_Stage;
};

}  // namespace

namespace {

// Every stage of the demo, played 600 frames with the scripted input: the
// play raises no error box and asks for no close, and the hero is there.
// Each stores its extents in dots beside its size in cells, as the editor
// does, and play bounds the objects by them: at the map's edge, the stage's
// dots and the margins of 320 on each side.
TEST_F(DemoReplay, EveryDemoStagePlaysWithoutAnError) {
    const char* const aszStage[] = {"data\\stg4\\m01.stg4", "data\\stg4\\m02.stg4",   "data\\stg4\\m03.stg4",
                                    "data\\stg4\\m04.stg4", "data\\stg4\\c02-1.stg4", "data\\stg4\\c03-1.stg4"};
    for (const char* pszStage : aszStage) {
        SCOPED_TRACE(pszStage);
        cStage st;
        cPlayHarness h({"."});
        SetUpDemoStage(pszStage, st, h);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // A wait for a button (the block gallery's note) is answered with
        // the jump button within a few frames.
        cWaitHost host(h.Input());
        for (int i = 0; i < 4000; i++) host.vecButtons.push_back(static_cast<int16_t>(i % 4 == 3 ? 1 : 0));
        h.Ctx().lpHost = &host;
        ASSERT_GT(st.m_nWidth, 0);
        EXPECT_EQ(st.m_nExtentX, st.m_nWidth * 32);
        EXPECT_EQ(st.m_nExtentY, st.m_nHeight * 32);
        EXPECT_EQ(h.Scene().m_ScrollX.m_nMapSize, (st.m_nWidth + 20) * 32);
        EXPECT_EQ(h.Scene().m_ScrollY.m_nMapSize, (st.m_nHeight + 20) * 32);
        int nFrames = 0;
        for (int f = 0; f < PLAY_FRAMES && h.Scene().m_nState == PLAYSTATE_PLAY; f++, nFrames++) {
            int16_t wDir, wButton;
            ScriptedInput(f, wDir, wButton);
            h.Hold(wDir, wButton);
            h.Frame();
        }
        EXPECT_GT(nFrames, 60);
        EXPECT_TRUE(host.vecError.empty()) << host.vecError.front();
        EXPECT_EQ(host.nCloseRequests, 0);
        EXPECT_FALSE(h.Ctx().vecPlayer.empty());
    }
}

}  // namespace

namespace {

// The coin of the demo's common palette, put in the hero's way: taking it
// runs its command list, so common variable 1 counts the coin and the
// stage score goes up by 10. (A picture number of 0 means "no item": such
// an item vanishes on contact without running its commands.)
TEST_F(DemoReplay, TakingTheDemoCoinCountsItAndScores) {
    ASSERT_GT(m_Palette.m_vItemPalette.size(), 1u);
    const cItemData& coin = m_Palette.m_vItemPalette[1];
    ASSERT_EQ(coin.m_vCmd.size(), 2u);
    cPlayHarness h({"..........", ".H......I.", "##########"});
    h.Ctx().lpDatabase = &m_Db;
    h.ItemTemplate() = coin;
    h.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(h.Ctx().lstItem.size(), 1u);
    ASSERT_EQ(h.Progress().m_vCommonVar[1], 0);
    ASSERT_EQ(h.Progress().m_nScore, 0);
    h.Frames(2);
    ASSERT_EQ(h.Ctx().lstItem.size(), 1u) << "the coin is out of the hero's reach at first";
    // The coin is moved onto the hero.
    h.PutFirstItemOnHero();
    h.Frames(2);
    EXPECT_TRUE(h.Ctx().lstItem.empty()) << "the hero did not take the coin";
    EXPECT_EQ(h.Progress().m_vCommonVar[1], 1);
    EXPECT_EQ(h.Progress().m_nScore, 10);
}

// Every item of the demo's palette can be taken: none has picture 0.
TEST_F(DemoReplay, EveryDemoItemHasAPicture) {
    for (size_t i = 1; i < m_Palette.m_vItemPalette.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_NE(m_Palette.m_vItemPalette[i].m_nGraphic, 0);
    }
}

}  // namespace

namespace {

// Every message window of the demo (the characters' message commands and
// the items' message commands with the window flag) keeps its letters a
// blank cell clear of the frame: each line of its text starts and ends with
// a space.
TEST_F(DemoReplay, EveryDemoMessageWindowHasABlankCellEachSideOfEveryLine) {
    std::vector<std::string> vText;
    auto collect = [&](const cEdCmd& c, bool bItem) {
        const int nKind = bItem ? 4 : CMD_MESSAGE;
        if (c.m_bItemCmd != (bItem ? 1 : 0) || c.m_nKind != nKind) return;
        if (c.m_vParam.size() > 14 && c.m_vParam[14] == 1) vText.push_back(c.m_strText);
    };
    for (const cCharaData& chara : m_Palette.m_vCharaPalette)
        for (const cFlow& f : chara.m_vFlow)
            for (const cEdCmd& c : f.m_vCmd) collect(c, false);
    for (const cItemData& item : m_Palette.m_vItemPalette)
        for (const cEdCmd& c : item.m_vCmd) collect(c, true);
    // The welcome, the signpost's count, the sorcerer's defeat and the goal.
    EXPECT_GE(vText.size(), 4u);
    for (const std::string& str : vText) {
        SCOPED_TRACE(str);
        std::istringstream in(str);
        std::string strLine;
        while (std::getline(in, strLine)) {
            ASSERT_GE(strLine.size(), 3u);
            EXPECT_EQ(strLine.front(), ' ');
            EXPECT_EQ(strLine.back(), ' ');
            EXPECT_NE(strLine[1], ' ');
        }
    }
}

// The signpost of the forest greets the player before the start: its
// centred message is made by the stage set-up, still shown on the first
// play frame (the frozen frames of the start do not count its time) and
// drawn in the middle of the screen.
TEST_F(DemoReplay, TheForestSignpostGreetsBeforeTheStart) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m01.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(h.Scene().m_nState, PLAYSTATE_PLAY);
    h.Frame();
    const std::string strWelcome = " ようこそ!";
    const cMessage* pWelcome = nullptr;
    for (const auto& p : h.Scene().m_lstMessage)
        if (p->m_strText.compare(0, strWelcome.size(), strWelcome) == 0) pWelcome = p.get();
    ASSERT_NE(pWelcome, nullptr) << "no welcome message on the first play frame";
    EXPECT_EQ(pWelcome->m_nPosMode, 0);
    // Centred across, and raised 150 dots into the sky: its middle is at
    // y 240 - 150 = 90, so its one 16-dot line (18 with the margins) ends at
    // y 99, well above the "?" block of the first screen, whose top is at
    // y 224 (row 7 of 32-dot cells).
    EXPECT_EQ(pWelcome->GetX() + pWelcome->m_nWidth / 2, 320);
    EXPECT_EQ(pWelcome->GetY() + pWelcome->m_nHeight / 2, 240 - 150);
    EXPECT_LT(pWelcome->GetY() + pWelcome->m_nHeight, 224);
    EXPECT_GT(pWelcome->m_nLeft, 100);
}

}  // namespace

namespace {

// The hero starts in column 2 of the forest (dots 64..95 on the screen)
// and the signpost stands behind it in column 0 (0..31): a whole clear
// cell lies between them, so the signpost's board stands neither over the
// hero nor against its face when play starts, nor in the hero's way right;
// both stand on the ground (row 12, y 384..415).
TEST_F(DemoReplay, TheForestSignpostStandsACellClearOfTheHerosStart) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m01.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    h.Frame();
    const cChara* pSign = nullptr;
    for (const auto& p : h.Ctx().lstChara)
        if (p && p->m_Data.m_nCharaId == 9) pSign = p.get();
    ASSERT_NE(pSign, nullptr);
    const OBJRECT& rcHero = h.Hero().m_rcScreen;
    const OBJRECT& rcSign = pSign->m_rcScreen;
    EXPECT_EQ(rcHero.left, 64);
    EXPECT_EQ(rcHero.right, 95);
    EXPECT_EQ(rcSign.left, 0);
    EXPECT_EQ(rcSign.right, 31);
    EXPECT_EQ(rcHero.top, 384);
    EXPECT_EQ(rcSign.top, 384);
}

// The forest ends at its goal flag: the flag stands in the stage's last
// column (43, map dots 1696..1727), so a hero who jumps at it from high up
// and keeps running right cannot come down past it into an empty end; it
// comes down on the flag and clears the stage. It is let go in the sky of
// column 41 (row 2) with right held; the stage's right edge (map dot 1728)
// holds it inside the flag's column.
TEST_F(DemoReplay, AJumpOverTheForestsFlagEndsOnTheFlag) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m01.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(st.m_nWidth, 44);
    h.Frame();
    cHero& hero = h.Hero();
    hero.m_dX = (41 + 10) * 32;
    hero.m_dY = (2 + 10) * 32;
    hero.m_dVy = 0;
    hero.ClampPosX(2);
    hero.ClampPosY(2);
    const size_t nItems = h.Ctx().lstItem.size();
    h.Hold(HARNESS_DIR_RIGHT, 0);
    double dRightmost = 0;
    for (int f = 0; f < 200 && h.Scene().m_nState == PLAYSTATE_PLAY; f++) {
        h.Frame();
        dRightmost = std::max(dRightmost, h.Hero().m_dX + h.Hero().m_nWidth - 1);   // its last dot
    }
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_CLEAR) << "the hero did not reach the flag";
    EXPECT_EQ(h.Ctx().lstItem.size(), nItems - 1) << "the flag was not taken";
    EXPECT_LT(dRightmost, (44 + 10) * 32);
}

// The signpost's count (coins, enemies, score) when the hero is near: a
// window of two lines above the signpost, inside the screen. The hero
// starts one cell from it, so it shows at once.
TEST_F(DemoReplay, TheForestSignpostsCountStaysOnTheScreenInTwoLines) {
    // The play font's cells as the game makes them: 16 x 16 a character.
    aFont[1].m_nCellWidth = aFontData[1].nCellWidth;
    aFont[1].m_nLineHeight = aFontData[1].nLineHeight;
    ASSERT_EQ(aFont[1].m_nCellWidth, 16);
    ASSERT_EQ(aFont[1].m_nLineHeight, 16);
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m01.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::string strCount = " コイン";
    const cMessage* pCount = nullptr;
    for (int i = 0; i < 30 && !pCount; i++) {
        h.Frame();
        for (const auto& p : h.Scene().m_lstMessage)
            if (p->m_strText.compare(0, strCount.size(), strCount) == 0) pCount = p.get();
    }
    aFont[1].m_nCellWidth = 0;
    aFont[1].m_nLineHeight = 0;
    ASSERT_NE(pCount, nullptr) << "the signpost's count never showed";
    // "コイン 0 枚" (7 characters) over "敵 0 体 得点 000" (12), each line
    // with a blank cell on either side: 14 x 16 + 2 = 226 wide, 2 x 16 + 2
    // = 34 high. Centred 112 dots right of the signpost's middle (column 0:
    // dots 0..31, middle 16): x = 128 - 226 / 2 = 15, right edge 240; its
    // bottom 8 dots above the signpost's top (row 12, y 384): y = 384 - 34
    // - 8 = 342. On one line (22 cells, 354 wide) it would start at 128 -
    // 177 = -49, off the screen.
    EXPECT_EQ(std::count(pCount->m_strText.begin(), pCount->m_strText.end(), '\n'), 1);
    EXPECT_EQ(pCount->m_nWidth, 226);
    EXPECT_EQ(pCount->m_nHeight, 34);
    EXPECT_EQ(pCount->GetX(), 15);
    EXPECT_EQ(pCount->GetY(), 342);
    EXPECT_GE(pCount->GetX(), 0);
    EXPECT_LE(pCount->GetX() + pCount->m_nWidth, 640);
}

}  // namespace


namespace {

// A test play of the forest shows the range in which the signpost counts
// the hero as near (5 hbl = 80 dots on both sides) in colour choice 1,
// green, palette entry 208 + 4 = 212 at the cycle's start; a game does not. The signpost's frame covers columns 0..31: the left line
// is at 0 - 80, off the screen, the right one at 0 + 16 + 16 + 80 = 112.
TEST_F(DemoReplay, ATestPlayShowsTheSignpostsNearRange) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m01.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    h.Frame();
    struct CASE {
        bool bTestPlay;
        bool bShown;
    } const aCase[] = {{false, false}, {true, true}};
    for (const CASE& t : aCase) {
        h.Host().bTestPlay = t.bTestPlay;
        h.Scene().m_nRangeCycle = 0;
        h.Scene().Draw(1, 0);
        for (int x : {112}) {
            if (t.bShown) EXPECT_EQ(DDIndexAt(&BackBuffer, x, 300), 212) << x;
            else EXPECT_NE(DDIndexAt(&BackBuffer, x, 300), 212) << x;
        }
    }
}

}  // namespace

namespace {

// 0x00RRGGBB of a pixel of a 32-bit surface.
uint32_t RgbOf(DDSURFACEDATA* sd, int x, int y) { return Raw(sd, x, y) & 0xFFFFFFu; }

// The demo's block sheet and mark sheet, as the play scene loads them, with
// the transparent colour the game takes from the palette picture.
void LoadDemoMarkSheets() {
    ASSERT_EQ(DDSetTransmitFromFile("bmp\\plt\\Palette.bmp"), 1);
    ASSERT_EQ(DDCreateSurfaceFromFile(&Off_Img[IMAGE_SLOT_BLOCK], "bmp\\Block.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0),
              0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&Off_Img[DEMO_MARK_SLOT], "bmp\\Mark.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
}

// Mark 1 of the demo drawn with its top left at (x0, y0): a red disc
// (220, 40, 40) of radius 11 about (16, 16) under a white "1" of 5 x 7 dots
// of 2 x 2 from (11, 9): its flag on the first two rows (x 13..16), its stem
// down x 15..16 and its foot on the last row (x 13..18).
void ExpectMarkOne(DDSURFACEDATA* sd, int x0, int y0) {
    constexpr uint32_t RED = 0xDC2828u, WHITE = 0xFFFFFFu;
    struct DOT {
        int x, y;
        uint32_t dwRgb;
    } const aDot[] = {
        {16, 6, RED},    {6, 16, RED},    {16, 26, RED},   {26, 16, RED},   // the disc
        {15, 9, WHITE},  {16, 10, WHITE}, {13, 11, WHITE}, {14, 12, WHITE}, // the flag
        {13, 9, RED},    {18, 12, RED},                                      // beside it
        {15, 14, WHITE}, {16, 19, WHITE}, {13, 16, RED},   {18, 16, RED},   // the stem, either side
        {13, 21, WHITE}, {18, 22, WHITE},                                    // the foot
    };
    for (const DOT& d : aDot) EXPECT_EQ(RgbOf(sd, x0 + d.x, y0 + d.y), d.dwRgb) << "at " << d.x << ", " << d.y;
}

// The castle's marked stone shows mark 1, the "1" on the red disc, over the
// stone (where the mark's sheet is empty, the stone's chip shows as without
// the mark).
TEST_F(DemoReplay, TheCastlesMarkedStoneShowsMarkOne) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\m03.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    LoadDemoMarkSheets();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 64, 32));
    int nMarked = 0;
    for (int r = 0; r < MapRows(); r++)
        for (int c = 0; c < MapCols(); c++) {
            const cMapCell* p = MapCellFind(MapCellIndex(c, r));
            if (!p || p->m_nMarkDisp != 1) continue;
            SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
            nMarked++;
            cMapCell plain = *p;
            plain.m_nMarkDisp = 0;
            DDClear(&dst, 0);
            p->Draw(&dst, 0, 0);
            plain.Draw(&dst, 32, 0);
            ExpectMarkOne(&dst, 0, 0);
            for (int k : {1, 30}) EXPECT_EQ(RgbOf(&dst, k, k), RgbOf(&dst, 32 + k, k));
        }
    EXPECT_EQ(nMarked, 1) << "the castle has one marked stone";
    DDReleaseSurface(&dst);
    for (int n : {IMAGE_SLOT_BLOCK, DEMO_MARK_SLOT}) DDReleaseSurface(&Off_Img[n]);
}

// The demo's marks 0 to 14 show one picture on a block and on a character:
// blocks read the sheet by rows and characters by columns, and the sheet
// holds each of these marks at both places. Each is its number in white on
// a disc of its own colour.
TEST_F(DemoReplay, EachDemoMarkShowsOnePictureOnABlockAndOnACharacter) {
    LoadDemoMarkSheets();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // A character sheet of one colour for the body under the mark.
    for (int nSlot : {4, 5, 22, 23}) DDMakeIndexSheet(&Off_Img[nSlot], 256, 480, [](int, int) { return 16; });
    cDrawScene draw;
    DDSURFACEDATA dst;
    ASSERT_TRUE(DDMakeTarget(&dst, 96, 64));
    cChara chara;
    MakeSquareChara(&chara);
    chara.m_Data.m_nMarkDisp = 1;
    cMapCell block;
    block.m_nGraphic = 1;   // a block without a chip draws no mark either
    block.m_nMarkDisp = 1;
    // Disc colours by mark, at (16, 6) of its cell, above the sign.
    const uint32_t adwDisc[15] = {
        0x2850DCu, 0xDC2828u, 0x28B43Cu, 0x783CB4u, 0xFA961Eu,   // blue, red, green, purple, orange
        0x8C5A28u, 0x146E28u, 0x141E5Au, 0xE63CC8u, 0x808080u,   // brown, dark green, dark blue, magenta, grey
        0x333333u, 0x009999u, 0x990000u, 0x6666CCu, 0xFAAABEu,   // charcoal, teal, dark red, slate, pink
    };
    for (int n = 0; n < 15; n++) {
        SCOPED_TRACE(n);
        chara.m_Data.m_nMark = static_cast<int16_t>(n);
        block.m_nMark = static_cast<int16_t>(n);
        DDClear(&dst, 0);
        DrawCharaBody(&chara, &dst, 1);   // at (16, 16)
        block.Draw(&dst, 64, 16);
        // The dots of the disc and its sign (the body and the chip show
        // around it).
        int nDiffer = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++)
                if ((x - 16) * (x - 16) + (y - 16) * (y - 16) <= 11 * 11)
                    nDiffer += RgbOf(&dst, 16 + x, 16 + y) != RgbOf(&dst, 64 + x, 16 + y);
        EXPECT_EQ(nDiffer, 0);
        EXPECT_EQ(RgbOf(&dst, 64 + 16, 16 + 6), adwDisc[n]);
        EXPECT_EQ(RgbOf(&dst, 16 + 16, 16 + 6), adwDisc[n]);
    }
    DDReleaseSurface(&dst);
    for (int n : {IMAGE_SLOT_BLOCK, DEMO_MARK_SLOT, 4, 5, 22, 23}) DDReleaseSurface(&Off_Img[n]);
}

}  // namespace

namespace {

// The block gallery's signpost shows a note that stops the play until the
// jump button: the window opens with system sound 11, the press (on the
// wait's 11th frame, the first it looks at) closes it with 12, and the play
// goes on without the note.
TEST_F(DemoReplay, TheGallerysSignpostNoteWaitsForTheJumpButton) {
    cStage st;
    cPlayHarness h({"."});
    SetUpDemoStage("data\\stg4\\c02-1.stg4", st, h);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    cWaitHost host(h.Input());
    host.nCloseAt = 100;
    host.vecButtons.assign(11, 0);
    host.vecButtons.back() = 1;
    h.Ctx().lpHost = &host;
    // Standing still, the hero (column 2) is not near the signpost (column
    // 4); walking right, it comes near.
    h.Frames(30);
    EXPECT_EQ(host.nFrames, 0);
    h.Hold(HARNESS_DIR_RIGHT, 0);
    for (int f = 0; f < 120 && host.nFrames == 0; f++) h.Frame();
    ASSERT_EQ(host.nFrames, 11) << "the signpost's note did not wait for the button";
    const std::vector<int>& v = host.vecSound;
    const auto it = std::find(v.begin(), v.end(), SYSSOUND_MESSAGE_OPEN);
    ASSERT_NE(it, v.end());
    ASSERT_GE(v.end() - it, 2);
    EXPECT_EQ(it[1], SYSSOUND_MESSAGE);
    h.Frames(2);
    EXPECT_EQ(h.Scene().m_nState, PLAYSTATE_PLAY);
    EXPECT_EQ(host.nFrames, 11) << "the note came again";
    for (const auto& p : h.Scene().m_lstMessage) EXPECT_EQ(p->m_strText.find("展示場"), std::string::npos);
}

}  // namespace
