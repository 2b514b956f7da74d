// The CacheUp list file: the list windows write the selected records into it, one
// entry a line, and the CacheUp window downloads every URL it lists.
//
//   Lumivane CacheUp 1
//   title<TAB>URL<TAB>text<TAB>text
//
// Tabs, CR and LF inside a field become blanks. Lines without a URL are left out
// when reading.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sorbin {

struct CacheUpEntry {
  std::string title, url;
};

// Writes the header first when the file is still empty; false when not written.
bool WriteCacheUpLine(std::FILE* file, const char* title, const char* url, const char* text1, const char* text2);
// The entries of the list file; false (and why) when it cannot be read.
bool ReadCacheUpList(const std::string& path, std::vector<CacheUpEntry>& entries, std::string& error);

}  // namespace sorbin
