#include "toolbar_text.h"

#include <gtest/gtest.h>

#include <string>

#include "test_env.h"

namespace {

TEST(ToolbarTextTest, StripTexts) {
  struct Case {
    ULONG id;
    const char* browser;
    const char* expected;
  };
  const Case cases[] = {
      {201, "Navigator", "Lumivane: Open the popup menu"},
      {202, "Navigator", "Lumivane: Open the jump list"},
      {203, "Navigator", "Lumivane: Add to a bookmark folder"},
      {204, "Navigator", "Lumivane: Open the list of bookmark folders"},
      {205, "Navigator", "Lumivane: Search URL logs"},
      {206, "WebExplorer", "Lumivane: Switch to WebExplorer"},
      {207, "Navigator", "Lumivane: Load a new URL"},
      {150, "Navigator", "Lumivane: "},  // the frame itself
      {153, "Navigator", "Lumivane: "},
  };
  for (const Case& c : cases) {
    CHAR text[STRIP_TEXT_SIZE];
    FormatStripText(c.id, c.browser, text);
    EXPECT_STREQ(text, c.expected) << c.id;
  }
  // A long short name is cut to the widths: 49 characters of description.
  CHAR text[STRIP_TEXT_SIZE];
  FormatStripText(206, std::string(100, 'x').c_str(), text);
  EXPECT_EQ(std::string(text), "Lumivane: Switch to " + std::string(49 - 10, 'x'));
}

TEST(ToolbarTextTest, IconNamesAndBrowserIconFile) {
  EXPECT_STREQ(ToolbarIconName(204, 0), "ICON3");
  EXPECT_STREQ(ToolbarIconName(203, 0), "ICON4");
  EXPECT_STREQ(ToolbarIconName(206, 0), "ICON7N");
  EXPECT_STREQ(ToolbarIconName(206, 1), "ICON7W");
  EXPECT_EQ(ToolbarIconName(208, 0), nullptr);
  CHAR path[260];
  BrowserIconPath("/opt/lumivane", 0, path, sizeof path);
  EXPECT_STREQ(path, "/opt/lumivane/tavrile.ico");
  BrowserIconPath("/opt/lumivane", 1, path, sizeof path);
  EXPECT_STREQ(path, "/opt/lumivane/webicon.ico");
}

TEST(ToolbarTextTest, IconListMatchesWholeNamesInAnyCase) {
  testenv::TempDir dir;
  const std::string list = dir.file("myicons");
  testenv::WriteFile(list,
                     "ICON30 /icons/thirty.ico\r\n"
                     "ICON3X.ICO /icons/x.ico\n"
                     "icon3   /icons/folders.ico\r\n"
                     "ICON3 /icons/second.ico\n"
                     "ICON7W\t/icons/web explorer.ico\n"
                     "ICON1\n");
  struct Case {
    const char* name;
    BOOL found;
    const char* path;
  };
  const Case cases[] = {
      {"ICON3", TRUE, "/icons/folders.ico"},  // the first matching line, cut at its line end
      {"ICON30", TRUE, "/icons/thirty.ico"},
      {"ICON7W", TRUE, "/icons/web explorer.ico"},
      {"ICON1", FALSE, ""},  // no blank after the name
      {"ICON5", FALSE, ""},
  };
  for (const Case& c : cases) {
    CHAR path[260] = "";
    EXPECT_EQ(FindListedIconFile(list.c_str(), c.name, path, sizeof path), c.found) << c.name;
    EXPECT_STREQ(path, c.path) << c.name;
  }
  CHAR path[260] = "";
  EXPECT_FALSE(FindListedIconFile(dir.file("missing").c_str(), "ICON3", path, sizeof path));
}

TEST(ToolbarTextTest, IconListSurvivesLongLinesAndBinaryBytes) {
  testenv::TempDir dir;
  const std::string list = dir.file("myicons");
  // A line longer than a read is looked at in pieces; a later line still matches.
  testenv::WriteFile(list, std::string(1200, 'a') + "\n" + std::string("\0\xff\x04 x\n", 6) + "ICON2 /i/jump.ico\n");
  CHAR path[260] = "";
  EXPECT_TRUE(FindListedIconFile(list.c_str(), "ICON2", path, sizeof path));
  EXPECT_STREQ(path, "/i/jump.ico");
}

}  // namespace
