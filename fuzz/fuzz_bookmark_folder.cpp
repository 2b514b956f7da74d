// A folder file (bookmarks.txt) of any bytes: parse -> write -> parse keeps the
// title, every bookmark and every kept line; any field survives escaping.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "folder_store.h"

namespace {

bool SameBookmark(const pellimar::Bookmark& a, const pellimar::Bookmark& b) {
  return a.title == b.title && a.url == b.url && a.date == b.date && a.time == b.time;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (pellimar::UnescapeField(pellimar::EscapeField(bytes)) != bytes) std::abort();
  const pellimar::Folder first = pellimar::ParseFolder(bytes);
  const pellimar::Folder second = pellimar::ParseFolder(pellimar::FormatFolder(first));
  if (second.title != first.title || second.otherLines != first.otherLines ||
      second.bookmarks.size() != first.bookmarks.size())
    std::abort();
  for (size_t i = 0; i < first.bookmarks.size(); ++i)
    if (!SameBookmark(first.bookmarks[i], second.bookmarks[i])) std::abort();
  return 0;
}
