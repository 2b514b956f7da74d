#include "list_remove.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "files.h"
#include "list_commands.h"
#include "list_load.h"
#include "log_line.h"
#include "log_lock.h"
#include "message.h"
#include "pmdos.h"
#include "program_paths.h"
#include "temp_files.h"
#include "thread_queue.h"
#include "thread_start.h"

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The temporary file of a rewrite goes in every case, also when the thread is
// ended from outside.
class TempFile {
 public:
  TempFile() : made_(MakeTempFileName(path_, LogDir) != 0) {}
  ~TempFile() {
    if (made_) DosDelete(path_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_; }
  bool made() const { return made_; }

 private:
  char path_[kTempPathSize] = "";
  bool made_;
};

PRECORDCORE AsCore(MRESULT r) {
  auto* p = static_cast<PRECORDCORE>(PVOIDFROMMR(r));
  return p == reinterpret_cast<PRECORDCORE>(-1) ? nullptr : p;
}

// Copies path to temp without the well-formed lines whose flag is set. 1 when
// the file was rewritten.
ULONG RewriteWithout(HWND container, const char* path, const std::vector<char>& removed) {
  TempFile temp;
  LogLockGuard lock;
  File in(std::fopen(path, "rb"));
  if (!in) {
    ShowMessage(container, MB_OK | MB_ERROR, "Error updating log file.  Could not open file (%s).", path);
    return 0;
  }
  File out(temp.made() ? std::fopen(temp.path(), "wb") : nullptr);
  if (!out) {
    ShowMessage(container, MB_OK | MB_ERROR, "Error updating log file (%s).  Could not open temporary file (%s).", path,
                temp.path());
    return 0;
  }
  char piece[kLogLineBuffer];
  size_t j = 0;
  for (size_t length; (length = ReadLinePiece(in.get(), piece, sizeof piece)) > 0;) {
    if (IsRecordLine(piece)) {
      const bool skip = j < removed.size() && removed[j];
      ++j;
      if (skip) continue;
    }
    if (std::fwrite(piece, 1, length, out.get()) != length) {
      ShowMessage(container, MB_OK | MB_ERROR, "Error updating log file (%s).  Could not write to temp file (%s).", path,
                  temp.path());
      return 0;
    }
  }
  in.reset();
  if (std::fclose(out.release()) != 0) {
    ShowMessage(container, MB_OK | MB_ERROR, "Error updating log file (%s).  Could not write to temp file (%s).", path,
                temp.path());
    return 0;
  }
  if (APIRET rc = DosCopy(temp.path(), path, DCPY_EXISTING)) {
    ShowMessage(container, MB_OK | MB_ERROR, "OS/2 error (%d) updating log file (%s).  Could not copy over file.",
                static_cast<int>(rc), path);
    return 0;
  }
  return 1;
}

void DeleteThread(ULONG param) {
  const HWND client = static_cast<HWND>(param);
  ThreadQueue queue;
  const HWND container = WinWindowFromID(client, kListContainer);
  const HWND status = WinWindowFromID(client, kListStatus);
  WinSetWindowText(status, "Removing URL items...");
  WinShowWindow(container, FALSE);
  if (ListWindowState* state = ListState(client)) {
    char path[sizeof state->filePath];
    std::snprintf(path, sizeof path, "%s", state->filePath);
    RemoveSelectedRecords(container, path);
  }
  ListWindowChanged(client);
  WinShowWindow(container, TRUE);
  WinSetWindowText(status, "");
  WinPostMsg(client, UM_WORKERDONE, MPFROMLONG(DosQueryCurrentThreadId()), MPVOID);
}

}  // namespace

void ApplyRemoval(HWND container, const RemovalPlan& plan) {
  std::vector<PRECORDCORE> list;
  for (UrlRecord* record : *plan.selected) list.push_back(&record->core);
  // The count is 16 bits: a larger selection goes in parts.
  for (size_t from = 0; from < list.size(); from += 65535) {
    const size_t part = list.size() - from < 65535 ? list.size() - from : 65535;
    WinSendMsg(container, CM_REMOVERECORD, MPFROMP(list.data() + from),
               MPFROM2SHORT(static_cast<USHORT>(part), CMA_FREE | CMA_INVALIDATE));
  }
  ULONG number = 0;
  for (size_t i = 0; i < plan.byNumber->size(); ++i)
    if ((*plan.byNumber)[i] && !(*plan.removed)[i]) (*plan.byNumber)[i]->number = ++number;
  WinSendMsg(container, CM_INVALIDATERECORD, MPVOID, MPFROM2SHORT(0, 0));
}

TID StartDeleteThread(HWND client) { return StartProgramThread(DeleteThread, client); }

ULONG RemoveSelectedRecords(HWND container, const char* path) {
  WinEnableWindow(container, FALSE);
  WinEnableWindowUpdate(container, FALSE);
  CNRINFO info{};
  WinSendMsg(container, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  const size_t n = info.cRecords;
  ULONG result = 0;
  std::vector<UrlRecord*> selected;
  PRECORDCORE next = nullptr;
  if (n == 0) {
    ShowMessage(container, MB_OK | MB_ERROR,
                "Error updating log file (%s).  Could not allocate the needed memory for the exercise.", path);
  } else {
    std::vector<UrlRecord*> byNumber(n, nullptr);
    std::vector<char> removed(n, 0);
    for (PRECORDCORE r = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r; r = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))) {
      auto* record = reinterpret_cast<UrlRecord*>(r);
      if (record->number >= 1 && record->number <= n) byNumber[record->number - 1] = record;
    }
    selected = SelectedRecords(container);
    for (UrlRecord* record : selected) {
      if (record->number >= 1 && record->number <= n) removed[record->number - 1] = 1;
    }
    if (!selected.empty())
      next = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPFROMP(&selected.back()->core),
                               MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    result = RewriteWithout(container, path, removed);
    if (result && !selected.empty()) {
      // The window's own thread takes the records out and renumbers the rest, so
      // that no record changes while the window reads it.
      RemovalPlan plan{&selected, &byNumber, &removed};
      WinSendMsg(WinQueryWindow(container, QW_PARENT), UM_REMOVERECORDS, MPFROMP(&plan), MPVOID);
    }
  }
  WinEnableWindow(container, TRUE);
  WinEnableWindowUpdate(container, TRUE);
  if (!next) next = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_LAST, CMA_ITEMORDER)));
  if (next) WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(next), MPFROM2SHORT(TRUE, CRA_SELECTED));
  return result;
}
