// The fixture of the tests on a private X desktop (label x11): the desk, and a
// program directory of its own with the program, the stand-in browsers and the
// default settings written.
#pragma once

#include <gtest/gtest.h>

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
  // A log file of the program directory.
  std::string Log(const std::string& name) { return testenv::ReadFile(dir + "/log/" + name); }

  testenv::TempDir temp;  // first: the desk's programs see its PM_IPC_DIR
  xdesk::XDesktop desk;   // 1280 x 800
  std::string dir;
};
