// Frames and dialogs (internal).
#pragma once

#include "window_internal.h"

class QPainter;

// Draws a frame's background and border (for frames the layer draws itself).
void PmPaintFrame(PmWindow* w, QPainter& painter);
// Border width the layer draws around a frame's contents.
LONG PmFrameBorder(const PmWindow* frame);
// Lays out the frame controls and the client after a change of the frame's size.
void PmLayoutFrame(PmWindow* frame);
// Frame creation flags as frame styles, and the widget flags of a top-level frame.
void PmApplyFrameFlags(PmWindow* frame);
MRESULT PmFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
