// The converters' tests: a program directory of their own with log and books
// directories, the clock at 1 March 1997 2:05 pm, and stand-in PELLIMAR and
// TAVRILE that write each call they get to a file the test reads back.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "clock.h"
#include "companion_loader.h"
#include "fixed_time.h"
#include "program_paths.h"
#include "settings.h"
#include "thread_slot.h"
#include "win_test_util.h"

class ConverterTest : public wintest::WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    const std::string programDir = temp.file("lumivane");
    mkdir(programDir.c_str(), 0700);
    char tooLong[kProgramPathSize + 8];
    ASSERT_EQ(SetProgramPaths((programDir + "/lumivane").c_str(), tooLong, sizeof tooLong), 1u);
    mkdir(LogDir, 0700);
    mkdir(BooksDir, 0700);
    SetDefaultSettings(&ProgramSettings);
    SetCompanionDirectory(FAKE_COMPANION_DIR);
    testenv::SetFixedLocalTime(testenv::MakeTime(1997, 3, 1, 14, 5));
  }
  void TearDown() override {
    SetLocalTimeSource({});
    WinTest::TearDown();
  }
  // The calls the stand-in libraries saw, one a line, since the last call.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::ifstream in(callsFile);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(callsFile);
    return lines;
  }
  static std::string Books(const std::string& name) { return std::string(BooksDir) + "/" + name; }
  static std::string Log(const std::string& name) { return std::string(LogDir) + "/" + name; }
  bool WaitThreadEnd(const ThreadSlot& slot) {
    return PumpUntil([&] { return slot.Query() == 0; });
  }

  std::string callsFile = temp.file("calls");
  testenv::ScopedEnv callsEnv{"FAKE_COMPANION_LOG", callsFile.c_str()};
};

