// The jump list window of the running program with a stand-in browser: pages
// typed into netscape.exe appear at once in the open window, a record is opened
// back into the browser, and records removed from the window leave the file;
// Ctrl+U caches the selected pages in a CacheUp window of its own. The windows'
// records are read with pmctl.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"

namespace {

const char kField[] = "title:Netscape/1015/1016";
const char kJumpClient[] = "title:Lumivane Jump List/32776";
const char kJumpRecords[] = "title:Lumivane Jump List/32776/151";
const char kCacheUp[] = "title:Lumivane CacheUp of URLs";
const char kCacheUpButton[] = "title:Lumivane CacheUp of URLs/32776/11";

class ListsProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.file("prog");
    ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
    e2e::CopyFile(testenv::DistPath("pellimar.so"), dir + "/pellimar.so");
    e2e::CopyFile(testenv::DistPath("sorbin.so"), dir + "/sorbin.so");
    SetDefaultSettings(&ProgramSettings);
    ProgramSettings.Browser = 0;
    ProgramSettings.Navigator.AutoLoad = 0;
    ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  }
  static testenv::RunResult Pmctl(const std::vector<std::string>& args) {
    return testenv::Run(testenv::DistPath("pmctl"), args);
  }
  static std::string Records() { return Pmctl({"records", kJumpRecords}).out; }
  // netscape.exe, then the program, each up with its window; both end with the test.
  void StartBrowserAndProgram() {
    browser = std::make_unique<testenv::Background>(dir + "/netscape.exe", std::vector<std::string>{});
    ASSERT_EQ(Pmctl({"wait", "title:Netscape", "--timeout", "30"}).status, 0);
    program = std::make_unique<testenv::Background>(dir + "/lumivane", std::vector<std::string>{}, dir);
    ASSERT_EQ(Pmctl({"wait", "title:Quorrin Lumivane", "--timeout", "30"}).status, 0);
  }
  std::string Log(const std::string& name) { return testenv::ReadFile(dir + "/log/" + name); }
  void Visit(const std::string& title, const std::string& path) {
    server.Route(path, e2e::TitledPage(title));
    ASSERT_EQ(Pmctl({"settext", kField, server.Url(path)}).status, 0);
    ASSERT_EQ(Pmctl({"key", kField, "enter"}).status, 0);
  }

  testenv::TempDir temp;
  std::string dir;
  testenv::LocalHttpServer server;
  std::unique_ptr<testenv::Background> browser, program;
};

TEST_F(ListsProgramTest, PagesAppearInTheOpenJumpListAreOpenedBackAndRemoved) {
  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());

  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "202"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Jump List", "--timeout", "30"}).status, 0);
  for (int i = 1; i <= 3; ++i) {
    const std::string title = "Page " + std::to_string(i);
    Visit(title, "/p" + std::to_string(i));
    ASSERT_TRUE(testenv::Eventually([&] { return Records().find("\t" + title + "\t") != std::string::npos; })) << Records();
  }
  // Numbered in file order; sorted by number, the first is selected.
  const std::string shown = Records();
  EXPECT_TRUE(std::regex_search(shown, std::regex("^\\*\\t1\\tPage 1\\t" + std::regex_replace(server.Url("/p1"), std::regex("[.]"), "\\.") +
                                                  "\\t[0-9]{4}/[0-9]{2}/[0-9]{2}\\t[0-9]{2}:[0-9]{2}[ap]m\\n")))
      << shown;

  // Another page in the browser, then the selected record back into it.
  Visit("Elsewhere", "/elsewhere");
  ASSERT_TRUE(testenv::Eventually([&] { return Records().find("\tElsewhere\t") != std::string::npos; }));
  ASSERT_EQ(Pmctl({"command", kJumpClient, "273"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return Pmctl({"text", kField}).out == server.Url("/p1") + "\n"; }))
      << Pmctl({"text", kField}).out;

  // The delete command asks first; OK (button 1 of the box) removes the line.
  ASSERT_EQ(Pmctl({"command", kJumpClient, "276"}).status, 0);
  std::string box;
  ASSERT_TRUE(testenv::Eventually([&] {
    std::smatch m;
    const std::string list = Pmctl({"list", "--all"}).out;
    if (!std::regex_search(list, m, std::regex("(^|\\n)([0-9a-f]+) [0-9]+ \\n"))) return false;
    box = m[2];
    return Pmctl({"text", box + "/100"}).out.find("Remove the selected URL(s)?") != std::string::npos;
  }));
  ASSERT_EQ(Pmctl({"press", box + "/1"}).status, 0);
  ASSERT_TRUE(testenv::Eventually([&] { return Records().find("\tPage 1\t") == std::string::npos; })) << Records();
  EXPECT_EQ(Log("MAINLOG.FIL").find("Page 1 \x04"), std::string::npos);
  EXPECT_NE(Log("MAINLOG.FIL").find("Page 2 \x04"), std::string::npos);
  EXPECT_TRUE(std::regex_search(Records(), std::regex("\\t1\\tPage 2\\t"))) << Records();
}

// Ctrl+U (command 277) in the jump list: the CacheUp thread writes the list and
// the window opens the CacheUp window, which stays after that thread has ended,
// saves the selected page and, closed, lets the next Ctrl+U open a new one.
TEST_F(ListsProgramTest, CtrlUCachesTheSelectedPageInACacheUpWindow) {
  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());
  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "202"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Jump List", "--timeout", "30"}).status, 0);
  Visit("Cached page", "/cached.html");
  ASSERT_TRUE(testenv::Eventually([&] { return Records().find("*\t1\tCached page\t") == 0; })) << Records();

  const std::string cached = dir + "/cache/127.0.0.1_" + server.Url("/cached.html").substr(17);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    unlink(cached.c_str());
    ASSERT_EQ(Pmctl({"command", kJumpClient, "277"}).status, 0);
    ASSERT_EQ(Pmctl({"wait", kCacheUp, "--timeout", "30"}).status, 0) << Pmctl({"list", "--all"}).out;
    // The run ends with its button turned to Close, the page saved.
    ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"text", kCacheUpButton}).out == "Close\n"; }))
        << Pmctl({"text", kCacheUp}).out;
    EXPECT_NE(testenv::ReadFile(cached).find("The text of Cached page."), std::string::npos);
    EXPECT_NE(Pmctl({"list", "--all"}).out.find("Lumivane CacheUp of URLs"), std::string::npos);
    ASSERT_EQ(Pmctl({"press", kCacheUpButton}).status, 0);
    ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"list", "--all"}).out.find("Lumivane CacheUp of URLs") == std::string::npos; }));
  }
}

}  // namespace
