#include "stage/StageLoader.h"

#include <atomic>
#include <memory>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Path.h"
#include "foundation/Record.h"
#include "foundation/StepHold.h"
#include "foundation/Text.h"
#include "foundation/Thread.h"
#include "platform/CloseRequest.h"
#include "platform/FileSystem.h"
#include "foundation/GameThreads.h"
#include "stage/Stage.h"

namespace {
// The loader's work, held by the asker and by the loader alike: a loader
// that a close leaves running keeps its stage and path alive after the
// asker has given up on it.
struct LOADJOB {
    cStage stage;
    std::string strPath;
    std::atomic<int> bLoaded{0};
};

unsigned LoadStageProc(void* lpArg) {
    std::unique_ptr<std::shared_ptr<LOADJOB>> pHeld(static_cast<std::shared_ptr<LOADJOB>*>(lpArg));
    const std::shared_ptr<LOADJOB> job = *pHeld;
    // A test may hold the read here (foundation/StepHold.h).
    HoldAtStep("stage-read");
    int bOk = job->stage.Load(job->strPath.c_str());
    job->bLoaded.store(bOk);
    return static_cast<unsigned>(bOk);
}
}  // namespace

int CheckStageTrailer(const char* path) {
    // The version word and the last four bytes, read on their own: the load
    // that follows reads the file once.
    FILE* f = FsOpen((path && *path) ? path : "err", "rb");
    if (!f) return 1;
    uint32_t nVer = 0;
    if (std::fread(&nVer, 4, 1, f) != 1) {
        // Too short to open: the load reports it.
        std::fclose(f);
        return 1;
    }
    // As opening the file for reading would.
    nFileVer = nVer;
    bFileVerErr = nVer > nDataVer ? 1 : 0;
    if (nVer > nDataVer || nVer < 174) {
        std::fclose(f);
        return 1;
    }
    int32_t nTail = 0;
    bool bRead = std::fseek(f, -4, SEEK_END) == 0 && std::fread(&nTail, 4, 1, f) == 1;
    std::fclose(f);
    if (bRead && nTail == STAGE_TRAILER) return 1;
    ErrorBox("ステージファイル %s が破損しています！", path);
    PostCloseRequest();
    return 0;
}

int LoadStageOn(cThread& thread, const char* path, int bFindLatest, cStage* lpHeader, cCharaData* lpHero) {
    std::string strPath;
    if (bFindLatest) {
        if (!FindLatestNumberedFile(strPath, path, STAGE_FILE_EXT)) return 0;
    } else {
        strPath = path ? path : "";
    }
    MakeRelativePath(strPath);
    if (!CheckStageTrailer(strPath.c_str())) return 0;

    // The stage is read into a scratch record; the live one changes only
    // when the whole load succeeds. The scratch record starts from the
    // defaults, so a field that an old file does not store takes its default
    // rather than the value the stage played before left there: a stage then
    // plays the same whatever was played before it (a replay of it too).
    auto job = std::make_shared<LOADJOB>();
    cStage* pStage = &job->stage;
    job->strPath = strPath;
    SetStageReadCancel(false);
    auto* pForLoader = new std::shared_ptr<LOADJOB>(job);
    if (!thread.Start(LoadStageProc, pForLoader)) {
        delete pForLoader;
        ErrorBox("ステージファイル %s の読み込みに失敗しました！", strPath.c_str());
        return 0;
    }
    // The asking thread takes its messages while it waits (at least once, so
    // a quit that is already waiting is never missed); the start-up, which
    // asks on the main thread, ends its wait on a termination signal.
    bool bRunning = true;
    while (bRunning) {
        uint32_t nMsg = 0;
        const bool bMainThread = GetCurrentThreadMsgId() == 0;
        if ((PeekThreadMsg(&nMsg) && nMsg == WM_QUIT_MSG) || (bMainThread && WasCloseSignalled())) {
            WriteEC("msg.message == WM_QUIT");
            SetStageReadCancel(true);
            thread.Exit();
            SetStageReadCancel(false);
            return 0;
        }
        bRunning = thread.IsRunning();
        if (bRunning) HoldSleep(1);
    }
    thread.Exit();

    if (!job->bLoaded.load() || !pStage->HasSaneSize()) {
        // A stage that would build more than its reader allows says so.
        if (bFileMemErr)
            ErrorBox("ステージファイル %s の読み込みに失敗しました！\nメモリが不足しています！", strPath.c_str());
        else
            ErrorBox("ステージファイル %s の読み込みに失敗しました！", strPath.c_str());
        return 0;
    }
    const int nHero = pStage->FindHero();
    if (nHero < 0) {
        ErrorBox("主人公が配置されていないのでプレイできません！");
        PostCloseRequest();
        return 0;
    }

    recStage = std::move(*pStage);
    recStage.m_strPath = strPath;
    recStage.m_bFindLatest = bFindLatest;
    recStage.m_bLoaded = 1;

    if (lpHeader) {
        lpHeader->CopyFields(recStage);
        lpHeader->m_vBackground = recStage.m_vBackground;
        lpHeader->m_vStageVarName = recStage.m_vStageVarName;
        for (int i = 0; i < STAGE_ERASE_AREAS; i++) lpHeader->m_aEraseArea[i] = recStage.m_aEraseArea[i];
        lpHeader->m_vTallyFlag = recStage.m_vTallyFlag;
        lpHeader->m_vBlockPlace.clear();
        lpHeader->m_vCharaPlace.clear();
        lpHeader->m_vItemPlace.clear();
        lpHeader->m_vBlockPalette.clear();
        lpHeader->m_vCharaPalette.clear();
        lpHeader->m_vItemPalette.clear();
    }
    if (lpHero) *lpHero = recStage.m_vCharaPlace[static_cast<size_t>(nHero)];
    return 1;
}

int LoadStage(const char* path, int bFindLatest, cStage* lpHeader, cCharaData* lpHero) {
    return LoadStageOn(thLoad, path, bFindLatest, lpHeader, lpHero);
}

std::string FormatLoadFailure(const std::string& name) {
    if (bFileVerErr)
        return FormatBounded(FORMAT_BUFFER_SIZE,
                             "%s の読み込みに失敗しました！\nソフトより上位のバージョンのファイルは使用できません。",
                             name.c_str());
    return FormatBounded(FORMAT_BUFFER_SIZE, "%s の読み込みに失敗しました！", name.c_str());
}

void ReportLoadFailure(const std::string& name) {
    WriteReportErr("%s", FormatLoadFailure(name).c_str());
}
