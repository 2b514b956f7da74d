// The transport of the windows of other processes (internal to the layer).
//
// Every process that uses the layer listens on a Unix socket in a per-user
// directory; the socket's name is the process's slot number (1..4095), which the
// window family puts in the top bits of each HWND (the process tag), so a handle
// names the process that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pmtypes.h"

namespace pmipc {

constexpr unsigned kMaxSlot = 4095;

// The per-user directory of the sockets: PM_IPC_DIR, else $XDG_RUNTIME_DIR/pm,
// else /tmp/pm-UID, and when another user holds that name (or it is a link), the
// user's own $XDG_CACHE_HOME/pm-UID or ~/.cache/pm-UID. Created with mode 0700 when
// missing; an existing one must be a real directory owned by this user (group and
// other bits are taken away). Empty when no such directory can be had; a refused
// place is reported on stderr once.
std::string Directory();
// The places Directory() looks at, from the environment; empty when unset.
struct DirectoryPlaces {
  std::string ipcDir, runtimeDir, sharedDir, cacheHome, home;
};
// The choice of Directory() among `places`; `refusal` says why a place was refused.
std::string ChooseDirectory(const DirectoryPlaces& places, std::string* refusal);
// Makes sure `path` is a private directory of this user, as above. 1 on success.
int EnsurePrivateDirectory(const std::string& path);

// This process's slot, claimed (and its socket bound, its listener started) on the
// first call; 0 when the directory or the socket cannot be had.
unsigned LocalSlot();
// Closes the listener and removes this process's socket.
void Shutdown();

// A peer process found in the directory.
struct Peer {
  unsigned slot;
  std::string path;
};
// The sockets of the directory other than ours, in slot order. Sockets nobody
// listens on any more are removed on the way.
std::vector<Peer> Peers();

// Requests carry an operation number and a body; the answer is a body. The handler
// runs on the listener thread, one request at a time.
using Handler = std::function<std::string(uint32_t op, std::string_view body)>;
void SetHandler(Handler handler);

// Default time-out of one request, in milliseconds before PM_TIME_SCALE.
constexpr int kRequestTimeoutMs = 5000;
// The time-out of one request: scaled, but never under a second, so that a
// busy peer is not taken for a hung one when tests run at a small time scale.
int RequestTimeoutMs();
// Milliseconds scaled by PM_TIME_SCALE (default 1).
int ScaledMs(int ms);

// Sends one request to the process of `slot` and waits for the answer. 1 with the
// answer in *reply; 0 when the process is not there, refuses, or does not answer
// within timeoutMs (already scaled).
int Call(unsigned slot, uint32_t op, std::string_view body, std::string* reply, int timeoutMs);
// The same to a socket path (used by tests and by Call).
int CallPath(const std::string& path, uint32_t op, std::string_view body, std::string* reply, int timeoutMs);

}  // namespace pmipc
