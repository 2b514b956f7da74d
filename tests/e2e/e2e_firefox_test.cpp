// The browser link against firefox-bridge and a real headless Firefox: this
// process plays the program's part (finding the browser, loading addresses through
// the URL field and Enter, Reload and Halt through the menus, the monitor's look
// and the recorder), the bridge runs as its own process with its browser.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "clock.h"
#include "text.h"
#include "e2e_monitor_support.h"
#include "firefox_process.h"
#include "fixed_time.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "program_paths.h"
#include "settings.h"
#include "url_field.h"
#include "url_monitor.h"

namespace {

// The processes whose parent is `parent`.
std::vector<pid_t> Children(pid_t parent) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...: the name may hold blanks, so read after its ")".
    size_t close = line.rfind(')');
    int ppid = 0;
    char state = 0;
    if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == parent)
      found.push_back(pid);
  }
  closedir(proc);
  return found;
}

class FirefoxBridgeTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    if (firefox::FindBrowserProgram("").empty()) GTEST_SKIP() << "skipped: firefox not installed";
    ASSERT_NO_FATAL_FAILURE(ProgramDirTest::SetUp());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The browser's profile goes into the test's folder, and goes with it.
    setenv("TMPDIR", temp.path().c_str(), 1);
    // Every page at the same minute, so the logs' bytes are known in full.
    testenv::SetFixedLocalTime(testenv::MakeTime(1997, 3, 1, 14, 5));
  }
  void TearDown() override { SetLocalTimeSource({}); }
  // Starts the bridge with the window layout of the browser in use and waits for
  // the program's browser link to find it.
  HWND StartBridge(SHORT browser, const char* layout) {
    UseBrowser(browser);
    BrowserProfile& profile = browser == 0 ? ProgramSettings.Navigator : ProgramSettings.WebExplorer;
    CopyText(profile.TasklistStr, sizeof profile.TasklistStr, "Firefox");
    bridge = std::make_unique<testenv::Background>(testenv::DistPath("firefox-bridge"),
                                                   std::vector<std::string>{"--headless", std::string("--layout=") + layout});
    HWND frame = 0;
    PumpUntil([&] { return (frame = FindBrowser(0, "")) != 0; });
    return frame;
  }
  std::string Title(HWND frame) {
    char title[200] = "";
    return ReadPageTitle(frame, title, sizeof title) ? title : "";
  }
  std::string Url(HWND frame) {
    char url[801] = "";
    ReadBrowserUrl(frame, url, sizeof url);
    return url;
  }
  static std::string Line(const std::string& title, const std::string& url) {
    return title + " \x04 " + url + " \x04 1997/03/01 \x04 02:05pm \x04\r\n";
  }

  testenv::LocalHttpServer server;
  std::unique_ptr<testenv::Background> bridge;
};

TEST_F(FirefoxBridgeTest, PagesOfTheBrowserAndOfTheLoadPathAreRecordedAndReloadReachesIt) {
  HWND frame = StartBridge(0, "netscape");
  ASSERT_NE(frame, 0u);
  server.Route("/p1", e2e::TitledPage("Page 1"));
  // A page that follows its own link once loaded, as a user's click would.
  server.Route("/hop", testenv::LocalHttpServer::Html(
                           "<title>Hop</title><a id=next href=/p2>next</a>"
                           "<script>addEventListener('load', () => document.getElementById('next').click())</script>"));
  server.Route("/p2", e2e::TitledPage("Page 2"));
  UrlMonitorState state;
  std::memset(&state, 0, sizeof state);

  // An address loaded through the field and Enter is what the browser shows.
  ASSERT_EQ(LoadUrlIntoBrowser(frame, server.Url("/p1").c_str()), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Title(frame) == "Page 1"; })) << Title(frame);
  EXPECT_EQ(Url(frame), server.Url("/p1"));
  EXPECT_EQ(server.requests("/p1"), 1);
  WatchBrowserOnce(state);
  WatchBrowserOnce(state);  // the same page again: not new

  // A page the browser went to by itself.
  ASSERT_EQ(LoadUrlIntoBrowser(frame, server.Url("/hop").c_str()), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Title(frame) == "Page 2"; })) << Title(frame);
  EXPECT_EQ(Url(frame), server.Url("/p2"));
  WatchBrowserOnce(state);

  std::string expected = Line("Page 1", server.Url("/p1")) + Line("Page 2", server.Url("/p2"));
  EXPECT_EQ(testenv::ReadFile(JumpListPath), expected);
  EXPECT_EQ(testenv::ReadFile(programDir + "/log/MAR1997.LOG"), expected);
  std::string site = server.Url("").substr(std::strlen("http://"));
  std::string access = "03/01/97\x04" "02:05pm\x04" + site + "\x04\r\n";
  EXPECT_EQ(testenv::ReadFile(SigSitesLogPath), access + access);

  // Reload goes to the browser, which asks the server again.
  ASSERT_EQ(ReloadBrowserPage(frame), 1u);
  EXPECT_TRUE(PumpUntil([&] { return server.requests("/p2") == 2; })) << server.requests("/p2");

  // The bridge, asked to end, ends the browser it started and leaves no profile.
  std::vector<pid_t> browsers = Children(bridge->pid());
  ASSERT_EQ(browsers.size(), 1u);
  EXPECT_TRUE(bridge->End());
  EXPECT_TRUE(testenv::Eventually([&] { return kill(browsers[0], 0) != 0; }));
  EXPECT_EQ(testenv::Run("/bin/sh", {"-c", "ls -d " + temp.path() + "/lumivane-firefox-* 2>/dev/null"}).out, "");
}

TEST_F(FirefoxBridgeTest, HaltStopsALoadAndTheBrowsersEndEndsTheBridge) {
  // The WebExplorer layout: the field is disabled while a page loads.
  HWND frame = StartBridge(1, "explore");
  ASSERT_NE(frame, 0u);
  HWND field = FindUrlField(frame);
  ASSERT_NE(field, 0u);
  server.Stall("/slow", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><head>");
  ASSERT_EQ(LoadUrlIntoBrowser(frame, server.Url("/slow").c_str()), 1u);
  ASSERT_TRUE(PumpUntil([&] { return server.requests("/slow") == 1 && !WinIsWindowEnabled(field); }));
  PressBrowserMenuItem(frame, "~File", "~Halt loading document");
  EXPECT_TRUE(PumpUntil([&] { return WinIsWindowEnabled(field); }));

  // The browser goes (here it is killed): the bridge ends by itself.
  std::vector<pid_t> browsers = Children(bridge->pid());
  ASSERT_EQ(browsers.size(), 1u);
  kill(browsers[0], SIGKILL);
  EXPECT_EQ(bridge->WaitForExit(30), 0);
}

TEST_F(FirefoxBridgeTest, AttachedToARunningFirefoxItLeavesItRunning) {
  firefox::LaunchOptions options;
  options.headless = true;
  firefox::FirefoxProcess running;
  std::string error;
  ASSERT_TRUE(running.Start(options, 60000, error)) << error;
  UseBrowser(0);
  CopyText(ProgramSettings.Navigator.TasklistStr, sizeof ProgramSettings.Navigator.TasklistStr, "Firefox");
  testenv::Background attached(testenv::DistPath("firefox-bridge"),
                               {"--attach=" + std::to_string(running.port()), server.Url("/p1")});
  server.Route("/p1", e2e::TitledPage("Page 1"));
  HWND frame = 0;
  ASSERT_TRUE(PumpUntil([&] { return (frame = FindBrowser(0, "")) != 0 && Title(frame) == "Page 1"; }));
  // The browser holds one session: a second bridge is refused (exit code 2).
  testenv::Background second(testenv::DistPath("firefox-bridge"), {"--attach=" + std::to_string(running.port())});
  EXPECT_EQ(second.WaitForExit(30), 2);
  EXPECT_TRUE(attached.End());
  EXPECT_FALSE(running.WaitForExit(0));  // still running after its bridge has gone
}

}  // namespace
