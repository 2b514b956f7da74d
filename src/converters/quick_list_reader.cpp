#include "quick_list_reader.h"

#include <cstring>
#include <memory>

#include "navigator_bookmarks.h"
#include "text.h"

namespace {

constexpr char kQuickListKey[] = "quicklist=";

std::string Cut(const std::string& text, size_t maxBytes) {
  std::string cut(maxBytes + 1, '\0');
  CopyText(cut.data(), cut.size(), text.c_str());
  cut.resize(std::strlen(cut.c_str()));
  return cut;
}

}  // namespace

void ReadQuickListItems(FILE* file, const std::function<void(const QuickListItem&)>& onItem) {
  const size_t keyLength = std::strlen(kQuickListKey);
  std::string line;
  std::string title;
  bool pending = false;
  while (ReadTextLine(file, line)) {
    for (char& ch : line)
      if (ch == '\0') ch = ' ';
    if (StartsWithNoCase(line.c_str(), kQuickListKey)) {
      size_t start = keyLength;
      if (start < line.size() && line[start] == ' ') ++start;
      title = Cut(line.substr(start), kBookmarkTitleMax);
      pending = true;
    } else if (pending) {
      onItem(QuickListItem{title, Cut(line, kQuickListUrlMax)});
      pending = false;
    }
  }
}

bool ReadQuickList(const char* path, const std::function<void(const QuickListItem&)>& onItem) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return false;
  ReadQuickListItems(file.get(), onItem);
  return true;
}
