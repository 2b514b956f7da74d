// IBM WebExplorer's quick list: the items of explore.ini (in the directory $ETC
// names) become bookmarks of a folder, on a thread of its own (command 461).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pmwin.h"
#include "thread_slot.h"

constexpr size_t kQuickListUrlMax = 799;

struct QuickListItem {
  std::string title;
  std::string url;
};

// The id of the running quick list converter thread, 0 when none runs.
extern ThreadSlot QuickListThreadId;

// Calls onItem for each quick list item of the text file path: a line beginning
// with "quicklist=" (any case) holds a title after the key and its blank, the
// next line that does not is the item's URL. A second key line before a URL
// replaces the title; a URL line without a key line before it is ignored. Titles
// are cut to 100 bytes, URLs to 799, never inside a UTF-8 character. false when
// the file cannot be opened.
bool ReadQuickList(const char* path, const std::function<void(const QuickListItem&)>& onItem);

// Adds the items of $ETC/explore.ini to the folder path; says how many with a note
// owned by owner. 1 when it added any.
ULONG ConvertQuickList(HWND owner, const char* path);

// Starts the converter thread for owner (the main toolbar window); its id goes
// into QuickListThreadId and is returned (0 when it could not start).
TID StartQuickListConversion(HWND owner);
