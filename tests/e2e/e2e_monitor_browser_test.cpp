// The browser link of this process against a stand-in browser running as its own
// process: finding it, starting it from the program directory, loading pages into
// it, and the monitor recording what it shows.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <regex>
#include <string>

#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "clock.h"
#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "log_line.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "url_field.h"
#include "url_monitor.h"
#include "win_test_util.h"

namespace {

class BrowserProcessTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramDirTest::SetUp());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // Waits, pumping this process's queue, for the browser window.
  HWND WaitForBrowser() {
    HWND frame = 0;
    PumpUntil([&] { return (frame = FindBrowser(0, "")) != 0; });
    return frame;
  }
  // Loads a page and waits until the title bar shows it.
  void Load(HWND frame, const std::string& url, const std::string& title) {
    ASSERT_EQ(LoadUrlIntoBrowser(frame, url.c_str()), 1u);
    char page[200] = "";
    EXPECT_TRUE(PumpUntil([&] { return ReadPageTitle(frame, page, sizeof page) && title == page; })) << page;
  }
  // The log line the recorder writes for a page seen now.
  static std::regex LinePattern(const std::string& title, const std::string& url) {
    return std::regex(title + " \x04 " + std::regex_replace(url, std::regex(R"([.?])"), R"(\$&)") +
                      " \x04 [0-9]{4}/[0-9]{2}/[0-9]{2} \x04 [0-9]{2}:[0-9]{2}[ap]m \x04\r\n");
  }
  void RecordThreePages(HWND frame, const char* browserTitle);
  testenv::LocalHttpServer server;
};

void BrowserProcessTest::RecordThreePages(HWND frame, const char* browserTitle) {
  UrlMonitorState state;
  std::memset(&state, 0, sizeof state);
  std::string expected;
  for (int i = 1; i <= 3; ++i) {
    std::string url = server.Url("/p" + std::to_string(i));
    server.Route("/p" + std::to_string(i), e2e::TitledPage("Page " + std::to_string(i)));
    Load(frame, url, "Page " + std::to_string(i));
    WatchBrowserOnce(state);
    WatchBrowserOnce(state);  // the same page again: not new
    std::string jumpList = testenv::ReadFile(JumpListPath);
    ASSERT_EQ(e2e::CountLines(jumpList), static_cast<size_t>(i)) << browserTitle;
    std::string last = jumpList.substr(jumpList.rfind('\n', jumpList.size() - 2) + 1);
    if (i == 1) last = jumpList;
    EXPECT_TRUE(std::regex_match(last, LinePattern("Page " + std::to_string(i), url))) << last;
  }
  std::tm now = QueryLocalTime();
  char monthly[kProgramPathSize + 16];
  MonthlyLogPath(monthly, sizeof monthly, LogDir, now.tm_mon + 1, FourDigitYear(now));
  EXPECT_EQ(testenv::ReadFile(monthly), testenv::ReadFile(JumpListPath));
  EXPECT_EQ(e2e::CountLines(testenv::ReadFile(SigSitesLogPath)), 3u);
}

TEST_F(BrowserProcessTest, NavigatorPagesAreRecordedOnceEach) {
  UseBrowser(0);
  testenv::Background browser(testenv::DistPath("netscape.exe"), {});
  HWND frame = WaitForBrowser();
  ASSERT_NE(frame, 0u);
  RecordThreePages(frame, "Netscape");
}

TEST_F(BrowserProcessTest, WebExplorerPagesAreRecordedOnceEach) {
  UseBrowser(1);
  testenv::Background browser(testenv::DistPath("explore.exe"), {"-q", "-t", "4"});
  HWND frame = WaitForBrowser();
  ASSERT_NE(frame, 0u);
  RecordThreePages(frame, "IBM WebExplorer");
}

TEST_F(BrowserProcessTest, StartedFromTheProgramDirectoryWithTheUrl) {
  UseBrowser(0);
  // A child session: it ends with this test, whatever the test finds.
  ProgramSettings.Navigator.AutoLoad = 1;
  e2e::CopyFile(testenv::DistPath("netscape.exe"), programDir + "/netscape.exe");
  ASSERT_EQ(chdir(programDir.c_str()), 0);
  std::string url = server.Url("/p7");
  server.Route("/p7", e2e::TitledPage("Page 7"));
  EXPECT_EQ(FindBrowser(1, url.c_str()), 0u);
  ASSERT_NE(BrowserStartThreadId, 0u);
  HWND frame = 0;
  ASSERT_TRUE(PumpUntil([&] { return (frame = BrowserFrame.load()) != 0; }));
  ASSERT_NE(frame, 0u);
  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(frame, &pid, &tid));
  char exe[512] = "";
  ASSERT_GT(readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1), 0);
  EXPECT_EQ(std::string(exe), programDir + "/netscape.exe");
  char title[200] = "";
  EXPECT_TRUE(PumpUntil([&] { return ReadPageTitle(frame, title, sizeof title) && std::string(title) == "Page 7"; }));
  EXPECT_TRUE(PumpUntil([] { return BrowserStartThreadId == 0; }));
}

}  // namespace
