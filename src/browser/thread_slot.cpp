#include "thread_slot.h"

#include "thread_start.h"

void ThreadSlot::Release(TID tid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (id_.load() == tid) id_.store(0);
}

TID ThreadSlot::Start(PFNTHREAD procedure, const std::function<void()>& fillBlock,
                      const std::function<void()>& whenRunning) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (TID running = id_.load()) {
    if (whenRunning) whenRunning();
    return running;
  }
  fillBlock();
  TID tid = StartProgramThread(procedure, 0);
  id_.store(tid);
  return tid;
}
