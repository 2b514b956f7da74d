// The fixture of the end-to-end tests of the running program with a stand-in
// browser, driven with pmctl: a program directory of its own with the companion
// libraries a test names, the default settings with netscape.exe as the browser
// and no load at start, a local HTTP server, and the steps every such test takes:
// start netscape.exe and the program, visit a page by typing its address into the
// browser, take a picture of a window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e_monitor_support.h"
#include "eventually.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "settings.h"

namespace e2e {

inline constexpr char kBrowserField[] = "title:Netscape/1015/1016";
inline constexpr char kMainClient[] = "title:Quorrin Lumivane/32776";

class ProgramTest : public ::testing::Test {
 protected:
  // libraries: the companion libraries (file names in the build's output) that the
  // program directory gets.
  explicit ProgramTest(std::vector<std::string> libraries) : libraries_(std::move(libraries)) {}

  void SetUp() override {
    dir = temp.file("prog");
    ASSERT_TRUE(MakeProgramDirectory(dir));
    for (const std::string& library : libraries_) CopyFile(testenv::DistPath(library), dir + "/" + library);
    SetDefaultSettings(&ProgramSettings);
    ProgramSettings.Browser = 0;
    ProgramSettings.Navigator.AutoLoad = 0;
    ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  }

  static testenv::RunResult Pmctl(const std::vector<std::string>& args) {
    return testenv::Run(testenv::DistPath("pmctl"), args);
  }
  // The address in the browser's URL field, with a line end.
  static std::string BrowserUrl() { return Pmctl({"text", kBrowserField}).out; }

  // netscape.exe, up with its window; it ends with the test.
  void StartBrowser() {
    browser = std::make_unique<testenv::Background>(dir + "/netscape.exe", std::vector<std::string>{});
    ASSERT_EQ(Pmctl({"wait", "title:Netscape", "--timeout", "30"}).status, 0);
  }
  // The program with args, up with its main window; it ends with the test, or
  // with EndProgram (first) when the test starts it again.
  void StartProgram(const std::vector<std::string>& args = {}) {
    EndProgram();
    program = std::make_unique<testenv::Background>(dir + "/lumivane", args, dir);
    ASSERT_EQ(Pmctl({"wait", "title:Quorrin Lumivane", "--timeout", "30"}).status, 0);
  }
  void EndProgram() { program.reset(); }
  void StartBrowserAndProgram(const std::vector<std::string>& programArgs = {}) {
    ASSERT_NO_FATAL_FAILURE(StartBrowser());
    ASSERT_NO_FATAL_FAILURE(StartProgram(programArgs));
  }

  // Types the address of a page titled title, served at path, into the browser and
  // waits until the browser shows it.
  void Visit(const std::string& title, const std::string& path) {
    server.Route(path, TitledPage(title));
    ASSERT_EQ(Pmctl({"settext", kBrowserField, server.Url(path)}).status, 0);
    ASSERT_EQ(Pmctl({"key", kBrowserField, "enter"}).status, 0);
    ASSERT_TRUE(testenv::Eventually([&] { return Pmctl({"text", "title:Netscape"}).out.find(title) != std::string::npos; }))
        << title;
  }

  // With LUMIVANE_SCREENSHOT_DIR set, the window's picture is saved there as name.
  static void Picture(const std::string& window, const std::string& name) {
    const char* folder = std::getenv("LUMIVANE_SCREENSHOT_DIR");
    if (!folder) return;
    EXPECT_EQ(Pmctl({"shot", window, std::string(folder) + "/" + name}).status, 0) << name;
  }

  // A log file of the program directory.
  std::string Log(const std::string& name) const { return testenv::ReadFile(dir + "/log/" + name); }

  testenv::TempDir temp;
  std::string dir;
  testenv::LocalHttpServer server;
  std::unique_ptr<testenv::Background> browser, program;

 private:
  std::vector<std::string> libraries_;
};

}  // namespace e2e
