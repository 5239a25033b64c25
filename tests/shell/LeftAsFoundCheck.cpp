// The shell's process-wide installs, which every test of the shell leaves
// as it found them, beside those of the layers below (tests/support/
// LeftAsFound.h).
#include "dialog/Dialog.h"
#include "shell/EditorLink.h"
#include "shell/GameMain.h"
#include "shell/InputDevice.h"
#include "shell/Requests.h"
#include "shell/Scene.h"
#include "shell/StartUp.h"
#include "support/LeftAsFound.h"

namespace {

// Runs once during static initialization of this test binary, so every install below is registered
// with WatchInstall before any test starts; the bool only carries the call.
const bool bWatched = [] {
    // Each entry gives a label, a reader that turns the current install into an address through
    // InstalledAddress, and a writer that turns a noted address back into the typed interface
    // through NotedInstall.
    WatchInstall("the frame services (SetFrameServices)", [] { return InstalledAddress(GetFrameServices()); },
                 [](const void* p) { SetFrameServices(NotedInstall<IFrameServices>(p)); });
    WatchInstall("the start-up services (SetStartUpServices)", [] { return InstalledAddress(GetStartUpServices()); },
                 [](const void* p) { SetStartUpServices(NotedInstall<IStartUpServices>(p)); });
    WatchInstall("the dialog host (SetDialogHost)", [] { return InstalledAddress(GetDialogHost()); },
                 [](const void* p) { SetDialogHost(NotedInstall<IDialogHost>(p)); });
    WatchInstall("the request services (SetRequestServices)", [] { return InstalledAddress(GetRequestServices()); },
                 [](const void* p) { SetRequestServices(NotedInstall<IRequestServices>(p)); });
    WatchInstall("the input source (SetInputSource)", [] { return InstalledAddress(GetInputSource()); },
                 [](const void* p) { SetInputSource(NotedInstall<IInputSource>(p)); });
    WatchInstall("the editor link (SetEditorLink)", [] { return InstalledAddress(GetEditorLink()); },
                 [](const void* p) { SetEditorLink(NotedInstall<IEditorLink>(p)); });
    // GetSceneFactory yields a SCENEFACTORY value rather than an installed interface, so its
    // address is cast directly both ways instead of going through InstalledAddress and
    // NotedInstall.
    WatchInstall("the scene factory (SetSceneFactory)",
                 [] { return reinterpret_cast<const void*>(GetSceneFactory()); },
                 [](const void* p) { SetSceneFactory(reinterpret_cast<SCENEFACTORY>(const_cast<void*>(p))); });
    return true;
}();

}  // namespace
