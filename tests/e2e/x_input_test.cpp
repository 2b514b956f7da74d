// The program and a stand-in browser on a real X display, driven by real key
// presses and clicks (xdotool through the X server and the window manager), as a
// person uses them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>

#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "pmprf.h"
#include "process_runner.h"
#include "program_paths.h"
#include "x_program_test.h"

namespace {

using xdesk::XWindow;

class XInputTest : public XProgramTest {
 protected:
  void TearDown() override {
    program.reset();
    XProgramTest::TearDown();
  }
  // Starts the program; its toolbar's window, or 0.
  XWindow StartProgram() {
    program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{}, dir);
    return ShownToolbar();
  }
  // The orderly end, as the system asks for it.
  bool EndProgram() { return program && program->End(); }
  // Keys pressed while the toolbar has the focus, as after a click on it.
  bool KeysOnToolbar(XWindow toolbar, const std::vector<std::string>& keys) {
    return desk.Activate(toolbar) && desk.Key(keys);
  }
  // A 2-byte number of the program's profile, or -1 when it is missing.
  static int ProfileNumber(const char* key) {
    HINI ini = PrfOpenProfile(0, ProfilePath);
    if (!ini) return -1;
    SHORT value = 0;
    ULONG size = sizeof value;
    BOOL found = PrfQueryProfileData(ini, "Lumivane", key, &value, &size);
    PrfCloseProfile(ini);
    return found && size == sizeof value ? value : -1;
  }
  // The message box on the screen (a window without a title) whose text holds
  // text; its handle for pmctl, or "".
  static std::string MessageBox(const std::string& text) {
    std::string list = testenv::Run(testenv::DistPath("pmctl"), {"list", "--all"}).out;
    std::regex untitled("(^|\\n)([0-9a-f]+) [0-9]+ \\n");
    for (std::sregex_iterator it(list.begin(), list.end(), untitled), end; it != end; ++it) {
      std::string box = (*it)[2];
      if (testenv::Run(testenv::DistPath("pmctl"), {"text", box + "/100"}).out.find(text) != std::string::npos)
        return box;
    }
    return "";
  }
  static bool Gone(const xdesk::XDesktop& desk, XWindow w) { return !desk.Geometry(w).viewable; }
  // The windows without a title on the screen now.
  std::vector<XWindow> Untitled() {
    std::vector<XWindow> shown;
    for (XWindow w : desk.Windows("^$"))
      if (desk.Geometry(w).viewable) shown.push_back(w);
    return shown;
  }
  // A popup menu that came after `before` were shown (a new window without a
  // title), waited for; 0 when none came.
  XWindow ShownMenu(const std::vector<XWindow>& before) {
    XWindow menu = 0;
    testenv::Eventually([&] {
      for (XWindow w : Untitled())
        if (std::find(before.begin(), before.end(), w) == before.end()) menu = w;
      return menu != 0;
    });
    return menu;
  }
  // The middle of a button of the horizontal toolbar, counted from the left, in
  // the toolbar window: the row's buttons are 44 pixels apart.
  static xdesk::XPoint ButtonOfRow(int index) { return {30 + 44 * index, 27}; }

  testenv::LocalHttpServer server;
  std::unique_ptr<testenv::Background> program;
};

// Enter typed into the browser's field loads what it holds, each time: the
// program's monitor puts each page into the jump list.
TEST_F(XInputTest, EnterInTheBrowsersFieldLoadsEachAddress) {
  testenv::Background browser(dir + "/netscape.exe", {}, dir);
  XWindow window = desk.FindWindow("^Netscape");
  ASSERT_NE(window, 0u);
  ASSERT_NE(StartProgram(), 0u);
  for (int i = 1; i <= 3; ++i) {
    std::string title = "Page " + std::to_string(i);
    std::string url = server.Url("/p" + std::to_string(i));
    server.Route("/p" + std::to_string(i), e2e::TitledPage(title));
    ASSERT_TRUE(desk.Activate(window));
    ASSERT_TRUE(desk.Key({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(desk.Type(url));
    ASSERT_TRUE(desk.Key({"Return"}));
    EXPECT_TRUE(testenv::Eventually([&] { return desk.Title(window) == "Netscape - [" + title + "]"; }))
        << desk.Title(window);
    ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == static_cast<size_t>(i); }))
        << Log("MAINLOG.FIL");
    EXPECT_NE(Log("MAINLOG.FIL").find(title + " \x04 " + url + " \x04 "), std::string::npos) << Log("MAINLOG.FIL");
  }
}

// The accelerators of the toolbar, one after the other, each doing its work.
TEST_F(XInputTest, AcceleratorsOnTheToolbarEachAct) {
  XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  auto horizontal = [&] { return desk.Geometry(toolbar).width > desk.Geometry(toolbar).height; };
  ASSERT_TRUE(horizontal());
  // Ctrl+F flips the toolbar to the vertical one and back.
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+f"}));
  EXPECT_TRUE(testenv::Eventually([&] { return !horizontal() && desk.Geometry(toolbar).viewable; }));
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+F"}));  // Shift with the letter too
  EXPECT_TRUE(testenv::Eventually([&] { return horizontal() && desk.Geometry(toolbar).viewable; }));
  // Ctrl+E opens the web page information window, F1 the help.
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+e"}));
  EXPECT_NE(desk.FindWindow("^Current Web Page Information$"), 0u);
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"F1"}));
  EXPECT_NE(desk.FindWindow("^Quorrin Lumivane Help"), 0u);
  // Ctrl+R switches recording off (kept at the end), Ctrl+W starts the browser.
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+r"}));
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+w"}));
  EXPECT_NE(desk.FindWindow("^Netscape"), 0u);
  ASSERT_TRUE(EndProgram());
  EXPECT_EQ(ProfileNumber("Record"), 0);
  EXPECT_EQ(ProfileNumber("DisplayStyle"), 0);
}

// The main popup menu worked by keys opens the product information dialog, which
// Esc closes; a message box takes Enter and Esc; the toolbar's keys work after each.
TEST_F(XInputTest, EscAndEnterCloseTheProgramsDialogs) {
  unlink((dir + "/netscape.exe").c_str());  // Ctrl+W then ends in a message box
  XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  // F5 shows the main popup menu; H opens its Help submenu, P its Product information.
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"F5"}));
  ASSERT_TRUE(desk.Key({"h", "p"}));
  XWindow dialog = desk.FindWindow("^Product Information$");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(desk.Activate(dialog));
  ASSERT_TRUE(desk.Key({"Escape"}));
  EXPECT_TRUE(testenv::Eventually([&] { return Gone(desk, dialog); }));

  for (const char* key : {"Return", "Escape"}) {
    ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+w"}));
    std::string box;
    ASSERT_TRUE(testenv::Eventually([&] { return !(box = MessageBox("(netscape.exe) was not found")).empty(); })) << key;
    // The box takes the focus; without a title of its own it shows the program's name.
    ASSERT_TRUE(testenv::Eventually([&] { return desk.Title(desk.ActiveWindow()) == "lumivane"; })) << key;
    ASSERT_TRUE(desk.Key({key}));
    EXPECT_TRUE(testenv::Eventually([&] { return MessageBox("(netscape.exe) was not found").empty(); })) << key;
  }
  // The toolbar still takes its keys.
  ASSERT_TRUE(KeysOnToolbar(toolbar, {"ctrl+f"}));
  EXPECT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).height > desk.Geometry(toolbar).width; }));
}

// Mouse button 2 on the browser button shows the switch menu; its item, chosen by
// its letter, switches to the other browser, which starts.
TEST_F(XInputTest, RightClickOnTheBrowserButtonSwitchesTheBrowser) {
  XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  ASSERT_TRUE(desk.Activate(toolbar));
  // The browser button is the last of the row.
  std::vector<XWindow> before = Untitled();
  ASSERT_TRUE(desk.Click(toolbar, ButtonOfRow(6).x, ButtonOfRow(6).y, 3));
  XWindow menu = ShownMenu(before);
  ASSERT_NE(menu, 0u);
  EXPECT_GE(desk.Geometry(menu).x, desk.Geometry(toolbar).x + ButtonOfRow(6).x);  // beside the pointer
  ASSERT_TRUE(desk.Key({"s"}));
  EXPECT_NE(desk.FindWindow("^IBM WebExplorer"), 0u);
  EXPECT_TRUE(testenv::Eventually([&] { return Gone(desk, menu); }));
  ASSERT_TRUE(EndProgram());
  HINI ini = PrfOpenProfile(0, ProfilePath);
  ASSERT_NE(ini, 0u);
  char browser[8] = "";
  PrfQueryProfileString(ini, "Lumivane", "Browser", "", browser, sizeof browser);
  PrfCloseProfile(ini);
  EXPECT_STREQ(browser, "1");
}

// Clicks with mouse button 1 on the toolbar's buttons: the browser button starts
// the browser, the menu button shows the main popup menu, whose Flip toolbar a
// click chooses.
TEST_F(XInputTest, ClicksOnTheToolbarsButtonsAct) {
  XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  ASSERT_TRUE(desk.Activate(toolbar));
  ASSERT_TRUE(desk.Click(toolbar, ButtonOfRow(6).x, ButtonOfRow(6).y));
  XWindow browser = desk.FindWindow("^Netscape");
  ASSERT_NE(browser, 0u);
  ASSERT_TRUE(desk.Activate(toolbar));
  std::vector<XWindow> before = Untitled();
  ASSERT_TRUE(desk.Click(toolbar, ButtonOfRow(0).x, ButtonOfRow(0).y));
  XWindow menu = ShownMenu(before);
  ASSERT_NE(menu, 0u);
  // The keys go to the menu: Escape closes it.
  ASSERT_TRUE(desk.Key({"Escape"}));
  EXPECT_TRUE(testenv::Eventually([&] { return Gone(desk, menu); }));
  ASSERT_TRUE(desk.Activate(toolbar));
  before = Untitled();
  ASSERT_TRUE(desk.Click(toolbar, ButtonOfRow(0).x, ButtonOfRow(0).y));
  menu = ShownMenu(before);
  ASSERT_NE(menu, 0u);
  ASSERT_TRUE(desk.Key({"f"}));  // ~Flip toolbar
  EXPECT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).height > desk.Geometry(toolbar).width; }));
  EXPECT_EQ(desk.Windows("^Netscape").size(), 1u);
}

// Dragging the toolbar with mouse button 1 moves it with the pointer; the orderly
// end keeps the place, where the next start shows it.
TEST_F(XInputTest, DraggedToolbarKeepsItsPlace) {
  XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  ASSERT_TRUE(desk.Activate(toolbar));
  xdesk::XGeometry before = desk.Geometry(toolbar);
  // Pressed on the toolbar's edge, beside the buttons.
  xdesk::XPoint from{before.x + 4, before.y + 4};
  ASSERT_TRUE(desk.Drag(from, {from.x - 200, from.y - 120}));
  ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).x == before.x - 200; })) << desk.Geometry(toolbar).x;
  xdesk::XGeometry after = desk.Geometry(toolbar);
  EXPECT_EQ(after.y, before.y - 120);
  ASSERT_TRUE(EndProgram());
  // The profile counts from the lower left corner.
  EXPECT_EQ(ProfileNumber("XPOS"), after.x);
  EXPECT_EQ(ProfileNumber("YPOS"), 800 - (after.y + after.height));
  XWindow again = StartProgram();
  ASSERT_NE(again, 0u);
  EXPECT_TRUE(testenv::Eventually([&] {
    xdesk::XGeometry g = desk.Geometry(again);
    return g.x == after.x && g.y == after.y;
  })) << desk.Geometry(again).x << "," << desk.Geometry(again).y;
}

}  // namespace
