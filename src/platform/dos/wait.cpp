// Waits that a kill request ends, the time scale of every layer time-out, DosSleep.
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pmdos.h"
#include "pmthread_internal.h"
#include "thread_state.h"

namespace pm {
namespace {

// Registers the calling thread's current wait for WakeThread for the scope's life.
class WaitRegistration {
 public:
  WaitRegistration(ThreadState& self, std::mutex* mutex, std::condition_variable* cv) : self_(self) {
    std::lock_guard<std::mutex> lock(self_.waitMutex);
    self_.waiterMutex = mutex;
    self_.waiterCv = cv;
  }
  ~WaitRegistration() {
    std::lock_guard<std::mutex> lock(self_.waitMutex);
    self_.waiterMutex = nullptr;
    self_.waiterCv = nullptr;
  }

 private:
  ThreadState& self_;
};

}  // namespace

double TimeScale() {
  const char* text = std::getenv("PM_TIME_SCALE");
  if (!text || !*text) return 1.0;
  char* end = nullptr;
  double scale = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(scale) || scale <= 0) return 1.0;
  return scale;
}

std::chrono::steady_clock::duration ScaledDuration(ULONG msec) {
  double ns = static_cast<double>(msec) * 1e6 * TimeScale();
  const double limit = 1e18;  // about 31 years: far enough, and no overflow
  if (ns > limit) ns = limit;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::nanoseconds(static_cast<long long>(std::llround(ns))));
}

std::chrono::steady_clock::time_point ScaledDeadline(ULONG msec) {
  if (msec == SEM_INDEFINITE_WAIT) return std::chrono::steady_clock::time_point::max();
  return std::chrono::steady_clock::now() + ScaledDuration(msec);
}

void WakeThread(ThreadState& state) {
  // The waiter holds its own mutex while it registers and checks the kill mark, and
  // takes waitMutex (to unregister) with that mutex held. So the killer must not
  // block on the waiter's mutex while it holds waitMutex: it tries, and between tries
  // notifies anyway, which wakes a waiter that is already asleep even when the
  // killer itself holds that mutex.
  for (int attempt = 0;; ++attempt) {
    std::unique_lock<std::mutex> lock(state.waitMutex);
    if (state.wakeFd >= 0) {
      uint64_t one = 1;
      ssize_t ignored = write(state.wakeFd, &one, sizeof one);
      (void)ignored;
    }
    if (!state.waiterMutex) return;
    if (state.waiterMutex->try_lock()) {
      state.waiterCv->notify_all();
      state.waiterMutex->unlock();
      return;
    }
    state.waiterCv->notify_all();
    if (attempt >= 10000) return;
    lock.unlock();
    std::this_thread::yield();
  }
}

bool WaitCondition(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::chrono::steady_clock::time_point deadline, const std::function<bool()>& pred) {
  ThreadState& self = CurrentThread();
  WaitRegistration registration(self, lock.mutex(), &cv);
  for (;;) {
    CheckThreadKill();
    if (pred()) return true;
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      cv.wait(lock);
    } else if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
      CheckThreadKill();
      return pred();
    }
  }
}

int PollKillable(pollfd* fds, nfds_t count, std::chrono::steady_clock::time_point deadline) {
  ThreadState& self = CurrentThread();
  // Only a thread the layer started can be killed: an adopted one waits without
  // the wake descriptor (poll passes over a negative one) and keeps none open.
  int wakeFd = -1;
  if (!self.adopted) {
    std::lock_guard<std::mutex> lock(self.waitMutex);
    if (self.wakeFd < 0) self.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (self.wakeFd < 0) return -1;
    wakeFd = self.wakeFd;
  }
  std::vector<pollfd> all(fds, fds + count);
  all.push_back(pollfd{wakeFd, POLLIN, 0});
  for (;;) {
    CheckThreadKill();
    int timeoutMs = -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      timeoutMs = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT32_MAX));
    }
    for (auto& p : all) p.revents = 0;
    int ready = poll(all.data(), all.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (all.back().revents & POLLIN) {
      uint64_t value;
      ssize_t ignored = read(wakeFd, &value, sizeof value);
      (void)ignored;
      --ready;
      CheckThreadKill();
      // Woken inside a NoKillScope: poll again unless something else is ready.
      if (ready == 0 && timeoutMs != 0) continue;
    }
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = all[i].revents;
    return ready;
  }
}

}  // namespace pm

APIRET DosSleep(ULONG msec) {
  pm::ThreadState& self = pm::CurrentThread();
  if (msec == 0) {
    pm::CheckThreadKill();
    sched_yield();
    return NO_ERROR;
  }
  std::unique_lock<std::mutex> lock(self.sleepMutex);
  pm::WaitCondition(lock, self.sleepCv, pm::ScaledDeadline(msec), [] { return false; });
  return NO_ERROR;
}

double PmTimeScale() { return pm::TimeScale(); }
