#include "eventually.h"

#include <algorithm>
#include <thread>

namespace testenv {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                const std::function<void()>& whileWaiting) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::chrono::milliseconds pause{1};
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    if (whileWaiting) {
      whileWaiting();
    } else {
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
  }
  return true;
}

}  // namespace testenv
