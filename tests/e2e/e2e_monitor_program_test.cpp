// The whole program with a stand-in browser: lumivane runs offscreen in a
// temporary program directory, started there as its program object would;
// addresses are typed into the browser's field with pmctl, and the monitor puts
// each page into the logs.
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"

namespace {

struct Browser {
  SHORT setting;
  const char* program;
  const char* field;  // pmctl's path to the URL entry field
};
const Browser kNavigator{0, "netscape.exe", "title:Netscape/1015/1016"};
const Browser kExplorer{1, "explore.exe", "title:IBM WebExplorer/106/107"};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.file("prog");
    ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
    SetDefaultSettings(&ProgramSettings);
  }
  // The settings profile of the program directory, from the defaults.
  void WriteProfile(const Browser& browser, LONG autoLoad) {
    ProgramSettings.Browser = browser.setting;
    ProgramSettings.Navigator.AutoLoad = autoLoad;
    ProgramSettings.WebExplorer.AutoLoad = autoLoad;
    ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  }
  static testenv::RunResult Pmctl(const std::vector<std::string>& args) {
    return testenv::Run(testenv::DistPath("pmctl"), args);
  }
  // The pid of the first window list entry whose title begins with prefix, or 0.
  static pid_t ListedPid(const std::string& prefix) {
    std::string list = Pmctl({"list"}).out;
    std::smatch m;
    std::regex line("(^|\\n)[0-9a-f]+ ([0-9]+) " + prefix);
    return std::regex_search(list, m, line) ? static_cast<pid_t>(std::stol(m[2])) : 0;
  }
  static bool WaitForWindow(const std::string& prefix) {
    return Pmctl({"wait", "title:" + prefix, "--timeout", "30"}).status == 0;
  }
  // A browser that the program started on its own, independent of it, ends here.
  void TearDown() override {
    for (const char* prefix : {"Netscape", "IBM WebExplorer"}) {
      pid_t pid = ListedPid(prefix);
      char exe[1024] = "";
      ssize_t n = pid > 0 ? readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1) : -1;
      if (n > 0 && std::string(exe, static_cast<size_t>(n)).rfind(dir + "/", 0) == 0) kill(pid, SIGTERM);
    }
  }
  std::string Log(const std::string& name) { return testenv::ReadFile(dir + "/log/" + name); }
  void TypeThreeAddresses(const Browser& browser);

  testenv::TempDir temp;
  std::string dir;
  testenv::LocalHttpServer server;
};

void ProgramTest::TypeThreeAddresses(const Browser& browser) {
  WriteProfile(browser, 0);
  testenv::Background shown(dir + "/" + browser.program, {});
  ASSERT_TRUE(WaitForWindow(browser.setting == 0 ? "Netscape" : "IBM WebExplorer"));
  // An access of an earlier run: once the start-up totalling has folded it away,
  // the log holds only this run's accesses. The 3-second delay is scaled down.
  mkdir((dir + "/log").c_str(), 0700);
  testenv::WriteFile(dir + "/log/sigsites.log", "03/01/97\x04" "02:05pm\x04old.example\x04\r\n");
  setenv("PM_TIME_SCALE", "0.1", 1);
  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
  ASSERT_TRUE(testenv::Eventually([&] { return !testenv::FileExists(dir + "/log/sigsites.log"); }));
  unsetenv("PM_TIME_SCALE");

  std::string expected;
  for (int i = 1; i <= 3; ++i) {
    std::string title = "Page " + std::to_string(i);
    std::string url = server.Url("/p" + std::to_string(i));
    server.Route("/p" + std::to_string(i), e2e::TitledPage(title));
    ASSERT_EQ(Pmctl({"settext", browser.field, url}).status, 0);
    ASSERT_EQ(Pmctl({"key", browser.field, "enter"}).status, 0);
    ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == static_cast<size_t>(i); }))
        << Log("MAINLOG.FIL");
    std::string jumpList = Log("MAINLOG.FIL");
    std::string line = jumpList.substr(expected.size());
    std::regex pattern(title + " \x04 " + std::regex_replace(url, std::regex(R"([.])"), R"(\.)") +
                       " \x04 ([0-9]{4}/[0-9]{2}/[0-9]{2}) \x04 [0-9]{2}:[0-9]{2}[ap]m \x04\r\n");
    EXPECT_TRUE(std::regex_match(line, pattern)) << line;
    expected = jumpList;
  }
  // The month's log holds the same bytes; the significant sites log one access a page.
  EXPECT_EQ(Log(e2e::MonthlyLogName()), expected);
  EXPECT_EQ(e2e::CountLines(Log("sigsites.log")), 3u);
}

TEST_F(ProgramTest, NavigatorAddressesTypedInTheBrowserReachTheLogs) { TypeThreeAddresses(kNavigator); }

TEST_F(ProgramTest, WebExplorerAddressesTypedInTheBrowserReachTheLogs) { TypeThreeAddresses(kExplorer); }

TEST_F(ProgramTest, ShowBrowserStartsItFromTheProgramDirectory) {
  WriteProfile(kNavigator, 0);
  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
  EXPECT_EQ(ListedPid("Netscape"), 0);
  // Button 206 asks for the browser with starting allowed.
  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "206"}).status, 0);
  ASSERT_TRUE(WaitForWindow("Netscape"));
  pid_t browser = ListedPid("Netscape");
  ASSERT_GT(browser, 0);
  char exe[1024] = "";
  ASSERT_GT(readlink(("/proc/" + std::to_string(browser) + "/exe").c_str(), exe, sizeof exe - 1), 0);
  EXPECT_EQ(std::string(exe), dir + "/netscape.exe");
}

TEST_F(ProgramTest, AutoLoadStartsTheBrowserWithTheProgramAndEndsItWithIt) {
  WriteProfile(kNavigator, 1);
  pid_t browser = 0;
  {
    testenv::Background program(dir + "/lumivane", {}, dir);
    ASSERT_TRUE(WaitForWindow("Netscape"));
    browser = ListedPid("Netscape");
    ASSERT_GT(browser, 0);
  }  // the program ends here (SIGTERM: its orderly close)
  EXPECT_TRUE(testenv::Eventually([&] { return kill(browser, 0) != 0 || ListedPid("Netscape") == 0; }));
}

TEST_F(ProgramTest, ASecondStartBringsTheHiddenToolbarBackAndEndsAndEachPageIsLoggedOnce) {
  WriteProfile(kNavigator, 0);
  testenv::Background shown(dir + "/netscape.exe", {});
  ASSERT_TRUE(WaitForWindow("Netscape"));
  mkdir((dir + "/log").c_str(), 0700);
  testenv::WriteFile(dir + "/log/sigsites.log", "03/01/97\x04" "02:05pm\x04old.example\x04\r\n");
  setenv("PM_TIME_SCALE", "0.1", 1);
  testenv::Background first(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
  ASSERT_TRUE(testenv::Eventually([&] { return !testenv::FileExists(dir + "/log/sigsites.log"); }));
  unsetenv("PM_TIME_SCALE");

  // The toolbar frame's line of pmctl's tree: its state.
  auto toolbarState = [&] {
    const std::string tree = Pmctl({"tree", "title:Quorrin Lumivane"}).out;
    return tree.substr(0, tree.find('\n'));
  };
  // Hide toolbar (Ctrl+T) minimizes it; a second start shows it again and ends.
  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "271"}).status, 0);
  ASSERT_TRUE(testenv::Eventually([&] { return toolbarState().find(" minimized") != std::string::npos; })) << toolbarState();
  // A second start that ran beside the first would not end: waited for with a deadline.
  testenv::Background second(dir + "/lumivane", {}, temp.path());
  int status = -1;
  ASSERT_TRUE(testenv::Eventually([&] { return waitpid(second.pid(), &status, WNOHANG) == second.pid(); }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(testenv::Eventually([&] {
    const std::string state = toolbarState();
    return !state.empty() && state.find(" minimized") == std::string::npos && state.find(" hidden") == std::string::npos;
  })) << toolbarState();
  EXPECT_EQ(ListedPid("Quorrin Lumivane"), first.pid());

  // One monitor: the page's site access is logged once.
  server.Route("/once", e2e::TitledPage("Once"));
  ASSERT_EQ(Pmctl({"settext", kNavigator.field, server.Url("/once")}).status, 0);
  ASSERT_EQ(Pmctl({"key", kNavigator.field, "enter"}).status, 0);
  ASSERT_TRUE(testenv::Eventually([&] { return e2e::CountLines(Log("MAINLOG.FIL")) == 1; }));
  EXPECT_EQ(e2e::CountLines(Log("sigsites.log")), 1u) << Log("sigsites.log");
}

TEST_F(ProgramTest, ASecondStartBesideAFirstThatDoesNotAnswerEndsWithItsOwnCode) {
  WriteProfile(kNavigator, 0);
  testenv::Background first(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
  ASSERT_EQ(kill(first.pid(), SIGSTOP), 0);
  // The waits of the second start are scaled down; it gives up and leaves the
  // directory to the first.
  setenv("PM_TIME_SCALE", "0.05", 1);
  testenv::Background second(dir + "/lumivane", {}, temp.path());
  int status = -1;
  const bool ended = testenv::Eventually([&] { return waitpid(second.pid(), &status, WNOHANG) == second.pid(); });
  unsetenv("PM_TIME_SCALE");
  kill(first.pid(), SIGCONT);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_EQ(ListedPid("Quorrin Lumivane"), first.pid());
}

TEST_F(ProgramTest, EndsAtTheSystemsRequestWhileTheStartThreadShowsAMessage) {
  WriteProfile(kNavigator, 0);
  unlink((dir + "/netscape.exe").c_str());
  testenv::Background program(dir + "/lumivane", {}, dir);
  ASSERT_TRUE(WaitForWindow("Quorrin Lumivane"));
  ASSERT_EQ(Pmctl({"command", "title:Quorrin Lumivane/32776", "206"}).status, 0);
  // The box has no title; its text is its child 100.
  ASSERT_TRUE(testenv::Eventually([&] {
    std::string list = Pmctl({"list", "--all"}).out;
    std::smatch m;
    if (!std::regex_search(list, m, std::regex("(^|\\n)([0-9a-f]+) [0-9]+ \\n"))) return false;
    return Pmctl({"text", std::string(m[2]) + "/100"}).out.find("(netscape.exe) was not found") != std::string::npos;
  }));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  EXPECT_TRUE(testenv::Eventually([&] { return waitpid(program.pid(), nullptr, WNOHANG) == program.pid(); }));
}

}  // namespace
