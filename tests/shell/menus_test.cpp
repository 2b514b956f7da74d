#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus.h"
#include "pending_commands.h"
#include "program_state.h"
#include "resource_ids.h"
#include "settings.h"
#include "shell_fixture.h"

namespace {

using MenusTest = ShellTest;

struct ShownItem {
  USHORT id;
  std::string text;
  bool checked;
  bool disabled;
};

// Reads the items of a menu window (not its submenus) as the user sees them.
std::vector<ShownItem> ItemsOf(HWND menu) {
  std::vector<ShownItem> items;
  const LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG i = 0; i < count; ++i) {
    const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
    char text[128] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
    const USHORT attr = SHORT1FROMMR(
        WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    items.push_back(ShownItem{id, text, (attr & MIA_CHECKED) != 0, (attr & MIA_DISABLED) != 0});
  }
  return items;
}

const ShownItem* Find(const std::vector<ShownItem>& items, USHORT id) {
  for (const ShownItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// Answers every popup menu with `choice` after reading its items.
class MenuRecorder {
 public:
  explicit MenuRecorder(LONG choice = 0) {
    previous_ = PmSetPopupMenuHook([this, choice](HWND menu) {
      shown.push_back(ItemsOf(menu));
      menus.push_back(menu);
      return choice;
    });
  }
  ~MenuRecorder() { PmSetPopupMenuHook(previous_); }
  std::vector<std::vector<ShownItem>> shown;
  std::vector<HWND> menus;

 private:
  PmPopupMenuHook previous_;
};

TEST_F(MenusTest, CommandsWhoseWindowsComeLaterAreDisabled) {
  StartMainWindow();
  MenuRecorder recorder;
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_POPUPMENU), MPVOID);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_FINDMENU), MPVOID);
  ASSERT_EQ(recorder.shown.size(), 2u);
  int enabled = 0;
  for (const auto& menu : recorder.shown) {
    for (const ShownItem& item : menu) {
      EXPECT_EQ(item.disabled, PendingCommandName(item.id) != nullptr) << item.text;
      if (!item.disabled) ++enabled;  // separators and submenus count as enabled
    }
  }
  EXPECT_GT(enabled, 0);
  // What the program carries out stays enabled.
  for (USHORT id : {CMD_RECORD, CMD_FLIP, CMD_HIDE, CMD_SHOWBROWSER, CMD_EXIT}) {
    const ShownItem* item = Find(recorder.shown[0], id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_FALSE(item->disabled) << item->text;
  }
}

TEST_F(MenusTest, RecordItemIsCheckedWhileRecordingIsOn) {
  StartMainWindow();
  MenuRecorder recorder;
  ASSERT_EQ(RecordingOn(), 1);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_POPUPMENU), MPVOID);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_RECORD), MPVOID);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_POPUPMENU), MPVOID);
  ASSERT_EQ(recorder.shown.size(), 2u);
  const ShownItem* before = Find(recorder.shown[0], CMD_RECORD);
  const ShownItem* after = Find(recorder.shown[1], CMD_RECORD);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->text, "~Record URLs in log\tCtrl+R");
  EXPECT_TRUE(before->checked);
  EXPECT_FALSE(after->checked);
  // The first level of the main menu, submenus as single items.
  EXPECT_EQ(recorder.shown[0].size(), 19u);
  EXPECT_EQ(recorder.shown[0].front().text, "~Open");
  EXPECT_EQ(recorder.shown[0].back().text, "E~xit\tAlt+F4");
  EXPECT_EQ(Find(recorder.shown[0], CMD_SHOWBROWSER)->text, "~Navigator\tCtrl+W");
}

TEST_F(MenusTest, SubmenusHoldTheirItems) {
  StartMainWindow();
  std::vector<ShownItem> archive;
  PmPopupMenuHook previous = PmSetPopupMenuHook([&](HWND menu) {
    MENUITEM open{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(CMD_OPENSUBMENU, FALSE), MPFROMP(&open));
    MENUITEM item{};
    WinSendMsg(open.hwndSubMenu, MM_QUERYITEM, MPFROM2SHORT(CMD_ARCHIVESUBMENU, FALSE), MPFROMP(&item));
    archive = ItemsOf(item.hwndSubMenu);
    return 0L;
  });
  ShowMainMenu(client);
  PmSetPopupMenuHook(previous);
  ASSERT_EQ(archive.size(), 2u);
  EXPECT_EQ(archive[0].text, "Open ~month...\tCtrl+M");
  EXPECT_EQ(archive[1].text, "~Search...\tCtrl+S");
}

TEST_F(MenusTest, AChosenItemArrivesAsACommandAtTheOwner) {
  StartMainWindow();
  {
    MenuRecorder recorder(CMD_RECORD);
    ShowMainMenu(client);
  }
  EXPECT_EQ(RecordingOn(), 1);  // posted, not yet handled
  Drain();
  EXPECT_EQ(RecordingOn(), 0);
}

TEST_F(MenusTest, SwitchMenuOffersTheOtherBrowser) {
  StartMainWindow();
  MenuRecorder recorder;
  ShowSwitchMenu(client);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(CMD_SWITCHBROWSER), MPVOID);
  ShowSwitchMenu(client);
  ShowMainMenu(client);
  ASSERT_EQ(recorder.shown.size(), 3u);
  ASSERT_EQ(recorder.shown[0].size(), 1u);
  EXPECT_EQ(recorder.shown[0][0].text, "~Switch to the IBM WebExplorer\tF6");
  EXPECT_EQ(recorder.shown[1][0].text, "~Switch to Netscape Navigator\tF6");
  EXPECT_EQ(Find(recorder.shown[2], CMD_SHOWBROWSER)->text, "~WebExplorer\tCtrl+W");
}

TEST_F(MenusTest, EachShowingBuildsANewMenuAndLeavesNoneBehind) {
  StartMainWindow();
  MenuRecorder recorder;
  ShowFindMenu(client);
  ShowHelpMenu(client);
  ASSERT_EQ(recorder.menus.size(), 2u);
  EXPECT_EQ(recorder.shown[0].size(), 2u);
  EXPECT_EQ(recorder.shown[1].size(), 4u);
  for (HWND menu : recorder.menus) EXPECT_FALSE(WinIsWindow(hab, menu));
}

}  // namespace

namespace {

TEST_F(MenusTest, MouseButtonTwoOnTheBrowserButtonOpensTheSwitchMenu) {
  StartMainWindow();
  MenuRecorder recorder;
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_JUMPLIST), WM_BUTTON2CLICK, MPFROM2SHORT(3, 3), MPVOID);
  EXPECT_TRUE(recorder.shown.empty());
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_SHOWBROWSER), WM_BUTTON2CLICK, MPFROM2SHORT(3, 3), MPVOID);
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0][0].id, CMD_SWITCHBROWSER);
}

}  // namespace

namespace {

TEST_F(MenusTest, ButtonsOpenTheMainAndFindMenus) {
  StartMainWindow();
  MenuRecorder recorder;
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_POPUPMENU), BM_CLICK, MPVOID, MPVOID);
  Drain();
  WinSendMsg(WinWindowFromID(ToolbarDialog, CMD_FINDMENU), BM_CLICK, MPVOID, MPVOID);
  Drain();
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].size(), 19u);
  ASSERT_EQ(recorder.shown[1].size(), 2u);
  EXPECT_EQ(recorder.shown[1][0].id, CMD_OPENMONTH);
}

}  // namespace
