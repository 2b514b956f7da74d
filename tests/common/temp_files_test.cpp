#include "temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "test_env.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::WriteFile;

std::string TempName(const std::string& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/$$$tmp$$.%03d", n);
  return dir + name;
}

TEST(MakeTempFileName, TakesTheFirstFreeNameAndCreatesIt) {
  testenv::TempDir dir;
  for (int n = 0; n <= 4; ++n) WriteFile(TempName(dir.path(), n), "busy");
  char path[kTempPathSize];
  ASSERT_EQ(MakeTempFileName(path, dir.path().c_str()), 1u);
  EXPECT_EQ(path, TempName(dir.path(), 5));
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(ReadFile(TempName(dir.path(), 0)), "busy");
}

TEST(MakeTempFileName, NeverTakesOverALink) {
  testenv::TempDir dir;
  std::string target = dir.file("elsewhere");
  ASSERT_EQ(symlink(target.c_str(), TempName(dir.path(), 0).c_str()), 0);  // dangling
  char path[kTempPathSize];
  ASSERT_EQ(MakeTempFileName(path, dir.path().c_str()), 1u);
  EXPECT_EQ(path, TempName(dir.path(), 1));
  EXPECT_FALSE(FileExists(target));
}

TEST(MakeTempFileName, AllNamesTakenCreatesNothing) {
  testenv::TempDir dir;
  for (int n = 0; n <= 999; ++n) WriteFile(TempName(dir.path(), n), "busy");
  char path[kTempPathSize];
  EXPECT_EQ(MakeTempFileName(path, dir.path().c_str()), 0u);
  EXPECT_EQ(path, TempName(dir.path(), 999));
  EXPECT_EQ(ReadFile(path), "busy");

  char missing[kTempPathSize];
  EXPECT_EQ(MakeTempFileName(missing, dir.file("no-such-dir").c_str()), 0u);
}

TEST(DeleteTempFiles, DeletesOnlyTemporaryFiles) {
  testenv::TempDir dir;
  for (int n : {0, 7, 999}) WriteFile(TempName(dir.path(), n), "x");
  WriteFile(dir.file("MAINLOG.FIL"), "keep");
  WriteFile(dir.file("tmp.000"), "keep");
  DeleteTempFiles(dir.path().c_str());
  for (int n : {0, 7, 999}) EXPECT_FALSE(FileExists(TempName(dir.path(), n)));
  EXPECT_TRUE(FileExists(dir.file("MAINLOG.FIL")));
  EXPECT_TRUE(FileExists(dir.file("tmp.000")));
  DeleteTempFiles(dir.file("missing").c_str());  // nothing to do, no failure
}

}  // namespace
