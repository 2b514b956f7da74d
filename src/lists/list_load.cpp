#include "list_load.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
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

// Each load thread's own copy of its parameters, handed over by a ticket (a
// thread's argument is 32 bits wide).
std::mutex paramsMutex;
std::map<ULONG, LoadParams> waitingParams;
ULONG nextTicket = 0;

LoadParams TakeParams(ULONG ticket) {
  std::lock_guard<std::mutex> lock(paramsMutex);
  LoadParams params = waitingParams.at(ticket);
  waitingParams.erase(ticket);
  return params;
}

HWND Child(HWND client, ULONG id) { return WinWindowFromID(client, id); }

void SetStatus(HWND client, const char* text) { WinSetWindowText(Child(client, kListStatus), text); }

// The load thread: the file into the container, pruned first when the jump list
// has grown past its maximum.
void LoadThread(ULONG param) {
  const LoadParams p = TakeParams(param);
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

// A well-formed line of the file: where it stands in the reader's buffer, its
// number, and for the title sorts the length of its title as a record keeps it and
// eight bytes of that title case-folded (A to Z as a to z), as one number that
// orders as they do.
struct ParsedLine {
  uint64_t titleKey;
  const char* piece;
  uint16_t pieceLength;
  uint8_t titleLength;
  ULONG number;
};
static_assert(kLogLineBuffer - 1 <= UINT16_MAX && kTitleMaxChars <= UINT8_MAX);

// The title's bytes from depth on, case-folded, the first eight of them as one
// number (NULs after the title's end).
uint64_t TitleKey(const ParsedLine& line, size_t depth) {
  uint64_t key = 0;
  for (size_t i = depth; i < depth + 8; ++i)
    key = key << 8 | static_cast<unsigned char>(i < line.titleLength ? LowerAscii(line.piece[i]) : '\0');
  return key;
}

// Sorts lines whose titles agree case-blind before depth by the rest of their
// titles, eight bytes at a time, A to Z (or Z to A when down); equal titles in file
// order, as the container's stable sort keeps them. The container compares titles
// case-blind byte by byte, which is what the keys compare.
void SortByTitle(ParsedLine* first, ParsedLine* last, size_t depth, bool down) {
  if (depth > 0)
    for (ParsedLine* line = first; line != last; ++line) line->titleKey = TitleKey(*line, depth);
  std::sort(first, last, [down](const ParsedLine& a, const ParsedLine& b) {
    return down ? a.titleKey > b.titleKey : a.titleKey < b.titleKey;
  });
  for (ParsedLine* run = first; run != last;) {
    ParsedLine* next = run + 1;
    while (next != last && next->titleKey == run->titleKey) ++next;
    if (next - run > 1) {
      // Equal keys are equal bytes: the titles either all end here or all go on.
      if (run->titleLength < depth + 8)
        std::sort(run, next, [](const ParsedLine& a, const ParsedLine& b) { return a.number < b.number; });
      else
        SortByTitle(run, next, depth + 8, down);
    }
    run = next;
  }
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
  ULONG ticket;
  {
    std::lock_guard<std::mutex> lock(paramsMutex);
    ticket = ++nextTicket;
    waitingParams[ticket] = params;
  }
  const TID tid = StartProgramThread(LoadThread, ticket);
  if (!tid) {
    std::lock_guard<std::mutex> lock(paramsMutex);
    waitingParams.erase(ticket);
  }
  return tid;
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
  // Each well-formed line is found once, in place; for a title order its title's
  // first key comes with it. The records, allocated for exactly these lines, then
  // take their texts straight from the file's bytes.
  const bool byTitle = order == 1 || order == 5;
  std::vector<ParsedLine> lines;
  {
    const char* piece;
    size_t length;
    LogFields fields;
    ULONG number = 0;
    while (reader->Next(&piece, &length)) {
      if (!ParseLogFields(piece, length, &fields)) continue;
      ParsedLine line{0, piece, static_cast<uint16_t>(length), static_cast<uint8_t>(StoredTitleLength(fields)), ++number};
      if (byTitle) line.titleKey = TitleKey(line, 0);
      lines.push_back(line);
    }
  }
  const ULONG count = static_cast<ULONG>(lines.size());
  if (count == 0) return 0;
  if (byTitle) SortByTitle(lines.data(), lines.data() + count, 0, order == 5);

  const HPOINTER icon = RecordIcon(container);
  DateKeyFunction* dateKey = ListDateKey(WinQueryWindow(container, QW_PARENT));
  std::vector<UrlRecord*> records;
  records.reserve(count);
  for (ULONG done = 0; done < count;) {
    const ULONG part = count - done < kAllocationPart ? count - done : kAllocationPart;
    auto* chain = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
        container, CM_ALLOCRECORD, MPFROMLONG(sizeof(UrlRecord) - sizeof(RECORDCORE)), MPFROMSHORT(part))));
    if (!chain) break;
    for (PRECORDCORE r = chain; r; r = r->preccNextRecord) records.push_back(reinterpret_cast<UrlRecord*>(r));
    done += part;
  }
  if (records.size() != count) {
    for (UrlRecord* r : records) {
      PRECORDCORE spare = &r->core;
      WinSendMsg(container, CM_FREERECORD, MPFROMP(&spare), MPFROMSHORT(1));
    }
    return 0;
  }
  // The container's records come zero-filled: the texts with their NULs are all
  // that is written into them.
  for (ULONG i = 0; i < count; ++i) {
    UrlRecord* record = records[i];
    LogFields fields;
    ParseLogFields(lines[i].piece, lines[i].pieceLength, &fields);
    CopyLogFields(fields, &record->texts);
    FillListRecord(record->texts, record, icon, dateKey);
    record->number = lines[i].number;
    record->core.preccNextRecord = i + 1 < count ? &records[i + 1]->core : nullptr;
  }
  lines = std::vector<ParsedLine>();
  reader.reset();
  RECORDINSERT insert{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, FALSE, CMZ_TOP, count};
  WinSendMsg(container, CM_INSERTRECORD, MPFROMP(&records[0]->core), MPFROMP(&insert));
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
