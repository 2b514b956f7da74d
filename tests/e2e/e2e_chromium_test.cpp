// The real Chromium, headless, through chromium-bridge: the browser link of this
// process loads, reloads and halts pages in it, and the whole program records the
// pages opened in the browser and shows their age. Pages come from a local HTTP
// server; each test has its own browser profile.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"
#include "url_field.h"

namespace {

bool ChromiumInstalled() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((std::string(dir) + "chromium").c_str(), X_OK) == 0) return true;
  return false;
}

// The bridge as the settings name it, in the profile of `browser` (0 Navigator,
// 1 WebExplorer): the one step of "Using your own browser".
void UseBridge(SHORT browser, const std::string& bridge, const std::string& parameters, LONG autoLoad) {
  ProgramSettings.Browser = browser;
  BrowserProfile& p = browser == 0 ? ProgramSettings.Navigator : ProgramSettings.WebExplorer;
  std::snprintf(p.ExploreExe, sizeof p.ExploreExe, "%s", bridge.c_str());
  std::snprintf(p.ExploreParms, sizeof p.ExploreParms, "%s", parameters.c_str());
  std::strcpy(p.TasklistStr, "Chromium");
  std::strcpy(p.WindowStr, "Chromium");
  std::strcpy(p.TBDelim, "-");
  p.AltLocation[0] = '\0';
  p.AutoLoad = autoLoad;
}

// A page with a title and a Last-Modified date `days` days ago.
std::string AgedPage(const std::string& title, int days) {
  std::time_t when = std::time(nullptr) - days * 86400L;
  std::tm gmt{};
  gmtime_r(&when, &gmt);
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &gmt);
  const std::string body = "<html><head><title>" + title + "</title></head><body>The text of " + title + ".</body></html>";
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nLast-Modified: " + std::string(date) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class ChromiumLinkTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    if (!ChromiumInstalled()) GTEST_SKIP() << "skipped: chromium not installed";
    ASSERT_NO_FATAL_FAILURE(ProgramDirTest::SetUp());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  std::string Title(HWND frame) {
    char page[200] = "";
    return ReadPageTitle(frame, page, sizeof page) ? page : "";
  }
  testenv::LocalHttpServer server;
};

// WebExplorer's layout: its field is disabled while the browser loads, so a halt
// shows as the field coming back while the server still holds the page.
TEST_F(ChromiumLinkTest, LoadReloadAndHaltThroughTheBrowsersWindowReachChromium) {
  UseBridge(1, testenv::DistPath("chromium-bridge"), "", 0);
  UseBrowser(1);
  testenv::Background bridge(testenv::DistPath("chromium-bridge"),
                             {"--headless", "--layout=explore", "--profile=" + temp.file("profile")});
  HWND frame = 0;
  ASSERT_TRUE(PumpUntil([&] { return (frame = FindBrowser(0, "")) != 0; }));

  server.Route("/one", AgedPage("Page One", 0));
  ASSERT_EQ(LoadUrlIntoBrowser(frame, server.Url("/one").c_str()), 1u);
  ASSERT_TRUE(PumpUntil([&] { return Title(frame) == "Page One"; })) << Title(frame);
  char url[801] = "";
  EXPECT_GT(ReadBrowserUrl(frame, url, sizeof url), 0);
  EXPECT_EQ(std::string(url), server.Url("/one"));
  EXPECT_EQ(server.requests("/one"), 1);

  // Reload asks the server again.
  EXPECT_EQ(ReloadBrowserPage(frame), 1u);
  EXPECT_TRUE(PumpUntil([&] { return server.requests("/one") == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return WinIsWindowEnabled(FindUrlField(frame)); }));

  // A page that never ends: the field stays disabled until the halt.
  server.Stall("/stalls", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>The first half");
  ASSERT_EQ(LoadUrlIntoBrowser(frame, server.Url("/stalls").c_str()), 1u);
  ASSERT_TRUE(PumpUntil([&] { return server.requests("/stalls") == 1 && !WinIsWindowEnabled(FindUrlField(frame)); }))
      << server.requests("/stalls") << " " << WinIsWindowEnabled(FindUrlField(frame)) << " " << Title(frame);
  PressBrowserMenuItem(frame, "~File", "~Halt loading document");
  EXPECT_TRUE(PumpUntil([&] { return WinIsWindowEnabled(FindUrlField(frame)); }));

  // The bridge ends with the browser it started.
  EXPECT_TRUE(bridge.End());
}

// The whole program with the bridge as its Navigator, started with AutoLoad.
class ChromiumProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ChromiumInstalled()) GTEST_SKIP() << "skipped: chromium not installed";
    dir = temp.file("prog");
    ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
    e2e::CopyFile(testenv::DistPath("chromium-bridge"), dir + "/chromium-bridge");
    SetDefaultSettings(&ProgramSettings);
  }
  static testenv::RunResult Pmctl(const std::vector<std::string>& args) {
    return testenv::Run(testenv::DistPath("pmctl"), args);
  }
  std::string Log(const std::string& name) { return testenv::ReadFile(dir + "/log/" + name); }
  testenv::TempDir temp;
  std::string dir;
  testenv::LocalHttpServer server;
};

TEST_F(ChromiumProgramTest, PagesOpenedInChromiumReachTheLogsAndThePageAgeAndChromiumEndsWithTheProgram) {
  UseBridge(0, dir + "/chromium-bridge", "--headless --profile=" + temp.file("profile"), 1);
  ProgramSettings.Navigator.AutoLoad = 1;
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  const char* const field = "title:Chromium/1015/1016";
  pid_t bridgePid = 0;
  std::string expected;
  // An access of an earlier run: once the start-up totalling has folded it away,
  // the log holds only this run's accesses. The 3-second delay is scaled down.
  mkdir((dir + "/log").c_str(), 0700);
  testenv::WriteFile(dir + "/log/sigsites.log", "03/01/97\x04" "02:05pm\x04old.example\x04\r\n");
  {
    setenv("PM_TIME_SCALE", "0.1", 1);
    testenv::Background program(dir + "/lumivane", {}, dir);
    unsetenv("PM_TIME_SCALE");
    ASSERT_EQ(Pmctl({"wait", "title:Quorrin Lumivane", "--timeout", "30"}).status, 0);
    ASSERT_TRUE(testenv::Eventually([&] { return !testenv::FileExists(dir + "/log/sigsites.log"); }));
    ASSERT_EQ(Pmctl({"wait", "title:Chromium", "--timeout", "30"}).status, 0);
    std::smatch m;
    const std::string list = Pmctl({"list"}).out;
    ASSERT_TRUE(std::regex_search(list, m, std::regex("(^|\\n)[0-9a-f]+ ([0-9]+) Chromium"))) << list;
    bridgePid = static_cast<pid_t>(std::stol(m[2]));

    // Pages opened in the browser itself, one after the other.
    for (int i = 1; i <= 3; ++i) {
      const std::string title = "Page " + std::to_string(i), path = "/p" + std::to_string(i);
      server.Route(path, AgedPage(title, 3));
      ASSERT_EQ(Pmctl({"settext", field, server.Url(path)}).status, 0);
      ASSERT_EQ(Pmctl({"key", field, "enter"}).status, 0);
      ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == static_cast<size_t>(i); }))
          << Log("MAINLOG.FIL");
      const std::string jumpList = Log("MAINLOG.FIL");
      const std::string line = jumpList.substr(expected.size());
      std::regex pattern(title + " \x04 " + std::regex_replace(server.Url(path), std::regex(R"([.])"), R"(\.)") +
                         " \x04 [0-9]{4}/[0-9]{2}/[0-9]{2} \x04 [0-9]{2}:[0-9]{2}[ap]m \x04\r\n");
      EXPECT_TRUE(std::regex_match(line, pattern)) << line;
      expected = jumpList;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    EXPECT_EQ(Log(std::string(kMonths[local.tm_mon]) + std::to_string(local.tm_year + 1900) + ".LOG"), expected);
    const std::string sites = Log("sigsites.log");
    EXPECT_EQ(e2e::CountLines(sites), 3u) << sites;
    EXPECT_TRUE(std::regex_search(sites, std::regex("\x04" "127\\.0\\.0\\.1:[0-9]+\x04\r\n"))) << sites;

    // The page information window shows the age of the page the browser shows.
    ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "252"}).status, 0);
    std::string age;
    EXPECT_TRUE(testenv::Eventually([&] {
      std::smatch info;
      const std::string all = Pmctl({"list", "--all"}).out;
      // Its title is the page's address, without its scheme.
      const std::string address = std::regex_replace(server.Url("/p3").substr(7), std::regex(R"([.])"), R"(\.)");
      if (!std::regex_search(all, info, std::regex("(^|\\n)([0-9a-f]+) [0-9]+ " + address + "\\n"))) return false;
      age = Pmctl({"text", std::string(info[2]) + "/541"}).out;
      return age.find("3 Days Old") != std::string::npos;
    })) << age << Pmctl({"list", "--all"}).out;
  }  // the program ends here (SIGTERM: its orderly close)
  EXPECT_TRUE(testenv::Eventually([&] { return kill(bridgePid, 0) != 0; }));
  // Chromium went with its bridge: nothing of this profile is left running.
  EXPECT_TRUE(testenv::Eventually([&] {
    return testenv::Run("/usr/bin/pgrep", {"-f", "user-data-dir=" + temp.file("profile")}).out.empty();
  }));
}

}  // namespace
