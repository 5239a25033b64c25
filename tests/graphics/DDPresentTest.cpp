// Display set-up and release, presentation, lost surfaces and their restore,
// and the surface lists.
#include <gtest/gtest.h>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "platform/Presenter.h"
#include "support/DDTestSupport.h"
#include "support/FakeMessageBox.h"
#include "support/TempDir.h"

namespace {

// Fixture whose teardown runs after every test, so display state, host settings and the resettable
// flag set by one test never reach the next.
class DDDisplay : public testing::Test {
protected:
    void TearDown() override {
        // Releases whatever display a test left open, including ones left half set up by a failed
        // DDInit.
        DDRelease();
        // Puts back a default host display, undoing the test's changes to bFailD3D, nDDIVersion,
        // nRefreshRate, the texture caps and the description strings.
        DDGetHostDisplay() = DDHOSTDISPLAY();
        // Needed because the restore test switches resets off part way through.
        DDSetDeviceResettable(true);
    }
};

TEST_F(DDDisplay, FailedDirect3DSetUpReleasesToACleanDirectDrawLayer) {
    // Back end 1 at 8 bits is refused, yet the Direct3D context stays set until DDRelease clears
    // both layers.
    EXPECT_FALSE(DDInit(1, nullptr, 32, 32, 8, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_NE(lpDTCon, nullptr);
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_FALSE(DDInit(1, nullptr, 32, 32, 24, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    DDRelease();
    // With bFailD3D the host fails Direct3D set-up even for a 32-bit window (seventh argument 1).
    DDGetHostDisplay().bFailD3D = 1;
    EXPECT_FALSE(DDInit(1, nullptr, 32, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    DDRelease();
    DDGetHostDisplay().bFailD3D = 0;
    // Driver version 8 makes DDInit fail before any context is made.
    DDGetHostDisplay().nDDIVersion = 8;
    EXPECT_FALSE(DDInit(1, nullptr, 32, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(lpDTCon, nullptr) << "an old driver fails before any state exists";
    // DirectDraw at 32 bits succeeds; its surfaces get a DirectDraw surface but no Direct3D one
    // (lpDT stays null).
    ASSERT_TRUE(DDInit(0, nullptr, 32, 32, 32, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_TRUE(bDDInitDone);
    DDSURFACEDATA sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 4, 4, 0, 0, 0, nullptr, 0));
    EXPECT_NE(sd.lpDDS, nullptr);
    EXPECT_EQ(sd.lpDT, nullptr);
    // A second DDRelease on a released display is harmless and leaves bDDInitDone false.
    DDRelease();
    DDRelease();
    EXPECT_FALSE(bDDInitDone);
    EXPECT_FALSE(DDInit(0, nullptr, 32, 32, 24, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
}

TEST_F(DDDisplay, ScreenSurfacesAndFormatsPerProfile) {
    ASSERT_TRUE(DDInit(1, nullptr, 64, 48, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_STREQ(BackBuffer.szType, "BackBuffer");
    EXPECT_STREQ(VirBackBuffer.szType, "VirBackBuffer");
    EXPECT_STREQ(WorkSD.szType, "WorkSD");
    EXPECT_EQ(DDSurfaceFormat(&BackBuffer), DDFMT_X8R8G8B8);
    EXPECT_EQ(DDSurfaceFormat(&WorkSD), DDFMT_A8R8G8B8);
    // The context's ID counter stands at 3 once the screen surfaces exist.
    EXPECT_EQ(lpDTCon->dwNextID, 3u);
    // DDInit is called again without a release: it rebuilds the screen surfaces in the new format.
    ASSERT_TRUE(DDInit(1, nullptr, 64, 48, 16, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(DDSurfaceFormat(&BackBuffer), DDFMT_A1R5G5B5) << "a 16-bit window";
    ASSERT_TRUE(DDInit(1, nullptr, 64, 48, 16, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(DDSurfaceFormat(&BackBuffer), DDFMT_R5G6B5);
    // Full-screen 16 bits is 565, so green has six bits: 2^6 - 1 = 63.
    EXPECT_EQ(pfBack.nMaxG, 63u);
    ASSERT_TRUE(DDInit(0, nullptr, 64, 48, 8, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(DDSurfaceFormat(&BackBuffer), DDFMT_P8);
    EXPECT_EQ(aDisplayPalette[0].peBlue, 255);
    EXPECT_EQ(aDisplayPalette[7].peGreen, 7);
    // A DirectDraw window asked for 16 bits reports the host desktop's 32 in nScreenBpp.
    ASSERT_TRUE(DDInit(0, nullptr, 64, 48, 16, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(nScreenBpp, 32) << "a window shows the desktop's depth";
    EXPECT_EQ(aDisplayPalette[3].peFlags, PC_EXPLICIT);
}

TEST_F(DDDisplay, VSyncNeedsASixtyHertzDesktop) {
    // The desktop's rate decides: at 75 Hz vsync stays off in both modes, and only 60 Hz gives
    // nVSyncMode 1.
    DDGetHostDisplay().nRefreshRate = 75;
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 32, 1, 1, 1, 60, 1, nullptr, nullptr, 0));
    EXPECT_EQ(nVSyncMode, 0);
    // Full screen keeps the desktop's rate as well.
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 32, 1, 0, 1, 60, 1, nullptr, nullptr, 0));
    EXPECT_EQ(nVSyncMode, 0) << "a 75 Hz desktop in full screen";
    DDGetHostDisplay().nRefreshRate = 60;
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 32, 1, 0, 1, 60, 1, nullptr, nullptr, 0));
    EXPECT_EQ(nVSyncMode, 1);
}

TEST_F(DDDisplay, PresentedFramesReachThePresenterConverted) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 4, 2));
    // The back buffer is 4 x 2, so frame[5] is pixel (1, 1): 1 * 4 + 1.
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 2, 0xFF102030u);
    uint64_t n = PresenterGetFrameCount();
    EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
    // Each successful presentation adds exactly one frame to the presenter.
    EXPECT_EQ(PresenterGetFrameCount(), n + 1);
    std::vector<uint32_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(PresenterGetLastFrame(&frame, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(frame[5], 0xFF102030u);

    // The virtual back buffer is copied back at presentation.
    DDSetVirBackBuffer(1);
    // With the virtual back buffer on, drawing to BackBuffer lands in VirBackBuffer's pixels.
    DDFillRectRGB(&BackBuffer, 0, 0, 4, 2, 0xFF405060u);
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&VirBackBuffer), 0, 0) & 0xFFFFFF, 0x405060u);
    DDPresent(0, 0, nullptr);
    PresenterGetLastFrame(&frame, &w, &h);
    EXPECT_EQ(frame[0], 0xFF405060u);
    DDSetVirBackBuffer(0);

    // 16 bits: 565 fields expanded by field * 255 / max.
    ASSERT_TRUE(DDStartProfile({1, 16, 0, "D3D16"}, 4, 2));
    DDPutRaw(*DDGetPixels(&BackBuffer), 0, 0, (16u << 11) | (32u << 5) | 31u);
    DDPresent(0, 0, nullptr);
    PresenterGetLastFrame(&frame, &w, &h);
    EXPECT_EQ(frame[0], 0xFF000000u | 131u << 16 | 129u << 8 | 255u);

    // DirectDraw presents through the frame step; 8 bits through the palette
    // as it stands at that moment.
    ASSERT_TRUE(DDStartProfile({0, 8, 0, "DD8"}, 4, 2));
    EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
    // Index 9 is drawn before its palette entry is set; the flip reads the palette then, so
    // changing entry 9 changes the next frame without redrawing.
    DDFillRect(&BackBuffer, 0, 0, 4, 2, 9);
    aDisplayPalette[9] = {1, 2, 3, 0};
    EXPECT_EQ(DDFlipToScreen(false), 1);
    PresenterGetLastFrame(&frame, &w, &h);
    // frame[3] is pixel (3, 0); the entry's red, green and blue become 0x010203 with alpha forced
    // to 0xFF.
    EXPECT_EQ(frame[3], 0xFF010203u);
    aDisplayPalette[9] = {7, 8, 9, 0};
    DDFlipToScreen(false);
    PresenterGetLastFrame(&frame, &w, &h);
    EXPECT_EQ(frame[3], 0xFF070809u);
}

TEST_F(DDDisplay, Direct3DRestoreRebuildsEveryListedSurface) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("img.bmp", DDBuildBmp(2, 1, 24, {}, {0x112233, 0x445566})));
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 8, 8));
    // Records in a growing vector: their registrations follow them.
    cChkVector<DDSURFACEDATA> vSurf;
    cChkVector<IMAGEDATA> vImg;
    for (int i = 0; i < 40; i++) ASSERT_TRUE(DDAddSurfaceToVector(vSurf, vImg, 4, 4, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr));
    DDSURFACEDATA sys, img;
    ASSERT_TRUE(DDCreateSurface(&sys, 2, 2, 0, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    DDPutRaw(*DDGetPixels(&sys), 0, 0, 0xFFABCDEFu);
    // DDCreateSurfaceFromFile returns 0 on success.
    ASSERT_EQ(DDCreateSurfaceFromFile(&img, "img.bmp", 0, 32, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0), 0);

    // After a simulated loss presentation returns 0 until a restore succeeds.
    DDSimulateDeviceLoss();
    EXPECT_EQ(DDPresent(0, 0, nullptr), 0);
    // While the device cannot be reset, DDRestoreSurface fails and presentation keeps failing.
    DDSetDeviceResettable(false);
    EXPECT_EQ(DDRestoreSurface(), 0);
    EXPECT_EQ(DDPresent(0, 0, nullptr), 0);
    DDSetDeviceResettable(true);
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(DDPresent(0, 0, nullptr), 1);
    // Blank render targets come back flagged bLost, since their contents are gone; callers must
    // redraw them.
    for (auto& s : vSurf) EXPECT_EQ(s.bLost, 1);
    EXPECT_EQ(sys.bLost, 1) << "system-memory surfaces are flagged too";
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&sys), 0, 0), 0xFFABCDEFu) << "and keep their pixels";
    EXPECT_EQ(img.bLost, 0);
    // Pixel (1, 0) is the second colour written to the bitmap, now with alpha 0xFF.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&img), 1, 0), 0xFF445566u) << "images are loaded again";
    // A restored blank keyed render target starts as the opaque transparent colour.
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&vSurf[39]), 0, 0), lpDTCon->dwTransmitBack);
    DDReleaseSurfaceVector(vSurf);
    // The vector's released surfaces no longer stand in the restore's way.
    EXPECT_EQ(DDRestoreSurface(), 1);
}

TEST_F(DDDisplay, DirectDrawRestoreReloadsVideoImagesAndFlagsBlanks) {
    cTempDir dir;
    ASSERT_TRUE(dir.WriteFile("img.bmp", DDBuildBmp(2, 1, 24, {}, {0x112233, 0x445566})));
    DDSURFACEDATA aSurf[3];
    IMAGEDATA aImg[3];
    aImg[0].Set("img.bmp", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    aImg[1].Set("E", 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Differs from slot 1 only in its third argument, and the checks below treat this slot as
    // system memory.
    aImg[2].Set("E", 0, 1, 0, 0, 0, 0, 0, 0, 4, 4);
    // The surface and image arrays are registered with the display here, so DDRestore knows how to
    // rebuild each slot.
    ASSERT_TRUE(DDInit(0, nullptr, 8, 8, 32, 0, 0, 1, 60, 0, aSurf, aImg, 3));
    const int slots[] = {0, 1, 2};
    // Loads slots 0 to 2 from their image records.
    ASSERT_TRUE(DDLoadImages(aSurf, slots, 3));
    EXPECT_TRUE(DDRestore());
    EXPECT_FALSE(DDIsPrimaryLost());
    DDSimulateDeviceLoss();
    EXPECT_TRUE(DDIsPrimaryLost());
    EXPECT_TRUE(DDIsSurfaceLost(&aSurf[0]));
    EXPECT_FALSE(DDIsSurfaceLost(&aSurf[2])) << "system memory is not lost";
    EXPECT_NE(DDBlt(&BackBuffer, 0, 0, 2, 1, &aSurf[0], 0, 0, 0), 0) << "a lost surface refuses blits";
    // The restore reloads the file image in slot 0, flags the blank video slot 1 as lost and
    // leaves system slot 2 alone.
    EXPECT_TRUE(DDRestore());
    EXPECT_FALSE(DDIsPrimaryLost());
    EXPECT_EQ(DDGetRaw(*DDGetPixels(&aSurf[0]), 1, 0), 0x445566u);
    EXPECT_EQ(aSurf[0].bLost, 0);
    EXPECT_EQ(aSurf[1].bLost, 1);
    EXPECT_EQ(aSurf[2].bLost, 0);
    EXPECT_EQ(DDBlt(&BackBuffer, 0, 0, 2, 1, &aSurf[0], 0, 0, 0), 0);
}

TEST_F(DDDisplay, SurfaceListsInsertAndDelete) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 8, 8));
    cChkList<DDSURFACEDATA> l;
    cChkList<IMAGEDATA> li;
    // Positions are clamped: -3 goes to the front and 99 to the end, so widths go [1], [2, 1], [2,
    // 1, 3], then [2, 4, 1, 3].
    ASSERT_TRUE(DDAddSurfaceToList(l, li, 1, 1, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurfaceToList(l, li, -3, 2, 2, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurfaceToList(l, li, 99, 3, 3, 0, 0, 0, nullptr));
    ASSERT_TRUE(DDInsertSurfaceToList(l, li, 1, 4, 4, 1, 0, 0, nullptr));
    std::vector<int> widths, imgWidths;
    for (auto& s : l) widths.push_back(s.nWidth);
    for (auto& i : li) imgWidths.push_back(i.nWidth);
    EXPECT_EQ(widths, (std::vector<int>{2, 4, 1, 3}));
    // The image list is kept in the same order as the surface list.
    EXPECT_EQ(imgWidths, widths);
    // The width-4 insert passed colour key 1, and its image record keeps it.
    EXPECT_EQ(li.At(1).nColorKey, 1);
    EXPECT_FALSE(DDAddSurfaceToList(l, li, 0, 0, 0, 0, 0, nullptr)) << "a failed creation is reported";
    DDSURFACEDATA other;
    // A record that is not in the list is refused with 0.
    EXPECT_EQ(DDDeleteSurfaceFromList(l, li, &other), 0);
    EXPECT_EQ(DDDeleteSurfaceFromList(l, li, &l.At(1)), 1);
    EXPECT_EQ(l.size(), 4u);
    EXPECT_EQ(li.At(1).nWidth, 1);
    DDReleaseSurfaceList(l);
    // Releasing the list clears each entry's Direct3D surface.
    for (auto& s : l) EXPECT_EQ(s.lpDT, nullptr);
}

TEST_F(DDDisplay, BackEndOnlyOperationsAnswerAtOnce) {
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 8, 8));
    EXPECT_TRUE(DDRestore());
    int nPitch = 0;
    uint8_t* lpBits = nullptr;
    // Under Direct3D the lock reports success but gives no pixel pointer.
    EXPECT_TRUE(DDLock(&BackBuffer, &nPitch, &lpBits, 32));
    EXPECT_EQ(lpBits, nullptr);
    EXPECT_EQ(DDFade_UnPal(&BackBuffer, 0, 0, 0, 0, &BackBuffer), 1);
    ASSERT_TRUE(DDStartProfile({0, 32, 0, "DD32"}, 8, 8));
    EXPECT_EQ(DDRestoreSurface(), 1);
    EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
    DDSetVirBackBuffer(1);
    DDBeginBltBatch(1);
    // DirectDraw never opens a blit batch, even when one is asked for.
    EXPECT_FALSE(DDIsBltBatchOpen());
    EXPECT_TRUE(DDLock(&BackBuffer, &nPitch, &lpBits, 32));
    EXPECT_NE(lpBits, nullptr);
    DDSURFACEDATA none;
    // A default-constructed record has no surface to lock.
    EXPECT_FALSE(DDLock(&none, &nPitch, &lpBits, 32)) << "a lock on a missing surface fails";
    // The scoped lock reports failure through IsLocked.
    cSurfaceLock lock(&none);
    EXPECT_FALSE(lock.IsLocked());
}

TEST_F(DDDisplay, MessageBoxesOverTheDisplay) {
    // Collects every message box shown and answers them from its script.
    cFakeMessageBox boxes;
    ASSERT_TRUE(DDStartProfile({1, 32, 1, "D3D32"}, 8, 8));
    EXPECT_EQ(DDSetDialogMode(1), 1);
    EXPECT_EQ(DDMesBox("text", "caption", MB_OK), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].strCaption, "caption");
    // Full screen: the error boxes go through the layer and keep their answer.
    ASSERT_TRUE(DDStartProfile({1, 32, 0, "D3D32FS"}, 8, 8));
    // A scene is left open on purpose, to show the dialog mode closes it.
    lpDTCon->bInScene = 1;
    boxes.Script({IDNO});
    EXPECT_EQ(ShowMesBox("quit?", "q", MB_YESNO), IDNO);
    EXPECT_EQ(lpDTCon->bInScene, 0) << "the dialog mode closes the scene";
    DDRelease();
    // With the display released the box still shows and answers.
    EXPECT_EQ(ShowMesBox("after", "q", MB_OK), IDOK);
}

}  // namespace

// The run log's video report describes the device the display runs on; under
// DirectDraw the Direct3D section is left out.
TEST_F(DDDisplay, TheVideoReportDescribesTheDirect3DDevice) {
    cTempDir dir;
    DDHOSTDISPLAY& host = DDGetHostDisplay();
    host.nMaxTextureWidth = 2048;
    host.nMaxTextureHeight = 1024;
    host.bPow2 = 1;
    host.nVramTotalMB = 64;
    host.strDescription = "Test Monitor";
    host.strDriver = "x11";
    host.nDriverVersion = 2605;
    // Writes a fresh report and returns the file's whole text.
    auto report = [&] {
        EXPECT_EQ(InitReport("Report_Game.txt"), 1);
        EXPECT_EQ(WriteVideoReport(0), 1);
        std::vector<uint8_t> v = ReadHostFile(dir.File("Report_Game.txt"));
        return std::string(v.begin(), v.end());
    };
    // The run log is kept in UTF-8: the device's heading is these bytes.
    const std::string strDevice0 = "---\xE3\x83\x87\xE3\x83\x90\xE3\x82\xA4\xE3\x82\xB9" "0\n";
    // The 32 x 32 screen surfaces take far less than 1 MB of the 64: 63 left.
    auto want = [&](const char* pszHead, const char* pszCaps) {
        // The driver line joins strDriver and nDriverVersion; the maximum texture size comes from
        // the host's width and height.
        return std::string(pszHead) + "TextureMem : 63MB\n" + strDevice0 +
               "Description : Test Monitor\nDriver : x11 2605\nTextureMaxSize : (2048,1024)\n"
               "TextureMaxBlend : (1,1)\n" + pszCaps + "D3DCAPS2_DYNAMICTEXTURES\n";
    };
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(report(), want("Mode : Window\nBpp : 32\n", "D3DPTEXTURECAPS_POW2\n"));
    DDRelease();
    host.bPow2 = 0;
    host.bSquareOnly = 1;
    ASSERT_TRUE(DDInit(1, nullptr, 32, 32, 16, 0, 0, 1, 60, 0, nullptr, nullptr, 0));
    EXPECT_EQ(report(), want("Mode : Fullscreen\nBpp : 16\n", "D3DPTEXTURECAPS_SQUAREONLY\n"));
    DDRelease();
    ASSERT_TRUE(DDInit(0, nullptr, 32, 32, 32, 0, 1, 1, 60, 0, nullptr, nullptr, 0));
    // A DirectDraw display writes no texture-memory line.
    EXPECT_EQ(report().find("TextureMem"), std::string::npos);
}
