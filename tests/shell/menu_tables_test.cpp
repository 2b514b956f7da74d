#include "menu_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const PopupItem* Find(const PopupItems& items, USHORT id) {
  for (const PopupItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

TEST(MenuTablesTest, MainMenuStructure) {
  PopupItems items = MainMenuItems(1, "Navigator");
  ASSERT_EQ(items.size(), 36u);
  // The first and last items, a submenu at level 3, and separators all with id 261.
  EXPECT_EQ(std::string(items.front().text), "~Open");
  EXPECT_EQ(items.front().kind, POPUP_SUBMENU);
  EXPECT_EQ(std::string(items.back().text), "E~xit\tAlt+F4");
  EXPECT_EQ(items.back().id, 210);
  const PopupItem* month = Find(items, 301);
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(month->level, 3);
  int separators = 0;
  for (const PopupItem& item : items) {
    if (item.kind != POPUP_SEPARATOR) continue;
    ++separators;
    EXPECT_EQ(item.id, 261);
    EXPECT_STREQ(item.text, "");
  }
  EXPECT_EQ(separators, 7);
  // A level never rises by more than one: every submenu item has its parent.
  int previous = 1;
  for (const PopupItem& item : items) {
    EXPECT_LE(item.level, previous + 1) << item.text;
    previous = item.kind == POPUP_SUBMENU ? item.level + 1 : item.level;
  }
}

TEST(MenuTablesTest, RecordCheckMarkFollowsTheSetting) {
  for (LONG record : {1, 0, 2}) {
    PopupItems items = MainMenuItems(record, "Navigator");
    const PopupItem* item = Find(items, 208);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->text, "~Record URLs in log\tCtrl+R");
    EXPECT_EQ(item->checked, record == 1 ? TRUE : FALSE) << record;
    for (const PopupItem& other : items)
      if (other.id != 208) {
        EXPECT_FALSE(other.checked) << other.text;
      }
  }
}

TEST(MenuTablesTest, BrowserTextsFollowTheBrowserInUse) {
  EXPECT_STREQ(Find(MainMenuItems(1, "Navigator"), 206)->text, "~Navigator\tCtrl+W");
  EXPECT_STREQ(Find(MainMenuItems(1, "WebExplorer"), 206)->text, "~WebExplorer\tCtrl+W");
  PopupItems navigator = SwitchMenuItems(0);
  ASSERT_EQ(navigator.size(), 1u);
  EXPECT_EQ(navigator[0].id, 279);
  EXPECT_STREQ(navigator[0].text, "~Switch to the IBM WebExplorer\tF6");
  EXPECT_STREQ(SwitchMenuItems(1)[0].text, "~Switch to Netscape Navigator\tF6");
  EXPECT_STREQ(SwitchMenuItems(5)[0].text, "~Switch to Netscape Navigator\tF6");
}

TEST(MenuTablesTest, FindAndHelpMenus) {
  PopupItems find = FindMenuItems();
  ASSERT_EQ(find.size(), 2u);
  EXPECT_EQ(find[0].id, 301);
  EXPECT_EQ(find[1].id, 302);
  PopupItems help = HelpMenuItems();
  ASSERT_EQ(help.size(), 4u);
  EXPECT_STREQ(help[1].text, "~Contents");  // without the F1 of the main menu's item
  EXPECT_EQ(help[2].kind, POPUP_SEPARATOR);
  EXPECT_EQ(help[3].id, 296);
}

}  // namespace
