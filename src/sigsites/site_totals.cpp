#include "site_totals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "clock.h"
#include "message.h"
#include "pmdos.h"
#include "program_paths.h"
#include "site_index.h"
#include "site_line_reader.h"
#include "site_lock.h"
#include "site_text.h"
#include "temp_files.h"
#include "text.h"
#include "thread_queue.h"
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

constexpr size_t kMessageSize = 1024;
constexpr char kNoMemoryMessage[] = "Error allocating the memory needed to read the significant site \"%s\" information.";

// One of the two files open for reading; closed at the end of its life.
class SiteFile {
 public:
  SiteFile() = default;
  ~SiteFile() { Close(); }
  SiteFile(const SiteFile&) = delete;
  SiteFile& operator=(const SiteFile&) = delete;

  // Opens path. A missing file is no failure (not open, true); one that is there
  // but cannot be opened is, with its message: taking it for missing would drop
  // every total or delete accesses never counted.
  bool Open(const char* path, const char* name, char* message) {
    Close();
    fd_ = open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 || errno == ENOENT) return true;
    std::snprintf(message, kMessageSize, "Error opening the significant site \"%s\" file (%s).", name, path);
    return false;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// A file that could not be read to its end stops the run like one that cannot be
// opened: what was read of it is not all it holds.
bool ReadFailed(const SiteLineReader& reader, const char* name, const char* path, char* message) {
  if (!reader.failed()) return false;
  std::snprintf(message, kMessageSize, "Error reading the significant site \"%s\" file (%s).", name, path);
  return true;
}

// Reads the totals into list and index. False, with its message, when out of
// memory or when the totals cannot be opened or read.
bool ReadTotals(SiteList& list, SiteIndex& index, char* message) {
  SiteFile file;
  if (!file.Open(SigSitesTotPath, "Totals", message)) return false;
  if (!file.is_open()) return true;
  SiteLineReader reader(file.fd());
  std::string_view lines;
  while (reader.NextLines(lines)) {
    while (!lines.empty()) {
      const SiteLine line = SplitSiteLine(TakeSiteLine(lines));
      SiteTotal* record = new (std::nothrow) SiteTotal;
      if (!record) {
        std::snprintf(message, kMessageSize, kNoMemoryMessage, "Totals");
        return false;
      }
      StoreSiteLine(line, record);
      list.Append(record);
      const uint64_t hash = SiteIndex::Hash(line.site);
      if (!index.Find(line.site, hash) && !index.Add(record, hash)) {
        std::snprintf(message, kMessageSize, kNoMemoryMessage, "Totals");
        return false;
      }
    }
  }
  return !ReadFailed(reader, "Totals", SigSitesTotPath, message);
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
// sigsites.log, which is then moved aside. A missing log is no failure (not open).
bool OpenCountedLog(bool leftOver, SiteFile& file, char* message) {
  std::string counted = CountedLogPath();
  if (leftOver) return file.Open(counted.c_str(), "Log", message);
  if (!file.Open(SigSitesLogPath, "Log", message)) return false;
  if (!file.is_open()) return true;
  if (Exists(counted) || std::rename(SigSitesLogPath, counted.c_str()) != 0) {
    file.Close();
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

// The month number of the dates of a log, which come in runs of one day: computed
// once a run.
class MonthOfDate {
 public:
  LONG Of(const char* date, size_t length) {
    if (length != length_ || std::memcmp(date, date_, length) != 0) {
      std::memcpy(date_, date, length);
      date_[length] = '\0';
      length_ = length;
      month_ = MonthNumber(date_);
    }
    return month_;
  }

 private:
  char date_[kSiteDateSize] = "";
  size_t length_ = 0;
  LONG month_ = MonthNumber("");
};

// Counts one line to the first record of its site, or to a new record at the end
// of the list. False when out of memory.
bool CountLine(SiteList& list, SiteIndex& index, MonthOfDate& months, const SiteLine& line, uint64_t hash) {
  SiteIndex::Entry* entry = index.Find(line.site, hash);
  if (!entry) {
    SiteTotal* record = new (std::nothrow) SiteTotal;
    if (!record) return false;
    StoreSiteField(line.site, record->site);
    record->accessCount = 0;
    record->monthNumber = 0;
    record->lastDate[0] = record->lastTime[0] = '\0';
    list.Append(record);
    entry = index.Add(record, hash);
    if (!entry) return false;
  }
  // The totals file may hold any count: one at the top of the range stays there.
  if (entry->accessCount < std::numeric_limits<LONG>::max()) ++entry->accessCount;
  StoreSiteField(line.date, entry->lastDate);
  StoreSiteField(line.time, entry->lastTime);
  entry->monthNumber = months.Of(line.date.data(), line.date.size());
  return true;
}

// Counts each line of the log, in file order. Most of the time would go to waiting
// for the index and the records of the long tail of sites to come from memory, so
// each line is split a few lines ahead of its counting and what its counting will
// read is fetched meanwhile. False, with its message, when out of memory or when
// the log could not be read.
bool MergeLog(SiteList& list, SiteIndex& index, const SiteFile& file, const char* path, char* message) {
  if (!file.is_open()) return true;
  struct Pending {
    SiteLine line;
    uint64_t hash;
  };
  constexpr size_t kAhead = 16;  // a power of two
  Pending pending[kAhead];
  SiteLineReader reader(file.fd());
  MonthOfDate months;
  std::string_view lines;
  while (reader.NextLines(lines)) {
    // Lines split but not counted yet are [counted, split).
    size_t split = 0, counted = 0;
    while (counted < split || !lines.empty()) {
      if (!lines.empty() && split - counted < kAhead) {
        Pending& next = pending[split++ % kAhead];
        next.line = SplitSiteLine(TakeSiteLine(lines));
        next.hash = SiteIndex::Hash(next.line.site);
        index.FetchSlot(next.hash);
        if (split - counted > kAhead / 2) index.FetchEntry(pending[(split - kAhead / 2 - 1) % kAhead].hash);
        continue;
      }
      const Pending& due = pending[counted++ % kAhead];
      if (!CountLine(list, index, months, due.line, due.hash)) {
        std::snprintf(message, kMessageSize, kNoMemoryMessage, "Log");
        return false;
      }
    }
  }
  return !ReadFailed(reader, "Log", path, message);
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
  SiteFile log;
  if (!ReadTotals(list, index, message) || !OpenCountedLog(leftOver, log, message)) return 0;
  const bool merged = MergeLog(list, index, log, CountedLogPath().c_str(), message);
  log.Close();
  if (!merged) {
    PutCountedLogBack(false);
    return 0;
  }
  index.StoreInRecords();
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
  ThreadQueue queue;  // for its failure box
  DosSleep(3000);
  TotalSites(nullptr);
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
