/*
 * Builds a stage from an ASCII map, points a play context at records the harness owns, and
 * installs that context and its own game state for the object's lifetime, then drives a play scene
 * one frame at a time. The constructor saves the process-wide game state, stage context, test-play
 * flag and free-start flag, and the destructor puts them back after dropping the scene. BuildStage
 * fills m_Stage from the map, or takes the stage given to UseStage, and copies it into the header
 * and the hero definition. SetUpBuilt then makes the scene and steps Frame until it reaches play.
 */
#include "play/PlayHarness.h"

#include <gtest/gtest.h>

#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayScene.h"
#include "project/ProjectContext.h"
#include "project/ProjectStartUp.h"

cPlayHarness::cPlayHarness(const std::vector<std::string>& vecMap) : m_vecMap(vecMap) {
    cBlockData solid;
    solid.m_nGraphic = 1;
    solid.m_nHit = 1;
    m_mapBlock['#'] = solid;
    // 'X' starts as a copy of the solid block and differs only in graphic and hit.
    cBlockData death = solid;
    death.m_nGraphic = 6;
    death.m_nHit = 2;
    m_mapBlock['X'] = death;

    m_Hero.m_strName = "hero";
    m_Hero.m_nOperator = 0;
    m_Hero.m_nGraphic = 1;
    m_Hero.m_nGraphicSheet = 1;
    m_Hero.m_nGroup = 0;
    m_Hero.m_nMaxHp = 10;
    m_Hero.m_nDropItem = -1;

    cCharaData chara;
    chara.m_strName = "chara";
    chara.m_nOperator = 1;
    chara.m_nGraphic = 1;
    chara.m_nGraphicSheet = 1;
    chara.m_nGroup = 1;
    chara.m_nMaxHp = 3;
    chara.m_nDropItem = -1;
    m_mapChara['C'] = chara;

    cItemData item;
    item.m_strName = "item";
    item.m_nGraphic = 1;
    m_mapItem['I'] = item;

    m_System.SetDefault();
    m_Progress.Reset();
    m_Progress.m_nLifeStart = m_Progress.m_nLife = 3;

    m_Ctx.lpStage = &m_Stage;
    m_Ctx.lpPlayStage = &m_Header;
    m_Ctx.lpCharaDef = &m_HeroDef;
    m_Ctx.lpSystem = &m_System;
    m_Ctx.lpProgress = &m_Progress;
    m_Ctx.lpInput = &m_Input;
    m_Ctx.lpHost = &m_Host;
    m_pScope = std::make_unique<cPlayContextScope>(m_Ctx);
    // Each saved value is restored by the destructor.
    m_bPrevTestPlay = ctxProject.m_bTestPlay;
    m_pPrevStageContext = InstallProjectContext(m_Host.bTestPlay);
    m_pPrevGame = &GetGameState();
    SetGameState(&m_Game);
    m_Game.m_nScene = SCENE_PLAY;
    m_Game.m_nBeforeScene = SCENE_TITLE;
    m_Game.m_nGameMode = GAMEMODE_FREE;
    m_Game.m_nPlayType = PLAYTYPE_FREE;
    m_Game.m_nFps = 60;
    m_Game.m_nFadeStep = 10;
    m_bPrevFreeStart = bFreeStageStart;
    bFreeStageStart = 0;
}

cPlayHarness::~cPlayHarness() {
    // The scene goes first, while the context and game state it was made on are still installed;
    // the scope is released last.
    m_pScene.reset();
    bFreeStageStart = m_bPrevFreeStart;
    // If m_Game was already current at construction, nullptr is set so no pointer to this dying
    // object stays installed.
    SetGameState(m_pPrevGame == &m_Game ? nullptr : m_pPrevGame);
    SetStageContext(m_pPrevStageContext);
    ctxProject.m_bTestPlay = m_bPrevTestPlay;
    m_pScope.reset();
}

void cPlayHarness::DefineBlock(char c, const cBlockData& block) { m_mapBlock[c] = block; }
void cPlayHarness::DefineChara(char c, const cCharaData& chara) { m_mapChara[c] = chara; }
void cPlayHarness::DefineItem(char c, const cItemData& item) { m_mapItem[c] = item; }

void cPlayHarness::UseStage(const cStage& stage) {
    m_Stage = stage;
    m_bOwnStage = true;
}

void cPlayHarness::BuildStage() {
    if (m_bOwnStage) {
        // A stage from UseStage keeps its lists; only its judge level is reapplied, and the hero
        // definition is copied only when FindHero returns an index of zero or more.
        m_Stage.SetJudgeLevel(m_Stage.m_nJudgeLevel);
        m_Header = m_Stage;
        const int nHero = m_Stage.FindHero();
        if (nHero >= 0) m_HeroDef = m_Stage.m_vCharaPlace[nHero];
        return;
    }
    // Width comes from row 0; a shorter row is read to its own end and a longer one is cut at w.
    // An empty map gives a 0 by 0 stage.
    const int h = static_cast<int>(m_vecMap.size());
    const int w = h ? static_cast<int>(m_vecMap[0].size()) : 0;
    // Settings a test has set stay; the map's contents are laid anew.
    if (m_Stage.m_nWidth == 0) {
        m_Stage.SetDefault();
        m_Stage.m_bShowStartBanner = 0;
        m_Stage.m_bShowStartBanner2 = 0;
    }
    m_Stage.SetSize(w, h);
    m_Stage.m_vBlockPlace.clear();
    m_Stage.m_vCharaPlace.clear();
    m_Stage.m_vItemPlace.clear();
    // Each palette restarts with a single default entry.
    m_Stage.m_vBlockPalette.assign(1, cBlockData());
    m_Stage.m_vCharaPalette.assign(1, cCharaData());
    m_Stage.m_vItemPalette.assign(1, cItemData());
    bool bHero = false;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w && x < static_cast<int>(m_vecMap[y].size()); x++) {
            const char c = m_vecMap[y][x];
            // The lambda returns a copy of the record with the map cell stamped on it; 'C' in row
            // 2, column 5 gives m_nX 5 and m_nY 2.
            auto place = [&](auto rec) {
                rec.m_nX = static_cast<int16_t>(x);
                rec.m_nY = static_cast<int16_t>(y);
                return rec;
            };
            // 'H' is tested before the letter maps, so defining 'H' elsewhere has no effect;
            // letters in no map, such as '.', place nothing.
            if (c == 'H') {
                // The hero's placement goes first in the list.
                m_Stage.m_vCharaPlace.insert(m_Stage.m_vCharaPlace.begin(), place(m_Hero));
                bHero = true;
            } else if (m_mapBlock.count(c)) {
                m_Stage.m_vBlockPlace.push_back(place(m_mapBlock[c]));
            } else if (m_mapChara.count(c)) {
                m_Stage.m_vCharaPlace.push_back(place(m_mapChara[c]));
            } else if (m_mapItem.count(c)) {
                m_Stage.m_vItemPlace.push_back(place(m_mapItem[c]));
            }
        }
    }
    // Without an 'H', the hero template goes in at its own coordinates, so index 0 is the hero
    // either way.
    if (!bHero) m_Stage.m_vCharaPlace.insert(m_Stage.m_vCharaPlace.begin(), m_Hero);
    m_Stage.SetJudgeLevel(m_Stage.m_nJudgeLevel);
    m_Header = m_Stage;
    m_HeroDef = m_Stage.m_vCharaPlace[0];
}

void cPlayHarness::SetUp() {
    BuildStage();
    SetUpBuilt();
}

void cPlayHarness::SetUpBuilt() {
    // As the game's start-up does, from the same switch as the host's answer.
    InstallProjectContext(m_Host.bTestPlay);
    m_pScene.reset();
    m_pScene = std::make_unique<cPlayScene>();
    // The loop stops as soon as play starts; if 400 frames pass first, the assertion fails the
    // test and returns.
    for (int i = 0; i < 400 && m_pScene->m_nState != PLAYSTATE_PLAY; i++) Frame();
    ASSERT_EQ(m_pScene->m_nState, PLAYSTATE_PLAY) << "the scene did not reach play";
}

void cPlayHarness::Hold(int16_t wDir, int16_t wButton) {
    m_wDir = wDir;
    m_wButton = wButton;
}

void cPlayHarness::Frame() {
    m_Input.m_wDir = m_wDir;
    m_Input.m_wButton = m_wButton;
    // All three input fields come from the held words, so a Hold takes effect on the next Frame.
    m_Input.m_nDirCode = GetDirCode(m_wDir);
    m_pScene->Run();
}

void cPlayHarness::Frames(int n) {
    for (int i = 0; i < n; i++) Frame();
}

// at(0) throws if the context holds no player.
cHero& cPlayHarness::Hero() { return *m_Ctx.vecPlayer.at(0); }

void cPlayHarness::PutFirstItemOnHero() {
    // The item list must hold at least one item.
    cItem& it = *m_Ctx.lstItem.front();
    it.m_dX = Hero().m_dX;
    it.m_dY = Hero().m_dY;
    it.ClampPosX(2);
    it.ClampPosY(2);
}
