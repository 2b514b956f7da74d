// The web page information window on the offscreen platform, driven by its
// messages, against scripted servers.
#include "page_info_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "current_page.h"
#include "eventually.h"
#include "http_head.h"
#include "pmprf.h"
#include "program_paths.h"
#include "resource_ids.h"
#include "settings.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

using testnet::Answer;
using testnet::NeverAnswer;
using testnet::ScriptedServer;

const char kDatedAnswer[] = "HTTP/1.0 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n";

// Pictures go to build/screenshots for people to look at.
std::string PicturePath(const std::string& file) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  std::filesystem::path dir = dist ? std::filesystem::path(dist) / ".." / "screenshots" : "screenshots";
  std::filesystem::create_directories(dir);
  return (std::filesystem::weakly_canonical(dir) / file).string();
}

std::string Address(const ScriptedServer& server, const char* path) {
  return "http://127.0.0.1:" + std::to_string(server.port()) + path;
}

class PageInfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    char tooLong[kProgramPathSize];
    ASSERT_EQ(SetProgramPaths(dir.file("lumivane").c_str(), tooLong, sizeof tooLong), 1u);
    ClearCurrentPage();
  }
  void TearDown() override {
    if (slot) WinSendMsg(slot, WM_CLOSE, MPVOID, MPVOID);
    Pump([] { return false; }, std::chrono::milliseconds(50));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // Dispatches messages until cond holds or the time is up.
  bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds timeout = testenv::kEventuallyTimeout) {
    return testenv::EventuallyDispatching(hab, cond, timeout);
  }
  std::string Text(ULONG id) {
    char text[1100] = "";
    WinQueryWindowText(id ? WinWindowFromID(slot, id) : slot.load(), sizeof text, text);
    return text;
  }
  void NewPage(const std::string& address) {
    WinSendMsg(slot, UM_NEWPAGEURL, MPFROMP(address.c_str()), MPVOID);
  }
  SWP Pos(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }
  void ClickDetails(bool on) {
    WinSendDlgItemMsg(slot, kPageInfoDetails, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), MPVOID);
    WinSendMsg(slot, WM_CONTROL, MPFROM2SHORT(kPageInfoDetails, BN_CLICKED), MPVOID);
  }

  testenv::TempDir dir;
  testenv::MessageBoxRecorder boxes;
  HAB hab = 0;
  HMQ hmq = 0;
  WindowSlot slot{0};
};

TEST_F(PageInfoWindowTest, DescribesTheCurrentPageWhenItOpens) {
  ScriptedServer server(Answer(kDatedAnswer));
  UrlTexts page{};
  std::snprintf(page.url, sizeof page.url, "%s", Address(server, "/dir/page.htm?x=1").c_str());
  SetCurrentPage(page);

  const HWND dialog = OpenPageInfoWindow(HWND_DESKTOP, &slot);
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(slot, dialog);
  EXPECT_TRUE(WinIsWindowVisible(dialog));
  ASSERT_TRUE(Pump([&] { return !Text(kPageInfoAgeText).empty(); }));
  EXPECT_NE(Text(kPageInfoAgeText).find(" Days Old"), std::string::npos) << Text(kPageInfoAgeText);
  EXPECT_EQ(Text(kPageInfoHeaders), "HTTP/1.0 200 OK\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n");
  // The address is asked without its query; the title is the shortened address.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].rfind("HEAD /dir/page.htm HTTP/1.0\r\n", 0), 0u);
  const std::string site = "127.0.0.1:" + std::to_string(server.port());
  EXPECT_EQ(Text(0), site.substr(0, 22 - std::strlen("/page.htm")) + ".../page.htm");
}

TEST_F(PageInfoWindowTest, IgnoresLocalAndShortAddresses) {
  ScriptedServer server(Answer(kDatedAnswer));
  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  NewPage(Address(server, "/a"));
  ASSERT_TRUE(Pump([&] { return !Text(kPageInfoAgeText).empty(); }));
  const std::string title = Text(0);
  for (const char* ignored : {"file:///c:/page.htm", "FILE:///x/y/z.htm", "http://"}) NewPage(ignored);
  Pump([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(Text(0), title);
  EXPECT_NE(Text(kPageInfoAgeText), "");
  EXPECT_EQ(server.accepted(), 1);
}

TEST_F(PageInfoWindowTest, ShowsOnlyTheLastAddressesResult) {
  ScriptedServer silent(NeverAnswer());
  ScriptedServer undated(Answer("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n"));
  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  NewPage(Address(silent, "/slow"));
  ASSERT_TRUE(Pump([&] { return silent.accepted() == 1; }));
  NewPage(Address(undated, "/fast"));
  ASSERT_TRUE(Pump([&] { return !Text(kPageInfoAgeText).empty(); }));
  EXPECT_EQ(Text(kPageInfoAgeText), "Date Not Published");
  EXPECT_TRUE(Pump([&] { return silent.closedByPeer() == 1; }));
  Pump([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(Text(kPageInfoAgeText), "Date Not Published");
}

TEST_F(PageInfoWindowTest, AFailedRequestShowsErrorAndTheMessageOwnedByTheWindow) {
  testenv::ScopedEnv fast("PM_TIME_SCALE", "0.01");
  int closedPort;
  {
    ScriptedServer gone(Answer(""));
    closedPort = gone.port();
  }
  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  NewPage("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  ASSERT_TRUE(Pump([&] { return !Text(kPageInfoAgeText).empty(); }));
  EXPECT_EQ(Text(kPageInfoAgeText), "error");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].owner, slot);
  EXPECT_EQ(boxes.boxes()[0].text, kNoConnectionText);
}

TEST_F(PageInfoWindowTest, DetailsAddsAndRemovesTheHeaderField) {
  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  const HWND headers = WinWindowFromID(slot, kPageInfoHeaders);
  const HWND check = WinWindowFromID(slot, kPageInfoDetails);
  const SWP full = Pos(slot);
  const SWP field = Pos(headers);
  const SWP box = Pos(check);
  ASSERT_TRUE(WinIsWindowVisible(headers));

  ClickDetails(false);
  const SWP small = Pos(slot);
  EXPECT_EQ(small.cy, full.cy - field.cy);
  EXPECT_EQ(small.y + small.cy, full.y + full.cy) << "the top edge stays";
  EXPECT_EQ(small.cx, box.x + box.cx + 2 * field.x);
  EXPECT_EQ(Pos(check).y, box.y - field.cy);
  EXPECT_FALSE(WinIsWindowVisible(headers));

  ClickDetails(true);
  const SWP again = Pos(slot);
  EXPECT_EQ(again.cy, full.cy);
  EXPECT_EQ(again.cx, 2 * field.x + field.cx);
  EXPECT_EQ(again.y + again.cy, full.y + full.cy);
  EXPECT_EQ(Pos(check).y, box.y);
  EXPECT_TRUE(WinIsWindowVisible(headers));
}

TEST_F(PageInfoWindowTest, ClosingStopsTheRequestAndKeepsTheDetailsSetting) {
  ScriptedServer silent(NeverAnswer());
  const HWND dialog = OpenPageInfoWindow(HWND_DESKTOP, &slot);
  ASSERT_NE(dialog, 0u);
  ClickDetails(false);
  WinSetWindowPos(dialog, HWND_TOP, 37, 41, 0, 0, SWP_MOVE);
  NewPage(Address(silent, "/slow"));
  ASSERT_TRUE(Pump([&] { return silent.accepted() == 1; }));
  // Esc gives command 158, which closes the window.
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(158), MPVOID);
  ASSERT_TRUE(Pump([&] { return slot == 0; }));
  EXPECT_FALSE(WinIsWindow(hab, dialog));
  EXPECT_TRUE(Pump([&] { return silent.closedByPeer() == 1; }));

  char detail[8] = "";
  HINI ini = PrfOpenProfile(hab, ProfilePath);
  ASSERT_NE(ini, 0u);
  PrfQueryProfileString(ini, "Lumivane", "ShowWebPageDetail", "?", detail, sizeof detail);
  PrfCloseProfile(ini);
  EXPECT_STREQ(detail, "0");

  // Opened again, the window starts without details where it was.
  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(slot, kPageInfoHeaders)));
  EXPECT_EQ(Pos(slot).x, 37);
  EXPECT_EQ(Pos(slot).y, 41);
}

std::vector<ULONG> helpCalls;  // 0 for the contents, else the panel

TEST_F(PageInfoWindowTest, HelpCommandsAndExit) {
  helpCalls.clear();
  SetPageInfoHelp([] { helpCalls.push_back(0); }, [](ULONG panel) { helpCalls.push_back(panel); });
  const HWND dialog = OpenPageInfoWindow(HWND_DESKTOP, &slot);
  ASSERT_NE(dialog, 0u);
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(295), MPVOID);
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(299), MPVOID);
  EXPECT_EQ(helpCalls, (std::vector<ULONG>{0, HELP_PANEL_PAGEINFO}));
  EXPECT_EQ(slot, dialog);
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(210), MPVOID);
  EXPECT_TRUE(Pump([&] { return slot == 0; }));
  SetPageInfoHelp(nullptr, nullptr);
}

// The window on a page of a real server, with and without the response headers.
TEST_F(PageInfoWindowTest, PicturesOfTheWindowOnANginxPage) {
  std::string error;
  testnet::TestCertificates certificates;
  ASSERT_TRUE(testnet::MakeTestCertificates(dir.path(), &certificates, &error)) << error;
  testnet::Nginx nginx(dir.path(), certificates);
  ASSERT_TRUE(nginx.ok()) << nginx.error();

  ASSERT_NE(OpenPageInfoWindow(HWND_DESKTOP, &slot), 0u);
  NewPage("http://localhost:" + std::to_string(nginx.port()) + "/page.html");
  ASSERT_TRUE(Pump([&] { return !Text(kPageInfoAgeText).empty(); }));
  EXPECT_NE(Text(kPageInfoAgeText).find(" Days Old"), std::string::npos) << Text(kPageInfoAgeText);
  EXPECT_NE(Text(kPageInfoHeaders).find("Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT"), std::string::npos);

  // The field lays out its text and scroll bars from posted events.
  ClickDetails(true);
  Pump([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(PmSaveWindowImage(slot, PicturePath("pageinfo_details_on.png").c_str()));
  ClickDetails(false);
  Pump([] { return false; }, std::chrono::milliseconds(200));
  ASSERT_TRUE(PmSaveWindowImage(slot, PicturePath("pageinfo_details_off.png").c_str()));
}

}  // namespace
