// Jump list pruning: the oldest lines are dropped and the newest kept, through a
// temporary file copied over the jump list, all under LogLock.
#pragma once

#include "pmtypes.h"

// Drops the first count - keep lines of the jump list at path and keeps every line
// after them. count is the number of records the caller counted. 1 on success, 0
// after any failure (each shown in an error box).
ULONG PruneJumpList(const char* path, LONG keep, LONG count);
