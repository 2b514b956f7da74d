#include "thread_slot.h"

void ThreadSlot::Release(TID tid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id_.load() == tid) id_.store(0);
}
