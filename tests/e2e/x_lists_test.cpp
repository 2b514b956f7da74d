// The jump list window on a real X display, driven by real keys, clicks and drags:
// Enter on a record loads it into the browser, a right click shows the popup menu,
// and records dragged to a plain Qt program arrive there as text and as links; a
// drag with Shift moves them (they leave the window and the file).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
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
  static std::string Records() { return Pmctl({"records", "title:Lumivane Jump List/32776/151"}).out; }
  // Starts the browser and the program and opens the jump list at the screen's
  // left; its window, or 0.
  XWindow OpenJumpList() {
    browser = std::make_unique<testenv::Background>(dir + "/netscape.exe", std::vector<std::string>{});
    if (!desk.FindWindow("^Netscape")) return 0;
    program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{}, dir);
    if (!desk.FindWindow("^Quorrin Lumivane$")) return 0;
    if (Pmctl({"command", "title:Quorrin Lumivane/32776", "202"}).status != 0) return 0;
    XWindow jump = desk.FindWindow("^Lumivane Jump List$");
    if (!jump || !e2e::WaitFor([] { return Records().find("Third page") != std::string::npos; })) return 0;
    desk.Xdotool({"windowmove", std::to_string(jump), "20", "60"});
    desk.Xdotool({"windowsize", std::to_string(jump), "560", "360"});
    return jump;
  }
  // A point in the middle of the title cell of record `row` (from 0), in the jump
  // list's own area: below the menu bar and the two-line column titles.
  static xdesk::XPoint Row(int row) { return {150, 60 + 22 * row}; }
  // Drags record `row` with the right mouse button, as OS/2 users drag, to `to`:
  // the button goes down on the record and the pointer moves off; once the window
  // has taken the record for the drag (it alone is selected) the pointer moves on
  // to the target, and the button comes up once the target feels the drag.
  bool DragRecord(XWindow jump, int row, xdesk::XPoint to, const std::string& entered) {
    const xdesk::XGeometry area = desk.Geometry(jump);
    const xdesk::XPoint from{area.x + Row(row).x, area.y + Row(row).y};
    bool ok = false;
    desk.Xdotool({"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "3", "mousemove",
                  std::to_string(from.x + 8), std::to_string(from.y), "mousemove", std::to_string(from.x + 16),
                  std::to_string(from.y)},
                 &ok);
    const std::string mark = "*\t" + std::to_string(row + 1) + "\t";
    if (!ok || !e2e::WaitFor([&] { return Records().find(mark) != std::string::npos; })) return false;
    std::vector<std::string> moves;
    for (int i = 1; i <= 8; ++i)
      moves.insert(moves.end(), {"mousemove", std::to_string(from.x + (to.x - from.x) * i / 8),
                                 std::to_string(from.y + (to.y - from.y) * i / 8)});
    desk.Xdotool(moves, &ok);
    if (!ok || !e2e::WaitFor([&] { return testenv::FileExists(entered); })) return false;
    desk.Xdotool({"mouseup", "3"}, &ok);
    return ok;
  }

  std::unique_ptr<testenv::Background> browser, program;
};

TEST_F(XListsTest, EnterOnARecordLoadsItAndARightClickShowsThePopupMenu) {
  const XWindow jump = OpenJumpList();
  ASSERT_NE(jump, 0u);
  ASSERT_TRUE(desk.Activate(jump));
  ASSERT_TRUE(desk.Click(jump, Row(1).x, Row(1).y));
  ASSERT_TRUE(e2e::WaitFor([] { return Records().find("*\t2\tSecond page") != std::string::npos; })) << Records();
  ASSERT_TRUE(desk.Key({"Return"}));
  EXPECT_TRUE(e2e::WaitFor([] {
    return Pmctl({"text", "title:Netscape/1015/1016"}).out == "http://second.example/b\n";
  })) << Pmctl({"text", "title:Netscape/1015/1016"}).out;

  // A right click on the third record selects it alone and shows the menu.
  ASSERT_TRUE(desk.Activate(jump));
  ASSERT_TRUE(desk.Click(jump, Row(2).x, Row(2).y, 3));
  EXPECT_TRUE(e2e::WaitFor([] { return Records().find("*\t3\tThird page") != std::string::npos; })) << Records();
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
  ASSERT_TRUE(e2e::WaitFor([&] { return testenv::FileExists(dropped); }));
  EXPECT_EQ(testenv::ReadFile(dropped), "action=copy\ntext=http://third.example/c\nuris=http://third.example/c\n");
  EXPECT_NE(Records().find("Third page"), std::string::npos);

  // With Shift: a move, and the record leaves the window and the file.
  unlink(dropped.c_str());
  unlink(entered.c_str());
  desk.Xdotool({"keydown", "shift"});
  const bool dragged = DragRecord(jump, 1, to, entered);
  desk.Xdotool({"keyup", "shift"});
  ASSERT_TRUE(dragged);
  ASSERT_TRUE(e2e::WaitFor([&] { return testenv::FileExists(dropped); }));
  EXPECT_EQ(testenv::ReadFile(dropped), "action=move\ntext=http://second.example/b\nuris=http://second.example/b\n");
  EXPECT_TRUE(e2e::WaitFor([] { return Records().find("Second page") == std::string::npos; })) << Records();
  EXPECT_EQ(testenv::ReadFile(dir + "/log/MAINLOG.FIL").find("Second page"), std::string::npos);
}

}  // namespace
