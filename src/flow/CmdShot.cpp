// Shot, sword and summon commands (kinds 11 to 15): they fire on their first
// step and again every tenth of a second while they last; the sword is made
// once per run of its command.
#include <memory>

#include "flow/CmdDispatch.h"
#include "play/CharaBase.h"
#include "play/PlayScene.h"
#include "play/Shot.h"
#include "project/Database.h"
#include "project/SwordType.h"
#include "stage/Flow.h"
#include "stage/Stage.h"

namespace {
using EMITFUNC = void (*)(const CMDCALL& call, const cEdShot& rec);

// The shot record of the command pCmd (the call's, or the character's own
// copy of it) as the emitters read it: a size of 0 is raised to 1 in the
// command itself first (a file's reading leaves no 0 there).
const cEdShot& LaunchRecord(const CMDCALL& call, const cEdCmd* pCmd) {
    const cEdShot& rec = *pCmd->m_pShot;
    if (rec.m_nSize != 0) return rec;
    cEdCmd* pOwn = CmdToChange(call);
    if (!pOwn || !pOwn->m_pShot) return rec;
    pOwn->m_pShot->m_nSize = 1;
    return *pOwn->m_pShot;
}

int FireEvery(const CMDCALL& call, EMITFUNC pfnEmit) {
    cCmdRun* pRun = call.pRun;
    if (!pRun || !call.pCmd || !call.pCmd->m_pShot || !call.pChara) return 0;
    if (pRun->m_nCount == 0) {
        CmdPlayCmdSound(call, 1);
        pfnEmit(call, LaunchRecord(call, call.pCmd));
    }
    if (++pRun->m_nCount >= 6 * CmdSubStep()) pRun->m_nCount = 0;
    return 0;
}

void EmitShotCall(const CMDCALL& call, const cEdShot& rec) {
    if (cPlayScene* pScene = CmdScene()) EmitShot(&pScene->m_lstShot, call.pChara, call.pFlow, rec);
}
void EmitBlockCall(const CMDCALL& call, const cEdShot& rec) { EmitBlockSummon(call.pChara, call.pFlow, rec); }
void EmitCharaCall(const CMDCALL& call, const cEdShot& rec) { EmitCharaSummon(call.pChara, call.pFlow, rec); }
void EmitItemCall(const CMDCALL& call, const cEdShot& rec) { EmitItemSummon(call.pChara, call.pFlow, rec); }
}   // namespace

int CmdExec_Shot(const CMDCALL& call) { return FireEvery(call, EmitShotCall); }
int CmdExec_SummonBlock(const CMDCALL& call) { return FireEvery(call, EmitBlockCall); }
int CmdExec_SummonChara(const CMDCALL& call) { return FireEvery(call, EmitCharaCall); }
int CmdExec_SummonItem(const CMDCALL& call) { return FireEvery(call, EmitItemCall); }

int CmdExec_Sword(const CMDCALL& call) {
    cCmdRun* pRun = call.pRun;
    if (!pRun || !call.pCmd || !call.pCmd->m_pShot || !call.pChara) return 0;
    if (pRun->m_nCount != 0) return 0;
    pRun->m_nCount++;
    CmdPlayCmdSound(call, 1);
    cPlayScene* pScene = CmdScene();
    const cDatabase* pDb = CmdDatabase();
    if (!pScene || !pDb || pDb->m_vSwordType.empty()) return 0;
    // A type outside the list is taken as type 0, in the command itself; a
    // type without parts makes no sword.
    // From a change on, the command is read from the character's own copy.
    const cEdCmd* pCmd = call.pCmd;
    if (pCmd->m_pShot->m_nType >= pDb->m_vSwordType.size()) {
        cEdCmd* pOwn = CmdToChange(call);
        if (!pOwn || !pOwn->m_pShot) return 0;
        pOwn->m_pShot->m_nType = 0;
        pCmd = pOwn;
    }
    const cEdShot& rec = LaunchRecord(call, pCmd);
    if (pDb->m_vSwordType[rec.m_nType].GetPartCount() <= 0) return 0;
    SHOTLAUNCH l;
    l.nWidth = pDb->m_vSwordType[rec.m_nType].GetPart(0).m_nWidth;
    l.nHeight = pDb->m_vSwordType[rec.m_nType].GetPart(0).m_nHeight;
    auto p = std::make_unique<cShot>();
    p->Setup(pScene->m_nShotCount, call.pChara, SHOTKIND_SWORD, rec, l);
    cShot* pSword = pScene->AddShot(std::move(p));
    if (pScene->m_nShotCount < INT32_MAX) pScene->m_nShotCount++;
    pSword->m_bErased = 0;
    if (cCharaBase* pOwner = pSword->m_lpAttacker.GetAs<cCharaBase>()) pOwner->AddChildShot(cObjRef(pSword), 4);
    return 0;
}
