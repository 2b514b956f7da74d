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

#include "ipc_internal.h"
#include "ipc_wire.h"

namespace pmipc {

namespace {

// How long the listener waits for a connected peer to send its request.
constexpr int kServeReadMs = 2000;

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

void Listener::Run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int n = poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN)) break;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (PeerIsUs(fd)) Serve(fd);
    close(fd);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  done_.notify_all();
}

void Listener::Serve(int fd) {
  std::string request;
  if (!ReadFrame(fd, &request, DeadlineIn(ScaledMs(kServeReadMs)))) return;
  WireReader in(request);
  uint32_t op = 0;
  if (!in.u32(&op)) return;
  std::string_view body = std::string_view(request).substr(4);
  bool known = false;
  std::string answer = dispatch_(op, body, &known);
  WireWriter reply;
  reply.u32(known ? 1 : 0);
  std::string frame = reply.bytes();
  frame.append(answer);
  WriteFrame(fd, frame, DeadlineIn(RequestTimeoutMs()));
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
