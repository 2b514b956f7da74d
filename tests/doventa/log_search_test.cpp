// The archive search's scan: which lines reach the result file, byte for byte,
// over logs with CR LF, LF and no final line end, and a stop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log_search.h"
#include "test_env.h"

namespace {

using doventa::SearchFiles;
using testenv::TempDir;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class LogSearchTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string jan = dir.path() + "/JAN1997.LOG";
  std::string feb = dir.path() + "/feb1997.log";
  std::string result = dir.path() + "/result";
  void SetUp() override {
    WriteFile(jan,
              "Quorrin Home \x04 http://quorrin.example/ \x04 1997/01/02 \x04 10:15am\r\n"
              "Weather \x04 http://weather.example/today \x04 1997/01/03 \x04 11:00am\r\n"
              "QUORRIN news \x04 http://news.example/q \x04 1997/01/04 \x04 09:00pm\r\n");
    // LF endings and a last line without one.
    WriteFile(feb,
              "Maps \x04 http://maps.example/ \x04 1997/02/01 \x04 08:00am\n"
              "quorrin shop \x04 http://shop.example/ \x04 1997/02/02 \x04 08:01am");
    WriteFile(result, "");
  }
};

TEST_F(LogSearchTest, ResultFileHoldsTheMatchingLinesByteForByte) {
  const std::string quorrinJan = "Quorrin Home \x04 http://quorrin.example/ \x04 1997/01/02 \x04 10:15am\r\n";
  const std::string quorrinNews = "QUORRIN news \x04 http://news.example/q \x04 1997/01/04 \x04 09:00pm\r\n";
  const std::string shop = "quorrin shop \x04 http://shop.example/ \x04 1997/02/02 \x04 08:01am\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool matchCase;
    std::string expected;
  } cases[] = {
      {"case ignored, over both files in order", "quorrin", false, quorrinJan + quorrinNews + shop},
      {"case kept", "QUORRIN", true, quorrinNews},
      {"one character", "\x04", false, ReadFile(jan) + "Maps \x04 http://maps.example/ \x04 1997/02/01 \x04 08:00am\n" + shop},
      {"a line matching twice comes once", "example", false,
       ReadFile(jan) + "Maps \x04 http://maps.example/ \x04 1997/02/01 \x04 08:00am\n" + shop},
      {"the last line's end", "08:01am", false, shop},
      {"nothing", "not in any log", false, ""},
      {"200 characters", std::string(200, 'q'), false, ""},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 4u}) {
      doventa::SearchProgress progress;
      doventa::SearchResult found = SearchFiles({jan, feb}, c.text, c.matchCase, result, &progress, threads);
      ASSERT_TRUE(found.ok) << c.name << ": " << found.error;
      EXPECT_EQ(ReadFile(result), c.expected) << c.name << " on " << threads << " threads";
      EXPECT_EQ(found.lines, progress.linesFound.load()) << c.name;
      EXPECT_EQ(progress.bytesDone.load(), progress.bytesTotal.load()) << c.name;
    }
  }
}

TEST_F(LogSearchTest, RefusesTextsThatCannotBeInALineAndSkipsMissingFiles) {
  WriteFile(result, "old");
  for (std::string text : {std::string(), std::string("a\r\nb"), std::string("\n")}) {
    doventa::SearchResult found = SearchFiles({jan}, text, false, result, nullptr);
    EXPECT_FALSE(found.ok);
    EXPECT_FALSE(found.error.empty());
  }
  doventa::SearchResult found =
      SearchFiles({dir.path() + "/missing.log", dir.path(), jan}, "weather", false, result, nullptr);
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(ReadFile(result), "Weather \x04 http://weather.example/today \x04 1997/01/03 \x04 11:00am\r\n");
}

TEST_F(LogSearchTest, BinaryBytesAndAStopBeforeTheScan) {
  const char bytes[] = "\0\xff\x04 quorrin\0tail\r\n\0\0";
  std::string binary(bytes, sizeof bytes - 1);
  WriteFile(jan, binary);
  doventa::SearchResult found = SearchFiles({jan}, "QUORRIN", false, result, nullptr);
  ASSERT_TRUE(found.ok);
  EXPECT_EQ(ReadFile(result), binary.substr(0, 18));

  doventa::SearchProgress stopped;
  stopped.stop = true;
  found = SearchFiles({jan, feb}, "quorrin", false, result, &stopped);
  ASSERT_TRUE(found.ok);
  EXPECT_TRUE(found.stopped);
  EXPECT_EQ(ReadFile(result), "");
  EXPECT_EQ(found.lines, 0u);
}

TEST(MonthlyLogsTest, FoundOldestFirstWhateverTheCaseAndOtherFilesLeftOut) {
  TempDir dir;
  for (const char* name : {"MAR1997.LOG", "dec1996.log", "Jan1997.Log", "MAINLOG.FIL", "XYZ1997.LOG", "MAR97.LOG",
                           "MAR1997.LOG.tmp"})
    WriteFile(dir.path() + "/" + name, "x\r\n");
  std::vector<std::string> names;
  for (const doventa::MonthlyLog& log : doventa::FindMonthlyLogs(dir.path()))
    names.push_back(log.path.substr(dir.path().size() + 1));
  EXPECT_EQ(names, (std::vector<std::string>{"dec1996.log", "Jan1997.Log", "MAR1997.LOG"}));
  int year = 0, month = 0;
  EXPECT_TRUE(doventa::ParseMonth("oct2001", &year, &month));
  EXPECT_EQ(year * 100 + month, 200110);
  EXPECT_FALSE(doventa::ParseMonth("oct01", &year, &month));
  EXPECT_FALSE(doventa::ParseMonth("Octo2001", &year, &month));
}

}  // namespace
