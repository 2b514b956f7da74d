// The quick list of explore.ini: every item has a title of at most 100 bytes and a
// URL of at most 799, neither with a NUL or a line feed, never more items than key
// lines; the items written back as a quick list read back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "navigator_bookmarks.h"
#include "quick_list_reader.h"
#include "text.h"

namespace {

std::vector<QuickListItem> Read(const std::string& bytes) {
  std::vector<QuickListItem> items;
  if (bytes.empty()) return items;
  FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!file) std::abort();
  ReadQuickListItems(file, [&](const QuickListItem& item) { items.push_back(item); });
  std::fclose(file);
  return items;
}

bool Same(const std::vector<QuickListItem>& a, const std::vector<QuickListItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].title != b[i].title || a[i].url != b[i].url) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<QuickListItem> items = Read(bytes);
  size_t keyLines = 0;
  for (size_t start = 0; start < bytes.size();) {
    keyLines += StartsWithNoCase(bytes.c_str() + start, "quicklist=");
    const size_t lf = bytes.find('\n', start);
    start = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  if (items.size() > keyLines) std::abort();
  std::string again;
  bool writable = true;
  for (const QuickListItem& item : items) {
    if (item.title.size() > kBookmarkTitleMax || item.url.size() > kQuickListUrlMax) std::abort();
    for (const std::string* text : {&item.title, &item.url})
      if (text->find('\0') != std::string::npos || text->find('\n') != std::string::npos) std::abort();
    // A text ending in CR, or a URL that looks like a key line, has no form of its own
    // in the file.
    if ((!item.title.empty() && item.title.back() == '\r') || (!item.url.empty() && item.url.back() == '\r') ||
        StartsWithNoCase(item.url.c_str(), "quicklist="))
      writable = false;
    again += "QuickList= " + item.title + "\n" + item.url + "\n";
  }
  if (writable && !Same(items, Read(again))) std::abort();
  return 0;
}
