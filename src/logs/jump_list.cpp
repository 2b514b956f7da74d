#include "jump_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log_line.h"
#include "log_lock.h"
#include "program_paths.h"
#include "text.h"

namespace {

// The URL field of a line starts two characters after its first separator and
// ends before the blank that precedes the next one.
bool UrlFieldMatches(char* line, const char* url) {
  char* separator = std::strchr(line, kLogSeparator);
  if (!separator) return false;
  char* start = separator[1] ? separator + 2 : separator + 1;
  char* next = std::strchr(start, kLogSeparator);
  if (!next) return false;
  *(next > start ? next - 1 : start) = '\0';
  return EqualNoCase(start, url);
}

}  // namespace

ULONG IsInJumpList(const char* url) {
  LogLockGuard lock;
  FILE* file = std::fopen(JumpListPath, "r");
  if (!file) return 0;
  char* line = nullptr;
  size_t size = 0;
  ULONG found = 0;
  while (!found && getline(&line, &size, file) >= 0) {
    if (UrlFieldMatches(line, url)) found = 1;
  }
  std::free(line);
  std::fclose(file);
  return found;
}
