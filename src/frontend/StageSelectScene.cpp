/*
 * Runs the challenge stage select: a list of worlds, shown ten at a time, where the chosen row
 * picks the world whose stage is started. DrawList paints the whole list into the off-screen
 * surface m_sdList when something changes, such as a move, the rank view or the rank kind.
 * DrawFrame copies that surface to the back buffer on every frame, with the cursor drawn on top.
 * Moving the cursor calls SelectWorld, which sets the progress's stage name and loads that stage's
 * ranking. The row and top of a started stage are kept in nStageSelectRow and nStageSelectTop, so
 * Init puts the cursor back on it next time.
 */
#include "frontend/StageSelectScene.h"

#include <algorithm>

#include "foundation/InputState.h"
#include "foundation/Text.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SceneCommon.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/ImageSurfaces.h"
#include "project/Cursor.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/Paths.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/Ranking.h"
#include "project/RankingDraw.h"
#include "project/SystemData.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"

// These outlive the scene and are written only when a stage starts, so a cancel back to the title
// leaves them as they were.
int nStageSelectRow = 0;
int nStageSelectTop = 0;

namespace {

// The button mask handed to RunFrontEnd; it holds the BUTTON_RANKVIEW (4) and BUTTON_RANKKIND (8)
// bits tested in StateSelect.
constexpr int SELECT_BUTTONS = 15;
constexpr int BUTTON_RANKVIEW = 4, BUTTON_RANKKIND = 8;
// The title menu entry whose text heads the list.
constexpr int TITLEMENU_CHALLENGE_ENTRY = 2;
const int StageSelectRankPos[2] = {292, 108};

}  // namespace

// Every world when the system opens all of them, otherwise up to the one reached. The result is at
// least 1, so the clamps in Init keep a valid range even before any world is reached.
int GetSelectWorldCount() {
    int n = recSystem.m_bAllWorldsOpen ? recSystem.m_nWorldCount : recProgress.m_nWorldReached;
    return std::max(1, n);
}

cStageSelectScene::cStageSelectScene() { m_nState = -1; }

cStageSelectScene::~cStageSelectScene() {
    DDReleaseSurface(&m_sdList);
    ReleaseSceneImages({IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
}

void cStageSelectScene::Run() { RunFrontEnd(SELECT_BUTTONS); }

void cStageSelectScene::RunState(int nState) {
    switch (nState) {
    case SELECTSTATE_FADEIN: FadeIn(); break;
    case SELECTSTATE_SELECT: StateSelect(); break;
    case SELECTSTATE_FADEOUT: FadeOut(); break;
    default: break;
    }
}

// World numbers start at 1, so callers pass the row plus one.
void cStageSelectScene::SelectWorld(int nWorld) {
    recProgress.SetStageName(MakeWorldStageName(nWorld), 0, 0, 0);
    if (nRankingSwitch) recRanking.LoadFor(GetGameState().m_nGameMode, recProgress.m_strStageFile, 0, 0, 0);
}

void cStageSelectScene::Init() {
    RequestSceneBgm(2);
    m_bDisplay = LoadSceneImages({IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
    Cursor_Menu.Reset();
    m_nWorldCount = GetSelectWorldCount();
    // The remembered row and top are clamped to the worlds open now, and the cursor's draw Y
    // follows the row's place under the top: row 12 under top 5 is drawn at 160 + 32 * 7 = 384.
    Cursor_Menu.Cur().nY = std::clamp(nStageSelectRow, 0, m_nWorldCount - 1);
    m_nTop = std::clamp(nStageSelectTop, 0, std::max(0, m_nWorldCount - 1));
    Cursor_Menu.Cur().nDrawX = 32;
    Cursor_Menu.Cur().nDrawY = 160 + 32 * (Cursor_Menu.Cur().nY - m_nTop);
    SelectWorld(Cursor_Menu.Cur().nY + 1);
    // Without the list surface the scene runs undrawn, and the host is asked to close with an
    // error.
    if (m_bDisplay && !DDCreateSurface(&m_sdList, 640, 480, 1, 1, 0, nullptr, 0)) {
        GetFrontEndHost().RequestErrorClose();
        m_bDisplay = false;
    }
    DrawList();
}

// Paints the heading, total score, high score caption, up to ten world rows from m_nTop and, in
// rank view, the ranking, all into m_sdList.
void cStageSelectScene::DrawList() {
    if (!m_bDisplay) return;
    DDClear(&m_sdList, 0);
    cFont& large = aFont[2];
    cFont& font = aFont[1];
    large.DrawWindow(&m_sdList, 1, 1, 638, 478);
    const char* pszHead = recSystem.m_vTitleMenu.IsValid(TITLEMENU_CHALLENGE_ENTRY)
                              ? recSystem.m_vTitleMenu.At(TITLEMENU_CHALLENGE_ENTRY).m_strText.c_str()
                              : "";
    // The heading is centred at 16 per counted character.
    large.DrawText(&m_sdList, 320 - 16 * GetCharCount(pszHead), 32, pszHead);
    if (recSystem.m_bChallengeTotalScore && recProgress.m_nTotalScore > 0) {
        std::string s = FormatBounded(5120, "%s%d", recSystem.GetSysText(SYSTEXT_TOTALSCORE), recProgress.m_nTotalScore);
        font.DrawText(&m_sdList, 320 - 8 * GetCharCount(s.c_str()), 88, s.c_str());
    }
    if (!recProgress.m_bRankView && recSystem.m_bChallengeHighScore)
        large.Printf(&m_sdList, 32, 128, "         %s", recSystem.GetSysText(SYSTEXT_HIGHSCORE));
    int nChars = GetCharCount(recSystem.GetSysText(SYSTEXT_WORLD));
    int nRows = std::min(10, m_nWorldCount - m_nTop);
    for (int i = 0; i < nRows; i++) {
        int w = m_nTop + i, y = 160 + 32 * i;
        large.Printf(&m_sdList, 64, y, "%s%d", recSystem.GetSysText(SYSTEXT_WORLD), w + 1);
        const cChkVector<cIntPair>& v = recProgress.m_vWorldResult;
        // A world counts as cleared when the first value of its result pair is nonzero, and the
        // second value is the high score shown. The marker sits past the world label: a
        // 5-character label puts it at 32 * 9 = 288.
        bool bCleared = v.IsValid(w) && v.At(w).m_nFirst != 0;
        if (bCleared)
            DDBlt(&m_sdList, 32 * (nChars + 4), y, 32, 32, &Off_Img[IMAGE_SLOT_ACCESSORY], 96, 0, DDBLT_KEY);
        if (recSystem.m_bChallengeHighScore)
            large.Printf(&m_sdList, 32 * nChars + 192, y, "%d", v.IsValid(w) ? v.At(w).m_nSecond : 0);
    }
    if (recSystem.IsRankingOn(GAMEMODE_CHALLENGE) && recProgress.m_bRankView)
        DrawRanking(&m_sdList, StageSelectRankPos[0], StageSelectRankPos[1], recRanking, recProgress.m_nRankKind, -1,
                    GetGameState().m_nGameMode);
}

void cStageSelectScene::DrawFrame() {
    if (!m_bDisplay) return;
    // A lost surface is repainted before it is copied.
    if (m_sdList.bLost) DrawList();
    DDBlt(&BackBuffer, 0, 0, 640, 480, &m_sdList, 0, 0, DDBLT_NOKEY);
    GetFrontEndHost().AnimateSystemColor();
}

void cStageSelectScene::FadeIn() {
    // In palette mode the list is repainted on every fade frame.
    if (GetFrontEndHost().IsPaletteMode()) DrawList();
    DrawFrame();
    if (SceneFadeIn()) m_nState = SELECTSTATE_SELECT;
}

void cStageSelectScene::FadeOut() {
    if (SceneFadeOut()) CommitSceneSwitch(SCENE_STAGESELECT, SCENE_STAGESELECT);
}

void cStageSelectScene::StateSelect() {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    m_nRows = std::min(10, m_nWorldCount - m_nTop);
    // Up to 10 rows of all worlds are visible, 32 apart from y 160.
    Cursor_Menu.MoveList(in.m_wDir, 1, &m_nTop, 160, 32, 32, std::min(10, m_nWorldCount), m_nWorldCount, 1);
    PlayCursorSE(in.m_wDir, 3, 0);
    int nRow = Cursor_Menu.Cur().nY;
    // Any direction press, whether the cursor moved or not, selects the world of the current row
    // again and repaints.
    if (in.m_wDir & (KEYDIR_LEFT | KEYDIR_RIGHT | KEYDIR_UP | KEYDIR_DOWN)) {
        SelectWorld(nRow + 1);
        DrawList();
    }
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        cPlayStart start = cPlayStart::Challenge(nRow + 1);
        // A stage that fails to load gives the error sound and a message naming the file, and the
        // select stays open.
        if (!start.Load()) {
            host.PlaySystemSound(3);
            host.ErrorBox(FormatBounded(5120, "ステージファイル %s が読み込めません！", start.File().c_str()).c_str());
            return;
        }
        host.PlaySystemSound(1);
        // Begin sets the challenge mode and progress for world nRow + 1 before the scene fades to
        // play.
        start.Begin();
        nStageSelectRow = nRow;
        nStageSelectTop = m_nTop;
        g.m_nNextScene = SCENE_PLAY;
        g.m_nBeforeScene = SCENE_STAGESELECT;
        m_nState = SELECTSTATE_FADEOUT;
        return;
    }
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(2);
        g.m_nNextScene = SCENE_TITLE;
        g.m_nBeforeScene = SCENE_STAGESELECT;
        m_nState = SELECTSTATE_FADEOUT;
        return;
    }
    if (in.m_wButton & BUTTON_RANKVIEW) {
        if (recSystem.IsRankingOn(GAMEMODE_CHALLENGE)) {
            host.PlaySystemSound(6);
            recProgress.m_bRankView = !recProgress.m_bRankView;
            DrawList();
        } else {
            // With ranking off, the rank view is held off.
            recProgress.m_bRankView = 0;
        }
    }
    if ((in.m_wButton & BUTTON_RANKKIND) && recSystem.IsRankingOn(GAMEMODE_CHALLENGE)) {
        // The kind steps only when there are two or more kinds; the list is repainted either way.
        if (recSystem.CountRankingKinds(g.m_nGameMode) >= 2) {
            host.PlaySystemSound(6);
            recProgress.StepRankKind(g.m_nGameMode, 1);
        }
        DrawList();
    }
    DrawFrame();
    if (m_bDisplay) {
        const CURSORPOS& c = Cursor_Menu.Cur();
        // Draws the 32x32 cursor from accessory source x 0, over the copied list.
        DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 32, 32, &Off_Img[IMAGE_SLOT_ACCESSORY], 0, 0, DDBLT_KEY);
    }
}
