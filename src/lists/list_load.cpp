#include "list_load.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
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
  ULONG n = LoadRecords(container, params->path);
  if (state && state->isJumpList && n > static_cast<ULONG>(LoadSetting(ProgramSettings.JumpListMax))) {
    SetStatus(client, "Pruning jump list...please wait.");
    PruneJumpList(JumpListPath, LoadSetting(ProgramSettings.JumpListMin), static_cast<LONG>(n));
    ClearList(container);
    n = LoadRecords(container, params->path);
  }
  SetUpColumns(container);
  ListWindowChanged(client);
  WinShowWindow(container, TRUE);
  SetStatus(client, "");
  SortList(container, JumpSort.load());
  WinPostMsg(client, UM_WORKERDONE, MPFROMLONG(DosQueryCurrentThreadId()), MPVOID);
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
  LogLockGuard lock;
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  char piece[kLogLineBuffer];
  ULONG count = 0;
  while (ReadLinePiece(file, piece, sizeof piece) > 0) ++count;
  std::fclose(file);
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

ULONG LoadRecords(HWND container, const char* path) {
  const HPOINTER icon = RecordIcon(container);
  const ULONG n = CountLines(path);
  if (n == 0) return 0;
  DateKeyFunction* dateKey = ListDateKey(WinQueryWindow(container, QW_PARENT));
  std::vector<UrlRecord*> records;
  records.reserve(n);
  for (ULONG done = 0; done < n;) {
    const ULONG part = n - done < kAllocationPart ? n - done : kAllocationPart;
    auto* chain = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
        container, CM_ALLOCRECORD, MPFROMLONG(sizeof(UrlRecord) - sizeof(RECORDCORE)), MPFROMSHORT(part))));
    if (!chain) break;
    for (PRECORDCORE r = chain; r; r = r->preccNextRecord) records.push_back(reinterpret_cast<UrlRecord*>(r));
    done += part;
  }
  if (records.size() != n) {
    for (UrlRecord* r : records) {
      PRECORDCORE spare = &r->core;
      WinSendMsg(container, CM_FREERECORD, MPFROMP(&spare), MPFROMSHORT(1));
    }
    return 0;
  }

  ULONG count = 0;
  {
    LogLockGuard lock;
    if (FILE* file = std::fopen(path, "rb")) {
      char piece[kLogLineBuffer];
      while (count < n && ReadLinePiece(file, piece, sizeof piece) > 0) {
        UrlRecord* record = records[count];
        if (!ParseLogLine(piece, &record->texts)) continue;
        FillListRecord(record->texts, record, icon, dateKey);
        record->number = ++count;
      }
      std::fclose(file);
    }
  }
  // Records left over (malformed lines, or a file that shrank) go back.
  for (ULONG i = count; i < n; ++i) {
    PRECORDCORE spare = &records[i]->core;
    WinSendMsg(container, CM_FREERECORD, MPFROMP(&spare), MPFROMSHORT(1));
  }
  if (count == 0) return 0;
  for (ULONG i = 0; i + 1 < count; ++i) records[i]->core.preccNextRecord = &records[i + 1]->core;
  records[count - 1]->core.preccNextRecord = nullptr;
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
