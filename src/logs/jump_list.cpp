#include "jump_list.h"

#include <cstdio>
#include <cstring>

#include "log_line.h"
#include "log_lock.h"
#include "program_paths.h"
#include "text.h"

namespace {

constexpr int kPieceBuffer = 499;

bool UrlFieldMatches(const char* piece, const char* url, size_t urlLength) {
  const char* separator = std::strchr(piece, kLogSeparator);
  if (!separator) return false;
  const char* start = separator[1] ? separator + 2 : separator + 1;
  const char* next = std::strchr(start, kLogSeparator);
  if (!next) return false;
  const char* end = next > start ? next - 1 : start;
  if (static_cast<size_t>(end - start) != urlLength) return false;
  for (size_t i = 0; i < urlLength; ++i) {
    char a = start[i], b = url[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

ULONG IsInJumpList(const char* url) {
  LogLockGuard lock;
  FILE* file = std::fopen(JumpListPath, "r");
  if (!file) return 0;
  size_t urlLength = std::strlen(url);
  char piece[kPieceBuffer];
  ULONG found = 0;
  while (!found && std::fgets(piece, sizeof piece, file)) {
    if (UrlFieldMatches(piece, url, urlLength)) found = 1;
  }
  std::fclose(file);
  return found;
}
