// The toolbar on a real X display with a window manager: it floats above the
// browser that each new page brings forward, its dialogs open centred on it, Hide
// toolbar (a real Ctrl+T) minimizes it, and a second start of the program brings
// it back and ends.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "pmprf.h"
#include "process_runner.h"
#include "program_paths.h"
#include "settings.h"
#include "x_desktop.h"
#include "x_program_test.h"

namespace {

using xdesk::XGeometry;
using xdesk::XWindow;

constexpr int kScreenW = 1280, kScreenH = 800;  // the desk's screen

class XToolbarTest : public XProgramTest {
 protected:
  // The windows the manager keeps, bottom first.
  static std::vector<XWindow> Stacking() {
    const std::string out = testenv::Run("/usr/bin/xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).out;
    std::vector<XWindow> ids;
    const size_t hash = out.find('#');
    if (hash == std::string::npos) return ids;
    std::stringstream list(out.substr(hash + 1));
    std::string id;
    while (std::getline(list, id, ',')) ids.push_back(std::stoul(id, nullptr, 16));
    return ids;
  }
  // True when upper lies above lower in the manager's stacking order.
  static bool Above(XWindow upper, XWindow lower) {
    const std::vector<XWindow> order = Stacking();
    size_t up = order.size(), low = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i] == upper) up = i;
      if (order[i] == lower) low = i;
    }
    return up < order.size() && low < order.size() && up > low;
  }
  static bool CentredOn(const XGeometry& inner, const XGeometry& outer) {
    const int dx = (inner.x + inner.width / 2) - (outer.x + outer.width / 2);
    const int dy = (inner.y + inner.height / 2) - (outer.y + outer.height / 2);
    return std::abs(dx) <= 40 && std::abs(dy) <= 40;
  }
  static bool OnScreen(const XGeometry& g) {
    return g.x >= 0 && g.y >= 0 && g.x + g.width <= kScreenW && g.y + g.height <= kScreenH;
  }
  // A picture for people to look at, when LUMIVANE_SCREENSHOT_DIR names a folder.
  void Picture(const std::string& name) {
    if (const char* folder = std::getenv("LUMIVANE_SCREENSHOT_DIR")) desk.Screenshot(std::string(folder) + "/" + name);
  }
  // Loads an address into the browser as a person does: its field, Enter.
  void LoadPage(XWindow browser, const std::string& path, const std::string& title) {
    server.Route(path, e2e::TitledPage(title));
    ASSERT_TRUE(desk.Activate(browser));
    ASSERT_TRUE(desk.Key({"ctrl+a", "BackSpace"}));
    ASSERT_TRUE(desk.Type(server.Url(path)));
    ASSERT_TRUE(desk.Key({"Return"}));
    ASSERT_TRUE(testenv::Eventually([&] { return desk.Title(browser) == "Netscape - [" + title + "]"; }))
        << desk.Title(browser);
  }

  testenv::LocalHttpServer server;
};

TEST_F(XToolbarTest, TheToolbarAndItsPageInformationWindowStayAboveTheBrowserAtEachPage) {
  testenv::Background browserProcess(dir + "/netscape.exe", {}, dir);
  const XWindow browser = desk.FindWindow("^Netscape");
  ASSERT_NE(browser, 0u);
  testenv::Background program(dir + "/lumivane", {}, dir);
  const XWindow toolbar = ShownToolbar();
  ASSERT_NE(toolbar, 0u);
  // Ctrl+E opens the web page information window; the first time, with no place
  // of its own yet, centred on the toolbar and whole on the screen.
  ASSERT_TRUE(desk.Activate(toolbar));
  ASSERT_TRUE(desk.Key({"ctrl+e"}));
  const XWindow info = desk.FindWindow("^Current Web Page Information");
  ASSERT_NE(info, 0u);
  ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(info).viewable; }));
  EXPECT_TRUE(CentredOn(desk.Geometry(info), desk.Geometry(toolbar)));
  EXPECT_TRUE(OnScreen(desk.Geometry(info)));
  // Move it aside so that the toolbar shows in the pictures.
  desk.Xdotool({"windowmove", std::to_string(info), "300", "500"});

  for (int i = 1; i <= 2; ++i) {
    const std::string title = "Page " + std::to_string(i);
    LoadPage(browser, "/p" + std::to_string(i), title);
    ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == static_cast<size_t>(i); }));
    // The browser came forward (by the click on it and by the monitor); the
    // toolbar and its window float above it.
    EXPECT_TRUE(Above(toolbar, browser)) << title;
    EXPECT_TRUE(Above(info, browser)) << title;
  }
  Picture("toolbar_above_browser.png");
}

TEST_F(XToolbarTest, ProductInformationOpensCentredOnTheToolbar) {
  testenv::Background program(dir + "/lumivane", {}, dir);
  const XWindow toolbar = ShownToolbar();
  ASSERT_NE(toolbar, 0u);
  desk.Xdotool({"windowmove", std::to_string(toolbar), "150", "120"});
  ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).x < 300; }));
  // The item of the help menu, sent as its command.
  testenv::Background command(testenv::DistPath("pmctl"), {"command", "title:Quorrin Lumivane/32776", "296"});
  const XWindow dialog = desk.FindWindow("^Product Information");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(dialog).viewable; }));
  EXPECT_TRUE(CentredOn(desk.Geometry(dialog), desk.Geometry(toolbar)));
  EXPECT_TRUE(OnScreen(desk.Geometry(dialog)));
  EXPECT_TRUE(Above(dialog, toolbar));
  Picture("centred_dialog.png");
  ASSERT_TRUE(desk.Activate(dialog));
  ASSERT_TRUE(desk.Key({"Escape"}));
  EXPECT_TRUE(testenv::Eventually([&] { return desk.Windows("^Product Information").empty(); }));
}

TEST_F(XToolbarTest, APositionStoredAt100PercentKeepsTheToolbarOnTheScreenAt200Percent) {
  // Near the right and upper edges of the 1280 x 800 screen, as a run at 100 %
  // stored it; at 200 % the screen is 640 x 400 of the program's pixels.
  HINI ini = PrfOpenProfile(0, ProfilePath);
  ASSERT_NE(ini, 0u);
  unsigned char x[2] = {0x58, 0x02}, y[2] = {0x7C, 0x01};  // 600, 380
  ASSERT_TRUE(PrfWriteProfileData(ini, "Lumivane", "XPOS", x, sizeof x));
  ASSERT_TRUE(PrfWriteProfileData(ini, "Lumivane", "YPOS", y, sizeof y));
  PrfCloseProfile(ini);
  setenv("QT_SCALE_FACTOR", "2", 1);
  testenv::Background program(dir + "/lumivane", {}, dir);
  unsetenv("QT_SCALE_FACTOR");
  const XWindow toolbar = desk.FindWindow("^Quorrin Lumivane$");
  ASSERT_NE(toolbar, 0u);
  ASSERT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).viewable; }));
  const XGeometry g = desk.Geometry(toolbar);
  EXPECT_TRUE(OnScreen(g)) << g.x << "," << g.y << " " << g.width << "x" << g.height;
  EXPECT_GT(g.width, 500) << "drawn at 200 %";
  Picture("toolbar_at_200_percent.png");
}

TEST_F(XToolbarTest, HideToolbarMinimizesItAndASecondStartBringsItBackAndEnds) {
  testenv::Background browserProcess(dir + "/netscape.exe", {}, dir);
  const XWindow browser = desk.FindWindow("^Netscape");
  ASSERT_NE(browser, 0u);
  // An access of an earlier run: once the start-up totalling has folded it away,
  // the access log holds only this run's accesses. The 3-second delay is scaled.
  mkdir((dir + "/log").c_str(), 0700);
  testenv::WriteFile(dir + "/log/sigsites.log", "03/01/97\x04" "02:05pm\x04old.example\x04\r\n");
  setenv("PM_TIME_SCALE", "0.1", 1);
  testenv::Background first(dir + "/lumivane", {}, dir);
  const XWindow toolbar = ShownToolbar();
  ASSERT_NE(toolbar, 0u);
  ASSERT_TRUE(testenv::Eventually([&] { return !testenv::FileExists(dir + "/log/sigsites.log"); }));
  unsetenv("PM_TIME_SCALE");

  ASSERT_TRUE(desk.Activate(toolbar));
  ASSERT_TRUE(desk.Key({"ctrl+t"}));
  ASSERT_TRUE(testenv::Eventually([&] { return !desk.Geometry(toolbar).viewable; }));
  // In the task bar: iconified, not withdrawn.
  EXPECT_NE(testenv::Run("/usr/bin/xprop", {"-id", std::to_string(toolbar), "WM_STATE"}).out.find("Iconic"), std::string::npos);

  testenv::Background second(dir + "/lumivane", {}, temp.path());
  int status = -1;
  ASSERT_TRUE(testenv::Eventually([&] { return waitpid(second.pid(), &status, WNOHANG) == second.pid(); }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(testenv::Eventually([&] { return desk.Geometry(toolbar).viewable; }));
  EXPECT_EQ(desk.Windows("^Quorrin Lumivane$").size(), 1u);

  // One monitor: the page's site access is logged once.
  LoadPage(browser, "/once", "Once");
  ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == 1; }));
  EXPECT_EQ(e2e::CountLines(Log("sigsites.log")), 1u) << Log("sigsites.log");
}

}  // namespace
