// The page cache is emptied at each start, on a thread of its own.
#pragma once

#include "pmdos.h"

// Copies directory into the clean-up thread's parameter block and starts it;
// returns its thread id, which nobody keeps.
TID StartCacheCleanup(const char* directory);
// Deletes every file of the directory, hidden and system files included;
// sub-directories and their contents stay. Reports nothing.
void CacheCleanupThread(ULONG param);
