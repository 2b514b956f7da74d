// Where the toolbar frame goes: the arithmetic of placing, flipping and dropping it.
// Pure functions of sizes and rectangles (PM coordinates, y upwards, pixels), so the
// rules can be checked without a display; placement_window.cpp applies them.
#pragma once

#include "pmtypes.h"

// Display style 0 is the horizontal toolbar (dialog 155), 1 the vertical (156).
#define DISPLAY_HORIZONTAL 0
#define DISPLAY_VERTICAL 1

// The style after a flip: 0 becomes 1, anything else (1 or a stray stored value) 0.
SHORT FlipDisplayStyle(SHORT style);

// The frame centred on the desktop (integer division truncating toward zero).
POINTL CentreFrame(SIZEL desktop, SIZEL frame);

// The stored position at start: XPOS/YPOS when present, else half the desktop's
// width and height (so a first run puts the frame's lower left corner at the
// screen's centre); a point off the desktop centres the frame instead. The
// result keeps the whole frame on the desktop.
POINTL StoredFramePosition(const SHORT* storedX, const SHORT* storedY, SIZEL desktop, SIZEL frame);

// After a rebuild of the toolbar in another size: the top edge stays where it was
// (x too), then the frame is clamped into the desktop.
POINTL RebuiltFramePosition(POINTL oldPos, SIZEL oldSize, SIZEL newSize, SIZEL desktop);

// Where a dragged frame lands: its rectangle's lower left corner, except that at
// least 20 pixels stay on the screen at the left and at the bottom.
POINTL DroppedFramePosition(RECTL dropped);
