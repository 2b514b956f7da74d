// The jump list MAINLOG.FIL: one line per recorded URL, oldest first.
#pragma once

#include "pmtypes.h"

// 1 when a line of the jump list carries url in its URL field, compared without
// regard to letter case; 0 otherwise, also when the file cannot be opened. Each
// line is read whole, however long, so that a long address is found and keeps its
// one line.
ULONG IsInJumpList(const char* url);
