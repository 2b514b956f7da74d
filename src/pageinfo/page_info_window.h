// The web page information window (dialog 540): shows how old the browser's
// current page is and, with "Details", the page's response headers. Its title is
// the page's address, shortened to fit.
#pragma once

#include "pmwin.h"
#include "program_state.h"

// Sent by the URL monitor with a new address (mp1, a NUL-terminated text).
#define UM_NEWPAGEURL (WM_USER + 362)

constexpr ULONG kPageInfoDialog = 540;
constexpr ULONG kPageInfoAgeText = 541;
constexpr ULONG kPageInfoDetails = 542;
constexpr ULONG kPageInfoHeaders = 543;

// Help for the window's commands CMD_HELP_CONTENTS and CMD_HELP_PAGEINFO (F1,
// panel HELP_PANEL_PAGEINFO); the shell, which owns the help instance, installs
// them.
void SetPageInfoHelp(void (*showContents)(), void (*showPanel)(ULONG panel));

// Registers dialog 540 and accelerator table 540 with the layer (once).
void RegisterPageInfoResources();

// Opens the window owned by owner: the request takes the proxy settings of
// ProgramSettings (ProxyEnabled as it is now), the current page is described at
// once, and the window is shown. *slot holds the window's handle while it is open
// and is set to 0 when it closes. Returns the handle, 0 on failure.
HWND OpenPageInfoWindow(HWND owner, WindowSlot* slot);
