// Window helpers shared by the windows that restore their places.
#pragma once

#include "pmtypes.h"

// Makes a window restored from saved settings visible: a minimized window is
// restored and raised; one too small or off the screen gets 60 % of the screen's
// width and height, centred.
void EnsureWindowVisible(HWND hwnd);
