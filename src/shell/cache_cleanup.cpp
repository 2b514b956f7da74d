#include "cache_cleanup.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "files.h"
#include "pmwin.h"
#include "text.h"
#include "thread_params.h"
#include "thread_start.h"

namespace {

// The thread copies its directory out of its block first thing; a later start
// (a second start-up in one process) waits for that before it fills the block
// again, so that a block is never rewritten while a thread reads it. Nobody waits
// for the thread's end, so what it uses lives to the very end of the process.
struct BlockHandover {
  std::mutex mutex;
  std::condition_variable taken;
  bool isTaken = true;
};
BlockHandover& handover() {
  static auto* h = new BlockHandover;
  return *h;
}
ThreadParams cacheCleanupParams;

}  // namespace

TID StartCacheCleanup(const char* directory) {
  BlockHandover& h = handover();
  std::unique_lock<std::mutex> lock(h.mutex);
  h.taken.wait(lock, [&] { return h.isTaken; });
  std::memset(&cacheCleanupParams, 0, sizeof cacheCleanupParams);
  cacheCleanupParams.size = sizeof cacheCleanupParams;
  CopyText(cacheCleanupParams.text, sizeof cacheCleanupParams.text, directory);
  const TID tid = StartProgramThread(CacheCleanupThread, 0);
  h.isTaken = tid == 0;
  return tid;
}

void CacheCleanupThread(ULONG) {
  char directory[sizeof cacheCleanupParams.text];
  BlockHandover& h = handover();
  {
    std::lock_guard<std::mutex> lock(h.mutex);
    CopyText(directory, sizeof directory, cacheCleanupParams.text);
    h.isTaken = true;
  }
  h.taken.notify_all();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // Hidden, system and read-only files too; directories and their contents stay.
  DeleteMatchingFiles(directory, "*.*", FILE_HIDDEN | FILE_SYSTEM | FILE_READONLY | FILE_ARCHIVED, true);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}
