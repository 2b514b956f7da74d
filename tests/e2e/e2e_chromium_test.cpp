// The real Chromium, headless, through chromium-bridge: the browser link of this
// process loads, reloads and halts pages in it (the whole program with it:
// e2e_bridge_program_test.cpp). Pages come from a local HTTP server; each test has
// its own browser profile.
#include <string>

#include "browser_drive.h"
#include "browser_find.h"
#include "browser_fixture.h"
#include "e2e_bridge_support.h"
#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"
#include "url_field.h"

namespace {

class ChromiumLinkTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    if (!e2e::BrowserInstalled("chromium")) GTEST_SKIP() << "skipped: chromium not installed";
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
  e2e::UseBridge(1, testenv::DistPath("chromium-bridge"), "", 0, "Chromium");
  UseBrowser(1);
  testenv::Background bridge(testenv::DistPath("chromium-bridge"),
                             {"--headless", "--layout=explore", "--profile=" + temp.file("profile")});
  HWND frame = 0;
  ASSERT_TRUE(PumpUntil([&] { return (frame = FindBrowser(0, "")) != 0; }));

  server.Route("/one", e2e::AgedPage("Page One", 0));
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

}  // namespace
