#include <filesystem>

#include "frontend/SaveScene.h"
#include "frontend/SceneTestBase.h"
#include "graphics/Font.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "project/GameFonts.h"
#include "support/RecordingRasterizer.h"
#include "project/PlayerFiles.h"
#include "project/SaveSlots.h"
#include "support/ByteBuilder.h"
#include "support/FakeMessageBox.h"
#include "support/FsFault.h"

namespace {

class SaveScene : public SceneTest {
protected:
    // From the opened scene to the auto-save choice (a slot is known).
    void OpenAutoSaveChoice(cSaveScene& s) {
        RunUntil(s, SAVESTATE_MENU);
        Press(s, DOWN, 0);                // "オートセーブ"
        Press(s, 0, DECIDE);
        ASSERT_EQ(s.m_nSub, 1);
    }
};

TEST_F(SaveScene, AutoSaveWithoutASlotOnlyShowsTheNote) {
    recProgress.m_nSaveSlot = -1;
    cSaveScene s;
    RunUntil(s, SAVESTATE_MENU);
    Press(s, DOWN, 0);                    // "オートセーブ"
    Press(s, 0, DECIDE);
    EXPECT_EQ(s.m_nState, SAVESTATE_AUTOSAVE);
    EXPECT_EQ(s.m_nSub, 2);               // system text 16, no cursor
    Press(s, 0, DECIDE);
    EXPECT_EQ(s.m_nState, SAVESTATE_MENU);
    EXPECT_EQ(recProgress.m_bAutoSave, 0);
}

// A choice that changes the switch, or turns it on, writes the slot at once,
// and the slot holds the choice: a continue from it finds auto-save as the
// player left it. "Off" with auto-save already off writes nothing. A write
// that fails keeps the switch the slot still holds and says so.
TEST_F(SaveScene, TheAutoSaveChoiceIsWrittenIntoTheSlot) {
    struct CASE {
        int bBefore;       // the switch when the scene opens
        int nRow;          // 0 "オートセーブＯＮ", 1 "オートセーブＯＦＦ"
        bool bWritable;
        int bAfter;        // the switch afterwards
        int nSlotSwitch;   // the switch the slot file holds; -1 no file
    } const cases[] = {
        {0, 0, true, 1, 1},
        {1, 1, true, 0, 0},
        {1, 0, true, 1, 1},
        {0, 1, true, 0, -1},
        {0, 0, false, 0, -1},
        {1, 1, false, 1, -1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.bBefore * 100 + c.nRow * 10 + (c.bWritable ? 1 : 0));
        std::filesystem::remove_all(dir.File("user_data/story"));
        if (c.bWritable) ASSERT_TRUE(dir.MakeDir("user_data/story"));
        else ASSERT_TRUE(dir.WriteFile("user_data/story", std::string("x")));   // a file where the folder goes
        recProgress.Reset();
        recProgress.m_nSaveSlot = 2;
        recProgress.m_nScore = 77;
        recProgress.m_bAutoSave = c.bBefore;
        fe.host.vErrors.clear();
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, DOWN, 0);                // "オートセーブ"
        Press(s, 0, DECIDE);
        ASSERT_EQ(s.m_nSub, 1);
        ASSERT_EQ(Cursor_Menu.Cur().nY, c.bBefore ? 0 : 1);   // on the current choice
        if (c.nRow != Cursor_Menu.Cur().nY) Press(s, c.nRow == 0 ? UP : DOWN, 0);
        Press(s, 0, DECIDE);
        EXPECT_EQ(s.m_nState, SAVESTATE_MENU);
        EXPECT_EQ(recProgress.m_bAutoSave, c.bAfter);
        EXPECT_EQ(fe.host.vErrors.size(), c.bWritable ? 0u : 1u);
        cProgress back;
        if (c.nSlotSwitch < 0) {
            EXPECT_EQ(back.Load(MakeSlotPath(2).c_str()), 0);
            continue;
        }
        ASSERT_EQ(back.Load(MakeSlotPath(2).c_str()), 1);
        EXPECT_EQ(back.m_bAutoSave, c.nSlotSwitch);
        EXPECT_EQ(back.m_nScore, 77);
    }
}

// The auto-save choice stands centred on its own two texts (14 and 15) with
// the cursor before them: 7 characters at 16 dots with the cursor's one are
// 128 dots, so the column starts at 320 - 64 = 256. The save prompt's texts
// (12 and 13) are longer and do not count here.
TEST_F(SaveScene, TheAutoSaveChoiceIsCentredOnItsOwnTexts) {
    recSystem.m_vSysText.At(12) = "a save prompt of many letters";
    recSystem.m_vSysText.At(13) = "b";
    recSystem.m_vSysText.At(14) = "ON12345";
    recSystem.m_vSysText.At(15) = "OFF";
    recProgress.m_nSaveSlot = 2;
    recProgress.m_bAutoSave = 1;
    cSaveScene s;
    OpenAutoSaveChoice(s);
    EXPECT_EQ(Cursor_Menu.Cur().nDrawX, 256);
}

// Auto-save off, the player saved by hand and played on; confirming "off"
// sets only the switch: the slot keeps the story as it was saved.
TEST_F(SaveScene, ConfirmingAutoSaveOffKeepsTheSlotSavedByHand) {
    recProgress.m_nSaveSlot = 2;
    recProgress.m_bAutoSave = 0;
    recProgress.m_nScore = 10;
    ASSERT_EQ(recProgress.SaveToSlot(2), 1);
    recProgress.m_nScore = 77;
    cSaveScene s;
    OpenAutoSaveChoice(s);
    ASSERT_EQ(Cursor_Menu.Cur().nY, 1);   // on "オートセーブＯＦＦ"
    fe.host.vSounds.clear();
    Press(s, 0, DECIDE);
    EXPECT_EQ(s.m_nState, SAVESTATE_MENU);
    EXPECT_EQ(fe.host.vSounds, (std::vector<int>{1}));
    EXPECT_EQ(recProgress.m_bAutoSave, 0);
    EXPECT_TRUE(fe.host.vErrors.empty());
    cProgress back;
    ASSERT_EQ(back.Load(MakeSlotPath(2).c_str()), 1);
    EXPECT_EQ(back.m_nScore, 10);
    EXPECT_EQ(back.m_bAutoSave, 0);
}

TEST_F(SaveScene, SavingIntoASlotPlaysTheDoneSoundOnlyAfterTheWrite) {
    recProgress.m_nSaveSlot = -1;
    cSaveScene s;
    RunUntil(s, SAVESTATE_MENU);
    Press(s, 0, DECIDE);                  // "セーブ": the slot list at slot 1
    EXPECT_EQ(s.m_nState, SAVESTATE_SAVE);
    Press(s, DOWN, 0);                    // slot 2
    Press(s, 0, DECIDE);                  // the prompt, on "やっぱりやめる"
    Press(s, UP, 0);
    fe.host.vSounds.clear();
    Press(s, 0, DECIDE);                  // "セーブする"
    EXPECT_EQ(fe.host.vSounds, (std::vector<int>{5}));
    EXPECT_EQ(recProgress.m_nSaveSlot, 1);
    EXPECT_EQ(vecSaveSlot.At(1).m_bExist, 1);   // the summary refreshed at once
    {
        // The file holds the slot it was saved into, not the -1 of a story
        // that had no slot yet: continuing from it keeps saving there.
        cProgress back;
        ASSERT_EQ(back.Load(MakeSlotPath(1).c_str()), 1);   // the stored record as it is
        EXPECT_EQ(back.m_nSaveSlot, 1);
    }
    // The slot folder replaced by a file: the write fails, no done sound.
    std::filesystem::remove_all(dir.File("user_data/story"));
    ASSERT_TRUE(dir.WriteFile("user_data/story", std::string("x")));
    Press(s, DOWN, 0);
    Press(s, 0, DECIDE);
    Press(s, UP, 0);
    fe.host.vSounds.clear();
    Press(s, 0, DECIDE);
    EXPECT_EQ(fe.host.vSounds, (std::vector<int>{3}));
    EXPECT_EQ(fe.host.vErrors.size(), 1u);
    EXPECT_EQ(recProgress.m_nSaveSlot, 1);
}

// A save into a slot the file system refuses (each way a save can be
// refused) keeps the old slot file whole, tells the player in a box that
// names the file, and the save scene goes on: back at the slot list, the
// story's slot and the slot's shown time unchanged.
TEST_F(SaveScene, ASlotThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
    recProgress.m_nSaveSlot = 0;
    recProgress.m_strName = "old";
    ASSERT_EQ(recProgress.SaveToSlot(0), 1);
    const std::vector<uint8_t> before = ReadHostFile(dir.File("user_data/story/Story01.dat"));
    recProgress.m_strName = "new";
    for (const FSFAULTCASE& f : aFsFaults) {
        SCOPED_TRACE(f.pszWhat);
        cFsFault fault(f.nFault, "Story01.dat");
        fe.host.vErrors.clear();
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, 0, DECIDE);   // "セーブ": the slot list on slot 1
        Press(s, 0, DECIDE);   // the prompt, on "やっぱりやめる"
        Press(s, UP, 0);
        fe.host.vSounds.clear();
        const int nClosesBefore = fe.host.nCloses;
        Press(s, 0, DECIDE);   // "セーブする"
        EXPECT_EQ(fe.host.vSounds, (std::vector<int>{3}));
        ASSERT_EQ(fe.host.vErrors.size(), 1u);
        EXPECT_EQ(fe.host.vErrors[0], "user_data\\story\\Story01.dat の保存に失敗しました！");
        EXPECT_EQ(ReadHostFile(dir.File("user_data/story/Story01.dat")), before);
        EXPECT_EQ(s.m_nState, SAVESTATE_SAVE);
        EXPECT_EQ(fe.host.nCloses, nClosesBefore);
        EXPECT_EQ(recProgress.m_nSaveSlot, 0);
    }
}

// A refused save's box names the file that was being written: a save into
// slot 4 of a story kept in slot 1 names Story04.dat (not the story's own
// slot), and the auto-save switch of a story in slot 7 names Story07.dat.
TEST_F(SaveScene, ARefusedSavesBoxNamesTheSlotBeingWritten) {
    recProgress.m_nSaveSlot = 0;
    ASSERT_EQ(recProgress.SaveToSlot(0), 1);
    {
        cFsFault fault(FSFAULT_CREATE, "Story04.dat");
        fe.host.vErrors.clear();
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, 0, DECIDE);   // "セーブ": the slot list on slot 1
        for (int i = 0; i < 3; i++) Press(s, DOWN, 0);
        Press(s, 0, DECIDE);   // the prompt, on "やっぱりやめる"
        Press(s, UP, 0);
        Press(s, 0, DECIDE);   // "セーブする"
        EXPECT_EQ(fe.host.vErrors, std::vector<std::string>{"user_data\\story\\Story04.dat の保存に失敗しました！"});
        EXPECT_EQ(recProgress.m_nSaveSlot, 0);
    }
    {
        recProgress.m_nSaveSlot = 6;
        recProgress.m_bAutoSave = 0;
        cFsFault fault(FSFAULT_CREATE, "Story07.dat");
        fe.host.vErrors.clear();
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, DOWN, 0);     // "オートセーブ"
        Press(s, 0, DECIDE);   // on "オートセーブＯＦＦ"
        Press(s, UP, 0);
        Press(s, 0, DECIDE);   // "オートセーブＯＮ"
        EXPECT_EQ(fe.host.vErrors, std::vector<std::string>{"user_data\\story\\Story07.dat の保存に失敗しました！"});
        EXPECT_EQ(recProgress.m_bAutoSave, 0);
    }
}

// Saving over a newer program's save or a damaged file asks first; only a
// yes writes, and the slot list then shows the new save.
TEST_F(SaveScene, SavingOverANewerOrDamagedSlotAsksFirst) {
    cProgress other;
    other.NewStory();
    ASSERT_EQ(other.SaveToSlot(0), 1);
    std::vector<uint8_t> newer = ReadHostFile(dir.File("user_data/story/Story01.dat"));
    ASSERT_GT(newer.size(), 10u);
    const std::vector<uint8_t> damaged(newer.begin(), newer.end() - 10);
    newer[0] = 0x57;   // version 855
    newer[1] = 0x03;
    struct CASE {
        const std::vector<uint8_t>* pFile;
        int nAnswer;
        bool bWritten;
        int nSound;
    } const cases[] = {
        {&newer, IDNO, false, 2}, {&newer, 0, false, 2}, {&newer, IDYES, true, 5},
        {&damaged, IDNO, false, 2}, {&damaged, IDYES, true, 5},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE((c.pFile == &newer ? 100 : 200) + c.nAnswer);
        ASSERT_TRUE(dir.WriteFile("user_data/story/Story01.dat", *c.pFile));
        cFakeMessageBox boxes;
        boxes.Script({c.nAnswer});
        recProgress.Reset();
        recProgress.m_nScore = 321;
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, 0, DECIDE);              // "セーブ": the list at slot 1
        Press(s, 0, DECIDE);              // the prompt
        Press(s, UP, 0);
        fe.host.vSounds.clear();
        Press(s, 0, DECIDE);              // "セーブする"
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Boxes()[0].strText.find("Story01.dat"), std::string::npos);
        EXPECT_EQ(fe.host.vSounds, (std::vector<int>{c.nSound}));
        EXPECT_EQ(s.m_nSub, 1);           // back on the slot list
        if (!c.bWritten) {
            EXPECT_EQ(ReadHostFile(dir.File("user_data/story/Story01.dat")), *c.pFile);
            EXPECT_EQ(recProgress.m_nSaveSlot, -1);
            continue;
        }
        cProgress back;
        ASSERT_EQ(back.Load(MakeSlotPath(0).c_str()), 1);
        EXPECT_EQ(back.m_nScore, 321);
        EXPECT_EQ(vecSaveSlot.At(0).m_nState, SLOTSTATE_SAVED);
        // A second save there is a plain save.
        Press(s, 0, DECIDE);
        Press(s, UP, 0);
        Press(s, 0, DECIDE);
        EXPECT_EQ(boxes.Count(), 1u);
    }
}

// "セーブ" opens the list of the 99 slots, ten rows at a time, with the
// story's slot at the top and the cursor on it; a story without a slot
// opens at slot 1. Near the end the list stops at its last ten rows (top
// 99 - 10 = 89), the cursor still on the story's slot, drawn at x 152 and
// y 160 + 16 x (row - top).
TEST_F(SaveScene, TheSlotListOpensOnTheStorysSlot) {
    struct CASE {
        int nSlot;
        int nTop, nRow, nDrawY;
    } const cases[] = {
        {4, 4, 4, 160}, {-1, 0, 0, 160}, {0, 0, 0, 160}, {94, 89, 94, 240}, {98, 89, 98, 304},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.nSlot);
        recProgress.m_nSaveSlot = c.nSlot;
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, 0, DECIDE);   // "セーブ"
        ASSERT_EQ(s.m_nState, SAVESTATE_SAVE);
        EXPECT_EQ(s.m_nSub, 1);
        EXPECT_EQ(s.m_nRows, 10);
        EXPECT_EQ(s.m_nTop, c.nTop);
        EXPECT_EQ(Cursor_Menu.Cur().nY, c.nRow);
        EXPECT_EQ(Cursor_Menu.Cur().nDrawX, 152);
        EXPECT_EQ(Cursor_Menu.Cur().nDrawY, c.nDrawY);
        // Back in the menu the cursor is on "セーブ" again.
        Press(s, 0, CANCEL);
        EXPECT_EQ(s.m_nState, SAVESTATE_MENU);
        EXPECT_EQ(Cursor_Menu.Cur().nY, 0);
    }
}

TEST_F(SaveScene, DecliningTheTitleReturnsToTheMenu) {
    cSaveScene s;
    RunUntil(s, SAVESTATE_MENU);
    Press(s, DOWN, 0);
    Press(s, DOWN, 0);
    Press(s, DOWN, 0);                    // "タイトルへ"
    Press(s, 0, DECIDE);
    EXPECT_EQ(s.m_nState, SAVESTATE_TITLE);
    Press(s, 0, DECIDE);                  // row 1: "やっぱりやめる"
    EXPECT_EQ(s.m_nState, SAVESTATE_MENU);
    EXPECT_EQ(Cursor_Menu.Cur().nY, 3);
    Press(s, 0, DECIDE);
    Press(s, UP, 0);
    Press(s, 0, DECIDE);
    EXPECT_EQ(s.m_nState, SAVESTATE_FADEOUT);
    EXPECT_EQ(fe.game.m_nNextScene, SCENE_TITLE);
    RunUntil(s, -1);                      // the fade-out ends with the scene ready to start again
    EXPECT_EQ(fe.game.m_nScene, SCENE_TITLE);
    EXPECT_EQ(fe.game.m_nBeforeScene, SCENE_SAVEDATA);
}

// Each prompt of the save scene writes its own system texts, and its cursor
// column is centred on them: the total score (4) under the menu, the save
// prompt (12, 13), the auto-save choice (14, 15), the note when no slot is
// known (16) and the way to the title (17, 18). Each pair's longest text has
// a length of its own, so a column centred on a neighbouring pair stands
// elsewhere: with the cursor, c characters make x = 320 - (c + 1) * 8.
TEST_F(SaveScene, EachPromptWritesItsOwnSystemTexts) {
    UseRecordingRasterizer();
    aFont[1].Create("ＭＳ ゴシック", 0, 16, 0, 16, 241, nullptr, 1, 240, nullptr, 0);
    const std::vector<uint8_t> bmp = DDBuildBmp(64, 128, 8, {0, 0xFFFFFF}, std::vector<uint32_t>(64 * 128, 1));
    for (const char* psz : {"Window", "Accessory"}) ASSERT_TRUE(dir.WriteFile(std::string("bmp/") + psz + ".bmp", bmp));
    lpImageData = Img_Data;
    nImageCount = IMAGE_SLOT_COUNT;
    const char* const aszText[] = {"HIGH", "TOTAL", "SAVE", "NO", "AUTO-ON-ABC", "OFF", "NOTE-NO-SLOT", "TITLE?", "STAY"};
    const int anIndex[] = {3, 4, 12, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i < 9; i++) recSystem.m_vSysText.At(anIndex[i]) = aszText[i];
    recSystem.m_bStoryTotalScore = 1;
    recProgress.m_nTotalScore = 123;
    recProgress.m_nSaveSlot = 2;
    {
        SCOPED_TRACE("menu and save prompt");
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        ASSERT_TRUE(s.m_bDisplay);
        EXPECT_TRUE(WasRendered("TOTAL123"));
        EXPECT_FALSE(WasRendered("HIGH123"));
        Press(s, 0, DECIDE);              // "セーブ": the slot list
        Press(s, 0, DECIDE);              // the prompt over the slot
        RenderedTexts().clear();
        fe.Frame(s, 0, 0);
        EXPECT_TRUE(WasRendered(" SAVE"));
        EXPECT_FALSE(WasRendered(" AUTO-ON-ABC"));
        EXPECT_EQ(Cursor_Menu.Cur().nDrawX, 280);   // 4 characters: 320 - 5 x 8
    }
    {
        SCOPED_TRACE("auto-save choice");
        cSaveScene s;
        OpenAutoSaveChoice(s);
        RenderedTexts().clear();
        fe.Frame(s, 0, 0);
        EXPECT_TRUE(WasRendered(" AUTO-ON-ABC"));
        EXPECT_FALSE(WasRendered(" SAVE"));
        EXPECT_EQ(Cursor_Menu.Cur().nDrawX, 224);   // 11 characters: 320 - 12 x 8
    }
    {
        SCOPED_TRACE("to the title");
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        for (int i = 0; i < 3; i++) Press(s, DOWN, 0);
        Press(s, 0, DECIDE);              // "タイトルへ"
        ASSERT_EQ(s.m_nState, SAVESTATE_TITLE);
        RenderedTexts().clear();
        fe.Frame(s, 0, 0);
        EXPECT_TRUE(WasRendered(" TITLE?"));
        EXPECT_FALSE(WasRendered(" NOTE-NO-SLOT"));
        EXPECT_EQ(Cursor_Menu.Cur().nDrawX, 264);   // 6 characters: 320 - 7 x 8
    }
    {
        // No cursor: 12 characters make a window from 320 - 12 x 8 = 224 to
        // 416, 16 high from y 232; the title's text (6) would start at 272.
        SCOPED_TRACE("no slot");
        recProgress.m_nSaveSlot = -1;
        cSaveScene s;
        RunUntil(s, SAVESTATE_MENU);
        Press(s, DOWN, 0);
        Press(s, 0, DECIDE);              // "オートセーブ": the note only
        ASSERT_EQ(s.m_nSub, 2);
        RenderedTexts().clear();
        fe.Frame(s, 0, 0);
        EXPECT_TRUE(WasRendered("NOTE-NO-SLOT"));
        EXPECT_FALSE(WasRendered("TITLE?"));
        EXPECT_NE(Raw(&BackBuffer, 240, 240), Raw(&BackBuffer, 8, 8));
    }
    for (int n : {IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW}) DDReleaseSurface(&Off_Img[n]);
    lpImageData = nullptr;
    nImageCount = 0;
    aFont[1].Release();
    DDSetRasterizerFactory(nullptr);
}

}  // namespace
