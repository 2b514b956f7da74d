#include "request_threads.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "pmdos.h"
#include "thread_start.h"

namespace {

struct RequestThreads {
  std::mutex mutex;
  std::vector<TID> threads;
};

// Never destroyed: a thread that outlives the end of the program may still start
// another one while the process exits.
RequestThreads& Remembered() {
  static RequestThreads* threads = new RequestThreads;
  return *threads;
}

bool HasEnded(TID tid) {
  // A thread cannot wait for itself; the calling thread certainly still runs.
  if (tid == DosQueryCurrentThreadId()) return false;
  TID probe = tid;
  return DosWaitThread(&probe, DCWW_NOWAIT) == ERROR_INVALID_THREADID;
}

// The remembered threads still running; the ended ones are forgotten.
std::vector<TID> Running() {
  RequestThreads& remembered = Remembered();
  std::lock_guard<std::mutex> lock(remembered.mutex);
  std::erase_if(remembered.threads, HasEnded);
  return remembered.threads;
}

}  // namespace

TID StartRequestThread(PFNTHREAD procedure, ULONG param, ULONG stack) {
  Running();
  const TID tid = StartProgramThread(procedure, param, stack);
  if (tid == 0) return 0;
  RequestThreads& remembered = Remembered();
  std::lock_guard<std::mutex> lock(remembered.mutex);
  remembered.threads.push_back(tid);
  return tid;
}

int EndRequestThreads(ULONG timeoutMs) {
  constexpr ULONG kStepMs = 10;
  std::set<TID> stopped;
  for (ULONG waited = 0;; waited += kStepMs) {
    const std::vector<TID> running = Running();
    if (running.empty()) return 1;
    if (waited >= timeoutMs) return 0;
    // Threads started since the last look (by a worker not yet stopped) are
    // stopped as well; a thread is asked once, its unwinding is not disturbed.
    for (TID tid : running)
      if (stopped.insert(tid).second) DosKillThread(tid);
    DosSleep(kStepMs);
  }
}
