#include "log_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "pmdos.h"
#include "site_lock.h"
#include "thread_start.h"

namespace {

TEST(LogLock, OneHolderAtATime) {
  int counter = 0;  // guarded by LogLock only
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < 2000; ++i) {
        LogLockGuard lock;
        int seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

std::atomic<int> holderState{0};

void HoldLocksAndWait(ULONG) {
  LogLockGuard logLock;
  SigSitesLockGuard sitesLock;
  holderState = 1;
  DosSleep(600000);  // ended by DosKillThread long before
  holderState = 2;
}

TEST(LogLock, AKilledHolderGivesTheLockBack) {
  TID tid = StartProgramThread(HoldLocksAndWait, 0);
  ASSERT_NE(tid, 0u);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (holderState != 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(holderState, 1);
  ASSERT_EQ(DosKillThread(tid), NO_ERROR);
  LogLock(0);  // would wait for ever if the killed thread kept it
  LogLock(1);
  SigSitesLock(0);
  SigSitesLock(1);
  EXPECT_EQ(holderState, 1);
  DosWaitThread(&tid, DCWW_WAIT);
}

}  // namespace
