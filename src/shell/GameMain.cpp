/*
 * Runs one frame of the game thread. FrameStep waits for the frame time, restores lost surfaces,
 * polls input, switches to the requested scene, runs it, draws the frame-rate text and presents.
 * Graphics work goes through an IFrameServices: the graphics layer's, unless one is installed. The
 * scene objects live in m_apScene, owned by Game_Main, and lpPlayScene mirrors the stage-play
 * slot. SwitchScene and DeleteScenes keep the two in step. Music requests, the frame-rate ring and
 * the animated system colours are handled here too.
 */
#include "shell/GameMain.h"

#include <cstdio>
#include <new>

#include "foundation/ErrorBox.h"
#include "foundation/Log.h"
#include "foundation/Timing.h"
#include "graphics/DDFade.h"
#include "platform/Clock.h"
#include "shell/FrameTrace.h"
#include "shell/InputDevice.h"
#include "shell/Requests.h"
#include "stage/Stage.h"
#include "shell/ShellState.h"
#include "project/SystemIni.h"

cGameMain Game_Main;

// Registers as the game state. The destructor unregisters only if this object is still the one
// registered, so a later registration is not cleared.
cGameMain::cGameMain() { SetGameState(this); }
FPSRING Fps_Ring;
SYSCOLORSTATE Sys_Color;

namespace {

IFrameServices* lpFrameServices = nullptr;

// One flag per scene type, so a factory that returns nothing is reported once rather than every
// frame.
bool bNoSceneLogged[SCENE_TYPE_COUNT] = {};

}  // namespace

IFrameServices& GetFrameServices() { return lpFrameServices ? *lpFrameServices : GetGraphicsFrameServices(); }
void SetFrameServices(IFrameServices* p) { lpFrameServices = p; }

cGameMain::~cGameMain() {
    DeleteScenes();
    if (&GetGameState() == this) SetGameState(nullptr);
}

void cGameMain::DeleteScenes() {
    for (int n = 0; n < SCENE_TYPE_COUNT; n++) {
        delete m_apScene[n];
        m_apScene[n] = nullptr;
    }
    lpPlayScene = nullptr;
}

void cGameMain::SwitchScene(int nType) {
    // Every other scene goes, in the order title, save data, world map,
    // stage select, stage play, options.
    static const int anOrder[SCENE_TYPE_COUNT] = {SCENE_TITLE, SCENE_SAVEDATA, SCENE_WORLDMAP,
                                                  SCENE_STAGESELECT, SCENE_PLAY, SCENE_OPTION};
    // The other scenes are deleted before the new one is made, so at most one scene object exists
    // after a switch. lpPlayScene is cleared before its object goes, so it never points at a
    // deleted scene.
    for (int n : anOrder) {
        if (n == nType || !m_apScene[n]) continue;
        if (n == SCENE_PLAY) lpPlayScene = nullptr;
        delete m_apScene[n];
        m_apScene[n] = nullptr;
    }
    // An out-of-range type leaves no scene at all. An existing scene of the type is kept, so
    // calling this every frame does nothing once the scene exists.
    if (nType < 0 || nType >= SCENE_TYPE_COUNT || m_apScene[nType]) return;
    // A new scene starts with no fade under way, so a screen copy taken by
    // the scene before can never be shown.
    DDResetFades();
    cScene* p = nullptr;
    try {
        p = GetSceneFactory()(nType);
    } catch (const std::bad_alloc&) {
        ErrNoMemory();
        return;
    }
    if (!p) {
        if (!bNoSceneLogged[nType]) {
            bNoSceneLogged[nType] = true;
            WriteReport("scene %d: not available", nType);
        }
        return;
    }
    p->m_nState = -1;
    m_apScene[nType] = p;
    WriteReport("Scene : %d", nType);
    TraceFrameEvent("scene %d", nType);
    if (nType == SCENE_PLAY) lpPlayScene = p;
}

int cGameMain::RestoreSurfaces() {
    return GetFrameServices().RestoreSurfaces();
}

void cGameMain::UpdateInput() { UpdateInput(Input_List); }

void cGameMain::UpdateInput(cChkVector<cInputDevice>& devices) {
    cInputDevice& dev = devices.At(0);
    if (Key_Config.bUse) dev.PollConfig(1, 60);
    else dev.PollDefault(0, 3, 60);
}

bool WaitsForBlank(bool bWindow, bool bFlipByBlt, bool bFastStage) {
    // A stage faster than 60 frames a second is never held to the display's
    // refresh: in a window it skips the wait, in full screen it copies.
    if (bWindow) return !bFastStage;
    // Example: in full screen with a real flip and a stage at 60 fps, the flip waits (true).
    // Turning on bFlipByBlt or a stage above 60 gives false.
    return !(bFlipByBlt || bFastStage);
}

void cGameMain::ShowFrame() {
    IFrameServices& fs = GetFrameServices();
    const bool bFastStage = GetScene(SCENE_PLAY) != nullptr && recStage.m_nStageFps > 60;
    // A failed present asks for a restore only in a Direct3D window; other failures are not acted
    // on here.
    if (!fs.ShowFrame(m_nFps, bFastStage) && fs.IsDirect3D() && bWindowed) RequestRestore();
}

int cGameMain::RequestBgm(int nBgm, int bLoop, int nIndex) {
    if (nIndex == BGM_STAGE_SLOT) {
        m_nStageBgm = nBgm;
        ::RequestStageMusic(nBgm, bLoop);
        return 0;
    }
    // A screen asking for the looping song already in the slot returns bLoop and sends nothing.
    // Song 0 or a one-shot request always goes through. Any request that is sent marks the stage
    // song as no longer playing.
    if (nBgm != 0 && bLoop && nBgm == m_nBgmSlot && m_bBgmSlot) return bLoop;
    m_nBgmSlot = nBgm;
    m_bBgmSlot = bLoop ? 1 : 0;
    m_nStageBgm = -1;
    ::RequestBgm(nIndex, 0);
    return 0;
}

void WaitNextFrame() {
    // The gate polls once a millisecond until the frame time for the current rate arrives.
    if (GetFrameServices().PresentPacesFrames()) return;
    while (!IsFrameTime(FrameGateRate(Game_Main.m_nFps))) SleepMs(1);
}

void FPSRING::Push(uint32_t nWorkMs) {
    anWork[nIndex] = nWorkMs;
    if (++nIndex >= 16) {
        nIndex = 0;
        uint32_t nSum = 0;
        for (uint32_t n : anWork) nSum += n;
        // sum >> 4 is the mean of the 16 entries. It changes only on every 16th push, so the text
        // lags the work by up to 16 frames.
        nAverage = nSum >> 4;
    }
}

int cGameMain::FrameStep() {
    WaitNextFrame();
    StartTimer();
    // A failed restore ends the step with 0 before input or the scene runs, and nothing is
    // presented.
    if (!RestoreSurfaces()) return 0;
    UpdateInput();
    // Called every frame, this does something only when m_nScene changed (see CommitNextScene) or
    // its object is missing.
    SwitchScene(m_nScene);
    if (cScene* p = GetScene(m_nScene)) p->Run();
    int nFpsNow = CountFps(1);
    // The lap counts from StartTimer after the wait, so the ring holds each frame's work, not its
    // idle time.
    uint32_t nWork = GetTimerLap(1);
    if (nShowFps) {
        Fps_Ring.Push(nWork);
        char szText[64];
        snprintf(szText, sizeof szText, "FPS%2d(%2d)", nFpsNow, static_cast<int>(Fps_Ring.nAverage));
        GetFrameServices().DrawFpsText(nShowFps, szText);
    }
    ShowFrame();
    return 1;
}

// Rising, a step that would reach nHigh turns the direction without moving. Falling, the value
// moves only while it stays above nLow; otherwise it turns and 1 is returned. With step 100, low 0
// and high 255: 0, 100, 200, turn, 100, then a turn returning 1. The long long sums avoid int
// overflow.
int PingPongStep(int& nValue, int& nDir, int nStep, int nLow, int nHigh) {
    if (nDir == 0) {
        long long v = static_cast<long long>(nValue) + nStep;
        if (v >= nHigh) nDir = 1;
        else nValue = static_cast<int>(v);
        return 0;
    }
    long long v = static_cast<long long>(nValue) - nStep;
    if (v > nLow) {
        nValue = static_cast<int>(v);
        return 0;
    }
    nDir = 0;
    return 1;
}

void AnimateSystemColorStep(SYSCOLORSTATE& s, int nStep) {
    auto argb = [](int r, int g, int b) {
        return 0xFF000000u | static_cast<uint32_t>(r & 255) << 16 | static_cast<uint32_t>(g & 255) << 8 |
               static_cast<uint32_t>(b & 255);
    };
    for (int i = 1; i <= 9; i++) {
        // The colour uses the value before this step moves it.
        int v = s.anValue[i];
        int bTurned = PingPongStep(s.anValue[i], s.anDir[i], nStep, 0, 255);
        uint32_t c = 0;
        switch (i) {
        case 1: case 2: c = argb(v, v, v); break;
        case 3: c = argb(v, 0, 0); break;
        case 4: c = argb(0, v, 0); break;
        case 5: c = argb(0, 0, v); break;
        case 6: c = argb(v, v, 0); break;
        case 7: c = argb(v, 0, v >> 2); break;
        case 8: c = argb(v >> 2, 0, v); break;
        case 9: {
            // Entry 9 cycles through red, green, blue and yellow, advancing each time its value
            // turns at the low bound.
            static const int anMask[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
            const int* m = anMask[s.nPhase & 3];
            c = argb(m[0] * v, m[1] * v, m[2] * v);
            if (bTurned) s.nPhase = (s.nPhase + 1) & 3;
            break;
        }
        }
        s.aColor[i].dwColor = c;
        s.aColor[i].nColorOp = i == 2 ? 10 : 7;
    }
}

// Direct3D animates all nine colours every call. The 8-bit palette display rotates the cycling
// entries on every 6th call, and only when System.dat's switch is on. Other displays do nothing.
void AnimateSystemColor() {
    IFrameServices& fs = GetFrameServices();
    if (fs.IsDirect3D()) {
        AnimateSystemColorStep(Sys_Color, fs.GetSysColorStep());
        return;
    }
    if (fs.IsPaletteMode() && fs.IsColourCyclingOn()) {
        if (++Sys_Color.nCycleCount >= 6) {
            Sys_Color.nCycleCount = 0;
            fs.RotateCyclingColours();
        }
    }
}
