// Stand-in PELLIMAR and TAVRILE for the converters' tests: each call is written as
// one line to the file $FAKE_COMPANION_LOG, and AddBookmark refuses a title that
// begins with "refuse", so that the tests see what the converters hand over.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "companion_entries.h"
#include "pmdos.h"

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
  const char* path = std::getenv("FAKE_COMPANION_LOG");
  if (!path) return;
  FILE* file = std::fopen(path, "ab");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

}  // namespace

#ifdef FAKE_PELLIMAR
COMPANION_ENTRY(17, pellimar::AddBookmark)
ULONG PmOrdinal_17(HWND, const char* title, const char* url, const char* date, const char* time,
                   const char* directory, const char* folder) {
  if (std::strncmp(title, "refuse", 6) == 0) return 0;
  // "wait" holds the caller until it is ended (DosSleep is where a kill lands).
  if (std::strncmp(title, "wait", 4) == 0) {
    Log("waiting");
    for (;;) DosSleep(5);
  }
  Log("add %s|%s|%s|%s|%s|%s", title, url, date, time, directory, folder);
  return 1;
}

COMPANION_ENTRY(18, pellimar::InitBookmarkFolder)
ULONG PmOrdinal_18(const char* directory, const char* title) {
  Log("init %s|%s", directory, title);
  return 1;
}
#else
COMPANION_ENTRY(1, tavrile::SetFolderIcon)
ULONG PmOrdinal_1(FolderIconRequest* request) {
  Log("icon %s|%s", request->iconPath, request->folderDir);
  return 1;
}
#endif
