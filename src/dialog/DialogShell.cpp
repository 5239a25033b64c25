/*
 * Holds the shell all dialogs ask, falling back to a static default whenever null is set.
 */
#include "dialog/DialogShell.h"

namespace {
IDialogShell DefaultDialogShell;
IDialogShell* lpDialogShell = &DefaultDialogShell;
}  // namespace

IDialogShell& GetDialogShell() { return *lpDialogShell; }
void SetDialogShell(IDialogShell* p) { lpDialogShell = p ? p : &DefaultDialogShell; }
