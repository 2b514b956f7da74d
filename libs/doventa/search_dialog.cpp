// The search dialog: the text, whether case counts, and which logs (the jump list,
// every monthly log, or a range of months). Search runs the scan on a thread of its
// own; the dialog shows how far it got, and Stop ends it with the lines found so far.
#include "search_dialog.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "log_search.h"
#include "pmres.h"

namespace doventa {
namespace {

// The library's own resources, apart from the program's.
constexpr HMODULE kModule = 0x444F56;
constexpr ULONG kSearchDialog = 3100;
constexpr ULONG kText = 3101, kMatchCase = 3102, kJumpList = 3103, kAllLogs = 3104, kRange = 3105, kFrom = 3106,
                kTo = 3107, kStatus = 3108, kSearch = 3109, kCancel = 3110;
// These messages are posted from the search and reporter threads and are handled on the dialog's
// own thread.
constexpr ULONG UM_SEARCHPROGRESS = WM_USER + 3100, UM_SEARCHDONE = WM_USER + 3101;
// This limit caps both the text entry field and the buffer DialogText reads into.
constexpr size_t kTextLimit = 200;

// The state lives on RunSearchDialog's stack for the whole modal loop, and the dialog procedure
// finds it through QWL_USER. Both threads hold a pointer to it, so they must be joined before the
// dialog ends. `lock`, `finished` and `done` hand the result from the search thread to the
// reporter. `running` is touched only on the dialog thread.
struct DialogState {
  std::string logDir;
  std::string resultPath;
  SearchProgress progress;
  SearchResult result;
  std::thread search;
  std::thread reporter;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool running = false;
};

PmDlgTemplate SearchDialogTemplate() {
  constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
  constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
  constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  // The first radio button's WS_GROUP, together with the WS_GROUP on the From field, makes the
  // three radio buttons one group.
  constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
  return PmDlgTemplate{
      kSearchDialog,
      "Search the URL logs",
      0, 0, 240, 136,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC, "Text to find", 3120, 6, 122, 200, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "", kText, 8, 110, 224, 10, kEntry},
       PmDlgItem{WC_BUTTON, "Match case", kMatchCase, 6, 96, 200, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
       PmDlgItem{WC_BUTTON, "The jump list", kJumpList, 6, 82, 200, 10, kRadio | WS_GROUP | WS_TABSTOP},
       PmDlgItem{WC_BUTTON, "All monthly logs", kAllLogs, 6, 70, 200, 10, kRadio},
       PmDlgItem{WC_BUTTON, "Months from", kRange, 6, 58, 70, 10, kRadio},
       PmDlgItem{WC_ENTRYFIELD, "", kFrom, 80, 58, 50, 10, kEntry | WS_GROUP},
       PmDlgItem{WC_STATIC, "to", 3121, 136, 58, 14, 10, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "", kTo, 152, 58, 50, 10, kEntry},
       PmDlgItem{WC_STATIC, "", kStatus, 6, 26, 228, 22, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_WORDBREAK},
       PmDlgItem{WC_BUTTON, "Search", kSearch, 6, 4, 50, 14, kPush | BS_DEFAULT | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Cancel", kCancel, 62, 4, 50, 14, kPush}}};
}

void ShowText(HWND owner, const std::string& text, ULONG style) {
  WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OK | style);
}

// Reads at most kTextLimit characters; the extra byte holds the terminator.
std::string DialogText(HWND dialog, ULONG id) {
  char text[kTextLimit + 1] = "";
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  return text;
}

bool Checked(HWND dialog, ULONG id) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

// Produces the form ParseMonth reads. For example, month 3 of year 1997 gives "MAR1997". Taking
// the year modulo 10000 keeps it to four digits, so the text fits the 7-character limit of the
// From and To fields.
std::string MonthText(const MonthlyLog& log) {
  static const char* const names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  char text[16];
  std::snprintf(text, sizeof text, "%s%04d", names[log.month - 1], log.year % 10000);
  return text;
}

// "All monthly logs" is checked first. The range fields start at the oldest and newest month
// found, so choosing the range as given still covers every log.
void InitDialog(HWND dialog, DialogState* state) {
  WinSendDlgItemMsg(dialog, kText, EM_SETTEXTLIMIT, MPFROMSHORT(kTextLimit), MPVOID);
  WinSendDlgItemMsg(dialog, kFrom, EM_SETTEXTLIMIT, MPFROMSHORT(7), MPVOID);
  WinSendDlgItemMsg(dialog, kTo, EM_SETTEXTLIMIT, MPFROMSHORT(7), MPVOID);
  WinSendDlgItemMsg(dialog, kAllLogs, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  std::vector<MonthlyLog> logs = FindMonthlyLogs(state->logDir);
  if (!logs.empty()) {
    WinSetDlgItemText(dialog, kFrom, MonthText(logs.front()).c_str());
    WinSetDlgItemText(dialog, kTo, MonthText(logs.back()).c_str());
  }
  WinSetDlgItemText(dialog, kStatus, "Months are written as in the log names, such as MAR1997.");
}

// The files the dialog's choice covers; false after telling the user what is wrong.
bool ChooseFiles(HWND dialog, DialogState* state, std::vector<std::string>& files) {
  if (Checked(dialog, kJumpList)) {
    // The jump list is a single file and takes no month filter.
    files.push_back(state->logDir + "/MAINLOG.FIL");
    return true;
  }
  // The defaults span every year that four digits can hold, so "All monthly logs" goes through the
  // same filter as a range.
  int fromYear = 0, fromMonth = 0, toYear = 9999, toMonth = 12;
  if (Checked(dialog, kRange)) {
    std::string from = DialogText(dialog, kFrom), to = DialogText(dialog, kTo);
    if (!ParseMonth(from, &fromYear, &fromMonth) || !ParseMonth(to, &toYear, &toMonth)) {
      ShowText(dialog, "Please write the months as in the log names, such as MAR1997.", MB_ERROR);
      return false;
    }
  }
  for (const MonthlyLog& log : FindMonthlyLogs(state->logDir)) {
    // A month becomes one ordered number, so the bounds compare inclusively. For example, MAR1997
    // is 1997*12+3 = 23967 and FEB1998 is 23978. A From month after the To month selects nothing
    // and leads to the message below.
    int key = log.year * 12 + log.month;
    if (key >= fromYear * 12 + fromMonth && key <= toYear * 12 + toMonth) files.push_back(log.path);
  }
  if (files.empty()) {
    ShowText(dialog, "There is no monthly log to search.", MB_INFORMATION);
    return false;
  }
  return true;
}

// The counts are atomics, so they are read without the lock. The division to KB rounds down.
void ShowProgress(HWND dialog, DialogState* state) {
  char text[160];
  std::snprintf(text, sizeof text, "Searched %llu of %llu KB, %llu lines found.",
                static_cast<unsigned long long>(state->progress.bytesDone.load() / 1024),
                static_cast<unsigned long long>(state->progress.bytesTotal.load() / 1024),
                static_cast<unsigned long long>(state->progress.linesFound.load()));
  WinSetDlgItemText(dialog, kStatus, text);
}

// Input is checked before any control is disabled. A failed check leaves the dialog as it was.
// Cancel is relabelled Stop for the run.
void StartSearch(HWND dialog, DialogState* state) {
  std::string text = DialogText(dialog, kText);
  if (text.empty()) {
    ShowText(dialog, "Please enter the text to search for.", MB_ERROR);
    return;
  }
  std::vector<std::string> files;
  if (!ChooseFiles(dialog, state, files)) return;
  bool matchCase = Checked(dialog, kMatchCase);
  for (ULONG id : {kText, kMatchCase, kJumpList, kAllLogs, kRange, kFrom, kTo, kSearch})
    WinEnableWindow(WinWindowFromID(dialog, id), FALSE);
  WinSetDlgItemText(dialog, kCancel, "Stop");
  state->running = true;
  // The file list, text and case flag are captured by value. `done` is set under the lock before
  // UM_SEARCHDONE is posted, so the result is in place when the dialog handles that message.
  state->search = std::thread([dialog, state, files, text, matchCase] {
    SearchResult result = SearchFiles(files, text, matchCase, state->resultPath, &state->progress);
    {
      std::lock_guard<std::mutex> hold(state->lock);
      state->result = result;
      state->done = true;
    }
    state->finished.notify_all();
    WinPostMsg(dialog, UM_SEARCHDONE, MPVOID, MPVOID);
  });
  // The progress line is brought up to date a few times a second while the scan runs.
  state->reporter = std::thread([dialog, state] {
    std::unique_lock<std::mutex> hold(state->lock);
    // Waits up to 250 ms at a time and posts one progress message per timeout. It exits once
    // `done` is set.
    while (!state->finished.wait_for(hold, std::chrono::milliseconds(250), [state] { return state->done; }))
      WinPostMsg(dialog, UM_SEARCHPROGRESS, MPVOID, MPVOID);
  });
}

// Both threads are joined on the dialog thread: by now the search thread has set `done`, and the
// reporter exits when it sees it. The dialog returns 1 only when lines were found, and 0 after an
// error or an empty result.
void FinishSearch(HWND dialog, DialogState* state) {
  state->search.join();
  state->reporter.join();
  state->running = false;
  const SearchResult& result = state->result;
  if (!result.ok) {
    ShowText(dialog, result.error, MB_ERROR);
    WinDismissDlg(dialog, 0);
    return;
  }
  if (result.lines == 0)
    ShowText(dialog, result.stopped ? "The search was stopped before a line was found."
                                    : "No log line holds the text.",
             MB_INFORMATION);
  WinDismissDlg(dialog, result.lines ? 1 : 0);
}

// `state` is null until WM_INITDLG stores the pointer passed in mp2, which is why WM_CLOSE checks
// it.
MRESULT EXPENTRY SearchDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* state = static_cast<DialogState*>(WinQueryWindowPtr(dialog, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      state = static_cast<DialogState*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dialog, QWL_USER, state);
      InitDialog(dialog, state);
      return MRFROMLONG(0);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSearch:
          if (!state->running) StartSearch(dialog, state);
          return MRFROMLONG(0);
        case kCancel:
        case DID_CANCEL:
          // While a search runs, Cancel, Stop and Escape only set the stop flag. The dialog stays
          // open until UM_SEARCHDONE dismisses it.
          if (state->running)
            state->progress.stop = true;  // the scan ends soon and reports what it found
          else
            WinDismissDlg(dialog, 0);
          return MRFROMLONG(0);
      }
      return MRFROMLONG(0);
    case UM_SEARCHPROGRESS:
      // A progress message posted just before the search finished may arrive after FinishSearch;
      // the `running` check drops it.
      if (state->running) ShowProgress(dialog, state);
      return MRFROMLONG(0);
    case UM_SEARCHDONE:
      if (state->running) FinishSearch(dialog, state);
      return MRFROMLONG(0);
    case WM_CLOSE:
      if (state && state->running) {
        // Closing the window during a search only asks it to stop; the default close follows once
        // no search runs.
        state->progress.stop = true;
        return MRFROMLONG(0);
      }
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

// The template is registered once per process. A null owner becomes the desktop. The return value
// is what FinishSearch or the Cancel path passes to WinDismissDlg.
ULONG RunSearchDialog(HWND owner, const std::string& logDir, const std::string& resultPath) {
  static std::once_flag registered;
  std::call_once(registered, [] { PmRegisterDialog(kModule, SearchDialogTemplate()); });
  DialogState state;
  state.logDir = logDir;
  state.resultPath = resultPath;
  return WinDlgBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, SearchDialogProc, kModule, kSearchDialog, &state);
}

}  // namespace doventa
