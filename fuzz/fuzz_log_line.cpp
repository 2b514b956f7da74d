// A line of the jump list or of a monthly log, as the readers take it: at most
// 1,022 bytes up to the first NUL. A parsed line, written again with its breaks
// blanked, reads back as a line.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "log_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char line[kLogLineBuffer];
  const size_t n = size < sizeof line - 1 ? size : sizeof line - 1;
  std::memcpy(line, data, n);
  line[n] = '\0';
  UrlTexts texts;
  if (!ParseLogLine(line, &texts)) return 0;
  for (char* field : {texts.title, texts.url, texts.date, texts.time}) BlankLineBreaks(field);
  char again[sizeof(UrlTexts) + 16];
  const size_t length = FormatLogLine(again, sizeof again, texts);
  if (length == 0) return 0;
  UrlTexts back;
  if (!ParseLogLine(again, &back)) std::abort();
  return 0;
}
