#include "event_lock.h"

HEV EventLock::Semaphore() {
  std::call_once(created_, [this] {
    HEV hev = 0;
    if (DosCreateEventSem(nullptr, &hev, 0, FALSE) == NO_ERROR) {
      DosPostEventSem(hev);
      hev_ = hev;
    }
  });
  return hev_;
}

void EventLock::Acquire() {
  HEV hev = Semaphore();
  if (!hev) return;
  // Several waiters may wake on one post; only the one whose reset finds the
  // semaphore posted takes the lock, the others see it already reset and wait on.
  for (;;) {
    if (DosWaitEventSem(hev, SEM_INDEFINITE_WAIT) != NO_ERROR) return;
    ULONG posts = 0;
    if (DosResetEventSem(hev, &posts) == NO_ERROR) return;
  }
}

void EventLock::Release() {
  HEV hev = Semaphore();
  if (hev) DosPostEventSem(hev);
}
