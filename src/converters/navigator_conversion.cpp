#include "navigator_conversion.h"

#include <cstring>
#include <mutex>

#include "companion_loader.h"
#include "converter_dialogs.h"
#include "converter_folder.h"
#include "file_dialog.h"
#include "files.h"
#include "message.h"
#include "navigator_bookmarks.h"
#include "settings.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"

namespace {

// The dialog's parameter record.
struct BookmarkFileRecord {
  char file[kBookmarkFileSize];
};

void ConvertCommand(HWND dialog) {
  char text[300];
  WinQueryDlgItemText(dialog, IDC_NAVIGATOR_FILE, sizeof text, text);
  if (text[0] == '\0') {
    ShowMessage(dialog, MB_OK | MB_ERROR, "Please specify the file that contains your Netscape Navigator bookmarks.");
    return;
  }
  if (!FileReadable(text)) {
    ShowMessage(dialog, MB_OK | MB_ERROR, "The specified bookmark file was not found.");
    return;
  }
  auto* record = static_cast<BookmarkFileRecord*>(WinQueryWindowPtr(dialog, QWL_USER));
  CopyText(record->file, sizeof record->file, text);
  WinDismissDlg(dialog, 1);
}

void FindCommand(HWND dialog) {
  char name[kChosenPathSize] = "";
  if (ChooseFileWithTitle(dialog, name, "Find a Navigator Bookmark file", "*.htm"))
    WinSetDlgItemText(dialog, IDC_NAVIGATOR_FILE, name);
}

// The converter thread; its argument is the owner window.
void NavigatorThread(ULONG param) {
  const HWND owner = static_cast<HWND>(param);
  ThreadQueue queue;
  char file[kBookmarkFileSize];
  if (!ChooseBookmarkFile(owner, file)) return;
  char folder[kConverterPathSize];
  if (MakeConverterFolder(owner, folder, "netscape",
                          "A folder was found at (%s).\n\nWould you like to create a new Navigator bookmarks folder?",
                          "Netscape Navigator Bookmark Items") &&
      folder[0])
    ConvertNavigatorBookmarks(owner, file, folder);
}

}  // namespace

void RegisterNavigatorDialog() {
  static std::once_flag registered;
  std::call_once(registered, [] { PmRegisterDialog(NULLHANDLE, NavigatorDialogTemplate()); });
}

void InitialBookmarkFile(char* path, size_t size) {
  char program[sizeof ProgramSettings.Navigator.ExploreExe];
  {
    std::lock_guard<std::mutex> lock(BrowserProfileLock());
    CopyText(program, sizeof program, ProgramSettings.Navigator.ExploreExe);
  }
  const LONG cut = FindLastChar('/', program);
  if (cut < 0) {
    CopyText(path, size, "bookmark.htm");
    return;
  }
  program[cut] = '\0';
  std::snprintf(path, size, "%s/bookmark.htm", program);
}

ULONG ChooseBookmarkFile(HWND owner, char* path) {
  RegisterNavigatorDialog();
  BookmarkFileRecord record{};
  InitialBookmarkFile(record.file, sizeof record.file);
  if (WinDlgBox(HWND_DESKTOP, owner, NavigatorDlgProc, NULLHANDLE, IDD_CONVERT_NAVIGATOR, &record) != 1) return 0;
  CopyText(path, kBookmarkFileSize, record.file);
  return 1;
}

ULONG ConvertNavigatorBookmarks(HWND owner, const char* file, const char* folder) {
  char directory[kConverterPathSize], name[kConverterPathSize];
  SplitFolderPath(folder, directory, sizeof directory, name, sizeof name);
  char date[6], time[8];
  ConversionMoment(date, time);
  int added = 0;
  if (auto addBookmark = FindCompanionEntry(pellimar::AddBookmark, owner)) {
    ReadNavigatorFile(file, [&](const NavigatorLink& link) {
      if (addBookmark(owner, link.title.c_str(), link.url.c_str(), date, time, directory, name)) ++added;
    });
  }
  if (added == 0) {
    ShowMessage(owner, MB_OK | MB_ERROR, "No bookmarks were found in the specified bookmark file.");
    return 0;
  }
  TellFolderListChanged();
  if (added == 1)
    ShowMessage(owner, MB_OK | MB_INFORMATION, "[1] bookmark item was converted successfully.");
  else
    ShowMessage(owner, MB_OK | MB_INFORMATION, "[%d] bookmark items were converted successfully.", added);
  return 1;
}

TID StartNavigatorConversion(HWND owner) { return StartProgramThread(NavigatorThread, owner); }

MRESULT NavigatorDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      auto* record = static_cast<BookmarkFileRecord*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dialog, QWL_USER, record);
      HWND field = WinWindowFromID(dialog, IDC_NAVIGATOR_FILE);
      WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(301), MPVOID);
      WinSetWindowText(field, record->file);
      WinSetFocus(HWND_DESKTOP, field);
      return MRFROMLONG(TRUE);
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_CONVERT:
          ConvertCommand(dialog);
          return 0;
        case IDC_CONVERT_CANCEL:
        case DID_CANCEL:  // Esc
          WinDismissDlg(dialog, 0);
          return 0;
        case IDC_CONVERT_FIND:
          FindCommand(dialog);
          return 0;
      }
      return 0;
    case WM_DESTROY:
      return 0;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}
