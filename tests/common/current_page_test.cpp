#include "current_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

UrlTexts PageOf(char letter) {
  UrlTexts page;
  std::memset(&page, letter, sizeof page);
  page.title[sizeof page.title - 1] = page.url[sizeof page.url - 1] = '\0';
  page.date[sizeof page.date - 1] = page.time[sizeof page.time - 1] = '\0';
  return page;
}

// The monitor and the main window both write the page while other threads read it:
// a reader never sees the title of one page beside the address of another.
TEST(CurrentPage, ReadersSeeWholePages) {
  const UrlTexts a = PageOf('a'), b = PageOf('b');
  SetCurrentPage(a);
  std::atomic<bool> done{false};
  std::atomic<int> writes{0};
  std::thread writer([&] {
    for (int i = 0; !done; ++i, ++writes) SetCurrentPage(i % 2 ? a : b);
  });
  int mixed = 0;
  for (int reads = 0; reads < 20000 || writes < 20000; ++reads) {
    UrlTexts seen = GetCurrentPage();
    if (std::memcmp(&seen, &a, sizeof seen) != 0 && std::memcmp(&seen, &b, sizeof seen) != 0) ++mixed;
  }
  done = true;
  writer.join();
  EXPECT_EQ(mixed, 0);

  ClearCurrentPageTitle();
  UrlTexts page = GetCurrentPage();
  EXPECT_STREQ(page.title, "");
  EXPECT_EQ(std::strlen(page.url), sizeof page.url - 1);
  ClearCurrentPage();
  page = GetCurrentPage();
  EXPECT_STREQ(page.url, "");
}

}  // namespace
