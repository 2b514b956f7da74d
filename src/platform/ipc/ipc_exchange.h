// Requests to several peers at once (internal to the ipc family): each request
// moves on without blocking, so that one peer that does not answer holds up none
// of the others and the waits of several such peers do not add up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ipc_wire.h"

namespace pmipc {

// One request on its way to a peer and its answer coming back.
class Exchange {
 public:
  enum class State { Sending, Receiving, Answered, Failed };

  Exchange() = default;
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Connects to the socket at `path` (checking its owner, as every call does) and
  // makes the request frame. False, with the state Failed, when nobody answers the
  // connection.
  bool Start(const std::string& path, uint32_t op, std::string_view body, Deadline deadline);
  // Sends and receives what can be sent and received now.
  void Progress();

  State state() const { return state_; }
  // Not answered and not failed: the peer has not answered (yet).
  bool pending() const { return state_ == State::Sending || state_ == State::Receiving; }
  int fd() const { return fd_; }
  Deadline deadline() const { return deadline_; }
  void setDeadline(Deadline deadline) { deadline_ = deadline; }
  // The answer of a peer that served the request; false when it was refused.
  bool Answer(std::string* reply) const;

 private:
  int fd_ = -1;
  State state_ = State::Failed;
  std::string out_;   // the request frame
  size_t sent_ = 0;
  std::string in_;    // the answer frame as far as it came
  Deadline deadline_{};
};

// Moves the exchanges on together until each is answered, has failed, or is past
// its own deadline (it stays pending then).
void RunExchanges(const std::vector<Exchange*>& exchanges);

}  // namespace pmipc
