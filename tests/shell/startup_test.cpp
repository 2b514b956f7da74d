#include "startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "eventually.h"
#include "pmwin.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"
#include "test_env.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::WriteFile;

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A program started under the sanitizers may take long to come up.
constexpr std::chrono::seconds kStartTimeout{60};
// The orderly end takes seconds even there; a program still running after this
// waits on something that will not come.
constexpr std::chrono::seconds kEndTimeout{60};

ULONG Start(const std::string& executable, std::vector<std::string> args) {
  args.insert(args.begin(), executable);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return StartProgram(executable.c_str(), static_cast<int>(argv.size()), argv.data());
}

TEST(StartProgram, BuildsTheTreeReadsSettingsAndEmptiesTheCache) {
  testenv::TempDir temp;
  testenv::MessageBoxRecorder boxes;
  std::string dir = temp.file("Apps Dir");
  ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir + "/cache").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir + "/cache/sub").c_str(), 0777), 0);
  for (const char* name : {"page.htm", ".hidden", "noext", "locked.gif"}) WriteFile(dir + "/cache/" + name, "x");
  ASSERT_EQ(chmod((dir + "/cache/locked.gif").c_str(), 0444), 0);  // only a forced delete removes it
  WriteFile(dir + "/cache/sub/kept.htm", "x");

  ASSERT_EQ(Start(dir + "/lumivane", {"/IP", "agent1"}), 1u);
  EXPECT_STREQ(ProgramDir, dir.c_str());  // letter case kept
  for (const char* sub : {"log", "books", "cache", "fldcache", "sorbin"}) EXPECT_TRUE(IsDirectory(dir + "/" + sub)) << sub;
  EXPECT_EQ(ProgramSettings.JumpListMin, 40);
  EXPECT_STREQ(BrowserShortName, "Navigator");
  EXPECT_EQ(OptionIp, 1);
  EXPECT_STREQ(CommandArgument, "agent1");
  EXPECT_TRUE(boxes.texts().empty());

  EXPECT_TRUE(testenv::Eventually([&] {
    return !FileExists(dir + "/cache/page.htm") && !FileExists(dir + "/cache/.hidden") &&
           !FileExists(dir + "/cache/noext") && !FileExists(dir + "/cache/locked.gif");
  }));
  EXPECT_TRUE(FileExists(dir + "/cache/sub/kept.htm"));

  for (const char* sub : {"", "/log", "/books", "/cache"}) WriteFile(dir + sub + "/$$$tmp$$.003", "left");
  EndProgram();
  EXPECT_FALSE(FileExists(dir + "/$$$tmp$$.003"));
  EXPECT_FALSE(FileExists(dir + "/log/$$$tmp$$.003"));
  EXPECT_FALSE(FileExists(dir + "/books/$$$tmp$$.003"));
  EXPECT_TRUE(FileExists(dir + "/cache/$$$tmp$$.003"));
}

TEST(StartProgram, AnUnopenableProfileIsReportedAndDefaultsApply) {
  testenv::TempDir temp;
  testenv::MessageBoxRecorder boxes;
  ASSERT_EQ(mkdir(temp.file("lumivane.ini").c_str(), 0777), 0);  // a directory, not a profile
  ASSERT_EQ(Start(temp.file("lumivane"), {}), 1u);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], "Lumivane could not open " + temp.file("lumivane.ini") +
                                  " and so may not operate properly.  File may be locked by another application.  ");
  EXPECT_EQ(boxes.boxes()[0].owner, HWND_DESKTOP);
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(boxes.boxes()[0].caption, "");
  EXPECT_EQ(ProgramSettings.JumpListMin, 40);
  EXPECT_EQ(ProgramSettings.JumpListMax, 60);
  EndProgram();
}

// A profile with damaged lines is read line by line; the lines it could not read
// are named once, as a note, and no lock is blamed.
TEST(StartProgram, UnreadProfileLinesAreNamedOnceAsANote) {
  auto damaged = [](std::vector<int> numbers, int lines) {
    std::string text = "[NetScape]\n";
    for (int n = 2, next = 0; n <= lines; ++n) {
      bool bad = next < static_cast<int>(numbers.size()) && numbers[next] == n;
      text += bad ? "AutoLoad=\"broken\n" : "ExploreExe=/usr/bin/firefox\n";
      if (bad) ++next;
    }
    return text;
  };
  std::vector<int> everyOther, run;
  for (int n = 2; n <= 200; n += 2) everyOther.push_back(n);
  for (int n = 2; n <= 201; ++n) run.push_back(n);
  const std::string one = " of %s.  The line is kept in the file as it is, and a setting on it takes its default value.";
  const std::string many = " of %s.  The lines are kept in the file as they are, and the settings on them take their default values.";
  struct Case {
    std::string profile;
    std::string text;  // %s: the profile's path; empty: no box
  } cases[] = {
      {damaged({}, 3), ""},
      {damaged({2}, 3), "Lumivane could not read line 2" + one},
      {damaged({2, 4, 5, 6, 9}, 10), "Lumivane could not read lines 2, 4 to 6 and 9" + many},
      {damaged(everyOther, 201), "Lumivane could not read lines 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 and 90 more lines" + many},
      {damaged(run, 202), "Lumivane could not read lines 2 to 65 and 136 more lines" + many},
  };
  for (const Case& c : cases) {
    testenv::TempDir temp;
    testenv::MessageBoxRecorder boxes;
    const std::string profile = temp.file("lumivane.ini");
    WriteFile(profile, c.profile);
    ASSERT_EQ(Start(temp.file("lumivane"), {}), 1u);
    if (c.text.empty()) {
      EXPECT_TRUE(boxes.boxes().empty());
    } else {
      ASSERT_EQ(boxes.boxes().size(), 1u) << c.text;
      std::string expected = c.text;
      expected.replace(expected.find("%s"), 2, profile);
      EXPECT_EQ(boxes.texts()[0], expected);
      EXPECT_EQ(boxes.texts()[0].find("locked"), std::string::npos);
      EXPECT_EQ(boxes.boxes()[0].owner, HWND_DESKTOP);
      EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_INFORMATION);
      EXPECT_EQ(boxes.boxes()[0].caption, "");
    }
    // The lines around the damaged ones were read.
    EXPECT_STREQ(ProgramSettings.Navigator.ExploreExe, "/usr/bin/firefox");
    EXPECT_EQ(ProgramSettings.JumpListMin, 40);
    EndProgram();
  }
}

TEST(StartProgram, APathTooLongStopsBeforeTouchingAnyFile) {
  testenv::TempDir temp;
  testenv::MessageBoxRecorder boxes;
  std::string dir = temp.file(std::string(245, 'd'));
  EXPECT_EQ(Start(dir + "/lumivane", {}), 0u);
  EXPECT_EQ(ExitCode, kExitPathTooLong);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.texts()[0].find("longer than 250 characters"), std::string::npos);
  EXPECT_NE(boxes.texts()[0].find(dir), std::string::npos);
  EXPECT_FALSE(FileExists(dir));
}

// Only the low 8 bits of an exit code reach the caller: a code that does not fit
// ends nonzero, never as another code or as success.
TEST(ExitStatusOf, CodesOutsideTheStatusRangeEndNonzero) {
  struct Row {
    LONG code;
    int status;
  } rows[] = {{0, 0}, {5, 5}, {255, 255}, {256, 255}, {512, 255}, {70000, 255}, {-1, 255}, {-256, 255}};
  for (const Row& row : rows) EXPECT_EQ(ExitStatusOf(row.code), row.status) << row.code;
}

TEST(ReportNoMainWindow, SaysSoAndEndsNonzero) {
  testenv::MessageBoxRecorder boxes;
  ExitCode = 0;
  ReportNoMainWindow();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.texts()[0], "Lumivane could not create its main window and cannot run.");
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(ExitCode, kExitNoMainWindow);
  EXPECT_NE(ExitStatusOf(ExitCode), 0);
}

// The whole program: it starts, shows its toolbar, and ends the orderly way when
// the system asks it to (SIGTERM), saving its state and deleting temporary files.
TEST(LumivaneProgram, RunsItsStartUpAndEndsCleanly) {
  const char* dist = std::getenv("LUMIVANE_DIST_DIR");
  ASSERT_NE(dist, nullptr);
  testenv::TempDir temp;
  namespace fs = std::filesystem;
  std::string dir = temp.file("Prog");
  fs::create_directories(dir + "/log");
  for (const char* file : {"lumivane", "libpm.so", "libpm_system.so", "lumivane.hlp"})
    fs::copy_file(std::string(dist) + "/" + file, dir + "/" + file);
  WriteFile(dir + "/log/$$$tmp$$.042", "left by a failed run");
  const char* killedCopies[] = {"log/.MAINLOG.FIL.AbC123", "log/.sigsites.tot.x1Y2z3", "log/.sigsites.tot.next.Zz9Yy8",
                                ".lumivane.ini.Q1w2E3"};
  for (const char* name : killedCopies) WriteFile(dir + "/" + name, "left by a run killed while replacing a file");
  WriteFile(dir + "/log/.notes.backup", "no copy of a file of the program");
  for (const char* name : killedCopies) testenv::Backdate(dir + "/" + name);
  testenv::Backdate(dir + "/log/.notes.backup");

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string exe = dir + "/lumivane";
    execl(exe.c_str(), "lumivane", "-ci", "folder", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The last directory of start-up appears; a request to end from then on waits
  // for the toolbar if it has to.
  EXPECT_TRUE(testenv::Eventually([&] { return IsDirectory(dir + "/sorbin"); }, kStartTimeout));
  kill(child, SIGTERM);
  int status = 0;
  std::string stuck;
  ASSERT_TRUE(testenv::WaitForChild(child, kEndTimeout, &status, &stuck)) << stuck;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const char* sub : {"log", "books", "cache", "fldcache", "sorbin"}) EXPECT_TRUE(IsDirectory(dir + "/" + sub)) << sub;
  EXPECT_FALSE(FileExists(dir + "/log/$$$tmp$$.042"));
  for (const char* name : killedCopies) EXPECT_FALSE(FileExists(dir + "/" + name)) << name;
  EXPECT_TRUE(FileExists(dir + "/log/.notes.backup"));
  // The orderly close stored the toolbar's place.
  EXPECT_NE(ReadFile(dir + "/lumivane.ini").find("XPOS"), std::string::npos);
}

}  // namespace
