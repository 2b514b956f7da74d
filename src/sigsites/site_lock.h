// SigSitesLock serialises the appends to sigsites.log and the totalling runs.
// Taken without a time-out; not re-entrant; never held together with LogLock.
#pragma once

#include "event_lock.h"

// release 0: wait until the lock is held; nonzero: give it back.
void SigSitesLock(ULONG release);

class SigSitesLockGuard {
 public:
  SigSitesLockGuard() { SigSitesLock(0); }
  ~SigSitesLockGuard() { SigSitesLock(1); }
  SigSitesLockGuard(const SigSitesLockGuard&) = delete;
  SigSitesLockGuard& operator=(const SigSitesLockGuard&) = delete;
};
