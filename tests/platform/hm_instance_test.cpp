// Help instances: creation from a help table and a library, the errors of missing
// and broken files, HM_DISPLAY_HELP and HM_HELP_CONTENTS, links, and WM_HELP in an
// associated window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gpi_pictures.h"
#include "pmhelp.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

// The tests expect contents links numbered in heading order (100 is 0, 200 is 1, 291 is 2, 300 is
// 3, 400 is 4), and a panel's links numbered in bracket order: from 100, link 0 goes to 200 and
// link 1 to 300.
const char kLibrary[] =
    "HELP-LIBRARY 1\n"
    "= 100 Quorrin Lumivane\n"
    "The toolbar records every page the browser shows.\n"
    "\n"
    "- [200] explains the buttons,\n"
    "- [300 the main popup menu] its commands.\n"
    "== 200 Toolbar buttons\n"
    "Seven buttons. Back to [100 the start].\n"
    "=== 291 Help for the toolbar buttons\n"
    "Press F1.\n"
    "== 300 Main popup menu\n"
    "Every command.\n"
    "= 400 Jump list\n"
    "Pages recorded.\n";

// The leading 2 is the number of words per entry (item id, panel id). Then come the pairs 290,
// 291, 295 and 296, each to the panel of the same id, ending with 0. The library has no panel 296,
// which is what makes the HM_ERROR case.
HELPSUBTABLE kSubtable[] = {2, 290, 290, 291, 291, 295, 295, 296, 296, 0};
// The entry is for window id 150, the id app_ and the frame are created with. Its extended help
// panel is 100, and a zero entry ends the table.
HELPTABLE kTable[] = {{150, kSubtable, 100}, {0, nullptr, 0}};

// A function-local static shared by AppProc, which has no user pointer to write through, and the
// tests. SetUp clears it, and so do the tests that count.
std::vector<std::pair<ULONG, ULONG>>& Received() {
  static std::vector<std::pair<ULONG, ULONG>> received;
  return received;
}

// The application window: records HM_ERROR and the WM_HELP that reach it.
MRESULT EXPENTRY AppProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // For HM_ERROR, mp1 is the error code; for WM_HELP it is the item id.
  if (msg == HM_ERROR || msg == WM_HELP) {
    Received().emplace_back(msg, LONGFROMMP(mp1));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class HmInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    Received().clear();
    // Registered under resource id 100 so that PMHELPTABLEFROMID(100) finds it. Id 101 stays
    // unregistered for the unknown-table case.
    PmRegisterHelpTable(0, 100, kTable);
    // The library is rewritten each test, so tests that overwrite it affect only themselves.
    library_ = dir_.file("lumivane.hlp");
    testenv::WriteFile(library_, kLibrary);
    WinRegisterClass(hab_, "HmTestApp", AppProc, 0, 0);
    app_ = WinCreateWindow(HWND_DESKTOP, "HmTestApp", "", 0, 0, 0, 200, 100, 0, HWND_TOP, 150, nullptr, nullptr);
    ASSERT_NE(app_, 0u);
  }
  void TearDown() override {
    WinDestroyWindow(app_);
    WinDestroyMsgQueue(hmq_);
  }

  // names_ owns the buffer that pszHelpLibraryName points into. Each call replaces it, so a
  // HELPINIT must be used before the next Init.
  HELPINIT Init(const std::string& library) {
    names_ = library;
    HELPINIT init{};
    init.cb = HELPINIT_SIZE_32;
    init.phtHelpTable = PMHELPTABLEFROMID(100);
    init.pszHelpWindowTitle = const_cast<PSZ>("Quorrin Lumivane Help Menu");
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = names_.data();
    return init;
  }

  // Associates the new instance with app_, so WM_HELP sent to app_ goes to the help manager. Each
  // test disassociates before destroying.
  HWND Create() {
    HELPINIT init = Init(library_);
    HWND help = WinCreateHelpInstance(hab_, &init);
    EXPECT_EQ(init.ulReturnCode, 0u);
    EXPECT_TRUE(WinAssociateHelpInstance(help, app_));
    return help;
  }

  testenv::TempDir dir_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND app_ = 0;
  std::string library_;
  std::string names_;
};

// Asks for the panel by resource id. The result is 0 on success or an HMERR code.
ULONG Display(HWND help, ULONG panel) {
  return LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID)));
}

// Panel 999 fails with HMERR_RES_NOT_FOUND, leaves 291 shown, and sends app_ one HM_ERROR.
TEST_F(HmInstance, DisplayHelpShowsTheRightPanel) {
  HWND help = Create();
  ASSERT_NE(help, 0u);
  EXPECT_EQ(PmHelpQueryShown(help), -1) << "nothing is shown before it is asked for";
  struct Step {
    ULONG panel;
    ULONG result;
    LONG shown;
  } steps[] = {
      {200, 0, 200}, {400, 0, 400}, {291, 0, 291}, {999, HMERR_RES_NOT_FOUND, 291}, {100, 0, 100},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Display(help, s.panel), s.result) << s.panel;
    EXPECT_EQ(PmHelpQueryShown(help), s.shown) << s.panel;
  }
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0], std::make_pair(ULONG{HM_ERROR}, ULONG{HMERR_RES_NOT_FOUND}));

  // The contents count as shown panel 0; dismissing the window brings it back to -1.
  WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
  EXPECT_EQ(PmHelpQueryShown(help), 0);
  WinSendMsg(help, HM_DISMISS_WINDOW, MPVOID, MPVOID);
  EXPECT_EQ(PmHelpQueryShown(help), -1);
  // After disassociation the instance can be destroyed. A second destroy fails, and a destroyed
  // handle reports -1.
  EXPECT_TRUE(WinAssociateHelpInstance(0, app_));
  EXPECT_TRUE(WinDestroyHelpInstance(help));
  EXPECT_FALSE(WinDestroyHelpInstance(help));
  EXPECT_EQ(PmHelpQueryShown(help), -1);
}

TEST_F(HmInstance, PanelNamesAreNotSupported) {
  // The threadsafe style re-runs the test binary for the death check rather than forking a process
  // that holds windows. In non-debug builds the statement just runs, and the error code is checked
  // instead.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HWND help = Create();
  EXPECT_DEBUG_DEATH(
      EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMP("panel"), MPFROMSHORT(HM_PANELNAME))),
                HMERR_PANELNAME_NOT_SUPPORTED),
      "unsupported call HM_DISPLAY_HELP");
  WinAssociateHelpInstance(0, app_);
  WinDestroyHelpInstance(help);
}

TEST_F(HmInstance, LinksAndContentsLeadToTheirPanels) {
  HWND help = Create();
  struct Step {
    LONG from;  // panel to show first, 0 for the contents
    ULONG link;
    LONG to;
  } steps[] = {
      {100, 0, 200}, {100, 1, 300}, {200, 0, 100}, {0, 0, 100}, {0, 2, 291}, {0, 4, 400},
  };
  for (const Step& s : steps) {
    // A from of 0 starts at the contents, so link 2 there leads to 291 and link 4 to 400.
    if (s.from == 0) {
      WinSendMsg(help, HM_HELP_CONTENTS, MPVOID, MPVOID);
    } else {
      Display(help, static_cast<ULONG>(s.from));
    }
    EXPECT_TRUE(PmHelpFollowLink(help, s.link)) << s.from << " link " << s.link;
    EXPECT_EQ(PmHelpQueryShown(help), s.to) << s.from << " link " << s.link;
  }
  Display(help, 400);
  EXPECT_FALSE(PmHelpFollowLink(help, 0)) << "panel 400 has no links";
  WinAssociateHelpInstance(0, app_);
  WinDestroyHelpInstance(help);
}

TEST_F(HmInstance, HelpInAnAssociatedWindowFollowsTheHelpTable) {
  HWND help = Create();
  struct Case {
    USHORT item;
    LONG shown;
  } cases[] = {
      {291, 291},  // a highlighted menu item of the subtable
      {296, -2},   // in the subtable, but the library lacks the panel: HM_ERROR
      {7, 100},    // not in the subtable: the extended help panel
  };
  for (const Case& c : cases) {
    Received().clear();
    LONG before = PmHelpQueryShown(help);
    // mp1 is the item id, and mp2 marks the source as a menu.
    WinSendMsg(app_, WM_HELP, MPFROMSHORT(c.item), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // -2 means the panel stays as it was and app_ gets exactly one HM_ERROR.
    if (c.shown == -2) {
      EXPECT_EQ(PmHelpQueryShown(help), before) << c.item;
      ASSERT_EQ(Received().size(), 1u) << c.item;
      EXPECT_EQ(Received()[0].first, HM_ERROR);
    } else {
      EXPECT_EQ(PmHelpQueryShown(help), c.shown) << c.item;
      EXPECT_TRUE(Received().empty()) << "the help manager takes WM_HELP";
    }
  }
  EXPECT_EQ(WinQueryHelpInstance(app_), help);
  // The child is created with app_ as parent and owner and has no association of its own.
  HWND child = WinCreateWindow(app_, "HmTestApp", "", 0, 0, 0, 10, 10, app_, HWND_TOP, 5, nullptr, nullptr);
  EXPECT_EQ(WinQueryHelpInstance(child), help) << "found through the parent";

  // Without the association WM_HELP reaches the window's own procedure.
  ASSERT_TRUE(WinAssociateHelpInstance(0, app_));
  EXPECT_EQ(WinQueryHelpInstance(app_), 0u);
  Received().clear();
  // Without an association, AppProc receives the WM_HELP itself.
  WinSendMsg(app_, WM_HELP, MPFROMSHORT(291), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0].first, WM_HELP);
  WinDestroyHelpInstance(help);
}

TEST_F(HmInstance, HelpWindowComesBackAfterItsOwnerIsGone) {
  HWND help = Create();
  ASSERT_EQ(Display(help, 200), 0u);
  WinDestroyWindow(app_);
  QMSG qmsg;
  // Pending messages are processed so the destruction finishes before the association is checked.
  WinPeekMsg(hab_, &qmsg, 0, 0, 0, PM_NOREMOVE);  // the window's widgets go, the help window with them
  EXPECT_EQ(WinQueryHelpInstance(app_), 0u) << "the association ends with the window";
  // A fresh app_ replaces the destroyed one, so TearDown still has a window to destroy. The help
  // instance must keep working without its old owner.
  app_ = WinCreateWindow(HWND_DESKTOP, "HmTestApp", "", 0, 0, 0, 200, 100, 0, HWND_TOP, 150, nullptr, nullptr);
  EXPECT_EQ(Display(help, 300), 0u);
  EXPECT_EQ(PmHelpQueryShown(help), 300);
  WinDestroyHelpInstance(help);
}

TEST_F(HmInstance, CreationFailsWithTheReasonForBadLibrariesAndTables) {
  // The link to 555 has no panel, and the second file lacks the HELP-LIBRARY header; the tests
  // expect HMERR_READ_LIB_FILE for both.
  testenv::WriteFile(dir_.file("broken.hlp"), "HELP-LIBRARY 1\n= 100 A\nSee [555].\n");
  testenv::WriteFile(dir_.file("notahelp.hlp"), "\x7f" "ELF\x02\x01\x01");
  // A subtable entry size of 1 is refused with HMERR_INVALID_HELPSUBITEM_SIZE.
  HELPSUBTABLE badSubtable[] = {1, 290, 0};
  HELPTABLE badTable[] = {{150, badSubtable, 100}, {0, nullptr, 0}};
  struct Case {
    const char* name;
    std::string library;
    PHELPTABLE table;
    ULONG cb;
    ULONG error;
  } cases[] = {
      {"missing library", dir_.file("lumivane-missing.hlp"), PMHELPTABLEFROMID(100), HELPINIT_SIZE_32,
       HMERR_OPEN_LIB_FILE},
      {"broken library", dir_.file("broken.hlp"), PMHELPTABLEFROMID(100), HELPINIT_SIZE_32, HMERR_READ_LIB_FILE},
      {"not a help library", dir_.file("notahelp.hlp"), PMHELPTABLEFROMID(100), HELPINIT_SIZE_32,
       HMERR_READ_LIB_FILE},
      {"no library name", "", PMHELPTABLEFROMID(100), HELPINIT_SIZE_32, HMERR_OPEN_LIB_FILE},
      {"unknown help table", library_, PMHELPTABLEFROMID(101), HELPINIT_SIZE_32, HMERR_LOAD_HELP_TABLE},
      {"bad subtable", library_, badTable, HELPINIT_SIZE_32, HMERR_INVALID_HELPSUBITEM_SIZE},
      {"bad size", library_, PMHELPTABLEFROMID(100), 12, HMERR_INVALID_INIT_STRUCTURE},
      {"second of two names", dir_.file("lumivane-missing.hlp") + " " + library_, PMHELPTABLEFROMID(100),
       HELPINIT_SIZE_32, 0},
      {"table in memory, full size", library_, kTable, sizeof(HELPINIT), 0},
  };
  // Each case starts from Init and then swaps in its own table and size. The other two cases
  // expect success: a space-separated list whose first name is missing, and a table passed by
  // address with a full-size HELPINIT.
  for (const Case& c : cases) {
    HELPINIT init = Init(c.library);
    init.phtHelpTable = c.table;
    init.cb = c.cb;
    // A preset non-zero code shows that the call overwrites it, even with 0 on success.
    init.ulReturnCode = 0xDEAD;
    HWND help = WinCreateHelpInstance(hab_, &init);
    EXPECT_EQ(init.ulReturnCode, c.error) << c.name;
    // A handle comes back exactly when no error is reported.
    EXPECT_EQ(help != 0, c.error == 0) << c.name;
    if (help) {
      EXPECT_TRUE(WinDestroyHelpInstance(help)) << c.name;
    }
  }
  // A null HELPINIT gives no handle, and a handle that was never created cannot be associated.
  EXPECT_EQ(WinCreateHelpInstance(hab_, nullptr), 0u);
  EXPECT_FALSE(WinAssociateHelpInstance(0x1234, app_)) << "not an instance";
}

TEST_F(HmInstance, BareLibraryNameIsFoundAlongTheHelpPath) {
  std::filesystem::create_directories(dir_.file("help"));
  testenv::WriteFile(dir_.file("help/other.hlp"), kLibrary);
  // HELP is searched entry by entry, with colons between entries. The first entry does not exist;
  // the second holds the bare name.
  setenv("HELP", (dir_.file("nowhere") + ":" + dir_.file("help")).c_str(), 1);
  HELPINIT init = Init("other.hlp");
  HWND help = WinCreateHelpInstance(hab_, &init);
  EXPECT_NE(help, 0u);
  EXPECT_EQ(init.ulReturnCode, 0u);
  WinDestroyHelpInstance(help);
  // Without HELP the bare name is not found.
  unsetenv("HELP");
  init = Init("other.hlp");
  EXPECT_EQ(WinCreateHelpInstance(hab_, &init), 0u);
  EXPECT_EQ(init.ulReturnCode, HMERR_OPEN_LIB_FILE);
}

TEST_F(HmInstance, PictureOfTheHelpWindow) {
  // The program's own library when the sources are at hand, else the small one.
  if (const char* source = std::getenv("LUMIVANE_SOURCE_DIR")) {
    std::string real = std::string(source) + "/src/resources/help/lumivane.hlp";
    // Overwrites the fixture's library only when the real file exists, so the test still runs
    // without the sources.
    if (testenv::FileExists(real)) testenv::WriteFile(library_, testenv::ReadFile(real));
  }
  HWND help = Create();
  ASSERT_EQ(Display(help, 100), 0u);
  std::string path = gpitest::PicturePath("help_window.png");
  ASSERT_TRUE(PmHelpSaveWindowImage(help, path.c_str()));
  EXPECT_EQ(testenv::ReadFile(path).substr(0, 4), "\x89PNG");
  WinAssociateHelpInstance(0, app_);
  WinDestroyHelpInstance(help);
  // A destroyed instance has no window left to save.
  EXPECT_FALSE(PmHelpSaveWindowImage(help, path.c_str()));
}

}  // namespace

// The toolbar's arrangement: a frame with id 150 whose accelerator table turns F1
// into command 295, and a popup menu owned by its client. F1 on a highlighted item
// reaches the help manager as WM_HELP for that item, not the accelerator.
namespace {
// Records every WM_COMMAND id the client gets, so the test can show the F1 accelerator's 295 never
// arrived.
std::vector<USHORT>& ClientCommands() {
  static std::vector<USHORT> commands;
  return commands;
}
MRESULT EXPENTRY MenuClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) ClientCommands().push_back(SHORT1FROMMP(mp1));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace

TEST_F(HmInstance, F1OnAHighlightedPopupMenuItemShowsItsPanel) {
  testenv::WriteFile(library_,
                     "HELP-LIBRARY 1\n= 100 Lumivane\nText.\n= 290 Help menu\nText.\n= 291 Toolbar buttons\nText.\n"
                     "= 295 Contents\nText.\n");
  ClientCommands().clear();
  WinRegisterClass(hab_, "HmMenuClient", MenuClientProc, 0, 0);
  // A frame with only a dialog border. Its id 150 matches the help table entry.
  ULONG fcf = FCF_DLGBORDER;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, "HmMenuClient", "Toolbar", 0, 0, 150, &client);
  ASSERT_NE(client, 0u);
  ACCEL f1{KC_VIRTUALKEY, VK_F1, 295};
  // F1 becomes command 295 for the frame; the test expects it to stay unused while the menu is
  // open.
  ASSERT_TRUE(WinSetAccelTable(hab_, PmCreateAccelTable(&f1, 1), frame));
  HELPINIT init = Init(library_);
  HWND help = WinCreateHelpInstance(hab_, &init);
  ASSERT_TRUE(WinAssociateHelpInstance(help, frame));

  // Menus are children of the client and owned by it. The help submenu's id 290 matches the item
  // that holds it.
  auto newMenu = [&](USHORT id) {
    return WinCreateWindow(client, WC_MENU, "", 0, 0, 0, 0, 0, client, HWND_TOP, id, nullptr, nullptr);
  };
  // MIT_END appends the item. sub is the submenu handle for MIS_SUBMENU items.
  auto insert = [](HWND menu, USHORT id, USHORT style, const char* text, HWND sub = 0) {
    MENUITEM mi{static_cast<SHORT>(MIT_END), style, 0, id, sub, 0};
    WinSendMsg(menu, MM_INSERTITEM, &mi, MPFROMP(text));
  };
  HWND menu = newMenu(152);
  HWND helpMenu = newMenu(290);
  insert(helpMenu, 291, MIS_TEXT, "~Toolbar buttons");
  insert(helpMenu, 295, MIS_TEXT, "~Contents\tF1");
  insert(menu, 202, MIS_TEXT, "~Jump list...\tCtrl+J");
  insert(menu, 261, MIS_SEPARATOR, nullptr);
  insert(menu, 290, MIS_SUBMENU, "~Help", helpMenu);

  // The cases run in order, and the shown panel carries over between them. MIT_NONE expects 100
  // only because the case before it left 100 shown.
  struct Case {
    SHORT highlighted;  // MIT_NONE: nothing highlighted
    LONG shown;         // the panel shown afterwards
  } cases[] = {
      {291, 291},            // an item of the help submenu
      {290, 290},            // the submenu's own item
      {202, 100},            // not in the subtable: the extended help panel
      {MIT_NONE, 100},       // nothing highlighted: F1 asks for nothing
      {295, 295},
  };
  for (const Case& c : cases) {
    // The hook gets the menu as it pops up, highlights the item and presses F1 in it. It captures
    // c by reference, so it is cleared before the loop moves on.
    PmSetPopupMenuHook([&](HWND m) {
      if (c.highlighted != MIT_NONE) {
        EXPECT_TRUE(WinSendMsg(m, MM_SELECTITEM, MPFROM2SHORT(c.highlighted, TRUE), MPFROM2SHORT(0, FALSE)));
      }
      PmSimulateKey(m, KC_VIRTUALKEY, 0, VK_F1);
      return 0;
    });
    EXPECT_TRUE(WinPopupMenu(client, client, menu, 10, 10, 0,
                             PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD));
    PmSetPopupMenuHook(nullptr);
    QMSG q;
    while (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
    EXPECT_EQ(PmHelpQueryShown(help), c.shown) << c.highlighted;
  }
  EXPECT_TRUE(ClientCommands().empty()) << "F1 in an open menu is not the accelerator's";

  // A menu owned by a window without a client (a dialog owned by the client): the
  // request goes up the owner chain to the associated frame.
  HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 100, 50, client, HWND_TOP, 540, nullptr, nullptr);
  ASSERT_NE(dialog, 0u);
  // Dismissing resets the shown panel to -1, so a 291 afterwards can only come from this popup.
  WinSendMsg(help, HM_DISMISS_WINDOW, MPVOID, MPVOID);
  PmSetPopupMenuHook([&](HWND m) {
    WinSendMsg(m, MM_SELECTITEM, MPFROM2SHORT(291, TRUE), MPFROM2SHORT(0, FALSE));
    PmSimulateKey(m, KC_VIRTUALKEY, 0, VK_F1);
    return 0;
  });
  EXPECT_TRUE(WinPopupMenu(dialog, dialog, menu, 10, 10, 0, PU_KEYBOARD));
  PmSetPopupMenuHook(nullptr);
  QMSG q;
  while (WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  EXPECT_EQ(PmHelpQueryShown(help), 291);
  WinDestroyWindow(dialog);
  // Teardown runs in the order the tests keep: disassociate, destroy the instance, then the frame.
  WinAssociateHelpInstance(0, frame);
  WinDestroyHelpInstance(help);
  WinDestroyWindow(frame);
}
