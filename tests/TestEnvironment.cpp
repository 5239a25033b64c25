// Linked into every test program: the environment every test runs in, unless
// the caller's environment already says otherwise. Tests run headless (SDL's
// dummy video and audio drivers) and can find the source and build folders.
// Every test leaves the process-wide installs of the layers below the shell
// as it found them (tests/support/LeftAsFound.h; the shell's tests watch
// the shell's own too).
#include <cstdlib>

#include "frontend/FrontEndHost.h"
#include "platform/MessageBox.h"
#include "play/PlayContext.h"
#include "project/GameState.h"
#include "project/ProgressRequests.h"
#include "project/Scene.h"
#include "stage/StageContext.h"
#include "support/LeftAsFound.h"

namespace {

struct cTestEnvironment {
    cTestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MOSSGROVE_SOURCE_DIR", MOSSGROVE_SOURCE_DIR, 0);
        setenv("MOSSGROVE_BINARY_DIR", MOSSGROVE_BINARY_DIR, 0);
        WatchInstall("the message box service (SetMessageBoxService)",
                     [] { return InstalledAddress(GetMessageBoxService()); },
                     [](const void* p) { SetMessageBoxService(NotedInstall<IMessageBoxService>(p)); });
        WatchInstall("the stage context (SetStageContext, SetThreadStageContext)",
                     [] { return InstalledAddress(GetStageContext()); },
                     [](const void* p) {
                         SetThreadStageContext(nullptr);
                         SetStageContext(NotedInstall<cStageContext>(p));
                     });
        WatchInstall("the game state (SetGameState)", [] { return InstalledAddress(GetGameState()); },
                     [](const void* p) { SetGameState(NotedInstall<cGameState>(p)); });
        WatchInstall("the progress host (SetProgressHost)", [] { return InstalledAddress(GetProgressHost()); },
                     [](const void* p) { SetProgressHost(NotedInstall<IProgressHost>(p)); });
        WatchInstall("the menu input (SetMenuInput)", [] { return InstalledAddress(GetMenuInput()); },
                     [](const void* p) { SetMenuInput(NotedInstall<cInputState>(p)); });
        WatchInstall("the play context (InstallPlayContext)", [] { return InstalledAddress(PlayCtx()); },
                     [](const void* p) { InstallPlayContext(NotedInstall<cPlayContext>(p)); });
        WatchInstall("the play context's host (InstallPlayHost)", [] { return static_cast<const void*>(PlayCtx().lpHost); },
                     [](const void* p) { PlayCtx().lpHost = NotedInstall<IPlayHost>(p); });
        WatchInstall("the play context's input (InstallPlayHost)",
                     [] { return static_cast<const void*>(PlayCtx().lpInput); },
                     [](const void* p) { PlayCtx().lpInput = NotedInstall<cInputState>(p); });
        WatchInstall("the front end's host (SetFrontEndHost)", [] { return InstalledAddress(GetFrontEndHost()); },
                     [](const void* p) { SetFrontEndHost(NotedInstall<IFrontEndHost>(p)); });
        ListenForLeftInstalls();
    }
};

const cTestEnvironment envTests;

}  // namespace
