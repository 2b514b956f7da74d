// SIGTERM, SIGINT and SIGHUP (the terminal that ran the program closed) are the
// system's request to end the program. The handler only writes the signal's number
// to a pipe (all a handler may safely do); a watcher thread reads it and posts a
// WM_QUIT without a window to the main queue, which closes any box, dialog or popup
// menu open there and which the message loop turns into the orderly close. A
// request that comes before the queue is known waits for it, so that a run ended
// during start-up still closes orderly.
//
// A signal sent to the process goes to any one of its threads that does not block
// it. The watcher is the only thread that takes the end signals: they are blocked
// on the installing thread before the program starts any thread of its own, and
// every thread inherits that. Otherwise a signal could land on a thread that waits
// where the handler does not run until the wait ends: under the thread sanitizer,
// whose runtime holds a handler back until the thread leaves the call it is in,
// that was the watcher's own read of the pipe, or a toolkit thread asleep on a
// lock, and the program ran on, unaware of the request to end.
#include "end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <mutex>
#include <thread>

#include "pmwin.h"

namespace {

int wakePipe[2] = {-1, -1};
std::thread watcher;
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[std::size(kEndSignals)];
sigset_t previousMask;
std::mutex queueMutex;
HMQ mainQueue;
int pendingRequests;

void RequestEnd() {
  std::lock_guard<std::mutex> lock(queueMutex);
  if (mainQueue)
    WinPostQueueMsg(mainQueue, WM_QUIT, MPVOID, MPVOID);
  else
    ++pendingRequests;
}

void OnEndSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
  errno = saved;
}

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndSignals) sigaddset(&set, signal);
  return set;
}

// The next byte of the pipe: a signal's number, or 0 to stop.
unsigned char NextRequest() {
  // The signals come to this thread, which waits in poll: the thread sanitizer's
  // runtime runs a handler at once only in a call it knows to block, which poll is
  // and read is not; a signal that came during a read waited for the read to end,
  // which the restarted read never did.
  pollfd wait{wakePipe[0], POLLIN, 0};
  for (;;) {
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) return 0;
    unsigned char byte;
    const ssize_t n = read(wakePipe[0], &byte, 1);
    if (n == 1) return byte;
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) return 0;
  }
}

void WatchEndSignals() {
  const sigset_t ends = EndSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
  while (NextRequest() != 0) RequestEnd();
}

}  // namespace

void InstallEndSignals() {
  if (watcher.joinable() || pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &previous[i]);
  // A signal that comes between the two waits, pending, for the watcher.
  const sigset_t ends = EndSignalSet();
  pthread_sigmask(SIG_BLOCK, &ends, &previousMask);
  watcher = std::thread(WatchEndSignals);
}

void DirectEndSignalsTo(HMQ hmq) {
  std::lock_guard<std::mutex> lock(queueMutex);
  mainQueue = hmq;
  for (; hmq && pendingRequests > 0; --pendingRequests) WinPostQueueMsg(hmq, WM_QUIT, MPVOID, MPVOID);
}

void RemoveEndSignals() {
  if (!watcher.joinable()) return;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &previous[i], nullptr);
  const unsigned char stop = 0;
  [[maybe_unused]] ssize_t written = write(wakePipe[1], &stop, 1);
  watcher.join();
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  DirectEndSignalsTo(NULLHANDLE);
  pendingRequests = 0;
}
