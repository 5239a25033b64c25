#pragma once
// The shell's answers to what the dialogs ask of it (dialog/DialogShell.h):
// the game's main window, its title, the unattended run's frame count and
// the kind of play. Installed at start, before any box can come up.
void InstallDialogShell();
