// A fixed local time for tests: the program's clock reads the same moment until
// the source is reset, so log lines and dates are known to the byte.
#pragma once

#include <ctime>

#include "clock.h"

namespace testenv {

inline std::tm MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

inline void SetFixedLocalTime(const std::tm& t) {
  SetLocalTimeSource([t] { return t; });
}

}  // namespace testenv
