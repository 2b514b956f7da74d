// Copy (atomic replace, append, failures half way), delete, directories.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A replace killed half way leaves its copy beside the whole old target; the
// clean-up at the next start deletes it, but never the copy of a writer that may
// still be at work, nor a file that is no copy.
TEST(PmDeleteStaleCopies, DeletesTheCopiesOfWritersThatAreGone) {
  TempDir dir;
  const std::string src = dir.file("src"), dst = dir.file("MAINLOG.FIL");
  WriteFile(src, "new");
  WriteFile(dst, "old");
  for (int point : {1, 2}) {  // the copy made, the copy written and synced
    EXPECT_EQ(testenv::RunKilledAtCrashPoint(point, [&] { DosCopy(src.c_str(), dst.c_str(), DCPY_EXISTING); }), -1);
  }
  EXPECT_EQ(ReadFile(dst), "old");
  std::vector<std::string> killed;
  for (const std::string& name : Names(dir.path())) {
    if (name.rfind(".MAINLOG.FIL.", 0) == 0) killed.push_back(name);
  }
  ASSERT_EQ(killed.size(), 2u);
  EXPECT_EQ(ReadFile(dir.file(killed[0])) + ReadFile(dir.file(killed[1])), "new");

  // Just made by this process: its writer may not have locked it yet.
  PmDeleteStaleCopies(dir.path().c_str(), "*");
  EXPECT_EQ(Names(dir.path()).size(), 4u);

  const std::string live = dir.file(".MAINLOG.FIL.Live01");
  WriteFile(live, "being written");
  int liveFd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  const char* others[] = {".notes.backup", ".MAINLOG.FIL.abcde", ".MAINLOG.FIL.abc-ef", "MAINLOG.FIL.abcdef",
                          ".other.Abc123"};
  for (const char* name : others) WriteFile(dir.file(name), "mine");
  for (const std::string& name : Names(dir.path())) testenv::Backdate(dir.file(name));

  PmDeleteStaleCopies(dir.path().c_str(), "mainlog.fil");
  std::vector<std::string> kept = {".MAINLOG.FIL.Live01", ".MAINLOG.FIL.abc-ef", ".MAINLOG.FIL.abcde",
                                   ".notes.backup",       ".other.Abc123",       "MAINLOG.FIL",
                                   "MAINLOG.FIL.abcdef",  "src"};
  EXPECT_EQ(Names(dir.path()), kept);
  // Of the form of a copy of "notes" and of "other": the name pattern keeps them.
  PmDeleteStaleCopies(dir.path().c_str(), "*");
  kept.erase(kept.begin() + 3, kept.begin() + 5);
  EXPECT_EQ(Names(dir.path()), kept);
  close(liveFd);  // its writer is gone
  PmDeleteStaleCopies(dir.path().c_str(), "*");
  kept.erase(kept.begin());
  EXPECT_EQ(Names(dir.path()), kept);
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

TEST(DosDir, CreateOnceAndOnlyInAFolderThatIsThere) {
  TempDir dir;
  const std::string log = dir.file("log");
  EXPECT_EQ(DosCreateDir(log.c_str(), nullptr), NO_ERROR);
  EXPECT_EQ(DosCreateDir(log.c_str(), nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCreateDir(dir.file("a/b").c_str(), nullptr), ERROR_PATH_NOT_FOUND);
}

}  // namespace
