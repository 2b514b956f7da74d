// Reading a Korvessa bookmark file (books/*.bm), a text file: line 1 is the
// folder's title, optionally followed by the byte 0x06 and an icon name, both
// trimmed of blanks, tabs and line breaks; every further line is one bookmark in
// the line format of the URL logs. Display-free.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "url_record.h"

constexpr char kKorvessaIconSeparator = 0x06;

struct KorvessaFolderLine {
  std::string title;
  std::string iconName;
};

// Reads line 1 of the open file into folder; false when the file is empty (it
// gives no folder).
bool ReadKorvessaFolderLine(FILE* file, KorvessaFolderLine& folder);
// Calls onItem for each further line that the log line parser accepts, until the
// file ends or onItem returns false; false in that case.
bool ReadKorvessaBookmarks(FILE* file, const std::function<bool(const UrlTexts&)>& onItem);
