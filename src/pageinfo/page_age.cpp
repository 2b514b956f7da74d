#include "page_age.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "text.h"

namespace {

// The decimal number at text[offset], 0 when the text ends before it.
int NumberAt(const char* text, size_t length, size_t offset) {
  if (offset >= length) return 0;
  return std::atoi(text + offset);
}

}  // namespace

int MonthFromName(const char* text) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (text == nullptr) return 0;
  for (int month = 0; month < 12; ++month) {
    int i = 0;
    while (i < 3 && text[i] != '\0' &&
           LowerAscii(text[i]) == kMonths[month][i])
      ++i;
    if (i == 3) return month + 1;
  }
  return 0;
}

int DayNumber(int year, int month, int day) {
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 50)
    year += 2000;
  else if (year < 100)
    year += 1900;
  if (year <= 1980) return -1;
  int days = 0;
  for (int y = 1980; y < year; ++y) days += (y % 4 == 0) ? 366 : 365;
  // Month 0 counts as January; a month past December counts the whole year.
  if (month > 13) month = 13;
  for (int m = 1; m < month; ++m) days += (m == 2 && year % 4 == 0) ? 29 : kMonthDays[m - 1];
  return days + day;
}

void PageAgeTextOn(const char* lastModified, int todayYear, int todayMonth, int todayDay, char* text,
                   size_t size) {
  if (text == nullptr || size == 0) return;
  if (lastModified == nullptr) lastModified = "";
  const int today = DayNumber(todayYear, todayMonth, todayDay);

  const char* comma = std::strchr(lastModified, ',');
  const char* start = comma ? comma + 1 : lastModified;
  while (*start == ' ') ++start;
  const size_t length = std::strlen(start);
  const int day = NumberAt(start, length, 0);
  const int month = length > 3 ? MonthFromName(start + 3) : 0;
  const int year = NumberAt(start, length, 7);

  const int age = today - DayNumber(year, month, day);
  if (age == 0)
    std::snprintf(text, size, "Current Today");
  else if (age == 1)
    std::snprintf(text, size, "Current Yesturday");
  else
    std::snprintf(text, size, "%d Days Old", age);
}

void PageAgeText(const char* lastModified, char* text, size_t size) {
  const std::tm today = QueryLocalTime();
  PageAgeTextOn(lastModified, FourDigitYear(today), today.tm_mon + 1, today.tm_mday, text, size);
}
