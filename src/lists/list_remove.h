// Removing the selected records of a list window from the window and from the log
// file it shows, on the window's delete thread.
#pragma once

#include <vector>

#include "pmwin.h"
#include "url_record.h"

// Rewrites path without the lines of the selected records and removes those
// records from the container; 1 on success. A record's number is the position of
// its line among the well-formed lines of the file (as the loader numbers them);
// lines the loader skipped are copied through unchanged. The file is replaced
// atomically; after any failure it keeps its old contents and the records stay.
ULONG RemoveSelectedRecords(HWND container, const char* path);

// Sent by a removal to the list window (mp1, a RemovalPlan*) once the file is
// rewritten: the window's thread removes the selected records and renumbers the
// rest.
#define UM_REMOVERECORDS (WM_USER + 373)
struct RemovalPlan {
  const std::vector<UrlRecord*>* selected;
  const std::vector<UrlRecord*>* byNumber;  // by old number - 1
  const std::vector<char>* removed;         // by old number - 1
};
void ApplyRemoval(HWND container, const RemovalPlan& plan);
