// The sites of one totalling run by their text without regard to case: the first
// record of each site, and beside it what counting a log line changes (count, last
// date and time, month). Those are kept in a compact table of their own, with the
// site's text in lower case, so that counting a million lines over a long tail of
// sites reads a few megabytes instead of whole records; they go back into the
// records at the end (StoreInRecords).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site_text.h"

class SiteIndex {
 public:
  struct Entry {
    LONG accessCount;
    LONG monthNumber;
    char lastDate[kSiteDateSize];
    char lastTime[kSiteTimeSize];
  };

  SiteIndex() = default;
  ~SiteIndex();
  SiteIndex(const SiteIndex&) = delete;
  SiteIndex& operator=(const SiteIndex&) = delete;

  // A hash of a site without regard to case.
  static uint64_t Hash(std::string_view site);

  // The entry of the site, nullptr when it has none. Valid until the next Add.
  Entry* Find(std::string_view site, uint64_t hash);
  // Adds record, whose site (hashed to hash) has no entry yet, with its values;
  // nullptr when out of memory.
  Entry* Add(SiteTotal* record, uint64_t hash);

  // Hints that a look-up of hash comes soon: its slot, and once that is near, the
  // entry and text it names.
  void FetchSlot(uint64_t hash) const;
  void FetchEntry(uint64_t hash) const;

  // Writes each entry's values into its record.
  void StoreInRecords() const;

 private:
  struct Slot {
    uint32_t hash;   // the low half of the site's hash
    uint32_t entry;  // index of the entry plus 1; 0 for an empty slot
    uint32_t keyOffset;
    uint32_t keyLength;
  };

  bool Grow();

  Slot* slots_ = nullptr;
  size_t capacity_ = 0;
  std::vector<Entry> entries_;
  std::vector<SiteTotal*> records_;
  std::string keys_;  // the sites in lower case, one after the other
};
