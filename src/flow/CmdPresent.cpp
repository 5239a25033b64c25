// The presentation commands: run an effect animation, a character effect or
// a screen effect, show a picture, change the screen colour, show or hide a
// background, play a sound or music (kinds 29 to 36, item kinds 14 to 21).
#include <algorithm>
#include <cmath>
#include <memory>

#include "flow/CmdDispatch.h"
#include "flow/CmdFlowOp.h"
#include "foundation/Log.h"
#include "graphics/DD.h"
#include "play/CharaBase.h"
#include "play/CharaSearch.h"
#include "play/EffectAnime.h"
#include "play/Hero.h"
#include "play/PlayScene.h"
#include "play/PlaySetStage.h"
#include "play/PlayWait.h"
#include "project/Database.h"
#include "project/Progress.h"
#include "flow/CmdParam.h"
#include "stage/Flow.h"
#include "stage/Stage.h"

namespace {



// Passed as the memory argument of DDCreateSurfaceFromFile when there is no lpDTCon and the
// picture's zoom parameter is not 100; in every other case 0 is passed.
constexpr int MEMORY_SYSTEM = 1;

}  // namespace

// Sets *pX and *pY to the top-left corner of a w by h box in scene coordinates, using the
// placement type nType. Example for type 0 with camX 100 and w 64: x = 100 + 320 - 32 + nOffX =
// 388 + nOffX.
void CalcEffectPos(int* pX, int* pY, int w, int h, const cCharaBase* pChara, int nType, int nCellX, int nCellY,
                   int nOffX, int nOffY) {
    const cPlayScene* s = CmdScene();
    const double camX = s ? s->m_ScrollX.m_dCam : 0, camY = s ? s->m_ScrollY.m_dCam : 0;
    const int w2 = w / 2, h2 = h / 2;
    switch (nType) {
    case 1:
    case 2: {
        const cCharaBase* p = nType == 1 ? pChara : CmdHero();
        int cx = 320, cy = 240;
        if (p) {
            // This is the centre of the character's screen rectangle with an inclusive right edge:
            // left 10 and right 41 give 10 + 32 / 2 = 26. With no character, the point stays at
            // 320, 240.
            cx = p->m_rcScreen.left + (p->m_rcScreen.right - p->m_rcScreen.left + 1) / 2;
            cy = p->m_rcScreen.top + (p->m_rcScreen.bottom - p->m_rcScreen.top + 1) / 2;
        }
        *pX = static_cast<int>(cx + camX) - w2 + nOffX;
        *pY = static_cast<int>(cy + camY) - h2 + nOffY;
        break;
    }
    // The cell is counted from the camera at 32 pixels a cell, and the box is not centred on it.
    case 3:
        *pX = static_cast<int>(camX) + nCellX * 32 + nOffX;
        *pY = static_cast<int>(camY) + nCellY * 32 + nOffY;
        break;
    // The cell is counted from the scroll's cell origin rather than the camera, so the camera
    // position plays no part here.
    case 4:
        *pX = (nCellX + (s ? s->m_ScrollX.m_nCellOrigin : 0)) * 32 + nOffX;
        *pY = (nCellY + (s ? s->m_ScrollY.m_nCellOrigin : 0)) * 32 + nOffY;
        break;
    default:
        *pX = static_cast<int>(camX) + 320 - w2 + nOffX;
        *pY = static_cast<int>(camY) + 240 - h2 + nOffY;
        break;
    }
}

int CmdExec_RunEffect(const CMDCALL& call) {
    cPlayScene* s = CmdScene();
    const cDatabase* pDb = CmdDatabase();
    if (!s || !pDb || s->m_bClosing) return 0;
    const int nEffect = CmdParam(call, 0);
    // Effect 0 starts nothing and ends every running effect of the scene.
    if (nEffect == 0) {
        s->m_lstEffect.clear();
        return 0;
    }
    const cEffect& e = pDb->m_vEffect.At(nEffect);
    // Parameter 6 zooms both sides. Parameters 1 to 5 give the placement, the cell and the offset
    // for CalcEffectPos.
    const int w = ZoomSize(e.m_nWidth, CmdParam(call, 6)), h = ZoomSize(e.m_nHeight, CmdParam(call, 6));
    int x, y;
    CalcEffectPos(&x, &y, w, h, call.pChara, CmdParam(call, 1), CmdParam(call, 2), CmdParam(call, 3), CmdParam(call, 4),
                  CmdParam(call, 5));
    const int bWait = CmdParam(call, 7);
    auto p = std::make_unique<cEffectAnime>();
    p->Set(nEffect, x, y, w, h, bWait);
    s->m_lstEffect.push_back(std::move(p));
    if (bWait) {
        int64_t nTenths = 0;
        // The wait lasts as long as the sum of the frame times in tenths, with negative times
        // counted as 0. Frames of 5 and 3 give 8 tenths, which is 48 frames.
        for (const cEffectFrame& f : e.m_vFrame) nTenths += std::max(0, f.m_nTime);
        SetWait(*s, WAITKIND_EFFECT, 0, FramesOfTenths(nTenths), 0);
        RunWait(*s);
    }
    return 0;
}

int CmdExec_RunCharaEffect(const CMDCALL& call) {
    if (call.pChara) call.pChara->m_CharaEffect.Start(CmdParam(call, 0), CmdParam(call, 1), CmdParam(call, 2));
    return 0;
}

int CmdExec_RunScreenEffect(const CMDCALL& call) {
    cPlayScene* s = CmdScene();
    if (!s) return 0;
    s->m_ScrEffect.Start(CmdParam(call, 0), CmdParam(call, 1), CmdParam(call, 2));
    // A screen effect whose id is 0 after Start also clears the virtual back buffer, but only
    // while lpDTCon uses one.
    if (s->m_ScrEffect.m_nId == 0 && lpDTCon && lpDTCon->bVirBackBuffer) DDSetVirBackBuffer(0);
    return 0;
}

int CmdExec_ShowPicture(const CMDCALL& call) {
    cPlayScene* s = CmdScene();
    const cDatabase* pDb = CmdDatabase();
    if (!s || !pDb || s->m_bClosing) return 0;
    auto& lst = s->m_lstPicture;
    // Parameters 12 and 13 give the optional picture id. Parameter 14 forces a single frame, and
    // parameter 10 makes the command wait.
    const int nPicture = CmdParam(call, 0), bHasId = CmdParam(call, 12), nId = CmdParam(call, 13);
    auto byId = [&]() {
        return std::find_if(lst.begin(), lst.end(), [nId](const std::unique_ptr<cPictureRun>& p) {
            return p->m_bHasId && p->m_nPictureId == nId;
        });
    };
    // Picture 0 removes the first picture with the given id, or every picture when no id is given.
    if (nPicture == 0) {
        if (bHasId) {
            auto it = byId();
            if (it != lst.end()) lst.erase(it);
        } else {
            lst.clear();
        }
        return 0;
    }
    const cPicture& rec = pDb->m_vPicture.At(nPicture);
    auto pRun = std::make_unique<cPictureRun>();
    // The picture of the same id leaves the list before the new one is
    // loaded (so it is gone even when the load fails); the new one takes its
    // place, and its surface when that holds the same file.
    bool bReplace = false;
    auto itPlace = lst.end();
    if (bHasId) {
        if (auto itOld = byId(); itOld != lst.end()) {
            std::unique_ptr<cPictureRun> pOld = std::move(*itOld);
            itPlace = lst.erase(itOld);
            bReplace = true;
            // The old surface is kept only when the new record names the same file as the one the
            // surface was loaded from.
            if (pOld->m_lpSurface && rec.m_strFile == pOld->m_lpSurface->szFileName)
                pRun->m_lpSurface = std::move(pOld->m_lpSurface);
        }
    }
    if (!pRun->m_lpSurface) {
        pRun->m_lpSurface = std::make_unique<DDSURFACEDATA>();
        const int nMemory = (!lpDTCon && CmdParam(call, 7) != 100) ? MEMORY_SYSTEM : 0;
        if (DDCreateSurfaceFromFile(pRun->m_lpSurface.get(), rec.m_strFile.c_str(), 1, nScreenBpp, nMemory,
                                    DTMEMORYTYPE_VIDEO_RT, nullptr, 0, 0, 0, 0) != 0) {
            // On a load failure the old picture of the same id has already left the list, and the
            // new one is dropped.
            std::string strText = rec.m_strFile + " 読み込み失敗！";
            PlayHost().ErrorBox(strText.c_str());
            return 0;
        }
    }
    PICTURESETUP p;
    p.nPicture = nPicture;
    p.nType = CmdParam(call, 1);
    p.nCellX = CmdParam(call, 2);
    p.nCellY = CmdParam(call, 3);
    p.nOffX = CmdParam(call, 4);
    p.nOffY = CmdParam(call, 5);
    p.nPicWidth = pRun->m_lpSurface->nWidth;
    p.nPicHeight = pRun->m_lpSurface->nHeight;
    p.bFixed = CmdParam(call, 11);
    p.nKept = CmdParam(call, 6);
    p.nZoom = CmdParam(call, 7);
    p.nDurMode = CmdParam(call, 8);
    // With parameter 14 unset, the time is given in tenths: 25 tenths make 150 frames.
    p.nFrames = CmdParam(call, 14) ? 1 : FramesOfTenths(CmdParam(call, 9));
    p.bCountWhileFrozen = CmdParam(call, 10);
    if (p.nType == PICPLACE_CHARA) p.nCharaId = call.pChara ? call.pChara->m_nId : 0;
    else if (p.nType == PICPLACE_HERO) p.nCharaId = CmdHero() ? CmdHero()->m_nId : 0;
    p.bHasId = bHasId;
    p.nPictureId = nId;
    pRun->Set(p);
    if (p.nType == PICPLACE_CHARA || p.nType == PICPLACE_HERO) {
        int x, y;
        pRun->GetPos(&x, &y);
    }
    // The raw pointer is kept because pRun is moved into the list below, and it lets the entry be
    // found again after the wait.
    cPictureRun* pShown = pRun.get();
    // A replacement goes where the old entry stood, so its position in the list does not change.
    if (bReplace) lst.insert(itPlace, std::move(pRun));
    else lst.push_back(std::move(pRun));
    // The command waits only in duration modes 0 and 2. Mode 0 waits with no frame count, and mode
    // 2 waits nFrames. Afterwards the shown picture is removed by pointer, which does nothing if
    // it has already left the list.
    if (CmdParam(call, 10) && (p.nDurMode == 0 || p.nDurMode == 2)) {
        if (p.nDurMode == 0) SetWait(*s, WAITKIND_PICTURE, 1, 0, 0);
        else SetWait(*s, WAITKIND_PICTURE, 0, p.nFrames, 0);
        RunWait(*s);
        lst.remove_if([pShown](const std::unique_ptr<cPictureRun>& q) { return q.get() == pShown; });
    }
    return 0;
}

int CmdExec_ChangeScreenColor(const CMDCALL& call) {
    cPlayScene* s = CmdScene();
    if (!s) return 0;
    int32_t an[8];
    // Parameters 0 to 7 are handed to the screen colour unchanged.
    for (int i = 0; i < 8; i++) an[i] = CmdParam(call, i);
    s->m_ScrColor.Start(an);
    return 0;
}

int CmdExec_ChangeBackground(const CMDCALL& call) {
    cStage* pStage = CmdStage();
    if (!pStage) return 0;
    // Background numbers count from 1, so 0 becomes -1 and is ignored.
    const int n = CmdParam(call, 0) - 1;
    // A number outside the list changes nothing.
    if (n < 0 || static_cast<size_t>(n) >= pStage->m_vBackground.size()) return 0;
    cBackground& bg = pStage->m_vBackground[n];
    // Mode 0 shows the background, 1 hides it, 2 toggles it, and any other mode leaves it as it
    // is.
    switch (CmdParam(call, 1)) {
    case 0: bg.m_bShow = 1; break;
    case 1: bg.m_bShow = 0; break;
    case 2: bg.m_bShow = !bg.m_bShow; break;
    default: break;
    }
    return 0;
}

// On screen as the activity pass found it, as for every command's own sound:
// the hero always counts as on screen.
int CmdExec_PlaySound(const CMDCALL& call) {
    const int n = CmdParam(call, 0);
    // Sound 0 plays nothing.
    if (n == 0) return 0;
    if (call.pCmd->m_bSoundOnScreen && call.pChara && !call.pChara->m_bOnScreen) return 0;
    if (cPlayScene* s = CmdScene()) s->PlayUserSound(n);
    else PlayHost().PlaySound(n + 16);
    return 0;
}

// The music and its loop flag become the progress's: the music carried to the
// next stage, the stage's rule that lets the same music play on, and a save
// all see the music this command started.
int CmdExec_PlayBgm(const CMDCALL& call) {
    // Parameter 0 is the music and parameter 1 its loop flag.
    RequestStageBgm(CmdParam(call, 0), CmdParam(call, 1));
    return 0;
}
