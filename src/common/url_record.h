// One recorded page: title, address, date and time. The list windows' record puts
// the container record header in front of these texts; the texts keep their widths
// and order so that the record's layout stays fixed.
#pragma once

#include "pmtypes.h"

constexpr size_t kTitleSize = 151;  // at most 100 characters are stored
constexpr size_t kTitleMaxChars = 100;
constexpr size_t kUrlSize = 801;  // at most 800 characters
constexpr size_t kDateSize = 11;  // YYYY/MM/DD
constexpr size_t kTimeSize = 10;  // hh:mmam

struct UrlTexts {
  char title[kTitleSize];
  char url[kUrlSize];
  char date[kDateSize];
  char time[kTimeSize];
};
static_assert(sizeof(UrlTexts) == 973, "the four texts are packed byte arrays");

struct UrlRecord {
  UrlTexts texts;
};
