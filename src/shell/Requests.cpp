/*
 * Serves the game thread's requests for dialogs, sounds, music and the display restore. Dialog and
 * restore requests go through RunOnMainThread to the Serve functions, which reach the game only
 * through the installed IRequestServices. Dialogs run inside RunModal, with the game threads held
 * and the display in dialog mode. Sounds and music are served on the calling thread.
 * cShellProgressHost routes the progress code's own requests back into these same request
 * functions.
 */
#include "shell/Requests.h"

#include "foundation/ChkContainers.h"
#include "foundation/Log.h"
#include "foundation/Path.h"
#include "graphics/DDBatch.h"
#include "graphics/DDPresent.h"
#include "graphics/DDSurface.h"
#include "project/Database.h"
#include "project/PlayerFiles.h"
#include "project/ProgressRequests.h"
#include "frontend/StartGame.h"
#include "project/Progress.h"
#include "project/ProjectContext.h"
#include "project/ReplayLog.h"
#include "project/SystemData.h"
#include "stage/Stage.h"
#include "stage/StageLoader.h"
#include "sound/BgmManager.h"
#include "sound/WaveSound.h"
#include "platform/CloseRequest.h"
#include "platform/MainThread.h"
#include "dialog/FileDlg.h"
#include "shell/FrameTrace.h"
#include "shell/InputDevice.h"
#include "foundation/GameThreads.h"
#include "platform/KeyState.h"
#include "dialog/NameDlg.h"
#include "shell/ShellState.h"

namespace {

class cDefaultRequestServices : public IRequestServices {
public:
    int RunNameDialog() override { return ShowNameDialog(); }
    int RunFileDialog(int nMode, std::string& strPath) override { return ShowFileDialog(nMode, strPath); }
    void SetDialogMode(int bOn) override {
        // Skipped until the display has been initialised; RestoreDisplay below is guarded the same
        // way.
        if (bDDInitDone) DDSetDialogMode(bOn);
    }
    int StartFreeGame(const std::string& strPath) override { return cPlayStart::Free(strPath).Start(); }
    int LoadReplay(const std::string& strPath) override { return cPlayStart::Replay(strPath).Start(); }
    int SaveReplay(int nWhich, const std::string& strPath) override {
        // A nonzero nWhich takes log B with progress B, and 0 takes log A with progress A, so a
        // log is always saved with its own progress.
        cReplayLog& log = nWhich ? recReplayB : recReplayA;
        return log.SaveReplayFile(strPath.c_str(), recStage, recPlayStage, nWhich ? recProgressB : recProgressA);
    }
    int MakeReplayFileName(std::string& s) override {
        s = ::MakeReplayFileName(recProgress.m_strStageFile);
        // An empty name counts as a failure, and ServeFileRequest then shows no save dialog at
        // all.
        return s.empty() ? 0 : 1;
    }
    int SoundCount() override { return static_cast<int>(vecWave.size()); }
    // No range check here: ServePlaySE checks the index before it calls this.
    void PlaySound(int nIndex) override { DS_Play(&vecWave[static_cast<size_t>(nIndex)], 0); }
    int GetSceneBgm(int nSlot, int* pbLoop) override {
        if (pbLoop) *pbLoop = recSystem.m_vSceneBgmFlag.At(nSlot);
        return recSystem.m_vSceneBgm.At(nSlot);
    }
    void GetBgmFile(int n, std::string& s, int* pnVolume) override {
        const cBgm& bgm = recDatabase.m_vBgm.At(n);
        s = bgm.m_strFile;
        if (pnVolume) *pnVolume = bgm.m_nVolume;
    }
    void SetStageBgm(int n) override { recProgress.m_nBgm = n; }
    void SetStageBgmLoop(int bLoop) override { recProgress.m_nBgmArg = bLoop; }
    int GetStageBgmLoop() override { return recProgress.m_nBgmArg; }
    void BgmSetFile(int nSlot, const std::string& strFile, int nVolume) override {
        Bgm_Main.SetFile(nSlot, strFile.c_str(), nVolume);
        // Only slots 0..4 keep their file name, for the trace line of a later BgmPlay; any other
        // slot still reaches the manager.
        if (nSlot >= 0 && nSlot <= BGM_TRACED_SLOTS) m_astrFile[nSlot] = strFile;
    }
    // The frame trace says what the manager was told to play and whether it
    // plays it (the music option off: the manager is not set up).
    void BgmPlay(int nChannel, int nSlot, int bLoop, int nArg, int bForce) override {
        const bool bOk = Bgm_Main.Play(nChannel, nSlot, bLoop, nArg, bForce);
        // A slot with no remembered name is traced as "?".
        const char* pszFile = nSlot >= 0 && nSlot <= BGM_TRACED_SLOTS ? m_astrFile[nSlot].c_str() : "?";
        TraceFrameEvent("music: slot %d %s%s", nSlot, pszFile,
                        !Bgm_Main.IsSetUp() ? " (music off)" : bOk ? "" : " (failed)");
    }
    void BgmStop() override {
        Bgm_Main.Stop();
        TraceFrameEvent("music: stop");
    }
    void RestoreDisplay() override {
        if (bDDInitDone) DDRestoreSurface();
    }

private:
    static constexpr int BGM_TRACED_SLOTS = 4;
    std::string m_astrFile[BGM_TRACED_SLOTS + 1];
    static int Missing(const char* pszWhat, int nResult) {
        WriteReportEC("request: no %s service", pszWhat);
        return nResult;
    }
};

cDefaultRequestServices DefaultRequestServices;
// Never null, because SetRequestServices swaps a null pointer for the default.
IRequestServices* lpRequestServices = &DefaultRequestServices;

// Runs a modal dialog with the game threads held and the display in dialog
// mode. The requesting thread is blocked in its request, so its gate is only
// closed.
int RunModal(const std::function<int()>& fn) {
    IRequestServices& s = GetRequestServices();
    s.SetDialogMode(1);
    SuspendThreads(false);
    int r = fn();
    s.SetDialogMode(0);
    ResumeThreads();
    // The negative result is still returned; every caller treats any value but 1 as no.
    if (r < 0) WriteReportEC("request: the dialog could not be shown");
    return r;
}

}  // namespace

IRequestServices& GetRequestServices() { return *lpRequestServices; }
void SetRequestServices(IRequestServices* p) { lpRequestServices = p ? p : &DefaultRequestServices; }

int ServeNameEntry() {
    int r = RunModal([] { return GetRequestServices().RunNameDialog(); });
    // Any result but 1 becomes 0, including -1 for a dialog that could not be shown.
    return r == 1 ? 1 : 0;
}

int ServeFileRequest(int nMode, int nWhich) {
    IRequestServices& s = GetRequestServices();
    std::string strPath;
    if (nMode == FILEDLG_SAVEREPLAY) {
        // With no name there is no dialog, and the request ends as if cancelled.
        if (!s.MakeReplayFileName(strPath)) return 0;
        // The dialog saves into the replay folder and takes a plain name.
        StripPath(strPath);
    }
    int r = RunModal([&] { return s.RunFileDialog(nMode, strPath); });
    if (r != 1) return 0;   // cancelled, or the dialog failed
    switch (nMode) {
    case FILEDLG_LOADSTAGE:
        // The start reports its own failure; the game goes on where it was.
        return s.StartFreeGame(strPath) ? 1 : 0;
    case FILEDLG_LOADREPLAY:
        // The load replaces nothing unless the whole file was read; the
        // start has told the player, and the title goes on.
        return s.LoadReplay(strPath) ? 1 : 0;
    case FILEDLG_SAVEREPLAY:
        if (!s.SaveReplay(nWhich, strPath)) {
            WriteReportErr("%s", SaveFailureText(strPath).c_str());
            return 0;
        }
        return 1;
    default:
        return 0;
    }
}

void ServePlaySE(int nIndex) {
    IRequestServices& s = GetRequestServices();
    int nCount = s.SoundCount();
    // An index outside the table is reported and replaced by sound 0. For example, index 7 with 5
    // sounds loaded is reported and plays sound 0. With an empty table it is reported and nothing
    // plays.
    if (nIndex < 0 || nIndex >= nCount) {
        ReportCheckedAccessError('V', nIndex, nCount, 284);
        if (nCount <= 0) return;
        nIndex = 0;
    }
    s.PlaySound(nIndex);
    TraceFrameEvent("sound: %d", nIndex);
}

void ServeBgm(int nSlot, int n) {
    IRequestServices& s = GetRequestServices();
    std::string strFile;
    int nVolume = 0;
    // Slots 0..3 take their music number and loop flag from the scene table. For example, if slot
    // 2 maps to music 5 with loop 1, record 5's file is set into slot 2 and played with loop 1.
    // Music 0 stops the music instead. Slots outside 0..4 are ignored.
    if (nSlot >= 0 && nSlot <= 3) {
        int bLoop = 0;
        int m = s.GetSceneBgm(nSlot, &bLoop);
        if (m == 0) {
            s.BgmStop();
            return;
        }
        s.GetBgmFile(m, strFile, &nVolume);
        s.BgmSetFile(nSlot, strFile, nVolume);
        s.BgmPlay(0, nSlot, bLoop, 0, 1);
    } else if (nSlot == 4) {
        // The number is stored in the live progress first, even for n 0. Record 0's file is then
        // still set into slot 4 before the stop.
        s.SetStageBgm(n);
        s.GetBgmFile(n, strFile, &nVolume);
        s.BgmSetFile(4, strFile, nVolume);
        if (n == 0) s.BgmStop();
        else s.BgmPlay(0, 4, s.GetStageBgmLoop(), 0, 1);
    }
}

int RequestNameEntry() {
    // The flag is 0 while the request is out and 1 once it returns, whatever the result.
    bNameDlgDone = 0;
    int r = 0;
    RunOnMainThread([&] { r = ServeNameEntry(); });
    bNameDlgDone = 1;
    return r;
}

namespace {
int RequestFile(int nMode, int nWhich) {
    bRequestDone = 0;
    int r = 0;
    // A request that the shutdown cancelled counts as 0.
    if (!RunOnMainThread([&] { r = ServeFileRequest(nMode, nWhich); })) r = 0;
    // The result is stored before the done flag is raised.
    nRequestResult = r;
    bRequestDone = 1;
    return r;
}
}  // namespace

int RequestLoadStage() { return RequestFile(FILEDLG_LOADSTAGE, 0); }
int RequestLoadReplay() { return RequestFile(FILEDLG_LOADREPLAY, 0); }
// Any nonzero nWhich becomes 1, so only logs A and B are ever asked for.
int RequestSaveReplay(int nWhich) { return RequestFile(FILEDLG_SAVEREPLAY, nWhich ? 1 : 0); }

// Sounds and music go straight to the audio layer, which serves any thread.
void RequestPlaySE(int nIndex) { ServePlaySE(nIndex); }

void RequestBgm(int nSlot, int n) { ServeBgm(nSlot, n); }

void RequestStageMusic(int n, int bLoop) {
    GetRequestServices().SetStageBgmLoop(bLoop);
    ServeBgm(4, n);
}

namespace {

// The progress code's requests: the name dialog on a given string, the
// replay save dialog, the key state and the system sounds.
class cShellProgressHost : public IProgressHost {
public:
    // Registers itself when the static instance below is constructed, so the progress code has a
    // host before any request.
    cShellProgressHost() { SetProgressHost(this); }
    int RequestNameEntry(std::string& strName) override {
        // The pointer sits in a static so that the captureless lambda can reach the caller's
        // string. It is cleared afterwards, so no source outlives that string.
        s_pName = &strName;
        SetRankingNameSource([] { return s_pName; });
        int r = ::RequestNameEntry();
        SetRankingNameSource(nullptr);
        s_pName = nullptr;
        return r;
    }
    int RequestSaveReplay(int nWhich) override { return ::RequestSaveReplay(nWhich); }
    bool IsKeyHeld(int nVk) override { return GetInputSource().IsKeyHeld(nVk); }
    void PlaySystemSound(int nIndex) override { RequestPlaySE(nIndex); }

private:
    static inline std::string* s_pName = nullptr;
};

cShellProgressHost ShellProgressHost;

}  // namespace

void RequestRestore() {
    RunOnMainThread([] { GetRequestServices().RestoreDisplay(); });
}
