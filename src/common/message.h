// Message boxes of the program: an empty title, an OK button and the icon of the
// kind, the text filled like printf. They go through the layer's seam: a program
// without windows (a tool, a test of the logic) reports them on stderr.
#pragma once

#include "pmtypes.h"

// Shows the box owned by owner with style (MB_OK | MB_ERROR, ...) on this thread.
ULONG ShowMessage(HWND owner, ULONG style, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The error box owned by the main client window.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
