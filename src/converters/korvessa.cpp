#include "korvessa.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "converter_dialogs.h"
#include "converter_folder.h"
#include "files.h"
#include "korvessa_bookmarks.h"
#include "load_url.h"
#include "log_lock.h"
#include "message.h"
#include "pmdos.h"
#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "text.h"
#include "thread_queue.h"

ThreadSlot KorvessaThreadId;

namespace {

constexpr size_t kKorvessaDirSize = 251;

// The dialog the conversion thread works for, filled under the slot's lock before
// it starts; and the bookmark file it has open, so that a halt can close it.
HWND korvessaDialog = NULLHANDLE;
std::mutex openFileMutex;
FILE* openBookmarkFile = nullptr;

// The bookmark file the thread reads, recorded while it is open. Closed here also
// when the thread is halted and unwinds.
class OpenBookmarkFile {
 public:
  explicit OpenBookmarkFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    std::lock_guard<std::mutex> lock(openFileMutex);
    openBookmarkFile = file_;
  }
  ~OpenBookmarkFile() {
    std::lock_guard<std::mutex> lock(openFileMutex);
    // A halt may have closed it already.
    if (openBookmarkFile == file_ && file_) std::fclose(file_);
    openBookmarkFile = nullptr;
  }
  OpenBookmarkFile(const OpenBookmarkFile&) = delete;
  OpenBookmarkFile& operator=(const OpenBookmarkFile&) = delete;
  FILE* get() const { return file_; }

 private:
  FILE* file_;
};

void SetStatus(HWND dialog, const char* format, const char* text = nullptr, int number = 0, int count = 0) {
  char status[600];
  if (text && number)
    std::snprintf(status, sizeof status, "Working on Bookmark Folder (%d of %d)...%s", number, count, text);
  else if (text)
    std::snprintf(status, sizeof status, format, text);
  else
    CopyText(status, sizeof status, format);
  WinSetDlgItemText(dialog, IDC_CONVERT_STATUS, status);
}

// The names of the files matching pattern in directory, in the order the search
// gives them.
std::vector<std::string> FindFiles(const std::string& directory, const char* pattern) {
  std::vector<std::string> names;
  const std::string searchPath = directory + "/" + pattern;
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  if (DosFindFirst(searchPath.c_str(), &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD) != 0) return names;
  do names.emplace_back(found.achName);
  while ((count = 1, DosFindNext(dir, &found, sizeof found, &count) == 0));
  DosFindClose(dir);
  return names;
}

bool AppendLogs(HWND dialog, const std::string& korvessaDir) {
  const std::string logDir = korvessaDir + "/log";
  const std::string jumpList = logDir + "/MAINLOG.FIL";
  if (FileReadable(jumpList.c_str())) {
    SetStatus(dialog, "Appending Jump List file...%s", jumpList.c_str());
    const std::string target = std::string(LogDir) + "/MAINLOG.FIL";
    if (APIRET rc = AppendKorvessaLog(jumpList.c_str(), target.c_str())) {
      ShowMessage(dialog, MB_OK | MB_ERROR,
                  "Error (%lu) appending Korvessa Jump List file (%s) to the Lumivane Jump List file (%s).",
                  static_cast<unsigned long>(rc), jumpList.c_str(), target.c_str());
      return false;
    }
  }
  for (const std::string& name : FindFiles(logDir, "*.log")) {
    const std::string source = logDir + "/" + name;
    const std::string target = std::string(LogDir) + "/" + name;
    SetStatus(dialog, "Appending log file...%s", source.c_str());
    if (APIRET rc = AppendKorvessaLog(source.c_str(), target.c_str())) {
      ShowMessage(dialog, MB_OK | MB_ERROR, "Error (%lu) appending Korvessa log file (%s) to the log file (%s).",
                  static_cast<unsigned long>(rc), source.c_str(), target.c_str());
      return false;
    }
  }
  SetStatus(dialog, "");
  return true;
}

// A folder directory with its title and icon; an existing one is left as it is.
bool CreateFolder(HWND dialog, const std::string& directory, const char* title, const char* icon) {
  if (DirectoryExists(directory.c_str())) return true;
  if (APIRET rc = DosCreateDir(directory.c_str(), nullptr)) {
    ShowMessage(dialog, MB_OK | MB_ERROR, "Error (%lu) creating folder directory (%s).", static_cast<unsigned long>(rc),
                directory.c_str());
    return false;
  }
  if (auto initFolder = FindCompanionEntry(pellimar::InitBookmarkFolder, dialog)) initFolder(directory.c_str(), title);
  if (icon && icon[0]) {
    if (auto setIcon = FindCompanionEntry(tavrile::SetFolderIcon, dialog)) {
      FolderIconRequest request{};
      request.iconPath = icon;
      request.folderDir = directory.c_str();
      setIcon(&request);
    }
  }
  return true;
}

// One bookmark file: line 1 the folder's title and icon, the further lines its
// items. false when the file could not be read or the library refused an item.
bool ConvertBookmarkFile(HWND dialog, const std::string& korvessaDir, const std::string& parent,
                         const std::string& path, const std::string& name) {
  OpenBookmarkFile file(path);
  if (!file.get()) {
    ShowMessage(dialog, MB_OK | MB_ERROR, "Error opening Bookmark file (%s).", path.c_str());
    return false;
  }
  KorvessaFolderLine folderLine;
  if (!ReadKorvessaFolderLine(file.get(), folderLine)) return true;  // empty: no folder
  const std::string& title = folderLine.title;
  const std::string& iconName = folderLine.iconName;
  std::string icon;
  if (!iconName.empty()) {
    const std::string inIcons = korvessaDir + "/icons/" + iconName;
    if (FileReadable(iconName.c_str()))
      icon = iconName;
    else if (FileReadable(inIcons.c_str()))
      icon = inIcons;
  }
  const std::string folder = parent + "/" + name;
  if (!CreateFolder(dialog, folder, title.c_str(), icon.c_str())) return false;
  auto addBookmark = FindCompanionEntry(pellimar::AddBookmark, dialog);
  if (!addBookmark) return false;
  return ReadKorvessaBookmarks(file.get(), [&](const UrlTexts& texts) {
    if (addBookmark(dialog, texts.title, texts.url, texts.date, texts.time, parent.c_str(), name.c_str())) return true;
    ShowMessage(dialog, MB_OK | MB_ERROR, "Error creating folder item (%s).", texts.title);
    return false;
  });
}

bool ConvertBookmarkFiles(HWND dialog, const std::string& korvessaDir) {
  const std::string parent = std::string(BooksDir) + "/korvessa";
  if (!CreateFolder(dialog, parent, "Korvessa Bookmark Folders", nullptr)) return false;
  const std::string booksDir = korvessaDir + "/books";
  const std::vector<std::string> files = FindFiles(booksDir, "*.bm");
  int number = 0;
  for (const std::string& file : files) {
    ++number;
    const size_t dot = file.rfind('.');
    const std::string name = file.substr(0, dot);
    SetStatus(dialog, "", name.c_str(), number, static_cast<int>(files.size()));
    if (!ConvertBookmarkFile(dialog, korvessaDir, parent, booksDir + "/" + file, name)) return false;
  }
  return true;
}

bool Convert(HWND dialog) {
  char directory[kKorvessaDirSize];
  WinQueryDlgItemText(dialog, IDC_KORVESSA_DIR, sizeof directory, directory);
  if (directory[0] == '\0') {
    ShowMessage(dialog, MB_OK | MB_ERROR, "Please enter the directory where Korvessa resides.");
    return false;
  }
  if (!DirectoryExists(directory)) {
    ShowMessage(dialog, MB_OK | MB_ERROR, "The specified Korvessa directory was not found.");
    return false;
  }
  const bool append = SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_KORVESSA_APPEND, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
  if (append && !AppendLogs(dialog, directory)) return false;
  return ConvertBookmarkFiles(dialog, directory);
}

void KorvessaThread(ULONG) {
  HWND dialog;
  {
    std::lock_guard<std::mutex> lock(KorvessaThreadId.Lock());
    dialog = korvessaDialog;
  }
  ThreadQueue queue;
  {
    ThreadSlotRelease release(KorvessaThreadId);
    if (!Convert(dialog)) {
      // Back to idle for another try; the slot is cleared after, so that a new
      // Convert finds the controls as this run leaves them.
      SetStatus(dialog, "");
      EnableDialogControls(dialog, TRUE);
      return;
    }
  }
  WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_CONVERT_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  WinAlarm(HWND_DESKTOP, WA_NOTE);
  ShowMessage(MainClientWindow.load(), MB_OK | MB_INFORMATION, "The Korvessa file conversion completed successfully.");
  TellFolderListChanged();
}

void InitKorvessaDialog(HWND dialog) {
  char directory[kKorvessaDirSize] = "";
  if (HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath)) {
    PrfQueryProfileString(ini, "Lumivane", "KorvessaDir", "", directory, sizeof directory);
    PrfCloseProfile(ini);
  }
  if (directory[0] == '\0') {
    const char* home = std::getenv("HOME");
    std::snprintf(directory, sizeof directory, "%s/korvessa", home ? home : "");
  }
  WinSendDlgItemMsg(dialog, IDC_KORVESSA_DIR, EM_SETTEXTLIMIT, MPFROMSHORT(kKorvessaDirSize - 1), MPVOID);
  WinSetDlgItemText(dialog, IDC_KORVESSA_DIR, directory);
  WinSetDlgItemText(dialog, IDC_CONVERT_STATUS, "");
  WinSendDlgItemMsg(dialog, IDC_KORVESSA_APPEND, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  // Esc is Cancel, which asks before it halts a running conversion.
  const HAB hab = WinQueryAnchorBlock(dialog);
  WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, IDD_CONVERT_KORVESSA), dialog);
}

void StoreKorvessaDir(HWND dialog) {
  char directory[kKorvessaDirSize];
  WinQueryDlgItemText(dialog, IDC_KORVESSA_DIR, sizeof directory, directory);
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) {
    ShowMessage(dialog, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.",
                ProfilePath);
    return;
  }
  PrfWriteProfileString(ini, "Lumivane", "KorvessaDir", directory);
  PrfCloseProfile(ini);
}

void CancelCommand(HWND dialog) {
  TID tid = KorvessaThreadId.Query();
  if (!tid) {
    WinDismissDlg(dialog, 0);
    return;
  }
  if (WinMessageBox(HWND_DESKTOP, dialog, "Halt the Korvessa data conversion?", "", 0, MB_YESNO | MB_QUERY) != MBID_YES)
    return;
  // The thread ends at its next wait and unwinds: the log it appends to gets all
  // of a file or none, the lock goes back and its bookmark file is closed.
  DosKillThread(tid);
  DosWaitThread(&tid, DCWW_WAIT);
  KorvessaThreadId.Release(tid);
  {
    std::lock_guard<std::mutex> lock(openFileMutex);
    if (openBookmarkFile) std::fclose(openBookmarkFile);
    openBookmarkFile = nullptr;
  }
  EnableDialogControls(dialog, TRUE);
  WinSetDlgItemText(dialog, IDC_CONVERT_STATUS, "Data conversion was halted");
}

}  // namespace

APIRET AppendKorvessaLog(const char* source, const char* target) {
  LogLockGuard lock;
  if (FILE* file = OpenToAppendLine(target)) std::fclose(file);
  APIRET rc = DosCopy(source, target, DCPY_APPEND);
  if (rc == 0)
    if (FILE* file = OpenToAppendLine(target)) std::fclose(file);
  return rc;
}

void RegisterKorvessaDialog() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    PmRegisterDialog(NULLHANDLE, KorvessaDialogTemplate());
    PmRegisterAccelTable(NULLHANDLE, KorvessaAccelerators());
  });
}

void ConvertKorvessa(HWND owner) {
  RegisterKorvessaDialog();
  WinDlgBox(HWND_DESKTOP, owner, KorvessaDlgProc, NULLHANDLE, IDD_CONVERT_KORVESSA, nullptr);
}

MRESULT KorvessaDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitKorvessaDialog(dialog);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_CONVERT:
          if (KorvessaThreadId.Query()) return 0;
          EnableDialogControls(dialog, FALSE);
          KorvessaThreadId.Start(KorvessaThread, [dialog] { korvessaDialog = dialog; });
          return 0;
        case IDC_CONVERT_CANCEL:
        case DID_CANCEL:  // Esc
          CancelCommand(dialog);
          return 0;
      }
      return 0;
    case WM_DESTROY:
      StoreKorvessaDir(dialog);
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}
