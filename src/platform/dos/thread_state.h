// The layer's record of one thread, shared by the thread calls and the waits.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "pmtypes.h"

namespace pm {

struct ThreadState {
  TID tid = 0;
  // Adopted: a thread the layer did not start (the main thread among them). It has
  // no entry wrapper to unwind to, so it cannot be killed.
  bool adopted = false;
  bool isMain = false;

  std::atomic<bool> killRequested{false};
  // Set once ThreadUnwind has been thrown; later waits of the unwinding thread wait
  // normally.
  bool unwinding = false;
  int noKillDepth = 0;  // touched only by the thread itself

  // The wait the thread sits in, for the killer to wake (guarded by waitMutex).
  std::mutex waitMutex;
  std::mutex* waiterMutex = nullptr;
  std::condition_variable* waiterCv = nullptr;
  int wakeFd = -1;  // eventfd of PollKillable, made at its first use

  // DosSleep waits here.
  std::mutex sleepMutex;
  std::condition_variable sleepCv;

  // Kernel thread id (0 until the thread runs) and the nice value asked for before
  // it ran; guarded by waitMutex.
  pid_t systemTid = 0;
  int pendingNice = 0;
  bool hasPendingNice = false;

  ~ThreadState();
};

// The calling thread's record; a thread the layer did not start is adopted here on
// its first call (the main thread becomes TID 1).
ThreadState& CurrentThread();
// A live thread by id, or null.
std::shared_ptr<ThreadState> FindThread(TID tid);
// Wakes the wait that the thread sits in, if any.
void WakeThread(ThreadState& state);

}  // namespace pm
