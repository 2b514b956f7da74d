// Starting the browser: its command line, the endpoint file it writes, the private
// profile, and its end; with a small script in the browser's place.
#include "firefox_process.h"

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "firefox_session.h"
#include "test_env.h"

namespace {

TEST(FirefoxLaunch, TheEndpointFileNamesALoopbackPort) {
  struct Row {
    const char* text;
    uint16_t port;
  } rows[] = {
      {R"({"ws_host": "127.0.0.1", "ws_port": 41559})", 41559},
      {R"({"ws_host": "localhost", "ws_port": 1})", 1},
      {R"({"ws_host": "10.0.0.5", "ws_port": 41559})", 0},  // not loopback
      {R"({"ws_host": "127.0.0.1", "ws_port": 65536})", 0},
      {R"({"ws_host": "127.0.0.1", "ws_port": -5})", 0},
      {R"({"ws_host": "127.0.0.1", "ws_port": "80"})", 0},
      {R"({"ws_host": "127.0.0.1"})", 0},
      {R"({"ws_host": "127.0.0.1", "ws_po)", 0},  // written half
      {"", 0},
  };
  for (const Row& r : rows) EXPECT_EQ(firefox::ParseEndpointFile(r.text), r.port) << r.text;
  for (auto [text, port] : {std::pair<const char*, uint16_t>{"9222", 9222}, {"65535", 65535}, {"0", 0},
                            {"65536", 0}, {"-1", 0}, {"12a", 0}, {"", 0}, {"123456", 0}}) {
    EXPECT_EQ(firefox::ParsePort(text), port) << text;
  }
}

TEST(FirefoxLaunch, TheBrowserListensOnAFreeLoopbackPortOfItsOwnProfile) {
  firefox::LaunchOptions options;
  options.headless = true;
  std::vector<std::string> expected{"--headless", "--no-remote", "--new-instance", "--profile", "/p", "--remote-debugging-port=0"};
  EXPECT_EQ(firefox::BrowserArguments(options, "/p"), expected);
}

class FakeBrowserProgram : public ::testing::Test {
 protected:
  // A browser that checks its profile, writes the endpoint file there, and waits
  // for its end (or ends at once with `exitCode`).
  std::string Program(const std::string& body) {
    std::string path = dir.file("fakefox");
    testenv::WriteFile(path, "#!/bin/sh\nwhile [ \"$1\" != --profile ]; do shift; done\nprofile=$2\n" + body);
    chmod(path.c_str(), 0700);
    return path;
  }
  testenv::TempDir dir;
};

TEST_F(FakeBrowserProgram, StartsOnAPrivateProfileAndEndsWithItRemoved) {
  testenv::ScopedEnv tmp("TMPDIR", dir.path().c_str());
  firefox::LaunchOptions options;
  options.program = Program(
      "echo \"$(stat -c %a \"$profile\")\" > \"$profile/../mode\"\n"
      "echo '{\"ws_host\": \"127.0.0.1\", \"ws_port\": 4321}' > \"$profile/WebDriverBiDiServer.json\"\n"
      "exec sleep 60\n");
  pid_t pid = 0;
  {
    firefox::FirefoxProcess browser;
    std::string error;
    ASSERT_TRUE(browser.Start(options, 10000, error)) << error;
    EXPECT_EQ(browser.port(), 4321);
    pid = browser.pid();
    EXPECT_EQ(testenv::ReadFile(dir.file("mode")), "700\n");
  }
  // Ended and reaped; the profile is gone.
  EXPECT_NE(kill(pid, 0), 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("lumivane-firefox-", 0), std::string::npos) << entry.path();
}

TEST_F(FakeBrowserProgram, ABrowserThatEndsAtStartOrIsMissingIsAClearError) {
  testenv::ScopedEnv tmp("TMPDIR", dir.path().c_str());
  firefox::LaunchOptions options;
  options.program = Program("exit 3\n");
  firefox::FirefoxProcess browser;
  std::string error;
  EXPECT_FALSE(browser.Start(options, 10000, error));
  EXPECT_EQ(error, options.program + " ended at start (exit status 3)");
  options.program = dir.file("nowhere/firefox");
  firefox::FirefoxProcess missing;
  EXPECT_FALSE(missing.Start(options, 10000, error));
  EXPECT_EQ(error, "the browser program (" + options.program + ") was not found");
}

}  // namespace
