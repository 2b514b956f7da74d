// A process-wide lock built on an unnamed event semaphore: created once, posted so
// that it starts free; acquiring waits without a time limit and resets it, as one
// step, so that one thread holds it; releasing posts it. Not re-entrant.
#pragma once

#include <mutex>

#include "pmdos.h"

class EventLock {
 public:
  void Acquire();
  void Release();

 private:
  HEV Semaphore();
  std::once_flag created_;
  HEV hev_ = 0;
};

// Holds an EventLock for its lifetime; a thread ended while it holds one unwinds
// through the destructor and gives the lock back.
class EventLockGuard {
 public:
  explicit EventLockGuard(EventLock& lock) : lock_(lock) { lock_.Acquire(); }
  ~EventLockGuard() { lock_.Release(); }
  EventLockGuard(const EventLockGuard&) = delete;
  EventLockGuard& operator=(const EventLockGuard&) = delete;

 private:
  EventLock& lock_;
};
