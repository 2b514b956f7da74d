// The anchor block and message queue of a worker thread that shows message boxes
// or sends window messages. Released at the thread's end, also when the thread is
// ended from outside (DosKillThread unwinds it through this destructor).
#pragma once

#include "pmwin.h"

class ThreadQueue {
 public:
  ThreadQueue() : hab_(WinInitialize(0)), hmq_(WinCreateMsgQueue(hab_, 0)) {}
  ~ThreadQueue() {
    if (hmq_) WinDestroyMsgQueue(hmq_);
    if (hab_) WinTerminate(hab_);
  }
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

 private:
  HAB hab_;
  HMQ hmq_;
};
