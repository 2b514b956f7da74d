/*
 * Finds the monthly log files, named like MAR1997.LOG, in a log directory, and reads a month the
 * user types in that same form. FindMonthlyLogs lists the directory and keeps each name of exactly
 * eleven characters that ends in ".LOG" in any case and whose first seven characters parse as a
 * month. It then sorts them by year, month and path. ParseMonth uses the same parser, so typed
 * months and file names follow one rule.
 */
#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "log_search.h"

namespace doventa {
namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The text must be exactly seven characters: a month abbreviation in any case, then four digits.
// For example "mar1997" gives year 1997 and month 3.
bool ParseMonthName(const char* text, size_t length, int* year, int* month) {
  if (length != 7) return false;
  int found = 0;
  for (int m = 0; m < 12 && !found; ++m)
    if (strncasecmp(text, kMonths[m], 3) == 0) found = m + 1;
  if (!found) return false;
  int y = 0;
  for (size_t i = 3; i < 7; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    y = y * 10 + (text[i] - '0');
  }
  *year = y;
  *month = found;
  return true;
}

}  // namespace

bool ParseMonth(const std::string& text, int* year, int* month) {
  return ParseMonthName(text.data(), text.size(), year, month);
}

std::vector<MonthlyLog> FindMonthlyLogs(const std::string& logDir) {
  std::vector<MonthlyLog> logs;
  DIR* dir = opendir(logDir.c_str());
  // An unreadable directory yields an empty list.
  if (!dir) return logs;
  while (dirent* entry = readdir(dir)) {
    size_t length = std::strlen(entry->d_name);
    int year, month;
    // Together with the length of 11, the suffix comparison at offset 7 means the name ends in
    // exactly ".LOG".
    if (length == 11 && strcasecmp(entry->d_name + 7, ".LOG") == 0 &&
        ParseMonthName(entry->d_name, 7, &year, &month))
      logs.push_back({logDir + "/" + entry->d_name, year, month});
  }
  closedir(dir);
  std::sort(logs.begin(), logs.end(), [](const MonthlyLog& a, const MonthlyLog& b) {
    // The path breaks ties, so two names for the same month that differ only in case are both
    // kept, in a fixed order.
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.path < b.path;
  });
  return logs;
}

}  // namespace doventa
