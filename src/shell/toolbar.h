// The toolbar dialog (155 horizontal, 156 vertical): seven icon buttons and the
// description strip, built at run time inside the loaded dialog.
#pragma once

#include "pmwin.h"

MRESULT ToolbarDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Replaces the template's buttons and strip with the real ones.
void BuildToolbar(HWND dialog);
// Replaces button 206 alone, so that it shows the icon of the browser now in use.
void RebuildBrowserButton(HWND dialog);

// The icon of a button: from the user's "myicons" list, else (206) the browser icon
// file, else the built-in icon with the button's id.
HPOINTER ToolbarIcon(ULONG id);

// Sets the strip to "Lumivane: " and the description of the window id.
void ShowDescription(ULONG id);

// Installed on the seven buttons and on the main frame: mouse button 2 on the
// browser button opens the switch menu; mouse moves name the window in the strip.
MRESULT ToolbarSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Subclasses hwnd with ToolbarSubclassProc, keeping its procedure in QWL_USER.
void SubclassForToolbar(HWND hwnd);

// The "Text_Box" class of the description strip.
#define WC_TEXTBOX "Text_Box"
void RegisterTextBoxClass(HAB hab);
MRESULT TextBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
