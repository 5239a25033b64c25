// At 8 bits with a palette, a scene fading in draws its work surface anew
// on every frame of the fade; at other depths it draws it once, when the
// scene starts.
#include "frontend/SceneTestBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/OptionScene.h"
#include "frontend/StageSelectScene.h"
#include "frontend/TitleScene.h"
#include "frontend/WorldMapScene.h"
#include "graphics/DDFade.h"
#include "graphics/ImageSlots.h"
#include "graphics/ImageSurfaces.h"
#include "support/ByteBuilder.h"

namespace {

class PaletteFadeIn : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The scenes' pictures, so that they draw: plain 8-bit bitmaps.
        const std::vector<uint8_t> bmp = DDBuildBmp(64, 128, 8, {0, 0xFFFFFF}, std::vector<uint32_t>(64 * 128, 1));
        for (const char* psz : {"Title", "GameMode", "Window", "Accessory", "WorldMapChip", "WorldEvent", "WorldBack"})
            ASSERT_TRUE(dir.WriteFile(std::string("bmp/") + psz + ".bmp", bmp));
        ASSERT_EQ(recWorldMap.SetSize(3, 3), 1);
        recWorldMap.m_strBackFile = "bmp\\WorldBack.bmp";
        lpImageData = Img_Data;
        nImageCount = IMAGE_SLOT_COUNT;
    }
    void TearDown() override {
        for (int n = 0; n < IMAGE_SLOT_COUNT; n++) DDReleaseSurface(&Off_Img[n]);
        lpImageData = nullptr;
        nImageCount = 0;
        SceneTest::TearDown();
    }
};

TEST_F(PaletteFadeIn, EachMenuSceneRedrawsItsSurfaceOnEveryFrameOfTheFade) {
    struct SCENECASE {
        const char* pszName;
        std::function<std::unique_ptr<cScene>()> make;
        std::function<DDSURFACEDATA*(cScene&)> surface;
    };
    const SCENECASE aScene[] = {
        {"title", [] { return std::make_unique<cTitleScene>(); },
         [](cScene& s) { return &static_cast<cTitleScene&>(s).m_sdMenu; }},
        {"world map", [] { return std::make_unique<cWorldMapScene>(); },
         [](cScene& s) { return &static_cast<cWorldMapScene&>(s).m_sdRank; }},
        {"stage select", [] { return std::make_unique<cStageSelectScene>(); },
         [](cScene& s) { return &static_cast<cStageSelectScene&>(s).m_sdList; }},
        {"options", [] { return std::make_unique<cOptionScene>(); },
         [](cScene& s) { return &static_cast<cOptionScene&>(s).m_sdOption; }},
    };
    for (const SCENECASE& c : aScene) {
        for (bool bPalette : {true, false}) {
            SCOPED_TRACE(std::string(c.pszName) + (bPalette ? ", 8 bits" : ", 32 bits"));
            fe.host.bPaletteMode = bPalette;
            DDResetFades();   // as the game's scene switch does
            std::unique_ptr<cScene> p = c.make();
            fe.Frame(*p, 0, 0);   // the start, and the first frame of the fade
            ASSERT_EQ(p->m_nState, 0);
            DDSURFACEDATA* sd = c.surface(*p);
            ASSERT_GT(sd->nWidth, 0);
            // Colour 5 is drawn by none of the scenes (each drawing of a
            // surface clears it to colour 0 and may draw a frame over it).
            DDClear(sd, 5);
            fe.Frame(*p, 0, 0);
            ASSERT_EQ(p->m_nState, 0);   // still fading in
            if (bPalette) EXPECT_NE(DDIndexAt(sd, 0, 0), 5);
            else EXPECT_EQ(DDIndexAt(sd, 0, 0), 5);
        }
    }
}

}  // namespace
