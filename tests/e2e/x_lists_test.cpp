// The jump list window on a real X display, driven by real keys, clicks and drags:
// Enter on a record loads it into the browser, a right click shows the popup menu,
// and records dragged to a plain Qt program arrive there as text and as links; a
// drag with Shift moves them (they leave the window and the file).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "e2e_monitor_support.h"
#include "process_runner.h"
#include "x_program_test.h"

namespace {

using xdesk::XWindow;

std::string Line(const std::string& title, const std::string& url) {
  return title + " \x04 " + url + " \x04 1997/03/01 \x04 02:05pm \x04\r\n";
}

class XListsTest : public XProgramTest {
 protected:
  void SetUp() override {
    XProgramTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    e2e::CopyFile(testenv::DistPath("pellimar.so"), dir + "/pellimar.so");
    mkdir((dir + "/log").c_str(), 0700);
    testenv::WriteFile(dir + "/log/MAINLOG.FIL", Line("First page", "http://first.example/a") +
                                                     Line("Second page", "http://second.example/b") +
                                                     Line("Third page", "http://third.example/c"));
  }
  void TearDown() override {
    program.reset();
    browser.reset();
    XProgramTest::TearDown();
  }
  static testenv::RunResult Pmctl(const std::vector<std::string>& args) {
    return testenv::Run(testenv::DistPath("pmctl"), args);
  }
  // The message box (a window without a title) whose text holds text; its handle
  // for pmctl, or "".
  static std::string MessageBox(const std::string& text) {
    const std::string list = Pmctl({"list", "--all"}).out;
    std::regex untitled("(^|\\n)([0-9a-f]+) [0-9]+ \\n");
    for (std::sregex_iterator it(list.begin(), list.end(), untitled), end; it != end; ++it) {
      const std::string box = (*it)[2];
      if (Pmctl({"text", box + "/100"}).out.find(text) != std::string::npos) return box;
    }
    return "";
  }
  static std::string Records() { return Pmctl({"records", "title:Lumivane Jump List/32776/151"}).out; }
  // Starts the browser and the program; the toolbar's window, or 0.
  XWindow StartProgram() {
    browser = std::make_unique<testenv::Background>(dir + "/netscape.exe", std::vector<std::string>{});
    if (!desk.FindWindow("^Netscape")) return 0;
    program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{}, dir);
    return ShownToolbar();
  }
  // Starts them and opens the jump list at the screen's left; its window, or 0.
  XWindow OpenJumpList() {
    if (!StartProgram()) return 0;
    if (Pmctl({"command", "title:Quorrin Lumivane/32776", "202"}).status != 0) return 0;
    XWindow jump = desk.FindWindow("^Lumivane Jump List$");
    if (!jump || !testenv::Eventually([] { return Records().find("Third page") != std::string::npos; })) return 0;
    desk.Xdotool({"windowmove", std::to_string(jump), "20", "60"});
    desk.Xdotool({"windowsize", std::to_string(jump), "560", "360"});
    // Clicks go to places in the window: it must stand where it was put first.
    if (!testenv::Eventually([&] {
          const xdesk::XGeometry g = desk.Geometry(jump);
          return g.width == 560 && g.height == 360 && g.x < 100 && g.y < 120;
        }))
      return 0;
    return jump;
  }
  // A point in the middle of the title cell of record `row` (from 0), in the jump
  // list's own area: below the menu bar and the two-line column titles.
  static xdesk::XPoint Row(int row) { return {150, 60 + 22 * row}; }
  // Drags record `row` with the right mouse button, as OS/2 users drag, to `to`:
  // the button goes down on the record and the pointer moves off; once the window
  // has taken the record for the drag (it alone is selected) the pointer moves on
  // to the target, and the button comes up once the drag has been welcomed there.
  bool DragRecord(XWindow jump, int row, xdesk::XPoint to, const std::string& entered) {
    const xdesk::XGeometry area = desk.Geometry(jump);
    const xdesk::XPoint from{area.x + Row(row).x, area.y + Row(row).y};
    bool ok = false;
    desk.Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "3", "mousemove",
                  std::to_string(from.x + 8), std::to_string(from.y), "mousemove", std::to_string(from.x + 16),
                  std::to_string(from.y)},
                 &ok);
    const std::string mark = "*\t" + std::to_string(row + 1) + "\t";
    if (!ok || !testenv::Eventually([&] { return Records().find(mark) != std::string::npos; })) return false;
    std::vector<std::string> moves;
    for (int i = 1; i <= 8; ++i)
      moves.insert(moves.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / 8),
                                 std::to_string(from.y + (to.y - from.y) * i / 8)});
    desk.Xdotool(moves, &ok);
    // The pointer moves on within the target until the target has been felt.
    int wiggle = 0;
    if (!ok || !testenv::Eventually([&] {
          if (testenv::FileExists(entered)) return true;
          ++wiggle;
          desk.Xdotool({"mousemove", std::to_string(to.x + wiggle % 4), std::to_string(to.y)});
          return false;
        }))
      return false;
    desk.Xdotool({"mouseup", "3"}, &ok);
    return ok;
  }

  static std::string BrowserUrl() { return Pmctl({"text", "title:Netscape/1015/1016"}).out; }

  std::unique_ptr<testenv::Background> browser, program;
};

// Shown by Ctrl+J on the toolbar, first and again after the window manager's close
// has hidden it, the jump list takes the keys at once: no click on a record first.
TEST_F(XListsTest, KeysAloneLoadARecordOfTheJumpListShownByCtrlJ) {
  const XWindow toolbar = StartProgram();
  ASSERT_NE(toolbar, 0u);
  struct Step {
    const char* key;
    const char* url;
  } steps[] = {{"Home", "http://first.example/a\n"}, {"End", "http://third.example/c\n"}};
  XWindow jump = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(desk.Activate(toolbar));
    ASSERT_TRUE(desk.Key({"ctrl+j"}));
    jump = desk.FindWindow("^Lumivane Jump List$");
    ASSERT_NE(jump, 0u);
    ASSERT_TRUE(testenv::Eventually([&] { return desk.ActiveWindow() == jump; }));
    ASSERT_TRUE(testenv::Eventually([] { return Records().find("Third page") != std::string::npos; })) << Records();
    ASSERT_TRUE(desk.Key({step.key, "Return"}));
    EXPECT_TRUE(testenv::Eventually([&] { return BrowserUrl() == step.url; })) << BrowserUrl();
    // The close of the window manager hides the jump list.
    ASSERT_TRUE(desk.Activate(jump));
    ASSERT_TRUE(desk.Key({"alt+F4"}));
    ASSERT_TRUE(testenv::Eventually([&] { return !desk.Geometry(jump).viewable; }));
  }
}

TEST_F(XListsTest, EnterOnARecordLoadsItAndARightClickShowsThePopupMenu) {
  const XWindow jump = OpenJumpList();
  ASSERT_NE(jump, 0u);
  ASSERT_TRUE(desk.Activate(jump));
  ASSERT_TRUE(desk.Click(jump, Row(1).x, Row(1).y));
  ASSERT_TRUE(testenv::Eventually([] { return Records().find("*\t2\tSecond page") != std::string::npos; })) << Records();
  ASSERT_TRUE(desk.Key({"Return"}));
  EXPECT_TRUE(testenv::Eventually([] {
    return Pmctl({"text", "title:Netscape/1015/1016"}).out == "http://second.example/b\n";
  })) << Pmctl({"text", "title:Netscape/1015/1016"}).out;

  // A right click on the third record selects it alone and shows the menu.
  ASSERT_TRUE(desk.Activate(jump));
  ASSERT_TRUE(desk.Click(jump, Row(2).x, Row(2).y, 3));
  EXPECT_TRUE(testenv::Eventually([] { return Records().find("*\t3\tThird page") != std::string::npos; })) << Records();
  const char* pictures = std::getenv("LUMIVANE_DIST_DIR");
  if (pictures) desk.Screenshot(std::string(pictures) + "/../screenshots/x_jumplist_popup.png");
  ASSERT_TRUE(desk.Key({"Escape"}));
}

TEST_F(XListsTest, DraggedRecordsReachAnotherProgramAndAShiftDragMovesThem) {
  const std::string dropped = temp.file("dropped.txt");
  testenv::Background target(DROP_TARGET, {dropped});
  ASSERT_NE(desk.FindWindow("^Drop Target$"), 0u);
  const XWindow jump = OpenJumpList();
  ASSERT_NE(jump, 0u);
  const xdesk::XGeometry into = desk.Geometry(desk.FindWindow("^Drop Target$"));
  // Right of the browser and below the toolbar, which float over the target.
  const xdesk::XPoint to{into.x + into.width * 3 / 4, into.y + into.height * 3 / 4};

  // A copy: the record stays.
  const std::string entered = dropped + ".entered";
  ASSERT_TRUE(DragRecord(jump, 2, to, entered));
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::FileExists(dropped); }));
  EXPECT_EQ(testenv::ReadFile(dropped), "action=copy\ntext=http://third.example/c\nuris=http://third.example/c\n");
  EXPECT_NE(Records().find("Third page"), std::string::npos);

  // With Shift: a move, and the record leaves the window and the file.
  unlink(dropped.c_str());
  unlink(entered.c_str());
  desk.Xdotool({"keydown", "shift"});
  const bool dragged = DragRecord(jump, 1, to, entered);
  desk.Xdotool({"keyup", "shift"});
  ASSERT_TRUE(dragged);
  ASSERT_TRUE(testenv::Eventually([&] { return testenv::FileExists(dropped); }));
  EXPECT_EQ(testenv::ReadFile(dropped), "action=move\ntext=http://second.example/b\nuris=http://second.example/b\n");
  EXPECT_TRUE(testenv::Eventually([] { return Records().find("Second page") == std::string::npos; })) << Records();
  EXPECT_EQ(testenv::ReadFile(dir + "/log/MAINLOG.FIL").find("Second page"), std::string::npos);
}

// The folder window of the "ci" start-up: a bookmark dragged with mouse button 2
// from the opened folder onto another folder of the left pane is copied there.
TEST_F(XListsTest, ABookmarkDraggedOntoAFolderIsCopiedThere) {
  mkdir((dir + "/books").c_str(), 0755);
  mkdir((dir + "/books/misc").c_str(), 0755);
  mkdir((dir + "/books/news").c_str(), 0755);
  const std::string b = "B\tSecond page\thttp://second.example/b\t1997/03/15\t09:00am\n";
  testenv::WriteFile(dir + "/books/news/bookmarks.txt",
                     "T\tnews\nB\tFirst page\thttp://first.example/a\t1997/03/15\t09:00am\n" + b);
  program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{"/ci", "news"}, dir);
  const XWindow folders = desk.FindWindow("^Lumivane Bookmark Folders$");
  ASSERT_NE(folders, 0u);
  desk.Xdotool({"windowmove", std::to_string(folders), "20", "60"});
  desk.Xdotool({"windowsize", std::to_string(folders), "700", "400"});
  ASSERT_TRUE(testenv::Eventually([&] {
    const xdesk::XGeometry g = desk.Geometry(folders);
    return g.width == 700 && g.height == 400 && g.x < 100 && g.y < 120;
  }));
  const std::string records = "title:Lumivane Bookmark Folders/32776/151";
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", records}).out.find("*\tFirst page") != std::string::npos; }))
      << Pmctl({"records", records}).out;
  ASSERT_TRUE(desk.Activate(folders));
  // The second bookmark (the right pane starts at 3/10 of the width) onto "misc",
  // the first folder of the left pane.
  const xdesk::XGeometry area = desk.Geometry(folders);
  // Lines of 18 pixels below the menu bar and the column titles, whose first line's
  // middle is 50 pixels down the window's area.
  auto line = [](int row) { return 50 + 18 * row; };
  const xdesk::XPoint from{area.x + 260, area.y + line(1)}, to{area.x + 60, area.y + line(0)};
  bool ok = false;
  desk.Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "3", "mousemove",
                std::to_string(from.x + 8), std::to_string(from.y), "mousemove", std::to_string(from.x + 16),
                std::to_string(from.y)},
               &ok);
  ASSERT_TRUE(ok);
  // The drag runs once the dragged bookmark alone is selected.
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", records}).out.find("*\tSecond page") != std::string::npos; }))
      << Pmctl({"records", records}).out;
  std::vector<std::string> moves;
  for (int i = 1; i <= 8; ++i)
    moves.insert(moves.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / 8),
                               std::to_string(from.y + (to.y - from.y) * i / 8)});
  moves.insert(moves.end(), {"mousemove", std::to_string(to.x + 2), std::to_string(to.y), "mouseup", "3"});
  desk.Xdotool(moves, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(testenv::Eventually([&] { return testenv::ReadFile(dir + "/books/misc/bookmarks.txt") == "T\tmisc\n" + b; }))
      << testenv::ReadFile(dir + "/books/misc/bookmarks.txt");
  EXPECT_NE(testenv::ReadFile(dir + "/books/news/bookmarks.txt").find(b), std::string::npos);
}

// A monthly log opened with command 301 through the file dialog: records 2 and 5
// removed leave the file and the window, and Save as writes the list as text.
TEST_F(XListsTest, AMonthlyLogOpenedRemovedFromAndSaved) {
  std::string lines;
  for (int i = 1; i <= 7; ++i) lines += Line("Page " + std::to_string(i), "http://example.com/" + std::to_string(i));
  testenv::WriteFile(dir + "/log/MAR1997.LOG", lines);
  program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{}, dir);
  ASSERT_NE(ShownToolbar(), 0u);

  // The dialog opens in the log directory; the file's name is typed.
  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "301"}).status, 0);
  const XWindow open = desk.FindWindow("^Archive file$");
  ASSERT_NE(open, 0u);
  ASSERT_TRUE(desk.Activate(open));
  ASSERT_TRUE(desk.Key({"ctrl+a"}));
  ASSERT_TRUE(desk.Type("MAR1997.LOG"));
  ASSERT_TRUE(desk.Key({"Return"}));
  const XWindow log = desk.FindWindow("^Lumivane Log File \\[MAR1997\\.LOG\\]$");
  ASSERT_NE(log, 0u);
  const std::string records = "title:Lumivane Log File/32776/151";
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", records}).out.find("Page 7") != std::string::npos; }));

  // Records 2 and 5: a click and a Ctrl+click.
  ASSERT_TRUE(desk.Activate(log));
  ASSERT_TRUE(desk.Click(log, Row(1).x, Row(1).y));
  desk.Xdotool({"keydown", "ctrl"});
  desk.Click(log, Row(4).x, Row(4).y);
  desk.Xdotool({"keyup", "ctrl"});
  ASSERT_TRUE(testenv::Eventually([&] {
    const std::string shown = Pmctl({"records", records}).out;
    return shown.find("*\t2\t") != std::string::npos && shown.find("*\t5\t") != std::string::npos;
  })) << Pmctl({"records", records}).out;
  ASSERT_EQ(Pmctl({"command", "title:Lumivane Log File/32776", "276"}).status, 0);
  std::string box;
  ASSERT_TRUE(testenv::Eventually([&] { return !(box = MessageBox("Remove the selected URL(s)?")).empty(); }));
  ASSERT_EQ(Pmctl({"press", box + "/1"}).status, 0);
  ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"records", records}).out.find("Page 5") == std::string::npos; }));
  std::string expected;
  for (int i : {1, 3, 4, 6, 7}) expected += Line("Page " + std::to_string(i), "http://example.com/" + std::to_string(i));
  EXPECT_EQ(testenv::ReadFile(dir + "/log/MAR1997.LOG"), expected);
  const std::string shown = Pmctl({"records", records}).out;
  EXPECT_NE(shown.find("\t5\tPage 7\t"), std::string::npos) << shown;

  // Save as: the chooser of the bookmark-folder library, then a note of success.
  ASSERT_EQ(Pmctl({"command", "title:Lumivane Log File/32776", "269"}).status, 0);
  const XWindow save = desk.FindWindow("^Save as$");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(desk.Activate(save));
  const std::string saved = temp.file("saved.txt");
  ASSERT_TRUE(desk.Key({"ctrl+a"}));
  ASSERT_TRUE(desk.Type(saved));
  ASSERT_TRUE(desk.Key({"Return"}));
  ASSERT_TRUE(testenv::Eventually([&] { return !(box = MessageBox("URLs successfully written to file:")).empty(); }));
  Pmctl({"press", box + "/1"});
  std::string text;
  for (int i : {1, 3, 4, 6, 7})
    text += "Page " + std::to_string(i) + "\thttp://example.com/" + std::to_string(i) + "\t1997/03/01\t02:05pm\r\n";
  EXPECT_EQ(testenv::ReadFile(saved), text);
}

}  // namespace
