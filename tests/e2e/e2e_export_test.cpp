// The folders exported as a bookmark HTML file, read back by a real browser:
// headless Chromium loads the file and its DOM holds every folder and bookmark with
// the same titles and addresses, whatever bytes they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "bookmark_html.h"
#include "process_runner.h"
#include "test_env.h"

namespace {

// The program's path from PATH, "" when it is nowhere.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t colon = dirs.find(':', start);
    std::string candidate = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

// Text and attribute values of the serialized DOM back to their characters.
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xc2\xa0"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, std::strlen(entity), character);
  return text;
}

TEST(BookmarkExport, HeadlessChromiumReadsEveryFolderAndBookmark) {
  const std::string chromium = FindOnPath("chromium");
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/packages.txt installs it)";
  using pellimar::Bookmark;
  using pellimar::Folder;
  const std::string longUrl = "http://example.com/search?q=a&b=\"c\"&d=" + std::string(760, 'x');
  std::vector<Folder> folders(2);
  folders[0].title = "News & <Views>";
  folders[0].bookmarks = {
      {"Plain", "http://plain.example/", "1997/03/15", "12:30am"},
      {"Caf\xc3\xa9 \"quoted\" <b>bold</b> & more", longUrl, "03/15", "01:00pm"},
      {"Latin-1 caf\xe9 and \x04 separator", "http://latin1.example/?x=1&y=2", "", ""},
  };
  folders[1].title = "Empty \x06 folder";
  // What a reader sees: UTF-8 as it is, a Latin-1 byte as its character, control
  // characters as blanks.
  const std::vector<std::string> titles = {"Plain", "Caf\xc3\xa9 \"quoted\" <b>bold</b> & more",
                                           "Latin-1 caf\xc3\xa9 and   separator"};
  const std::vector<std::string> urls = {"http://plain.example/", longUrl, "http://latin1.example/?x=1&y=2"};

  testenv::TempDir dir;
  const std::string file = dir.file("bookmarks.html");
  testenv::WriteFile(file, pellimar::FormatBookmarkHtml(folders));
  const testenv::RunResult result = testenv::Run(
      chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + dir.file("profile"), "--dump-dom",
                 "file://" + file});
  ASSERT_EQ(result.status, 0) << result.err;

  std::vector<std::string> headings, readTitles, readUrls;
  const std::regex heading("<h3>([^<]*)</h3>"), link("<a href=\"([^\"]*)\"[^>]*>([^<]*)</a>");
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), heading), end; it != end; ++it)
    headings.push_back(Unescape((*it)[1]));
  for (std::sregex_iterator it(result.out.begin(), result.out.end(), link), end; it != end; ++it) {
    readUrls.push_back(Unescape((*it)[1]));
    readTitles.push_back(Unescape((*it)[2]));
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"News & <Views>", "Empty   folder"}));
  EXPECT_EQ(readUrls, urls) << result.out;
  EXPECT_EQ(readTitles, titles) << result.out;
}

}  // namespace
