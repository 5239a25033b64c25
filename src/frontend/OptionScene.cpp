/*
 * Runs the option menu scene: it fades in, lists the enabled option rows, lets the player step a
 * value up or down or open the name dialog, and on leaving it fades out, saves recOption and
 * returns to the title. Init builds m_vEntry, the option ids shown, from the project's option
 * menu, reading either of two stored menu layouts through OptionMenuIndex and OptionMenuLabel. The
 * list (m_nSub 1) and value editing (m_nSub 2) share Cursor_Menu: editing pushes a cursor level
 * and pops it on leaving. Each edit is applied at once through ApplyOptionSideEffect and redrawn
 * on m_sdOption; cancel restores the value saved on entry.
 */
#include "frontend/OptionScene.h"

#include <algorithm>
#include <string>

#include "foundation/InputState.h"
#include "foundation/Log.h"
#include "foundation/Text.h"
#include "frontend/FrontEndHost.h"
#include "frontend/Option.h"
#include "frontend/SceneCommon.h"
#include "graphics/DDBlt.h"
#include "graphics/DDCreate.h"
#include "graphics/ImageSurfaces.h"
#include "project/Cursor.h"
#include "project/GameFonts.h"
#include "project/GameState.h"
#include "project/PlayerFiles.h"
#include "project/ProjectContext.h"
#include "project/SystemData.h"
#include "sound/WaveSound.h"

namespace {

// Projects store the option menu in one of two layouts. Ours has one entry
// (label and enabled flag) per id, the palette first ("パレット", "BGM",
// ..., "もどる"). The older one starts at the music row and leaves its sixth
// label empty ("BGM", "SE", ..., "もどる", ""): there each row from the
// music on is the entry one before its id, and the palette row, which has
// no label of its own, is the sixth entry (its flag, and our label).
bool IsOlderOptionMenu(const cChkVector<cCmd>& menu) {
    // The older layout is recognised by an empty label at the back row's position.
    return menu.size() > OPTIONID_BACK && menu.At(OPTIONID_BACK).m_strText.empty();
}

// The menu entry that holds an option id's label and enabled flag.
int OptionMenuIndex(const cChkVector<cCmd>& menu, int nId) {
    // Ids past the back row are placed the same in both layouts.
    if (!IsOlderOptionMenu(menu) || nId > OPTIONID_BACK) return nId;
    return nId == OPTIONID_PALETTE ? OPTIONID_BACK : nId - 1;
}

// Empty when the mapped entry is missing, so a short menu draws a blank label rather than failing.
std::string OptionMenuLabel(const cChkVector<cCmd>& menu, int nId) {
    if (IsOlderOptionMenu(menu) && nId == OPTIONID_PALETTE) return "パレット";
    const int n = OptionMenuIndex(menu, nId);
    return menu.IsValid(n) ? menu.At(n).m_strText : std::string();
}

constexpr int TITLEMENU_OPTION_ENTRY = 5;
const char* const pszOptionFile = "user_data\\Option.dat";

// The value edited by an id and its range.
struct OPTIONVALUE {
    int32_t cOption::*pMember;
    int nMax;
};
// Indexed by the option id itself in StateList, so the ids from palette to ranking mode must run 0
// to 3 in this order; the minimum of each is 0.
const OPTIONVALUE atblValue[4] = {
    {&cOption::m_nPaletteVariant, OPTION_PALETTE_VARIANTS - 1},
    {&cOption::m_bBgm, 1},
    {&cOption::m_nVolume, OPTION_VOLUME_STEPS - 1},
    {&cOption::m_nRankingMode, OPTION_RANKING_MODES - 1},
};

std::string ValueText(int nId) {
    switch (nId) {
    case OPTIONID_PALETTE: return FormatBounded(64, "%d", recOption.m_nPaletteVariant);
    case OPTIONID_BGM: return recOption.m_bBgm ? "ON" : "OFF";
    case OPTIONID_VOLUME: return FormatBounded(64, "%d", recOption.m_nVolume);
    case OPTIONID_RANKMODE:
        // A ranking mode with no text in the system data shows as blank.
        return recSystem.m_vRankingModeText.IsValid(recOption.m_nRankingMode)
                   ? recSystem.m_vRankingModeText.At(recOption.m_nRankingMode)
                   : std::string();
    case OPTIONID_NAME: return recOption.m_strName;
    default: return std::string();
    }
}

}  // namespace

// Only the palette and the volume take effect while editing; other ids change nothing until the
// option is used elsewhere. A volume change is applied to every buffer of every loaded sound.
void ApplyOptionSideEffect(int nId) {
    if (nId == OPTIONID_PALETTE) {
        GetFrontEndHost().LoadHbtPalette(recOption.m_nPaletteVariant);
    } else if (nId == OPTIONID_VOLUME) {
        int nVolume = GetOptionVolume(recOption.m_nVolume);
        for (SOUNDDATA& s : vecWave)
            for (int i = 0; i < static_cast<int>(s.lpBuffers.size()); i++) DS_SetVolume(&s, i, nVolume, 0);
    }
}

cOptionScene::cOptionScene() { m_nState = -1; }

cOptionScene::~cOptionScene() {
    DDReleaseSurface(&m_sdOption);
    ReleaseSceneImages({IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
}

void cOptionScene::Run() { RunFrontEnd(MENU_BUTTON_DECIDE | MENU_BUTTON_CANCEL); }

void cOptionScene::RunState(int nState) {
    switch (nState) {
    case OPTIONSTATE_FADEIN: FadeIn(); break;
    case OPTIONSTATE_LIST: StateList(); break;
    case OPTIONSTATE_FADEOUT: FadeOut(); break;
    default: break;
    }
}

void cOptionScene::Init() {
    RequestSceneBgm(3);
    m_bDisplay = LoadSceneImages({IMAGE_SLOT_ACCESSORY, IMAGE_SLOT_WINDOW});
    Cursor_Menu.Reset();
    m_vEntry.clear();
    const cChkVector<cCmd>& menu = recSystem.m_vOptionMenu;
    for (int nId = 0; nId < static_cast<int>(menu.size()); nId++)
        if (menu.At(OptionMenuIndex(menu, nId)).m_bEnable) m_vEntry.push_back(nId);
    // With nothing enabled the palette row is listed alone, so the cursor always has a row and
    // m_nEntryCount is at least 1.
    if (m_vEntry.empty()) m_vEntry.push_back(OPTIONID_PALETTE);
    m_nEntryCount = static_cast<int>(m_vEntry.size());
    // Without the surface the scene cannot draw: the run is closed as an error and every later
    // drawing step returns early.
    if (m_bDisplay && !DDCreateSurface(&m_sdOption, 640, 480, 1, 1, 0, nullptr, 0)) {
        GetFrontEndHost().RequestErrorClose();
        m_bDisplay = false;
    }
    DrawOptions();
    m_nSub = 0;
}

void cOptionScene::DrawOptions() {
    if (!m_bDisplay) return;
    DDClear(&m_sdOption, 0);
    cFont& large = aFont[2];
    cFont& font = aFont[1];
    large.DrawWindow(&m_sdOption, 1, 1, 638, 478);
    const char* pszHead = recSystem.m_vTitleMenu.IsValid(TITLEMENU_OPTION_ENTRY)
                              ? recSystem.m_vTitleMenu.At(TITLEMENU_OPTION_ENTRY).m_strText.c_str()
                              : "";
    // Centres the heading on x 320 when each glyph of the large font is 32 pixels wide.
    large.DrawText(&m_sdOption, 320 - 16 * GetCharCount(pszHead), 32, pszHead);
    for (int i = 0; i < m_nEntryCount; i++) {
        int nId = m_vEntry[i], y = 96 + 16 * i;
        font.DrawText(&m_sdOption, 64, y, RowLabel(i).c_str());
        std::string strValue = RowValue(i);
        // The player's name is drawn with symbol letters off so its characters show as typed; the
        // flag is turned back on afterwards.
        bool bPlain = nId == OPTIONID_NAME && recSystem.m_bSymbolLetters;
        if (bPlain) font.m_bSymbolLetters = 0;
        font.DrawText(&m_sdOption, 208, y, strValue.c_str());
        if (bPlain) font.m_bSymbolLetters = 1;
    }
}

std::string cOptionScene::RowLabel(int nRow) const {
    if (nRow < 0 || nRow >= static_cast<int>(m_vEntry.size())) return std::string();
    return OptionMenuLabel(recSystem.m_vOptionMenu, m_vEntry[static_cast<size_t>(nRow)]);
}

std::string cOptionScene::RowValue(int nRow) const {
    if (nRow < 0 || nRow >= static_cast<int>(m_vEntry.size())) return std::string();
    return ValueText(m_vEntry[static_cast<size_t>(nRow)]);
}

void cOptionScene::DrawFrame() {
    if (!m_bDisplay) return;
    // A lost surface has dropped its contents, so the whole list is drawn again before the copy.
    if (m_sdOption.bLost) DrawOptions();
    DDBlt(&BackBuffer, 0, 0, 640, 480, &m_sdOption, 0, 0, DDBLT_NOKEY);
    GetFrontEndHost().AnimateSystemColor();
}

void cOptionScene::FadeIn() {
    // In palette mode the work surface is redrawn every frame of the fade.
    if (GetFrontEndHost().IsPaletteMode()) DrawOptions();
    DrawFrame();
    if (SceneFadeIn()) m_nState = OPTIONSTATE_LIST;
}

void cOptionScene::FadeOut() {
    // Nothing below runs until the fade has finished.
    if (!SceneFadeOut()) return;
    DDClear(&BackBuffer, 16);
    GetFrontEndHost().ApplyBgmOption();
    // The save runs on every exit, whether or not a value changed.
    if (!recOption.SaveFile(pszOptionFile)) {
        // The settings stay in force for this run; the player must know they were not kept.
        WriteReport("%s", SaveFailureText(pszOptionFile).c_str());
        GetFrontEndHost().ErrorBox(SaveFailureText(pszOptionFile).c_str());
    }
    Cursor_Menu.Reset();
    cGameState& g = GetGameState();
    g.m_nBeforeScene = SCENE_OPTION;
    // The next scene was chosen by the back row or cancel in StateList.
    g.m_nScene = g.m_nNextScene;
}

// Steps are summed in 64 bits and wrap over the range: with BGM at 1 and a range 0 to 1, 1 + 1 = 2
// is above the maximum and becomes 0; a stored 2147483647 plus 1 also wraps to the minimum instead
// of overflowing.
void cOptionScene::Edit(int nDelta) {
    // A stored value far out of the range (Option.dat keeps what it holds)
    // steps without overflow and wraps like any other.
    const int64_t v = static_cast<int64_t>(*m_pValue) + nDelta;
    *m_pValue = v < m_nMin ? m_nMax : v > m_nMax ? m_nMin : static_cast<int32_t>(v);
    ApplyOptionSideEffect(m_nEditId);
    DrawOptions();
}

void cOptionScene::StateList() {
    cInputState& in = GetMenuInput();
    cGameState& g = GetGameState();
    IFrontEndHost& host = GetFrontEndHost();
    // m_nSub 0 places the cursor on the first row once per entry into the list.
    if (m_nSub == 0) {
        Cursor_Menu.Cur() = CURSORPOS();
        Cursor_Menu.Cur().nDrawX = 48;
        Cursor_Menu.Cur().nDrawY = 96;
        m_nSub = 1;
    }
    if (m_nSub == 1) {
        Cursor_Menu.Move(in.m_wDir, 48, 96, 0, 16, 1, m_nEntryCount);
        PlayCursorSE(in.m_wDir, 2, 0);
        if (in.m_wButton & MENU_BUTTON_DECIDE) {
            host.PlaySystemSound(1);
            // Clamped so a cursor row outside the list still picks a listed id.
            int nId = m_vEntry[std::clamp(Cursor_Menu.Cur().nY, 0, m_nEntryCount - 1)];
            if (nId >= OPTIONID_PALETTE && nId <= OPTIONID_RANKMODE) {
                m_nEditId = nId;
                m_pValue = &(recOption.*atblValue[nId].pMember);
                m_nMin = 0;
                m_nMax = atblValue[nId].nMax;
                // Kept so cancel can restore the value and undo its side effect.
                m_nBefore = *m_pValue;
                Cursor_Menu.Push(0);
                m_nSub = 2;
            } else if (nId == OPTIONID_NAME) {
                // The dialog changes recOption's name, so the list is redrawn whatever it answers.
                host.RequestNameEntry();
                DrawOptions();
            } else if (nId == OPTIONID_BACK) {
                g.m_nNextScene = SCENE_TITLE;
                m_nSub = 0;
                m_nState = OPTIONSTATE_FADEOUT;
            }
            return;
        }
        if (in.m_wButton & MENU_BUTTON_CANCEL) {
            host.PlaySystemSound(2);
            g.m_nNextScene = SCENE_TITLE;
            m_nSub = 0;
            m_nState = OPTIONSTATE_FADEOUT;
            return;
        }
        DrawFrame();
        if (m_bDisplay) {
            const CURSORPOS& c = Cursor_Menu.Cur();
            // The cursor glyph is taken from the accessory image at x 64.
            DDBlt(&BackBuffer, c.nDrawX, c.nDrawY, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 64, 0, DDBLT_KEY);
        }
        return;
    }
    // Editing a value: up adds, down subtracts, wrapping over the range.
    if (in.m_wDir & KEYDIR_UP) Edit(1);
    else if (in.m_wDir & KEYDIR_DOWN) Edit(-1);
    PlayCursorSE(in.m_wDir, 2, 0);
    if (in.m_wButton & MENU_BUTTON_DECIDE) {
        host.PlaySystemSound(1);
        Cursor_Menu.Pop(1);
        m_nSub = 1;
        return;
    }
    if (in.m_wButton & MENU_BUTTON_CANCEL) {
        host.PlaySystemSound(2);
        *m_pValue = m_nBefore;
        ApplyOptionSideEffect(m_nEditId);
        Cursor_Menu.Pop(1);
        m_nSub = 1;
        DrawOptions();
        return;
    }
    DrawFrame();
    if (m_bDisplay) {
        // The row under edit is the cursor level pushed when editing began; y 96, the first row,
        // is the fallback.
        const CURSORPOS* pRow = Cursor_Menu.GetBelow();
        int y = pRow ? pRow->nDrawY : 96;
        DDBlt(&BackBuffer, 48, y, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 80, 0, DDBLT_KEY);
        DDBlt(&BackBuffer, 192, y, 16, 16, &Off_Img[IMAGE_SLOT_ACCESSORY], 64, 0, DDBLT_KEY);
    }
}
