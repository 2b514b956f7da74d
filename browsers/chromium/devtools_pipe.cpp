#include "devtools_pipe.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace chromium {

void MessageSplitter::Feed(const char* bytes, size_t size, const std::function<void(std::string&&)>& message) {
  while (size > 0) {
    const char* end = static_cast<const char*>(std::memchr(bytes, '\0', size));
    size_t take = end ? static_cast<size_t>(end - bytes) : size;
    if (!dropping_ && partial_.size() + take > limit_) {
      dropping_ = true;
      partial_.clear();
      partial_.shrink_to_fit();
    }
    if (!dropping_) partial_.append(bytes, take);
    if (!end) return;
    if (!dropping_) message(std::move(partial_));
    partial_.clear();
    dropping_ = false;
    bytes = end + 1;
    size -= take + 1;
  }
}

bool WriteMessage(int fd, const std::string& message) {
  std::string framed = message;
  framed.push_back('\0');
  const char* at = framed.data();
  size_t left = framed.size();
  while (left > 0) {
    ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace chromium
