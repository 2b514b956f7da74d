#include "page_title.h"

#include <cstdio>
#include <string_view>

#include "text.h"

namespace {

void Put(char* title, size_t size, std::string_view head, std::string_view dots, std::string_view tail) {
  std::snprintf(title, size, "%.*s%.*s%.*s", static_cast<int>(head.size()), head.data(),
                static_cast<int>(dots.size()), dots.data(), static_cast<int>(tail.size()), tail.data());
}

}  // namespace

void ShortenPageTitle(const char* address, char* title, size_t size) {
  if (title == nullptr || size == 0) return;
  std::string_view s = address ? address : "";
  if (StartsWithNoCase(s.data(), "http")) {
    const size_t colon = s.find(':');
    if (colon != std::string_view::npos) {
      s.remove_prefix(colon + 1);
      while (!s.empty() && s.front() == '/') s.remove_prefix(1);
    }
  }
  const size_t L = kPageTitleLimit;
  if (s.size() <= L) return Put(title, size, s, "", "");

  // p: the last "/" that is neither the first nor the last character.
  size_t p = std::string_view::npos;
  for (size_t i = s.size() - 1; i > 0; --i) {
    if (s[i] == '/' && i != s.size() - 1) {
      p = i;
      break;
    }
  }
  if (p == std::string_view::npos) return Put(title, size, s, "", "");
  const std::string_view tail = s.substr(p);
  if (tail.size() > L) return Put(title, size, "", "...", tail);

  // q: the first "/" from the eleventh character on. When every inner "/" lies in
  // the first ten characters there is none, and the head is cut before p instead.
  size_t q = s.find('/', 10);
  if (q == p) return Put(title, size, "", "...", tail);
  if (q == std::string_view::npos) q = p;
  std::string_view head = s.substr(0, q);
  if (head.size() + tail.size() > L) head = head.substr(0, CutLength(head.data(), L - tail.size()));
  Put(title, size, head, "...", tail);
}
