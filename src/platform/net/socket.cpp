// Sockets: thin shims over POSIX whose blocking calls wait in the layer's
// kill-aware poll, so that DosKillThread and time-outs end them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "pmnet.h"
#include "pmthread_internal.h"

namespace pmnet {
namespace {

thread_local int lastError = 0;

int Fail() {
  lastError = errno;
  return -1;
}

bool IsNonBlocking(int s) {
  const int flags = fcntl(s, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Waits without limit until s is ready for events; a kill request unwinds.
int WaitReady(int s, short events) {
  pollfd p{s, events, 0};
  return pm::PollKillable(&p, 1, std::chrono::steady_clock::time_point::max());
}

}  // namespace

int sock_init() {
  // On OS/2 a write to a connection the peer has closed fails with an error. The
  // layer's own sends ask for that per call; writes made through other libraries
  // on a socket of ours (TLS) must not end the program with SIGPIPE either.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGPIPE, &ignore, nullptr);
    }
  });
  return 0;
}

int sock_errno() { return lastError; }

int socket(int domain, int type, int protocol) {
  const int s = ::socket(domain, type | SOCK_CLOEXEC, protocol);
  return s < 0 ? Fail() : s;
}

int connect(int s, sockaddr* name, int namelen) {
  pm::CheckThreadKill();
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) return Fail();
  if (flags & O_NONBLOCK) return ::connect(s, name, static_cast<socklen_t>(namelen)) == 0 ? 0 : Fail();

  // Connect without blocking, wait in the layer, and give the socket back its
  // blocking mode on every way out, also when a kill unwinds the wait.
  struct RestoreFlags {
    int s, flags;
    ~RestoreFlags() { fcntl(s, F_SETFL, flags); }
  } restore{s, flags};
  if (fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return Fail();
  if (::connect(s, name, static_cast<socklen_t>(namelen)) == 0) return 0;
  if (errno != EINPROGRESS) return Fail();
  for (;;) {
    const int ready = WaitReady(s, POLLOUT);
    if (ready < 0) return Fail();
    if (ready > 0) break;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return Fail();
  if (error != 0) {
    errno = error;
    return Fail();
  }
  return 0;
}

int send(int s, const char* buf, int len, int flags) {
  if (len < 0) {
    errno = EINVAL;
    return Fail();
  }
  const bool nonBlocking = IsNonBlocking(s);
  int sent = 0;
  while (sent < len) {
    pm::CheckThreadKill();
    const ssize_t n = ::send(s, buf + sent, static_cast<size_t>(len - sent), flags | MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<int>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (!WouldBlock(errno)) return Fail();
    if (nonBlocking) return sent > 0 ? sent : Fail();
    if (WaitReady(s, POLLOUT) < 0) return Fail();
  }
  return sent;
}

int recv(int s, char* buf, int len, int flags) {
  if (len < 0) {
    errno = EINVAL;
    return Fail();
  }
  const bool nonBlocking = IsNonBlocking(s);
  for (;;) {
    pm::CheckThreadKill();
    const ssize_t n = ::recv(s, buf, static_cast<size_t>(len), flags | MSG_DONTWAIT);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (!WouldBlock(errno) || nonBlocking) return Fail();
    if (WaitReady(s, POLLIN) < 0) return Fail();
  }
}

int soclose(int s) { return ::close(s) == 0 ? 0 : Fail(); }

int ioctl(int s, int cmd, char* data, int length) {
  if (cmd != static_cast<int>(FIONBIO) || data == nullptr || length < static_cast<int>(sizeof(int))) {
    errno = EINVAL;
    return Fail();
  }
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) return Fail();
  int on = 0;
  __builtin_memcpy(&on, data, sizeof on);
  const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, wanted) == 0 ? 0 : Fail();
}

int select(int* s, int noreads, int nowrites, int noexcepts, long timeout) {
  const int count = noreads + nowrites + noexcepts;
  if (s == nullptr || noreads < 0 || nowrites < 0 || noexcepts < 0) {
    errno = EINVAL;
    return Fail();
  }
  std::vector<pollfd> fds(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    fds[i].fd = s[i];
    fds[i].events = i < noreads ? POLLIN : (i < noreads + nowrites ? POLLOUT : POLLPRI);
  }
  const auto deadline = timeout < 0 ? std::chrono::steady_clock::time_point::max()
                                    : pm::ScaledDeadline(static_cast<ULONG>(timeout));
  const int ready = pm::PollKillable(fds.data(), fds.size(), deadline);
  if (ready < 0) return Fail();
  int found = 0;
  for (int i = 0; i < count; ++i) {
    // A socket in error or closed by the peer is ready: the next call reports it.
    if (fds[i].revents != 0)
      ++found;
    else
      s[i] = -1;
  }
  return found;
}

}  // namespace pmnet
