// The texts of the significant sites files: the site of an address, one line of
// sigsites.log or sigsites.tot, and the date keys computed from them. Fields are
// separated by 0x04 and each one, the last included, is followed by a 0x04.
#pragma once

#include <cstddef>

#include "pmtypes.h"

constexpr char kSiteSeparator = 0x04;
constexpr size_t kSiteSize = 201;  // up to 200 characters
constexpr size_t kSiteDateSize = 10;
constexpr size_t kSiteTimeSize = 20;
// Line buffer of the readers of both files: 1,022 characters and the NUL.
constexpr size_t kSiteLineBuffer = 1023;

// One site while the log is folded into the totals.
struct SiteTotal {
  char site[kSiteSize];
  char lastDate[kSiteDateSize];  // MM/DD/YY
  char lastTime[kSiteTimeSize];  // hh:mmam
  LONG accessCount;              // field 4 of a totals line; 0 for a log line
  LONG monthNumber;              // MonthNumber(lastDate)
  SiteTotal* next;
};

// The site of url, lower case: the host (style 0) or the host and first directory
// (style 1), written into site of size bytes.
void CutSite(const char* url, LONG style, char* site, size_t size);
// Splits one line of either file into record (cleared first); missing fields stay
// empty or 0.
void ParseSiteLine(const char* line, SiteTotal* record);
// Months since December 1989 of an MM/DD/YY date (January 1990 is 1); yy below 50
// is 20yy.
LONG MonthNumber(const char* date);
// Sort key of a last access: yyyymmddhhmm as a number; yy above 95 is 19yy.
double LastAccessKey(const char* date, const char* time);
