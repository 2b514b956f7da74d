#include "site_totals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "clock.h"
#include "message.h"
#include "pmdos.h"
#include "pmwin.h"
#include "program_paths.h"
#include "site_lock.h"
#include "site_text.h"
#include "temp_files.h"
#include "text.h"
#include "thread_start.h"

namespace {

// The list of sites in file order, owning its records.
struct SiteList {
  SiteTotal* head = nullptr;
  SiteTotal* tail = nullptr;

  ~SiteList() {
    while (head) {
      SiteTotal* next = head->next;
      delete head;
      head = next;
    }
  }
  void Append(SiteTotal* record) {
    record->next = nullptr;
    if (tail)
      tail->next = record;
    else
      head = record;
    tail = record;
  }
};

size_t HashSite(const char* site) {
  size_t hash = 1469598103934665603ull;
  for (; *site; ++site) hash = (hash ^ static_cast<unsigned char>(LowerAscii(*site))) * 1099511628211ull;
  return hash;
}

// Finds the first record of a site, compared without regard to case, by an open
// addressing table over the list; it never owns the records.
class SiteIndex {
 public:
  ~SiteIndex() { delete[] slots_; }

  SiteTotal* Find(const char* site) const {
    if (!slots_) return nullptr;
    for (size_t i = HashSite(site) & (capacity_ - 1);; i = (i + 1) & (capacity_ - 1)) {
      if (!slots_[i]) return nullptr;
      if (EqualNoCase(slots_[i]->site, site)) return slots_[i];
    }
  }

  // Adds a record whose site is not in the index yet; false when out of memory.
  bool Add(SiteTotal* record) {
    if ((count_ + 1) * 2 > capacity_ && !Grow()) return false;
    Place(slots_, capacity_, record);
    ++count_;
    return true;
  }

 private:
  static void Place(SiteTotal** slots, size_t capacity, SiteTotal* record) {
    size_t i = HashSite(record->site) & (capacity - 1);
    while (slots[i]) i = (i + 1) & (capacity - 1);
    slots[i] = record;
  }

  bool Grow() {
    size_t capacity = capacity_ ? capacity_ * 2 : 1024;
    SiteTotal** slots = new (std::nothrow) SiteTotal*[capacity]();
    if (!slots) return false;
    for (size_t i = 0; i < capacity_; ++i) {
      if (slots_[i]) Place(slots, capacity, slots_[i]);
    }
    delete[] slots_;
    slots_ = slots;
    capacity_ = capacity;
    return true;
  }

  SiteTotal** slots_ = nullptr;
  size_t capacity_ = 0;
  size_t count_ = 0;
};

constexpr size_t kMessageSize = 1024;
constexpr char kNoMemoryMessage[] = "Error allocating the memory needed to read the significant site \"%s\" information.";

// Opens one of the two files for reading. A missing file is no failure (file 0,
// true); one that is there but cannot be opened is, with its message: taking it for
// missing would drop every total or delete accesses never counted.
bool OpenSiteFile(const char* path, const char* name, FILE** file, char* message) {
  *file = std::fopen(path, "r");
  if (*file || errno == ENOENT) return true;
  std::snprintf(message, kMessageSize, "Error opening the significant site \"%s\" file (%s).", name, path);
  return false;
}

// Reads the totals into list and index. False, with its message, when out of
// memory or when the totals cannot be opened.
bool ReadTotals(SiteList& list, SiteIndex& index, char* message) {
  FILE* file;
  if (!OpenSiteFile(SigSitesTotPath, "Totals", &file, message)) return false;
  if (!file) return true;
  char line[kSiteLineBuffer];
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, file)) {
    SiteTotal* record = new (std::nothrow) SiteTotal;
    if (!record) {
      ok = false;
      break;
    }
    ParseSiteLine(line, record);
    list.Append(record);
    if (!index.Find(record->site)) ok = index.Add(record);
  }
  std::fclose(file);
  if (!ok) {
    std::snprintf(message, kMessageSize, kNoMemoryMessage, "Totals");
  }
  return ok;
}

// Counts each line of the log to the first record of its site, or to a new record
// at the end of the list. False, with its message, when out of memory or when the
// log cannot be opened.
bool MergeLog(SiteList& list, SiteIndex& index, char* message) {
  FILE* file;
  if (!OpenSiteFile(SigSitesLogPath, "Log", &file, message)) return false;
  if (!file) return true;
  char line[kSiteLineBuffer];
  SiteTotal access;
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, file)) {
    ParseSiteLine(line, &access);
    SiteTotal* known = index.Find(access.site);
    if (known) {
      std::memcpy(known->lastDate, access.lastDate, sizeof known->lastDate);
      std::memcpy(known->lastTime, access.lastTime, sizeof known->lastTime);
      known->monthNumber = access.monthNumber;
      ++known->accessCount;
      continue;
    }
    SiteTotal* record = new (std::nothrow) SiteTotal(access);
    if (!record) {
      ok = false;
      break;
    }
    record->accessCount = 1;
    list.Append(record);
    ok = index.Add(record);
  }
  std::fclose(file);
  if (!ok) {
    std::snprintf(message, kMessageSize, kNoMemoryMessage, "Log");
  }
  return ok;
}

// Writes the records of the last four months to a temporary file and copies it
// over the totals. The log is deleted only when both succeeded.
bool WriteTotals(const SiteList& list, char* message) {
  std::tm now = QueryLocalTime();
  char today[16];
  FormatSiteDate(now, today, sizeof today);
  LONG cutoff = MonthNumber(today) - 3;

  char tempPath[kTempPathSize];
  if (!MakeTempFileName(tempPath, LogDir)) {
    std::snprintf(message, kMessageSize, "Error opening temp file (%s) while totaling the significant sites.", tempPath);
    return false;
  }
  bool ok = true;
  FILE* out = std::fopen(tempPath, "w");
  if (!out) {
    std::snprintf(message, kMessageSize, "Error opening temp file (%s) while totaling the significant sites.", tempPath);
    ok = false;
  } else {
    for (const SiteTotal* record = list.head; record; record = record->next) {
      if (record->monthNumber < cutoff) continue;
      if (std::fprintf(out, "%s%c%s%c%s%c%d%c\r\n", record->lastDate, kSiteSeparator, record->lastTime, kSiteSeparator,
                       record->site, kSiteSeparator, static_cast<int>(record->accessCount), kSiteSeparator) < 0) {
        ok = false;
        break;
      }
    }
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
      std::snprintf(message, kMessageSize,
                    "Error writing to temp file (%s) while updating the significant site totals.", tempPath);
    }
  }
  if (ok) {
    APIRET rc = DosCopy(tempPath, SigSitesTotPath, DCPY_EXISTING);
    if (rc != NO_ERROR) {
      std::snprintf(message, kMessageSize,
                    "Error(%d) updating the Significant Sites\"Totals\" file (%s) with temp file (%s).",
                    static_cast<int>(rc), SigSitesTotPath, tempPath);
      ok = false;
    }
  }
  DosDelete(tempPath);
  return ok;
}

ULONG TotalSitesLocked(char* message) {
  SiteList list;
  SiteIndex index;
  if (!ReadTotals(list, index, message) || !MergeLog(list, index, message)) return 0;
  if (!list.head) return 1;
  if (!WriteTotals(list, message)) return 0;
  DosDelete(SigSitesLogPath);
  return 1;
}

void SiteTotallingThread(ULONG) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  DosSleep(3000);
  TotalSites(nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace

ULONG TotalSites(SigSiteWindowState*) {
  char message[kMessageSize] = "";
  ULONG result;
  {
    SigSitesLockGuard lock;
    result = TotalSitesLocked(message);
  }
  if (message[0]) ShowError("%s", message);
  return result;
}

TID StartSiteTotalling() { return StartProgramThread(SiteTotallingThread, 0); }
