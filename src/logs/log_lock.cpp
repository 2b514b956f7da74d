#include "log_lock.h"

namespace {
EventLock logLock;
}

void LogLock(ULONG release) {
  if (release)
    logLock.Release();
  else
    logLock.Acquire();
}
