// The texts of the significant sites files: the site of an address, one line of
// sigsites.log or sigsites.tot, and the date keys computed from them. Fields are
// separated by 0x04 and each one, the last included, is followed by a 0x04.
#pragma once

#include <cstddef>
#include <string_view>

#include "pmtypes.h"

constexpr char kSiteSeparator = 0x04;
constexpr size_t kSiteSize = 201;  // up to 200 characters
constexpr size_t kSiteDateSize = 10;
constexpr size_t kSiteTimeSize = 20;
// Line buffer of the readers of both files: 1,022 characters and the NUL.
constexpr size_t kSiteLineBuffer = 1023;

// One site while the log is folded into the totals.
// What a log line changes comes first, beside the start of the site: counting a
// line mostly touches one cache line.
struct SiteTotal {
  LONG accessCount;              // field 4 of a totals line; 0 for a log line
  LONG monthNumber;              // MonthNumber(lastDate)
  char lastDate[kSiteDateSize];  // MM/DD/YY
  char lastTime[kSiteTimeSize];  // hh:mmam
  char site[kSiteSize];
  SiteTotal* next;
};

// The site of url, lower case: the host (style 0) or the host and first directory
// (style 1), written into site of size bytes.
void CutSite(const char* url, LONG style, char* site, size_t size);
// One line of either file split in place: each field is a view into the line, the
// date, time and site already cut to the widths of a SiteTotal (never inside a
// UTF-8 character). A line ends at its first NUL; a field without a 0x04 after it
// ends at the line's CR or LF. Missing fields are empty.
struct SiteLine {
  std::string_view date, time, site, count;
};
SiteLine SplitSiteLine(std::string_view line);
// Fills record from a split line: the texts, the count as a decimal integer (0 for a
// log line) and the month number of the date.
void StoreSiteLine(const SiteLine& line, SiteTotal* record);
// Copies one field of a split line into a record's text of its width.
void StoreSiteField(std::string_view field, char* text);
// Splits one line of either file into record; missing fields stay empty or 0.
void ParseSiteLine(const char* line, SiteTotal* record);
// Months since December 1989 of an MM/DD/YY date (January 1990 is 1); yy below 50
// is 20yy.
LONG MonthNumber(const char* date);
// Sort key of a last access: yyyymmddhhmm as a number; yy above 95 is 19yy.
double LastAccessKey(const char* date, const char* time);
