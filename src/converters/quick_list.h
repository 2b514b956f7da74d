// IBM WebExplorer's quick list: the items of explore.ini (in the directory $ETC
// names) become bookmarks of a folder, on a thread of its own (command 461).
#pragma once

#include "pmwin.h"
#include "quick_list_reader.h"
#include "thread_slot.h"

// The id of the running quick list converter thread, 0 when none runs.
extern ThreadSlot QuickListThreadId;

// Adds the items of $ETC/explore.ini to the folder path; says how many with a note
// owned by owner. 1 when it added any.
ULONG ConvertQuickList(HWND owner, const char* path);

// Starts the converter thread for owner (the main toolbar window); its id goes
// into QuickListThreadId and is returned (0 when it could not start).
TID StartQuickListConversion(HWND owner);
