// The "Load a new URL" dialog: shows the URL the browser shows, takes a URL or a
// nickname and loads it on a thread of its own, so that the dialog stays live while
// the browser's URL entry field is waited for. It closes after a load that worked
// and stays open for another try after one that failed.
#pragma once

#include "pmwin.h"

// The id of a dialog's running load thread, 0 when none runs. Each dialog keeps
// its own: one that opens while the load of a cancelled dialog still runs loads at
// once.
TID RunningLoad(HWND dialog);

// Registers dialog 340 and accelerator table 340 once.
void RegisterLoadUrlDialog();

// Runs the dialog modally, owned by owner (the main toolbar window).
void OpenLoadUrlDialog(HWND owner);

// Enables or disables every control of the dialog but Cancel (158) and 153.
void EnableDialogControls(HWND dialog, BOOL enable);

// Whether a typed text may be a nickname: it has no dot at all, or it is
// "http://www." (any case) and a word without a dot.
bool MayBeNickname(const char* text);

MRESULT LoadUrlDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
