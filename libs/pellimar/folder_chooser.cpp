// The folder chooser (entry 5, and the folder list window's move and copy): the
// prompt, the folders by title, a field for the chosen folder's title, and "New
// folder". OK takes the folder whose title the field holds (without regard to
// case), offering to make it when there is none; with the field empty, the
// selected folder.
#include <cstring>

#include "companion_entries.h"
#include "folder_store.h"
#include "library_messages.h"
#include "library_windows.h"
#include "text.h"

namespace pellimar {

namespace {

struct Chooser {
  std::string booksDir, prompt, chosen;
  std::vector<Folder> folders;
};

void ShowFolders(HWND dialog, Chooser& chooser) {
  chooser.folders = ListFolders(chooser.booksDir);
  std::vector<std::vector<const char*>> rows;
  for (const Folder& folder : chooser.folders) rows.push_back({folder.title.c_str()});
  FillRows(WinWindowFromID(dialog, kChooserFolders), rows);
}

void MakeNewFolder(HWND dialog, Chooser& chooser, std::string title) {
  if (title.empty() && !AskText(dialog, "New bookmark folder", "Title of the new folder:", title)) return;
  if (title.empty()) return;
  std::string error;
  const std::string name = CreateFolder(chooser.booksDir, title, error);
  if (name.empty()) {
    ShowError(dialog, error);
    return;
  }
  ShowFolders(dialog, chooser);
  for (size_t i = 0; i < chooser.folders.size(); ++i)
    if (chooser.folders[i].dir == name) SelectRow(WinWindowFromID(dialog, kChooserFolders), ULONG(i));
  WinSetDlgItemText(dialog, kChooserTitle, title.c_str());
}

// OK: the folder named in the field, or the selected one.
void Choose(HWND dialog, Chooser& chooser) {
  const std::string title = WindowText(WinWindowFromID(dialog, kChooserTitle));
  if (!title.empty()) {
    for (const Folder& folder : chooser.folders) {
      if (EqualNoCase(folder.title, title) || folder.dir == title) {
        chooser.chosen = folder.dir;
        WinDismissDlg(dialog, DID_OK);
        return;
      }
    }
    if (!AskYesNo(dialog, "There is no bookmark folder \"" + title + "\".  Make it?")) return;
    std::string error;
    chooser.chosen = CreateFolder(chooser.booksDir, title, error);
    if (chooser.chosen.empty()) {
      ShowError(dialog, error);
      return;
    }
    WinDismissDlg(dialog, DID_OK);
    return;
  }
  std::vector<ULONG> selected = SelectedRows(WinWindowFromID(dialog, kChooserFolders));
  if (selected.empty() || selected[0] >= chooser.folders.size()) {
    ShowWarning(dialog, "Choose a bookmark folder, or type the title of a new one.");
    return;
  }
  chooser.chosen = chooser.folders[selected[0]].dir;
  WinDismissDlg(dialog, DID_OK);
}

MRESULT EXPENTRY ChooserProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* chooser = static_cast<Chooser*>(WinQueryWindowPtr(dialog, QWL_USER));
  switch (msg) {
    case WM_INITDLG:
      chooser = static_cast<Chooser*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dialog, QWL_USER, chooser);
      WinSetDlgItemText(dialog, kChooserPrompt, chooser->prompt.c_str());
      WinSendDlgItemMsg(dialog, kChooserTitle, EM_SETTEXTLIMIT, MPFROMSHORT(200), MPVOID);
      SetUpColumns(WinWindowFromID(dialog, kChooserFolders), {"Folder"});
      ShowFolders(dialog, *chooser);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kChooserFolders && SHORT2FROMMP(mp1) == CN_ENTER) {
        auto* enter = static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2));
        if (enter && enter->pRecord) {
          ULONG index = reinterpret_cast<Row*>(enter->pRecord)->index;
          if (index < chooser->folders.size()) {
            chooser->chosen = chooser->folders[index].dir;
            WinDismissDlg(dialog, DID_OK);
          }
        }
      }
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          Choose(dialog, *chooser);
          return 0;
        case kChooserNewFolder:
          MakeNewFolder(dialog, *chooser, "");
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

bool ChooseFolder(HWND owner, const std::string& booksDir, const std::string& prompt, std::string& folder) {
  RegisterLibraryResources();
  Chooser chooser{booksDir, prompt, "", {}};
  if (WinDlgBox(HWND_DESKTOP, owner, ChooserProc, kModule, kChooserDialog, &chooser) != DID_OK) return false;
  folder = chooser.chosen;
  return !folder.empty();
}

}  // namespace pellimar

COMPANION_ENTRY(5, pellimar::ChooseBookmarkFolder)
ULONG PmOrdinal_5(FolderRequest* request, const char* prompt) {
  if (!request) return 0;
  const HWND owner = request->owner ? request->owner : request->mainWindow;
  const std::string booksDir = request->booksDir[0] ? request->booksDir : request->folderDir;
  std::string folder;
  // The bookmark name separates title and URL by the byte 0x04; a bar shows it.
  std::string shown = prompt ? std::string(prompt, strnlen(prompt, 100)) : "";
  for (char& c : shown)
    if (c == '\x04') c = '|';
  if (!pellimar::ChooseFolder(owner, booksDir, shown, folder)) return 0;
  CopyField(request->folderDir, booksDir.c_str());
  CopyField(request->folderName, folder.c_str());
  return 1;
}
