#include "site_totals.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "pmwin.h"
#include "program_fixture.h"
#include "site_log.h"
#include "site_text.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;
using testenv::WriteFile;

std::string Line(const char* date, const char* time, const char* site) {
  return std::string(date) + "\x04" + time + "\x04" + site + "\x04\r\n";
}
std::string Total(const char* date, const char* time, const char* site, int count) {
  return std::string(date) + "\x04" + time + "\x04" + site + "\x04" + std::to_string(count) + "\x04\r\n";
}

class SiteTotalsTest : public ::testing::Test {
 protected:
  SiteTotalsTest() { dir_.SetTime(testenv::MakeTime(1997, 5, 20, 10, 0)); }
  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
};

TEST_F(SiteTotalsTest, FoldsTheLogIntoTheTotalsAndDeletesIt) {
  WriteFile(SigSitesTotPath, Total("04/02/97", "09:00am", "Known", 5) + Total("03/01/97", "01:00pm", "dup", 1) +
                                 Total("03/02/97", "01:00pm", "dup", 7) + Total("01/31/97", "11:00pm", "old", 9) +
                                 Total("02/01/97", "12:00am", "edge", 2));
  WriteFile(SigSitesLogPath, Line("05/01/97", "10:00am", "new") + Line("05/02/97", "11:00am", "known") +
                                 Line("05/03/97", "01:00pm", "other") + Line("05/04/97", "02:00pm", "new") +
                                 Line("05/05/97", "03:00pm", "DUP"));
  ASSERT_EQ(TotalSites(nullptr), 1u);
  // Known sites first in file order (a site named twice keeps both lines, accesses
  // go to the first), then new sites in order of first access; sites last seen
  // before February (four months back from May) are gone.
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/02/97", "11:00am", "Known", 6) +
                                           Total("05/05/97", "03:00pm", "dup", 2) +
                                           Total("03/02/97", "01:00pm", "dup", 7) +
                                           Total("02/01/97", "12:00am", "edge", 2) +
                                           Total("05/04/97", "02:00pm", "new", 2) +
                                           Total("05/03/97", "01:00pm", "other", 1));
  EXPECT_FALSE(FileExists(SigSitesLogPath));
  EXPECT_TRUE(boxes_.texts().empty());
  EXPECT_FALSE(FileExists(dir_.log("$$$tmp$$.000")));
}

TEST_F(SiteTotalsTest, ACountAtTheTopOfItsRangeStaysThere) {
  WriteFile(SigSitesTotPath, Total("05/01/97", "09:00am", "busy", 2147483647));
  WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "busy"));
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/02/97", "10:00am", "busy", 2147483647));
}

TEST_F(SiteTotalsTest, WithoutALogTheTotalsStillLoseOldSites) {
  WriteFile(SigSitesTotPath, Total("12/01/96", "09:00am", "gone", 5) + Total("05/01/97", "09:00am", "stays", 3));
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/01/97", "09:00am", "stays", 3));
}

TEST_F(SiteTotalsTest, NothingToTotalWritesNothing) {
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_FALSE(FileExists(SigSitesTotPath));
  WriteFile(SigSitesLogPath, "");
  WriteFile(SigSitesTotPath, "");
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_TRUE(FileExists(SigSitesLogPath));
  EXPECT_EQ(ReadFile(SigSitesTotPath), "");
}

TEST_F(SiteTotalsTest, AFailingCopyKeepsTheLog) {
  std::string totals = Total("05/01/97", "09:00am", "a", 1);
  WriteFile(SigSitesTotPath, totals);
  ASSERT_EQ(chmod(SigSitesTotPath, 0444), 0);
  WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "a"));
  EXPECT_EQ(TotalSites(nullptr), 0u);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0], "Error(5) updating the Significant Sites\"Totals\" file (" +
                                   std::string(SigSitesTotPath) + ") with temp file (" + dir_.log("$$$tmp$$.000") +
                                   ").");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(ReadFile(SigSitesTotPath), totals);
  EXPECT_TRUE(FileExists(SigSitesLogPath));
  EXPECT_FALSE(FileExists(dir_.log("$$$tmp$$.000")));
}

TEST_F(SiteTotalsTest, AFailingWriteKeepsTheTotalsAndTheLog) {
  std::string totals = Total("05/01/97", "09:00am", "a", 1);
  WriteFile(SigSitesTotPath, totals);
  std::string log;
  for (int i = 0; i < 50; ++i) log += Line("05/02/97", "10:00am", ("site" + std::to_string(i)).c_str());
  WriteFile(SigSitesLogPath, log);
  {
    testenv::FileSizeLimit full(300);
    EXPECT_EQ(TotalSites(nullptr), 0u);
  }
  ASSERT_EQ(boxes_.texts().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0], "Error writing to temp file (" + dir_.log("$$$tmp$$.000") +
                                   ") while updating the significant site totals.");
  EXPECT_EQ(ReadFile(SigSitesTotPath), totals);
  EXPECT_EQ(ReadFile(SigSitesLogPath), log);
  EXPECT_FALSE(FileExists(dir_.log("$$$tmp$$.000")));
}

// A file that is there but cannot be read is no missing file: totalling it as empty
// would drop every total, or delete accesses never counted. A link that cannot be
// followed stands for it here (root reads every file whatever its mode).
TEST_F(SiteTotalsTest, AFileThatCannotBeReadStopsTheRun) {
  const std::string totals = Total("05/01/97", "09:00am", "a", 1);
  const std::string log = Line("05/02/97", "10:00am", "b");
  struct Case {
    const char* unreadable;
    const char* message;
  } cases[] = {{SigSitesTotPath, "Error opening the significant site \"Totals\" file ("},
               {SigSitesLogPath, "Error opening the significant site \"Log\" file ("}};
  for (const Case& c : cases) {
    testenv::MessageBoxRecorder boxes;
    WriteFile(SigSitesTotPath, totals);
    WriteFile(SigSitesLogPath, log);
    ASSERT_EQ(std::remove(c.unreadable), 0);
    ASSERT_EQ(symlink(c.unreadable, c.unreadable), 0);  // a loop: every open fails
    EXPECT_EQ(TotalSites(nullptr), 0u);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], c.message + std::string(c.unreadable) + ").");
    EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ERROR);
    EXPECT_EQ(ReadFile(SigSitesTotPath), c.unreadable == SigSitesTotPath ? "" : totals);
    EXPECT_EQ(ReadFile(SigSitesLogPath), c.unreadable == SigSitesLogPath ? "" : log);
    struct stat link;
    EXPECT_EQ(lstat(c.unreadable, &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(std::remove(c.unreadable), 0);
  }
}

// A file that opens but cannot be read (here a directory) stops the run as well:
// what was read of it is not all it holds.
TEST_F(SiteTotalsTest, AFileThatCannotBeReadToItsEndStopsTheRun) {
  const std::string totals = Total("05/01/97", "09:00am", "a", 1);
  const std::string log = Line("05/02/97", "10:00am", "b");
  const std::string aside = std::string(SigSitesLogPath) + ".counting";
  struct Case {
    const char* directory;
    std::string message;
  } cases[] = {{SigSitesTotPath, "Error reading the significant site \"Totals\" file (" + std::string(SigSitesTotPath) + ")."},
               {SigSitesLogPath, "Error reading the significant site \"Log\" file (" + aside + ")."}};
  for (const Case& c : cases) {
    testenv::MessageBoxRecorder boxes;
    WriteFile(SigSitesTotPath, totals);
    WriteFile(SigSitesLogPath, log);
    ASSERT_EQ(std::remove(c.directory), 0);
    ASSERT_EQ(mkdir(c.directory, 0755), 0);
    EXPECT_EQ(TotalSites(nullptr), 0u);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{c.message});
    if (c.directory != SigSitesTotPath) {
      EXPECT_EQ(ReadFile(SigSitesTotPath), totals);
    } else {
      EXPECT_EQ(ReadFile(SigSitesLogPath), log);
    }
    struct stat st;
    ASSERT_EQ(stat(c.directory, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(FileExists(aside));
    ASSERT_EQ(rmdir(c.directory), 0);
  }
}

// A log longer than one block of reading, its site in changing letter case, a line
// whose text ends at a NUL and a last line without its line end: every access is
// counted to the first record of its site.
TEST_F(SiteTotalsTest, EveryLineOfALongLogCountsToItsSiteWhateverTheCase) {
  WriteFile(SigSitesTotPath, Total("05/01/97", "09:00am", "Known", 5));
  const char* const cases[] = {"known", "KNOWN", "kNoWn", "Fresh", "fresh", "FRESH"};
  std::string log;
  int known = 0, fresh = 0;
  for (int i = 0; i < 60000; ++i) {
    const char* site = cases[i % 6];
    (i % 6 < 3 ? known : fresh)++;
    log += Line("05/02/97", i % 2 ? "10:00am" : "11:00am", site);
  }
  ASSERT_GT(log.size(), size_t{1} << 20);  // more than one block of reading
  static const char nul[] = "05/03/97\x04" "01:00pm\x04" "fresh\0junk\x04\r\n";
  log += std::string(nul, sizeof nul - 1);
  log += "05/04/97\x04" "02:00pm\x04" "KNOWN\x04";
  fresh++;
  known++;
  WriteFile(SigSitesLogPath, log);
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath),
            Total("05/04/97", "02:00pm", "Known", 5 + known) + Total("05/03/97", "01:00pm", "Fresh", fresh));
}

TEST_F(SiteTotalsTest, AllTemporaryNamesTakenKeepsTheLog) {
  for (int n = 0; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "$$$tmp$$.%03d", n);
    WriteFile(dir_.log(name), "taken");
  }
  WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "a"));
  EXPECT_EQ(TotalSites(nullptr), 0u);
  ASSERT_EQ(boxes_.texts().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0],
            "Error opening temp file (" + dir_.log("$$$tmp$$.999") + ") while totaling the significant sites.");
  EXPECT_TRUE(FileExists(SigSitesLogPath));
  EXPECT_EQ(ReadFile(dir_.log("$$$tmp$$.999")), "taken");
}

// A run killed at any of its steps, with the next start's run after it: every
// access is counted once. The killed run had two accesses in the totals and three
// in the log; one more is appended after the kill.
TEST_F(SiteTotalsTest, ARunKilledAtAnyStepLeavesEveryAccessCountedOnce) {
  const std::string aside = std::string(SigSitesLogPath) + ".counting", next = std::string(SigSitesTotPath) + ".next";
  auto prepare = [&] {
    for (const std::string& path : {aside, next}) std::remove(path.c_str());
    WriteFile(SigSitesTotPath, Total("05/01/97", "09:00am", "a", 2) + Total("05/01/97", "09:00am", "b", 1));
    WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "a") + Line("05/03/97", "10:00am", "a") +
                                   Line("05/04/97", "10:00am", "a"));
  };
  prepare();
  // Moved aside, the next totals' copy made, written and renamed, the same for the
  // totals, the aside log deleted.
  const int points = testenv::RunKilledAtCrashPoint(0, [] { TotalSites(nullptr); });
  ASSERT_EQ(points, 8);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/04/97", "10:00am", "a", 5) + Total("05/01/97", "09:00am", "b", 1));
  for (int point = 1; point <= points; ++point) {
    prepare();
    ASSERT_EQ(testenv::RunKilledAtCrashPoint(point, [] { TotalSites(nullptr); }), -1) << point;
    AppendSiteAccess("http://a/", "05/20/97", "11:00am");
    ASSERT_EQ(TotalSites(nullptr), 1u) << point;
    EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/20/97", "11:00am", "a", 6) + Total("05/01/97", "09:00am", "b", 1))
        << point;
    for (const std::string& path : {std::string(SigSitesLogPath), aside, next}) EXPECT_FALSE(FileExists(path)) << point;
  }
  EXPECT_TRUE(boxes_.texts().empty());
}

// The aside log of a killed run is counted before the log, and both stay when the
// totals cannot be replaced.
TEST_F(SiteTotalsTest, AnAsideLogIsCountedFirstOrKeptWithTheLog) {
  const std::string aside = std::string(SigSitesLogPath) + ".counting";
  WriteFile(aside, Line("05/02/97", "10:00am", "a"));
  WriteFile(SigSitesLogPath, Line("05/03/97", "10:00am", "b"));
  WriteFile(SigSitesTotPath, "");
  ASSERT_EQ(chmod(SigSitesTotPath, 0444), 0);
  EXPECT_EQ(TotalSites(nullptr), 0u);
  EXPECT_EQ(ReadFile(aside), Line("05/02/97", "10:00am", "a"));
  EXPECT_EQ(ReadFile(SigSitesLogPath), Line("05/03/97", "10:00am", "b"));
  ASSERT_EQ(chmod(SigSitesTotPath, 0644), 0);
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/02/97", "10:00am", "a", 1) + Total("05/03/97", "10:00am", "b", 1));
  EXPECT_FALSE(FileExists(aside));
  EXPECT_FALSE(FileExists(SigSitesLogPath));
}

TEST_F(SiteTotalsTest, TrackingOffAppendsNothingButTotalsStillRun) {
  ProgramSettings.SaveSigSites = 0;
  AppendSiteAccess("http://a/", "05/20/97", "10:00am");
  EXPECT_FALSE(FileExists(SigSitesLogPath));
  WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "a"));
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/02/97", "10:00am", "a", 1));
}

TEST_F(SiteTotalsTest, AppendUsesTheSiteStyleAndAMissingDirectoryLosesTheAccess) {
  ProgramSettings.SigSiteStyle = 1;
  AppendSiteAccess("http://Host/Docs/a.htm", "05/20/97", "10:00am");
  EXPECT_EQ(ReadFile(SigSitesLogPath), Line("05/20/97", "10:00am", "host/docs"));
  std::string saved = SigSitesLogPath;
  std::strcpy(SigSitesLogPath, dir_.log("missing/sigsites.log").c_str());
  AppendSiteAccess("http://x/", "05/20/97", "10:00am");
  std::strcpy(SigSitesLogPath, saved.c_str());
  EXPECT_TRUE(boxes_.texts().empty());
}

// A last line cut short by a kill stays apart from the next access.
TEST_F(SiteTotalsTest, AnAccessAfterACutLineGetsALineOfItsOwn) {
  const std::string whole = Line("05/19/97", "10:00am", "a");
  struct Case {
    std::string log, kept;
  } cases[] = {{"", ""},
               {whole, whole},
               {whole.substr(0, 12), whole.substr(0, 12) + "\r\n"},
               {whole.substr(0, whole.size() - 1), whole}};
  for (const Case& c : cases) {
    WriteFile(SigSitesLogPath, c.log);
    AppendSiteAccess("http://b/", "05/20/97", "11:00am");
    EXPECT_EQ(ReadFile(SigSitesLogPath), c.kept + Line("05/20/97", "11:00am", "b")) << c.log;
  }
}

TEST_F(SiteTotalsTest, NoAccessIsLostWhileRunsOverlapWithAppends) {
  constexpr int kAppends = 400;
  std::thread appender([] {
    for (int i = 0; i < kAppends; ++i) AppendSiteAccess("http://busy/", "05/20/97", "10:00am");
  });
  std::thread totaller1([] {
    for (int i = 0; i < 20; ++i) TotalSites(nullptr);
  });
  std::thread totaller2([] {
    for (int i = 0; i < 20; ++i) TotalSites(nullptr);
  });
  appender.join();
  totaller1.join();
  totaller2.join();
  ASSERT_EQ(TotalSites(nullptr), 1u);
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/20/97", "10:00am", "busy", kAppends));
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(SiteTotalsTest, TheStartUpThreadTotalsOnceAfterItsDelay) {
  setenv("PM_TIME_SCALE", "0.001", 1);
  WriteFile(SigSitesLogPath, Line("05/02/97", "10:00am", "a"));
  ASSERT_NE(StartSiteTotalling(), 0u);
  EXPECT_TRUE(testenv::Eventually([] { return !FileExists(SigSitesLogPath); }));
  // The run deletes the log after the totals are in place.
  EXPECT_TRUE(testenv::Eventually([] { return !ReadFile(SigSitesTotPath).empty(); }));
  EXPECT_EQ(ReadFile(SigSitesTotPath), Total("05/02/97", "10:00am", "a", 1));
}

}  // namespace
