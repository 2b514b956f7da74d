// The browser's end of --remote-debugging-pipe: JSON messages, each ended by a NUL
// byte, read from one descriptor and written to another.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace chromium {

// Cuts a byte stream into NUL-ended messages. A message that grows past `limit`
// bytes is dropped whole (up to its NUL), so a runaway peer costs no more memory.
class MessageSplitter {
 public:
  explicit MessageSplitter(size_t limit = 64u << 20) : limit_(limit) {}
  // Calls `message` for each message completed by these bytes.
  void Feed(const char* bytes, size_t size, const std::function<void(std::string&&)>& message);

 private:
  size_t limit_;
  std::string partial_;
  bool dropping_ = false;
};

// Writes the message and its NUL; false when the pipe is gone.
bool WriteMessage(int fd, const std::string& message);

}  // namespace chromium
