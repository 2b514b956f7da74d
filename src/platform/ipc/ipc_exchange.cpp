#include "ipc_exchange.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "ipc_endpoint.h"

namespace pmipc {

Exchange::~Exchange() {
  if (fd_ >= 0) close(fd_);
}

bool Exchange::Start(const std::string& path, uint32_t op, std::string_view body, Deadline deadline) {
  deadline_ = deadline;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  fd_ = ConnectPath(path, static_cast<int>(std::max<int64_t>(left.count(), 1)), nullptr);
  if (fd_ < 0) return false;
  WireWriter frame;
  frame.u32(static_cast<uint32_t>(4 + body.size())).u32(op);
  out_ = frame.bytes();
  out_.append(body);
  state_ = State::Sending;
  Progress();
  return true;
}

void Exchange::Progress() {
  while (state_ == State::Sending) {
    ssize_t n = send(fd_, out_.data() + sent_, out_.size() - sent_, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      state_ = State::Failed;
      return;
    }
    sent_ += static_cast<size_t>(n);
    if (sent_ == out_.size()) state_ = State::Receiving;
  }
  char chunk[16384];
  while (state_ == State::Receiving) {
    ssize_t n = recv(fd_, chunk, sizeof(chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {  // closed before the whole answer came, or broken
      state_ = State::Failed;
      return;
    }
    in_.append(chunk, static_cast<size_t>(n));
    uint32_t size = 0;
    if (!WireReader(in_).u32(&size)) continue;
    if (size > kMaxFrame) {
      state_ = State::Failed;
    } else if (in_.size() >= 4 + static_cast<size_t>(size)) {
      in_.resize(4 + static_cast<size_t>(size));
      state_ = State::Answered;
    }
  }
}

bool Exchange::Answer(std::string* reply) const {
  if (state_ != State::Answered) return false;
  WireReader in(std::string_view(in_).substr(4));
  uint32_t known = 0;
  if (!in.u32(&known) || known != 1) return false;
  reply->assign(in_, 8);
  return true;
}

void RunExchanges(const std::vector<Exchange*>& exchanges) {
  // An exchange whose time has run out still gets looks that do not wait, for as
  // long as each finds something: what the peer sent before (an answer, a
  // hang-up) counts, however late a busy thread came to look. Without them, a
  // short wait that ran out before the first look left a dead peer's request
  // open and a peer's answer unread.
  std::set<Exchange*> overdueAndIdle;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Exchange*> waiting;
    Deadline until = Deadline::max();
    Deadline now = std::chrono::steady_clock::now();
    for (Exchange* x : exchanges) {
      if (!x->pending() || overdueAndIdle.count(x) != 0) continue;
      fds.push_back(pollfd{x->fd(), static_cast<short>(x->state() == Exchange::State::Sending ? POLLOUT : POLLIN), 0});
      waiting.push_back(x);
      until = std::min(until, std::max(x->deadline(), now));
    }
    if (waiting.empty()) return;
    if (PollForAnswer(fds.data(), fds.size(), until) < 0) return;
    now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < fds.size(); ++i) {
      // A hang-up or an error shows in the next send or receive.
      if (fds[i].revents)
        waiting[i]->Progress();
      else if (waiting[i]->deadline() <= now)
        overdueAndIdle.insert(waiting[i]);
    }
  }
}

}  // namespace pmipc
