#include "jump_list.h"

#include <cstdio>
#include <cstring>

#include "log_line.h"
#include "log_lock.h"
#include "program_paths.h"
#include "text.h"

namespace {

constexpr int kPieceBuffer = 499;

// The URL field of a piece starts two characters after its first separator and
// ends before the blank that precedes the next one.
bool UrlFieldMatches(char* piece, const char* url) {
  char* separator = std::strchr(piece, kLogSeparator);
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
  char piece[kPieceBuffer];
  ULONG found = 0;
  while (!found && std::fgets(piece, sizeof piece, file)) {
    if (UrlFieldMatches(piece, url)) found = 1;
  }
  std::fclose(file);
  return found;
}
