// Waits of the window family, ended by the dos family's kill requests, and the
// clean-up when a thread ends: its boxes and dialogs close, its windows go.
#include <mutex>

#include "pmthread_internal.h"
#include "queue_internal.h"
#include "wait_internal.h"

bool PmWaitKillable(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& done,
                    const std::function<bool()>& giveUp) {
  try {
    pm::WaitCondition(lock, cv, std::chrono::steady_clock::time_point::max(), done);
    return false;
  } catch (pm::ThreadUnwind&) {
    if (giveUp()) throw;
    // The main thread is already working for this thread (a box it shows, say):
    // close what it shows for the thread, wait for it to finish, then unwind.
    std::thread::id self = std::this_thread::get_id();
    PmPostToMainThread([self] { PmCloseModalsOfThread(self); });
    {
      pm::NoKillScope noKill;
      cv.wait(lock, done);
    }
    throw;
  }
}

void PmWatchThreadEnds() {
  static std::once_flag once;
  std::call_once(once, [] {
    pm::AddThreadEndCallback([](TID) {
      std::thread::id self = std::this_thread::get_id();
      PmForgetQueueOfThread(self);
      PmPostToMainThread([self] {
        PmCloseModalsOfThread(self);
        PmDestroyWindowsOfThread(self);
      });
    });
  });
}
