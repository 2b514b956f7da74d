// A test hook of the layer: answers instead of a real box, menu or dialog. Set and
// read from any thread.
#pragma once

#include <mutex>

template <class Hook>
class PmHookSlot {
 public:
  Hook Set(Hook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    Hook old = std::move(hook_);
    hook_ = std::move(hook);
    return old;
  }
  Hook Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    return hook_;
  }

 private:
  std::mutex mutex_;
  Hook hook_;
};
