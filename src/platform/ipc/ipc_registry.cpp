// This process's slot and socket, and the other processes of the directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "ipc_endpoint.h"
#include "ipc_internal.h"

namespace pmipc {

namespace {

std::mutex stateMutex;
unsigned localSlot = 0;
bool claimTried = false;
std::unique_ptr<Listener> listener;

std::mutex handlerMutex;
Handler& HandlerSlot() {
  static Handler handler;
  return handler;
}

std::string SocketPath(const std::string& dir, unsigned slot) { return dir + "/" + std::to_string(slot) + ".sock"; }

// Serialises the claiming of slots and the removal of dead sockets among the
// processes of one directory, so that nobody removes a socket just bound.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& dir) {
    fd_ = open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

std::string Dispatch(uint32_t op, std::string_view body, bool* known) {
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(handlerMutex);
    handler = HandlerSlot();
  }
  *known = static_cast<bool>(handler);
  return handler ? handler(op, body) : std::string();
}

void RemoveIfDead(const std::string& dir, const std::string& path) {
  DirectoryLock lock(dir);
  if (ProbePath(path) == PathState::Dead) unlink(path.c_str());
}

void ShutdownAtExit() { Shutdown(); }

}  // namespace

unsigned LocalSlot() {
  std::lock_guard<std::mutex> guard(stateMutex);
  if (claimTried) return localSlot;
  claimTried = true;
  std::string dir = Directory();
  if (dir.empty()) return 0;
  DirectoryLock lock(dir);
  unsigned first = static_cast<unsigned>(getpid()) % kMaxSlot + 1;
  for (unsigned i = 0; i < kMaxSlot; ++i) {
    unsigned slot = (first - 1 + i) % kMaxSlot + 1;
    std::string path = SocketPath(dir, slot);
    if (access(path.c_str(), F_OK) == 0) {
      if (ProbePath(path) != PathState::Dead) continue;
      unlink(path.c_str());
    }
    auto candidate = std::make_unique<Listener>();
    if (!candidate->Start(path, Dispatch)) continue;
    listener = std::move(candidate);
    localSlot = slot;
    std::atexit(ShutdownAtExit);
    break;
  }
  return localSlot;
}

void Shutdown() {
  std::unique_ptr<Listener> old;
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    old = std::move(listener);
    localSlot = 0;
  }
  if (old) old->Stop();
}

void SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(handlerMutex);
  HandlerSlot() = std::move(handler);
}

std::vector<Peer> Peers() {
  std::vector<Peer> peers;
  std::string dir = Directory();
  if (dir.empty()) return peers;
  unsigned own;
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    own = localSlot;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return peers;
  while (dirent* e = readdir(d)) {
    char* end = nullptr;
    unsigned long slot = std::strtoul(e->d_name, &end, 10);
    if (end == e->d_name || std::string(end) != ".sock" || slot == 0 || slot > kMaxSlot || slot == own) continue;
    if (std::to_string(slot) + ".sock" != e->d_name) continue;
    peers.push_back({static_cast<unsigned>(slot), SocketPath(dir, static_cast<unsigned>(slot))});
  }
  closedir(d);
  std::sort(peers.begin(), peers.end(), [](const Peer& a, const Peer& b) { return a.slot < b.slot; });
  std::vector<Peer> live;
  for (auto& peer : peers) {
    PathState state = ProbePath(peer.path);
    if (state == PathState::Alive) {
      live.push_back(std::move(peer));
    } else if (state == PathState::Dead) {
      RemoveIfDead(dir, peer.path);
    }
  }
  return live;
}

int Call(unsigned slot, uint32_t op, std::string_view body, std::string* reply, int timeoutMs) {
  if (slot == 0 || slot > kMaxSlot) return 0;
  std::string dir = Directory();
  if (dir.empty()) return 0;
  return CallPath(SocketPath(dir, slot), op, body, reply, timeoutMs);
}

}  // namespace pmipc
