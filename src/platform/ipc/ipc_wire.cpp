#include "ipc_wire.h"

#include "pmthread_internal.h"
#include "win_internal.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace pmipc {

Deadline DeadlineIn(int ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms); }

int PollForAnswer(pollfd* fds, nfds_t count, Deadline deadline) {
  int requests = PmIsMainThread() ? PmPeerRequestFd() : -1;
  // A kill request to the waiting thread unwinds it from here.
  if (requests < 0) return pm::PollKillable(fds, count, deadline);
  std::vector<pollfd> all(fds, fds + count);
  all.push_back(pollfd{requests, POLLIN, 0});
  for (;;) {
    int n = pm::PollKillable(all.data(), all.size(), deadline);
    if (n > 0 && (all.back().revents & POLLIN)) {
      PmServePeerRequests();
      if (--n == 0) continue;
    }
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = all[i].revents;
    return n;
  }
}

int WaitFd(int fd, short events, Deadline deadline) {
  pollfd p{fd, events, 0};
  int n = PollForAnswer(&p, 1, deadline);
  if (n <= 0) return 0;
  // A hang-up still lets a reader drain what was sent before it.
  if (p.revents & events) return 1;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? 0 : 1;
}

namespace {

int WriteAll(int fd, const char* data, size_t size, Deadline deadline) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFd(fd, POLLOUT, deadline)) return 0;
      continue;
    }
    return 0;
  }
  return 1;
}

int ReadAll(int fd, char* data, size_t size, Deadline deadline) {
  while (size > 0) {
    ssize_t n = recv(fd, data, size, 0);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return 0;  // the peer closed
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFd(fd, POLLIN, deadline)) return 0;
      continue;
    }
    return 0;
  }
  return 1;
}

}  // namespace

int WriteFrame(int fd, std::string_view payload, Deadline deadline) {
  if (payload.size() > kMaxFrame) return 0;
  WireWriter head;
  head.u32(static_cast<uint32_t>(payload.size()));
  std::string frame = head.bytes();
  frame.append(payload);
  return WriteAll(fd, frame.data(), frame.size(), deadline);
}

int ReadFrame(int fd, std::string* payload, Deadline deadline) {
  char head[4];
  if (!ReadAll(fd, head, 4, deadline)) return 0;
  uint32_t size = 0;
  WireReader(std::string_view(head, 4)).u32(&size);
  if (size > kMaxFrame) return 0;
  // Grown as the bytes come, so that a length alone takes no memory.
  payload->clear();
  constexpr size_t kStep = 1u << 20;
  while (payload->size() < size) {
    const size_t have = payload->size();
    const size_t more = std::min<size_t>(kStep, size - have);
    payload->resize(have + more);
    if (!ReadAll(fd, payload->data() + have, more, deadline)) return 0;
  }
  return 1;
}

}  // namespace pmipc
