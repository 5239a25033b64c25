// The flow operation, stage clear, game wait, message, warp and set-target
// commands (kinds 16 to 21; the last five are item commands too).
#include "flow/CmdFlowOp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "flow/CmdDispatch.h"
#include "flow/DirVector.h"
#include "foundation/Path.h"
#include "play/CharaBase.h"
#include "play/CharaSearch.h"
#include "play/Conditions.h"
#include "play/Hero.h"
#include "play/Message.h"
#include "play/PlayScene.h"
#include "play/PlayWait.h"
#include "project/ProjectContext.h"
#include "project/Progress.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"
#include "flow/CmdParam.h"
#include "stage/Flow.h"
#include "stage/MoveVocabulary.h"
#include "stage/Stage.h"

namespace {




// ---- flow operation ----
enum : int { FLOWOP_START, FLOWOP_END, FLOWOP_PAUSE, FLOWOP_RESUME, FLOWOP_DELETE, FLOWOP_STOP };

// True when the flow went from its owner's lists (the runs after it moved
// down by one).
bool OperateFlow(cCharaBase* pOwner, size_t nIndex, int nOp, bool bOwn) {
    // The run is taken by reference into the owner's list, so the deletion branch returns at once
    // after RemoveFlow and never touches it again. Every case except resume and an unknown
    // operation sets m_bAbort on the run.
    cFlowRun& run = pOwner->m_vecFlowRun[nIndex];
    switch (nOp) {
    // Start is a restart: the run is stopped and the animations tagged with its serial are erased
    // before it starts again.
    case FLOWOP_START:
        run.Stop(pOwner);
        pOwner->EraseFlowAnims(run.m_nSerial);
        run.Start(pOwner);
        run.m_bAbort = 1;
        break;
    case FLOWOP_END:
        run.Stop(pOwner);
        pOwner->EraseFlowAnims(run.m_nSerial);
        run.m_bAbort = 1;
        break;
    case FLOWOP_PAUSE:
        run.Pause();
        pOwner->PauseFlowAnims(run.m_nSerial);
        run.m_bAbort = 1;
        break;
    // Resume is the only operation that leaves m_bAbort as it was.
    case FLOWOP_RESUME:
        run.Resume();
        pOwner->ResumeFlowAnims(run.m_nSerial);
        break;
    case FLOWOP_DELETE:
        // Another character's flow goes at once, so its own event firing
        // cannot start it once more. A flow of the character itself is only
        // marked: it goes when its owner's flow step is over, and a marked
        // flow later in that walk still takes its step there. A mend:
        // another character's flow while its runs are being walked (a flow
        // of it started from its own step deletes through a target) is
        // marked too, where removing it at once would free the run being
        // stepped; it stops now, as its removal at once would.
        if (!bOwn && !pOwner->IsWalkingRuns()) {
            // Removing shifts every later run down by one; returning true tells the caller to
            // subtract that from the indices it still holds.
            pOwner->RemoveFlow(static_cast<int>(nIndex));
            return true;
        }
        // Only the marked case of another character's flow is stopped here; a flow of the
        // character itself is only marked and keeps running until its owner's step ends.
        if (!bOwn) {
            run.Stop(pOwner);
            pOwner->EraseFlowAnims(run.m_nSerial);
        }
        // Both flags are needed: m_bRemove picks the run, and m_bRemovePending tells the owner
        // that it has a run to remove.
        run.m_bRemove = 1;
        pOwner->m_bRemovePending = 1;
        run.m_bAbort = 1;
        break;
    case FLOWOP_STOP:
        run.StopForever(pOwner);
        pOwner->EraseFlowAnims(run.m_nSerial);
        run.m_bAbort = 1;
        break;
    // An unknown operation changes nothing and reports no removal.
    default:
        break;
    }
    return false;
}

}  // namespace

int CmdExec_FlowOperation(const CMDCALL& call) {
    cCharaBase* pChara = call.pChara;
    if (!pChara) return 0;
    const cCondList* pCond = call.pCmd->m_pCondList.get();
    // The condition list applies only when present and marked in use; if its check fails, the
    // command does nothing.
    if (pCond && pCond->m_bUse && !CheckCondList(pCond->m_vCond, pCond->m_nMode, pChara)) return 0;
    // Parameters: operation, scope (0 the running flow, 1 every other flow, 2 flows with a given
    // id), that id, and the subject (0 the character, 1..4 its targets).
    const int nOp = CmdParam(call, 0), nScope = CmdParam(call, 1), nId = CmdParam(call, 2), nSubject = CmdParam(call, 3);
    cCharaBase* pOwner = pChara;
    // The subject counts only for scope 2; scopes 0 and 1 always act on the character's own runs.
    if (nScope == 2 && nSubject != 0) {
        // Subject 3 reads target slot 2. An unset or gone target makes the command do nothing.
        pOwner = CmdTarget(pChara, nSubject - 1);
        if (!pOwner) return 0;
    }
    // The runs by index: a deletion moves the later runs down.
    std::vector<size_t> vIndex;
    for (size_t i = 0; i < pOwner->m_vecFlowRun.size(); i++) {
        const cFlowRun& run = pOwner->m_vecFlowRun[i];
        // The running flow is found by address. An item command may have a null pFlow, and then
        // scope 0 matches no run.
        const bool bCurrent = &run == call.pFlow;
        if (nScope == 0 && bCurrent) vIndex.push_back(i);
        else if (nScope == 1 && !bCurrent) vIndex.push_back(i);
        else if (nScope == 2 && run.m_lpFlow && run.m_lpFlow->m_nId != 0 && run.m_lpFlow->m_nId == nId)
            vIndex.push_back(i);
    }
    // vIndex is ascending, so each earlier removal lowers the later indices by one. Example:
    // indices {1, 3} with run 1 removed; run 3 is then found at 3 - 1 = 2. Own flows are only
    // marked, so for them nGone stays 0.
    size_t nGone = 0;
    for (size_t i : vIndex)
        if (i - nGone < pOwner->m_vecFlowRun.size() && OperateFlow(pOwner, i - nGone, nOp, pOwner == pChara)) nGone++;
    return 0;
}

int CmdExec_StageClear(const CMDCALL& call) {
    cPlayScene* pScene = CmdScene();
    cProgress* pProg = CmdProgress();
    // A missing scene or progress record still returns 1, which stops an item list.
    if (!pScene || !pProg) return 1;
    // Parameter 0 chooses the next stage: 0 the next number, 1 the number in parameter 1, 2 the
    // same number with a stage file named by the text, anything else number 0.
    switch (CmdParam(call, 0)) {
    case 0:
        pScene->m_nNextStage = pProg->m_nStage + 1;
        pScene->m_strNextStage.clear();
        break;
    case 1:
        pScene->m_nNextStage = CmdParam(call, 1);
        pScene->m_strNextStage.clear();
        break;
    case 2: {
        pScene->m_nNextStage = pProg->m_nStage;
        // Empty text shows an error box and leaves no file name.
        if (call.pCmd->m_strText.empty()) {
            PlayHost().ErrorBox("ステージファイル  が不正です。\nステージファイルとして認識できません。");
            pScene->m_strNextStage.clear();
        } else {
            // The stored text keeps the form, so a second run finds it as
            // it is and changes nothing.
            std::string strText = call.pCmd->m_strText;
            RemoveExtension(strText);
            strText += '.';
            // CmdToChange is reached only when the text changes, so a command already in this form
            // stays shared. If it returns null, the scene still gets the new name.
            if (strText != call.pCmd->m_strText)
                if (cEdCmd* pOwn = CmdToChange(call)) pOwn->m_strText = strText;
            pScene->m_strNextStage = strText;
        }
        break;
    }
    default:
        pScene->m_nNextStage = 0;
        pScene->m_strNextStage.clear();
        break;
    }
    // The world map position is clamped into the map. Example: width 10 and x 15 give 9; width 0
    // gives max(0, -1) = 0, so x is 0. The map direction is reset to 0.
    if (CmdParam(call, 2)) {
        pProg->m_nMapX = std::clamp(CmdParam(call, 3), 0, std::max(0, recWorldMap.m_nWidth - 1));
        pProg->m_nMapY = std::clamp(CmdParam(call, 4), 0, std::max(0, recWorldMap.m_nHeight - 1));
        pProg->m_nMapDir = 0;
    }
    if (CmdParam(call, 5)) {
        pProg->m_bNextStart = 1;
        pProg->m_nNextX = CmdParam(call, 6);
        pProg->m_nNextY = CmdParam(call, 7);
        int nDir = CmdParam(call, 8);
        // Direction code 2 copies the hero's present facing, or 0 when there is no hero.
        if (nDir == 2) nDir = CmdHero() ? CmdHero()->m_nDir : 0;
        pProg->m_nNextDir = nDir;
    } else {
        // Without parameter 5, any start position set earlier is cancelled.
        pProg->m_bNextStart = 0;
    }
    // Only a character command raises the scene's clear flag here. For an item command, the value
    // 1 returned below is what the item dispatcher goes by.
    if (!call.bItem) pScene->m_nClear = 1;
    return 1;
}

int CmdExec_GameWait(const CMDCALL& call) {
    cPlayScene* pScene = CmdScene();
    // A closing scene gets no wait.
    if (!pScene || pScene->m_bClosing) return 0;
    // Parameter 0 is in tenths of a second and is converted to frames.
    const int32_t nFrames = FramesOfTenths(CmdParam(call, 0));
    MESSAGESETUP m;
    m.nMode = 0;
    m.bFixed = 1;
    m.nDurMode = MESDUR_TIME;
    m.nFrames = nFrames;
    m.bCountWhileFrozen = 1;
    pScene->m_lstMessage.push_back(std::make_unique<cMessage>(m));
    const cMessage* pShown = pScene->m_lstMessage.back().get();
    // The wait is set and then run here. Afterwards the message pushed above is removed by its
    // address, so other entries added or removed meanwhile do not matter.
    SetWait(*pScene, WAITKIND_GAMEWAIT, 0, nFrames, 0);
    RunWait(*pScene);
    pScene->m_lstMessage.remove_if([pShown](const std::unique_ptr<cMessage>& p) { return p.get() == pShown; });
    return 0;
}

int CmdExec_Message(const CMDCALL& call) {
    cPlayScene* pScene = CmdScene();
    if (!pScene || pScene->m_bClosing) return 0;
    auto& lst = pScene->m_lstMessage;
    // Parameter 12 says whether the message has an id, 13 is the id, 15 erases instead of showing,
    // and 9 expands the text.
    const int bHasId = CmdParam(call, 12), nId = CmdParam(call, 13), bErase = CmdParam(call, 15), bExpand = CmdParam(call, 9);
    const int nPosMode = CmdParam(call, 0);
    const int nDurMode = CmdParam(call, 6);
    const int bStop = CmdParam(call, 8);
    const int bCont = call.bMsgCont;
    const std::string& strText = call.pCmd->m_strText;

    auto itFound = lst.end();
    // Without an id nothing is looked up; with one, the first message carrying that id is taken.
    if (bHasId) {
        itFound = std::find_if(lst.begin(), lst.end(), [nId](const std::unique_ptr<cMessage>& p) {
            return p->m_bHasId && p->m_nMessageId == nId;
        });
    }
    // Erase mode never shows anything. Without a matching message it does nothing.
    if (bErase) {
        if (itFound != lst.end()) lst.erase(itFound);
        return 0;
    }
    MESSAGESETUP m;
    m.nMode = MESMODE_TEXT;
    m.lpszText = strText.c_str();
    m.nPosMode = nPosMode;
    m.nCellX = CmdParam(call, 1);
    m.nCellY = CmdParam(call, 2);
    m.nOffX = CmdParam(call, 3);
    m.nOffY = CmdParam(call, 4);
    m.bKeepOnScreen = CmdParam(call, 5);
    m.bFixed = CmdParam(call, 10);
    m.nDurMode = nDurMode;
    // Parameter 17 forces a one-frame duration; otherwise parameter 7, in tenths of a second, is
    // converted.
    m.nFrames = CmdParam(call, 17) ? 1 : FramesOfTenths(CmdParam(call, 7));
    m.bCountWhileFrozen = bStop;
    // Position modes 1..3 anchor to the running character and 4..6 to the hero; other modes leave
    // the anchor at its default.
    if (nPosMode >= 1 && nPosMode <= 3) m.nAnchorId = call.pChara ? call.pChara->m_nId : 0;
    else if (nPosMode >= 4 && nPosMode <= 6) m.nAnchorId = CmdHero() ? CmdHero()->m_nId : 0;
    m.bNoZoom = bCont;
    m.bExpand = bExpand;
    m.bLive = CmdParam(call, 11);
    m.nInterval = CmdParam(call, 16);
    m.bWindow = CmdParam(call, 14);
    m.bHasId = bHasId;
    m.nMessageId = nId;

    cMessage* pShown = nullptr;
    // A message with the same id is replaced. If the new text measures the same size, the existing
    // message is set again with bNoSurface. Otherwise a new one takes the old one's place in the
    // list, so the drawing order is kept.
    if (itFound != lst.end()) {
        std::string strShown = strText;
        if (bExpand) ExpandMessageText(strShown);
        int w = 0, h = 0;
        GetMessageTextSize(&w, &h, strShown.c_str());
        if (w == (*itFound)->m_nWidth && h == (*itFound)->m_nHeight) {
            m.bNoSurface = 1;
            (*itFound)->Set(m);
            pShown = itFound->get();
        } else {
            auto itNew = lst.insert(itFound, std::make_unique<cMessage>(m));
            lst.erase(itFound);
            pShown = itNew->get();
        }
    } else {
        lst.push_back(std::make_unique<cMessage>(m));
        pShown = lst.back().get();
    }
    // A message shown until the stage ends does not stop the play.
    if (!bStop || (nDurMode != MESDUR_KEY && nDurMode != MESDUR_TIME)) return 0;
    if (nDurMode == MESDUR_KEY) {
        // A key wait uses flag 1 and no frame count. The opening sound plays only when this
        // message does not continue the previous one.
        SetWait(*pScene, WAITKIND_MESSAGE, 1, 0, bCont);
        if (!bCont) PlayHost().PlaySound(SYSSOUND_MESSAGE_OPEN);
    } else {
        // A timed wait uses the frames the message was given, which is 1 when parameter 17 is set.
        SetWait(*pScene, WAITKIND_MESSAGE, 0, m.nFrames, bCont);
    }
    RunWait(*pScene);
    // Only a stopping message is removed after its wait; one that does not stop returned above and
    // stays.
    lst.remove_if([pShown](const std::unique_ptr<cMessage>& p) { return p.get() == pShown; });
    return 0;
}

// ---- warp ----
namespace {

// Moving the left and right edges together keeps the width; the hit box is then recomputed.
void ShiftX(cCharaBase* c, double d) {
    c->m_dX += d;
    c->m_dRight += d;
    c->UpdateHitBoxX();
}
// The same for the vertical axis, keeping the height.
void ShiftY(cCharaBase* c, double d) {
    c->m_dY += d;
    c->m_dBottom += d;
    c->UpdateHitBoxY();
}

// The eight directions of a warp from a direction code, against a facing;
// vertical parts only when allowed.
int ResolveWarpDir(int nDir, int bRight, int bVertical) {
    // Front and back codes are turned into left or right (or down or up for the _Y codes) by the
    // facing in bRight.
    switch (nDir) {
    case DIR_FRONT: nDir = bRight ? DIR_RIGHT : DIR_LEFT; break;
    case DIR_BACK: nDir = bRight ? DIR_LEFT : DIR_RIGHT; break;
    case DIR_FRONT_Y: nDir = bRight ? DIR_DOWN : DIR_UP; break;
    case DIR_BACK_Y: nDir = bRight ? DIR_UP : DIR_DOWN; break;
    case DIR_INPUT: {
        // The injected input is read when set, otherwise the context's own input state.
        const cInputState& in = PlayCtx().lpInput ? *PlayCtx().lpInput : PlayCtx().Input;
        // Bits 0..3 of m_wDir are left, right, up and down.
        const int l = in.m_wDir & 1, r = (in.m_wDir >> 1) & 1, u = (in.m_wDir >> 2) & 1, d = (in.m_wDir >> 3) & 1;
        // Diagonals are tested first. With up, left and right all held, up-left wins because left
        // is checked before right.
        if (u && l) nDir = DIR_UP_LEFT;
        else if (u && r) nDir = DIR_UP_RIGHT;
        else if (d && l) nDir = DIR_DOWN_LEFT;
        else if (d && r) nDir = DIR_DOWN_RIGHT;
        else if (l) nDir = DIR_LEFT;
        else if (r) nDir = DIR_RIGHT;
        else if (u) nDir = DIR_UP;
        else if (d) nDir = DIR_DOWN;
        else nDir = bRight ? DIR_RIGHT : DIR_LEFT;   // no key: the front
        break;
    }
    default: break;
    }
    // Without vertical movement, pure up or down becomes -1, a code outside the eight directions,
    // and diagonals keep only their horizontal part.
    if (!bVertical) {
        if (nDir == DIR_UP || nDir == DIR_DOWN) nDir = -1;
        if (nDir == DIR_UP_LEFT || nDir == DIR_DOWN_LEFT) nDir = DIR_LEFT;
        if (nDir == DIR_UP_RIGHT || nDir == DIR_DOWN_RIGHT) nDir = DIR_RIGHT;
    }
    return nDir;
}

void MoveByDir(cCharaBase* c, int nDir, double d) {
    double dx, dy;
    // When DirVector gives no vector, nothing moves. Each axis is shifted and clamped only if its
    // part is non-zero.
    if (!DirVector(nDir, d, &dx, &dy)) return;
    if (dx != 0) {
        ShiftX(c, dx);
        c->ClampX();
    }
    if (dy != 0) {
        ShiftY(c, dy);
        c->ClampY();
    }
}

bool VerticalAllowed(const cCharaBase* c) {
    const cSystemData* pSys = CmdSystem();
    // Vertical warps are allowed when there is no system data, when rule 721 is off, or when the
    // character flies.
    return !(pSys && pSys->m_bRule721) || c->m_bFlight;
}

}  // namespace

int CmdExec_Warp(const CMDCALL& call) {
    cCharaBase* c = call.pChara;
    const cEdMove* pMove = call.pCmd->m_pMove.get();
    cPlayScene* pScene = CmdScene();
    // The warp needs the command's movement record, the character and the scene.
    if (!c || !pMove || !pScene) return 0;
    const cEdMove& m = *pMove;
    c->ClearScreenLock();
    // The four edges are saved so that a blocked warp can put the character back exactly.
    const SAVEDPOS saved{c->m_dX, c->m_dY, c->m_dRight, c->m_dBottom};
    // The distance is in units of 16. Example: distance 2, increase 1, copy index 3 gives (2 +
    // 1*3) * 16 = 80.
    const double dDist = (static_cast<double>(m.m_nDist) + static_cast<double>(m.m_nDistInc) * c->m_nCopyIndex) * 16.0;
    const cSystemData* pSys = CmdSystem();
    const bool bRule822 = pSys && pSys->m_bRule822;
    if (m.m_nMode == 0) {
        // Mode 0 resolves the direction against the character's own facing.
        MoveByDir(c, ResolveWarpDir(m.m_nDir, c->m_nDir != 0, VerticalAllowed(c)), dDist);
    } else if (m.m_nMode >= 1 && m.m_nMode <= 4) {
        cCharaBase* t = CmdTarget(c, m.m_nMode - 1);
        if (!t) return 0;
        int tx, ty, cx, cy;
        GetFrameCenter(t, &tx, &ty);
        c->UpdateScreenRect();
        GetFrameCenter(c, &cx, &cy);
        ShiftX(c, tx - cx);
        ShiftY(c, ty - cy);
        // Modes 1..4 centre the character on target 1..4 and then step from there, with the
        // direction resolved against the target's facing and the target's vertical permission.
        MoveByDir(c, ResolveWarpDir(m.m_nDir, t->m_nDir != 0, VerticalAllowed(t)), dDist);
    } else {
        // Offsets are in dots, 32 per block. Example: block 2 and dot 5 give 69.
        const int ox = m.m_nTargetXDot + m.m_nTargetXBl * 32, oy = m.m_nTargetYDot + m.m_nTargetYBl * 32;
        const bool bFly = c->m_bFlight != 0;
        double x = c->m_dX, y = c->m_dY;
        if (m.m_nCoord == 0) {
            // Coordinate mode 0 is relative to the present position; each axis is mirrored only
            // when its flag is set and the character's direction is non-zero.
            x += (m.m_bMirrorX && c->m_nDir) ? -ox : ox;
            y += (m.m_bMirrorY && c->m_nDir) ? -oy : oy;
        } else if (m.m_nCoord == 1) {
            if (bRule822 || !bFly) {
                c->SetBlockX(m.m_nTargetXBl);
                c->SetBlockY(m.m_nTargetYBl, 0);
                x = c->m_dX + m.m_nTargetXDot;
                y = c->m_dY + m.m_nTargetYDot;
            } else {
                // A flying character, with rule 822 off, is centred on the block counted from the
                // scroll's cell origin. Example: origin 10, block 2, dot 0, width 32 give 12*32 -
                // 16 + 16.5 = 384.5.
                x = (pScene->m_ScrollX.m_nCellOrigin + m.m_nTargetXBl) * 32 + m.m_nTargetXDot - c->m_nWidth / 2 + 16.5;
                y = (pScene->m_ScrollY.m_nCellOrigin + m.m_nTargetYBl) * 32 + m.m_nTargetYDot - c->m_nHeight / 2 +
                    16.5;
            }
        } else {
            // Coordinate mode 2 counts from the camera.
            const double camX = pScene->m_ScrollX.m_dCam, camY = pScene->m_ScrollY.m_dCam;
            if (bRule822) {
                x = ox + c->m_nBoxX + camX;
                y = oy + c->m_nBoxY + camY;
            } else {
                x = ox + camX - c->m_nWidth / 2 + 16.5;
                // When not flying, the character's bottom is aligned with the bottom of the 32-dot
                // cell instead of being centred.
                y = bFly ? oy + camY - c->m_nHeight / 2 + 16.5 : oy + camY - (c->m_nHeight - 32) + 16.5;
            }
        }
        // The shifts also move the right and bottom edges and refresh the hit boxes.
        ShiftX(c, x - c->m_dX);
        ShiftY(c, y - c->m_dY);
    }
    c->UpdateScreenRect();
    // If the warp leaves the stage or is blocked, the character is restored; otherwise a character
    // that is not flying loses its vertical speed.
    if (!c->IsInStage(0) || pScene->IsPlaceBlocked(c)) {
        // Into a wall or out of bounds: the character stays where it was.
        c->m_dX = saved.dX;
        c->m_dY = saved.dY;
        c->m_dRight = saved.dRight;
        c->m_dBottom = saved.dBottom;
        c->UpdateHitBoxX();
        c->UpdateHitBoxY();
        c->ClampX();
        c->ClampY();
        c->UpdateScreenRect();
    } else if (!c->m_bFlight) {
        c->m_dVy = 0;
    }
    // Put on the screen: the character keeps this screen place while the
    // view scrolls, until a movement command lets it go.
    if (m.m_nMode == 5 && m.m_nCoord == 2) {
        // The lock takes the screen rectangle as it is now, so if the warp was undone it locks the
        // restored place.
        c->m_bScreenLockX = c->m_bScreenLockY = 1;
        c->m_nScreenLockLeft = c->m_rcScreen.left;
        c->m_nScreenLockTop = c->m_rcScreen.top;
    }
    return 0;
}

// ---- targets ----
void SetCharaTarget(cCharaBase* pChara, int nSlot, cObj* pObj, int bClearWhenNone) {
    // Only slots 0..3 can be set. A null object with bClearWhenNone 0 keeps the old target.
    if (!pChara || nSlot < 0 || nSlot > 3) return;
    if (!pObj && !bClearWhenNone) return;
    // The list is grown to four slots before any slot is indexed.
    if (pChara->m_vecTarget.size() < 4) pChara->m_vecTarget.resize(4);
    const CHARALINK link{cObjRef(pChara), nSlot};
    if (cCharaBase* pOld = pChara->m_vecTarget[nSlot].GetAs<cCharaBase>()) {
        auto& v = pOld->m_vecLink;
        // The old target's back-link to this character and slot is dropped before the slot is
        // reset.
        v.erase(std::remove(v.begin(), v.end(), link), v.end());
    }
    pChara->m_vecTarget[nSlot].Reset();
    if (!pObj) return;
    pChara->m_vecTarget[nSlot] = cObjRef(pObj);
    // Only a character target is linked back; any other object is referenced alone.
    if (cCharaBase* pNew = dynamic_cast<cCharaBase*>(pObj)) pChara->LinkTo(pNew, nSlot);
}

int CmdExec_SetTarget(const CMDCALL& call) {
    cCharaBase* c = call.pChara;
    cPlayScene* pScene = CmdScene();
    if (!c || !pScene) return 0;
    const int nSlot = CmdParam(call, 0), nWhat = CmdParam(call, 1), nGroup = CmdParam(call, 2), bAllGroups = CmdParam(call, 3);
    const int nRange = CmdParam(call, 4), nNone = CmdParam(call, 15);
    // Parameter 15 must be 0 (clear the slot when nothing is found) or 1 (keep it); any other
    // value does nothing.
    if (nNone != 0 && nNone != 1) return 0;
    CHARAFILTER f;
    f.bExcludeSelf = CmdParam(call, 5);
    f.bExcludeInv1 = CmdParam(call, 6);
    f.bExcludeInv2 = CmdParam(call, 7);
    f.bExcludeSolid = CmdParam(call, 8);
    f.bById = CmdParam(call, 9);
    f.nCharaId = CmdParam(call, 10);
    f.bByVar = CmdParam(call, 11);
    f.nVar = CmdParam(call, 12);
    f.nValue = CmdParam(call, 13);
    f.nOp = CmdParam(call, 14);
    f.nSelfId = c->m_nId;
    auto& groups = pScene->m_vecGroupChara;
    auto group = [&](int g) -> const CHARAGROUPLIST* {
        return g >= 0 && static_cast<size_t>(g) < groups.size() ? &groups[g] : nullptr;
    };
    cObj* pResult = nullptr;
    // What to pick: 0 the hero, 1 self, 2 the nearest, 3 the first matching the filter, 4 the
    // parent, 5 and 6 linked characters, 7..10 the character's own targets 1..4.
    switch (nWhat) {
    case 0: pResult = CmdHero(); break;
    case 1: pResult = c; break;
    case 2: {
        int x, y;
        GetFrameCenter(c, &x, &y);
        if (bAllGroups) {
            cCharaBase* pBest = nullptr;
            int64_t nBest = INT64_MAX;
            for (size_t g = 0; g < groups.size(); g++) {
                if (groups[g].empty()) continue;
                cCharaBase* p = FindNearestChara(x, y, groups[g], nRange, f);
                if (!p) continue;
                int px, py;
                GetFrameCenter(p, &px, &py);
                // Groups are compared by the sum of x and y distances between frame centres,
                // computed in 64 bits. On a tie the earlier group is kept.
                const int64_t d = std::llabs(static_cast<int64_t>(px) - x) + std::llabs(static_cast<int64_t>(py) - y);
                if (d < nBest) {
                    nBest = d;
                    pBest = p;
                }
            }
            pResult = pBest;
        } else if (const CHARAGROUPLIST* l = group(nGroup)) {
            pResult = FindNearestChara(x, y, *l, nRange, f);
        }
        break;
    }
    case 3:
        if (bAllGroups) {
            // Across groups, the first group that yields a match wins.
            for (size_t g = 0; g < groups.size() && !pResult; g++) pResult = FindCharaByCond(groups[g], f);
        } else if (const CHARAGROUPLIST* l = group(nGroup)) {
            pResult = FindCharaByCond(*l, f);
        }
        break;
    case 4: pResult = c->m_lpParent.Get(); break;
    case 5:
        // The list is walked from its end, so the most recently added slot-4 link whose object
        // still exists is taken.
        for (auto it = c->m_vecLink.rbegin(); it != c->m_vecLink.rend(); ++it) {
            if (it->nSlot == 4 && it->Obj.Get()) {
                pResult = it->Obj.Get();
                break;
            }
        }
        break;
    case 6: pResult = FindChildByCond(c->m_vecLink, 4, nGroup, bAllGroups, f); break;
    case 7: case 8: case 9: case 10: pResult = CmdTarget(c, nWhat - 7); break;
    // An unknown choice returns before SetCharaTarget, so the slot keeps its target.
    default: return 0;
    }
    SetCharaTarget(c, nSlot, pResult, nNone == 0);
    return 0;
}
