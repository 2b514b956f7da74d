// The program and a stand-in browser on a real X display, driven by real key
// presses and clicks (xdotool through the X server and the window manager), as a
// person uses them.

#include <gtest/gtest.h>

#include <string>

#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"
#include "x_desktop.h"
#include "x_program_test.h"

namespace {

using xdesk::XWindow;

class XInputTest : public XProgramTest {
 protected:
  testenv::LocalHttpServer server;
};

// Enter typed into the browser's field loads what it holds, each time: the
// program's monitor puts each page into the jump list.
TEST_F(XInputTest, EnterInTheBrowsersFieldLoadsEachAddress) {
  testenv::Background browser(dir + "/netscape.exe", {}, dir);
  XWindow window = desk.FindWindow("^Netscape");
  ASSERT_NE(window, 0u);
  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_NE(desk.FindWindow("^Quorrin Lumivane"), 0u);
  for (int i = 1; i <= 3; ++i) {
    std::string title = "Page " + std::to_string(i);
    std::string url = server.Url("/p" + std::to_string(i));
    server.Route("/p" + std::to_string(i), e2e::TitledPage(title));
    ASSERT_TRUE(desk.Activate(window));
    ASSERT_TRUE(desk.Key({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(desk.Type(url));
    ASSERT_TRUE(desk.Key({"Return"}));
    EXPECT_TRUE(e2e::WaitFor([&] { return desk.Title(window) == "Netscape - [" + title + "]"; }))
        << desk.Title(window);
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == static_cast<size_t>(i); }))
        << Log("MAINLOG.FIL");
    EXPECT_NE(Log("MAINLOG.FIL").find(title + " \x04 " + url + " \x04 "), std::string::npos) << Log("MAINLOG.FIL");
  }
}

}  // namespace
