// The system's standard file dialog with the program's title and file pattern.
#pragma once

#include "pmtypes.h"

constexpr size_t kChosenPathSize = 251;

// Runs the open-file dialog owned by owner. path (kChosenPathSize bytes) is the
// initial full file name; when empty, the current directory and pattern. The title
// may be absent or empty ("Find a file"). 1 with the chosen file's full name in
// path, or 0 with path unchanged.
ULONG ChooseFileWithTitle(HWND owner, char* path, PCSZ title, PCSZ pattern);
// The same with the title "Find a file" and the pattern "*.*".
ULONG ChooseFile(HWND owner, char* path);
