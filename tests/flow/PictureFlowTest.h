#pragma once
// A fixture for the picture commands: a 64 x 64 DirectDraw profile, plain
// bitmaps written to a folder of its own and the database's pictures
// pointing at them, and a character to run the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "play/PlayHarness.h"
#include "project/Database.h"
#include "support/DDTestSupport.h"
#include "support/TempDir.h"

class cPictureFlowTest : public ::testing::Test, public cFlowFixture {
protected:
    struct PLAINBMP {
        const char* pszName;
        int nWidth, nHeight;
    };
    // Writes each bitmap (every dot white) and makes picture i + 1 show
    // vecPictures[i]; picture 0 stays empty.
    void StartPictures(const std::vector<PLAINBMP>& vecFiles, const std::vector<std::string>& vecPictures) {
        ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 64, 64));
        for (const PLAINBMP& b : vecFiles)
            ASSERT_TRUE(dir.WriteFile(b.pszName, DDBuildBmp(b.nWidth, b.nHeight, 8, {0x000000, 0xffffff},
                                                            std::vector<uint32_t>(static_cast<size_t>(b.nWidth) * b.nHeight, 1))));
        db.m_vPicture.assign(vecPictures.size() + 1, cPicture());
        for (size_t i = 0; i < vecPictures.size(); i++) db.m_vPicture[i + 1].m_strFile = vecPictures[i];
        ctx.lpDatabase = &db;
        ctx.lpHost = &host;
        me = AddChara();
    }
    void TearDown() override {
        scene.m_lstPicture.clear();
        ctx.lpDatabase = nullptr;
        ctx.lpHost = nullptr;
        DDEnd();
    }
    cTempDir dir;
    cDatabase db;
    cRecordingPlayHost host;
    cChara* me = nullptr;
};
