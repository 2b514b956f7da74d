// Program-wide state of the main thread and the windows that other threads read.
#pragma once

#include <atomic>

#include "pmtypes.h"

// A window slot: the handle of one of the program's windows, 0 while it is not
// open. Other threads read the slots without a lock, so every access is atomic.
using WindowSlot = std::atomic<HWND>;

// The exit code main returns: 0 normally, 5 for a refused agent argument, or a
// value a companion library hands over.
extern LONG ExitCode;
// The main thread's anchor block.
extern HAB MainAnchorBlock;
// The main client window: owner of the program's message boxes and target of its
// messages; 0 until the main window exists.
extern std::atomic<HWND> MainClientWindow;
// The browser frame window found last, 0 when none. Written by every caller of the
// browser search, on several threads.
extern std::atomic<HWND> BrowserFrame;
