// The folder list window (entry 14) and the folder command window of the "ci"
// start-up (entry 7), one window in two roles: the folders with their icons on the
// left, the bookmarks of the opened folder on the right (title, URL, date, time),
// a status line below. Its menus open, rename, delete, move and copy bookmarks
// (moved or copied also by dragging them onto a folder), make, rename, delete and
// export folders, find and sort. The folder list keeps
// the slot it was given current; the command window ends the program when it
// closes. Entry 16 (ListWindowChanged) fills the right-hand status field of any
// list window.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bookmark_html.h"
#include "companion_entries.h"
#include "companion_loader.h"
#include "date_time_key.h"
#include "folder_store.h"
#include "library_messages.h"
#include "library_windows.h"
#include "pmdrg.h"
#include "pmres.h"
#include "text.h"

// Entries of this library that the window uses as they are.
COMPANION_ENTRY(2, pellimar::ChooseSaveFile)
COMPANION_ENTRY(8, pellimar::CopyToClipboard)
COMPANION_ENTRY(16, pellimar::ListWindowChanged)

namespace pellimar {

namespace {

constexpr char kFolderListClass[] = "PellimarFolderList";
constexpr ULONG kFolderListFrame = 600;  // the frame's resources: its menu bar

enum : USHORT {
  CMD_NEWFOLDER = 601,
  CMD_RENAMEFOLDER,
  CMD_DELETEFOLDER,
  CMD_FOLDERICON,
  CMD_EXPORTFOLDER,
  CMD_EXPORTALL,
  CMD_CLOSE,
  CMD_OPEN = 611,
  CMD_RENAME,
  CMD_DELETE,
  CMD_MOVE,
  CMD_COPY,
  CMD_COPYURL,
  CMD_FIND,
  CMD_SORTFILE = 621,
  CMD_SORTTITLE,
  CMD_SORTURL,
  CMD_SORTDATE,
};

struct FolderList {
  std::string booksDir, programDir;
  HWND mainWindow = NULLHANDLE;
  CompanionSlot* slot = nullptr;  // the folder list slot; none for the command window
  bool commandWindow = false;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
  std::vector<Folder> folders;
  std::vector<HPOINTER> icons;
  std::string current;  // directory name of the opened folder, "" for none
  Folder shown;
  std::vector<size_t> order;  // rows → shown.bookmarks
  USHORT sort = CMD_SORTFILE;
  std::string find;
  std::vector<Bookmark> dragged;  // the bookmarks of the drag running from this window
};

FolderList* pendingCreate = nullptr;  // handed to the client's WM_CREATE (main thread)

FolderList* StateOf(HWND client) { return static_cast<FolderList*>(WinQueryWindowPtr(client, QWL_USER)); }
HWND FolderBox(const FolderList& list) { return WinWindowFromID(list.client, kFolderContainer); }
HWND BookmarkBox(const FolderList& list) { return WinWindowFromID(list.client, kListContainer); }

void SetStatus(const FolderList& list, const std::string& text) {
  WinSetWindowText(WinWindowFromID(list.client, kListStatus), text.c_str());
}

bool SameBookmark(const Bookmark& a, const Bookmark& b) {
  return a.title == b.title && a.url == b.url && a.date == b.date && a.time == b.time;
}

void FreeIcons(FolderList& list) {
  for (HPOINTER icon : list.icons)
    if (icon) WinFreeFileIcon(icon);
  list.icons.clear();
}

// The folder's own icon, when it was given one.
HPOINTER LoadFolderIcon(const std::string& folderPath) {
  for (const char* name : {"icon.png", "icon.ico"}) {
    const std::string path = folderPath + "/" + name;
    if (access(path.c_str(), R_OK) == 0)
      if (HPOINTER icon = WinLoadFileIcon(path.c_str(), TRUE)) return icon;
  }
  return NULLHANDLE;
}

void ShowBookmarks(FolderList& list) {
  list.order.clear();
  for (size_t i = 0; i < list.shown.bookmarks.size(); ++i) list.order.push_back(i);
  const auto& b = list.shown.bookmarks;
  switch (list.sort) {
    case CMD_SORTTITLE:
      std::stable_sort(list.order.begin(), list.order.end(),
                       [&](size_t x, size_t y) { return LowerCaseCopy(b[x].title) < LowerCaseCopy(b[y].title); });
      break;
    case CMD_SORTURL:
      std::stable_sort(list.order.begin(), list.order.end(), [&](size_t x, size_t y) { return b[x].url < b[y].url; });
      break;
    case CMD_SORTDATE:  // the latest first
      std::stable_sort(list.order.begin(), list.order.end(), [&](size_t x, size_t y) {
        return MakeDateTimeKey(b[x].date.c_str(), b[x].time.c_str()) > MakeDateTimeKey(b[y].date.c_str(), b[y].time.c_str());
      });
      break;
    default:
      break;
  }
  std::vector<std::vector<const char*>> rows;
  for (size_t i : list.order) rows.push_back({b[i].title.c_str(), b[i].url.c_str(), b[i].date.c_str(), b[i].time.c_str()});
  FillRows(BookmarkBox(list), rows);
  PmOrdinal_16(list.client);
}

// Reads the opened folder again; a folder gone or unreadable is said and closed.
void ReloadBookmarks(FolderList& list, HWND owner) {
  list.shown = Folder{};
  if (!list.current.empty()) {
    std::string error;
    if (!ReadFolder(list.booksDir, list.current, list.shown, error)) {
      if (owner) ShowError(owner, error);
      list.current.clear();
      list.shown = Folder{};
    }
  }
  std::string title = list.current.empty() ? "No folder opened" : list.shown.title;
  SetStatus(list, title);
  ShowBookmarks(list);
}

void ReloadFolders(FolderList& list) {
  FreeIcons(list);
  list.folders = ListFolders(list.booksDir);
  std::vector<std::vector<const char*>> rows;
  for (const Folder& folder : list.folders) {
    rows.push_back({folder.title.c_str()});
    list.icons.push_back(LoadFolderIcon(list.booksDir + "/" + folder.dir));
  }
  FillRows(FolderBox(list), rows, list.icons);
  for (size_t i = 0; i < list.folders.size(); ++i)
    if (list.folders[i].dir == list.current) SelectRow(FolderBox(list), ULONG(i));
}

void OpenFolder(FolderList& list, const std::string& dir) {
  list.current = dir;
  ReloadBookmarks(list, list.frame);
  if (!list.order.empty()) SelectRow(BookmarkBox(list), 0);  // Enter opens it at once
  for (size_t i = 0; i < list.folders.size(); ++i)
    if (list.folders[i].dir == dir) SelectRow(FolderBox(list), ULONG(i));
}

// The folder the folder menu acts on: the selected one, else the opened one.
const Folder* ChosenFolder(FolderList& list) {
  std::vector<ULONG> selected = SelectedRows(FolderBox(list));
  if (!selected.empty() && selected[0] < list.folders.size()) return &list.folders[selected[0]];
  for (const Folder& folder : list.folders)
    if (folder.dir == list.current) return &folder;
  ShowWarning(list.frame, "No bookmark folder is selected.");
  return nullptr;
}

std::vector<Bookmark> SelectedBookmarks(FolderList& list) {
  std::vector<Bookmark> out;
  for (ULONG row : SelectedRows(BookmarkBox(list)))
    if (row < list.order.size()) out.push_back(list.shown.bookmarks[list.order[row]]);
  if (out.empty()) ShowWarning(list.frame, "No bookmark is selected.");
  return out;
}

void OpenBookmarks(FolderList& list) {
  for (const Bookmark& b : SelectedBookmarks(list)) {
    WinSendMsg(list.mainWindow, UM_LOADURL, MPFROMP(b.url.c_str()), MPVOID);
    break;  // one page into the one browser window
  }
}

void NewFolder(FolderList& list) {
  std::string title;
  if (!AskText(list.frame, "New bookmark folder", "Title of the new folder:", title) || title.empty()) return;
  std::string error;
  std::string name = CreateFolder(list.booksDir, title, error);
  if (name.empty()) return ShowError(list.frame, error);
  ReloadFolders(list);
  OpenFolder(list, name);
}

void RenameFolder(FolderList& list) {
  const Folder* folder = ChosenFolder(list);
  if (!folder) return;
  const std::string dir = folder->dir;
  std::string title = folder->title;
  if (!AskText(list.frame, "Rename bookmark folder", "New title of the folder:", title) || title.empty()) return;
  std::string error;
  if (!EditFolder(list.booksDir, dir, [&](Folder& f) { f.title = title; return true; }, error)) ShowError(list.frame, error);
  ReloadFolders(list);
  if (dir == list.current) ReloadBookmarks(list, list.frame);
}

void DeleteChosenFolder(FolderList& list) {
  const Folder* folder = ChosenFolder(list);
  if (!folder) return;
  const std::string dir = folder->dir;
  char question[400];
  std::snprintf(question, sizeof question, "Delete the bookmark folder \"%s\" with its %zu bookmarks?",
                folder->title.c_str(), folder->bookmarks.size());
  if (!AskYesNo(list.frame, question)) return;
  std::string error;
  if (!DeleteFolder(list.booksDir, dir, error)) ShowError(list.frame, error);
  if (dir == list.current) list.current.clear();
  ReloadFolders(list);
  ReloadBookmarks(list, list.frame);
}

void SetIcon(FolderList& list) {
  const Folder* folder = ChosenFolder(list);
  if (!folder) return;
  // The file dialog's loop may reload the folders (a converter's message).
  const std::string folderPath = list.booksDir + "/" + folder->dir;
  FILEDLG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  dialog.pszTitle = const_cast<PSZ>("Folder icon");
  std::strcpy(dialog.szFullFile, "*.ico");
  if (!WinFileDlg(HWND_DESKTOP, list.frame, &dialog) || dialog.lReturn != DID_OK) return;
  auto setIcon = FindCompanionEntryIn(list.programDir, tavrile::SetFolderIcon, list.frame);
  if (!setIcon) return;
  FolderIconRequest request{};
  request.iconPath = dialog.szFullFile;
  request.folderDir = folderPath.c_str();
  setIcon(&request);
  ReloadFolders(list);
}

void Export(FolderList& list, bool all) {
  std::vector<Folder> folders;
  if (all) {
    folders = list.folders;
  } else {
    const Folder* folder = ChosenFolder(list);
    if (!folder) return;
    folders.push_back(*folder);
  }
  char path[251];
  std::snprintf(path, sizeof path, "%s", (list.programDir + "/bookmarks.html").c_str());
  if (!PmOrdinal_2(list.frame, path)) return;
  size_t count = 0;
  for (const Folder& folder : folders) count += folder.bookmarks.size();
  std::string error;
  if (!ReplaceFileWith(path, FormatBookmarkHtml(folders), error)) return ShowError(list.frame, error);
  SetStatus(list, "Exported " + std::to_string(count) + " bookmarks to " + path);
}

void RenameBookmark(FolderList& list) {
  std::vector<Bookmark> selected = SelectedBookmarks(list);
  if (selected.empty()) return;
  const Bookmark old = selected[0];
  std::string title = old.title;
  if (!AskText(list.frame, "Rename bookmark", "New title of the bookmark:", title)) return;
  std::string error;
  bool changed = EditFolder(list.booksDir, list.current, [&](Folder& f) {
    for (Bookmark& b : f.bookmarks)
      if (SameBookmark(b, old)) {
        b.title = title;
        return true;
      }
    return false;
  }, error);
  if (!changed) ShowError(list.frame, error);
  ReloadBookmarks(list, list.frame);
}

// Removes these bookmarks from the opened folder (each once).
bool RemoveBookmarks(FolderList& list, const std::vector<Bookmark>& gone, std::string& error) {
  return EditFolder(list.booksDir, list.current, [&](Folder& f) {
    bool any = false;
    for (const Bookmark& g : gone) {
      auto it = std::find_if(f.bookmarks.begin(), f.bookmarks.end(), [&](const Bookmark& b) { return SameBookmark(b, g); });
      if (it != f.bookmarks.end()) f.bookmarks.erase(it), any = true;
    }
    return any;
  }, error);
}

void DeleteBookmarks(FolderList& list) {
  std::vector<Bookmark> selected = SelectedBookmarks(list);
  if (selected.empty()) return;
  const std::string question = selected.size() == 1 ? "Delete the bookmark \"" + selected[0].title + "\"?"
                                                     : "Delete the " + std::to_string(selected.size()) + " selected bookmarks?";
  if (!AskYesNo(list.frame, question)) return;
  std::string error;
  if (!RemoveBookmarks(list, selected, error)) ShowError(list.frame, error);
  ReloadBookmarks(list, list.frame);
  ReloadFolders(list);
}

// Copies bookmarks of the opened folder into the folder `target`; a move then
// removes them here. The copies are written first, so a failure leaves a bookmark
// twice, never nowhere.
void MoveOrCopyBookmarks(FolderList& list, const std::vector<Bookmark>& selected, const std::string& target, bool move) {
  if (selected.empty() || target == list.current) return;
  std::string error;
  for (const Bookmark& b : selected) {
    if (!AppendBookmark(list.booksDir + "/" + target, b, error)) {
      ShowError(list.frame, error);
      ReloadFolders(list);
      return;
    }
  }
  if (move && !RemoveBookmarks(list, selected, error)) ShowError(list.frame, error);
  ReloadFolders(list);
  ReloadBookmarks(list, list.frame);
  SetStatus(list, std::string(move ? "Moved " : "Copied ") + std::to_string(selected.size()) + " to " + target);
}

// The menu's move and copy: the selected bookmarks into a chosen folder.
void MoveOrCopy(FolderList& list, bool move) {
  std::vector<Bookmark> selected = SelectedBookmarks(list);
  if (selected.empty()) return;
  std::string target;
  const std::string prompt = std::string(move ? "Move " : "Copy ") + std::to_string(selected.size()) +
                             (selected.size() == 1 ? " bookmark" : " bookmarks") + " to the folder:";
  if (!ChooseFolder(list.frame, list.booksDir, prompt, target)) return;
  MoveOrCopyBookmarks(list, selected, target, move);
}

// Drags the selected bookmarks, or the one under the pointer when it is not
// selected, as the list windows drag records: their URLs as text to other
// programs, copied unless Shift (without Ctrl) moves them. Dropped on a folder of
// this window they go into that folder (FolderDropAnswer); dropped on another
// program with Shift they leave this folder.
void DragBookmarks(FolderList& list, const CNRDRAGINIT* init) {
  if (!init || !init->pRecord) return;
  const bool ctrl = (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0;
  const bool shift = (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  std::vector<ULONG> rows{reinterpret_cast<const Row*>(init->pRecord)->index};
  if (init->pRecord->flRecordAttr & CRA_SELECTED) rows = SelectedRows(BookmarkBox(list));
  else SelectRow(BookmarkBox(list), rows[0]);  // the dragged bookmark alone, as the list windows do
  list.dragged.clear();
  for (ULONG row : rows)
    if (row < list.order.size()) list.dragged.push_back(list.shown.bookmarks[list.order[row]]);
  if (list.dragged.empty()) return;
  PDRAGINFO info = DrgAllocDraginfo(ULONG(list.dragged.size()));
  if (!info) return;
  info->hwndSource = list.client;
  for (size_t i = 0; i < list.dragged.size(); ++i) {
    const Bookmark& b = list.dragged[i];
    DRAGITEM item{};
    item.hwndItem = BookmarkBox(list);
    item.ulItemID = ULONG(i);
    item.hstrType = DrgAddStrHandle("Plain Text");
    item.hstrRMF = DrgAddStrHandle("<DRF_UNKNOWN,DRF_TEXT>");
    item.hstrContainerName = DrgAddStrHandle(b.title.c_str());
    item.hstrSourceName = DrgAddStrHandle(b.url.c_str());
    item.fsSupportedOps = shift ? DO_MOVEABLE : DO_COPYABLE;
    DrgSetDragitem(info, &item, sizeof item, ULONG(i));
  }
  const std::vector<Bookmark> dragged = list.dragged;
  const HWND target = DrgDrag(list.client, info, nullptr, 0, VK_BUTTON2, nullptr);
  list.dragged.clear();
  if (!target) {
    // Nothing took the drop: the drag information is still ours.
    DrgAccessDraginfo(info);
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
    return;
  }
  if (target != HWND_DESKTOP || !shift || ctrl) return;  // a folder here took them, or a copy went out
  std::string error;
  if (!RemoveBookmarks(list, dragged, error)) ShowError(list.frame, error);
  ReloadBookmarks(list, list.frame);
  ReloadFolders(list);
}

// A drag over the folder pane: only this window's own bookmarks, onto a folder
// other than the opened one, with the drag's operation (a copy unless it moves).
// On CN_DROP the bookmarks go there.
MRESULT FolderDropAnswer(FolderList& list, USHORT code, const CNRDRAGINFO* drag) {
  if (!drag || !drag->pDragInfo || drag->pDragInfo->hwndSource != list.client || list.dragged.empty())
    return MRFROM2SHORT(DOR_NEVERDROP, 0);
  const ULONG index = drag->pRecord ? reinterpret_cast<const Row*>(drag->pRecord)->index : ULONG(-1);
  if (index >= list.folders.size() || list.folders[index].dir == list.current) return MRFROM2SHORT(DOR_NODROP, 0);
  const bool move = drag->pDragInfo->usOperation == DO_MOVE;
  if (code == CN_DROP) {
    const std::string target = list.folders[index].dir;
    MoveOrCopyBookmarks(list, std::vector<Bookmark>(list.dragged), target, move);
  }
  return MRFROM2SHORT(DOR_DROP, move ? DO_MOVE : DO_COPY);
}

void CopyUrl(FolderList& list) {
  std::vector<Bookmark> selected = SelectedBookmarks(list);
  std::string text;
  for (const Bookmark& b : selected) text += (text.empty() ? "" : "\n") + b.url;
  if (!text.empty()) PmOrdinal_8(list.frame, text.c_str());
}

// Selects the next bookmark after the selected one whose title or URL holds the
// text, without regard to case, from the top again at the end.
void Find(FolderList& list) {
  if (!AskText(list.frame, "Find", "Find the bookmark whose title or URL holds:", list.find) || list.find.empty()) return;
  const std::string wanted = LowerCaseCopy(list.find);
  std::vector<ULONG> selected = SelectedRows(BookmarkBox(list));
  const size_t rows = list.order.size();
  const size_t start = selected.empty() ? 0 : selected[0] + 1;
  for (size_t k = 0; k < rows; ++k) {
    size_t row = (start + k) % rows;
    const Bookmark& b = list.shown.bookmarks[list.order[row]];
    if (LowerCaseCopy(b.title).find(wanted) != std::string::npos || LowerCaseCopy(b.url).find(wanted) != std::string::npos) {
      SelectRow(BookmarkBox(list), ULONG(row));
      SetStatus(list, "Found \"" + list.find + "\"");
      return;
    }
  }
  SetStatus(list, "\"" + list.find + "\" was not found");
}

void Layout(FolderList& list) {
  RECTL rect;
  WinQueryWindowRect(list.client, &rect);
  const LONG width = rect.xRight, height = rect.yTop, statusHeight = 22;
  const LONG left = std::max<LONG>(120, width * 3 / 10);
  WinSetWindowPos(FolderBox(list), NULLHANDLE, 0, statusHeight, left - 2, height - statusHeight, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(BookmarkBox(list), NULLHANDLE, left, statusHeight, width - left, height - statusHeight, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(list.client, kListStatus), NULLHANDLE, 4, 2, width * 2 / 3 - 8, statusHeight - 4, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(WinWindowFromID(list.client, kListStatusRight), NULLHANDLE, width * 2 / 3, 2, width / 3 - 4, statusHeight - 4,
                  SWP_MOVE | SWP_SIZE);
}

void Command(FolderList& list, USHORT id) {
  switch (id) {
    case CMD_NEWFOLDER: return NewFolder(list);
    case CMD_RENAMEFOLDER: return RenameFolder(list);
    case CMD_DELETEFOLDER: return DeleteChosenFolder(list);
    case CMD_FOLDERICON: return SetIcon(list);
    case CMD_EXPORTFOLDER: return Export(list, false);
    case CMD_EXPORTALL: return Export(list, true);
    case CMD_CLOSE: WinPostMsg(list.client, WM_CLOSE, MPVOID, MPVOID); return;
    case CMD_OPEN: return OpenBookmarks(list);
    case CMD_RENAME: return RenameBookmark(list);
    case CMD_DELETE: return DeleteBookmarks(list);
    case CMD_MOVE: return MoveOrCopy(list, true);
    case CMD_COPY: return MoveOrCopy(list, false);
    case CMD_COPYURL: return CopyUrl(list);
    case CMD_FIND: return Find(list);
    case CMD_SORTFILE: case CMD_SORTTITLE: case CMD_SORTURL: case CMD_SORTDATE:
      list.sort = id;
      return ShowBookmarks(list);
    default: return;
  }
}

MRESULT EXPENTRY FolderListProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FolderList* list = StateOf(client);
  switch (msg) {
    case WM_CREATE: {
      list = pendingCreate;
      WinSetWindowPtr(client, QWL_USER, list);
      list->client = client;
      HWND folders = WinCreateWindow(client, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL | CCS_READONLY, 0, 0, 0, 0,
                                     client, HWND_TOP, kFolderContainer, nullptr, nullptr);
      HWND bookmarks = WinCreateWindow(client, WC_CONTAINER, "", WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, 0, 0, 0, 0,
                                       client, HWND_TOP, kListContainer, nullptr, nullptr);
      WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 0, 0, client, HWND_TOP,
                      kListStatus, nullptr, nullptr);
      WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER, 0, 0, 0, 0, client, HWND_TOP,
                      kListStatusRight, nullptr, nullptr);
      SetUpColumns(folders, {"Folder"}, true);
      SetUpColumns(bookmarks, {"Title", "URL", "Date", "Time"});
      return 0;
    }
    case WM_SIZE:
      if (list) Layout(*list);
      return 0;
    case WM_PAINT: {
      RECTL rect;
      HPS hps = WinBeginPaint(client, NULLHANDLE, &rect);
      WinQueryWindowRect(client, &rect);
      WinFillRect(hps, &rect, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(hps);
      return 0;
    }
    case WM_CONTROL:
      if (list && SHORT2FROMMP(mp1) == CN_INITDRAG && SHORT1FROMMP(mp1) == kListContainer)
        DragBookmarks(*list, static_cast<const CNRDRAGINIT*>(PVOIDFROMMP(mp2)));
      if (list && (SHORT2FROMMP(mp1) == CN_DRAGOVER || SHORT2FROMMP(mp1) == CN_DROP))
        return SHORT1FROMMP(mp1) == kFolderContainer
                   ? FolderDropAnswer(*list, SHORT2FROMMP(mp1), static_cast<const CNRDRAGINFO*>(PVOIDFROMMP(mp2)))
                   : MRFROM2SHORT(DOR_NEVERDROP, 0);
      if (list && SHORT2FROMMP(mp1) == CN_ENTER) {
        auto* enter = static_cast<NOTIFYRECORDENTER*>(PVOIDFROMMP(mp2));
        if (!enter || !enter->pRecord) return 0;
        ULONG index = reinterpret_cast<Row*>(enter->pRecord)->index;
        if (SHORT1FROMMP(mp1) == kFolderContainer && index < list->folders.size())
          OpenFolder(*list, list->folders[index].dir);
        else if (SHORT1FROMMP(mp1) == kListContainer && index < list->order.size())
          WinSendMsg(list->mainWindow, UM_LOADURL, MPFROMP(list->shown.bookmarks[list->order[index]].url.c_str()), MPVOID);
      }
      return 0;
    case WM_COMMAND:
      if (list) Command(*list, SHORT1FROMMP(mp1));
      return 0;
    case kFolderChangedMessage:
      if (list) {
        ReloadFolders(*list);
        const char* folder = static_cast<const char*>(PVOIDFROMMP(mp2));
        if (folder && list->current.empty()) OpenFolder(*list, folder);  // shows where the bookmark went
        else ReloadBookmarks(*list, NULLHANDLE);
      }
      return 0;
    case kFoldersChangedMessage:
      if (list) {
        ReloadFolders(*list);
        ReloadBookmarks(*list, NULLHANDLE);
      }
      return 0;
    case WM_CLOSE:
      if (list) {
        StoreFramePosition(list->frame, list->commandWindow ? "FolderCommand" : "FolderList");
        const HWND main = list->mainWindow;
        const bool commandWindow = list->commandWindow;
        WinDestroyWindow(list->frame);
        // The command window is the program's only window: closing it ends the run.
        if (commandWindow && main) WinPostMsg(main, UM_CLOSEWITHCODE, MPFROMLONG(0), MPVOID);
      }
      return 0;
    case WM_DESTROY:
      if (list) {
        if (list->slot) list->slot->store(NULLHANDLE);
        FreeIcons(*list);
        WinSetWindowPtr(client, QWL_USER, nullptr);
        delete list;
      }
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(client, msg, mp1, mp2);
}

void RegisterFolderListResources() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterLibraryResources();
  using Item = PmMenuTemplateItem;
  auto text = [](const char* t, USHORT id) { return Item{t, id, MIS_TEXT, 0}; };
  const Item separator{"", 0, MIS_SEPARATOR, 0};
  PmRegisterMenu(kModule, PmMenuTemplate{kFolderListFrame, {
      Item{"~Folder", 0, MIS_SUBMENU, 0, {text("~New folder...", CMD_NEWFOLDER), text("~Rename folder...", CMD_RENAMEFOLDER),
                                          text("~Delete folder", CMD_DELETEFOLDER), text("Folder ~icon...", CMD_FOLDERICON), separator,
                                          text("~Export folder as HTML...", CMD_EXPORTFOLDER),
                                          text("Export ~all folders as HTML...", CMD_EXPORTALL), separator, text("~Close", CMD_CLOSE)}},
      Item{"~Bookmark", 0, MIS_SUBMENU, 0, {text("~Open in browser", CMD_OPEN), text("~Rename...", CMD_RENAME),
                                            text("~Delete", CMD_DELETE), separator, text("~Move to folder...", CMD_MOVE),
                                            text("~Copy to folder...", CMD_COPY), text("Copy ~URL", CMD_COPYURL), separator,
                                            text("~Find...", CMD_FIND)}},
      Item{"~Sort", 0, MIS_SUBMENU, 0, {text("As ~stored", CMD_SORTFILE), text("By ~title", CMD_SORTTITLE),
                                        text("By ~URL", CMD_SORTURL), text("By ~date, latest first", CMD_SORTDATE)}},
  }});
}

HWND CreateFolderListWindow(std::unique_ptr<FolderList> list, const char* title, const std::string& openFolder) {
  RegisterFolderListResources();
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, kFolderListClass, FolderListProc, CS_SIZEREDRAW, sizeof(void*));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  FolderList* state = list.release();
  pendingCreate = state;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kFolderListClass, title, 0, kModule, kFolderListFrame, &client);
  pendingCreate = nullptr;
  if (!frame || !client) {
    if (frame) WinDestroyWindow(frame);  // WM_DESTROY of the client frees the state
    else delete state;
    return NULLHANDLE;
  }
  state->frame = frame;
  RestoreFramePosition(frame, state->commandWindow ? "FolderCommand" : "FolderList", 760, 440);
  ReloadFolders(*state);
  if (!openFolder.empty()) {
    for (const Folder& folder : state->folders)
      if (folder.dir == openFolder || LowerCaseCopy(folder.title) == LowerCaseCopy(openFolder)) OpenFolder(*state, folder.dir);
  }
  if (state->current.empty()) ReloadBookmarks(*state, NULLHANDLE);
  if (state->slot) state->slot->store(frame);
  WinShowWindow(frame, TRUE);
  WinSetFocus(HWND_DESKTOP, FolderBox(*state));
  return frame;
}

}  // namespace

}  // namespace pellimar

COMPANION_ENTRY(14, pellimar::OpenFolderList)
HWND PmOrdinal_14(FolderRequest* request) {
  if (!request) return NULLHANDLE;
  auto list = std::make_unique<pellimar::FolderList>();
  list->booksDir = request->booksDir[0] ? request->booksDir : request->folderDir;
  list->programDir = request->programDir;
  list->mainWindow = request->mainWindow;
  list->slot = request->folderListSlot;
  return pellimar::CreateFolderListWindow(std::move(list), "Bookmark Folders", "");
}

COMPANION_ENTRY(7, pellimar::OpenFolderCommand)
HWND PmOrdinal_7(HWND mainWindow, const char* programDir, const char* /*profilePath*/, const char* argument) {
  auto list = std::make_unique<pellimar::FolderList>();
  list->programDir = programDir ? programDir : "";
  list->booksDir = list->programDir + "/books";
  list->mainWindow = mainWindow;
  list->commandWindow = true;
  return pellimar::CreateFolderListWindow(std::move(list), "Lumivane Bookmark Folders", argument ? argument : "");
}

ULONG PmOrdinal_16(HWND client) {
  const HWND container = WinWindowFromID(client, pellimar::kListContainer);
  const HWND field = WinWindowFromID(client, pellimar::kListStatusRight);
  if (!container || !field) return 0;
  const ULONG count = pellimar::CountRows(container);
  const std::string text = std::to_string(count) + (count == 1 ? " record" : " records");
  WinSetWindowText(field, text.c_str());
  return 1;
}
