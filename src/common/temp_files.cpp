#include "temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "files.h"
#include "pmdos.h"

ULONG MakeTempFileName(char* path, const char* directory) {
  for (int n = 0; n <= 999; ++n) {
    int needed = std::snprintf(path, kTempPathSize, "%s/$$$tmp$$.%03d", directory, n);
    if (needed < 0 || static_cast<size_t>(needed) >= kTempPathSize) continue;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return 1;
    }
  }
  return 0;
}

void DeleteTempFiles(const char* directory) {
  DeleteMatchingFiles(directory, "$$$tmp$$.*", FILE_NORMAL | FILE_SYSTEM, false);
}
