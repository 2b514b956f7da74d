#include <string>

#include "browser_drive.h"
#include "browser_fixture.h"
#include "program_state.h"
#include "settings.h"

namespace {

class BrowserDriveTest : public BrowserTest {
 protected:
  std::vector<USHORT> Commands() {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    return Seen().commands;
  }
  std::vector<std::string> Entered() {
    std::lock_guard<std::mutex> lock(Seen().mutex);
    return Seen().entered;
  }
};

TEST_F(BrowserDriveTest, LoadPutsTheUrlInTheFieldAndPressesEnter) {
  HWND frame = MakeNavigator("Netscape - [Old]", "http://old.example/");
  EXPECT_EQ(LoadUrlIntoBrowser(frame, "http://example.com/new"), 1u);
  EXPECT_EQ(Entered(), std::vector<std::string>{"http://example.com/new"});
  std::lock_guard<std::mutex> lock(Seen().mutex);
  ASSERT_EQ(Seen().charParams.size(), 1u);
  EXPECT_EQ(Seen().charParams[0].first, 0x00000102u);
  EXPECT_EQ(Seen().charParams[0].second, 0x001E0000u);
}

TEST_F(BrowserDriveTest, LoadHandsOverUrlsLongerThanTheOldBlock) {
  UseBrowser(1);
  HWND frame = MakeExplorer();
  std::string url = "http://example.com/" + std::string(700, 'p');
  EXPECT_EQ(LoadUrlIntoBrowser(frame, url.c_str()), 1u);
  EXPECT_EQ(Entered(), std::vector<std::string>{url});
}

TEST_F(BrowserDriveTest, LoadWithoutBrowserOrWithDisabledFieldSaysWhy) {
  ScaleTime("0.001");
  testenv::MessageBoxRecorder boxes;
  HWND client = WinWindowFromID(MakeToolbar(100, 30), FID_CLIENT);
  EXPECT_EQ(LoadUrlIntoBrowser(0, "http://example.com/"), 0u);

  HWND frame = MakeNavigator();
  WinEnableWindow(NavigatorField(frame), FALSE);
  EXPECT_EQ(LoadUrlIntoBrowser(frame, "http://example.com/"), 0u);
  EXPECT_EQ(ReloadBrowserPage(frame), 1u);
  EXPECT_TRUE(Entered().empty());
  EXPECT_TRUE(Commands().empty());

  auto shown = boxes.boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Lumivane was not able to locate the URL entry field on the current web browser (Navigator).");
  EXPECT_EQ(shown[1].text, "The URL entry field in Navigator is not active.");
  EXPECT_EQ(shown[2].text, "The URL entry field in Navigator is not active.");
  for (const auto& box : shown) {
    EXPECT_EQ(box.owner, client);
    EXPECT_EQ(box.style, MB_OK | MB_ERROR);
  }
}

TEST_F(BrowserDriveTest, ReloadPressesEachBrowsersMenuItem) {
  HWND navigator = MakeNavigator();
  HWND explorer = MakeExplorer();
  UseBrowser(0);
  EXPECT_EQ(ReloadBrowserPage(navigator), 1u);
  UseBrowser(1);
  EXPECT_EQ(ReloadBrowserPage(explorer), 1u);
  EXPECT_EQ(Commands(), (std::vector<USHORT>{kViewReloadCommand, kNavigateReloadCommand}));
}

TEST_F(BrowserDriveTest, MenuItemsMatchByPrefixWithCase) {
  HWND frame = MakeNavigator();
  struct Row {
    const char* menu;
    const char* item;
    int expected;  // -1: nothing pressed
  } rows[] = {
      {"~File", "~Halt loading document", kHaltCommand},
      {"~Bookmarks", "~Add Bookmark", kAddBookmarkCommand},
      {"~Book", "~Add", kAddBookmarkCommand},
      {"~Navigate", "~Reload", kNavigateReloadCommand},
      {"~file", "~Halt loading document", -1},
      {"~File", "~Reload", -1},  // only the first matching menu is examined
      {"~Help", "~About", -1},
      {"", "~Halt", kHaltCommand},  // an empty menu text matches the first menu
  };
  for (const Row& row : rows) {
    {
      std::lock_guard<std::mutex> lock(Seen().mutex);
      Seen().commands.clear();
    }
    PressBrowserMenuItem(frame, row.menu, row.item);
    std::vector<USHORT> expected;
    if (row.expected >= 0) expected.push_back(static_cast<USHORT>(row.expected));
    EXPECT_EQ(Commands(), expected) << row.menu << " / " << row.item;
  }
}

TEST_F(BrowserDriveTest, BringForwardRestoresAndMovesTheToolbarToItsCorner) {
  HWND toolbar = MakeToolbar(120, 40);
  HWND frame = MakeNavigator();
  WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  ProgramSettings.LoadPostion = 0;
  BringBrowserForward(frame);
  SWP swp;
  WinQueryWindowPos(frame, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  WinQueryWindowPos(toolbar, &swp);
  EXPECT_EQ(swp.x, 300);
  EXPECT_EQ(swp.y, 300);

  LONG right = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - 120;
  LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 40;
  struct Row {
    SHORT corner;
    LONG x, y;
  } rows[] = {{1, 0, top}, {2, right, top}, {3, 0, 0}, {4, right, 0}};
  for (const Row& row : rows) {
    ProgramSettings.LoadPostion = row.corner;
    BringBrowserForward(0);
    WinQueryWindowPos(toolbar, &swp);
    EXPECT_EQ(swp.x, row.x) << row.corner;
    EXPECT_EQ(swp.y, row.y) << row.corner;
    EXPECT_EQ(swp.cx, 120);
  }
  // With no corner, BringBrowserForward(0) does nothing.
  ProgramSettings.LoadPostion = 0;
  BringBrowserForward(0);
  WinQueryWindowPos(toolbar, &swp);
  EXPECT_EQ(swp.x, right);
  EXPECT_EQ(swp.y, 0);
}

}  // namespace
