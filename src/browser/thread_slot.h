// A slot that keeps the id of a running background thread, 0 while none runs. It
// keeps a second thread of the kind from starting, and the owner ends a running
// one through it when the program closes.
//
// The starter fills the slot while it holds the slot's lock, and the thread clears
// it under the same lock at its end: a thread that ends at once can then never
// have its cleared slot overwritten with its stale id, which would block every
// later start for the rest of the run.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "pmdos.h"

class ThreadSlot {
 public:
  operator TID() const { return id_.load(); }
  TID Query() const { return id_.load(); }
  // The lock that guards the slot and the argument block of its thread.
  std::mutex& Lock() { return mutex_; }
  // Clears the slot when it still holds tid.
  void Release(TID tid);
  // With no thread running: fillBlock() fills the thread's argument block, then
  // procedure starts as a program thread and its id goes into the slot. With one
  // running: whenRunning() (when given) updates its block. Both run under Lock().
  // Returns the id in the slot (0 when no thread could start).
  TID Start(PFNTHREAD procedure, const std::function<void()>& fillBlock,
            const std::function<void()>& whenRunning = nullptr);

 private:
  std::atomic<TID> id_{0};
  std::mutex mutex_;
};

// Clears a slot at the end of the thread that owns it, also when that thread is
// ended from outside and unwinds.
class ThreadSlotRelease {
 public:
  explicit ThreadSlotRelease(ThreadSlot& slot) : slot_(slot), tid_(DosQueryCurrentThreadId()) {}
  ~ThreadSlotRelease() { slot_.Release(tid_); }
  ThreadSlotRelease(const ThreadSlotRelease&) = delete;
  ThreadSlotRelease& operator=(const ThreadSlotRelease&) = delete;

 private:
  ThreadSlot& slot_;
  TID tid_;
};
