#include "ipc_endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "ipc_internal.h"
#include "ipc_wire.h"

namespace pmipc {

namespace {

// How long the listener waits for a connected peer to send its request.
constexpr int kServeReadMs = 2000;
// Connections open at once; a further one closes the oldest.
constexpr size_t kMaxConnections = 32;
// The largest request a peer may send (texts to set are at most a few megabytes).
constexpr uint32_t kMaxRequest = 4u << 20;

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

}  // namespace

int ConnectPath(const std::string& path, int timeoutMs, bool* refused) {
  if (refused) *refused = false;
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  if (rc != 0 && errno == EINPROGRESS) {
    int err = 0;
    socklen_t len = sizeof(err);
    if (WaitFd(fd, POLLOUT, DeadlineIn(timeoutMs)) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
      rc = 0;
    } else {
      errno = err ? err : ETIMEDOUT;
    }
  }
  if (rc != 0) {
    if (refused) *refused = (errno == ECONNREFUSED || errno == ENOENT);
    close(fd);
    return -1;
  }
  if (!PeerIsUs(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

PathState ProbePath(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? PathState::Dead : PathState::Unknown;
  if (!S_ISSOCK(st.st_mode)) return PathState::Unknown;
  bool refused = false;
  int fd = ConnectPath(path, ScaledMs(1000), &refused);
  if (fd >= 0) {
    close(fd);
    return PathState::Alive;
  }
  return refused ? PathState::Dead : PathState::Unknown;
}

Listener::~Listener() { Stop(); }

int Listener::Start(const std::string& path, Dispatch dispatch) {
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return 0;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return 0;
  }
  chmod(path.c_str(), 0600);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    close(fd);
    unlink(path.c_str());
    return 0;
  }
  listenFd_ = fd;
  path_ = path;
  dispatch_ = std::move(dispatch);
  finished_ = false;
  thread_ = std::thread([this] { Run(); });
  return 1;
}

void Listener::Stop() {
  if (listenFd_ < 0) return;
  uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof(one));
  bool finished;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A request stuck in a busy main thread must not hold the process at its end.
    finished = done_.wait_for(lock, std::chrono::seconds(2), [this] { return finished_; });
  }
  if (finished) {
    thread_.join();
    close(listenFd_);
    close(wakeFd_);
  } else {
    thread_.detach();
  }
  unlink(path_.c_str());
  listenFd_ = -1;
  wakeFd_ = -1;
}

namespace {

// One peer's connection: its request as it arrives, then the answer as it leaves.
struct Connection {
  int fd = -1;
  std::string in;
  std::string out;
  size_t sent = 0;
  Deadline deadline;
};

// The payload length that a frame's first four bytes announce.
uint32_t AnnouncedSize(const std::string& frame) {
  uint32_t size = 0;
  WireReader(std::string_view(frame).substr(0, 4)).u32(&size);
  return size;
}

// Appends what the peer has sent; false when it closed, failed or sent a frame
// over kMaxRequest.
bool ReceiveSome(Connection& c) {
  char buf[65536];
  for (;;) {
    ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n > 0) {
      c.in.append(buf, static_cast<size_t>(n));
      if (c.in.size() >= 4) {
        const uint32_t size = AnnouncedSize(c.in);
        if (size > kMaxRequest || c.in.size() > size + 4u) return false;
        if (c.in.size() == size + 4u) return true;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// True when the whole request frame has arrived.
bool RequestComplete(const Connection& c) {
  return c.in.size() >= 4 && c.in.size() == AnnouncedSize(c.in) + 4u;
}

// Sends what the socket takes of the answer; false when the peer is gone.
bool SendSome(Connection& c) {
  while (c.sent < c.out.size()) {
    ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

// The accept thread keeps every connection open at once and polls them all, so a
// peer that connects and sends nothing, or reads its answer slowly, holds up no
// other: it is dropped when its time runs out, or, when kMaxConnections are open,
// to make room for a new one (the oldest goes first).
void Listener::Run() {
  std::vector<Connection> conns;
  std::vector<pollfd> fds;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = conns.begin(); it != conns.end();) {
      if (it->deadline <= now) {
        close(it->fd);
        it = conns.erase(it);
      } else {
        ++it;
      }
    }
    int timeout = -1;
    fds.assign({{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}});
    for (const Connection& c : conns) {
      fds.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLOUT), 0});
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count() + 1;
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    int n = poll(fds.data(), fds.size(), timeout);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN)) break;
    // Served in the order they are listed; new ones go to the end.
    for (size_t i = conns.size(); i-- > 0;) {
      const short revents = fds[i + 2].revents;
      if (!revents) continue;
      Connection& c = conns[i];
      bool keep;
      if (c.out.empty()) {
        keep = ReceiveSome(c);
        if (keep && RequestComplete(c)) {
          c.out = Answer(std::string_view(c.in).substr(4));
          c.in = std::string();
          c.deadline = DeadlineIn(RequestTimeoutMs());
          keep = !c.out.empty() && SendSome(c);
        } else if (keep && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
          keep = false;
        }
      } else {
        keep = SendSome(c);
      }
      if (!keep || (!c.out.empty() && c.sent == c.out.size())) {
        close(c.fd);
        conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    if (fds[0].revents & POLLIN) {
      for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (!PeerIsUs(fd)) {
          close(fd);
          continue;
        }
        if (conns.size() >= kMaxConnections) {
          close(conns.front().fd);
          conns.erase(conns.begin());
        }
        conns.push_back({fd, std::string(), std::string(), 0, DeadlineIn(ScaledMs(kServeReadMs))});
      }
    }
  }
  for (const Connection& c : conns) close(c.fd);
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  done_.notify_all();
}

std::string Listener::Answer(std::string_view request) {
  WireReader in(request);
  uint32_t op = 0;
  if (!in.u32(&op)) return std::string();
  std::string_view body = request.substr(4);
  bool known = false;
  std::string answer = dispatch_(op, body, &known);
  if (answer.size() + 4 > kMaxFrame) return std::string();
  WireWriter frame;
  frame.u32(static_cast<uint32_t>(answer.size() + 4)).u32(known ? 1 : 0);
  return frame.bytes() + answer;
}

int CallPath(const std::string& path, uint32_t op, std::string_view body, std::string* reply, int timeoutMs) {
  Deadline deadline = DeadlineIn(timeoutMs);
  int fd = ConnectPath(path, timeoutMs, nullptr);
  if (fd < 0) return 0;
  WireWriter head;
  head.u32(op);
  std::string frame = head.bytes();
  frame.append(body);
  std::string answer;
  // Closes the socket also when a kill request unwinds the waiting thread.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (!WriteFrame(fd, frame, deadline) || !ReadFrame(fd, &answer, deadline)) return 0;
  WireReader in(answer);
  uint32_t known = 0;
  if (!in.u32(&known) || known != 1) return 0;
  if (reply) reply->assign(answer, 4);
  return 1;
}

}  // namespace pmipc
