// The properties notebook: six pages that each fill their controls from the
// settings record when they are built and store them back when the notebook closes.
// A page that refuses its values keeps the notebook open on that page; after the
// notebook has closed, the whole record is written to the profile.
#pragma once

#include "pmwin.h"

// Sent by the notebook to a page: store your values. 1: stored; 0: refused, and
// nothing of that page stored.
#define UM_SAVEPAGE (WM_USER + 359)

// Runs the notebook modally, owned by owner, then writes the settings whatever
// happened in it.
void OpenProperties(HWND owner);

// Fills a page's controls from ProgramSettings, choosing the page by its window id.
void FillSettingsPage(HWND page);

// The spin button index shown for a jump list limit (first is the first entry's
// value, 10 for the minimum and 50 for the maximum): a value that names no entry
// shows the nearest one.
LONG JumpListIndex(LONG value, LONG first);

MRESULT PropertiesNotebookProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT PropertyPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);
