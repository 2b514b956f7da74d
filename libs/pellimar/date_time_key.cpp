#include "date_time_key.h"

#include <cstring>

namespace pellimar {

namespace {

// Reads up to `digits` decimal digits at text[*at]; -1 when there is none.
int ReadNumber(const char* text, size_t& at, int digits) {
  int value = 0, read = 0;
  while (read < digits && text[at] >= '0' && text[at] <= '9') value = value * 10 + (text[at++] - '0'), ++read;
  return read ? value : -1;
}

// Minutes since midnight of hh:mmam / hh:mmpm; 0 when it cannot be read.
uint32_t Minutes(const char* time) {
  if (!time) return 0;
  size_t at = 0;
  int hour = ReadNumber(time, at, 2);
  if (hour < 1 || hour > 12 || time[at] != ':') return 0;
  ++at;
  int minute = ReadNumber(time, at, 2);
  if (minute < 0 || minute > 59) return 0;
  char half = time[at];
  bool pm = half == 'p' || half == 'P';
  if (!pm && half != 'a' && half != 'A') return 0;
  return uint32_t((hour % 12 + (pm ? 12 : 0)) * 60 + minute);
}

}  // namespace

uint32_t MakeDateTimeKey(const char* date, const char* time) {
  uint32_t year = 0, month = 0, day = 0;
  if (date) {
    size_t at = 0;
    int first = ReadNumber(date, at, 4);
    const size_t firstDigits = at;
    if (first >= 0 && date[at] == '/') {
      ++at;
      int second = ReadNumber(date, at, 2);
      if (firstDigits == 4) {  // YYYY/MM/DD
        if (date[at] == '/') {
          ++at;
          int third = ReadNumber(date, at, 2);
          if (second >= 1 && second <= 12 && third >= 1 && third <= 31)
            year = uint32_t(first), month = uint32_t(second), day = uint32_t(third);
        }
      } else if (firstDigits <= 2 && first >= 1 && first <= 12 && second >= 1 && second <= 31) {  // MM/DD
        month = uint32_t(first), day = uint32_t(second);
      }
    }
  }
  if (year > 7000) year = 0;  // beyond what the 32-bit key holds
  return ((year * 13 + month) * 32 + day) * 1440 + Minutes(time);
}

}  // namespace pellimar
