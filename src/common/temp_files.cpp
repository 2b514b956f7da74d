#include "temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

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
  char pattern[CCHMAXPATH + 16];
  std::snprintf(pattern, sizeof pattern, "%s/$$$tmp$$.*", directory);
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  if (DosFindFirst(pattern, &dir, FILE_NORMAL | FILE_SYSTEM, &found, sizeof found, &count, FIL_STANDARD) !=
      NO_ERROR) {
    return;
  }
  do {
    char path[CCHMAXPATH + CCHMAXPATHCOMP];
    std::snprintf(path, sizeof path, "%s/%s", directory, found.achName);
    DosDelete(path);
    count = 1;
  } while (DosFindNext(dir, &found, sizeof found, &count) == NO_ERROR && count > 0);
  DosFindClose(dir);
}
