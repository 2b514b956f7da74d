// The toolbar's four popup menus, built from code at each showing so that their
// texts and check marks follow the settings; chosen items arrive as WM_COMMAND at
// the owner. Each returns 1.
#pragma once

#include "pmwin.h"

ULONG ShowMainMenu(HWND owner);
ULONG ShowFindMenu(HWND owner);
ULONG ShowSwitchMenu(HWND owner);
ULONG ShowHelpMenu(HWND owner);
