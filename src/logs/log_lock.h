// LogLock serialises every open, read, write and close of MAINLOG.FIL and of the
// monthly logs. Taken without a time-out; not re-entrant; never held together with
// SigSitesLock.
#pragma once

#include "event_lock.h"

// release 0: wait until the lock is held; nonzero: give it back.
void LogLock(ULONG release);

// Holds LogLock for its lifetime.
class LogLockGuard {
 public:
  LogLockGuard() { LogLock(0); }
  ~LogLockGuard() { LogLock(1); }
  LogLockGuard(const LogLockGuard&) = delete;
  LogLockGuard& operator=(const LogLockGuard&) = delete;
};
