/*
 * Connects the front end to the shell. InstallGameScenes gives the menus input device 0, installs
 * cShellFrontEndHost as the front end's host, sets the scene factory and installs the play host.
 * The host forwards each front-end request, such as music, sounds, close requests, error boxes and
 * palettes, to the shell's own functions.
 */
#include "shell/GameScenes.h"

#include "foundation/ErrorBox.h"
#include "frontend/Option.h"
#include "project/SystemIni.h"
#include "shell/HbtPalette.h"
#include "sound/BgmManager.h"
#include "frontend/FrontEndHost.h"
#include "frontend/SceneFactory.h"
#include "platform/CloseRequest.h"
#include "shell/FrameTrace.h"
#include "shell/GameMain.h"
#include "shell/InputDevice.h"
#include "shell/PlayHost.h"
#include "shell/Requests.h"
#include "shell/Scene.h"

namespace {

class cShellFrontEndHost : public IFrontEndHost {
public:
    int RequestLoadStage() override { return ::RequestLoadStage(); }
    int RequestLoadReplay() override { return ::RequestLoadReplay(); }
    int RequestNameEntry() override { return ::RequestNameEntry(); }
    void RequestBgm(int nBgm, int bLoop, int nIndex) override { Game_Main.RequestBgm(nBgm, bLoop, nIndex); }
    void PlaySystemSound(int n) override { RequestPlaySE(n); }
    void RequestClose() override { PostCloseRequest(CLOSE_USER); }
    void RequestErrorClose() override { RequestSceneErrorClose(); }
    void AnimateSystemColor() override { ::AnimateSystemColor(); }
    void ErrorBox(const char* pszText) override { ErrorBoxText(pszText); }
    void LoadHbtPalette(int n) override { ::LoadHbtPalette(n); }
    bool IsPaletteMode() override { return GetFrameServices().IsPaletteMode(); }
    // The title music follows the music option: set up when it was off and is
    // on now, released when it is off.
    void ApplyBgmOption() override {
        // Release comes before Init, so any earlier state of the manager is dropped. ForgetMusic
        // follows either change, so the next screen asks for its song again. An option value other
        // than 0 or 1 changes nothing.
        bool bSetUp = Bgm_Main.IsSetUp();
        if (!bSetUp && recOption.m_bBgm == 1) {
            Bgm_Main.Release();
            Bgm_Main.Init(MakeBgmInitData(bMidi_DirectMusic));
            Game_Main.ForgetMusic();
            TraceFrameEvent("music: on");
        } else if (bSetUp && recOption.m_bBgm == 0) {
            Bgm_Main.Release();
            Game_Main.ForgetMusic();
            TraceFrameEvent("music: off");
        }
    }
};
cShellFrontEndHost ShellFrontEndHost;

}  // namespace

void InstallGameScenes() {
    // Device 0 is the one UpdateInput polls each frame, so the menus read the same state as the
    // game.
    SetMenuInput(&Input_List.At(0));
    SetFrontEndHost(&ShellFrontEndHost);
    SetSceneFactory(CreateGameScene);
    InstallPlayHost();
}
