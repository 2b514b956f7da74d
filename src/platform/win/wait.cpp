// Waits of the window family.
#include "wait_internal.h"

bool PmWaitKillable(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, const std::function<bool()>& done,
                    const std::function<bool()>&) {
  cv.wait(lock, done);
  return false;
}
