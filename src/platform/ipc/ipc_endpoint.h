// Unix-socket endpoints of the ipc protocol (internal to the ipc family).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pmipc {

// How a socket path answers a connection attempt.
enum class PathState { Alive, Dead, Unknown };
// Alive: something listens there; Dead: the file is a socket nobody listens on
// (its process died) or is gone; Unknown: busy or not reachable for another reason.
PathState ProbePath(const std::string& path);

// Connects to the socket at `path` and checks that the process behind it runs
// under our uid. Returns the non-blocking fd, or -1 (*refused tells whether nobody
// listens there).
int ConnectPath(const std::string& path, int timeoutMs, bool* refused);

// Serves one socket: an accept thread reads one request per connection, asks the
// dispatcher for the answer and sends it back; connections are served side by side,
// so an idle or slow peer holds up no other. Connections from other users are
// closed unanswered.
class Listener {
 public:
  using Dispatch = std::function<std::string(uint32_t op, std::string_view body, bool* known)>;
  ~Listener();
  // Binds and listens on `path`. 1 on success.
  int Start(const std::string& path, Dispatch dispatch);
  // Stops the accept thread and removes the socket file.
  void Stop();
  const std::string& path() const { return path_; }

 private:
  void Run();
  // The answer frame to a request frame's payload; empty when there is none.
  std::string Answer(std::string_view request);

  std::string path_;
  Dispatch dispatch_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

}  // namespace pmipc
