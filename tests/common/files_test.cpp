#include "files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "test_env.h"

namespace {

using testenv::WriteFile;

TEST(FileReadable, OnlyFilesThatOpen) {
  testenv::TempDir dir;
  WriteFile(dir.file("a.txt"), "x");
  EXPECT_EQ(FileReadable(dir.file("a.txt").c_str()), 1u);
  EXPECT_EQ(FileReadable(dir.file("missing").c_str()), 0u);
  EXPECT_EQ(FileReadable(dir.path().c_str()), 0u);
}

TEST(ChangeToDirectory, DriveLettersAreIgnored) {
  testenv::TempDir dir;
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0777), 0);
  char here[4096];
  EXPECT_EQ(ChangeToDirectory(("d:" + dir.file("sub")).c_str()), 1u);
  EXPECT_STREQ(getcwd(here, sizeof here), dir.file("sub").c_str());
  EXPECT_EQ(ChangeToDirectory(dir.path().c_str()), 1u);
  EXPECT_STREQ(getcwd(here, sizeof here), dir.path().c_str());
  EXPECT_EQ(ChangeToDirectory("C:"), 1u);
  EXPECT_STREQ(getcwd(here, sizeof here), dir.path().c_str());
  EXPECT_EQ(ChangeToDirectory(("c:" + dir.file("missing")).c_str()), 0u);
  EXPECT_EQ(chdir(saved), 0);
}

class FindProgramFileTest : public ::testing::Test {
 protected:
  FindProgramFileTest() {
    mkdir(dir_.file("prog").c_str(), 0777);
    mkdir(dir_.file("bin").c_str(), 0777);
    WriteFile(dir_.file("prog/netscape.exe"), "");
    WriteFile(dir_.file("bin/explore.exe"), "");
    WriteFile(dir_.file("elsewhere.exe"), "");
    mkdir(dir_.file("prog/adir.exe").c_str(), 0777);
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", ("/nonexistent:" + dir_.file("bin")).c_str(), 1);
  }
  ~FindProgramFileTest() override { setenv("PATH", savedPath_.c_str(), 1); }

  std::string Find(const std::string& command, ULONG expected) {
    char result[512] = "unchanged";
    EXPECT_EQ(FindProgramFile(result, command.c_str(), dir_.file("prog").c_str()), expected) << command;
    return result;
  }

  testenv::TempDir dir_;
  std::string savedPath_;
};

TEST_F(FindProgramFileTest, PathThenDirectoryThenPath) {
  EXPECT_EQ(Find("  " + dir_.file("elsewhere.exe") + " -q -t 4", 1), dir_.file("elsewhere.exe"));
  EXPECT_EQ(Find("netscape.exe -x", 1), dir_.file("prog/netscape.exe"));
  EXPECT_EQ(Find("explore.exe", 1), dir_.file("bin/explore.exe"));
  // A path that does not exist goes on with the directory and PATH steps.
  EXPECT_EQ(Find(dir_.file("nowhere/explore.exe"), 0), "unchanged");
  EXPECT_EQ(Find("NETSCAPE.EXE", 0), "unchanged");  // names are exact
  EXPECT_EQ(Find("adir.exe", 0), "unchanged");      // a directory is no program file
  EXPECT_EQ(Find("", 0), "unchanged");
}

TEST_F(FindProgramFileTest, ResultMayBeTheCommandBuffer) {
  char buffer[512] = "netscape.exe -q";
  ASSERT_EQ(FindProgramFile(buffer, buffer, dir_.file("prog").c_str()), 1u);
  EXPECT_EQ(std::string(buffer), dir_.file("prog/netscape.exe"));
}

TEST_F(FindProgramFileTest, AJoinedPathBeyondItsBufferIsNotLookedFor) {
  std::string deep = dir_.path() + "/" + std::string(200, 'd');
  mkdir(deep.c_str(), 0777);
  WriteFile(deep + "/deep.exe", "");
  char result[512] = "unchanged";
  EXPECT_EQ(FindProgramFile(result, "deep.exe", deep.c_str()), 0u);
  EXPECT_STREQ(result, "unchanged");
}

}  // namespace
