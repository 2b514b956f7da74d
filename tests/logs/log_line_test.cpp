#include "log_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

UrlTexts Texts(const char* title, const char* url, const char* date, const char* time) {
  UrlTexts t;
  std::memset(&t, 0, sizeof t);
  std::strcpy(t.title, title);
  std::strcpy(t.url, url);
  std::strcpy(t.date, date);
  std::strcpy(t.time, time);
  return t;
}

TEST(LogLine, ByteForByte) {
  char line[kLogLineBuffer + 2];
  size_t n = FormatLogLine(line, sizeof line, Texts("Home", "http://a/", "1997/03/01", "02:05pm"));
  EXPECT_EQ(std::string(line, n), "Home \x04 http://a/ \x04 1997/03/01 \x04 02:05pm \x04\r\n");
  n = FormatLogLine(line, sizeof line, Texts("", "http://a/", "2003/01/15", "12:30am"));
  EXPECT_EQ(std::string(line, n), " \x04 http://a/ \x04 2003/01/15 \x04 12:30am \x04\r\n");
}

TEST(LogLine, ReadsBackWhatIsWritten) {
  UrlTexts in = Texts(std::string(100, 't').c_str(), std::string(800, 'u').c_str(), "1997/03/01", "02:05pm");
  char line[kLogLineBuffer + 2];
  ASSERT_GT(FormatLogLine(line, sizeof line, in), 0u);
  UrlTexts out;
  ASSERT_EQ(ParseLogLine(line, &out), 1u);
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
}

TEST(ParseLogLine, Cases) {
  struct Case {
    const char* line;
    ULONG result;
    const char *title, *url, *date, *time;
  } cases[] = {
      {"no separator\r\n", 0, "", "", "", ""},
      {"Only title \x04\r\n", 1, "Only title", "", "", ""},
      {"T \x04 http://x \x04 11/23 \x04 01:00pm \x04\r\n", 1, "T", "http://x", "1996/11/23", "01:00pm"},
      {"T \x04 http://x \x04 03/02 \x04 01:00pm \x04\n", 1, "T", "http://x", "1997/03/02", "01:00pm"},
      {"T \x04 http://x \x04 09/01 \x04 01:00pm \x04", 1, "T", "http://x", "1996/09/01", "01:00pm"},
      {"T \x04 http://x \x04 08/31 \x04 01:00pm \x04", 1, "T", "http://x", "1997/08/31", "01:00pm"},
      {" \x04 http://x \x04 2001/01/01 \x04 time \x04", 1, "", "http://x", "2001/01/01", "time"},
      {"\x04\x04\x04\x04", 1, "", "", "", ""},
      {"T \x04", 1, "T", "", "", ""},
      {"A \x04 u \x04 2001/01/01 \x04 12:00pm and more text \x04", 1, "A", "u", "2001/01/01", "12:00pm a"},
  };
  for (const Case& c : cases) {
    char line[256];
    std::strcpy(line, c.line);
    UrlTexts t;
    std::memset(&t, 'x', sizeof t);
    EXPECT_EQ(ParseLogLine(line, &t), c.result) << c.line;
    EXPECT_STREQ(t.title, c.title) << c.line;
    EXPECT_STREQ(t.url, c.url) << c.line;
    EXPECT_STREQ(t.date, c.date) << c.line;
    EXPECT_STREQ(t.time, c.time) << c.line;
  }
}

TEST(ParseLogLine, LongFieldsAreCut) {
  std::string line = std::string(150, 'T') + " \x04 " + std::string(900, 'u') + " \x04 2001/01/01/extra \x04 x \x04";
  UrlTexts t;
  ASSERT_EQ(ParseLogLine(line.data(), &t), 1u);
  EXPECT_EQ(std::string(t.title), std::string(100, 'T'));
  EXPECT_EQ(std::string(t.url), std::string(800, 'u'));
  EXPECT_STREQ(t.date, "2001/01/01");
}

TEST(ParseLogLine, SurvivesAnyBytes) {
  unsigned seed = 7;
  for (int round = 0; round < 2000; ++round) {
    char line[64];
    for (char& c : line) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>((seed >> 16) % 6 == 0 ? 0x04 : (seed >> 8) & 0xFF);
    }
    line[(seed >> 3) % 64] = '\0';
    line[63] = '\0';
    UrlTexts t;
    ParseLogLine(line, &t);
    EXPECT_LT(std::strlen(t.title), sizeof t.title);
    EXPECT_LT(std::strlen(t.time), sizeof t.time);
  }
}

TEST(MonthlyLogPath, MonthAbbreviationAndYear) {
  char path[64];
  MonthlyLogPath(path, sizeof path, "/p/log", 3, 1997);
  EXPECT_STREQ(path, "/p/log/MAR1997.LOG");
  MonthlyLogPath(path, sizeof path, "/p/log", 1, 2003);
  EXPECT_STREQ(path, "/p/log/JAN2003.LOG");
  MonthlyLogPath(path, sizeof path, "/p/log", 12, 2049);
  EXPECT_STREQ(path, "/p/log/DEC2049.LOG");
}

}  // namespace
