#include "cache_cleanup.h"

#include <cstdio>
#include <cstring>

#include "pmwin.h"
#include "text.h"
#include "thread_params.h"
#include "thread_start.h"

namespace {
ThreadParams cacheCleanupParams;
}

TID StartCacheCleanup(const char* directory) {
  std::memset(&cacheCleanupParams, 0, sizeof cacheCleanupParams);
  cacheCleanupParams.size = sizeof cacheCleanupParams;
  CopyText(cacheCleanupParams.text, sizeof cacheCleanupParams.text, directory);
  return StartProgramThread(CacheCleanupThread, 0);
}

void CacheCleanupThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  const char* directory = cacheCleanupParams.text;
  char pattern[kThreadTextSize + 8];
  std::snprintf(pattern, sizeof pattern, "%s/*.*", directory);
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  ULONG attributes = FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY | FILE_ARCHIVED;
  if (DosFindFirst(pattern, &dir, attributes, &found, sizeof found, &count, FIL_STANDARD) == NO_ERROR) {
    do {
      char path[kThreadTextSize + CCHMAXPATHCOMP + 2];
      std::snprintf(path, sizeof path, "%s/%s", directory, found.achName);
      if (DosDelete(path) != NO_ERROR) DosForceDelete(path);
      count = 1;
    } while (DosFindNext(dir, &found, sizeof found, &count) == NO_ERROR && count > 0);
    DosFindClose(dir);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
