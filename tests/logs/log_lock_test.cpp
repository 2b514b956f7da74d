// The two locks of the logs: each lets one holder in at a time, a holder ended by
// DosKillThread gives its lock back, and the two are separate locks. No thread here
// ever holds both, as their rule asks.
#include "log_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "eventually.h"
#include "pmdos.h"
#include "site_lock.h"
#include "thread_start.h"

namespace {

std::atomic<int> holderState{0};

// Holds the lock through its guard until the thread is killed in its sleep.
template <typename Guard>
void HoldUntilKilled(ULONG) {
  Guard guard;
  holderState = 1;
  DosSleep(SEM_INDEFINITE_WAIT);
  holderState = 2;
}

struct LockCase {
  const char* name;
  void (*lock)(ULONG release);
  PFNTHREAD holdUntilKilled;
};

const LockCase kLocks[] = {
    {"LogLock", LogLock, HoldUntilKilled<LogLockGuard>},
    {"SigSitesLock", SigSitesLock, HoldUntilKilled<SigSitesLockGuard>},
};

// Takes and gives back the lock on a thread of its own; true when that came to an
// end in time (a lock that is never given back fails the test instead of hanging it).
bool TakeAndGiveBack(void (*lock)(ULONG)) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([lock, done] {
    lock(0);
    lock(1);
    *done = true;
  }).detach();
  return testenv::Eventually([done] { return done->load(); });
}

TEST(LogLocks, LetOneHolderInAtATime) {
  for (const LockCase& c : kLocks) {
    int counter = 0;  // guarded by the lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&counter, &c] {
        for (int i = 0; i < 2000; ++i) {
          c.lock(0);
          int seen = counter;
          std::this_thread::yield();
          counter = seen + 1;
          c.lock(1);
        }
      });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 8000) << c.name;
  }
}

TEST(LogLocks, AKilledHolderGivesItsLockBackAndHoldsUpNoOtherLock) {
  for (const LockCase& held : kLocks) {
    holderState = 0;
    TID tid = StartProgramThread(held.holdUntilKilled, 0);
    ASSERT_NE(tid, 0u) << held.name;
    ASSERT_TRUE(testenv::Eventually([] { return holderState == 1; })) << held.name;
    for (const LockCase& other : kLocks) {
      if (&other == &held) continue;
      EXPECT_TRUE(TakeAndGiveBack(other.lock)) << other.name << " while " << held.name << " is held";
    }
    ASSERT_EQ(DosKillThread(tid), NO_ERROR) << held.name;
    EXPECT_TRUE(TakeAndGiveBack(held.lock)) << held.name;
    EXPECT_EQ(holderState, 1) << held.name;  // the thread ended in its sleep
    DosWaitThread(&tid, DCWW_WAIT);
  }
}

}  // namespace
