// Related children are forked by one thread that lives as long as the process.
// The kernel sends a child its parent-death signal (PR_SET_PDEATHSIG) when the
// thread that forked it ends, not only the process; the threads that ask for a
// start (the browser-start thread) end soon after, so they do not fork
// themselves. posix_spawn cannot set the signal, hence fork and exec.
#include "related_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pmipc {

namespace {

struct StartRequest {
  const char* path;
  char* const* argv;
  char* const* envp;
  pid_t result = 0;
  bool done = false;
};

// Between fork and exec only async-signal-safe calls: everything the child needs
// is made before the fork.
[[noreturn]] void BecomeChild(const StartRequest& request, pid_t parent, int reportFd) {
  // A parent that died before the signal was set is not waited for: the child
  // has been handed to another process and ends at once.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
  // The program's handlers must not run here (they write to the program's own
  // pipes) once the mask opens: default handling for every caught signal.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN)
      sigaction(signal, &byDefault, nullptr);
  }
  // The program begins with no signal blocked, whatever the program's threads
  // block (its end signals, which one thread takes).
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(request.path, request.argv, request.envp);
  const int error = errno;
  [[maybe_unused]] ssize_t written = write(reportFd, &error, sizeof error);
  _exit(127);
}

// The exec's errno comes back through a pipe that the exec closes: nothing read
// means the program runs.
pid_t ForkChild(const StartRequest& request) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -errno;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    BecomeChild(request, parent, report[1]);
  }
  const int forkError = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return -forkError;
  }
  int execError = 0;
  ssize_t n;
  do n = read(report[0], &execError, sizeof execError);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof execError)) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -execError;
  }
  return pid;
}

struct Starter {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<StartRequest*> requests;
};

void ServeStarts(Starter& starter) {
  // No handler of the program runs on this thread, so none runs in a child
  // between its fork and its own signal set-up.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);
  std::unique_lock<std::mutex> lock(starter.mutex);
  for (;;) {
    starter.changed.wait(lock, [&] { return !starter.requests.empty(); });
    StartRequest* request = starter.requests.front();
    starter.requests.pop_front();
    lock.unlock();
    const pid_t result = ForkChild(*request);
    lock.lock();
    request->result = result;
    request->done = true;
    starter.changed.notify_all();
  }
}

// Made at the first related start and kept to the end of the process, as is
// its thread.
Starter& TheStarter() {
  static Starter* starter = [] {
    auto* made = new Starter;
    std::thread([made] { ServeStarts(*made); }).detach();
    return made;
  }();
  return *starter;
}

}  // namespace

pid_t StartRelatedChild(const char* path, char* const* argv, char* const* envp) {
  StartRequest request{path, argv, envp};
  Starter& starter = TheStarter();
  std::unique_lock<std::mutex> lock(starter.mutex);
  starter.requests.push_back(&request);
  starter.changed.notify_all();
  starter.changed.wait(lock, [&] { return request.done; });
  return request.result;
}

}  // namespace pmipc
