// Hands a shared record to a new thread. A thread's start parameter is a 32-bit
// number, too small for an address, so the record waits here under a number until
// the thread takes it.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "pmtypes.h"

template <typename Record>
class ThreadHandoff {
 public:
  ULONG Put(std::shared_ptr<Record> record) {
    std::lock_guard<std::mutex> lock(mutex_);
    ULONG key = ++next_;
    if (key == 0) key = ++next_;
    records_[key] = std::move(record);
    return key;
  }
  // The record put under key, once; null when there is none.
  std::shared_ptr<Record> Take(ULONG key) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(key);
    if (it == records_.end()) return nullptr;
    std::shared_ptr<Record> record = std::move(it->second);
    records_.erase(it);
    return record;
  }

 private:
  std::mutex mutex_;
  std::map<ULONG, std::shared_ptr<Record>> records_;
  ULONG next_ = 0;
};
