// The dialogs' tests run them as the game does: under the shell's answers
// to what they ask of it (its main window, its title, the unattended count,
// the kind of play), installed for the whole program as the game installs
// them at start. Every test leaves the dialogs' process-wide installs as it
// found them, beside those of the layers below (tests/support/LeftAsFound.h).
#include "dialog/Dialog.h"
#include "dialog/DialogShell.h"
#include "shell/ShellDialogs.h"
#include "support/LeftAsFound.h"

namespace {

const bool bWatched = [] {
    InstallDialogShell();
    WatchInstall("the dialog host (SetDialogHost)", [] { return InstalledAddress(GetDialogHost()); },
                 [](const void* p) { SetDialogHost(NotedInstall<IDialogHost>(p)); });
    WatchInstall("the dialogs' shell (SetDialogShell)", [] { return InstalledAddress(GetDialogShell()); },
                 [](const void* p) { SetDialogShell(NotedInstall<IDialogShell>(p)); });
    return true;
}();

}  // namespace
