#include "recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "current_page.h"
#include "jump_list.h"
#include "log_line.h"
#include "pmwin.h"
#include "program_fixture.h"
#include "text.h"

namespace {

using testenv::FileExists;
using testenv::ReadFile;

const char kLine[] = "Home \x04 http://Host/Docs/a.htm \x04 1997/03/01 \x04 02:05pm \x04\r\n";

class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    SetPageTitleReader([this](HWND, char* buffer, ULONG size) -> ULONG {
      if (title_.empty()) return 0;
      CopyText(buffer, size, title_.c_str());
      return 1;
    });
    SetJumpListRecordAdder([this](const UrlRecord& record) -> ULONG {
      added_.push_back(record.texts);
      return 1;
    });
  }
  ~RecorderTest() override {
    SetPageTitleReader({});
    SetJumpListRecordAdder({});
  }

  testenv::ProgramDirFixture dir_;
  testenv::MessageBoxRecorder boxes_;
  std::string title_ = "Home";
  std::vector<UrlTexts> added_;
};

TEST_F(RecorderTest, NewPageGoesEverywhereByteForByte) {
  RecordUrl("http://Host/Docs/a.htm");
  EXPECT_EQ(ReadFile(JumpListPath), kLine);
  EXPECT_EQ(ReadFile(dir_.log("MAR1997.LOG")), kLine);
  EXPECT_EQ(ReadFile(SigSitesLogPath), "03/01/97\x04" "02:05pm\x04host\x04\r\n");
  UrlTexts page = GetCurrentPage();
  EXPECT_STREQ(page.title, "Home");
  EXPECT_STREQ(page.url, "http://Host/Docs/a.htm");
  EXPECT_STREQ(page.date, "1997/03/01");
  EXPECT_STREQ(page.time, "02:05pm");
  ASSERT_EQ(added_.size(), 1u);
  EXPECT_STREQ(added_[0].url, "http://Host/Docs/a.htm");
  EXPECT_STREQ(added_[0].time, "02:05pm");
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(RecorderTest, StampsFromTheLocalClock) {
  dir_.SetTime(testenv::MakeTime(2003, 1, 15, 0, 30, 59));
  title_ = "";
  RecordUrl("http://x/");
  EXPECT_EQ(ReadFile(dir_.log("JAN2003.LOG")), " \x04 http://x/ \x04 2003/01/15 \x04 12:30am \x04\r\n");
  EXPECT_EQ(ReadFile(SigSitesLogPath), "01/15/03\x04" "12:30am\x04x\x04\r\n");
}

TEST_F(RecorderTest, TitleIsCutTo100Characters) {
  title_ = std::string(140, 'T');
  RecordUrl("http://x/");
  EXPECT_EQ(std::string(GetCurrentPage().title), std::string(100, 'T'));
}

TEST_F(RecorderTest, LineBreaksAndSeparatorsFromThePageCannotForgeLines) {
  title_ = "Evil\r\nForged \x04 http://forged/ \x04 1997/03/01 \x04 02:05pm \x04";
  RecordUrl("http://Host/a\x04" "b\nc");
  std::string expected = "Evil  Forged   http://forged/   1997/03/01   02:05pm   \x04 http://Host/a b c \x04 "
                         "1997/03/01 \x04 02:05pm \x04\r\n";
  EXPECT_EQ(ReadFile(JumpListPath), expected);
  EXPECT_EQ(ReadFile(SigSitesLogPath), "03/01/97\x04" "02:05pm\x04host\x04\r\n");
  std::string line = expected;
  UrlTexts read;
  ASSERT_EQ(ParseLogLine(line.data(), &read), 1u);
  EXPECT_STREQ(read.url, "http://Host/a b c");
  EXPECT_STREQ(GetCurrentPage().url, "http://Host/a b c");
  EXPECT_EQ(IsInJumpList("http://forged/"), 0u);
}

TEST_F(RecorderTest, LocalFilesAndSourceViewsAreNotRecorded) {
  for (const char* url : {"file:///etc/passwd", "FILE:x", "C:\\dir\\a.htm", "c:", "VIEW-SOURCE:http://x/",
                          "view-source:http://x/"}) {
    RecordUrl(url);
    EXPECT_FALSE(FileExists(JumpListPath)) << url;
    EXPECT_FALSE(FileExists(SigSitesLogPath)) << url;
    EXPECT_STREQ(GetCurrentPage().url, "") << url;
  }
  EXPECT_TRUE(added_.empty());
}

TEST_F(RecorderTest, AKnownAddressInAnyCaseAddsNoLine) {
  RecordUrl("http://Host/Docs/a.htm");
  dir_.SetTime(testenv::MakeTime(1997, 3, 1, 15, 0));
  title_ = "Again";
  RecordUrl("HTTP://HOST/DOCS/A.HTM");
  EXPECT_EQ(ReadFile(JumpListPath), kLine);
  EXPECT_EQ(ReadFile(dir_.log("MAR1997.LOG")), kLine);
  EXPECT_STREQ(GetCurrentPage().title, "Again");
  EXPECT_STREQ(GetCurrentPage().time, "03:00pm");
  EXPECT_EQ(ReadFile(SigSitesLogPath), "03/01/97\x04" "02:05pm\x04host\x04\r\n03/01/97\x04" "03:00pm\x04host\x04\r\n");
  EXPECT_EQ(added_.size(), 1u);
}

TEST_F(RecorderTest, SwitchesDecideWhatIsWritten) {
  ProgramSettings.Record = 0;
  RecordUrl("http://a/");
  EXPECT_FALSE(FileExists(JumpListPath));
  EXPECT_STREQ(GetCurrentPage().url, "http://a/");
  EXPECT_TRUE(FileExists(SigSitesLogPath));

  ProgramSettings.Record = 1;
  ProgramSettings.RecordLog = 0;
  RecordUrl("http://b/");
  EXPECT_FALSE(ReadFile(JumpListPath).empty());
  EXPECT_FALSE(FileExists(dir_.log("MAR1997.LOG")));

  ProgramSettings.SaveSigSites = 0;
  std::string sites = ReadFile(SigSitesLogPath);
  RecordUrl("http://c/");
  EXPECT_EQ(ReadFile(SigSitesLogPath), sites);
}

TEST_F(RecorderTest, UnopenableLogsAreReportedAndTheMonthlyLogStillTried) {
  ASSERT_EQ(mkdir(JumpListPath, 0777), 0);  // a directory where the jump list belongs
  RecordUrl("http://a/");
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.texts()[0], std::string("Error appending to URL log.  Could not open (") + JumpListPath + ").");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ERROR);
  EXPECT_EQ(boxes_.boxes()[0].owner, 0u);
  EXPECT_EQ(boxes_.boxes()[0].caption, "");
  EXPECT_FALSE(ReadFile(dir_.log("MAR1997.LOG")).empty());
  EXPECT_TRUE(added_.empty());
}

TEST_F(RecorderTest, MissingLogDirectoryReportsBothFiles) {
  ASSERT_EQ(rmdir(LogDir), 0);
  testenv::WriteFile(LogDir, "a file where the log directory belongs");
  RecordUrl("http://a/");
  std::vector<std::string> expected = {
      std::string("Error appending to URL log.  Could not open (") + JumpListPath + ").",
      "Error appending to URL log.  Could not open (" + dir_.log("MAR1997.LOG") + ")."};
  EXPECT_EQ(boxes_.texts(), expected);
  EXPECT_STREQ(GetCurrentPage().url, "http://a/");
}

TEST_F(RecorderTest, AFailedWriteIsReported) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::string monthly = dir_.log("MAR1997.LOG");
  ASSERT_EQ(symlink("/dev/full", monthly.c_str()), 0);  // opens, but every write fails
  RecordUrl("http://a/");
  std::vector<std::string> expected = {"Error appending to URL log.  Could not write to (" + monthly + ")."};
  EXPECT_EQ(boxes_.texts(), expected);
  EXPECT_FALSE(ReadFile(JumpListPath).empty());
  EXPECT_EQ(added_.size(), 1u);  // the jump list itself grew
}

// The date and the time of one access come from one reading of the clock, also
// when the next reading falls on another day.
TEST_F(RecorderTest, DateAndTimeComeFromOneReadingOfTheClock) {
  struct Case {
    std::tm first, next;
    const char* siteLine;
    const char* logDate;
    const char* monthlyLog;
  } cases[] = {
      {testenv::MakeTime(2025, 1, 31, 23, 59, 59), testenv::MakeTime(2025, 2, 1, 0, 0, 0),
       "01/31/25\x04" "11:59pm\x04" "x\x04\r\n", "2025/01/31", "JAN2025.LOG"},
      {testenv::MakeTime(1999, 12, 31, 23, 59, 59), testenv::MakeTime(2000, 1, 1, 0, 0, 0),
       "12/31/99\x04" "11:59pm\x04" "x\x04\r\n", "1999/12/31", "DEC1999.LOG"},
  };
  for (const Case& c : cases) {
    testenv::ProgramDirFixture dir;
    int readings = 0;
    SetLocalTimeSource([&c, &readings] { return readings++ == 0 ? c.first : c.next; });
    RecordUrl("http://x/");
    EXPECT_EQ(ReadFile(SigSitesLogPath), c.siteLine);
    EXPECT_STREQ(GetCurrentPage().date, c.logDate);
    EXPECT_STREQ(GetCurrentPage().time, "11:59pm");
    EXPECT_TRUE(FileExists(dir.log(c.monthlyLog))) << c.monthlyLog;
  }
}

// An address of 800 characters under a title of 100 is found in the jump list, so
// recording it again adds no line.
TEST_F(RecorderTest, ALongAddressKeepsItsOneLine) {
  title_ = std::string(100, 'T');
  const std::string url = "http://tracking.example/?id=" + std::string(772, 'x');
  RecordUrl(url.c_str());
  const std::string once = ReadFile(JumpListPath);
  ASSERT_GT(once.size(), 900u);
  RecordUrl(url.c_str());
  EXPECT_EQ(ReadFile(JumpListPath), once);
  EXPECT_EQ(added_.size(), 1u);
}

// A recording killed in the middle of its append (the file size limit cuts the
// write and its signal ends the process) leaves a cut last line; the next
// recording starts a line of its own, whole, and is found the time after.
TEST_F(RecorderTest, ALineCutByAKillStaysApartFromTheNext) {
  ProgramSettings.SaveSigSites = 0;
  RecordUrl("http://Host/Docs/a.htm");
  ASSERT_EQ(ReadFile(JumpListPath), kLine);
  const rlim_t cutAt = sizeof kLine - 1 + 20;
  EXPECT_EQ(testenv::RunKilledAtCrashPoint(0, [cutAt] {
              signal(SIGXFSZ, SIG_DFL);
              rlimit noCore = {0, 0};
              setrlimit(RLIMIT_CORE, &noCore);
              rlimit limit;
              getrlimit(RLIMIT_FSIZE, &limit);
              limit.rlim_cur = cutAt;
              setrlimit(RLIMIT_FSIZE, &limit);
              RecordUrl("http://cut/");
            }),
            -1);
  const std::string cut = ReadFile(JumpListPath);
  ASSERT_EQ(cut.size(), cutAt);
  ASSERT_EQ(cut.substr(0, sizeof kLine - 1), kLine);

  const std::string next = "Home \x04 http://next/ \x04 1997/03/01 \x04 02:05pm \x04\r\n";
  RecordUrl("http://next/");
  EXPECT_EQ(ReadFile(JumpListPath), cut + "\r\n" + next);
  RecordUrl("http://next/");
  EXPECT_EQ(ReadFile(JumpListPath), cut + "\r\n" + next);
  EXPECT_EQ(ReadFile(dir_.log("MAR1997.LOG")), kLine + next);
  // A cut that kept the CR gets only the LF.
  testenv::WriteFile(JumpListPath, std::string(kLine, sizeof kLine - 2));
  RecordUrl("http://third/");
  EXPECT_EQ(ReadFile(JumpListPath), kLine + std::string("Home \x04 http://third/ \x04 1997/03/01 \x04 02:05pm \x04\r\n"));
}

TEST(IsInJumpList, MatchesTheUrlFieldOfAnyLine) {
  testenv::ProgramDirFixture dir;
  EXPECT_EQ(IsInJumpList("http://a/"), 0u);  // no file
  std::string longUrl = "http://long/" + std::string(490, 'x');
  testenv::WriteFile(JumpListPath, "One \x04 http://a/ \x04 1997/03/01 \x04 02:05pm \x04\r\n"
                                   "no separators here\r\n"
                                   "Two \x04 HTTP://B/ \x04 1997/03/01 \x04 02:05pm \x04\r\n"
                                   "Long \x04 " + longUrl + " \x04 1997/03/01 \x04 02:05pm \x04\r\n");
  struct Case {
    std::string url;
    ULONG found;
  } cases[] = {{"http://a/", 1}, {"http://b/", 1}, {"HTTP://A/", 1}, {"http://a", 0},
               {"One", 0},       {"", 0},          {longUrl, 1}};
  for (const Case& c : cases) EXPECT_EQ(IsInJumpList(c.url.c_str()), c.found) << c.url;
}

}  // namespace
