/*
 * Runs the title screen as a small state machine that RunFrontEnd drives through RunState: fade
 * in, the title menu, a save-slot list for a new story or a continue, and fade out. Init builds
 * the list of enabled title commands and draws them once into m_sdMenu, either as bands of the
 * game-mode picture or as text in a window. Deciding a command records it in the game state and
 * sets the play mode. It then opens the slot list, stays on the menu, or sets m_nNextScene and
 * fades out. FadeOut then commits the switch.
 */
#include "frontend/TitleScene.h"

#include <algorithm>

#include "foundation/InputState.h"
#include "foundation/Text.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SaveSlotList.h"
#include "frontend/SceneCommon.h"
#include "frontend/StartGame.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/ImageSurfaces.h"
#include "project/Cursor.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/Paths.h"
#include "project/PlayerFiles.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "project/SaveSlots.h"

// Global screen positions of the menu and the slot list; Init rewrites TitleMenuPos.x in picture
// mode, and being global the new value stays for later visits.
SCENEPOS TitleMenuPos = {192, 240};
SCENEPOS SlotListPos = {160, 160};

namespace {

// The most slot rows shown at once; longer lists scroll through m_nTop.
constexpr int SLOT_ROWS = 10;

}  // namespace

cTitleScene::cTitleScene() { m_nState = -1; }

// Frees the menu surface and the same four image slots Init loads.
cTitleScene::~cTitleScene() {
    DDReleaseSurface(&m_sdMenu);
    ReleaseSceneImages({IMAGE_SLOT_TITLE, IMAGE_SLOT_GAMEMODE, IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
}

void cTitleScene::Run() { RunFrontEnd(MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL); }

// New game and continue share StateSlot; its argument is 1 for a new game.
void cTitleScene::RunState(int nState) {
    switch (nState) {
    case TITLESTATE_FADEIN: FadeIn(); break;
    case TITLESTATE_MENU: StateMenu(); break;
    case TITLESTATE_NEWSLOT: StateSlot(1); break;
    case TITLESTATE_CONTINUESLOT: StateSlot(0); break;
    case TITLESTATE_FADEOUT: FadeOut(); break;
    default: break;
    }
}

void cTitleScene::Init() {
    RequestSceneBgm(0);
    m_bDisplay = LoadSceneImages({IMAGE_SLOT_TITLE, IMAGE_SLOT_GAMEMODE, IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
    Cursor_Menu.Reset();
    m_vEntry.clear();
    // m_vEntry maps each visible row to its title command number and keeps only enabled commands,
    // so rows and command numbers differ once any command is disabled.
    const cChkVector<cCmd>& menu = recSystem.m_vTitleMenu;
    for (int i = 0; i < static_cast<int>(menu.size()); i++)
        if (menu.At(i).m_bEnable) m_vEntry.push_back(i);
    // With every command disabled the menu still offers New Game, which keeps m_nEntryCount at
    // least 1 so the clamps to 0..m_nEntryCount-1 here and in StateMenu have a valid range.
    if (m_vEntry.empty()) m_vEntry.push_back(TITLEMENU_NEWGAME);
    m_nEntryCount = static_cast<int>(m_vEntry.size());
    // The cursor starts on the entry chosen last time.
    const cGameState& g = GetGameState();
    // A pending title entry wins over the last play type; StateMenu sets it to -1 on every decide.
    const int nChosen = g.m_nTitleEntry >= 0 ? g.m_nTitleEntry : g.m_nPlayType;
    auto it = std::find(m_vEntry.begin(), m_vEntry.end(), nChosen);
    // When the chosen command is not among the rows, its raw number is kept as the row; the draw
    // position below and the row StateMenu decides on are both clamped into the list.
    Cursor_Menu.Cur().nY = it != m_vEntry.end() ? static_cast<int>(it - m_vEntry.begin()) : nChosen;
    Cursor_Menu.Cur().nDrawX = TitleMenuPos.x;
    Cursor_Menu.Cur().nDrawY = TitleMenuPos.y + 32 * std::clamp(Cursor_Menu.Cur().nY, 0, m_nEntryCount - 1);
    const DDSURFACEDATA& sdMode = Off_Img[IMAGE_SLOT_GAMEMODE];
    // In picture mode the menu's x is 288 minus half the picture's width; with rows drawn 32 dots
    // into the surface, a picture 160 wide puts the menu at x 208 and the picture itself at 240 to
    // 400.
    if (recSystem.m_bTitleMenuPicture) TitleMenuPos.x = 288 - sdMode.nWidth / 2;
    if (m_bDisplay) {
        int w;
        if (recSystem.m_bTitleMenuPicture) {
            // The extra 32 dots leave room for the 32-dot cursor, which is why DrawMenuSurface
            // draws every row at x 32.
            w = sdMode.nWidth + 32;
        } else {
            int nChars = 0;
            for (int n : m_vEntry) nChars = std::max(nChars, GetCharCount(menu.IsValid(n) ? menu.At(n).m_strText.c_str() : ""));
            // Text width is 32 dots per character plus the 32-dot cursor column and a one-dot
            // border on each side: a longest label of 4 characters gives 162.
            w = nChars * 32 + 34;
        }
        int h = m_nEntryCount * 32 + 2;
        // If the surface cannot be made, the host is asked to close with an error and m_bDisplay
        // is cleared so every draw method returns early.
        if (!DDCreateSurface(&m_sdMenu, w, h, 1, 1, 0, nullptr, 0)) {
            GetFrontEndHost().RequestErrorClose();
            m_bDisplay = false;
        } else {
            DrawMenuSurface();
        }
    }
    m_nSub = 0;
}

void cTitleScene::DrawMenuSurface() {
    const cChkVector<cCmd>& menu = recSystem.m_vTitleMenu;
    if (recSystem.m_bTitleMenuPicture) {
        DDClear(&m_sdMenu, 0);
        DDSURFACEDATA& sdMode = Off_Img[IMAGE_SLOT_GAMEMODE];
        for (int i = 0; i < m_nEntryCount; i++)
            DDBlt(&m_sdMenu, 32, i * 32, sdMode.nWidth, 32, &sdMode, 0, m_vEntry[i] * 32, DDBLT_NOKEY);
    } else {
        DDClear(&m_sdMenu, 0);
        DDDrawWindow(&m_sdMenu, 1, 1, m_sdMenu.nWidth - 2, m_sdMenu.nHeight - 2, &Off_Img[IMAGE_SLOT_WINDOW], 2, 240);
        for (int i = 0; i < m_nEntryCount; i++) {
            int n = m_vEntry[i];
            aFont[2].DrawText(&m_sdMenu, 32, i * 32, menu.IsValid(n) ? menu.At(n).m_strText.c_str() : "");
        }
    }
}

void cTitleScene::DrawMenuState() {
    if (!m_bDisplay) return;
    DDBlt(&BackBuffer, 0, 0, 640, 480, &Off_Img[IMAGE_SLOT_TITLE], 0, 0, DDBLT_NOKEY);
    // A lost surface is rebuilt before it is copied.
    if (m_sdMenu.bLost) DrawMenuSurface();
    DDBlt(&BackBuffer, TitleMenuPos.x, TitleMenuPos.y, m_sdMenu.nWidth, m_sdMenu.nHeight, &m_sdMenu, 0, 0, DDBLT_KEY);
    GetFrontEndHost().AnimateSystemColor();
}

void cTitleScene::DrawSlotState() {
    if (!m_bDisplay) return;
    DDBlt(&BackBuffer, 0, 0, 640, 480, &Off_Img[IMAGE_SLOT_TITLE], 0, 0, DDBLT_NOKEY);
    GetFrontEndHost().AnimateSystemColor();
    DrawSaveSlots(&BackBuffer, SlotListPos.x, SlotListPos.y, vecSaveSlot, m_nTop, m_nRows);
    const CURSORPOS& c = Cursor_Menu.Cur();
    DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 64, 0, DDBLT_KEY);
}

void cTitleScene::FadeIn() {
    // In palette mode the menu surface is redrawn on every fade-in frame, not only when lost.
    if (GetFrontEndHost().IsPaletteMode()) DrawMenuSurface();
    DrawMenuState();
    if (SceneFadeIn()) m_nState = TITLESTATE_MENU;
}

void cTitleScene::FadeOut() {
    if (SceneFadeOut()) CommitSceneSwitch(SCENE_TITLE, SCENE_TITLE);
}

void cTitleScene::StateMenu() {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    // One column of rows 32 dots apart, starting at the menu's position.
    Cursor_Menu.Move(in.m_wDir, TitleMenuPos.x, TitleMenuPos.y, 0, 32, 1, m_nEntryCount);
    PlayCursorSE(in.m_wDir, 2, 0);
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        host.PlaySystemSound(1);
        // Clamped because Init may leave the cursor row outside the list.
        int nRow = std::clamp(Cursor_Menu.Cur().nY, 0, m_nEntryCount - 1);
        int nType = m_vEntry[nRow];
        g.m_nPlayType = nType;
        // Clearing the title entry makes the next Init place the cursor by m_nPlayType.
        g.m_nTitleEntry = -1;
        switch (nType) {
        case TITLEMENU_NEWGAME:
        case TITLEMENU_CONTINUE:
            EnterPlayMode(GAMEMODE_STORY);
            // The menu cursor pushed here is popped by the slot list's cancel, so the menu comes
            // back on the same row.
            Cursor_Menu.Push(0);
            m_nSub = 0;
            m_nState = nType == TITLEMENU_NEWGAME ? TITLESTATE_NEWSLOT : TITLESTATE_CONTINUESLOT;
            break;
        case TITLEMENU_CHALLENGE: {
            EnterPlayMode(GAMEMODE_CHALLENGE);
            int nFileState = PLAYERFILE_MISSING;
            // When the challenge file cannot be loaded, its file state decides how the player is
            // asked. Declining resets the progress and leaves the title on the menu. Agreeing
            // starts from a reset progress with one result per world, held to
            // 1..MAX_WORLD_RESULTS, so a world count of 0 still gives one.
            if (!recProgress.LoadChallenge(&nFileState)) {
                // A newer program's or a damaged challenge file would be
                // replaced at the first clear: only when the player agrees.
                if (!AskReplacePlayerFile(aPath[PATH_CHALLENGE_FILE], nFileState)) {
                    recProgress.Reset();
                    break;
                }
                recProgress.Reset();
                recProgress.m_vWorldResult.assign(std::clamp(recSystem.m_nWorldCount, 1, MAX_WORLD_RESULTS), cIntPair());
            }
            g.m_nNextScene = SCENE_STAGESELECT;
            m_nState = TITLESTATE_FADEOUT;
            break;
        }
        case TITLEMENU_FREE:
            EnterPlayMode(GAMEMODE_FREE);
            // Free game and replay leave the menu only when the host's load request succeeds;
            // otherwise the menu stays.
            if (host.RequestLoadStage()) {
                g.m_nNextScene = SCENE_PLAY;
                m_nState = TITLESTATE_FADEOUT;
            }
            break;
        case TITLEMENU_REPLAY:
            EnterPlayMode(GAMEMODE_REPLAY);
            if (host.RequestLoadReplay()) {
                g.m_nNextScene = SCENE_PLAY;
                m_nState = TITLESTATE_FADEOUT;
            }
            break;
        case TITLEMENU_OPTION:
            g.m_nNextScene = SCENE_OPTION;
            m_nState = TITLESTATE_FADEOUT;
            break;
        case TITLEMENU_QUIT:
            // Quit leaves the state as it is and only asks the host to close.
            host.RequestClose();
            break;
        default: break;
        }
        // A frame with a decide draws nothing.
        return;
    }
    DrawMenuState();
    if (m_bDisplay) {
        const CURSORPOS& c = Cursor_Menu.Cur();
        DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 32, 32, &Off_Img[IMAGE_SLOT_ACCESSORY], 0, 0, DDBLT_KEY);
    }
}

void cTitleScene::StateSlot(int bNewGame) {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    // On the slot state's first frame a new game without save slots starts a story at once and
    // goes to the world map; otherwise the slots are scanned and the cursor and scroll are reset
    // to the top.
    if (m_nSub == 0) {
        if (bNewGame && !recSystem.m_bUseSaveSlots) {
            recProgress.NewStory();
            g.m_nNextScene = SCENE_WORLDMAP;
            m_nState = TITLESTATE_FADEOUT;
            return;
        }
        ScanSaveSlots(vecSaveSlot);
        Cursor_Menu.Cur() = CURSORPOS();
        m_nTop = 0;
        m_nSub = 1;
    }
    int nCount = static_cast<int>(vecSaveSlot.size());
    // Ten rows at most; fewer slots show fewer rows.
    m_nRows = std::min(nCount, SLOT_ROWS);
    // Rows are 16 dots apart; m_nTop is the first slot shown and nY the chosen slot's index.
    Cursor_Menu.MoveList(in.m_wDir, 1, &m_nTop, SlotListPos.y, 16, SlotListPos.x, m_nRows, nCount, 1);
    PlayCursorSE(in.m_wDir, 3, 0);
    int nRow = Cursor_Menu.Cur().nY;
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        const cSaveSlotInfo& slot = vecSaveSlot.At(nRow);
        if (bNewGame) {
            // A slot that holds a save is not overwritten by a new story. A
            // newer program's or a damaged file is, when the player says so.
            if (slot.AsksBeforeOverwrite()) {
                if (!AskReplacePlayerFile(MakeSlotPath(nRow), slot.m_nState)) {
                    host.PlaySystemSound(2);
                    return;
                }
            } else if (slot.m_bExist) {
                host.PlaySystemSound(3);
                return;
            }
            // The new story autosaves into the chosen slot, which the world map's Init writes
            // after each play.
            host.PlaySystemSound(1);
            recProgress.NewStory();
            recProgress.m_bAutoSave = 1;
            recProgress.m_nSaveSlot = nRow;
        } else {
            // Continue fails on a slot that cannot be continued or whose load fails; an empty slot
            // gets only the refusal sound, any other state an error box.
            if (!slot.CanContinue() || !recProgress.LoadFromSlot(nRow)) {
                host.PlaySystemSound(3);
                // A slot with a file that cannot be continued says why.
                if (slot.m_nState == SLOTSTATE_NEWER) {
                    host.ErrorBox(FormatBounded(1024, "%s の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。",
                                                MakeSlotPath(nRow).c_str()).c_str());
                } else if (slot.m_nState != SLOTSTATE_EMPTY) {
                    host.ErrorBox(FormatBounded(1024, "%s の読み込みに失敗しました！", MakeSlotPath(nRow).c_str()).c_str());
                }
                return;
            }
            host.PlaySystemSound(1);
        }
        g.m_nNextScene = SCENE_WORLDMAP;
        m_nState = TITLESTATE_FADEOUT;
        return;
    }
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(2);
        // Pops the cursor pushed when the menu opened the list; m_nSub 0 makes the next visit
        // rescan the slots.
        Cursor_Menu.Pop(1);
        m_nSub = 0;
        m_nState = TITLESTATE_MENU;
        return;
    }
    DrawSlotState();
}
