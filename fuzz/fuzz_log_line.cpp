// A line of the jump list or of a monthly log, as the readers take it: its fields
// read in place from any bytes (NULs included) stay inside the line; cut to at
// most 1,022 bytes up to the first NUL, a parsed line written again with its breaks
// blanked reads back as a line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "log_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  LogFields fields;
  if (ParseLogFields(bytes, size, &fields)) {
    const std::pair<const char*, size_t> views[] = {{fields.title, fields.titleLength}, {fields.url, fields.urlLength},
                                                    {fields.date, fields.dateLength}, {fields.time, fields.timeLength}};
    for (const auto& [text, length] : views) {
      if (text < bytes || text + length > bytes + size) std::abort();
    }
    UrlTexts copied;
    CopyLogFields(fields, &copied);
  }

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
