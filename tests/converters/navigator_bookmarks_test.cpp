// The bookmark file reader: Navigator's own lines and today's exports (very long
// icon attributes, character references, CR LF), byte-exact, and any bytes.
#include "navigator_bookmarks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "test_env.h"

namespace {

using Links = std::vector<std::pair<std::string, std::string>>;  // title, URL

Links LinksOfLine(const std::string& line) {
  Links links;
  ReadNavigatorLine(line, [&](const NavigatorLink& link) { links.emplace_back(link.title, link.url); });
  return links;
}

Links LinksOfFile(const std::string& path) {
  Links links;
  EXPECT_TRUE(ReadNavigatorFile(path.c_str(), [&](const NavigatorLink& link) {
    links.emplace_back(link.title, link.url);
  }));
  return links;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// An icon as today's browsers write it into the link's line: many kilobytes.
const std::string kIcon = "data:image/png;base64," + std::string(20000, 'Q');

// Titles and addresses are decoded once; control bytes, written or referenced,
// become blanks, since a line break or separator would split a record.
TEST(ReadNavigatorLine, TextIsDecodedOnceAndKeepsNoControlBytes) {
  Links links = LinksOfLine("<DT><A HREF=\"http://h/?a=1&amp;b=2&amp;amp;\" ADD_DATE=\"1\">"
                            "Tom &amp; Jerry a&#10;b&#4;c\td&nbsp;&#0;</A>");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].second, "http://h/?a=1&b=2&amp;");
  EXPECT_EQ(links[0].first, "Tom & Jerry a b c d\xC2\xA0\xEF\xBF\xBD");
}

TEST(ReadNavigatorLine, Table) {
  const std::string title150(150, 't');
  // 99 bytes and a two-byte character: a cut at 100 bytes would split it.
  const std::string utf8Title = std::string(99, 'u') + "\xC3\xA9" + "tail";
  struct Case {
    const char* what;
    std::string line;
    Links links;
  } cases[] = {
      {"Navigator's link line",
       R"(    <DT><A HREF="http://www.example.com/" ADD_DATE="840000000" LAST_VISIT="840000100" LAST_MODIFIED="840000000">Example Home</A>)",
       {{"Example Home", "http://www.example.com/"}}},
      {"folder heading", R"(    <DT><H3 FOLDED ADD_DATE="840000000">Personal Toolbar Folder</H3>)", {}},
      {"separator", "    <HR>", {}},
      {"folder list", "<DL><p>", {}},
      {"lower-case tag", R"(<dt><a href="http://lower.example/">Lower</a>)", {}},
      {"address without closing quote or blank runs to the end",
       R"(<DT><A HREF="http://cut.example/page)", {{"http://cut.example/page", "http://cut.example/page"}}},
      {"address without quotes ends at a blank", "<DT><A HREF=http://bare.example/ ADD_DATE=1>Bare</A>",
       {{"Bare", "http://bare.example/"}}},
      {"address ends, no > follows: named by its address", R"(<DT><A HREF="http://open.example/" ADD_DATE="1")",
       {{"http://open.example/", "http://open.example/"}}},
      {"empty title: named by its address", R"(<DT><A HREF="http://empty.example/"></A>)",
       {{"http://empty.example/", "http://empty.example/"}}},
      {"references in title and address",
       R"(<DT><A HREF="http://s.example/?a=1&amp;b=2" ADD_DATE="1">Tom &amp; Jerry &#39;s &lt;3&gt;</A>)",
       {{"Tom & Jerry 's <3>", "http://s.example/?a=1&b=2"}}},
      {"attributes in any order, a quoted > among them",
       R"(<DT><A HREF="http://q.example/" TAGS="a>b" ADD_DATE="1" LAST_CHARSET="UTF-8">Quoted</A>)",
       {{"Quoted", "http://q.example/"}}},
      {"very long icon attribute before the title",
       "<DT><A HREF=\"https://long.example/\" ADD_DATE=\"1\" ICON=\"" + kIcon + "\">Long Line Title</A>",
       {{"Long Line Title", "https://long.example/"}}},
      {"two links on one line",
       R"(<DT><A HREF="http://one.example/">One</A><DT><A HREF="http://two.example/">Two</A>)",
       {{"One", "http://one.example/"}, {"Two", "http://two.example/"}}},
      {"150-character title cut to 100", "<DT><A HREF=\"http://t.example/\">" + title150 + "</A>",
       {{std::string(100, 't'), "http://t.example/"}}},
      {"UTF-8 title cut before a whole character", "<DT><A HREF=\"http://u.example/\">" + utf8Title + "</A>",
       {{std::string(99, 'u'), "http://u.example/"}}},
      {"empty address gives nothing", R"(<DT><A HREF="">Nothing</A>)", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinksOfLine(c.line), c.links) << c.what;
}

// A file in the shape of Firefox's "Export Bookmarks to HTML" (LF) and one in the
// shape of Chromium's "Export bookmarks" (CR LF): nested folders, headings, a
// separator, long icons, references.
TEST(ReadNavigatorFile, TodaysExportsConvert) {
  testenv::TempDir temp;
  const std::string firefox =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<!-- This is an automatically generated file.\n"
      "     It will be read and overwritten.\n"
      "     DO NOT EDIT! -->\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<TITLE>Bookmarks</TITLE>\n"
      "<H1>Bookmarks Menu</H1>\n"
      "\n"
      "<DL><p>\n"
      "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Reading &amp; Writing</H3>\n"
      "    <DL><p>\n"
      "        <DT><A HREF=\"https://news.example/?id=1&amp;p=2\" ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" "
      "ICON_URI=\"https://news.example/favicon.ico\" ICON=\"" + kIcon + "\">News &#8211; Today</A>\n"
      "        <DT><H3 ADD_DATE=\"1700000000\">Deeper</H3>\n"
      "        <DL><p>\n"
      "            <DT><A HREF=\"https://deep.example/\" ADD_DATE=\"1700000000\" TAGS=\"x,y\">Deep</A>\n"
      "        </DL><p>\n"
      "    </DL><p>\n"
      "    <HR>\n"
      "    <DT><A HREF=\"https://caf\xC3\xA9.example/\" ADD_DATE=\"1700000000\">Caf\xC3\xA9</A>\n"
      "</DL>\n";
  const std::string chromium =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
      "<TITLE>Bookmarks</TITLE>\r\n"
      "<H1>Bookmarks</H1>\r\n"
      "<DL><p>\r\n"
      "    <DT><H3 ADD_DATE=\"13300000000\" LAST_MODIFIED=\"0\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>\r\n"
      "    <DL><p>\r\n"
      "        <DT><A HREF=\"https://search.example/\" ADD_DATE=\"13300000000\" ICON=\"" + kIcon + "\">Search</A>\r\n"
      "        <DT><A HREF=\"https://q.example/?a=&quot;x&quot;\" ADD_DATE=\"13300000000\">Quotes &quot;here&quot;</A>\r\n"
      "    </DL><p>\r\n"
      "</DL><p>";  // no line end after the last line
  WriteFile(temp.file("firefox.html"), firefox);
  WriteFile(temp.file("chromium.html"), chromium);

  EXPECT_EQ(LinksOfFile(temp.file("firefox.html")),
            (Links{{"News \xE2\x80\x93 Today", "https://news.example/?id=1&p=2"},
                   {"Deep", "https://deep.example/"},
                   {"Caf\xC3\xA9", "https://caf\xC3\xA9.example/"}}));
  EXPECT_EQ(LinksOfFile(temp.file("chromium.html")),
            (Links{{"Search", "https://search.example/"}, {"Quotes \"here\"", "https://q.example/?a=\"x\""}}));
}

TEST(ReadNavigatorFile, MissingFileAndLineBeyondTheKeptPart) {
  testenv::TempDir temp;
  EXPECT_FALSE(ReadNavigatorFile(temp.file("gone.htm").c_str(), [](const NavigatorLink&) {}));
  // A line longer than the part kept: its link is lost, the next line still reads.
  WriteFile(temp.file("huge.htm"), "<DT><A HREF=\"http://huge.example/\" ICON=\"" + std::string(kBookmarkLineMax, 'x') +
                                       "\">Huge</A>\n<DT><A HREF=\"http://next.example/\">Next</A>\n");
  Links links = LinksOfFile(temp.file("huge.htm"));
  ASSERT_FALSE(links.empty());
  EXPECT_EQ(links.back(), (std::pair<std::string, std::string>{"Next", "http://next.example/"}));
}

// Any bytes: random buffers with link tags, quotes, references and NULs mixed in
// are read without fault, and every text handed on is whole and short enough.
TEST(ReadNavigatorLine, SurvivesAnyBytes) {
  std::mt19937 random(17);
  const std::string pieces[] = {"<A HREF=", "\"", ">", "<", " ", "&amp;", "&#", ";", "\r", "\n", std::string(1, '\0'),
                                "\xC3", "\xA9", "&#x10FFFF;"};
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const int parts = random() % 40;
    for (int i = 0; i < parts; ++i) {
      if (random() % 2)
        line += pieces[random() % std::size(pieces)];
      else
        line += static_cast<char>(random() % 256);
    }
    ReadNavigatorLine(line, [&](const NavigatorLink& link) {
      EXPECT_FALSE(link.url.empty());
      EXPECT_LE(link.title.size(), kBookmarkTitleMax);
      EXPECT_EQ(link.title.find('\0'), std::string::npos);
      EXPECT_EQ(link.url.find('\0'), std::string::npos);
    });
  }
}

}  // namespace
