// The project's stage context: the common palette is the project's, the
// stage palette is the stage being played as the installed ILiveStage names
// it, and a reader on another thread sees the stage it reads in front of it.
#include <gtest/gtest.h>

#include <thread>

#include "project/ProjectContext.h"
#include "stage/CommonPalette.h"
#include "stage/Stage.h"

namespace {

class cFixedLiveStage : public ILiveStage {
public:
    const cStage* GetLiveStage() const override { return pStage; }
    const cStage* pStage = nullptr;
};

// Installs a live stage for a test and puts back the one installed before.
class cLiveStageScope {
public:
    explicit cLiveStageScope(const ILiveStage& live) : m_pPrev(SetLiveStage(&live)) {}
    ~cLiveStageScope() { SetLiveStage(m_pPrev); }

private:
    const ILiveStage* m_pPrev;
};

// A stage whose palettes have nBlocks, nCharas and nItems entries.
cStage StageWith(int nBlocks, int nCharas, int nItems) {
    cStage st;
    st.m_vBlockPalette.resize(static_cast<size_t>(nBlocks));
    st.m_vCharaPalette.resize(static_cast<size_t>(nCharas));
    st.m_vItemPalette.resize(static_cast<size_t>(nItems));
    return st;
}

TEST(ProjectContext, EachSelectorAnswersItsPalette) {
    cCommonPalette common;
    common.m_vBlockPalette.resize(2);
    common.m_vCharaPalette.resize(3);
    common.m_vItemPalette.resize(4);
    const cStage stage = StageWith(5, 6, 7);
    cFixedLiveStage live;
    live.pStage = &stage;
    cLiveStageScope liveScope(live);
    cProjectContext ctx;
    ctx.SetCommonPalette(&common);
    struct CASE {
        int nType;
        const void *pBlock, *pChara, *pItem;
    } const cases[] = {
        {PALETTE_NONE, nullptr, nullptr, nullptr},
        {PALETTE_COMMON, &common.m_vBlockPalette, &common.m_vCharaPalette, &common.m_vItemPalette},
        {PALETTE_STAGE, &stage.m_vBlockPalette, &stage.m_vCharaPalette, &stage.m_vItemPalette},
        {3, nullptr, nullptr, nullptr},
        {-1, nullptr, nullptr, nullptr},
    };
    for (const CASE& k : cases) {
        SCOPED_TRACE(k.nType);
        EXPECT_EQ(static_cast<const void*>(ctx.BlockPalette(k.nType)), k.pBlock);
        EXPECT_EQ(static_cast<const void*>(ctx.CharaPalette(k.nType)), k.pChara);
        EXPECT_EQ(static_cast<const void*>(ctx.ItemPalette(k.nType)), k.pItem);
    }
    EXPECT_EQ(ctx.ItemPaletteSize(PALETTE_STAGE), 7);
    EXPECT_EQ(ctx.BlockPaletteSize(PALETTE_STAGE), 5);
}

// The stage palette follows the stage being played; with none, there is none.
TEST(ProjectContext, TheStagePaletteFollowsTheLiveStage) {
    const cStage a = StageWith(1, 1, 2), b = StageWith(1, 1, 5);
    cFixedLiveStage live;
    cLiveStageScope liveScope(live);
    cProjectContext ctx;
    live.pStage = &a;
    EXPECT_EQ(ctx.ItemPalette(PALETTE_STAGE), &a.m_vItemPalette);
    live.pStage = &b;
    EXPECT_EQ(ctx.ItemPalette(PALETTE_STAGE), &b.m_vItemPalette);
    live.pStage = nullptr;
    EXPECT_EQ(ctx.ItemPalette(PALETTE_STAGE), nullptr);
    EXPECT_EQ(ctx.ItemPaletteSize(PALETTE_STAGE), 0);
    SetLiveStage(nullptr);
    EXPECT_EQ(ctx.ItemPalette(PALETTE_STAGE), nullptr);
}

// A stage read on another thread puts its own palette in front of the
// project's context there; the playing thread still sees the live stage.
TEST(ProjectContext, AReaderOnAnotherThreadSeesItsOwnStage) {
    const cStage playing = StageWith(1, 1, 3), reading = StageWith(1, 1, 9);
    cFixedLiveStage live;
    live.pStage = &playing;
    cLiveStageScope liveScope(live);
    cProjectContext ctx;
    cStageContext* pPrev = SetStageContext(&ctx);
    const cChkVector<cItemData>* pSeen = nullptr;
    std::thread reader([&] {
        cPaletteContext own(GetStageContext());
        own.SetPalette(PALETTE_STAGE, reading);
        cStageContextScope scope(own);
        pSeen = GetStageContext().ItemPalette(PALETTE_STAGE);
    });
    reader.join();
    EXPECT_EQ(pSeen, &reading.m_vItemPalette);
    EXPECT_EQ(GetStageContext().ItemPalette(PALETTE_STAGE), &playing.m_vItemPalette);
    SetStageContext(pPrev);
}

}  // namespace
