#include "cache_cleanup.h"

#include <cstring>

#include "files.h"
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
  // Hidden, system and read-only files too; directories and their contents stay.
  DeleteMatchingFiles(cacheCleanupParams.text, "*.*", FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY | FILE_ARCHIVED,
                      true);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
