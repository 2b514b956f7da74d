// Menus: items built at run time and from templates, the item queries the browser
// link uses, attributes searched in submenus, and popup menus.
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <cstring>
#include <memory>

#include "menu_internal.h"
#include "pmres.h"
#include "win_internal.h"
#include "win_test_util.h"

using wintest::WinTest;

namespace {

std::vector<std::pair<ULONG, USHORT>> commands;
MRESULT EXPENTRY OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_SYSCOMMAND) commands.push_back({msg, SHORT1FROMMP(mp1)});
  return WinDefWindowProc(h, msg, mp1, mp2);
}

class MenuTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    commands.clear();
    WinRegisterClass(hab, "MenuOwner", OwnerProc, 0, 0);
    owner = Track(WinCreateWindow(HWND_DESKTOP, "MenuOwner", "", 0, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr));
  }
  HWND NewMenu(USHORT id) { return WinCreateWindow(owner, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, id, nullptr, nullptr); }
  void Insert(HWND menu, USHORT id, USHORT style, const char* text, HWND sub = 0, USHORT attr = 0) {
    MENUITEM mi{static_cast<SHORT>(MIT_END), style, attr, id, sub, 0};
    WinSendMsg(menu, MM_INSERTITEM, &mi, MPFROMP(text));
  }
  HWND owner = 0;
};

TEST_F(MenuTest, QueriesOfARunTimeMenu) {
  HWND menu = NewMenu(152);
  HWND open = NewMenu(250);
  Insert(open, 202, MIS_TEXT, "~Jump list...\tCtrl+J");
  Insert(menu, 250, MIS_SUBMENU, "~Open", open);
  Insert(menu, 261, MIS_SEPARATOR, nullptr);
  Insert(menu, 208, MIS_TEXT, "~Record URLs in log\tCtrl+R", 0, MIA_CHECKED);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 3u);
  struct Row {
    USHORT pos;
    SHORT id;
  } rows[] = {{0, 250}, {1, 261}, {2, 208}, {3, MIT_ERROR}};
  for (const Row& r : rows)
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(r.pos), MPVOID))), r.id);
  char buf[100];
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(250, sizeof(buf)), buf)), 5u);
  EXPECT_STREQ(buf, "~Open");
  WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(208, 5), buf);
  EXPECT_STREQ(buf, "~Rec");  // cut to the maximum
  MENUITEM mi{};
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(250, FALSE), &mi)));
  EXPECT_EQ(mi.hwndSubMenu, open);
  EXPECT_TRUE(mi.afStyle & MIS_SUBMENU);
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(202, FALSE), &mi)));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(202, TRUE), &mi)));
  EXPECT_EQ(mi.id, 202u);
  // Attributes: submenus are searched only when asked.
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(202, FALSE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
  EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(202, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(202, TRUE), MPFROMSHORT(MIA_CHECKED))), MIA_CHECKED);
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(208, TRUE), MPFROM2SHORT(MIA_CHECKED, 0));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(208, TRUE), MPFROMSHORT(MIA_CHECKED))), 0u);
  WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(250, FALSE), MPVOID);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)), 2u);
  EXPECT_FALSE(WinIsWindow(hab, open));  // a deleted submenu goes with its item
}

TEST_F(MenuTest, PopupMenuSendsTheChosenCommand) {
  HWND menu = NewMenu(152);
  Insert(menu, 301, MIS_TEXT, "Open ~month...\tCtrl+M");
  Insert(menu, SC_CLOSE, MIS_TEXT | MIS_SYSCOMMAND, "~Close");
  struct Row {
    LONG choice;
    std::vector<std::pair<ULONG, USHORT>> expected;
  } rows[] = {{301, {{WM_COMMAND, 301}}}, {0, {}}, {SC_CLOSE, {{WM_SYSCOMMAND, SC_CLOSE}}}};
  for (const Row& r : rows) {
    commands.clear();
    HWND shown = 0;
    PmSetPopupMenuHook([&](HWND m) {
      shown = m;
      return r.choice;
    });
    EXPECT_TRUE(WinPopupMenu(owner, owner, menu, 10, 10, 0, PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD));
    PmSetPopupMenuHook(nullptr);
    Drain();
    EXPECT_EQ(shown, menu);
    EXPECT_EQ(commands, r.expected);
  }
  // Opening on a given item is left out of the layer.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PmSetPopupMenuHook([](HWND) { return 0; });
  for (ULONG fs : {PU_POSITIONONITEM, PU_SELECTITEM}) {
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(WinPopupMenu(owner, owner, menu, 10, 10, 301, fs)), "unsupported call WinPopupMenu");
  }
  PmSetPopupMenuHook(nullptr);
}

MRESULT EXPENTRY ClientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) { return OwnerProc(h, msg, mp1, mp2); }

TEST_F(MenuTest, FrameMenuBarFromATemplate) {
  PmMenuTemplate t{159, {{"~File", 10, MIS_TEXT, 0, {{"~Halt loading document", 11, MIS_TEXT, 0}}},
                         {"~View", 20, MIS_TEXT, 0, {{"~Reload", 21, MIS_TEXT, 0}}}}};
  PmRegisterMenu(0, t);
  WinRegisterClass(hab, "MenuClient", ClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "MenuClient", "Browser", 0, 0, 159, &client));
  ASSERT_NE(frame, 0u);
  HWND bar = WinWindowFromID(frame, FID_MENU);
  ASSERT_NE(bar, 0u);
  // The way the browser link finds "~View" then "~Reload".
  char text[100];
  MENUITEM mi{};
  ULONG count = LONGFROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  ASSERT_EQ(count, 2u);
  SHORT id = SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), MPVOID));
  WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(id, 100), text);
  EXPECT_STREQ(text, "~View");
  WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi);
  ASSERT_NE(mi.hwndSubMenu, 0u);
  SHORT sub = SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
  EXPECT_EQ(sub, 21);
  // The client lies under the menu bar.
  WinSetWindowPos(frame, 0, 0, 0, 400, 300, SWP_SIZE);
  SWP barPos, clientPos;
  WinQueryWindowPos(bar, &barPos);
  WinQueryWindowPos(client, &clientPos);
  EXPECT_EQ(clientPos.y + clientPos.cy, barPos.y);
  EXPECT_GT(barPos.cy, 0);
  EXPECT_EQ(WinLoadMenu(frame, 0, 4242), 0u);
}

// What a Qt menu or menu bar shows of each item, submenus included.
struct Shown {
  USHORT id;
  bool checked;
  bool enabled;
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.id << (s.checked ? " checked" : "") << (s.enabled ? "" : " disabled"); }

std::vector<Shown> ShownItems(const QWidget* menu) {
  std::vector<Shown> shown;
  for (const QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    shown.push_back({static_cast<USHORT>(a->data().toUInt()), a->isChecked(), a->isEnabled()});
    if (const QMenu* sub = a->menu()) {
      std::vector<Shown> inner = ShownItems(sub);
      shown.insert(shown.end(), inner.begin(), inner.end());
    }
  }
  return shown;
}

// Attributes set in the menu window show alike in the frame's menu bar and in a
// popup menu of the same items: a check on a command, on a submenu item inside a
// pulldown (the list windows check their sort order so) and on the bar's own
// command; a disabled item greys.
TEST_F(MenuTest, MenuBarAndPopupMenuShowTheItemsAttributes) {
  PmMenuTemplate t{161,
                   {{"~Sort", 370, MIS_TEXT, 0,
                     {{"~Number", 371, MIS_TEXT, 0, {{"~Ascending", 375, MIS_TEXT, 0}, {"~Descending", 379, MIS_TEXT, 0}}},
                      {"~Title", 376, MIS_TEXT, 0}}},
                    {"~Record", 208, MIS_TEXT, 0}}};
  PmRegisterMenu(0, t);
  WinRegisterClass(hab, "MenuClient", ClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_MENU | FCF_SIZEBORDER;
  HWND client = 0;
  HWND frame = Track(WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MenuClient", "Sorted", 0, 0, 161, &client));
  HWND bar = WinWindowFromID(frame, FID_MENU);
  ASSERT_NE(bar, 0u);
  const QWidget* barWidget = PmWidgetFromHwnd(bar);
  ASSERT_NE(barWidget, nullptr);
  const struct Step {
    USHORT id, mask, data;
    std::vector<Shown> shown;  // 370, 371, 375, 379, 376, 208 afterwards
  } steps[] = {
      {375, MIA_CHECKED, MIA_CHECKED,
       {{370, false, true}, {371, false, true}, {375, true, true}, {379, false, true}, {376, false, true}, {208, false, true}}},
      {371, MIA_CHECKED, MIA_CHECKED,
       {{370, false, true}, {371, true, true}, {375, true, true}, {379, false, true}, {376, false, true}, {208, false, true}}},
      {208, MIA_CHECKED, MIA_CHECKED,
       {{370, false, true}, {371, true, true}, {375, true, true}, {379, false, true}, {376, false, true}, {208, true, true}}},
      {375, MIA_CHECKED, 0,
       {{370, false, true}, {371, true, true}, {375, false, true}, {379, false, true}, {376, false, true}, {208, true, true}}},
      {376, MIA_DISABLED | MIA_CHECKED, MIA_DISABLED | MIA_CHECKED,
       {{370, false, true}, {371, true, true}, {375, false, true}, {379, false, true}, {376, true, false}, {208, true, true}}},
      {371, MIA_CHECKED | MIA_DISABLED, MIA_DISABLED,
       {{370, false, true}, {371, false, false}, {375, false, true}, {379, false, true}, {376, true, false}, {208, true, true}}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(step.id, TRUE), MPFROM2SHORT(step.mask, step.data))))
        << step.id;
    EXPECT_EQ(ShownItems(barWidget), step.shown) << "menu bar after item " << step.id;
    std::unique_ptr<QMenu> popup(PmBuildQMenu(bar, client, nullptr));
    EXPECT_EQ(ShownItems(popup.get()), step.shown) << "popup menu after item " << step.id;
  }
}

}  // namespace

// The highlight follows the open submenus: highlighting an item of a submenu
// highlights the submenu's item above it, and highlighting elsewhere ends it.
TEST_F(MenuTest, HighlightedItemAcrossSubmenus) {
  HWND menu = NewMenu(152);
  HWND help = NewMenu(290);
  Insert(help, 291, MIS_TEXT, "~Toolbar buttons");
  Insert(menu, 202, MIS_TEXT, "~Jump list...");
  Insert(menu, 261, MIS_SEPARATOR, nullptr);
  Insert(menu, 290, MIS_SUBMENU, "~Help", help);
  Insert(menu, 296, MIS_TEXT, "~Product information", 0, MIA_DISABLED);
  auto query = [&](BOOL submenus) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, submenus), MPVOID)));
  };
  struct Step {
    SHORT select;
    BOOL submenus;
    BOOL result;
    SHORT top, deepest;  // MM_QUERYSELITEMID without and with submenus afterwards
  } steps[] = {
      {291, FALSE, FALSE, MIT_NONE, MIT_NONE},  // not searched in submenus
      {291, TRUE, TRUE, 290, 291},
      {261, TRUE, FALSE, 290, 291},  // a separator is never highlighted
      {296, TRUE, TRUE, 296, 296},   // a disabled item is, though it cannot be chosen
      {202, FALSE, TRUE, 202, 202},
      {290, FALSE, TRUE, 290, 290},  // the submenu's earlier highlight is gone
      {MIT_NONE, FALSE, TRUE, MIT_NONE, MIT_NONE},
  };
  for (const Step& s : steps) {
    MRESULT r = WinSendMsg(menu, MM_SELECTITEM, MPFROM2SHORT(s.select, s.submenus), MPFROM2SHORT(0, FALSE));
    EXPECT_EQ(LONGFROMMR(r), static_cast<ULONG>(s.result)) << s.select;
    EXPECT_EQ(query(FALSE), s.top) << s.select;
    EXPECT_EQ(query(TRUE), s.deepest) << s.select;
  }
}
