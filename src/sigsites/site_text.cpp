#include "site_text.h"

#include <cstdlib>
#include <cstring>

#include "text.h"

void CutSite(const char* url, LONG style, char* site, size_t size) {
  const char* colon = std::strchr(url, ':');
  const char* rest = colon ? colon + 1 : url;
  while (*rest == '/') ++rest;
  CopyText(site, size, rest);
  char* first = std::strchr(site, '/');
  if (first) {
    if (style == 0) {
      *first = '\0';
    } else {
      char* second = std::strchr(first + 1, '/');
      if (second) {
        *second = '\0';
      } else if (first[1] == '\0' || std::strchr(first + 1, '.')) {
        *first = '\0';
      }
    }
  }
  LowerCaseAscii(site);
}

void ParseSiteLine(const char* line, SiteTotal* record) {
  std::memset(record, 0, sizeof *record);
  char count[kSiteLineBuffer] = "";
  struct Field {
    char* out;
    size_t size;
  };
  const Field fields[] = {{record->lastDate, sizeof record->lastDate},
                          {record->lastTime, sizeof record->lastTime},
                          {record->site, sizeof record->site},
                          {count, sizeof count}};
  const char* p = line;
  for (const Field& field : fields) {
    if (*p == '\0') break;
    const char* end = std::strchr(p, kSiteSeparator);
    size_t length = end ? static_cast<size_t>(end - p) : std::strcspn(p, "\r\n");
    size_t kept = length < field.size - 1 ? length : CutLength(p, field.size - 1);
    std::memcpy(field.out, p, kept);
    field.out[kept] = '\0';
    if (!end) break;
    p = end + 1;
  }
  record->accessCount = TextToLong(count);
  record->monthNumber = MonthNumber(record->lastDate);
}

LONG MonthNumber(const char* date) {
  LONG month = TextToLong(date);
  LONG firstSlash = FindCharFrom(0, '/', date);
  LONG secondSlash = firstSlash < 0 ? -1 : FindCharFrom(firstSlash + 1, '/', date);
  LONG yy = secondSlash < 0 ? 0 : TextToLong(date + secondSlash + 1);
  LONG year = yy < 50 ? 2000 + yy : 1900 + yy;
  return (year - 1990) * 12 + month;
}

double LastAccessKey(const char* date, const char* time) {
  LONG month = TextToLong(date);
  LONG firstSlash = FindCharFrom(0, '/', date);
  LONG day = firstSlash < 0 ? 0 : TextToLong(date + firstSlash + 1);
  LONG secondSlash = firstSlash < 0 ? -1 : FindCharFrom(firstSlash + 1, '/', date);
  LONG yy = secondSlash < 0 ? 0 : TextToLong(date + secondSlash + 1);

  LONG hour = TextToLong(time);
  LONG colon = FindCharFrom(0, ':', time);
  LONG minute = 0;
  char letter = '\0';
  if (colon >= 0) {
    const char* p = time + colon + 1;
    minute = TextToLong(p);
    while (*p >= '0' && *p <= '9') ++p;
    letter = *p;
  }
  if ((letter == 'p' || letter == 'P') && hour >= 1 && hour <= 11) hour += 12;
  if ((letter == 'a' || letter == 'A') && hour == 12) hour = 0;
  LONG year = yy > 95 ? 1900 + yy : 2000 + yy;
  return year * 1e8 + month * 1e6 + day * 1e4 + hour * 100.0 + minute;
}
