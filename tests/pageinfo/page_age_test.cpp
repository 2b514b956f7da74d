#include "page_age.h"

#include "clock.h"
#include "fixed_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AgeOn(const char* lastModified, int year, int month, int day) {
  char text[40];
  PageAgeTextOn(lastModified, year, month, day, text, sizeof text);
  return text;
}

TEST(MonthFromName, MatchesFirstThreeLettersInAnyCase) {
  EXPECT_EQ(MonthFromName("Jan"), 1);
  EXPECT_EQ(MonthFromName("FEBRUARY"), 2);
  EXPECT_EQ(MonthFromName("dec 1999"), 12);
  EXPECT_EQ(MonthFromName("Ju"), 0);
  EXPECT_EQ(MonthFromName("xyz"), 0);
  EXPECT_EQ(MonthFromName(""), 0);
}

TEST(DayNumber, CountsFromTheStartOf1980) {
  struct Row {
    int year, month, day, expected;
  } rows[] = {
      {1981, 1, 1, 367},        // 1980 is a leap year: 366 days, then day 1
      {81, 1, 1, 367},          // two-digit years from 50 to 99 are 19xx
      {1981, 3, 1, 366 + 59 + 1},
      {1984, 3, 1, 366 + 365 * 3 + 60 + 1},  // February 1984 has 29 days
      {2000, 3, 1, DayNumber(2000, 2, 29) + 1},
      {0, 3, 1, DayNumber(2000, 3, 1)},      // years below 50 are 20xx
      {1981, 0, 5, 366 + 5},                 // month 0 counts as January
      {1980, 6, 1, -1},
      {1975, 6, 1, -1},
      {75, 6, 1, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DayNumber(row.year, row.month, row.day), row.expected)
        << row.year << "-" << row.month << "-" << row.day;
}

TEST(PageAgeText, TellsTheAgeAgainstToday) {
  struct Row {
    const char* lastModified;
    const char* expected;
  } rows[] = {
      {"Mon, 14 Dec 2026 08:49:37 GMT", "Current Today"},
      {"Sunday, 13-Dec-26 08:49:37 GMT", "Current Yesturday"},
      {"Fri, 04 Dec 2026 00:00:00 GMT", "10 Days Old"},
      {"Thu, 14 Dec 2025 10:00:00 GMT", "365 Days Old"},
      {"Sat, 19 Dec 2026 10:00:00 GMT", "-5 Days Old"},
      {"14 Dec 2026 08:49:37 GMT", "Current Today"},  // no weekday: read from the start
  };
  for (const Row& row : rows) EXPECT_EQ(AgeOn(row.lastModified, 2026, 12, 14), row.expected) << row.lastModified;
}

TEST(PageAgeText, DatesOf1980AndEarlierCountFromDayMinusOne) {
  const int today = DayNumber(2026, 12, 14);
  const std::string expected = std::to_string(today + 1) + " Days Old";
  EXPECT_EQ(AgeOn("Tue, 01 Jan 1980 00:00:00 GMT", 2026, 12, 14), expected);
  EXPECT_EQ(AgeOn("Sunday, 06-Nov-79 08:49:37 GMT", 2026, 12, 14), expected);
}

TEST(PageAgeText, SurvivesShortAndOddValues) {
  for (const char* odd : {"", ",", "Mon,", "Mon, 1", "Mon, 14 D", ",,,,", "\xff\xfe, 99 zzz 99999"}) {
    const std::string text = AgeOn(odd, 2026, 12, 14);
    EXPECT_NE(text.find("Days Old"), std::string::npos) << odd;
  }
}

TEST(PageAgeText, MeasuresAgainstTheProgramClock) {
  testenv::SetFixedLocalTime(testenv::MakeTime(2026, 12, 14));
  char text[40];
  PageAgeText("Sun, 13 Dec 2026 23:59:59 GMT", text, sizeof text);
  EXPECT_STREQ(text, "Current Yesturday");
  SetLocalTimeSource(nullptr);
  PageAgeText("Tue, 01 Jan 1980 00:00:00 GMT", text, sizeof text);
  EXPECT_GT(std::atoi(text), DayNumber(2026, 1, 1));
}

}  // namespace
