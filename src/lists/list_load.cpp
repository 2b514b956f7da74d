#include "list_load.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "companion_loader.h"
#include "log_reader.h"
#include "log_lock.h"
#include "program_paths.h"
#include "prune.h"
#include "settings.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"

namespace {

// The container's allocation count is 16 bits.
constexpr ULONG kAllocationPart = 65535;

struct LoadParams {
  HWND client;
  char path[kProgramPathSize];
};

// Hands each new thread its own value by a ticket (a thread's argument is 32 bits
// wide).
template <typename T>
class Handover {
 public:
  TID Start(PFNTHREAD procedure, T value) {
    ULONG ticket;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ticket = ++next_;
      waiting_[ticket] = std::move(value);
    }
    const TID tid = StartProgramThread(procedure, ticket);
    if (!tid) {
      std::lock_guard<std::mutex> lock(mutex_);
      waiting_.erase(ticket);
    }
    return tid;
  }
  T Take(ULONG ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    T value = std::move(waiting_.at(ticket));
    waiting_.erase(ticket);
    return value;
  }

 private:
  std::mutex mutex_;
  std::map<ULONG, T> waiting_;
  ULONG next_ = 0;
};

Handover<LoadParams> loadParams;

// The records of a load. The container allocates them part by part on a thread of
// their own while the load thread sorts its lines and then fills each part as it
// comes: the container's fresh memory, which the system fills with zeros page by
// page, costs about as much as reading, sorting and filling the records together.
class RecordAllocation {
 public:
  RecordAllocation(HWND container, ULONG count)
      : container_(container), count_(count), records_(std::make_unique<UrlRecord*[]>(count)) {
    if (DosCreateEventSem(nullptr, &partDone_, 0, FALSE) != NO_ERROR) partDone_ = 0;
  }
  ~RecordAllocation() {
    if (partDone_) DosCloseEventSem(partDone_);
  }
  RecordAllocation(const RecordAllocation&) = delete;
  RecordAllocation& operator=(const RecordAllocation&) = delete;

  // Whether another thread may allocate while this one waits for the parts.
  bool canWait() const { return partDone_ != 0; }
  // Allocates all records in parts of at most part (the container's count is 16
  // bits), telling the waiting thread after each; stops at a part the container
  // cannot give.
  void Allocate(ULONG part) {
    for (ULONG done = 0; done < count_;) {
      const ULONG n = count_ - done < part ? count_ - done : part;
      auto* chain = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
          container_, CM_ALLOCRECORD, MPFROMLONG(sizeof(UrlRecord) - sizeof(RECORDCORE)), MPFROMSHORT(n))));
      if (!chain) break;
      for (PRECORDCORE r = chain; r && done < count_; r = r->preccNextRecord) records_[done++] = reinterpret_cast<UrlRecord*>(r);
      ready_.store(done, std::memory_order_release);
      if (partDone_) DosPostEventSem(partDone_);
    }
    ended_.store(true, std::memory_order_release);
    if (partDone_) DosPostEventSem(partDone_);
  }
  // Record i, waiting for its part; null when the container could not give it.
  UrlRecord* Wait(ULONG i) {
    while (ready_.load(std::memory_order_acquire) <= i) {
      if (ended_.load(std::memory_order_acquire)) return ready_.load(std::memory_order_acquire) > i ? records_[i] : nullptr;
      ULONG posts;
      DosWaitEventSem(partDone_, SEM_INDEFINITE_WAIT);
      DosResetEventSem(partDone_, &posts);
    }
    return records_[i];
  }
  // Record i when it is allocated already, else null.
  const UrlRecord* Ready(ULONG i) const { return i < ready_.load(std::memory_order_acquire) ? records_[i] : nullptr; }
  // Frees every record allocated, once the allocation has ended.
  void FreeAll() {
    for (ULONG i = 0; i < ready_.load(std::memory_order_acquire); ++i) {
      PRECORDCORE spare = &records_[i]->core;
      WinSendMsg(container_, CM_FREERECORD, MPFROMP(&spare), MPFROMSHORT(1));
    }
  }

 private:
  HWND container_;
  ULONG count_;
  std::unique_ptr<UrlRecord*[]> records_;
  std::atomic<ULONG> ready_{0};
  std::atomic<bool> ended_{false};
  HEV partDone_ = 0;
};

// Parts of the allocation on its own thread: a few megabytes each, so that the
// first are filled while the last are allocated.
constexpr ULONG kFillPart = 4096;

Handover<std::shared_ptr<RecordAllocation>> allocations;

void AllocationThread(ULONG ticket) {
  const std::shared_ptr<RecordAllocation> job = allocations.Take(ticket);
  ThreadQueue queue;
  job->Allocate(kFillPart);
}

HWND Child(HWND client, ULONG id) { return WinWindowFromID(client, id); }

void SetStatus(HWND client, const char* text) { WinSetWindowText(Child(client, kListStatus), text); }

// The load thread: the file into the container, pruned first when the jump list
// has grown past its maximum.
void LoadThread(ULONG param) {
  const LoadParams p = loadParams.Take(param);
  const LoadParams* params = &p;
  ThreadQueue queue;
  const HWND client = params->client;
  ListWindowState* state = ListState(client);
  const HWND container = Child(client, kListContainer);
  SetStatus(client, "Loading window...");
  WinShowWindow(container, FALSE);
  if (state) CopyText(state->filePath, sizeof state->filePath, params->path);
  ClearList(container);
  ULONG n = LoadRecords(container, params->path, JumpSort.load());
  if (state && state->isJumpList && n > static_cast<ULONG>(LoadSetting(ProgramSettings.JumpListMax))) {
    SetStatus(client, "Pruning jump list...please wait.");
    PruneJumpList(JumpListPath, LoadSetting(ProgramSettings.JumpListMin), static_cast<LONG>(n));
    ClearList(container);
    n = LoadRecords(container, params->path, JumpSort.load());
  }
  SetUpColumns(container);
  ListWindowChanged(client);
  WinShowWindow(container, TRUE);
  SetStatus(client, "");
  SortList(container, JumpSort.load());
  WinPostMsg(client, UM_WORKERDONE, MPFROMLONG(DosQueryCurrentThreadId()), MPVOID);
}

// The whole file, read at once under LogLock (which is not held while it is
// parsed); not opened() when it cannot be opened.
std::unique_ptr<LogReader> ReadWholeLog(const char* path) {
  LogLockGuard lock;
  return std::make_unique<LogReader>(path, LogReader::Pieces::LineBuffer, LogReader::Buffer::WholeFile);
}

// A well-formed line of the file: where it and its four fields stand in the
// reader's buffer, its number, and the length of its title as a record keeps it.
struct ParsedLine {
  const char* piece;
  uint16_t fieldAt[4];
  uint16_t fieldLength[4];
  ULONG number;
  uint8_t titleLength;
  uint8_t separators;

  ParsedLine(const char* line, const LogFields& fields, ULONG n)
      : piece(line),
        fieldAt{Offset(fields.title), Offset(fields.url), Offset(fields.date), Offset(fields.time)},
        fieldLength{static_cast<uint16_t>(fields.titleLength), static_cast<uint16_t>(fields.urlLength),
                    static_cast<uint16_t>(fields.dateLength), static_cast<uint16_t>(fields.timeLength)},
        number(n),
        titleLength(static_cast<uint8_t>(StoredTitleLength(fields))),
        separators(static_cast<uint8_t>(fields.separators)) {}
  uint16_t Offset(const char* field) const { return static_cast<uint16_t>(field - piece); }
  LogFields Fields() const {
    return LogFields{piece + fieldAt[0], fieldLength[0], piece + fieldAt[1], fieldLength[1],
                     piece + fieldAt[2], fieldLength[2], piece + fieldAt[3], fieldLength[3], separators};
  }
};
// Pieces of a line reader with a 1,023-byte buffer: every offset fits 16 bits.
static_assert(kLogLineBuffer - 1 <= UINT16_MAX && kTitleMaxChars <= UINT8_MAX);

// A line in the title sort: eight bytes of its title as one number, and the line.
struct TitleSortItem {
  uint64_t key;
  uint32_t line;
};

// The title's bytes from depth on, case-folded (A to Z as a to z), the first eight
// of them as one number that orders as they do (NULs after the title's end);
// complemented for the order Z to A.
uint64_t TitleKey(const ParsedLine& line, size_t depth, bool down) {
  uint64_t key = 0;
  for (size_t i = depth; i < depth + 8; ++i)
    key = key << 8 | static_cast<unsigned char>(i < line.titleLength ? LowerAscii(line.piece[i]) : '\0');
  return down ? ~key : key;
}

// Stable sort by key: a byte at a time from the lowest, skipping bytes that all
// keys share; a few items by insertion.
void SortByKey(TitleSortItem* items, size_t n, std::vector<TitleSortItem>* scratch) {
  if (n < 64) {
    for (size_t i = 1; i < n; ++i) {
      const TitleSortItem item = items[i];
      size_t j = i;
      for (; j > 0 && items[j - 1].key > item.key; --j) items[j] = items[j - 1];
      items[j] = item;
    }
    return;
  }
  size_t counts[8][256] = {};
  for (size_t i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) ++counts[b][(items[i].key >> (8 * b)) & 0xFF];
  scratch->resize(std::max(scratch->size(), n));
  TitleSortItem* from = items;
  TitleSortItem* to = scratch->data();
  for (int b = 0; b < 8; ++b) {
    if (counts[b][(items[0].key >> (8 * b)) & 0xFF] == n) continue;
    size_t at = 0;
    for (size_t& c : counts[b]) at += std::exchange(c, at);
    for (size_t i = 0; i < n; ++i) to[counts[b][(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + n, items);
}

// The title sort's lines, and the first keys of each title, taken in file order
// at the start: the sort then seldom reaches into the titles themselves, which lie
// all over the file.
struct TitleSort {
  static constexpr size_t kPrefixKeys = 4;
  const std::vector<ParsedLine>& lines;
  bool down;
  std::vector<uint64_t> prefix;
  std::vector<TitleSortItem> scratch;

  uint64_t Key(uint32_t line, size_t depth) const {
    return depth / 8 < kPrefixKeys ? prefix[line * kPrefixKeys + depth / 8] : TitleKey(lines[line], depth, down);
  }
};

// Sorts items whose titles agree case-blind before depth by the rest of their
// titles, eight bytes at a time: A to Z (Z to A when down), as the container
// compares titles, case-blind byte by byte; equal titles stay in file order, as the
// container's stable sort keeps them.
void SortByTitle(TitleSortItem* items, size_t n, size_t depth, TitleSort* sort) {
  for (size_t i = 0; i < n; ++i) items[i].key = sort->Key(items[i].line, depth);
  SortByKey(items, n, &sort->scratch);
  for (size_t run = 0, next; run < n; run = next) {
    for (next = run + 1; next < n && items[next].key == items[run].key;) ++next;
    // Equal keys are equal bytes: the titles either all end here or all go on.
    if (next - run > 1 && sort->lines[items[run].line].titleLength >= depth + 8)
      SortByTitle(items + run, next - run, depth + 8, sort);
  }
}

// The order the records take: for a title order (1 A to Z, 5 Z to A) the container's
// sort then finds them in place; any other order keeps the file's.
std::vector<TitleSortItem> OrderLines(const std::vector<ParsedLine>& lines, LONG order) {
  std::vector<TitleSortItem> items(lines.size());
  for (uint32_t i = 0; i < items.size(); ++i) items[i] = {0, i};
  if (order != 1 && order != 5) return items;
  TitleSort sort{lines, order == 5, std::vector<uint64_t>(lines.size() * TitleSort::kPrefixKeys), {}};
  for (uint32_t i = 0; i < lines.size(); ++i)
    for (size_t k = 0; k < TitleSort::kPrefixKeys; ++k) sort.prefix[i * TitleSort::kPrefixKeys + k] = TitleKey(lines[i], 8 * k, sort.down);
  SortByTitle(items.data(), items.size(), 0, &sort);
  return items;
}

HPOINTER RecordIcon(HWND container) {
  const HWND frame = WinQueryWindow(WinQueryWindow(container, QW_PARENT), QW_PARENT);
  const HWND jump = JumpListClient();
  const bool isJump = jump && WinQueryWindow(jump, QW_PARENT) == frame;
  return ListPointer(isJump ? kJumpRecordIcon : kLogRecordIcon);
}

}  // namespace

DateKeyFunction* ListDateKey(HWND owner) { return FindCompanionEntry(pellimar::DateTimeKey, owner); }

bool IsRecordLine(const char* piece) {
  LogFields fields;
  return ParseLogFields(piece, std::strlen(piece), &fields);
}

TID StartListLoad(HWND client, const char* path) {
  LoadParams params{client, ""};
  CopyText(params.path, sizeof params.path, path);
  return loadParams.Start(LoadThread, params);
}

ULONG CountLines(const char* path) {
  LogLockGuard lock;
  LogReader reader(path);
  ULONG count = 0;
  const char* piece;
  size_t length;
  while (reader.Next(&piece, &length)) ++count;
  return count;
}

ULONG FillListRecord(const UrlTexts& parsed, UrlRecord* record, HPOINTER icon, DateKeyFunction* dateKey) {
  if (&record->texts != &parsed) record->texts = parsed;
  record->core.cb = sizeof(RECORDCORE);
  record->core.hptrIcon = icon;
  record->titlePtr = record->texts.title;
  record->urlPtr = record->texts.url;
  record->datePtr = record->texts.date;
  record->timePtr = record->texts.time;
  record->dateKey = dateKey ? dateKey(record->texts.date, record->texts.time) : 0;
  return 1;
}

ULONG LoadRecords(HWND container, const char* path, LONG order) {
  std::unique_ptr<LogReader> reader = ReadWholeLog(path);
  if (!reader->opened()) return 0;
  // Each well-formed line is found once, in place. The records, allocated for
  // exactly these lines, then take their texts straight from the file's bytes.
  std::vector<ParsedLine> lines;
  {
    const char* piece;
    size_t length;
    LogFields fields;
    ULONG number = 0;
    while (reader->Next(&piece, &length)) {
      if (ParseLogFields(piece, length, &fields)) lines.emplace_back(piece, fields, ++number);
    }
  }
  const ULONG count = static_cast<ULONG>(lines.size());
  if (count == 0) return 0;
  const auto job = std::make_shared<RecordAllocation>(container, count);
  // On the window's own thread (the main thread, 1) another thread's messages to
  // the container would wait for this one: it allocates the records itself.
  TID allocation =
      DosQueryCurrentThreadId() != 1 && job->canWait() ? allocations.Start(AllocationThread, job) : 0;
  const std::vector<TitleSortItem> sorted = OrderLines(lines, order);
  if (!allocation) job->Allocate(kAllocationPart);

  const HPOINTER icon = RecordIcon(container);
  DateKeyFunction* dateKey = ListDateKey(WinQueryWindow(container, QW_PARENT));
  // The container's records come zero-filled: the texts with their NULs are all
  // that is written into them. The lines of records a few ahead are asked for
  // early, since each record is fresh memory.
  constexpr ULONG kAhead = 4;
  UrlRecord* first = nullptr;
  UrlRecord* previous = nullptr;
  for (ULONG i = 0; i < count; ++i) {
    UrlRecord* record = job->Wait(i);
    if (!record) {
      if (allocation) DosWaitThread(&allocation, DCWW_WAIT);
      job->FreeAll();
      return 0;
    }
    if (const UrlRecord* ahead = job->Ready(i + kAhead)) {
      for (const void* at : {static_cast<const void*>(ahead), static_cast<const void*>(ahead->texts.title),
                             static_cast<const void*>(ahead->texts.url), static_cast<const void*>(ahead->texts.date),
                             static_cast<const void*>(&ahead->titlePtr)})
        __builtin_prefetch(at, 1);
    }
    const ParsedLine& line = lines[sorted[i].line];
    CopyLogFields(line.Fields(), &record->texts);
    FillListRecord(record->texts, record, icon, dateKey);
    record->number = line.number;
    record->core.preccNextRecord = nullptr;
    if (previous) previous->core.preccNextRecord = &record->core;
    if (!first) first = record;
    previous = record;
  }
  if (allocation) DosWaitThread(&allocation, DCWW_WAIT);
  lines = std::vector<ParsedLine>();
  reader.reset();
  RECORDINSERT insert{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP, count};
  WinSendMsg(container, CM_INSERTRECORD, MPFROMP(&first->core), MPFROMP(&insert));
  return count;
}

ULONG AddJumpListRecord(const UrlRecord& record) {
  const HWND client = JumpListClient();
  if (!client) return 0;
  UrlRecord copy = record;
  const LONG number = LONGFROMMR(WinSendMsg(client, UM_ADDRECORD, MPFROMP(&copy), MPVOID));
  if (number <= 0) return number == 0 ? 1 : 0;
  // The window is over its maximum: cut the file back, then reload the window (or
  // close it while a worker runs).
  PruneJumpList(JumpListPath, LoadSetting(ProgramSettings.JumpListMin), number);
  WinSendMsg(client, UM_PRUNEDRELOAD, MPVOID, MPVOID);
  return 1;
}
