#include "log_line.h"

#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text.h"

namespace {

const char* const kMonthAbbreviations[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The length of a field of length bytes at text, cut to maxBytes as CopyText cuts.
size_t CutField(const char* text, size_t length, size_t maxBytes) {
  return length > maxBytes ? CutLength(text, maxBytes) : length;
}

// The first separator or NUL in [p, end), or end. Lines are scanned sixteen bytes
// at a time where the processor allows.
const char* FindSeparatorOrNul(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i separator = _mm_set1_epi8(kLogSeparator);
  const __m128i nul = _mm_setzero_si128();
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, separator), _mm_cmpeq_epi8(bytes, nul)));
    if (found) return p + __builtin_ctz(static_cast<unsigned>(found));
  }
#endif
  for (; p < end; ++p) {
    if (*p == kLogSeparator || *p == '\0') return p;
  }
  return end;
}

void PutText(char* out, const char* text, size_t length) {
  std::memcpy(out, text, length);
  out[length] = '\0';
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

bool ParseLogFields(const char* line, size_t length, LogFields* fields) {
  const char* const end = line + length;
  const char* starts[4];
  size_t lengths[4];
  const char* p = line;
  int found = 0;
  for (; found < 4; ++found) {
    // The line's text ends at its first NUL, as a C reader of the line would see it.
    const char* separator = FindSeparatorOrNul(p, end);
    if (separator == end || *separator == '\0') {
      p = separator;
      break;
    }
    starts[found] = p;
    lengths[found] = separator > p ? static_cast<size_t>(separator - 1 - p) : 0;
    p = separator + 1 < end && separator[1] != '\0' ? separator + 2 : separator + 1;
  }
  if (found == 0) return false;
  for (int i = found; i < 4; ++i) starts[i] = p, lengths[i] = 0;
  *fields = LogFields{starts[0], lengths[0], starts[1], lengths[1], starts[2], lengths[2], starts[3], lengths[3], found};
  return true;
}

size_t StoredTitleLength(const LogFields& fields) { return CutField(fields.title, fields.titleLength, kTitleMaxChars); }

void CopyLogFields(const LogFields& fields, UrlTexts* texts) {
  PutText(texts->title, fields.title, StoredTitleLength(fields));
  PutText(texts->url, fields.url, CutField(fields.url, fields.urlLength, kUrlSize - 1));
  PutText(texts->time, fields.time, CutField(fields.time, fields.timeLength, kTimeSize - 1));
  const size_t dateLength = CutField(fields.date, fields.dateLength, kDateSize - 1);
  if (dateLength != 5) {
    PutText(texts->date, fields.date, dateLength);
    return;
  }
  const char monthDigits[3] = {fields.date[0], fields.date[1], '\0'};
  std::memcpy(texts->date, TextToLong(monthDigits) > 8 ? "1996/" : "1997/", 5);
  PutText(texts->date + 5, fields.date, 5);
}

ULONG ParseLogLine(const char* line, UrlTexts* texts) {
  std::memset(texts, 0, sizeof *texts);
  LogFields fields;
  if (!ParseLogFields(line, std::strlen(line), &fields)) return 0;
  CopyLogFields(fields, texts);
  return 1;
}

void MonthlyLogPath(char* path, size_t size, const char* logDir, int month, int year) {
  const char* abbreviation = month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1] : "";
  std::snprintf(path, size, "%s/%s%d.LOG", logDir, abbreviation, year);
}
