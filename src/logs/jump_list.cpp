#include "jump_list.h"

#include <cstring>

#include "log_lock.h"
#include "log_reader.h"
#include "program_paths.h"
#include "text.h"

namespace {

// url and the field of length bytes at field are equal without regard to case.
bool EqualFieldNoCase(const char* field, size_t length, const char* url) {
  for (size_t i = 0; i < length; ++i, ++url) {
    if (*url == '\0' || LowerAscii(field[i]) != LowerAscii(*url)) return false;
  }
  return *url == '\0';
}

}  // namespace

ULONG IsInJumpList(const char* url) {
  LogLockGuard lock;
  LogReader reader(JumpListPath, LogReader::Pieces::WholeLines);
  const char* line;
  size_t length;
  LogFields fields;
  while (reader.Next(&line, &length)) {
    // The URL field is the one between the first two separators.
    if (ParseLogFields(line, length, &fields) && fields.separators >= 2 && EqualFieldNoCase(fields.url, fields.urlLength, url))
      return 1;
  }
  return 0;
}
