// The stage set-up: the live stage put into its starting state, on the first
// entry and again on every retry, miss and replay restart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/Log.h"
#include "foundation/Saturate.h"
#include "foundation/StepHold.h"
#include "foundation/StopPoint.h"
#include "graphics/DDFade.h"
#include "graphics/DDInit.h"
#include "graphics/DDSurface.h"
#include "platform/MemoryInfo.h"
#include "play/Chara.h"
#include "play/CharaEvents.h"
#include "play/Hero.h"
#include "play/Item.h"
#include "play/PlayMap.h"
#include "play/PlayScene.h"
#include "play/PlaySetStage.h"
#include "project/AnimePatterns.h"
#include "project/Cursor.h"
#include "project/GameState.h"
#include "project/Progress.h"
#include "project/ReplayLog.h"
#include "project/SystemData.h"
#include "stage/CmdVocabulary.h"
#include "stage/Stage.h"

namespace {

int64_t g_nMapMemoryBudget = MAP_MEMORY_BUDGET;
uint64_t g_nObjectMemoryBudget = 0;   // 0: the machine's
uint64_t (*g_pfnMemoryRoom)() = nullptr;   // null: GetMemoryRoomBytes

void SetBaseAnim(cCharaBase* c) { c->m_Anim.SetPattern(c->m_bFlight ? 2 : 0, 1); }

// A character that acts out of range steps from the first frame wherever it
// is, and starts its always-firing flows there: their runs become its own.
bool StartsAtOnce(int nActRule, const cFlow& flow) {
    return nActRule == ACTRULE_WHEN_OUT && flow.m_nTrigger == TRIGGER_ALWAYS;
}

// A crowd of such characters takes all those runs in one frame: the pools'
// memory for them is made and written here, before play, instead.
void ReserveFirstStepRuns(const cObjList<cChara>& lstChara) {
    std::vector<size_t> vLists(cCmdRunList::POOLED_RUNS + 1);   // longer lists come from the heap
    size_t nArranges = 0;   // and the arrange entries they queue
    for (const auto& c : lstChara)
        for (const cFlowRun& run : c->m_vecFlowRun) {
            if (!run.m_lpFlow || !StartsAtOnce(c->m_Data.m_nActRule, *run.m_lpFlow)) continue;
            if (run.m_vecCmdRun.size() < vLists.size()) vLists[run.m_vecCmdRun.size()]++;
            for (const cEdCmd& cmd : run.m_lpFlow->m_vCmd) nArranges += cmd.CmdKind() == CMD_ARRANGE;
        }
    cCmdRunList::Reserve(vLists);
    ReserveArrangeEntries(nArranges);
}

// The stage's extents in dots bound where its objects may go. An extent
// stored smaller than the map (0 in a file written by another tool) pushes
// characters, items and goals up or back and loses the hero without a word
// in play; the report names the stage and both sizes.
void ReportShortExtents(const cStage& stage, int nWidthCells, int nHeightCells) {
    const int64_t nWidthDots = int64_t{nWidthCells} * MAP_CELL_DOTS;
    const int64_t nHeightDots = int64_t{nHeightCells} * MAP_CELL_DOTS;
    if (stage.m_nExtentX >= nWidthDots && stage.m_nExtentY >= nHeightDots) return;
    WriteReport("Stage %s stores its extents as %d x %d dots, less than its size of %lld x %lld dots: play "
                "keeps its objects within the stored extents",
                stage.m_strPath.c_str(), static_cast<int>(stage.m_nExtentX), static_cast<int>(stage.m_nExtentY),
                static_cast<long long>(nWidthDots), static_cast<long long>(nHeightDots));
}

}  // namespace

bool MapFitsBudget(int64_t nCells, int64_t nBlocks, int64_t nBudget) {
    if (nCells < 0 || nBlocks < 0 || nBudget < 0) return false;
    // Both counts are far below 2^40, so the products stay within 64 bits.
    if (nCells > (int64_t{1} << 40) || nBlocks > (int64_t{1} << 40)) return false;
    int64_t nNeed = nCells * static_cast<int64_t>(cBlockMap::CELL_BYTES) +
                    nBlocks * static_cast<int64_t>(cBlockMap::BLOCK_BYTES);
    return nNeed <= nBudget;
}

void SetMapMemoryBudget(int64_t nBytes) { g_nMapMemoryBudget = nBytes; }

int64_t PlacementCopies(int64_t nPlacements, int64_t nRepeat) {
    if (nPlacements <= 0 || nRepeat < 0) return 0;
    if (nRepeat == INT64_MAX || nPlacements > INT64_MAX / (nRepeat + 1)) return INT64_MAX;
    return nPlacements * (nRepeat + 1);
}

namespace {
// A list of commands as play holds it: as written, or as its loops make it
// (counted without making it, within the limit in force).
LOOPEXPANSION PlayedCmds(const cChkVector<cEdCmd>& v) {
    return MeasureLoopExpansion(v, LoopExpansionLimit());
}
bool HasLoops(const cChkVector<cEdCmd>& v) {
    return std::any_of(v.begin(), v.end(), [](const cEdCmd& c) { return c.CmdKind() == CMD_LOOP; });
}
}  // namespace

uint64_t PlayedCharaBytes(size_t nFlows) {
    return SaturatingAdd(sizeof(cChara) + CHARA_SETUP_EXTRA_BYTES, SaturatingMul(nFlows, sizeof(cFlowRun)));
}

uint64_t PlayedPlacementBytes(const cStage& stage) {
    uint64_t n = 0;
    // What a body of flows costs once, whatever the number of characters
    // sharing it: the command runs for each copy index (characters of
    // different copies start different runs), and a list made ready for
    // play when loops or initialisers change it (loops counted as they expand).
    std::map<const void*, int64_t> mapCopies;   // body: copies set up from it
    std::map<const void*, const cFlowList*> mapBody;
    // A list that is not shareable (changed in memory, not read) is copied
    // once for its placement's characters.
    for (const cCharaData& place : stage.m_vCharaPlace) {
        if (place.m_nOperator == 0) continue;
        const int64_t nCopies = PlacementCopies(1, place.m_nRepeat);
        n = SaturatingAdd(n, SaturatingMul(PlayedCharaBytes(place.m_vFlow.size()), static_cast<uint64_t>(nCopies)));
        // Runs each copy makes its own at its first step, and the arrange
        // entries they queue (the set-up reserves both).
        for (const cFlow& f : place.m_vFlow)
            if (StartsAtOnce(place.m_nActRule, f)) {
                const LOOPEXPANSION m = PlayedCmds(f.m_vCmd);
                if (!m.bFits) return UINT64_MAX;
                const uint64_t nFlow = SaturatingAdd(SaturatingMul(m.nCmds, sizeof(cCmdRun)),
                                                     SaturatingMul(m.nArranges, ARRANGE_ENTRY_BYTES));
                n = SaturatingAdd(n, SaturatingMul(nFlow, static_cast<uint64_t>(nCopies)));
            }
        const void* pKey = place.m_vFlow.IsShareable() ? place.m_vFlow.Body() : &place.m_vFlow;
        int64_t& nMost = mapCopies[pKey];
        nMost = std::max(nMost, nCopies);
        mapBody[pKey] = &place.m_vFlow;
    }
    for (const auto& [pKey, nCopies] : mapCopies) {
        const cFlowList& flows = *mapBody[pKey];
        uint64_t nCmds = 0, nMade = 0;
        bool bReady = false;
        for (const cFlow& f : flows) {
            // Loops counted as they expand: the commands they make, each
            // with its runs.
            const LOOPEXPANSION m = PlayedCmds(f.m_vCmd);
            if (!m.bFits) return UINT64_MAX;
            nCmds = SaturatingAdd(nCmds, m.nCmds);
            if (HasLoops(f.m_vCmd)) nMade = SaturatingAdd(nMade, m.nBytes);
            for (const cEdCmd& c : f.m_vCmd) bReady = bReady || c.CmdKind() == CMD_LOOP || c.CmdKind() == CMD_JUMP;
        }
        n = SaturatingAdd(n, SaturatingMul(SaturatingMul(nCmds, sizeof(cCmdRun)), static_cast<uint64_t>(nCopies)));
        if (bReady || !flows.IsShareable()) n = SaturatingAdd(n, SaturatingAdd(FlowListBytes(flows), nMade));
    }
    // Items: each its object (a character holding one carries a copy for
    // each of its repeat copies); a command list once per body where loops
    // change it or it is not shareable (items share their placement's
    // commands until one changes them).
    std::map<const void*, const cCmdList*> mapCmds;
    auto AddItemCmds = [&mapCmds](const cItemData& item) {
        mapCmds[item.m_vCmd.IsShareable() ? item.m_vCmd.Body() : &item.m_vCmd] = &item.m_vCmd;
    };
    const int nItems = static_cast<int>(stage.m_vItemPlace.size());
    std::vector<uint8_t> vOwned(static_cast<size_t>(nItems), 0);
    for (const cCharaData& place : stage.m_vCharaPlace) {
        const int nDrop = place.m_nOperator == 0 ? -1 : place.GetDropItem(nItems);
        if (nDrop < 0) continue;
        vOwned[static_cast<size_t>(nDrop)] = 1;
        n = SaturatingAdd(n, SaturatingMul(sizeof(cItem), static_cast<uint64_t>(PlacementCopies(1, place.m_nRepeat) + 1)));
        AddItemCmds(stage.m_vItemPlace[static_cast<size_t>(nDrop)]);
    }
    for (int i = 0; i < nItems; i++) {
        if (vOwned[static_cast<size_t>(i)]) continue;
        n = SaturatingAdd(n, sizeof(cItem));
        AddItemCmds(stage.m_vItemPlace[static_cast<size_t>(i)]);
    }
    for (const auto& [pKey, pCmds] : mapCmds) {
        const bool bLoops = HasLoops(*pCmds);
        if (bLoops) {
            const LOOPEXPANSION m = PlayedCmds(*pCmds);
            if (!m.bFits) return UINT64_MAX;
            n = SaturatingAdd(n, m.nBytes);
        }
        if (bLoops || !pCmds->IsShareable()) n = SaturatingAdd(n, CmdListBytes(*pCmds));
    }
    return n;
}

uint64_t PlayedObjectBudgetFor(uint64_t nUsableBytes) {
    // Unknown memory: the floor alone.
    if (nUsableBytes == 0) return PLAYED_OBJECT_MEMORY_BUDGET;
    const uint64_t nFloor = std::min(PLAYED_OBJECT_MEMORY_BUDGET, nUsableBytes / 2);
    return std::max(nUsableBytes / 4, nFloor);
}

uint64_t PlayedObjectMemoryBudget() {
    if (g_nObjectMemoryBudget) return g_nObjectMemoryBudget;
    // Read at every set-up: what the process holds by then (the title, the
    // fonts, the synthesiser, the stage read) is no longer there to take.
    return PlayedObjectBudgetFor(g_pfnMemoryRoom ? g_pfnMemoryRoom() : GetMemoryRoomBytes());
}

void SetMemoryRoomReader(uint64_t (*pfn)()) { g_pfnMemoryRoom = pfn; }

void SetPlayedObjectMemoryBudget(uint64_t nBytes) { g_nObjectMemoryBudget = nBytes; }

cProgress& PlayProgress() {
    cProgress* p = PlayCtx().lpProgress;
    return p ? *p : recProgress;
}

int IPlayHost::StageBgmNow() { return PlayProgress().m_nBgm; }

std::vector<int32_t> BuildShotSteps(int nSubSteps, int nTests) {
    if (nSubSteps < 1) nSubSteps = 1;
    std::vector<int32_t> v(static_cast<size_t>(nSubSteps), 0);
    // A negative count is read as 0: every sub-step.
    if (nTests <= 0) {
        v.assign(v.size(), 1);
        return v;
    }
    const double s = static_cast<double>(nSubSteps) / nTests;
    int nFlagged = 0;
    for (double p = 0; static_cast<int>(std::floor(p)) < nSubSteps; p += s) {
        int i = static_cast<int>(std::floor(p));
        if (!v[static_cast<size_t>(i)]) nFlagged++;
        v[static_cast<size_t>(i)] = 1;
    }
    if (nFlagged < nTests) v.back() = 1;
    return v;
}

void RequestStageBgm(int nBgm, int nValue) {
    cProgress& prog = PlayProgress();
    prog.m_nBgmArg = nValue;
    PlayHost().RequestBgm(nBgm, nValue, BGM_STAGE_SLOT);
    prog.m_nBgm = nBgm;
}

namespace {

// The indexes of the map's cells whose appear-once latch is set, in order.
std::vector<size_t> LatchedCells(const cBlockMap& map) {
    std::vector<size_t> v;
    for (size_t n = 0; n < map.size(); n++) {
        const cMapCell* p = map.Find(n);
        if (p && p->m_bCondLatch) v.push_back(n);
    }
    return v;
}

}  // namespace

void cPlayScene::SetStage(int bLoadStage, int bMusic) {
    WriteEC("In SetStage bLoadStage = %d", bLoadStage);
    cPlayContext& ctx = PlayCtx();
    cStage& stage = *ctx.lpStage;
    cStage& header = *ctx.lpPlayStage;
    cProgress& prog = PlayProgress();
    const cSystemData& sys = *ctx.lpSystem;
    cGameState& game = GetGameState();
    const bool bReplay = game.m_nPlayType == PLAYTYPE_REPLAY;

    // The animation and effect patterns of the database this stage plays with.
    if (ctx.lpDatabase) RebuildPatterns(*ctx.lpDatabase);

    // 1. Every object list emptied; the objects made from here on are the
    // new attempt's.
    ctx.StartAttemptSerials();
    m_nStageFrame = 0;
    m_vecGroupShot.assign(8, {});
    m_lstShot.clear();
    m_nShotMarks = 0;
    m_nClashShots = 0;
    m_vecGroupChara.assign(8, {});
    ctx.lstChara.clear();
    ctx.lstItem.clear();
    m_SharedFlows.Clear();
    m_mapGetItemCmds.clear();

    // 2. The settings play changed are put back.
    if (bLoadStage) {
        if (bReplay) {
            cStage throwaway;
            if (!LoadReplayFile(recReplayA, stage.m_strPath.c_str(), stage, throwaway, prog)) PlayHost().RequestErrorClose();
        }
        if (&stage != &header) {
            stage.CopyFields(header);
            stage.m_strText = header.m_strText;
            stage.m_vBackground = header.m_vBackground;
            stage.m_vStageVarName = header.m_vStageVarName;
            for (int i = 0; i < STAGE_ERASE_AREAS; i++) stage.m_aEraseArea[i].CopyFields(header.m_aEraseArea[i]);
            stage.m_vTallyFlag = header.m_vTallyFlag;
        }
        if (!bReplay && !sys.m_bRule827) {
            int nHero = stage.FindHero();
            if (nHero >= 0 && ctx.lpCharaDef) stage.m_vCharaPlace[nHero] = *ctx.lpCharaDef;
        }
    }

    // 3-4. The seed of this attempt.
    if (bReplay) {
        m_nSeed = recReplayA.m_nSeed;
        recReplayA.RewindPlayback();
    } else {
        m_nSeed = static_cast<int32_t>(PlayHost().MakeSeed());
        if (sys.m_bReplay) {
            recProgressB = recProgressA;
            recProgressA = prog;
            recReplayB.Copy(recReplayA);
            recReplayA.Clear();
            recReplayA.m_nSeed = m_nSeed;
        }
    }
    ctx.Random.Seed(static_cast<uint32_t>(m_nSeed));
    PlayHost().OnAttemptStart(m_nSeed);

    // 5. Carried values into the hero's placement.
    const int nHeroPlace = stage.FindHero();
    if (stage.m_bLoadCarryOver && nHeroPlace >= 0) prog.RestoreCarryOver(0, stage.m_vCharaPlace[nHeroPlace], stage);

    // 6. Music. Whether the stage's song already plays is asked of the
    // host, which sees every music request, and not read from the
    // progress's music number: that number stays what the last stage asked
    // for while the world map or the title plays its own song after it (and
    // a loaded slot or replay brings the number it was saved with), so a
    // stage whose music continues would otherwise keep the screen's song.
    const int nNow = PlayHost().StageBgmNow();
    if (bMusic) {
        if (!stage.m_bBgmContinue || nNow != stage.m_nBgm) RequestStageBgm(stage.m_nBgm, stage.m_nBgmFlag);
        else if (stage.m_nBgm == 0) RequestStageBgm(0, stage.m_nBgmFlag);
    } else if (nNow != stage.m_nBgm) {
        RequestStageBgm(stage.m_nBgm, stage.m_nBgmFlag);
    }

    // 7. The screen after the stage asks for its own music again.
    PlayHost().ClearSceneBgm();
    m_nCharaCount = m_nItemCount = m_nShotCount = 0;
    // 8.
    stage.SetJudgeLevel(stage.m_nJudgeLevel);
    const int b = stage.m_nSubStep > 0 ? stage.m_nSubStep : 1;

    // 9. The scroll axes.
    const int nWidth = stage.HasSaneSize() ? stage.m_nWidth : 1;
    const int nHeight = stage.HasSaneSize() ? stage.m_nHeight : 1;
    m_ScrollX.SetUp(0, nWidth, stage.m_nExtentX);
    m_ScrollY.SetUp(1, nHeight, stage.m_nExtentY);
    if (!m_bExtentsReported) {
        m_bExtentsReported = 1;
        ReportShortExtents(stage, nWidth, nHeight);
    }
    m_ScrollX.SetAutoSpeed(stage.m_nScrollModeX != 0, stage.m_nScrollSpeedX, stage.m_dStepFactor);
    m_ScrollY.SetAutoSpeed(stage.m_nScrollModeY != 0, stage.m_nScrollSpeedY, stage.m_dStepFactor);
    m_ScrollX.SetLimit(stage.m_nLimitLeft, stage.m_nLimitRight, stage.m_bLimitLeft, stage.m_bLimitRight);
    m_ScrollY.SetLimit(stage.m_nLimitTop, stage.m_nLimitBottom, stage.m_bLimitTop, stage.m_bLimitBottom);
    m_nRowShift = m_ScrollX.m_nShift;

    // A closing game thread gives the set-up up here, after the music's
    // start and before the map, as at every placement below.
    StopPoint();

    // 10. The map: fresh cells, then the placed blocks. The appear-once
    // latches of a retry's map carry over from the attempt before: a cell of
    // a placed block whose condition held once starts the retry latched. A
    // mend: they carry over only where no replay is recorded or played (the
    // replay function off); otherwise every set-up clears them. A replay
    // holds one attempt (its stage, its seed, its input and the progress at
    // its start) and its playback sets that attempt up on a fresh map; the
    // latches of the attempts before it are in no replay file. Kept there, a
    // cell that appeared once in the first attempt would stand from the
    // start of the second while recording and be missing in its playback:
    // the hero stands on it in one and falls in the other. The latches of
    // another stage (a first set-up, or the next stage of a chain, whatever
    // its size) or of a map of another size never carry over.
    const int64_t nCells = static_cast<int64_t>(m_ScrollY.m_nCells) * m_ScrollX.m_nPitch;
    std::vector<size_t> vLatched;
    try {
        // Refused before anything is allocated when the map would not fit
        // its budget (an allocation past it rarely fails on Linux: the
        // machine runs out instead), and so is a stage whose objects would
        // take more than their budget (the objects themselves and the flows
        // and commands they copy).
        // Loops expand within the same budget, here and in play.
        const uint64_t nObjectBudget = PlayedObjectMemoryBudget();
        SetLoopExpansionBudget(nObjectBudget);
        if (!stage.HasSaneSize() ||
            !MapFitsBudget(nCells, static_cast<int64_t>(stage.m_vBlockPlace.size()), g_nMapMemoryBudget) ||
            PlayedPlacementBytes(stage) > nObjectBudget)
            throw std::bad_alloc();
        const bool bKeepLatches = bLoadStage && !bReplay && !sys.m_bReplay && header.m_strPath == m_strLatchStage &&
                                  ctx.vecMapCell.size() == static_cast<size_t>(nCells);
        vLatched = bKeepLatches ? LatchedCells(ctx.vecMapCell) : std::vector<size_t>{};
        ctx.vecMapCell.Reset(static_cast<size_t>(nCells));
    } catch (const std::exception&) {
        ctx.vecMapCell.clear();
        PlayHost().ErrorBox("メモリ不足により、ステージの初期設定に失敗しました！");
        PlayHost().RequestErrorClose();
        WriteEC("Out SetStage");
        return;
    }
    // A closing game thread gives the set-up up at any placement (blocks,
    // characters, items) and at any character linked or fired: the scene
    // then ends without playing a frame of it.
    for (const cBlockData& blk : stage.m_vBlockPlace) {
        StopPoint();
        if (blk.m_nX < 0 || blk.m_nX >= nWidth || blk.m_nY < 0 || blk.m_nY >= nHeight) continue;
        int nIdx = MapCellIndex(blk.m_nX + MAP_MARGIN_CELLS, blk.m_nY + MAP_MARGIN_CELLS);
        if (cMapCell* p = MapCellAt(nIdx)) p->SetBlock(blk);
    }
    for (size_t n : vLatched) {
        if (cMapCell* p = ctx.vecMapCell.Find(n)) p->m_bCondLatch = 1;
    }
    m_strLatchStage = header.m_strPath;
    m_vecSummonCell.clear();
    m_bCheckDead = 0;

    // 11. The hero.
    m_nHeroCount = 1;
    ctx.vecPlayer.clear();
    cCharaData heroPlace = nHeroPlace >= 0 ? stage.m_vCharaPlace[nHeroPlace]
                                           : (ctx.lpCharaDef ? *ctx.lpCharaDef : cCharaData());
    if (prog.m_bNextStart) heroPlace.m_nDir = static_cast<uint8_t>(prog.m_nNextDir);
    ctx.vecPlayer.push_back(std::make_unique<cHero>());
    cHero* pHero = ctx.vecPlayer[0].get();
    pHero->Setup(m_nCharaCount++, &heroPlace, CellCentre(heroPlace.m_nX), CellCentre(heroPlace.m_nY), nullptr);
    if (prog.m_bNextStart) {
        heroPlace.m_nX = static_cast<int16_t>(prog.m_nNextX);
        heroPlace.m_nY = static_cast<int16_t>(prog.m_nNextY);
    }
    pHero->SetBlockPos(heroPlace.m_nX, heroPlace.m_nY, 0);
    {
        double dx = heroPlace.GetGroupShiftX(0, heroPlace.m_nDir), dy = heroPlace.GetGroupShiftY(0, heroPlace.m_nDir);
        pHero->m_dX += dx;
        pHero->m_dRight += dx;
        pHero->m_dY += dy;
        pHero->m_dBottom += dy;
    }
    if (stage.m_bLoadCarryOver) {
        int32_t nHp = pHero->m_nHp, nSp = pHero->m_nSp;
        if (prog.RestoreCarryOverExtra(0, &nHp, &nSp)) {
            pHero->m_nHp = nHp;
            pHero->m_nSp = nSp;
        }
    }
    SetBaseAnim(pHero);

    // 12. The camera on the hero.
    m_ScrollX.m_dCam = pHero->m_dX + pHero->m_nWidth / 2 - 320;
    m_ScrollY.m_dCam = pHero->m_dY + pHero->m_nHeight / 2 - 240;
    m_ScrollX.Clamp();
    m_ScrollY.Clamp();
    pHero->UpdateScreenRect();

    // 13.
    m_vecStageVar.assign(PLAY_STAGE_VAR_COUNT, 0);

    // A test may hold the set-up here (foundation/StepHold.h).
    HoldAtStep("stage-placements");

    // 14. Placed characters (with the items they hold), then the free items.
    const int nItems = static_cast<int>(stage.m_vItemPlace.size());
    std::vector<uint8_t> vOwned(static_cast<size_t>(nItems), 0);
    for (const cCharaData& place : stage.m_vCharaPlace) {
        StopPoint();
        if (place.m_nOperator == 0) continue;   // a player placement
        int nDrop = place.GetDropItem(nItems);
        if (nDrop < 0) {
            PlaceChara(ctx.lstChara, place.m_nX, place.m_nY, &m_nCharaCount, place, nullptr);
            continue;
        }
        cItemData def = stage.m_vItemPlace[nDrop];
        cItem held;
        held.Setup(m_nItemCount++, def, 1);
        PlaceChara(ctx.lstChara, place.m_nX, place.m_nY, &m_nCharaCount, place, &held);
        vOwned[static_cast<size_t>(nDrop)] = 1;
    }
    for (int i = 0; i < nItems; i++) {
        StopPoint();
        if (vOwned[static_cast<size_t>(i)]) continue;
        const cItemData& it = stage.m_vItemPlace[i];
        PlaceItem(ctx.lstItem, it.m_nX, it.m_nY, &m_nItemCount, it);
    }

    ReserveFirstStepRuns(ctx.lstChara);

    // 15. The collision groups.
    auto file = [this](cCharaBase* c) {
        if (c->m_nGroup >= 0 && c->m_nGroup < 8) m_vecGroupChara[static_cast<size_t>(c->m_nGroup)].push_back(cObjRef(c));
    };
    file(pHero);
    for (auto& c : ctx.lstChara) file(c.get());

    // 16. The erase rules.
    m_bEraseChara = stage.m_aEraseArea[0].IsUsed();
    m_bEraseBlockChara = stage.m_aEraseArea[1].IsUsed();
    m_bEraseItem = stage.m_aEraseArea[2].IsUsed();

    // 17. Display objects.
    m_lstMessage.clear();
    m_lstEffect.clear();
    m_ScrEffect.Clear();
    m_ScrColor.Clear();
    m_ScrColor.m_nPrevAlpha = 255;
    m_Wait.nSpare = 0;
    m_lstPicture.clear();

    // 18-21.
    m_vecShotStep = BuildShotSteps(b, stage.m_nHitJudgeCount);
    m_nClear = 0;
    m_nModeFrame = m_nModeFrame2 = 0;
    if (stage.m_bTimeLimit) {
        m_bNoTimeLimit = 0;
        m_nTime = stage.m_nTimeLimit < 0 ? 0 : (stage.m_nTimeLimit > 999 ? 999 : stage.m_nTimeLimit);
    } else {
        m_nTime = 999;
        m_bNoTimeLimit = 1;
    }
    m_nPlayFrame = m_nPlayTime = 0;
    m_vecLinkActive.assign(LINK_GROUP_COUNT, 0);
    // No next stage asked for: neither a number nor a path (a clear asks
    // for both at once; the path of an earlier attempt's clear is not this
    // attempt's).
    m_nNextStage = 0;
    m_strNextStage.clear();
    m_nSubStep = 0;
    m_nStepTotal = 0;
    prog.m_nScore = 0;

    // 22. The checkpoint.
    if (bReplay || (PlayHost().IsTestPlay() && bFreeStageStart)) prog.ResetPlayInfo();
    prog.StoreCheckpoint();

    // 23. Input, menu cursor and the frame divider start afresh.
    if (ctx.lpInput) ctx.lpInput->Reset();
    Cursor_Menu.Reset();
    ctx.nFrameDivider = 0;

    // The backgrounds scroll from their start again; an 8-bit screen takes
    // the palette image's own colours back (a tint of the last attempt ends);
    // the stage's frame rate.
    for (cBackground& bg : stage.m_vBackground) {
        bg.m_dOffsetX = 0;
        bg.m_dOffsetY = 0;
    }
    if (!lpDTCon && nScreenBpp == 8) DDSetDisplayPalette(0, 256, aPalette);
    game.m_nFps = stage.m_nStageFps;

    // 27. Links.
    pHero->InitLinks(nullptr);
    for (auto& c : ctx.lstChara) {
        StopPoint();
        c->InitLinks(nullptr);
    }

    // 28. The trigger that runs before the stage starts.
    if (!sys.m_bRule697) UpdateActivity();
    pHero->FireEvent(EV_BEFORE_START);
    for (auto it = ctx.lstChara.begin(); it != ctx.lstChara.end();) {
        StopPoint();
        cChara* c = it->get();
        if (!sys.m_bRule697 && !c->m_bActive) {
            ++it;
            continue;
        }
        c->FireEvent(EV_BEFORE_START);
        if (c->m_bVanish) {
            it = EraseChara(it);
        } else if (c->m_nHp < 1) {
            KillChara(c);
            it = EraseChara(it);
        } else {
            ++it;
        }
    }

    // The activity pass again, the status bar, and the frame drawn straight
    // to the back buffer (a screen effect of the last attempt selected the
    // virtual one).
    UpdateActivity();
    m_bStatusBar = stage.m_bShowStatus;
    DDSetVirBackBuffer(0);
    WriteEC("Out SetStage");
}
