/*
 * Runs the story's world map as a state machine of fade-in, walking, a start prompt and fade-out,
 * driven by RunFrontEnd through RunState. The map view is rendered into an off-screen canvas that
 * is redrawn only when the view origin moves or the canvas is lost. Each frame copies it, then
 * draws the walker at a fixed screen cell, the lives box, the ranking and the entry's text.
 * FindActiveEntry picks the one entry a place offers for the current progress, and stepping onto
 * or confirming it leads to LoadEntryStage and cPlayStart::Begin. Map position, previous cell,
 * facing, ranking view and the map-return flag live in recProgress, shared with the play that
 * follows.
 */
#include "frontend/WorldMapScene.h"

#include <algorithm>
#include <string>

#include "foundation/InputState.h"
#include "foundation/Saturate.h"
#include "foundation/Text.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SceneCommon.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/ImageSurfaces.h"
#include "project/Cursor.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/NumberText.h"
#include "project/PlayerFiles.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/Ranking.h"
#include "project/RankingDraw.h"
#include "project/SaveSlots.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"

// 1 when the last LoadEntryStage loaded its stage; the prompt's first row starts a play only while
// it is set.
int bMapStageLoaded = 0;

namespace {

// Image slot used as the 640 by 480 map canvas.
constexpr int IMAGE_SLOT_WORK5 = 67;
// Button mask for RunFrontEnd; it includes the ranking view bit 4 and the ranking kind bit 8.
constexpr int MAP_BUTTONS = 15;
constexpr int BUTTON_RANKVIEW = 4, BUTTON_RANKKIND = 8;
// 20 by 15 cells of 32 dots fill the 640 by 480 screen.
constexpr int VIEW_COLS = 20, VIEW_ROWS = 15;
// The walker is always drawn on view cell (9, 7), as 9*32 = 288 and 7*32 = 224, which is why every
// origin is set to the cursor cell minus (9, 7).
constexpr int CURSOR_DRAW_X = 288, CURSOR_DRAW_Y = 224;

struct SCENEPOINT {
    int x, y;
};
const SCENEPOINT MapRankPos = {367, 64};
int nMapPromptY = 260;
// INT32_MIN matches no origin a cursor inside the map gives, so the next DrawCanvas redraws even
// without force.
int nLastOriginX = INT32_MIN, nLastOriginY = INT32_MIN;   // the canvas's view origin
int nSpriteFrame = 0;

}  // namespace

// Modes 0 to 5 compare v with k. Mode 6 holds when |v| is a multiple of k, and always for k 0;
// mode 7 holds when it is not, and never for k 0. With v -6 and k 4, 6 % 4 = 2, so mode 6 fails
// and mode 7 holds; any other mode fails.
bool MapCompare(int32_t v, int32_t k, int nCompare) {
    int64_t a = v < 0 ? -static_cast<int64_t>(v) : v;   // |INT_MIN| fits
    switch (nCompare) {
    case 0: return v == k;
    case 1: return v != k;
    case 2: return v >= k;
    case 3: return v <= k;
    case 4: return v > k;
    case 5: return v < k;
    case 6: return k == 0 || a % k == 0;
    case 7: return k != 0 && a % k != 0;
    default: return false;
    }
}

// Entries are tried in order and the first that passes all three tests is returned. A need flag
// above 0 must be set, and a nonzero variable number must name a common variable that passes
// MapCompare. The total score must reach m_nNeedTotal. A variable number outside the list fails
// the entry.
const cWorldStage* FindActiveEntry(const cWorldPlace* pPlace, const cProgress& progress) {
    if (!pPlace) return nullptr;
    for (const cWorldStage& e : pPlace->m_vStage) {
        if (e.m_nNeedFlag > 0) {
            // A need flag outside the flag list never holds.
            if (!progress.m_vStageFlag.IsValid(e.m_nNeedFlag) || progress.m_vStageFlag.At(e.m_nNeedFlag) == 0) continue;
        }
        if (e.m_nVar != 0) {
            if (!progress.m_vCommonVar.IsValid(e.m_nVar)) continue;
            if (!MapCompare(progress.m_vCommonVar.At(e.m_nVar), e.m_nValue, e.m_nCompare)) continue;
        }
        if (progress.m_nTotalScore >= e.m_nNeedTotal) return &e;
    }
    return nullptr;
}

cWorldMapScene::cWorldMapScene() { m_nState = -1; }

cWorldMapScene::~cWorldMapScene() {
    DDReleaseSurface(&m_sdRank);
    ReleaseSceneImages({IMAGE_SLOT_WORLDBACK, IMAGE_SLOT_WORLDMAPCHIP, IMAGE_SLOT_WORLDEVENT, IMAGE_SLOT_ACCESSORY,
                        IMAGE_SLOT_WINDOW, IMAGE_SLOT_WORK5});
}

void cWorldMapScene::Run() { RunFrontEnd(MAP_BUTTONS); }

void cWorldMapScene::RunState(int nState) {
    switch (nState) {
    case MAPSTATE_FADEIN: FadeIn(); break;
    case MAPSTATE_WALK: StateWalk(); break;
    case MAPSTATE_PROMPT: StatePrompt(); break;
    case MAPSTATE_FADEOUT: FadeOut(); break;
    default: break;
    }
}

// Refreshes the place and its active entry for the cursor cell; called after every cursor change
// so m_pEntry always belongs to the current cell.
void cWorldMapScene::FindEntryAtCursor() {
    m_pPlace = recWorldMap.FindPlace(m_nX, m_nY);
    m_pEntry = FindActiveEntry(m_pPlace, recProgress);
}

// Kind 0 marks an entry that is a stage; StateWalk treats kind 2 as a wall.
bool cWorldMapScene::IsEntryStage() const { return m_pEntry && m_pEntry->m_nKind == 0; }

// A stage number outside the flag list counts as not cleared.
bool cWorldMapScene::IsEntryCleared() const {
    if (!m_pEntry) return false;
    const auto& v = recProgress.m_vStageFlag;
    return v.IsValid(m_pEntry->m_nStage) && v.At(m_pEntry->m_nStage) != 0;
}

// Names the stage after the entry and reads its best result by the resulting stage key. When
// rankings are on, it loads that stage's ranking, calls StepRankKind with a step of 0 (StateWalk
// uses 1) and redraws the ranking surface. The cell is recorded so StateWalk reloads only after
// the cursor reaches another cell.
void cWorldMapScene::LoadEntryInfo() {
    recProgress.SetStageName(m_pEntry->m_strFile, m_pEntry->m_bDecorate, m_pEntry->m_nDecorateA, m_pEntry->m_nDecorateB);
    m_nBest = recProgress.GetBestResult(recProgress.m_strStageKey);
    if (nRankingSwitch) {
        cGameState& g = GetGameState();
        recRanking.LoadFor(g.m_nGameMode, recProgress.m_strStageFile, recProgress.m_nDecorate, recProgress.m_nDecorateA,
                           recProgress.m_nDecorateB);
        recProgress.StepRankKind(g.m_nGameMode, 0);
        DrawRankSurface();
    }
    m_nInfoX = m_nX;
    m_nInfoY = m_nY;
}

void cWorldMapScene::DrawRankSurface() {
    if (!m_bDisplay) return;
    DDClear(&m_sdRank, 0);
    DrawRanking(&m_sdRank, 0, 0, recRanking, recProgress.m_nRankKind, -1, GetGameState().m_nGameMode);
}

void cWorldMapScene::Init() {
    RequestSceneBgm(1);
    // Set before the load so the background slot reads the map's own file.
    Img_Data[IMAGE_SLOT_WORLDBACK].SetFile(recWorldMap.m_strBackFile.c_str());
    m_bDisplay = LoadSceneImages({IMAGE_SLOT_WORLDBACK, IMAGE_SLOT_WORLDMAPCHIP, IMAGE_SLOT_WORLDEVENT,
                                  IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW, IMAGE_SLOT_WORK5});
    Cursor_Menu.Reset();
    recProgress.SumBestResults(recWorldMap);
    m_nX = recProgress.m_nMapX;
    m_nY = recProgress.m_nMapY;
    m_nOriginX = m_nX - 9;
    m_nOriginY = m_nY - 7;
    // Clamped because DrawFrame indexes a four-entry sprite table with the facing.
    m_nFacing = std::clamp(recProgress.m_nMapDir, 0, 3);
    FindEntryAtCursor();
    m_nSavedX = m_nX;
    m_nSavedY = m_nY;
    // A 272 by 352 ranking surface; on failure the host is asked to close with an error and
    // drawing stops.
    if (m_bDisplay && !DDCreateSurface(&m_sdRank, 272, 352, 1, 1, 0, nullptr, 0)) {
        GetFrontEndHost().RequestErrorClose();
        m_bDisplay = false;
    }
    if (IsEntryStage()) LoadEntryInfo();
    else DrawRankSurface();
    cGameState& g = GetGameState();
    // Back from a play in an autosaving story, the progress is written to its slot; a failed save
    // is reported and the map still opens.
    if (recProgress.m_bAutoSave && g.m_nBeforeScene == SCENE_PLAY) {
        if (!recProgress.SaveToSlot(recProgress.m_nSaveSlot))
            GetFrontEndHost().ErrorBox(SaveFailureText(MakeSlotPath(recProgress.m_nSaveSlot)).c_str());
    }
    nLastOriginX = INT32_MIN;
    DrawCanvas(true);
    m_nSub = 0;
}

// Frame 80 wraps to 1 and 0 also gives 1; MapSpriteShift gives 32 on frames 41 to 80, so each tile
// shows for 40 frames.
int NextMapSpriteFrame(int nFrame) { return nFrame % 80 + 1; }
int MapSpriteShift(int nFrame) { return nFrame > 40 ? 32 : 0; }

// Tile 12 lies at x 64, y 64: column 12 % 5 = 2, row 12 / 5 = 2.
void GetWorldTileSource(int32_t n, int* pX, int* pY) {
    *pX = (n % 5) * 32;
    *pY = SaturateInt32(static_cast<int64_t>(n / 5) * 32);
}

void cWorldMapScene::DrawCanvas(bool bForce) {
    if (!m_bDisplay) return;
    DDSURFACEDATA& canvas = Off_Img[IMAGE_SLOT_WORK5];
    // Unforced calls redraw only when the origin moved or the canvas was lost.
    if (!bForce && !canvas.bLost && m_nOriginX == nLastOriginX && m_nOriginY == nLastOriginY) return;
    nLastOriginX = m_nOriginX;
    nLastOriginY = m_nOriginY;
    const int ox = m_nOriginX, oy = m_nOriginY;
    DDFillRect(&canvas, 0, 0, 640, 480, static_cast<uint32_t>(recWorldMap.m_nBackColor));
    // The background picture is pinned to map cell (0, 0): with origin x -3 it is drawn from
    // canvas x 96, with origin x 5 its source starts at x 160.
    if (recWorldMap.m_bBackPicture) {
        DDBlt(&canvas, std::max(0, -32 * ox), std::max(0, -32 * oy), 640, 480, &Off_Img[IMAGE_SLOT_WORLDBACK],
              std::max(0, 32 * ox), std::max(0, 32 * oy), DDBLT_NOKEY);
    }
    for (int r = 0; r < VIEW_ROWS; r++) {
        for (int c = 0; c < VIEW_COLS; c++) {
            int x = ox + c, y = oy + r;
            // Cells off the map keep the background colour and picture.
            if (x < 0 || y < 0 || x >= recWorldMap.m_nWidth || y >= recWorldMap.m_nHeight) continue;
            int nChip = recWorldMap.GetCell(x, y);
            // A chip number outside the chip list draws tile 0.
            int nPic = recWorldMap.m_vChip.IsValid(nChip) ? recWorldMap.m_vChip.At(nChip).m_nPicture : 0;
            int sx, sy;
            GetWorldTileSource(nPic, &sx, &sy);
            DDBlt(&canvas, 32 * c, 32 * r, 32, 32, &Off_Img[IMAGE_SLOT_WORLDMAPCHIP], sx, sy, DDBLT_KEY);
        }
    }
    // Every place with an active entry gets its event icon: source column 0 when uncleared, 32
    // when cleared, in row m_nEventRow.
    for (const cWorldPlace& place : recWorldMap.m_vPlace) {
        const cWorldStage* e = FindActiveEntry(&place, recProgress);
        if (!e) continue;
        const auto& v = recProgress.m_vStageFlag;
        bool bCleared = v.IsValid(e->m_nStage) && v.At(e->m_nStage) != 0;
        // A place far off the view on a map millions of cells wide lies
        // beyond an int's dots: its place is held there.
        DDBlt(&canvas, SaturateInt32((int64_t{place.m_nX} - ox) * 32), SaturateInt32((int64_t{place.m_nY} - oy) * 32), 32,
              32, &Off_Img[IMAGE_SLOT_WORLDEVENT],
              bCleared ? 32 : 0, SaturateInt32(static_cast<int64_t>(e->m_nEventRow) * 32), DDBLT_KEY);
    }
}

void cWorldMapScene::DrawFrame(bool bEntryText) {
    if (!m_bDisplay) return;
    DrawCanvas(false);
    DDBlt(&BackBuffer, 0, 0, 640, 480, &Off_Img[IMAGE_SLOT_WORK5], 0, 0, DDBLT_NOKEY);
    // Source tiles per facing in MAPDIR order: down, up, left, right.
    static const SCENEPOINT aSprite[4] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    nSpriteFrame = NextMapSpriteFrame(nSpriteFrame);
    int sx = aSprite[m_nFacing].x + MapSpriteShift(nSpriteFrame);
    DDBlt(&BackBuffer, CURSOR_DRAW_X, CURSOR_DRAW_Y, 32, 32, &Off_Img[IMAGE_SLOT_ACCESSORY], sx, aSprite[m_nFacing].y,
          DDBLT_KEY);
    cFont& font = aFont[1];
    if (recSystem.m_bMapShowLife) {
        bool bUnlimited = recProgress.m_nLife == LIFE_UNLIMITED;
        // The lives box is right-aligned: 12 lives are 2 digits, so x = 605 - 32 = 573 and the box
        // 48 wide holds the 16-dot icon and the digits. Unlimited lives count as one digit.
        int d = bUnlimited ? 1 : GetDigitCount(recProgress.m_nLife);
        int x = 605 - 16 * d;
        font.DrawWindow(&BackBuffer, x, 17, 16 * (d + 1), 20);
        DDBlt(&BackBuffer, x, 19, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 0, 48, DDBLT_KEY);
        // Unlimited lives: the infinity sign here (the stage's head-up
        // display writes "-").
        if (bUnlimited) font.DrawText(&BackBuffer, x + 16, 19, "∞");
        else font.Printf(&BackBuffer, x + 16, 19, "%d", recProgress.m_nLife);
    }
    // Ranking and entry text belong only to stage entries.
    if (!IsEntryStage()) return;
    if (recSystem.IsRankingOn(GAMEMODE_STORY) && recProgress.m_bRankView)
        DDBlt(&BackBuffer, MapRankPos.x, MapRankPos.y, m_sdRank.nWidth, m_sdRank.nHeight, &m_sdRank, 0, 0, DDBLT_KEY);
    if (!bEntryText) return;
    bool bScore = recSystem.m_bStoryMapScore && m_nBest > 0;
    // With a score line the text moves up 20 dots so the score fits below it.
    int y = bScore ? 184 : 204;
    const std::string& strText = m_pEntry->m_strText;
    if (!strText.empty()) {
        int c = GetCharCount(strText.c_str());
        // Each character moves the start 8 dots left of x 304: 10 characters start at x 224.
        font.DrawTextBox(&BackBuffer, 304 - 8 * c, y, strText.c_str());
    }
    if (bScore) {
        std::string s = FormatBounded(5120, "%s%d", recSystem.GetSysText(SYSTEXT_SCORE), m_nBest);
        int c = GetCharCount(s.c_str());
        font.DrawTextBox(&BackBuffer, 304 - 8 * c, y + 20, s.c_str());
    }
}

void cWorldMapScene::FadeIn() {
    if (GetFrontEndHost().IsPaletteMode()) DrawRankSurface();
    // While returning from a stage the entry text stays hidden during the fade.
    DrawFrame(!recProgress.m_bMapReturn);
    if (!SceneFadeIn()) return;
    m_nState = MAPSTATE_WALK;
    if (!IsEntryStage()) return;
    cGameState& g = GetGameState();
    // After a play, an entry still uncleared puts the walker on the stored previous cell and
    // refreshes the entry and the canvas.
    if (recProgress.m_bMapReturn) {
        recProgress.m_bMapReturn = 0;
        if (!IsEntryCleared()) {
            m_nX = recProgress.m_nMapPrevX;
            m_nY = recProgress.m_nMapPrevY;
            m_nOriginX = m_nX - 9;
            m_nOriginY = m_nY - 7;
            FindEntryAtCursor();
            DrawCanvas(true);
        }
    } else if (g.m_nBeforeScene != SCENE_SAVEDATA && !IsEntryCleared() && !m_pEntry->m_bConfirm) {
        if (LoadEntryStage()) {
            StartMapStage();
            recProgress.m_nMapPrevX = m_nX;
            recProgress.m_nMapPrevY = m_nY;
            g.m_nNextScene = SCENE_PLAY;
            m_nState = MAPSTATE_FADEOUT;
        } else {
            GetFrontEndHost().RequestErrorClose();
        }
    }
}

void cWorldMapScene::FadeOut() {
    DrawFrame(true);
    if (SceneFadeOut()) CommitSceneSwitch(SCENE_WORLDMAP, SCENE_WORLDMAP);
}

// Stores the cursor cell in the progress and pushes the menu cursor that ClosePrompt pops.
void cWorldMapScene::OpenPrompt() {
    recProgress.m_nMapX = m_nX;
    recProgress.m_nMapY = m_nY;
    Cursor_Menu.Push(0);
    m_nSub = 0;
    m_nState = MAPSTATE_PROMPT;
}

void cWorldMapScene::StateWalk() {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    int nDir = in.m_wDir;
    if (nDir & (KEYDIR_LEFT | KEYDIR_RIGHT | KEYDIR_UP | KEYDIR_DOWN)) {
        m_nSavedX = m_nX;
        m_nSavedY = m_nY;
        recProgress.m_nMapPrevX = m_nX;
        recProgress.m_nMapPrevY = m_nY;
        int nFacing = m_nFacing;
        // One step per frame; with several keys held, left wins over right, right over up, and up
        // over down.
        if (nDir & KEYDIR_LEFT) { m_nX--; nFacing = MAPDIR_LEFT; }
        else if (nDir & KEYDIR_RIGHT) { m_nX++; nFacing = MAPDIR_RIGHT; }
        else if (nDir & KEYDIR_UP) { m_nY--; nFacing = MAPDIR_UP; }
        else { m_nY++; nFacing = MAPDIR_DOWN; }
        m_nFacing = nFacing;
        // Clamped into the map; an empty map pins the cursor to 0.
        m_nX = std::clamp(m_nX, 0, std::max(0, recWorldMap.m_nWidth - 1));
        m_nY = std::clamp(m_nY, 0, std::max(0, recWorldMap.m_nHeight - 1));
        FindEntryAtCursor();
        int nChip = recWorldMap.GetCell(m_nX, m_nY);
        bool bBlockChip = recWorldMap.m_vChip.IsValid(nChip) && recWorldMap.m_vChip.At(nChip).m_bBlock;
        // A step is undone onto a blocking chip without an entry, or onto an entry of kind 2; an
        // active entry on a blocking chip can be entered. The facing turns even when the step is
        // undone, but only a completed step moves the view and the stored direction.
        if ((!m_pEntry && bBlockChip) || (m_pEntry && m_pEntry->m_nKind == 2)) {
            m_nX = m_nSavedX;
            m_nY = m_nSavedY;
            FindEntryAtCursor();
        } else {
            m_nOriginX = m_nX - 9;
            m_nOriginY = m_nY - 7;
            recProgress.m_nMapDir = m_nFacing;
        }
    }
    PlayCursorSE(nDir, 3, 0);
    if (IsEntryStage()) {
        if (m_nX != m_nInfoX || m_nY != m_nInfoY) LoadEntryInfo();
        bool bCleared = IsEntryCleared();
        // An uncleared entry without confirmation opens the prompt as soon as the walker stands on
        // it. Other stage entries need decide, and a cleared entry that is not replayable does not
        // open it.
        if (!bCleared && !m_pEntry->m_bConfirm) {
            OpenPrompt();
            return;
        }
        if (in.m_wButton & MENU_BUTTON_DECIDE) {
            if (!(bCleared && !m_pEntry->m_bReplayable)) {
                OpenPrompt();
                return;
            }
        }
        // With story rankings off, the view key only turns a shown ranking off.
        if (in.m_wButton & BUTTON_RANKVIEW) {
            if (recSystem.IsRankingOn(GAMEMODE_STORY)) {
                host.PlaySystemSound(6);
                recProgress.m_bRankView = !recProgress.m_bRankView;
                DrawRankSurface();
            } else if (recProgress.m_bRankView) {
                recProgress.m_bRankView = 0;
                DrawRankSurface();
            }
        }
        if ((in.m_wButton & BUTTON_RANKKIND) && recSystem.IsRankingOn(GAMEMODE_STORY)) {
            // The kind steps only with two or more kinds, but the surface is redrawn either way.
            if (recSystem.CountRankingKinds(g.m_nGameMode) >= 2) {
                host.PlaySystemSound(6);
                recProgress.StepRankKind(g.m_nGameMode, 1);
            }
            DrawRankSurface();
        }
    }
    // Cancel stores the cell and leaves for the save data scene.
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(4);
        recProgress.m_nMapX = m_nX;
        recProgress.m_nMapY = m_nY;
        g.m_nNextScene = SCENE_SAVEDATA;
        m_nState = MAPSTATE_FADEOUT;
        return;
    }
    DrawFrame(true);
}

// Each load builds a fresh story start from the entry, and StartMapStage later begins this same
// m_Start. A failure also shows a message naming the entry's file.
bool cWorldMapScene::LoadEntryStage() {
    m_Start = cPlayStart::Story(*m_pEntry);
    bMapStageLoaded = m_Start.Load();
    if (!bMapStageLoaded) {
        std::string s = FormatBounded(5120, "ステージファイル %s が読み込めません！", m_pEntry->m_strFile.c_str());
        GetFrontEndHost().ErrorBox(s.c_str());
    }
    return bMapStageLoaded != 0;
}

// The stage the prompt (or the automatic start) loaded begins.
void cWorldMapScene::StartMapStage() { m_Start.Begin(); }

// Prompts of confirmation entries or cleared ones close with the walker where it stands.
void cWorldMapScene::ClosePrompt() {
    if (m_pEntry && (m_pEntry->m_bConfirm || IsEntryCleared())) {
        Cursor_Menu.Pop(1);
    } else {
        // Declining a stage that opened by itself puts the player back on
        // the cell they came from. The prompt's menu cursor is popped here
        // too: every opening pushed one, and a stack that only grows would
        // run out after enough declined stages.
        Cursor_Menu.Pop(1);
        m_nX = m_nSavedX;
        m_nY = m_nSavedY;
        m_nOriginX = m_nX - 9;
        m_nOriginY = m_nY - 7;
        FindEntryAtCursor();
    }
    m_nSub = 0;
    m_nState = MAPSTATE_WALK;
}

void cWorldMapScene::StatePrompt() {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    // On the prompt's first frame the stage is loaded and the cursor placed on row 1, so deciding
    // without moving closes the prompt.
    if (m_nSub == 0) {
        host.PlaySystemSound(1);
        LoadEntryStage();
        Cursor_Menu.Cur().nY = 1;
        m_nSub = 1;
    }
    // The prompt's column x comes from the system text's layout; the cursor moves on the same x.
    int x = recSystem.GetTextColumnX(304, SYSTEXT_PROMPT, 2, 1);
    Cursor_Menu.Move(in.m_wDir, x, nMapPromptY, 0, 16, 1, 2);
    PlayCursorSE(in.m_wDir, 2, 0);
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        host.PlaySystemSound(1);
        // Only row 0 with a loaded stage starts the play; after a load failure both rows close the
        // prompt.
        if (Cursor_Menu.Cur().nY == 0 && bMapStageLoaded) {
            recProgress.m_nMapDir = m_nFacing;
            StartMapStage();
            g.m_nNextScene = SCENE_PLAY;
            m_nState = MAPSTATE_FADEOUT;
        } else {
            ClosePrompt();
        }
        return;
    }
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(2);
        ClosePrompt();
        return;
    }
    DrawFrame(true);
    if (m_bDisplay) {
        recSystem.DrawTextColumn(&BackBuffer, x, nMapPromptY, SYSTEXT_PROMPT, 2, 1);
        const CURSORPOS& c = Cursor_Menu.Cur();
        DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 64, 0, DDBLT_KEY);
    }
}
