#include <cstring>
#include <string>

#include "browser_fixture.h"
#include "program_state.h"
#include "settings.h"
#include "url_field.h"

namespace {

class UrlFieldTest : public BrowserTest {};

TEST_F(UrlFieldTest, BuiltInPlacesOfBothBrowsers) {
  HWND navigator = MakeNavigator();
  HWND explorer = MakeExplorer();
  UseBrowser(0);
  EXPECT_EQ(FindUrlField(navigator), NavigatorField(navigator));
  EXPECT_EQ(FindUrlField(explorer), 0u);
  UseBrowser(1);
  EXPECT_EQ(FindUrlField(explorer), ExplorerField(explorer));
  EXPECT_EQ(FindUrlField(navigator), 0u);
  UseBrowser(2);
  EXPECT_EQ(FindUrlField(explorer), 0u);
  EXPECT_EQ(FindUrlField(navigator), 0u);
}

TEST_F(UrlFieldTest, AltLocationReplacesTheBuiltInPlace) {
  HWND frame = MakeNavigator();
  HWND label = WinWindowFromID(WinWindowFromID(frame, 1015), 1017);
  struct Row {
    const char* path;
    HWND expected;
  } rows[] = {
      {"500,1015,1017", label},
      {"500,1015,1016", NavigatorField(frame)},
      {"500,1015,1016,", NavigatorField(frame)},
      {"500", frame},
      {"1015,1016", 0},      // the first id must be the frame's own
      {"500,1015,999", 0},   // leads nowhere: the built-in place is not tried
      {"500,,1016", 0},
  };
  for (const Row& row : rows) {
    std::strcpy(ProgramSettings.Navigator.AltLocation, row.path);
    EXPECT_EQ(FindUrlField(frame), row.expected) << row.path;
  }
  EXPECT_EQ(FindWindowByIdPath(frame, ""), 0u);
  EXPECT_EQ(FindWindowByIdPath(frame, nullptr), 0u);
}

TEST_F(UrlFieldTest, IdPathTriesEveryChildWithTheId) {
  // Two children share id 7; only the second holds the id 9.
  HWND frame = MakePlainFrame("Netscape");
  HWND first = WinCreateWindow(frame, WC_STATIC, "", 0, 0, 0, 1, 1, frame, HWND_TOP, 7, nullptr, nullptr);
  HWND second = WinCreateWindow(frame, WC_STATIC, "", 0, 0, 0, 1, 1, frame, HWND_BOTTOM, 7, nullptr, nullptr);
  WinCreateWindow(first, WC_STATIC, "", 0, 0, 0, 1, 1, first, HWND_TOP, 8, nullptr, nullptr);
  HWND target = WinCreateWindow(second, WC_STATIC, "", 0, 0, 0, 1, 1, second, HWND_TOP, 9, nullptr, nullptr);
  EXPECT_EQ(FindWindowByIdPath(frame, "500,7,9"), target);
}

TEST_F(UrlFieldTest, PageTitleOfBothBrowsers) {
  struct Row {
    SHORT browser;
    const char* titleBar;
    const char* delimiter;
    const char* expected;
  } rows[] = {
      {0, "Netscape - [Some Page]", "-", "Some Page"},
      {1, "Netscape - [Some Page]", "-", "[Some Page]"},
      {0, "Netscape - [Unclosed Page", "-", "Unclosed Page"},
      {0, "Netscape - Plain", "-", "Plain"},
      {0, "Netscape [Some Page]", "-", ""},  // no delimiter: empty title, still 1
      {1, "IBM WebExplorer: x - y - z", "-", "y - z"},
      {1, "Whole title", "", "Whole title"},
      {1, "IBM WebExplorer ** Case", "**", "Case"},
      {0, "Netscape - [  Spaced  ]", "-", "Spaced"},
  };
  for (const Row& row : rows) {
    UseBrowser(row.browser);
    HWND frame = MakePlainFrame(row.titleBar);
    std::strcpy(row.browser == 0 ? ProgramSettings.Navigator.TBDelim : ProgramSettings.WebExplorer.TBDelim, row.delimiter);
    char title[200] = "unchanged";
    EXPECT_EQ(ReadPageTitle(frame, title, sizeof title), 1u) << row.titleBar;
    EXPECT_STREQ(title, row.expected) << row.titleBar;
  }
}

TEST_F(UrlFieldTest, PageTitleIsCutToItsBufferAndToAHundredCharacters) {
  std::string longTitle(150, 'x');
  // Cut first, trimmed after: the blank after the delimiter counts.
  HWND frame = MakePlainFrame(("Netscape -" + longTitle).c_str());
  char title[200];
  ASSERT_EQ(ReadPageTitle(frame, title, sizeof title), 1u);
  EXPECT_EQ(std::strlen(title), 100u);
  char small[11];
  ASSERT_EQ(ReadPageTitle(frame, small, sizeof small), 1u);
  EXPECT_STREQ(small, "xxxxxxxxxx");
  HWND spaced = MakePlainFrame(("Netscape - " + longTitle).c_str());
  ASSERT_EQ(ReadPageTitle(spaced, title, sizeof title), 1u);
  EXPECT_EQ(std::strlen(title), 99u);
}

TEST_F(UrlFieldTest, NoTitleLeavesTheBufferUnchanged) {
  HWND untitled = MakePlainFrame("");
  char title[200] = "previous";
  EXPECT_EQ(ReadPageTitle(untitled, title, sizeof title), 0u);
  EXPECT_EQ(ReadPageTitle(0, title, sizeof title), 0u);
  EXPECT_STREQ(title, "previous");
}

TEST_F(UrlFieldTest, ReadBrowserUrlReadsTheFieldOrSaysItCannotBeFound) {
  HWND frame = MakeNavigator("Netscape - [A]", "http://example.com/page");
  testenv::MessageBoxRecorder boxes;
  char url[801];
  EXPECT_EQ(ReadBrowserUrl(frame, url, sizeof url), 23);
  EXPECT_STREQ(url, "http://example.com/page");
  char small[8];
  EXPECT_EQ(ReadBrowserUrl(frame, small, sizeof small), 7);
  EXPECT_STREQ(small, "http://");
  EXPECT_TRUE(boxes.boxes().empty());

  HWND client = WinWindowFromID(MakeToolbar(100, 30), FID_CLIENT);
  EXPECT_EQ(ReadBrowserUrl(MakePlainFrame("Netscape"), url, sizeof url), 0);
  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Lumivane was not able to locate the URL entry field on the current web browser (Navigator).");
  EXPECT_EQ(shown[0].owner, client);
  EXPECT_EQ(shown[0].caption, "");
  EXPECT_EQ(shown[0].style, MB_OK | MB_ERROR);
}

}  // namespace
