// Placing the toolbar frame and keeping its window state in the profile: the
// display style, the recording switch, the web page information flag and the
// frame position (application "Lumivane").
#pragma once

#include "pmwin.h"

void LoadWindowState();
void SaveWindowState();

// Loads the toolbar dialog of the style, fits the frame around it, places it (the
// first time at its stored position, later keeping its top edge) and shows it.
void ApplyDisplayStyle(HWND client, SHORT style);

void RestoreFramePosition(HWND frame, PPOINTL position);
void SaveFramePosition(HWND frame);

// Lets the user move the frame with the mouse, inside the boundary window.
void DragToolbar(HWND frame, HWND boundary);
