// Copy (atomic replace, append, failures half way), delete, directories.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pmdos.h"
#include "test_env.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::TempDir;
using testenv::WriteFile;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes every write beyond `bytes` of any file fail (EFBIG), as a full disk would,
// for the scope's life.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_;
};

TEST(DosCopy, ReplacesCreatesAndAppends) {
  TempDir dir;
  const std::string src = dir.file("src"), dst = dir.file("dst");
  WriteFile(src, "new\r\n");
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), 0), NO_ERROR);
  EXPECT_EQ(ReadFile(dst), "new\r\n");
  WriteFile(dst, "old");
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), 0), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadFile(dst), "old");
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(ReadFile(dst), "new\r\n");
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), DCPY_APPEND), NO_ERROR);
  EXPECT_EQ(ReadFile(dst), "new\r\nnew\r\n");
  EXPECT_EQ(DosCopy(src.c_str(), dir.file("fresh").c_str(), DCPY_APPEND), NO_ERROR);
  EXPECT_EQ(ReadFile(dir.file("fresh")), "new\r\n");
  EXPECT_EQ(DosCopy(dst.c_str(), dst.c_str(), DCPY_APPEND), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"dst", "fresh", "src"}));
}

TEST(DosCopy, ReportsMissingSourcesAndPlaces) {
  TempDir dir;
  WriteFile(dir.file("src"), "x");
  mkdir(dir.file("sub").c_str(), 0755);
  struct Row {
    std::string from, to;
    ULONG options;
    APIRET expected;
  } rows[] = {
      {dir.file("missing"), dir.file("dst"), 0, ERROR_FILE_NOT_FOUND},
      {dir.file("nodir/missing"), dir.file("dst"), 0, ERROR_PATH_NOT_FOUND},
      {dir.file("src"), dir.file("nodir/dst"), DCPY_EXISTING, ERROR_PATH_NOT_FOUND},
      {dir.file("src"), dir.file("sub"), DCPY_EXISTING, ERROR_ACCESS_DENIED},
      {dir.file("sub"), dir.file("dst"), 0, ERROR_ACCESS_DENIED},
  };
  for (const auto& r : rows) EXPECT_EQ(DosCopy(r.from.c_str(), r.to.c_str(), r.options), r.expected) << r.from << " " << r.to;
  EXPECT_FALSE(FileExists(dir.file("dst")));
}

TEST(DosCopy, FailureHalfWayLeavesTheOldTargetWholeAndNoTemporaryFile) {
  TempDir dir;
  const std::string src = dir.file("big"), dst = dir.file("MAINLOG.FIL");
  WriteFile(src, std::string(5000, 'n'));
  WriteFile(dst, "old line\r\n");
  APIRET replace, append;
  {
    FileSizeLimit limit(1000);
    replace = DosCopy(src.c_str(), dst.c_str(), DCPY_EXISTING);
    append = DosCopy(src.c_str(), dst.c_str(), DCPY_APPEND);
  }
  EXPECT_EQ(replace, ERROR_DISK_FULL);
  EXPECT_EQ(append, ERROR_DISK_FULL);
  EXPECT_EQ(ReadFile(dst), "old line\r\n");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"MAINLOG.FIL", "big"}));
}

TEST(DosCopy, ReadOnlyTargetIsRefusedAndReplacementKeepsTheTargetsMode) {
  TempDir dir;
  const std::string src = dir.file("src"), dst = dir.file("dst");
  WriteFile(src, "new");
  WriteFile(dst, "old");
  chmod(src.c_str(), 0600);
  chmod(dst.c_str(), 0640);
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), DCPY_EXISTING), NO_ERROR);
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  chmod(dst.c_str(), 0444);
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), DCPY_EXISTING), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy(src.c_str(), dst.c_str(), DCPY_APPEND), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(dst), "new");
}

TEST(DosDelete, ReadOnlyNeedsForceDelete) {
  TempDir dir;
  const std::string file = dir.file("$$$tmp$$.000");
  WriteFile(file, "x");
  chmod(file.c_str(), 0444);
  EXPECT_EQ(DosDelete(file.c_str()), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FileExists(file));
  EXPECT_EQ(DosForceDelete(file.c_str()), NO_ERROR);
  EXPECT_FALSE(FileExists(file));
  struct Row {
    std::string path;
    APIRET expected;
  } rows[] = {
      {file, ERROR_FILE_NOT_FOUND},
      {dir.file("nodir/file"), ERROR_PATH_NOT_FOUND},
      {dir.path(), ERROR_ACCESS_DENIED},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DosDelete(r.path.c_str()), r.expected) << r.path;
    EXPECT_EQ(DosForceDelete(r.path.c_str()), r.expected) << r.path;
  }
}

TEST(DosDir, CreateAndDelete) {
  TempDir dir;
  const std::string log = dir.file("log");
  EXPECT_EQ(DosCreateDir(log.c_str(), nullptr), NO_ERROR);
  EXPECT_EQ(DosCreateDir(log.c_str(), nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCreateDir(dir.file("a/b").c_str(), nullptr), ERROR_PATH_NOT_FOUND);
  WriteFile(log + "/MAINLOG.FIL", "x");
  EXPECT_EQ(DosDeleteDir(log.c_str()), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosDelete((log + "/MAINLOG.FIL").c_str()), NO_ERROR);
  EXPECT_EQ(DosDeleteDir(log.c_str()), NO_ERROR);
  EXPECT_EQ(DosDeleteDir(log.c_str()), ERROR_PATH_NOT_FOUND);
}

}  // namespace
