// Finding a file along a list of directories; the system values.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "gtest/gtest.h"
#include "pmdos.h"
#include "test_env.h"

namespace {

using testenv::TempDir;
using testenv::WriteFile;

TEST(DosSearchPath, SearchesTheListInOrder) {
  TempDir dir;
  mkdir(dir.file("a").c_str(), 0755);
  mkdir(dir.file("b").c_str(), 0755);
  mkdir(dir.file("b/netscape.exe.d").c_str(), 0755);
  WriteFile(dir.file("b/netscape.exe"), "b");
  WriteFile(dir.file("a/explore.exe"), "a");
  WriteFile(dir.file("b/explore.exe"), "b");
  const std::string list = dir.file("missing") + ":" + dir.file("a") + ":" + dir.file("b") + "/";
  setenv("LUMIVANE_TEST_PATH", list.c_str(), 1);
  struct Row {
    ULONG flags;
    const char* listOrName;
    const char* file;
    APIRET expected;
    std::string found;
  } rows[] = {
      {SEARCH_PATH, list.c_str(), "explore.exe", NO_ERROR, dir.file("a/explore.exe")},
      {SEARCH_PATH, list.c_str(), "netscape.exe", NO_ERROR, dir.file("b/netscape.exe")},
      {SEARCH_ENVIRONMENT, "LUMIVANE_TEST_PATH", "netscape.exe", NO_ERROR, dir.file("b/netscape.exe")},
      {SEARCH_PATH, list.c_str(), "netscape.exe.d", ERROR_FILE_NOT_FOUND, ""},  // a directory
      {SEARCH_PATH, list.c_str(), "nowhere.exe", ERROR_FILE_NOT_FOUND, ""},
      {SEARCH_ENVIRONMENT, "LUMIVANE_NO_SUCH_VARIABLE", "explore.exe", ERROR_ENVVAR_NOT_FOUND, ""},
  };
  for (const auto& r : rows) {
    char buf[300] = "";
    EXPECT_EQ(DosSearchPath(r.flags, r.listOrName, r.file, reinterpret_cast<PBYTE>(buf), sizeof buf), r.expected) << r.file;
    if (r.expected == NO_ERROR) {
      EXPECT_EQ(std::string(buf), r.found) << r.file;
    }
  }
  char small[10];
  EXPECT_EQ(DosSearchPath(SEARCH_PATH, list.c_str(), "explore.exe", reinterpret_cast<PBYTE>(small), sizeof small),
            ERROR_BUFFER_OVERFLOW);
  unsetenv("LUMIVANE_TEST_PATH");
}

TEST(DosSearchPath, CurrentDirectoryComesFirstAndGivesAFullPath) {
  TempDir dir;
  mkdir(dir.file("other").c_str(), 0755);
  WriteFile(dir.file("prog.exe"), "here");
  WriteFile(dir.file("other/prog.exe"), "there");
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  char buf[300];
  APIRET first = DosSearchPath(SEARCH_CUR_DIRECTORY, "other", "prog.exe", reinterpret_cast<PBYTE>(buf), sizeof buf);
  std::string withCurrent = buf;
  APIRET second = DosSearchPath(SEARCH_PATH, "other", "prog.exe", reinterpret_cast<PBYTE>(buf), sizeof buf);
  std::string withoutCurrent = buf;
  ASSERT_EQ(chdir(old), 0);
  char real[4096];
  ASSERT_TRUE(realpath(dir.path().c_str(), real));
  EXPECT_EQ(first, NO_ERROR);
  EXPECT_EQ(second, NO_ERROR);
  EXPECT_EQ(withCurrent, std::string(real) + "/prog.exe");
  EXPECT_EQ(withoutCurrent, std::string(real) + "/other/prog.exe");
}

}  // namespace
