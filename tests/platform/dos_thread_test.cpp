// Threads: ids, killing at layer waits (unwinding with destructors and released
// locks), DosExit, DosWaitThread, priorities, the time scale, end callbacks.
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>

#include "gtest/gtest.h"
#include "pmdos.h"
#include "pmthread_internal.h"

namespace {

// What a test thread reports back; thread procedures take a 32-bit parameter, so
// they find their probe here.
struct Probe {
  std::mutex lock;
  std::promise<void> ready;
  std::atomic<bool> destructorRan{false};
  std::atomic<bool> passedWait{false};
  std::atomic<bool> caughtAsStdException{false};
  std::atomic<TID> seenTid{0};
  std::atomic<long> stackSize{0};
  std::atomic<int> nice{-100};
  HEV sem = 0;
  int pipeRead = -1;
};
Probe* probe = nullptr;

struct SetsFlagOnDestruction {
  std::atomic<bool>& flag;
  ~SetsFlagOnDestruction() { flag = true; }
};

TID Start(PFNTHREAD fn, Probe& p, ULONG stack = 61440) {
  probe = &p;
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(&tid, fn, 0, CREATE_READY | STACK_SPARSE, stack), NO_ERROR);
  EXPECT_NE(tid, 0u);
  return tid;
}

// A thread that has already ended is no longer known: both answers mean "ended".
void WaitEnd(TID tid) {
  APIRET rc = DosWaitThread(&tid, DCWW_WAIT);
  ASSERT_TRUE(rc == NO_ERROR || rc == ERROR_INVALID_THREADID) << rc;
}

void SleepHoldingLock(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  std::lock_guard<std::mutex> held(probe->lock);
  probe->seenTid = DosQueryCurrentThreadId();
  probe->ready.set_value();
  DosSleep(SEM_INDEFINITE_WAIT);
  probe->passedWait = true;
}

void WaitOnSemaphoreInsideCatches(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  std::lock_guard<std::mutex> held(probe->lock);
  try {
    try {
      probe->ready.set_value();
      DosWaitEventSem(probe->sem, SEM_INDEFINITE_WAIT);
    } catch (...) {
      throw;  // a catch-all on the way rethrows
    }
  } catch (const std::exception&) {
    probe->caughtAsStdException = true;
  }
  probe->passedWait = true;
}

TEST(DosThread, MainThreadIsOneAndNewThreadsGetTheirOwnIds) {
  EXPECT_EQ(DosQueryCurrentThreadId(), 1u);
  Probe p;
  TID tid = Start(SleepHoldingLock, p);
  p.ready.get_future().wait();
  EXPECT_EQ(p.seenTid.load(), tid);
  EXPECT_NE(tid, 1u);
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  WaitEnd(tid);
}

TEST(DosThread, KillInSleepUnwindsDestructorsAndReleasesTheLock) {
  Probe p;
  TID tid = Start(SleepHoldingLock, p);
  p.ready.get_future().wait();
  EXPECT_FALSE(p.lock.try_lock());  // the thread holds it while it sleeps
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  WaitEnd(tid);
  EXPECT_TRUE(p.destructorRan);
  EXPECT_FALSE(p.passedWait);
  ASSERT_TRUE(p.lock.try_lock());
  p.lock.unlock();
}

TEST(DosThread, KillInSemaphoreWaitIsNotCaughtAsStdExceptionAndPassesCatchAll) {
  Probe p;
  ASSERT_EQ(DosCreateEventSem(nullptr, &p.sem, 0, FALSE), NO_ERROR);
  TID tid = Start(WaitOnSemaphoreInsideCatches, p);
  p.ready.get_future().wait();
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  WaitEnd(tid);
  EXPECT_TRUE(p.destructorRan);
  EXPECT_FALSE(p.caughtAsStdException);
  EXPECT_FALSE(p.passedWait);
  ASSERT_TRUE(p.lock.try_lock());
  p.lock.unlock();
  EXPECT_EQ(DosCloseEventSem(p.sem), NO_ERROR);  // no waiter is left on it
}

void ExitThreadEarly(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  DosExit(EXIT_THREAD, 0);
}

TEST(DosThread, ExitThreadUnwindsToTheEntry) {
  Probe p;
  TID tid = Start(ExitThreadEarly, p);
  WaitEnd(tid);
  EXPECT_TRUE(p.destructorRan);
}

TEST(DosThreadDeathTest, ExitProcessEndsWithTheResultCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(DosExit(EXIT_PROCESS, 7), testing::ExitedWithCode(7), "");
}

void KillTarget(ULONG) {
  probe->seenTid = DosQueryCurrentThreadId();
  // From this thread: itself and the (adopted) main thread cannot be killed.
  probe->nice = static_cast<int>(DosKillThread(DosQueryCurrentThreadId())) * 1000 +
                static_cast<int>(DosKillThread(1));
}

TEST(DosThread, KillRefusesItselfAdoptedAndUnknownThreads) {
  Probe p;
  TID tid = Start(KillTarget, p);
  WaitEnd(tid);
  EXPECT_EQ(p.nice.load(), static_cast<int>(ERROR_INVALID_THREADID) * 1000 + static_cast<int>(ERROR_INVALID_THREADID));
  EXPECT_EQ(DosKillThread(tid), ERROR_INVALID_THREADID);  // ended
  EXPECT_EQ(DosKillThread(99999), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosKillThread(1), ERROR_INVALID_THREADID);  // the caller itself
}

TEST(DosThread, WaitThreadReportsRunningAndEndedThreads) {
  Probe p;
  TID tid = Start(SleepHoldingLock, p);
  p.ready.get_future().wait();
  TID asked = tid;
  EXPECT_EQ(DosWaitThread(&asked, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  TID any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  WaitEnd(tid);
  EXPECT_EQ(DosWaitThread(&asked, DCWW_WAIT), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), ERROR_INVALID_THREADID);  // nothing else runs
  TID self = 1;
  EXPECT_EQ(DosWaitThread(&self, DCWW_WAIT), ERROR_INVALID_THREADID);
}

void ReportStackAndPriority(ULONG) {
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  probe->stackSize = static_cast<long>(size);
  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
  probe->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
  DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0);
}

TEST(DosThread, StackSizeIsHonouredAndIdleTimeLowersThePriority) {
  Probe p;
  TID tid = Start(ReportStackAndPriority, p, 61440);
  WaitEnd(tid);
  EXPECT_GE(p.stackSize.load(), 61440);
  EXPECT_GE(p.nice.load(), 10);
}

TEST(DosThread, SetPriorityChecksItsArguments) {
  struct Row {
    ULONG scope, cls;
    LONG delta;
    ULONG tid;
    APIRET expected;
  } rows[] = {
      {PRTYS_THREAD, PRTYC_REGULAR, 0, 0, NO_ERROR},
      {PRTYS_THREAD, PRTYC_REGULAR, 0, 1, NO_ERROR},
      {PRTYS_THREAD, PRTYC_NOCHANGE, 0, 1, NO_ERROR},
      {PRTYS_THREAD, 9, 0, 0, ERROR_INVALID_PCLASS},
      {PRTYS_THREAD, PRTYC_REGULAR, 32, 0, ERROR_INVALID_PDELTA},
      {PRTYS_THREAD, PRTYC_REGULAR, 0, 99999, ERROR_INVALID_THREADID},
      {7, PRTYC_REGULAR, 0, 0, ERROR_INVALID_SCOPE},
  };
  for (const auto& r : rows)
    EXPECT_EQ(DosSetPriority(r.scope, r.cls, r.delta, r.tid), r.expected) << r.cls << " " << r.delta << " " << r.tid;
}

TEST(DosThread, TimeScaleShortensSleepsAndTimeOuts) {
  setenv("PM_TIME_SCALE", "0.0001", 1);
  HEV hev;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosSleep(60000), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, 60000), ERROR_TIMEOUT);
  auto took = std::chrono::steady_clock::now() - start;
  unsetenv("PM_TIME_SCALE");
  EXPECT_LT(took, std::chrono::seconds(20));
  DosCloseEventSem(hev);
}

TEST(DosThread, TimeScaleIgnoresValuesThatAreNotPositiveNumbers) {
  for (const char* text : {"0", "-2", "abc", "1.5x", ""}) {
    setenv("PM_TIME_SCALE", text, 1);
    EXPECT_EQ(pm::TimeScale(), 1.0) << text;
  }
  setenv("PM_TIME_SCALE", "0.5", 1);
  EXPECT_EQ(pm::ScaledDuration(1000), std::chrono::milliseconds(500));
  unsetenv("PM_TIME_SCALE");
  EXPECT_EQ(pm::ScaledDeadline(SEM_INDEFINITE_WAIT), std::chrono::steady_clock::time_point::max());
}

// The internal waits other families build on.
struct CvProbe {
  std::mutex mutex;
  std::condition_variable cv;
};
CvProbe* cvProbe = nullptr;

void WaitOnCondition(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  std::unique_lock<std::mutex> lock(cvProbe->mutex);
  probe->ready.set_value();
  pm::WaitCondition(lock, cvProbe->cv, std::chrono::steady_clock::time_point::max(), [] { return false; });
  probe->passedWait = true;
}

void PollOnEmptyPipe(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  pollfd fd{probe->pipeRead, POLLIN, 0};
  probe->ready.set_value();
  pm::PollKillable(&fd, 1, std::chrono::steady_clock::time_point::max());
  probe->passedWait = true;
}

TEST(DosThreadInternal, KillWakesConditionAndPollWaits) {
  CvProbe cv;
  cvProbe = &cv;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  for (PFNTHREAD fn : {WaitOnCondition, PollOnEmptyPipe}) {
    Probe p;
    p.pipeRead = fds[0];
    TID tid = Start(fn, p);
    p.ready.get_future().wait();
    ASSERT_EQ(DosKillThread(tid), NO_ERROR);
    WaitEnd(tid);
    EXPECT_TRUE(p.destructorRan);
    EXPECT_FALSE(p.passedWait);
  }
  ASSERT_TRUE(cv.mutex.try_lock());  // the waiter's lock was released by unwinding
  cv.mutex.unlock();
  close(fds[0]);
  close(fds[1]);
}

TEST(DosThreadInternal, PollReportsReadyDescriptors) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pollfd fd{fds[0], POLLIN, 0};
  EXPECT_EQ(pm::PollKillable(&fd, 1, std::chrono::steady_clock::now()), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(pm::PollKillable(&fd, 1, std::chrono::steady_clock::time_point::max()), 1);
  EXPECT_TRUE(fd.revents & POLLIN);
  close(fds[0]);
  close(fds[1]);
}

void SleepInNoKillScopeThenSleepAgain(ULONG) {
  SetsFlagOnDestruction guard{probe->destructorRan};
  {
    pm::NoKillScope noKill;
    probe->ready.set_value();
    HEV never = probe->sem;
    // The kill arrives during this wait; it times out instead of unwinding.
    while (DosWaitEventSem(never, 50) == ERROR_TIMEOUT && probe->seenTid == 0) {
    }
    probe->passedWait = true;
  }
  DosSleep(SEM_INDEFINITE_WAIT);
  probe->nice = 1;  // never reached
}

TEST(DosThreadInternal, NoKillScopeDefersTheKillToTheNextWait) {
  Probe p;
  ASSERT_EQ(DosCreateEventSem(nullptr, &p.sem, 0, FALSE), NO_ERROR);
  TID tid = Start(SleepInNoKillScopeThenSleepAgain, p);
  p.ready.get_future().wait();
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  p.seenTid = tid;  // lets the deferred loop end
  WaitEnd(tid);
  EXPECT_TRUE(p.passedWait);
  EXPECT_TRUE(p.destructorRan);
  EXPECT_EQ(p.nice.load(), -100);
  DosCloseEventSem(p.sem);
}

void ReturnAtOnce(ULONG) {}

TEST(DosThreadInternal, EndCallbacksRunBeforeTheWaiterSeesTheEnd) {
  static std::atomic<TID> ended{0};
  int id = pm::AddThreadEndCallback([](TID tid) { ended = tid; });
  Probe p;
  TID first = Start(ReturnAtOnce, p);
  WaitEnd(first);
  EXPECT_EQ(ended.load(), first);
  Probe q;
  TID second = Start(SleepHoldingLock, q);
  q.ready.get_future().wait();
  ASSERT_EQ(DosKillThread(second), NO_ERROR);
  WaitEnd(second);
  EXPECT_EQ(ended.load(), second);
  pm::RemoveThreadEndCallback(id);
}

TEST(DosThread, CreateRejectsMissingArguments) {
  TID tid = 0;
  EXPECT_EQ(DosCreateThread(nullptr, ReturnAtOnce, 0, 0, 61440), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateThread(&tid, nullptr, 0, 0, 61440), ERROR_INVALID_PARAMETER);
}

}  // namespace
