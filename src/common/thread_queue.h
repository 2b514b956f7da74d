// The anchor block and message queue of a worker thread that shows message boxes
// or sends window messages. Released at the thread's end, also when the thread is
// ended from outside (DosKillThread unwinds it through this destructor). Made
// through the layer's seam: in a program without windows the thread gets none and
// needs none.
#pragma once

#include "pmseam.h"

class ThreadQueue {
 public:
  ThreadQueue() : queue_(PmOpenThreadQueue()) {}
  ~ThreadQueue() { PmCloseThreadQueue(queue_); }
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

 private:
  PmThreadQueue queue_;
};
