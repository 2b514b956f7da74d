#include "site_index.h"

#include <cstring>
#include <new>

#include "text.h"

namespace {

// The 8 bytes of word with A to Z made a to z, all at once: a byte gets 0x20 added
// when its high bit is clear and it lies in 'A'..'Z'.
uint64_t LowerAsciiWord(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full, kHigh = 0x8080808080808080ull;
  const uint64_t low = word & kLow7;
  const uint64_t fromA = low + 0x3f3f3f3f3f3f3f3full;  // high bit set from 'A' on
  const uint64_t pastZ = low + 0x2525252525252525ull;  // high bit set past 'Z'
  return word | (((fromA ^ pastZ) & ~word & kHigh) >> 2);
}

// The word of up to 8 bytes at p (before end), the missing bytes 0.
uint64_t LoadWord(const char* p, const char* end) {
  uint64_t word = 0;
  if (end - p >= 8) {
    std::memcpy(&word, p, 8);
  } else {
    for (int i = 0; p + i < end; ++i) word |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return word;
}

// 1 when site in lower case is key (of the same length).
bool SameKey(const char* key, std::string_view site) {
  const char* p = site.data();
  const char* end = p + site.size();
  for (; p < end; p += 8, key += 8) {
    if (LowerAsciiWord(LoadWord(p, end)) != LoadWord(key, key + (end - p))) return false;
  }
  return true;
}

}  // namespace

SiteIndex::~SiteIndex() { delete[] slots_; }

uint64_t SiteIndex::Hash(std::string_view site) {
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ site.size();
  const char* end = site.data() + site.size();
  for (const char* p = site.data();; p += 8) {
    hash = (hash ^ LowerAsciiWord(LoadWord(p, end))) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
    if (end - p <= 8) return hash;
  }
}

SiteIndex::Entry* SiteIndex::Find(std::string_view site, uint64_t hash) {
  if (!slots_) return nullptr;
  for (size_t i = hash & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
    const Slot& slot = slots_[i];
    if (!slot.entry) return nullptr;
    if (slot.hash == static_cast<uint32_t>(hash) && slot.keyLength == site.size() &&
        SameKey(keys_.data() + slot.keyOffset, site))
      return &entries_[slot.entry - 1];
  }
}

SiteIndex::Entry* SiteIndex::Add(SiteTotal* record, uint64_t hash) {
  if ((entries_.size() + 1) * 2 > capacity_ && !Grow()) return nullptr;
  const size_t length = std::strlen(record->site);
  const size_t offset = keys_.size();
  try {
    keys_.append(record->site, length);
    entries_.push_back({record->accessCount, record->monthNumber, {}, {}});
    records_.push_back(record);
  } catch (const std::bad_alloc&) {
    if (entries_.size() > records_.size()) entries_.pop_back();
    return nullptr;
  }
  Entry& entry = entries_.back();
  std::memcpy(entry.lastDate, record->lastDate, sizeof entry.lastDate);
  std::memcpy(entry.lastTime, record->lastTime, sizeof entry.lastTime);
  for (size_t i = offset; i < offset + length; ++i) keys_[i] = LowerAscii(keys_[i]);
  size_t i = hash & (capacity_ - 1);
  while (slots_[i].entry) i = (i + 1) & (capacity_ - 1);
  slots_[i] = {static_cast<uint32_t>(hash), static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(offset),
               static_cast<uint32_t>(length)};
  return &entries_.back();
}

bool SiteIndex::Grow() {
  const size_t capacity = capacity_ ? capacity_ * 2 : 1024;
  Slot* slots = new (std::nothrow) Slot[capacity]();
  if (!slots) return false;
  for (size_t s = 0; s < capacity_; ++s) {
    if (!slots_[s].entry) continue;
    size_t i = slots_[s].hash & (capacity - 1);
    while (slots[i].entry) i = (i + 1) & (capacity - 1);
    slots[i] = slots_[s];
  }
  delete[] slots_;
  slots_ = slots;
  capacity_ = capacity;
  return true;
}

void SiteIndex::FetchSlot(uint64_t hash) const {
  if (slots_) __builtin_prefetch(&slots_[hash & (capacity_ - 1)]);
}

void SiteIndex::FetchEntry(uint64_t hash) const {
  if (!slots_) return;
  const Slot& slot = slots_[hash & (capacity_ - 1)];
  if (slot.entry) {
    __builtin_prefetch(&entries_[slot.entry - 1]);
    __builtin_prefetch(keys_.data() + slot.keyOffset);
  }
}

void SiteIndex::StoreInRecords() const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    SiteTotal* record = records_[i];
    record->accessCount = entry.accessCount;
    record->monthNumber = entry.monthNumber;
    std::memcpy(record->lastDate, entry.lastDate, sizeof record->lastDate);
    std::memcpy(record->lastTime, entry.lastTime, sizeof record->lastTime);
  }
}
