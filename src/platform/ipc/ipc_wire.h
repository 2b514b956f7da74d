// The bytes of the ipc protocol: little-endian integers and length-prefixed byte
// strings in a body, and frames of a 4-byte length followed by that many bytes.
// The reader checks every length, so a peer's bytes can never read past the body.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pmipc {

// A frame larger than this is refused (a window picture fits easily).
constexpr uint32_t kMaxFrame = 64u << 20;

class WireWriter {
 public:
  WireWriter& u32(uint32_t v);
  WireWriter& u64(uint64_t v);
  WireWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  WireWriter& str(std::string_view s);
  const std::string& bytes() const { return buf_; }

 private:
  std::string buf_;
};

class WireReader {
 public:
  explicit WireReader(std::string_view body) : rest_(body) {}
  bool u32(uint32_t* v);
  bool u64(uint64_t* v);
  bool i32(int32_t* v);
  bool str(std::string* s);
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

using Deadline = std::chrono::steady_clock::time_point;
Deadline DeadlineIn(int ms);

// poll() for the answer of a peer: as pm::PollKillable, and on the main thread the
// requests that peers make of this process meanwhile are carried out (so that two
// processes asking each other at once both get their answers).
int PollForAnswer(pollfd* fds, nfds_t count, Deadline deadline);
// Waits until fd is ready for `events` (POLLIN/POLLOUT) or the deadline passes.
// 1 when ready, 0 on time-out or error.
int WaitFd(int fd, short events, Deadline deadline);
// Whole-frame I/O on a non-blocking socket. 1 on success, 0 on time-out, error,
// a closed peer, or a frame over kMaxFrame.
int WriteFrame(int fd, std::string_view payload, Deadline deadline);
int ReadFrame(int fd, std::string* payload, Deadline deadline);

}  // namespace pmipc
