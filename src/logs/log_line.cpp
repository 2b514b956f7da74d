#include "log_line.h"

#include <cstdio>
#include <cstring>

#include "text.h"

namespace {

const char* const kMonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Reads the field that starts at p and ends before the blank that precedes the next
// separator. Returns where the next field starts (two characters after that
// separator), or 0 when no separator follows: then out stays empty.
char* ReadField(char* p, char* out, size_t outSize, size_t maxChars) {
  char* separator = std::strchr(p, kLogSeparator);
  if (!separator) return nullptr;
  char* end = separator > p ? separator - 1 : separator;
  *end = '\0';
  CopyText(out, outSize, p, maxChars);
  char* next = separator + 1;
  return *next ? next + 1 : next;
}

}  // namespace

size_t FormatLogLine(char* line, size_t size, const UrlTexts& texts) {
  int n = std::snprintf(line, size, "%s %c %s %c %s %c %s %c\r\n", texts.title, kLogSeparator, texts.url,
                        kLogSeparator, texts.date, kLogSeparator, texts.time, kLogSeparator);
  if (n < 0 || static_cast<size_t>(n) >= size) return 0;
  return static_cast<size_t>(n);
}

void BlankLineBreaks(char* text) {
  for (char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n' || *p == kLogSeparator) *p = ' ';
  }
}

ULONG ParseLogLine(char* line, UrlTexts* texts) {
  std::memset(texts, 0, sizeof *texts);
  char* p = ReadField(line, texts->title, sizeof texts->title, kTitleMaxChars);
  if (!p) return 0;
  p = ReadField(p, texts->url, sizeof texts->url, kUrlSize - 1);
  if (p) p = ReadField(p, texts->date, sizeof texts->date, kDateSize - 1);
  if (p) ReadField(p, texts->time, sizeof texts->time, kTimeSize - 1);
  if (std::strlen(texts->date) == 5) {
    char monthDigits[3] = {texts->date[0], texts->date[1], '\0'};
    char shortDate[6];
    std::memcpy(shortDate, texts->date, sizeof shortDate);
    std::snprintf(texts->date, sizeof texts->date, TextToLong(monthDigits) > 8 ? "1996/%s" : "1997/%s", shortDate);
  }
  return 1;
}

void MonthlyLogPath(char* path, size_t size, const char* logDir, int month, int year) {
  const char* abbreviation = month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : "";
  std::snprintf(path, size, "%s/%s%d.LOG", logDir, abbreviation, year);
}
