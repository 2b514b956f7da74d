// The browser's DevTools messages as chromium-bridge's session reads them from its
// pipe, NUL-ended, after the answer to its first command. Whatever comes, the
// session survives it, and the browser's end is reported once, after every tab
// state and never followed by one.
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "chromium_session.h"
#include "devtools_pipe.h"

namespace {

struct Checked : bridge::SessionEvents {
  std::mutex mutex;
  std::condition_variable ended;
  int closed = 0;
  void ActiveTabChanged(const bridge::TabState&) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (closed) std::abort();
  }
  void BrowserClosed() override {
    std::lock_guard<std::mutex> lock(mutex);
    if (++closed > 1) std::abort();
    ended.notify_all();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int toSession[2];
  if (pipe2(toSession, O_CLOEXEC) != 0) return 0;
  // What the session sends goes nowhere.
  int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Checked events;
  {
    chromium::ChromiumSession session(toSession[0], sink, 0, std::chrono::milliseconds(1));
    chromium::WriteMessage(toSession[1], "{\"id\":1,\"result\":{}}");
    std::string error;
    if (!session.Open(events, error)) std::abort();
    // Requests between the messages, so that answers find commands waiting.
    const char* at = reinterpret_cast<const char*>(data);
    for (size_t left = size, n = 0; left > 0; ++n) {
      size_t chunk = left < 97 ? left : 97;
      if (write(toSession[1], at, chunk) != static_cast<ssize_t>(chunk)) break;
      at += chunk;
      left -= chunk;
      if (n % 3 == 1) session.Stop();
      if (n % 5 == 4) session.Navigate("http://example.com/");
    }
    close(toSession[1]);
    std::unique_lock<std::mutex> lock(events.mutex);
    events.ended.wait(lock, [&] { return events.closed == 1; });
  }
  return 0;
}
