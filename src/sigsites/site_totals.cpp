#include "site_totals.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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

// The log being counted: a run moves sigsites.log aside under this name before it
// reads it, so that accesses appended meanwhile go to a new log, and deletes it
// once the totals that count it are in place.
std::string CountedLogPath() { return std::string(SigSitesLogPath) + ".counting"; }
// The totals that count the aside log, kept from before the totals file is
// replaced until the aside log is gone: a run killed in between leaves both, and
// the totals file then tells whether it was replaced.
std::string NextTotalsPath() { return std::string(SigSitesTotPath) + ".next"; }

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// 1 when both files can be read and hold the same bytes.
bool SameContents(const std::string& a, const std::string& b) {
  FILE* first = std::fopen(a.c_str(), "rb");
  FILE* second = first ? std::fopen(b.c_str(), "rb") : nullptr;
  bool same = second != nullptr;
  while (same) {
    int c = std::fgetc(first);
    same = c == std::fgetc(second);
    if (c == EOF) break;
  }
  if (same && (std::ferror(first) || std::ferror(second))) same = false;
  if (second) std::fclose(second);
  if (first) std::fclose(first);
  return same;
}

// Mends what a run killed in the middle left. With the aside log and the next
// totals both there, the totals file holding the next totals means the kill came
// after it was replaced: the aside log is counted and goes; otherwise it stays to
// be counted. The next totals go in either case, before anything is moved aside
// again. False, with its message, when a file that must go cannot be deleted.
bool SettleInterruptedRun(char* message) {
  std::string next = NextTotalsPath();
  if (!Exists(next)) return true;
  std::string counted = CountedLogPath();
  if (Exists(counted) && SameContents(next, SigSitesTotPath) && unlink(counted.c_str()) != 0) {
    std::snprintf(message, kMessageSize, "Error deleting the significant site \"Log\" file (%s).", counted.c_str());
    return false;
  }
  if (unlink(next.c_str()) != 0 && errno != ENOENT) {
    std::snprintf(message, kMessageSize, "Error deleting the significant site \"Totals\" file (%s).", next.c_str());
    return false;
  }
  return true;
}

// Opens the log to count: the aside log a killed run left (leftOver), or
// sigsites.log, which is then moved aside. A missing log is no failure (file 0).
bool OpenCountedLog(bool leftOver, FILE** file, char* message) {
  std::string counted = CountedLogPath();
  if (leftOver) return OpenSiteFile(counted.c_str(), "Log", file, message);
  if (!OpenSiteFile(SigSitesLogPath, "Log", file, message)) return false;
  if (!*file) return true;
  if (Exists(counted) || std::rename(SigSitesLogPath, counted.c_str()) != 0) {
    std::fclose(*file);
    *file = nullptr;
    std::snprintf(message, kMessageSize, "Error moving the significant site \"Log\" file (%s) aside.",
                  SigSitesLogPath);
    return false;
  }
  PmCrashPoint("log moved aside", counted.c_str());
  return true;
}

// Gives up the aside log when a run ends without counting it: it becomes the log
// again, unless a new log has been started meanwhile; then it stays aside and the
// next run counts it first. An aside log without any access simply goes.
void PutCountedLogBack(bool empty) {
  std::string counted = CountedLogPath();
  if (!Exists(counted)) return;
  if (!Exists(SigSitesLogPath))
    std::rename(counted.c_str(), SigSitesLogPath);
  else if (empty)
    unlink(counted.c_str());
}

// Counts each line of the log to the first record of its site, or to a new record
// at the end of the list, and closes the log. False, with its message, when out of
// memory.
bool MergeLog(SiteList& list, SiteIndex& index, FILE* file, char* message) {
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

// Writes the records of the last four months to a temporary file, copies it to the
// next totals and then over the totals. On failure the totals are unchanged and the
// next totals gone.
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
  std::string next = NextTotalsPath();
  if (ok) {
    APIRET rc = DosCopy(tempPath, next.c_str(), DCPY_EXISTING);
    if (rc == NO_ERROR) rc = DosCopy(tempPath, SigSitesTotPath, DCPY_EXISTING);
    if (rc != NO_ERROR) {
      std::snprintf(message, kMessageSize,
                    "Error(%d) updating the Significant Sites\"Totals\" file (%s) with temp file (%s).",
                    static_cast<int>(rc), SigSitesTotPath, tempPath);
      unlink(next.c_str());
      ok = false;
    }
  }
  DosDelete(tempPath);
  return ok;
}

// Folds one log into the totals: the aside log a killed run left (leftOver), or
// sigsites.log. The aside log is deleted once the totals count it; the next
// totals after that.
ULONG CountLog(bool leftOver, char* message) {
  SiteList list;
  SiteIndex index;
  FILE* log = nullptr;
  if (!ReadTotals(list, index, message) || !OpenCountedLog(leftOver, &log, message)) return 0;
  if (!MergeLog(list, index, log, message)) {
    PutCountedLogBack(false);
    return 0;
  }
  if (!list.head) {
    PutCountedLogBack(true);
    return 1;
  }
  if (!WriteTotals(list, message)) {
    PutCountedLogBack(false);
    return 0;
  }
  std::string counted = CountedLogPath();
  if (unlink(counted.c_str()) != 0 && errno != ENOENT) {
    // The next totals stay: they tell the next run that this log is counted.
    std::snprintf(message, kMessageSize, "Error deleting the significant site \"Log\" file (%s).", counted.c_str());
    return 0;
  }
  // The aside log's deletion must reach the disk before the next totals go: the
  // other order, after a power loss, would count that log again.
  PmSyncDirectoryOf(counted.c_str());
  PmCrashPoint("log counted", counted.c_str());
  unlink(NextTotalsPath().c_str());
  return 1;
}

// A run first settles what a killed run left, counts an aside log that is still
// there, then the log.
ULONG TotalSitesLocked(char* message) {
  if (!SettleInterruptedRun(message)) return 0;
  if (Exists(CountedLogPath()) && !CountLog(true, message)) return 0;
  return CountLog(false, message);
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
