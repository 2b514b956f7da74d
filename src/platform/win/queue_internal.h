// Message queues of the window family (internal).
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "win_internal.h"

struct PmQueue {
  HMQ hmq = 0;
  HAB hab = 0;
  std::thread::id thread;
  bool isMain = false;
  std::mutex m;
  std::condition_variable cv;
  std::deque<QMSG> posted;
  HACCEL accel = 0;
};

// Creates the application object on the main thread when there is none yet.
void PmEnsureApplication();
bool PmHasApplication();
// Wakes the main thread's event loop (after a post from any thread).
void PmWakeMainThread();
// The calling thread's queue, or 0.
PmQueue* PmCurrentQueue();
// Posts to a queue (0: the main thread's). False when there is no such queue.
bool PmPostToQueue(HMQ hmq, const QMSG& msg);
HMQ PmMainQueueHandle();
// Runs fn on the main thread later, without waiting.
void PmPostToMainThread(const std::function<void()>& fn);
// On the main thread: the thread whose request is being carried out (the main
// thread itself outside such requests).
std::thread::id PmCurrentRequester();
// On the main thread: the thread a window created now belongs to. That is the
// requester, except while a window procedure handles a message another thread
// sent: the procedure runs on the main thread, so what it opens (a window for the
// sender's result, say) is the main thread's and stays when the sender ends.
std::thread::id PmCurrentWindowCreator();
// Marks the handling of a message sent by another thread (main thread).
struct PmSentMessageScope {
  PmSentMessageScope();
  ~PmSentMessageScope();
  PmSentMessageScope(const PmSentMessageScope&) = delete;
  PmSentMessageScope& operator=(const PmSentMessageScope&) = delete;
  bool outer;
};

// Modal loops that Qt runs (message boxes, menus, file dialogs): while one runs,
// messages posted to the main queue are dispatched from inside it.
struct PmQtModalScope {
  PmQtModalScope();
  ~PmQtModalScope();
};
// Registers a Qt modal dialog shown for the current requester, so that it closes
// when that thread is killed; unregisters in the destructor.
struct PmModalOfThread {
  explicit PmModalOfThread(std::function<void()> close);
  ~PmModalOfThread();
  PmModalOfThread(const PmModalOfThread&) = delete;
  PmModalOfThread& operator=(const PmModalOfThread&) = delete;
  std::thread::id thread;
  ULONG serial;
};
// Closes the boxes and dialogs shown for a thread (main thread).
void PmCloseModalsOfThread(std::thread::id thread);
// Dispatches the posted messages while a Qt modal loop runs (main thread).
void PmDispatchPostedInQtModal();
// A WM_QUIT waiting in the main queue belongs to the main loop. Boxes and dialogs
// that run on the main thread for other threads must not hold it up (each thread
// has its own queue there), so they close with their escape answer, as when their
// thread is killed. A WM_QUIT for no window is the system's request to end the
// program: the main thread's own boxes, dialogs and popup menus close too. Main
// thread; true when one was closed.
bool PmCloseModalsForQuit(PmQueue* mainQueue);
// Thread ends: the queue of an ended thread goes; its windows are destroyed.
void PmWatchThreadEnds();
void PmForgetQueueOfThread(std::thread::id thread);
void PmDestroyWindowsOfThread(std::thread::id thread);
