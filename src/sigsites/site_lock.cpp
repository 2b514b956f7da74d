#include "site_lock.h"

namespace {
EventLock sigSitesLock;
}

void SigSitesLock(ULONG release) {
  if (release)
    sigSitesLock.Release();
  else
    sigSitesLock.Acquire();
}
