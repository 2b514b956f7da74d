// Reading the quick list of IBM WebExplorer's settings file explore.ini: a line
// beginning with "quicklist=" (any case) holds an item's title after the key and
// its blank, the next line that does not is the item's URL. Display-free.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

constexpr size_t kQuickListUrlMax = 799;

struct QuickListItem {
  std::string title;
  std::string url;
};

// Calls onItem for each quick list item of the open text file, read line by line
// (LF or CR LF). A second key line before a URL replaces the title; a URL line
// without a key line before it is ignored. NUL bytes read as blanks. Titles are
// cut to 100 bytes, URLs to 799, never inside a UTF-8 character.
void ReadQuickListItems(FILE* file, const std::function<void(const QuickListItem&)>& onItem);
// The same for the file path; false when it cannot be opened.
bool ReadQuickList(const char* path, const std::function<void(const QuickListItem&)>& onItem);
