// The whole program with a bridge to the user's real browser as its Navigator,
// started with AutoLoad, for each bridge: pages opened in the browser reach the
// logs, the page information window shows their age, and the browser ends with
// the program. Headless, against a local HTTP server; each run has its own
// browser profile.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_bridge_support.h"
#include "e2e_monitor_support.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"

namespace {

struct Bridge {
  const char* browser;  // the browser's program, as Debian installs it
  const char* program;  // the bridge
  const char* family;   // its window list title
};

class BridgeProgramTest : public ::testing::TestWithParam<Bridge> {
 protected:
  void SetUp() override {
    if (!e2e::BrowserInstalled(GetParam().browser))
      GTEST_SKIP() << "skipped: " << GetParam().browser << " not installed";
    dir = temp.file("prog");
    ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
    e2e::CopyFile(testenv::DistPath(GetParam().program), dir + "/" + GetParam().program);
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

TEST_P(BridgeProgramTest, PagesOpenedInTheBrowserReachTheLogsAndThePageAgeAndTheBrowserEndsWithTheProgram) {
  const Bridge& b = GetParam();
  const std::string family = b.family;
  e2e::UseBridge(0, dir + "/" + b.program, "--headless --profile=" + temp.file("profile"), 1, b.family);
  ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  const std::string field = "title:" + family + "/1015/1016";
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
    ASSERT_EQ(Pmctl({"wait", "title:" + family, "--timeout", "30"}).status, 0);
    std::smatch m;
    const std::string list = Pmctl({"list"}).out;
    ASSERT_TRUE(std::regex_search(list, m, std::regex("(^|\\n)[0-9a-f]+ ([0-9]+) " + family))) << list;
    bridgePid = static_cast<pid_t>(std::stol(m[2]));

    // Pages opened in the browser itself, one after the other.
    for (int i = 1; i <= 3; ++i) {
      const std::string title = "Page " + std::to_string(i), path = "/p" + std::to_string(i);
      server.Route(path, e2e::AgedPage(title, 3));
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
    EXPECT_EQ(Log(e2e::MonthlyLogName()), expected);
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
  // The browser went with its bridge: nothing of this profile is left running.
  EXPECT_TRUE(testenv::Eventually(
      [&] { return testenv::Run("/usr/bin/pgrep", {"-f", temp.file("profile")}).out.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Bridges, BridgeProgramTest,
                         ::testing::Values(Bridge{"chromium", "chromium-bridge", "Chromium"},
                                           Bridge{"firefox-esr", "firefox-bridge", "Firefox"}),
                         [](const ::testing::TestParamInfo<Bridge>& info) { return std::string(info.param.family); });

}  // namespace
