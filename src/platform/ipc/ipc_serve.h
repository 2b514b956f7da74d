// The owning side of the window operations (internal to the ipc family).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pmipc {

// Carries out one request of a peer on the main thread and returns the answer;
// an empty answer for a request it cannot serve.
std::string ServeRequest(uint32_t op, std::string_view body);
// True on the main thread while it answers a peer.
bool AnsweringPeer();

}  // namespace pmipc
