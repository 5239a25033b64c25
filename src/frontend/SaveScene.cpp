/*
 * Runs the save menu scene as a state machine: RunState calls the handler for m_nState each frame,
 * starting with a fade-in. The menu lists the enabled save-menu commands, and choosing one leads
 * to saving into a slot, switching auto-save, going back to the world map or going to the title.
 * Each prompt state counts its own steps in m_nSub, where 0 means it sets itself up on its first
 * call. Choosing an entry pushes the menu cursor, and LeaveSub pops it, so the menu row survives.
 * StateSave and DrawSlotList share vecSaveSlot, m_nTop and m_nRows.
 */
#include "frontend/SaveScene.h"

#include <algorithm>

#include "foundation/InputState.h"
#include "foundation/Text.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SaveSlotList.h"
#include "frontend/SceneCommon.h"
#include "graphics/DDBlt.h"
#include "graphics/ImageSurfaces.h"
#include "project/Cursor.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/PlayerFiles.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"

namespace {

// Top-left of the menu window and of the slot list window; the menu cursor rows start at
// SaveMenuPos and step 16 down.
const int SaveMenuPos[2] = {264, 192};
const int SaveSlotPos[2] = {152, 160};
// Y of each two-choice prompt, of the no-slot note and of the total score line.
constexpr int SAVE_PROMPT_Y = 400, AUTOSAVE_PROMPT_Y = 224, NOSLOT_Y = 232, TITLE_PROMPT_Y = 224, TOTAL_Y = 260;

}  // namespace

// -1 is also the value FadeOut leaves after handing over the scene.
cSaveScene::cSaveScene() { m_nState = -1; }

// Releases the same two image slots that Init loads.
cSaveScene::~cSaveScene() { ReleaseSceneImages({IMAGE_SLOT_WINDOW, IMAGE_SLOT_ACCESSORY}); }

void cSaveScene::Run() { RunFrontEnd(MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL); }

// Any value not listed here does nothing.
void cSaveScene::RunState(int nState) {
    switch (nState) {
    case SAVESTATE_FADEIN: FadeIn(); break;
    case SAVESTATE_MENU: StateMenu(); break;
    case SAVESTATE_SAVE: StateSave(); break;
    case SAVESTATE_AUTOSAVE: StateAutoSave(); break;
    case SAVESTATE_BACK: StateBack(); break;
    case SAVESTATE_TITLE: StateTitle(); break;
    case SAVESTATE_FADEOUT: FadeOut(); break;
    default: break;
    }
}

// Builds m_vEntry from the enabled commands of the save menu and keeps their indices into
// recSystem.m_vSaveMenu, because StateMenu turns that index, not the row, into the next state.
void cSaveScene::Init() {
    RequestSceneBgm(1);
    m_bDisplay = LoadSceneImages({IMAGE_SLOT_WINDOW, IMAGE_SLOT_ACCESSORY});
    m_vEntry.clear();
    const cChkVector<cCmd>& menu = recSystem.m_vSaveMenu;
    for (int i = 0; i < static_cast<int>(menu.size()); i++)
        if (menu.At(i).m_bEnable) m_vEntry.push_back(i);
    // With no entry enabled, entry 0 is shown anyway, so m_nEntryCount is at least 1 and the
    // clamps in StateMenu have a valid range.
    if (m_vEntry.empty()) m_vEntry.push_back(0);
    m_nEntryCount = static_cast<int>(m_vEntry.size());
    Cursor_Menu.Reset();
    Cursor_Menu.Cur().nDrawX = SaveMenuPos[0];
    Cursor_Menu.Cur().nDrawY = SaveMenuPos[1];
}

// Draws nothing when the images failed to load; otherwise draws the window sized to the longest
// entry text, the entries, and the total score when the story shows it and it is above zero.
void cSaveScene::DrawMenu() {
    if (!m_bDisplay) return;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    const cChkVector<cCmd>& menu = recSystem.m_vSaveMenu;
    int nChars = 0;
    // An entry index outside the menu counts as an empty text. For example, a longest text of 6
    // characters gives a window 16 * 7 = 112 wide and 16 per entry high.
    for (int n : m_vEntry) nChars = std::max(nChars, GetCharCount(menu.IsValid(n) ? menu.At(n).m_strText.c_str() : ""));
    int x = SaveMenuPos[0], y = SaveMenuPos[1];
    DDDrawWindow(&BackBuffer, x, y, 16 * (nChars + 1), 16 * m_nEntryCount, &Off_Img[IMAGE_SLOT_WINDOW], 2, 240);
    for (int i = 0; i < m_nEntryCount; i++) {
        int n = m_vEntry[i];
        aFont[1].DrawText(&BackBuffer, x + 16, y + 16 * i, menu.IsValid(n) ? menu.At(n).m_strText.c_str() : "");
    }
    if (recSystem.m_bStoryTotalScore && recProgress.m_nTotalScore > 0) {
        std::string s = FormatBounded(5120, "%s%d", recSystem.GetSysText(SYSTEXT_TOTALSCORE), recProgress.m_nTotalScore);
        // Centred on x 320 at 8 per counted character: a 12-character line starts at 320 - 96 =
        // 224.
        aFont[1].DrawTextBox(&BackBuffer, 320 - 8 * GetCharCount(s.c_str()), TOTAL_Y, s.c_str());
    }
    GetFrontEndHost().AnimateSystemColor();
}

// nSrcX picks the 16x16 picture in the accessory image: 64 is the cursor, and 80 is the marker
// StateSave leaves on the chosen slot.
void cSaveScene::DrawCursor(int nSrcX) {
    if (!m_bDisplay) return;
    const CURSORPOS& c = Cursor_Menu.Cur();
    DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], nSrcX, 0, DDBLT_KEY);
}

void cSaveScene::DrawSlotList() {
    if (!m_bDisplay) return;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    // Shows m_nRows slots starting at m_nTop; StateSave sets both when it enters its list.
    DrawSaveSlots(&BackBuffer, SaveSlotPos[0], SaveSlotPos[1], vecSaveSlot, m_nTop, m_nRows);
}

void cSaveScene::FadeIn() {
    DrawMenu();
    DrawCursor(64);
    // The menu stays drawn during the fade, and the menu state starts once SceneFadeIn reports
    // done.
    if (SceneFadeIn()) m_nState = SAVESTATE_MENU;
}

void cSaveScene::FadeOut() {
    // Nothing else happens until the fade ends. Then the back buffer is cleared and the scene
    // switches to whatever m_nNextScene holds, which StateBack or StateTitle set.
    if (!SceneFadeOut()) return;
    DDClear(&BackBuffer, 16);
    cGameState& g = GetGameState();
    g.m_nBeforeScene = SCENE_SAVEDATA;
    g.m_nScene = g.m_nNextScene;
    m_nState = -1;
}

void cSaveScene::StateMenu() {
    cInputState& in = GetMenuInput();
    IFrontEndHost& host = GetFrontEndHost();
    // One column of m_nEntryCount rows, 16 apart.
    Cursor_Menu.Move(in.m_wDir, SaveMenuPos[0], SaveMenuPos[1], 0, 16, 1, m_nEntryCount);
    PlayCursorSE(in.m_wDir, 2, 0);
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        host.PlaySystemSound(1);
        // The row is clamped into m_vEntry, and the command index stored there, added to
        // SAVESTATE_SAVE, gives the next state. Index 0 saves and index 1 gives SAVESTATE_SAVE +
        // 1; anything past SAVESTATE_TITLE is held at SAVESTATE_TITLE.
        int nType = m_vEntry[std::clamp(Cursor_Menu.Cur().nY, 0, m_nEntryCount - 1)];
        m_nState = std::clamp(nType + SAVESTATE_SAVE, static_cast<int>(SAVESTATE_SAVE), static_cast<int>(SAVESTATE_TITLE));
        // m_nSub 0 makes the chosen state set itself up, and Push keeps the menu cursor for the
        // Pop in LeaveSub.
        m_nSub = 0;
        Cursor_Menu.Push(0);
        return;
    }
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(2);
        m_nState = SAVESTATE_BACK;
        return;
    }
    DrawMenu();
    DrawCursor(64);
}

// Returns from a prompt or the slot list to the menu, with the menu cursor as it was before the
// choice.
void cSaveScene::LeaveSub() {
    Cursor_Menu.Pop(1);
    m_nSub = 0;
    m_nState = SAVESTATE_MENU;
}

// Steps in m_nSub: 0 sets up the slot list, 1 moves through it, and 2 asks over the chosen slot,
// with the list cursor pushed beneath the prompt's cursor.
void cSaveScene::StateSave() {
    cInputState& in = GetMenuInput();
    IFrontEndHost& host = GetFrontEndHost();
    int nCount = static_cast<int>(vecSaveSlot.size());
    if (m_nSub == 0) {
        Cursor_Menu.Cur() = CURSORPOS();
        // The list starts on the slot last saved, or on the first slot when none is recorded or
        // the recorded one is out of range.
        int nRow = recProgress.m_nSaveSlot >= 0 && recProgress.m_nSaveSlot < nCount ? recProgress.m_nSaveSlot : 0;
        Cursor_Menu.Cur().nY = nRow;
        ScanSaveSlots(vecSaveSlot);
        m_nRows = std::min(10, nCount);
        // Shows at most 10 rows and keeps the starting row visible. For example, 20 slots with
        // slot 15 give 10 rows and top clamp(15, 0, 10) = 10; 5 slots give 5 rows and top 0.
        m_nTop = std::clamp(nRow, 0, std::max(0, nCount - m_nRows));
        m_nSub = 1;
    }
    if (m_nSub == 1) {
        Cursor_Menu.MoveList(in.m_wDir, 1, &m_nTop, SaveSlotPos[1], 16, SaveSlotPos[0], m_nRows, nCount, 1);
        PlayCursorSE(in.m_wDir, 3, 0);
        if (in.m_wButton & MENU_BUTTON_DECIDE) {
            host.PlaySystemSound(1);
            Cursor_Menu.Push(0);
            // The prompt's cursor starts on row 1, so a quick decide writes nothing; row 0 is the
            // write.
            Cursor_Menu.Cur().nY = 1;
            m_nSub = 2;
            return;
        }
        if (in.m_wButton & MENU_BUTTON_CANCEL) {
            host.PlaySystemSound(2);
            LeaveSub();
            return;
        }
        DrawSlotList();
        DrawCursor(64);
        return;
    }
    // The prompt over the chosen slot.
    int x = recSystem.GetTextColumnX(320, SYSTEXT_SAVE, 2, 1);
    Cursor_Menu.Move(in.m_wDir, x, SAVE_PROMPT_Y, 0, 16, 1, 2);
    PlayCursorSE(in.m_wDir, 2, 0);
    // This is the list cursor pushed below the prompt's cursor, and its nY is the chosen slot.
    const CURSORPOS* pSlot = Cursor_Menu.GetBelow();
    if (in.m_wButton & (MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL)) {
        if (in.m_wButton & MENU_BUTTON_DECIDE) {
            const cSaveSlotInfo* pInfo = pSlot && vecSaveSlot.IsValid(pSlot->nY) ? &vecSaveSlot.At(pSlot->nY) : nullptr;
            // Only a slot whose info asks before overwrite raises the question; a refusal writes
            // nothing and plays the cancel sound.
            if (Cursor_Menu.Cur().nY == 0 && pSlot && pInfo && pInfo->AsksBeforeOverwrite() &&
                !AskReplacePlayerFile(MakeSlotPath(pSlot->nY), pInfo->m_nState)) {
                // A newer program's or a damaged file the player keeps.
                host.PlaySystemSound(2);
            } else if (Cursor_Menu.Cur().nY == 0 && pSlot) {
                int nSlot = pSlot->nY;
                // The done sound and the refreshed slot only after a write
                // that succeeded.
                // The slot goes into the file, so it is set before writing;
                // a failed write keeps the slot the story had.
                const int nOldSlot = recProgress.m_nSaveSlot;
                recProgress.m_nSaveSlot = nSlot;
                if (recProgress.SaveToSlot(nSlot)) {
                    host.PlaySystemSound(5);
                } else {
                    recProgress.m_nSaveSlot = nOldSlot;
                    host.PlaySystemSound(3);
                    host.ErrorBox(SaveFailureText(MakeSlotPath(nSlot)).c_str());
                }
            } else {
                host.PlaySystemSound(1);
            }
        } else {
            host.PlaySystemSound(2);
        }
        // Whatever the answer, the list comes back with its cursor on the chosen slot.
        Cursor_Menu.Pop(1);
        m_nSub = 1;
        return;
    }
    DrawSlotList();
    if (m_bDisplay) {
        recSystem.DrawTextColumn(&BackBuffer, x, SAVE_PROMPT_Y, SYSTEXT_SAVE, 2, 1);
        // Marks the chosen slot with the accessory picture at source x 80.
        if (pSlot) DDBlt(&BackBuffer, pSlot->nDrawX, pSlot->nDrawY, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 80, 0, DDBLT_KEY);
    }
    DrawCursor(64);
}

// m_nSub 0 sets up, 1 asks on or off, and 2 shows only a note when no slot has been saved yet
// (m_nSaveSlot is -1), since the switch is written into that slot.
void cSaveScene::StateAutoSave() {
    cInputState& in = GetMenuInput();
    IFrontEndHost& host = GetFrontEndHost();
    if (m_nSub == 0) {
        Cursor_Menu.Cur() = CURSORPOS();
        // Row 0 is on and row 1 is off; the cursor starts on the current setting.
        Cursor_Menu.Cur().nY = recProgress.m_bAutoSave ? 0 : 1;
        m_nSub = recProgress.m_nSaveSlot == -1 ? 2 : 1;
    }
    if (m_nSub == 1) {
        int x = recSystem.GetTextColumnX(320, SYSTEXT_AUTOSAVE, 2, 1);
        Cursor_Menu.Move(in.m_wDir, x, AUTOSAVE_PROMPT_Y, 0, 16, 1, 2);
        PlayCursorSE(in.m_wDir, 2, 0);
        if (in.m_wButton & MENU_BUTTON_DECIDE) {
            host.PlaySystemSound(1);
            const int32_t bOld = recProgress.m_bAutoSave;
            const int32_t bNew = Cursor_Menu.Cur().nY == 0 ? 1 : 0;
            // "Off" with auto-save off only sets the switch and writes
            // nothing. The slot already holds off (each write records the
            // switch as it stands), and it may be a save the player made by
            // hand and keeps to go back to: writing would replace it by the
            // story as it is now.
            if (bNew == 0 && bOld == 0) {
                LeaveSub();
                return;
            }
            // Mend: the switch goes into the slot, so it is set before
            // writing, and switching off writes too: a continue finds the
            // choice the player made, on or off (the slot written after
            // every stage while auto-save was on holds the story as it is
            // anyway). A failed write keeps the switch the slot still holds.
            recProgress.m_bAutoSave = bNew;
            if (!recProgress.SaveToSlot(recProgress.m_nSaveSlot)) {
                recProgress.m_bAutoSave = bOld;
                host.ErrorBox(SaveFailureText(MakeSlotPath(recProgress.m_nSaveSlot)).c_str());
            }
            // After a write, whether it failed or not, the menu comes back.
            LeaveSub();
            return;
        }
        if (in.m_wButton & MENU_BUTTON_CANCEL) {
            host.PlaySystemSound(2);
            LeaveSub();
            return;
        }
        DrawMenu();
        if (m_bDisplay) recSystem.DrawTextColumn(&BackBuffer, x, AUTOSAVE_PROMPT_Y, SYSTEXT_AUTOSAVE, 2, 1);
        DrawCursor(64);
        return;
    }
    // No slot yet: the note only.
    if (in.m_wButton & (MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL)) {
        // Either button closes the note, and decide and cancel each keep their own sound.
        host.PlaySystemSound(in.m_wButton & MENU_BUTTON_DECIDE ? 1 : 2);
        LeaveSub();
        return;
    }
    DrawMenu();
    if (m_bDisplay) {
        int x = recSystem.GetTextColumnX(320, SYSTEXT_NOSLOT, 1, 0);
        recSystem.DrawTextColumn(&BackBuffer, x, NOSLOT_Y, SYSTEXT_NOSLOT, 1, 0);
    }
}

void cSaveScene::StateBack() {
    // Cancel in the menu goes to the world map through the fade-out.
    GetGameState().m_nNextScene = SCENE_WORLDMAP;
    m_nSub = 0;
    m_nState = SAVESTATE_FADEOUT;
}

void cSaveScene::StateTitle() {
    cInputState& in = GetMenuInput();
    IFrontEndHost& host = GetFrontEndHost();
    // The cursor starts on row 1, so only a decide on row 0 leaves for the title.
    if (m_nSub == 0) {
        Cursor_Menu.Cur() = CURSORPOS();
        Cursor_Menu.Cur().nY = 1;
        m_nSub = 1;
    }
    int x = recSystem.GetTextColumnX(320, SYSTEXT_TOTITLE, 2, 1);
    Cursor_Menu.Move(in.m_wDir, x, TITLE_PROMPT_Y, 0, 16, 1, 2);
    PlayCursorSE(in.m_wDir, 2, 0);
    if ((in.m_wButton & MENU_BUTTON_DECIDE) && Cursor_Menu.Cur().nY == 0) {
        host.PlaySystemSound(1);
        GetGameState().m_nNextScene = SCENE_TITLE;
        m_nState = SAVESTATE_FADEOUT;
        return;
    }
    // A decide on row 1, or a cancel on either row, returns to the menu.
    if (in.m_wButton & (MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL)) {
        host.PlaySystemSound(in.m_wButton & MENU_BUTTON_DECIDE ? 1 : 2);
        LeaveSub();
        return;
    }
    DrawMenu();
    if (m_bDisplay) recSystem.DrawTextColumn(&BackBuffer, x, TITLE_PROMPT_Y, SYSTEXT_TOTITLE, 2, 1);
    DrawCursor(64);
}
