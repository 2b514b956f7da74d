// Threads: creation, priority, killing, exit, waiting for a thread's end, ids.
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "pmdos.h"
#include "pmthread_internal.h"
#include "thread_state.h"

namespace pm {
namespace {

struct Registry {
  std::mutex mutex;
  std::condition_variable ended;  // notified whenever a thread ends
  std::map<TID, std::shared_ptr<ThreadState>> live;
  TID nextTid = 2;  // 1 is kept for the main thread
  unsigned long long endCount = 0;
  TID lastEnded = 0;
  std::map<int, ThreadEndCallback> callbacks;
  int nextCallback = 1;
};

// Never destroyed: detached threads may still end while the process exits.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

pid_t SystemTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void EndThread(const std::shared_ptr<ThreadState>& state) {
  std::vector<ThreadEndCallback> callbacks;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (auto& entry : registry().callbacks) callbacks.push_back(entry.second);
  }
  {
    NoKillScope noKill;
    for (auto& callback : callbacks) callback(state->tid);
  }
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().live.erase(state->tid);
  registry().endCount++;
  registry().lastEnded = state->tid;
  registry().ended.notify_all();
}

// Holds the calling thread's record; ends an adopted thread's record when the
// thread exits.
struct CurrentHolder {
  std::shared_ptr<ThreadState> state;
  ~CurrentHolder() {
    if (state && state->adopted && !state->isMain) EndThread(state);
  }
};
thread_local CurrentHolder current;

void ApplyNice(pid_t systemTid, int nice) {
  // Raising the nice value needs no privileges; lowering it may be refused, and
  // then the thread simply keeps the priority it has.
  setpriority(PRIO_PROCESS, static_cast<id_t>(systemTid), nice);
}

struct StartBlock {
  std::shared_ptr<ThreadState> state;
  PFNTHREAD pfn;
  ULONG param;
};

void* ThreadEntry(void* arg) {
  std::unique_ptr<StartBlock> start(static_cast<StartBlock*>(arg));
  current.state = start->state;
  ThreadState& self = *start->state;
  {
    std::lock_guard<std::mutex> lock(self.waitMutex);
    self.systemTid = SystemTid();
    if (self.hasPendingNice) ApplyNice(self.systemTid, self.pendingNice);
  }
  try {
    start->pfn(start->param);
  } catch (const ThreadUnwind&) {
    // Killed or DosExit(EXIT_THREAD): the thread's frames are unwound; it ends here.
  }
  EndThread(start->state);
  current.state.reset();
  return nullptr;
}

// The platform's minimum plus room for the thread's static TLS, which glibc takes
// from the requested size; sanitizer builds need several times the frames.
size_t StackSizeFor(ULONG cbStack) {
  size_t size = std::max<size_t>(cbStack, static_cast<size_t>(PTHREAD_STACK_MIN)) + 64 * 1024;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  size *= 4;
#endif
  long page = sysconf(_SC_PAGESIZE);
  if (page > 0) size = (size + static_cast<size_t>(page) - 1) / static_cast<size_t>(page) * static_cast<size_t>(page);
  return size;
}

// The nice value for a priority class and delta (-31..31). Regular and higher
// classes stay at 0 (a lower nice value needs privileges); idle time is 10..19.
int NiceFor(ULONG ulClass, LONG delta) {
  if (ulClass == PRTYC_IDLETIME) return 15 - static_cast<int>(delta) / 8;
  return 0;
}

}  // namespace

ThreadState::~ThreadState() {
  if (wakeFd >= 0) close(wakeFd);
}

ThreadState& CurrentThread() {
  if (current.state) return *current.state;
  auto state = std::make_shared<ThreadState>();
  state->adopted = true;
  state->systemTid = SystemTid();
  state->isMain = state->systemTid == getpid();
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    state->tid = state->isMain ? 1 : registry().nextTid++;
    registry().live[state->tid] = state;
  }
  current.state = state;
  return *state;
}

std::shared_ptr<ThreadState> FindThread(TID tid) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  auto it = registry().live.find(tid);
  return it == registry().live.end() ? nullptr : it->second;
}

int AddThreadEndCallback(ThreadEndCallback callback) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  int id = registry().nextCallback++;
  registry().callbacks[id] = std::move(callback);
  return id;
}

void RemoveThreadEndCallback(int id) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  registry().callbacks.erase(id);
}

NoKillScope::NoKillScope() { CurrentThread().noKillDepth++; }
NoKillScope::~NoKillScope() { CurrentThread().noKillDepth--; }

void CheckThreadKill() {
  ThreadState& self = CurrentThread();
  if (!self.killRequested.load() || self.adopted || self.unwinding || self.noKillDepth > 0 ||
      std::uncaught_exceptions() > 0)
    return;
  self.unwinding = true;
  self.killRequested = false;
  throw ThreadUnwind{};
}

}  // namespace pm

using pm::ThreadState;

APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flags, ULONG cbStack) {
  if (!ptid || !pfn) return ERROR_INVALID_PARAMETER;
  // Threads start ready: the layer has no DosResumeThread, so a suspended thread
  // could never run.
  if (flags & CREATE_SUSPENDED) return ERROR_INVALID_PARAMETER;
  pm::CurrentThread();  // the creator gets its id first (the main thread is 1)
  auto state = std::make_shared<ThreadState>();
  {
    std::lock_guard<std::mutex> lock(pm::registry().mutex);
    state->tid = pm::registry().nextTid++;
    pm::registry().live[state->tid] = state;
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, pm::StackSizeFor(cbStack));
  auto* start = new pm::StartBlock{state, pfn, param};
  *ptid = state->tid;
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, pm::ThreadEntry, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    std::lock_guard<std::mutex> lock(pm::registry().mutex);
    pm::registry().live.erase(state->tid);
    *ptid = 0;
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  return NO_ERROR;
}

APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id) {
  if (scope > PRTYS_THREAD) return ERROR_INVALID_SCOPE;
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
  if (delta < -31 || delta > 31) return ERROR_INVALID_PDELTA;
  std::shared_ptr<ThreadState> target;
  if (scope != PRTYS_THREAD || id == 0) {
    // Process scope: Linux nice values are per thread, so the calling thread
    // stands for its process.
    pm::CurrentThread();
    target = pm::FindThread(DosQueryCurrentThreadId());
  } else {
    target = pm::FindThread(id);
  }
  if (!target) return ERROR_INVALID_THREADID;
  std::lock_guard<std::mutex> lock(target->waitMutex);
  int nice;
  if (ulClass == PRTYC_NOCHANGE) {
    if (target->systemTid == 0) return NO_ERROR;
    errno = 0;
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(target->systemTid));
    if (errno != 0) return NO_ERROR;
    nice = std::clamp(nice - static_cast<int>(delta) / 8, -20, 19);
  } else {
    nice = pm::NiceFor(ulClass, delta);
  }
  if (target->systemTid != 0) {
    pm::ApplyNice(target->systemTid, nice);
  } else {
    target->pendingNice = nice;
    target->hasPendingNice = true;
  }
  return NO_ERROR;
}

// A thread cannot kill itself (DosExit ends it) and threads the layer did not start
// cannot be killed: both give ERROR_INVALID_THREADID, as does an unknown or ended
// thread. A thread that never reaches a layer wait is not stopped: it runs to its
// end, and the pending kill dies with it.
APIRET DosKillThread(TID tid) {
  if (tid == DosQueryCurrentThreadId()) return ERROR_INVALID_THREADID;
  auto target = pm::FindThread(tid);
  if (!target || target->adopted) return ERROR_INVALID_THREADID;
  target->killRequested = true;
  pm::WakeThread(*target);
  return NO_ERROR;
}

void DosExit(ULONG action, ULONG result) {
  ThreadState& self = pm::CurrentThread();
  if (action == EXIT_THREAD && !self.isMain) {
    if (!self.adopted) {
      self.unwinding = true;
      throw pm::ThreadUnwind{};
    }
    // A thread the layer did not start has no entry of ours to return to.
    pthread_exit(nullptr);
  }
  // EXIT_PROCESS, or the main thread leaving, ends the process. Static destructors
  // are not run: other threads are still running on that state.
  std::fflush(nullptr);
  _exit(static_cast<int>(result));
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  if (!ptid) return ERROR_INVALID_PARAMETER;
  if (option != DCWW_WAIT && option != DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  TID self = DosQueryCurrentThreadId();
  TID wanted = *ptid;
  if (wanted == self) return ERROR_INVALID_THREADID;
  auto& reg = pm::registry();
  std::unique_lock<std::mutex> lock(reg.mutex);
  auto othersLive = [&] {
    return std::any_of(reg.live.begin(), reg.live.end(), [&](const auto& e) { return e.first != self; });
  };
  if (wanted != 0) {
    if (!reg.live.count(wanted)) return ERROR_INVALID_THREADID;
    if (option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
    pm::WaitCondition(lock, reg.ended, std::chrono::steady_clock::time_point::max(),
                      [&] { return reg.live.count(wanted) == 0; });
    return NO_ERROR;
  }
  if (!othersLive()) return ERROR_INVALID_THREADID;
  if (option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
  unsigned long long seen = reg.endCount;
  pm::WaitCondition(lock, reg.ended, std::chrono::steady_clock::time_point::max(),
                    [&] { return reg.endCount != seen; });
  *ptid = reg.lastEnded;
  return NO_ERROR;
}

TID DosQueryCurrentThreadId() { return pm::CurrentThread().tid; }
