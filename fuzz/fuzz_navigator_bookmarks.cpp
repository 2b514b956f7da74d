// A line of a bookmark file: every link read from it has an address, a title of
// at most 100 bytes, and no control bytes in either.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "navigator_bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  ReadNavigatorLine(line, [](const NavigatorLink& link) {
    if (link.url.empty() || link.title.size() > kBookmarkTitleMax) std::abort();
    for (const std::string* text : {&link.title, &link.url})
      for (char c : *text)
        if (static_cast<unsigned char>(c) < 0x20) std::abort();
  });
  return 0;
}
