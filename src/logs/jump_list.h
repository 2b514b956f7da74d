// The jump list MAINLOG.FIL: one line per recorded URL, oldest first.
#pragma once

#include "pmtypes.h"

// 1 when a line of the jump list carries url in its URL field, compared without
// regard to letter case; 0 otherwise, also when the file cannot be opened. The file
// is read in pieces of at most 498 characters, so a URL field that does not end
// within the first 498 characters of its line never matches.
ULONG IsInJumpList(const char* url);
