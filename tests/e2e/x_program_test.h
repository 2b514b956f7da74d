// The fixture of the tests on a private X desktop (label x11): the desk, and a
// program directory of its own with the program, the stand-in browsers and the
// default settings written.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e_monitor_support.h"
#include "settings.h"
#include "x_desktop.h"

class XProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LUMIVANE_REQUIRE_X(desk);
    dir = temp.file("prog");
    ASSERT_TRUE(e2e::MakeProgramDirectory(dir));
    SetDefaultSettings(&ProgramSettings);
    ASSERT_EQ(WriteSettings(&ProgramSettings), 1u);
  }
  // Programs of the program directory still running (a browser that the program
  // started on its own) end with the test, before the desk.
  void TearDown() override {
    DIR* proc = opendir("/proc");
    if (!proc) return;
    while (dirent* entry = readdir(proc)) {
      pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      char exe[1024] = "";
      ssize_t n = pid > 0 ? readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), exe, sizeof exe - 1) : -1;
      if (n > 0 && std::string(exe, static_cast<size_t>(n)).rfind(dir + "/", 0) == 0) kill(pid, SIGTERM);
    }
    closedir(proc);
  }
  // The program's toolbar once it shows and the program's own activation of it at
  // start has come; 0 when either did not. The program asks for that activation
  // only once the toolbar is mapped, a moment after it shows: had a test activated
  // another window in between, the late activation would take the focus from it
  // and its keys would reach the toolbar.
  xdesk::XWindow ShownToolbar() {
    const xdesk::XWindow toolbar = desk.FindWindow("^Quorrin Lumivane$");
    if (!toolbar || !testenv::Eventually([&] { return desk.ActiveWindow() == toolbar; })) return 0;
    return toolbar;
  }
  // A log file of the program directory.
  std::string Log(const std::string& name) { return testenv::ReadFile(dir + "/log/" + name); }

  testenv::TempDir temp;  // first: the desk's programs see its PM_IPC_DIR
  xdesk::XDesktop desk;   // 1280 x 800
  std::string dir;
};
