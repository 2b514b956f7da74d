// The program's one help instance, for the toolbar frame, on "lumivane.hlp" beside
// the program. Without the library the program says so once; help requests then do
// nothing.
#pragma once

#include "pmwin.h"

HWND CreateHelp(HWND frame);
void ShowHelpPanel(ULONG panel);
void ShowHelpContents();
// At the end of the program: no instance for the frame, then the instance destroyed.
void DestroyHelp(HWND frame);
