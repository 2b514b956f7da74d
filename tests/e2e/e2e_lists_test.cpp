// The jump list window of the running program with a stand-in browser: pages
// typed into netscape.exe appear at once in the open window, a record is opened
// back into the browser, and records removed from the window leave the file;
// Ctrl+U caches the selected pages in a CacheUp window of its own. The windows'
// records are read with pmctl.
#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "e2e_program_test.h"

namespace {

const char kJumpClient[] = "title:Lumivane Jump List/32776";
const char kJumpRecords[] = "title:Lumivane Jump List/32776/151";
const char kCacheUp[] = "title:Lumivane CacheUp of URLs";
const char kCacheUpButton[] = "title:Lumivane CacheUp of URLs/32776/11";

class ListsProgramTest : public e2e::ProgramTest {
 protected:
  ListsProgramTest() : ProgramTest({"pellimar.so", "sorbin.so"}) {}
  static std::string Records() { return Pmctl({"records", kJumpRecords}).out; }
};

TEST_F(ListsProgramTest, PagesAppearInTheOpenJumpListAreOpenedBackAndRemoved) {
  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());

  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "202"}).status, 0);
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
  // Every page the monitor takes in leaves a line in the site log, also one that is
  // in the jump list already and so gets no record of its own.
  const size_t visitsSeen = e2e::CountLines(Log("sigsites.log"));
  ASSERT_EQ(Pmctl({"command", kJumpClient, "273"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return Pmctl({"text", e2e::kBrowserField}).out == server.Url("/p1") + "\n"; }))
      << Pmctl({"text", e2e::kBrowserField}).out;
  // Removed before the monitor has taken the page in, the record would be made
  // again when it does: the removal waits until the monitor has seen the page.
  ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("sigsites.log")) == visitsSeen + 1; }))
      << Log("sigsites.log");
  EXPECT_EQ(e2e::CountLines(Log("MAINLOG.FIL")), 4u) << Log("MAINLOG.FIL");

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
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "202"}).status, 0);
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
