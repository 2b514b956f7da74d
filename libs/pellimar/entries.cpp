// The entries of PELLIMAR that need no window of their own: bookmarks, folders,
// nicknames, the sort key, the clipboard and the save-file chooser. The windows'
// entries are in the files of their windows.
#include <cstring>
#include <string>

#include "companion_entries.h"
#include "date_time_key.h"
#include "folder_store.h"
#include "library_messages.h"
#include "nicknames.h"
#include "pmwin.h"

COMPANION_ENTRY(2, pellimar::ChooseSaveFile)
ULONG PmOrdinal_2(HWND owner, char* path) {
  FILEDLG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
  dialog.pszTitle = const_cast<PSZ>("Save as");
  std::strncpy(dialog.szFullFile, path ? path : "", sizeof dialog.szFullFile - 1);
  if (!WinFileDlg(HWND_DESKTOP, owner, &dialog) || dialog.lReturn != DID_OK || !dialog.szFullFile[0]) return 0;
  if (std::strlen(dialog.szFullFile) > 250) {
    pellimar::ShowError(owner, std::string("The file name ") + dialog.szFullFile + " is longer than 250 characters.");
    return 0;
  }
  std::strcpy(path, dialog.szFullFile);
  return 1;
}

COMPANION_ENTRY(8, pellimar::CopyToClipboard)
ULONG PmOrdinal_8(HWND owner, const char* text) {
  HAB hab = WinQueryAnchorBlock(owner);
  if (!text || !WinOpenClipbrd(hab)) return 0;
  WinEmptyClipbrd(hab);
  BOOL set = WinSetClipbrdData(hab, ULONG_PTR(text), CF_TEXT, CFI_POINTER);
  WinCloseClipbrd(hab);
  return set ? 1 : 0;
}

COMPANION_ENTRY(17, pellimar::AddBookmark)
ULONG PmOrdinal_17(HWND owner, const char* title, const char* url, const char* date, const char* time,
                   const char* directory, const char* folder) {
  std::string error;
  if (!directory || !pellimar::ValidFolderName(folder ? folder : "")) {
    pellimar::ShowError(owner, std::string("There is no bookmark folder ") + (folder ? folder : "") + ".");
    return 0;
  }
  pellimar::Bookmark bookmark{title ? title : "", url ? url : "", date ? date : "", time ? time : ""};
  if (!pellimar::AppendBookmark(std::string(directory) + "/" + folder, bookmark, error)) {
    pellimar::ShowError(owner, error);
    return 0;
  }
  return 1;
}

COMPANION_ENTRY(18, pellimar::InitBookmarkFolder)
ULONG PmOrdinal_18(const char* directory, const char* title) {
  std::string error;
  return directory && pellimar::InitFolder(directory, title ? title : "", error) ? 1 : 0;
}

COMPANION_ENTRY(19, pellimar::LookUpNickname)
ULONG PmOrdinal_19(const char* text, char* result, const char* logDir) {
  if (!text || !result || !logDir) return 0;
  // The word the user typed, without the blanks around it.
  std::string word(text);
  size_t first = word.find_first_not_of(" \t\r\n"), last = word.find_last_not_of(" \t\r\n");
  word = first == std::string::npos ? "" : word.substr(first, last - first + 1);
  pellimar::NicknameFile file;
  std::string error;
  if (!pellimar::ReadNicknames(logDir, file, error)) return 0;
  const pellimar::Nickname* nickname = pellimar::FindNickname(file, word);
  if (!nickname) return 0;
  size_t length = std::min<size_t>(nickname->url.size(), 800);
  std::memcpy(result, nickname->url.data(), length);
  result[length] = '\0';
  return 1;
}

COMPANION_ENTRY(23, pellimar::DateTimeKey)
ULONG PmOrdinal_23(const char* date, const char* time) { return pellimar::MakeDateTimeKey(date, time); }
