// The argument block of a worker thread. Each kind of thread has one block of its
// own, which the starter fills before the thread runs.
#pragma once

#include "pmtypes.h"

constexpr size_t kThreadTextSize = 1304;  // up to 1,303 characters

struct ThreadParams {
  ULONG size;  // sizeof(ThreadParams)
  char text[kThreadTextSize];
  HWND window;    // the window to report to
  ULONG command;  // command number
};
