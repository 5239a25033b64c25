// The show-picture command with a picture id: the picture of that id leaves
// the list before the new file is loaded, so a file that cannot be loaded
// leaves neither picture (the player is told); a new picture takes the old
// one's place in the list and keeps its surface when it shows the same file.
#include <gtest/gtest.h>

#include <vector>

#include "PictureFlowTest.h"
#include "play/EffectAnime.h"
#include "play/PlayHarness.h"
#include "play/WaitHost.h"
#include "project/Database.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

namespace {

class ShowPicture : public cPictureFlowTest {
protected:
    void SetUp() override { StartPictures({{"a.bmp", 8, 6}, {"b.bmp", 10, 4}}, {"a.bmp", "b.bmp", "missing.bmp"}); }
    // Picture n, shown with id nId until the stage ends, nOffX dots right
    // of the screen centre.
    void Show(int nPicture, int nId, int nOffX = 0) {
        cEdCmd c = MakeCmd(CMD_PICTURE, {{0, nPicture}, {4, nOffX}, {7, 100}, {8, 1}, {12, 1}, {13, nId}});
        Exec(me, c);
    }
    // The list as (picture, id, offset) triples.
    std::vector<std::vector<int>> List() const {
        std::vector<std::vector<int>> v;
        for (const auto& p : scene.m_lstPicture) v.push_back({p->m_nPicture, p->m_nPictureId, p->m_nOffX});
        return v;
    }
};

TEST_F(ShowPicture, ThePictureOfTheIdGoesBeforeTheLoad) {
    Show(1, 3);
    Show(2, 7);
    // Id 3 again: the new picture stands where the old one stood.
    Show(2, 3, 5);
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{2, 3, 5}, {2, 7, 0}}));
    EXPECT_EQ(scene.m_lstPicture.front()->m_nWidth, 10);
    // A file that cannot be loaded: the box, and id 3 is gone.
    Show(3, 3);
    ASSERT_EQ(host.vecError.size(), 1u);
    EXPECT_EQ(host.vecError[0], "missing.bmp 読み込み失敗！");
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{2, 7, 0}}));
    // A missing file under a new id leaves the list alone.
    Show(3, 9);
    EXPECT_EQ(host.vecError.size(), 2u);
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{2, 7, 0}}));
}

TEST_F(ShowPicture, TheSameFileKeepsItsSurface) {
    Show(2, 7);
    const DDSURFACEDATA* pFirst = scene.m_lstPicture.front()->m_lpSurface.get();
    ASSERT_NE(pFirst, nullptr);
    Show(2, 7, 4);
    ASSERT_EQ(scene.m_lstPicture.size(), 1u);
    EXPECT_EQ(scene.m_lstPicture.front()->m_lpSurface.get(), pFirst);
    EXPECT_EQ(scene.m_lstPicture.front()->m_nOffX, 4);
}

// "Stop the game" (the count-while-frozen flag) makes the command wait for a
// timed picture: 5 tenths are 30 frames, and the frame that ends the wait.
// "Fixed on the screen" is another flag and waits for nothing.
TEST_F(ShowPicture, StopTheGameWaitsForATimedPicture) {
    struct CASE {
        int bStop, bFixed, nFrames;
    } const cases[] = {{1, 0, 31}, {0, 1, 0}, {1, 1, 31}, {0, 0, 0}};
    for (const CASE& k : cases) {
        cWaitHost wait(ctx.Input);
        ctx.lpHost = &wait;
        cEdCmd c = MakeCmd(CMD_PICTURE, {{0, 1}, {7, 100}, {8, 2}, {9, 5}, {10, k.bStop}, {11, k.bFixed}});
        Exec(me, c);
        EXPECT_EQ(wait.nFrames, k.nFrames) << "stop " << k.bStop << ", fixed " << k.bFixed;
        ctx.lpHost = &host;
        scene.m_lstPicture.clear();
    }
}

}  // namespace
