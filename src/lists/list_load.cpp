#include "list_load.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "files.h"
#include "log_line.h"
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

// The whole file, read at once under LogLock; false when it cannot be opened.
bool ReadLogBytes(const char* path, std::string* bytes) {
  LogLockGuard lock;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // Read in one go at the size the file has now, then on until its end.
  struct stat info;
  size_t chunk = fstat(fileno(file), &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 1 << 16;
  for (size_t got = chunk; got == chunk; chunk = 1 << 16) {
    const size_t at = bytes->size();
    bytes->resize(at + chunk);
    got = std::fread(bytes->data() + at, 1, chunk, file);
    bytes->resize(at + got);
  }
  std::fclose(file);
  return true;
}

// The length of the piece at p (left bytes remain) as a reader with a
// kLogLineBuffer-byte buffer gives it: up to the LF and that, at most 1,022 bytes.
size_t PieceLength(const char* p, size_t left) {
  const size_t limit = left < kLogLineBuffer - 1 ? left : kLogLineBuffer - 1;
  const void* lineFeed = std::memchr(p, '\n', limit);
  return lineFeed ? static_cast<size_t>(static_cast<const char*>(lineFeed) - p) + 1 : limit;
}

// A well-formed line of the file: its number, where its texts start in the buffer
// of texts, and for the title sorts its title case-folded (A to Z as a to z) in the
// buffer of folded titles, the first eight bytes of that also as one number.
struct ParsedLine {
  uint64_t titleKey;
  ULONG number;
  size_t texts;
  size_t folded;
  size_t foldedLength;
};

// Puts the lines into the container's order for a title sort (1 A to Z, 5 Z to
// A; the container compares titles case-blind, byte by byte), equal titles in
// file order as the container's stable sort keeps them, so that its sort finds
// them in place; any other order keeps the file's.
void OrderLines(std::vector<ParsedLine>* lines, const std::string& folded, LONG order) {
  if (order != 1 && order != 5) return;
  const bool down = order == 5;
  std::sort(lines->begin(), lines->end(), [&](const ParsedLine& a, const ParsedLine& b) {
    int c = a.titleKey < b.titleKey ? -1 : a.titleKey > b.titleKey ? 1 : 0;
    if (c == 0) c = std::memcmp(folded.data() + a.folded, folded.data() + b.folded, std::min(a.foldedLength, b.foldedLength) + 1);
    if (c != 0) return down ? c > 0 : c < 0;
    return a.number < b.number;
  });
}

// Appends the title case-folded with its NUL to folded; returns its first eight
// bytes (NULs after a shorter title) as a number that orders as they do.
uint64_t AppendFoldedTitle(const char* title, size_t length, std::string* folded) {
  const size_t at = folded->size();
  folded->resize(at + length + 1);
  char* out = folded->data() + at;
  for (size_t i = 0; i <= length; ++i) out[i] = LowerAscii(title[i]);
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | static_cast<unsigned char>(i <= length ? out[i] : '\0');
  return key;
}

HPOINTER RecordIcon(HWND container) {
  const HWND frame = WinQueryWindow(WinQueryWindow(container, QW_PARENT), QW_PARENT);
  const HWND jump = JumpListClient();
  const bool isJump = jump && WinQueryWindow(jump, QW_PARENT) == frame;
  return ListPointer(isJump ? kJumpRecordIcon : kLogRecordIcon);
}

}  // namespace

DateKeyFunction* ListDateKey(HWND owner) { return FindCompanionEntry(pellimar::DateTimeKey, owner); }

bool IsRecordLine(const char* piece) { return std::strchr(piece, kLogSeparator) != nullptr; }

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
  std::string bytes;
  if (!ReadLogBytes(path, &bytes)) return 0;
  ULONG count = 0;
  for (size_t at = 0; at < bytes.size(); at += PieceLength(bytes.data() + at, bytes.size() - at)) ++count;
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
  std::string bytes;
  if (!ReadLogBytes(path, &bytes)) return 0;
  // Each well-formed line is parsed once; its four texts wait packed in one buffer
  // until the records, allocated for exactly these lines, take them.
  const bool sorted = order == 1 || order == 5;
  std::vector<ParsedLine> lines;
  std::string texts, folded;
  texts.reserve(bytes.size());
  if (sorted) folded.reserve(bytes.size() / 4);
  {
    char piece[kLogLineBuffer];
    UrlTexts parsed;
    ULONG number = 0;
    for (size_t at = 0, length; at < bytes.size(); at += length) {
      length = PieceLength(bytes.data() + at, bytes.size() - at);
      std::memcpy(piece, bytes.data() + at, length);
      piece[length] = '\0';
      if (!ParseLogLine(piece, &parsed)) continue;
      ParsedLine line{0, ++number, texts.size(), folded.size(), std::strlen(parsed.title)};
      if (sorted) line.titleKey = AppendFoldedTitle(parsed.title, line.foldedLength, &folded);
      lines.push_back(line);
      for (const char* field : {parsed.title, parsed.url, parsed.date, parsed.time}) texts.append(field, std::strlen(field) + 1);
    }
  }
  bytes = std::string();
  const ULONG count = static_cast<ULONG>(lines.size());
  if (count == 0) return 0;
  OrderLines(&lines, folded, order);
  folded = std::string();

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
  // that ParseLogLine left in them.
  for (ULONG i = 0; i < count; ++i) {
    UrlRecord* record = records[i];
    const char* field = texts.data() + lines[i].texts;
    for (char* out : {record->texts.title, record->texts.url, record->texts.date, record->texts.time}) {
      const size_t size = std::strlen(field) + 1;
      std::memcpy(out, field, size);
      field += size;
    }
    FillListRecord(record->texts, record, icon, dateKey);
    record->number = lines[i].number;
    record->core.preccNextRecord = i + 1 < count ? &records[i + 1]->core : nullptr;
  }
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
