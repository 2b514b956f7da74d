// SIGTERM, SIGINT and SIGHUP (the terminal that ran the program closed) are the
// system's request to end the program. The handler only writes the signal's number
// to a pipe (all a handler may safely do); a watcher thread reads it and posts a
// WM_QUIT without a window to the main queue, which closes any box, dialog or popup
// menu open there and which the message loop turns into the orderly close. A
// request that comes before the queue is known waits for it, so that a run ended
// during start-up still closes orderly.
#include "end_signals.h"

#include <fcntl.h>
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

void WatchEndSignals() {
  unsigned char byte;
  while (read(wakePipe[0], &byte, 1) == 1 && byte != 0) RequestEnd();
}

}  // namespace

void InstallEndSignals() {
  if (watcher.joinable() || pipe2(wakePipe, O_CLOEXEC) != 0) return;
  watcher = std::thread(WatchEndSignals);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &previous[i]);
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
  DirectEndSignalsTo(NULLHANDLE);
  pendingRequests = 0;
}
