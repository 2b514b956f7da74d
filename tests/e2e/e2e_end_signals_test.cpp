// The end of the real program: SIGTERM, SIGINT and SIGHUP end it the orderly
// way, saving its state, also while a modal dialog, message box or popup menu of
// its main thread is open, and two requests in a row close it once; a browser it started
// as a related child ends with it also when it is killed.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "pmprf.h"
#include "process_runner.h"
#include "settings.h"

namespace {

enum class Open { kNothing, kProductInfo, kPageInfo, kProfileMessage, kPopupMenu };

testenv::RunResult Pmctl(const std::vector<std::string>& args) { return testenv::Run(testenv::DistPath("pmctl"), args); }

bool WaitForWindow(const std::string& prefix) {
  return Pmctl({"wait", "title:" + prefix, "--timeout", "30"}).status == 0;
}

// The text of the first message box that the window list shows (a box has no
// title; its text is its child 100), or "".
std::string ShownBoxText() {
  std::string list = Pmctl({"list", "--all"}).out;
  std::smatch m;
  if (!std::regex_search(list, m, std::regex("(^|\\n)([0-9a-f]+) [0-9]+ \\n"))) return "";
  return Pmctl({"text", std::string(m[2]) + "/100"}).out;
}

std::string ProfileText(const std::string& path, const char* key) {
  HINI ini = PrfOpenProfile(0, path.c_str());
  if (!ini) return "<no profile>";
  char text[64] = "";
  PrfQueryProfileString(ini, "Lumivane", key, "<missing>", text, sizeof text);
  PrfCloseProfile(ini);
  return text;
}

TEST(EndSignals, EndTheProgramOrderlyAlsoWhileAModalWindowIsOpen) {
  struct Row {
    const char* name;
    Open open;
    std::vector<int> signals;
    const char* pageInfoShown;  // ShowWebPageInfo as the close stored it
  } rows[] = {
      {"SIGHUP", Open::kNothing, {SIGHUP}, "0"},
      {"SIGTERM while Product Information is open", Open::kProductInfo, {SIGTERM}, "0"},
      {"SIGINT while Product Information is open", Open::kProductInfo, {SIGINT}, "0"},
      {"SIGTERM while the start-up profile message is open", Open::kProfileMessage, {SIGTERM}, "0"},
      {"SIGTERM and SIGINT in a row, page information open", Open::kPageInfo, {SIGTERM, SIGINT}, "1"},
      {"SIGTERM while a peer's command holds the main popup menu open", Open::kPopupMenu, {SIGTERM}, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    testenv::TempDir temp;
    const std::string dir = temp.file("prog"), profile = dir + "/lumivane.ini";
    mkdir(dir.c_str(), 0700);
    for (const char* name : {"lumivane", "lumivane.hlp"}) e2e::CopyFile(testenv::DistPath(name), dir + "/" + name);
    // A directory in the profile's place cannot be read: start-up says so.
    if (row.open == Open::kProfileMessage) mkdir(profile.c_str(), 0700);

    testenv::Background program(dir + "/lumivane", {}, dir);
    switch (row.open) {
      case Open::kNothing:
        ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
        break;
      case Open::kProductInfo:
        ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
        ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "296"}).status, 0);
        ASSERT_TRUE(WaitForWindow("Product Information"));
        break;
      case Open::kPageInfo:
        ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
        ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "252"}).status, 0);
        ASSERT_TRUE(WaitForWindow("Current Web Page Information"));
        break;
      case Open::kPopupMenu:
        ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
        ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "201"}).status, 0);
        // Answered on the main thread once the command is taken: from inside the
        // popup menu's own loop.
        ASSERT_EQ(Pmctl({"text", "title:Quorrin Lumivane"}).status, 0);
        break;
      case Open::kProfileMessage:
        ASSERT_TRUE(testenv::Eventually([] { return ShownBoxText().find("could not open") != std::string::npos; }));
        // The state can be stored once the profile's place is free again.
        ASSERT_EQ(rmdir(profile.c_str()), 0);
        break;
    }
    for (int signal : row.signals) ASSERT_EQ(kill(program.pid(), signal), 0);
    EXPECT_EQ(program.WaitForExit(30), 0);
    // The orderly close stored the toolbar's place and the page information flag.
    EXPECT_NE(ProfileText(profile, "XPOS"), "<missing>");
    EXPECT_EQ(ProfileText(profile, "ShowWebPageInfo"), row.pageInfoShown);
  }
}

// A browser started as a related child (AutoLoad 1) ends with the program also
// when the program is killed, long after the thread that started it ended.
TEST(EndSignals, AKilledProgramTakesTheBrowserItStartedWithIt) {
  testenv::TempDir temp;
  // The orphaned browser comes to us, so we can see it end and reap it.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::string dir = temp.file("prog");
  ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
  SetDefaultSettings(&ProgramSettings);
  ProgramSettings.Navigator.AutoLoad = 1;
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);

  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Netscape"));
  std::smatch m;
  const std::string list = Pmctl({"list"}).out;
  ASSERT_TRUE(std::regex_search(list, m, std::regex("(^|\\n)[0-9a-f]+ ([0-9]+) Netscape"))) << list;
  const pid_t browser = static_cast<pid_t>(std::stol(m[2]));
  ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
  EXPECT_EQ(program.WaitForExit(30), -1);
  // Gone: reaped by us, or by the dying program's own reaper before it died.
  const bool ended = testenv::Eventually([&] {
    waitpid(browser, nullptr, WNOHANG);
    return kill(browser, 0) != 0 && errno == ESRCH;
  });
  EXPECT_TRUE(ended);
  if (!ended) kill(browser, SIGKILL);
}

}  // namespace
