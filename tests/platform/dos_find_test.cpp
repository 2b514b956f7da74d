// Directory searches: wildcards without regard to case, attributes, several entries
// per call, the search handles.
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "pmdos.h"
#include "test_env.h"

namespace {

using testenv::TempDir;
using testenv::WriteFile;

// Every name a search finds, one entry per call, through a handle of its own.
std::set<std::string> FindAll(const std::string& fileSpec, ULONG attr, APIRET* first = nullptr) {
  std::set<std::string> names;
  HDIR hdir = HDIR_CREATE;
  FILEFINDBUF3 buf;
  ULONG count = 1;
  APIRET rc = DosFindFirst(fileSpec.c_str(), &hdir, attr, &buf, sizeof buf, &count, FIL_STANDARD);
  if (first) *first = rc;
  if (rc != NO_ERROR) return names;
  do {
    EXPECT_EQ(count, 1u);
    names.insert(buf.achName);
    count = 1;
  } while (DosFindNext(hdir, &buf, sizeof buf, &count) == NO_ERROR);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
  return names;
}

class DosFind : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"MAR1997.LOG", "apr1997.log", "MAINLOG.FIL", "notes", ".hidden", "$$$tmp$$.000", "$$$tmp$$.012"})
      WriteFile(dir.file(name), "x");
    mkdir(dir.file("Sub.Log").c_str(), 0755);
  }
  std::string SearchPath(const std::string& pattern) { return dir.path() + "/" + pattern; }
  TempDir dir;
};

TEST_F(DosFind, WildcardsMatchWithoutRegardToCase) {
  using Names = std::set<std::string>;
  struct Row {
    const char* pattern;
    Names expected;
  } rows[] = {
      {"*.log", {"MAR1997.LOG", "apr1997.log"}},
      {"*.LOG", {"MAR1997.LOG", "apr1997.log"}},
      {"???1997.LoG", {"MAR1997.LOG", "apr1997.log"}},
      {"mainlog.fil", {"MAINLOG.FIL"}},
      {"*.*", {"MAR1997.LOG", "apr1997.log", "MAINLOG.FIL", "notes", "$$$tmp$$.000", "$$$tmp$$.012"}},
      {"*", {"MAR1997.LOG", "apr1997.log", "MAINLOG.FIL", "notes", "$$$tmp$$.000", "$$$tmp$$.012"}},
      {"$$$tmp$$.*", {"$$$tmp$$.000", "$$$tmp$$.012"}},
      {"*1997*", {"MAR1997.LOG", "apr1997.log"}},
      {"n?tes", {"notes"}},
  };
  for (const auto& r : rows) EXPECT_EQ(FindAll(SearchPath(r.pattern), FILE_NORMAL), r.expected) << r.pattern;
}

TEST_F(DosFind, DirectoriesAndDotFilesOnlyWhenAskedFor) {
  struct Row {
    ULONG attr;
    bool dotFile, directory;
  } rows[] = {
      {FILE_NORMAL, false, false},
      {FILE_HIDDEN, true, false},
      {FILE_SYSTEM, true, false},
      {FILE_DIRECTORY, false, true},
      {FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY, true, true},
      {MUST_HAVE_DIRECTORY | FILE_DIRECTORY, false, true},
  };
  for (const auto& r : rows) {
    auto names = FindAll(SearchPath("*"), r.attr);
    EXPECT_EQ(names.count(".hidden"), r.dotFile ? 1u : 0u) << r.attr;
    EXPECT_EQ(names.count("Sub.Log"), r.directory ? 1u : 0u) << r.attr;
    EXPECT_EQ(names.count("."), 0u);
    EXPECT_EQ(names.count(".."), 0u);
  }
  EXPECT_EQ(FindAll(SearchPath("*"), MUST_HAVE_DIRECTORY | FILE_DIRECTORY), std::set<std::string>{"Sub.Log"});
}

TEST_F(DosFind, EntryCarriesSizeAttributesAndDate) {
  WriteFile(dir.file("SIZED.TXT"), std::string(1234, 'a'));
  chmod(dir.file("SIZED.TXT").c_str(), 0444);
  HDIR hdir = HDIR_SYSTEM;
  FILEFINDBUF3 buf;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst(SearchPath("sized.txt").c_str(), &hdir, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_STREQ(buf.achName, "SIZED.TXT");
  EXPECT_EQ(buf.cchName, 9);
  EXPECT_EQ(buf.cbFile, 1234u);
  EXPECT_EQ(buf.attrFile & FILE_READONLY, FILE_READONLY);
  EXPECT_GE(buf.fdateLastWrite.year + 1980, 2020);
  EXPECT_GE(buf.fdateLastWrite.month, 1);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);

  count = 1;
  ASSERT_EQ(DosFindFirst(SearchPath("Sub.Log").c_str(), &hdir, FILE_DIRECTORY, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(buf.attrFile, FILE_DIRECTORY);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

TEST_F(DosFind, SeveralEntriesPerCallWhenTheBufferHoldsThem) {
  std::vector<char> buffer(4096);
  HDIR hdir = HDIR_CREATE;
  ULONG count = 10;
  ASSERT_EQ(DosFindFirst(SearchPath("*.*").c_str(), &hdir, FILE_NORMAL, buffer.data(), buffer.size(), &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(count, 6u);
  std::set<std::string> names;
  auto* entry = reinterpret_cast<FILEFINDBUF3*>(buffer.data());
  for (ULONG i = 0; i < count; ++i) {
    names.insert(entry->achName);
    if (i + 1 < count) {
      ASSERT_NE(entry->oNextEntryOffset, 0u);
    } else {
      EXPECT_EQ(entry->oNextEntryOffset, 0u);
    }
    entry = reinterpret_cast<FILEFINDBUF3*>(reinterpret_cast<char*>(entry) + entry->oNextEntryOffset);
  }
  EXPECT_EQ(names.size(), 6u);
  count = 10;
  EXPECT_EQ(DosFindNext(hdir, buffer.data(), buffer.size(), &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

TEST_F(DosFind, ErrorsForMissingPlacesNoMatchesAndBadHandles) {
  APIRET rc = NO_ERROR;
  FindAll(dir.path() + "/missing/*.*", FILE_NORMAL, &rc);
  EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
  FindAll(SearchPath("*.xyz"), FILE_NORMAL, &rc);
  EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
  FindAll(SearchPath("absent.txt"), FILE_NORMAL, &rc);
  EXPECT_EQ(rc, ERROR_NO_MORE_FILES);

  FILEFINDBUF3 buf;
  ULONG count = 1;
  HDIR hdir = HDIR_CREATE;
  EXPECT_EQ(DosFindFirst(SearchPath("*").c_str(), &hdir, FILE_NORMAL, &buf, 10, &count, FIL_STANDARD), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosFindFirst(SearchPath("*").c_str(), &hdir, FILE_NORMAL, &buf, sizeof buf, &count, 7), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosFindNext(0x7777, &buf, sizeof buf, &count), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFindClose(0x7777), ERROR_INVALID_HANDLE);
}

TEST_F(DosFind, SystemHandleRestartsItsSearch) {
  FILEFINDBUF3 buf;
  ULONG count = 1;
  HDIR hdir = HDIR_SYSTEM;
  ASSERT_EQ(DosFindFirst(SearchPath("*.log").c_str(), &hdir, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
  ASSERT_EQ(DosFindFirst(SearchPath("notes").c_str(), &hdir, FILE_NORMAL, &buf, sizeof buf, &count, FIL_STANDARD), NO_ERROR);
  EXPECT_EQ(hdir, HDIR_SYSTEM);
  EXPECT_EQ(DosFindNext(hdir, &buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
}

}  // namespace
