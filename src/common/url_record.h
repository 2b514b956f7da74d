// One recorded page: title, address, date and time. In the list windows it is a
// container record: the container record header, then the four texts, then the
// fields the list windows add. The layout is fixed, since the records are handed
// to the companion libraries.
#pragma once

#include "pmwin.h"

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
  RECORDCORE core;
  UrlTexts texts;
  char userId[31];    // empty in list windows
  char password[32];  // empty in list windows
  PSZ titlePtr;       // addresses of the four texts, for the details view
  PSZ urlPtr;
  PSZ datePtr;
  PSZ timePtr;
  ULONG reserved;
  ULONG number;   // position among the well-formed lines of the file, from 1
  ULONG dateKey;  // sort key of date and time
};
