#include "page_title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Title(const char* address) {
  char title[900];
  ShortenPageTitle(address, title, sizeof title);
  return title;
}

TEST(ShortenPageTitle, FollowsTheTitleTable) {
  struct Row {
    const char* address;
    const char* title;
  } rows[] = {
      {"http://host/page.htm", "host/page.htm"},
      {"HTTP://host/page.htm", "host/page.htm"},
      {"https:///host/x", "host/x"},
      {"ftp://host/page.htm", "ftp://host/page.htm"},
      {"http://exactly22chars.com/x", "exactly22chars.com/x"},
      {"http://longhostname/dir/file.htm", "longhostname.../file.htm"},
      {"http://averylonghostname/dir/file.htm", "averylonghost.../file.htm"},
      // no inner "/": the whole text
      {"http://averyveryverylonghostname.com/", "averyveryverylonghostname.com/"},
      {"http://averyveryverylonghostname.com", "averyveryverylonghostname.com"},
      // the last step alone is longer than 22
      {"http://host/dir/averyveryverylongfilename.html", ".../averyveryverylongfilename.html"},
      // the first "/" from the eleventh character on is the last one
      {"http://hostname12345/file.htm", "hostname12345/file.htm"},
      {"http://hostname1234567890/file.htm", ".../file.htm"},
      // every inner "/" within the first ten characters: the head before the last one
      {"http://a/b/cccccccccccccccccccc", "a.../cccccccccccccccccccc"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Title(row.address), row.title) << row.address;
}

TEST(ShortenPageTitle, CutsTheHeadOnWholeUtf8Characters) {
  // "ü" is two bytes; the cut to 13 bytes would fall inside the second one.
  const std::string title2 = Title("http://averylonghostüname/dir/file.htm");
  EXPECT_EQ(title2, "averylonghost.../file.htm");
  const std::string title3 = Title("http://averylonghosüname/dir/file.htm");
  EXPECT_EQ(title3, "averylonghos.../file.htm");
}

TEST(ShortenPageTitle, FitsTheCallersBuffer) {
  char title[8];
  ShortenPageTitle("http://host/dir/averyveryverylongfilename.html", title, sizeof title);
  EXPECT_STREQ(title, ".../ave");
}

}  // namespace
