#include "list_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "agent_request_settings.h"
#include "browser_drive.h"
#include "companion_loader.h"
#include "browser_find.h"
#include "file_dialog.h"
#include "list_drag.h"
#include "message.h"
#include "popup_menu.h"
#include "program_paths.h"
#include "program_state.h"
#include "resource_ids.h"
#include "temp_files.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_slot.h"
#include "thread_start.h"

namespace {


const char kNoSelection[] = "No URL is currently selected.";

struct MainSlots {
  WindowSlot* agent = nullptr;
  WindowSlot* nicknameList = nullptr;
  WindowSlot* folderList = nullptr;
} slots;

// The text last searched for in any list window.
char LastFindText[100] = "";
// The one URL load thread of the program.
ThreadSlot UrlLoadThreadId;
char urlToLoad[801];

HWND Container(HWND client) { return WinWindowFromID(client, kListContainer); }

PRECORDCORE AsCore(MRESULT r) {
  auto* p = static_cast<PRECORDCORE>(PVOIDFROMMR(r));
  return p == reinterpret_cast<PRECORDCORE>(-1) ? nullptr : p;
}

UrlRecord* FirstSelected(HWND container) {
  return reinterpret_cast<UrlRecord*>(
      AsCore(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
}

void UrlLoadThread(ULONG) {
  ThreadSlotRelease release(UrlLoadThreadId);
  ThreadQueue queue;
  char url[sizeof urlToLoad];
  {
    std::lock_guard<std::mutex> lock(UrlLoadThreadId.Lock());
    CopyText(url, sizeof url, urlToLoad);
  }
  const HWND frame = FindBrowser(1, url);
  BrowserFrame = frame;
  if (frame) LoadUrlIntoBrowser(frame, url);
}

// One field of a Save as line: a tab or a line end inside it would split the
// line's four fields, so it becomes a blank.
std::string SaveField(const char* text) {
  std::string field(text);
  for (char& c : field)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return field;
}

// Save as: every record in the order shown, four tab-separated fields a line
// (title, URL, date, time; in the second view date and time before the URL). The
// list is written beside the log files first and then replaces the chosen file in
// one step, so a file saved before is never left half overwritten.
void SaveAs(HWND client) {
  char path[kChosenPathSize] = "";
  auto chooseSaveFile = FindCompanionEntry(pellimar::ChooseSaveFile, client);
  if (!chooseSaveFile || !chooseSaveFile(client, path)) return;
  char temp[kTempPathSize];
  FILE* file = MakeTempFileName(temp, LogDir) ? std::fopen(temp, "wb") : nullptr;
  if (!file) {
    ShowMessage(client, MB_OK | MB_WARNING, "Could not open file:  %s", path);
    return;
  }
  const HWND container = Container(client);
  const bool dateFirst = JumpView.load() == 1;
  bool written = true;
  for (PRECORDCORE r = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
       r; r = AsCore(WinSendMsg(container, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))) {
    const UrlTexts& t = reinterpret_cast<UrlRecord*>(r)->texts;
    const std::string title = SaveField(t.title), url = SaveField(t.url), date = SaveField(t.date),
                      time = SaveField(t.time);
    const std::string line = dateFirst ? title + "\t" + date + "\t" + time + "\t" + url + "\r\n"
                                       : title + "\t" + url + "\t" + date + "\t" + time + "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) written = false;
  }
  if (std::fclose(file) != 0) written = false;
  const bool replaced = written && DosCopy(temp, path, DCPY_EXISTING) == NO_ERROR;
  DosDelete(temp);
  if (!written) {
    // A full disk is not a success.
    ShowMessage(client, MB_OK | MB_ERROR, "Could not write to file:  %s", path);
    return;
  }
  if (!replaced) {
    ShowMessage(client, MB_OK | MB_WARNING, "Could not open file:  %s", path);
    return;
  }
  ShowMessage(client, MB_OK | MB_INFORMATION, "URLs successfully written to file:  %s", path);
}

MRESULT EXPENTRY FindDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSendDlgItemMsg(dialog, kFindEntry, EM_SETTEXTLIMIT, MPFROMSHORT(50), MPVOID);
      WinSetDlgItemText(dialog, kFindEntry, LastFindText);
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kFindOk) {
        char text[100] = "";
        WinQueryDlgItemText(dialog, kFindEntry, sizeof text, text);
        if (!text[0]) {
          WinAlarm(HWND_DESKTOP, WA_ERROR);
        } else {
          CopyText(LastFindText, sizeof LastFindText, text);
          WinSendMsg(WinQueryWindow(dialog, QW_OWNER), UM_FINDTEXT, MPFROMP(LastFindText), MPVOID);
        }
      } else if (SHORT1FROMMP(mp1) == kFindCancel) {
        const HWND owner = WinQueryWindow(dialog, QW_OWNER);
        if (ListWindowState* state = ListState(owner)) state->findDialog = 0;
        WinDestroyWindow(dialog);
      }
      return 0;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void Find(HWND client) {
  ListWindowState* state = ListState(client);
  if (!state) return;
  if (state->findDialog && WinWindowFromID(state->findDialog, kFindEntry)) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(state->findDialog, kFindEntry));
    return;
  }
  state->findDialog = WinLoadDlg(HWND_DESKTOP, client, FindDlgProc, NULLHANDLE, kFindDialog, nullptr);
}

// Scrolls so that a found record ends about two rows inside the visible area.
void ScrollIntoView(HWND container, PRECORDCORE record) {
  RECTL viewport{}, rect{};
  WinSendMsg(container, CM_QUERYVIEWPORTRECT, MPFROMP(&viewport), MPFROM2SHORT(CMA_WINDOW, FALSE));
  QUERYRECORDRECT query{sizeof(QUERYRECORDRECT), record, FALSE, CMA_TEXT};
  if (!WinSendMsg(container, CM_QUERYRECORDRECT, MPFROMP(&rect), MPFROMP(&query))) return;
  const LONG h = rect.yTop - rect.yBottom;
  const LONG v = viewport.yTop - viewport.yBottom;
  const LONG b = rect.yBottom - viewport.yBottom;
  const LONG t = rect.yTop - viewport.yBottom;
  if (b < h)
    WinSendMsg(container, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG((b < 0 ? -b : b) + 2 * h));
  else if (t > v)
    WinSendMsg(container, CM_SCROLLWINDOW, MPFROMSHORT(CMA_VERTICAL), MPFROMLONG(-(t - v + 2 * h)));
}


void Delete(HWND client) {
  if (!FirstSelected(Container(client))) {
    ShowMessage(client, MB_OK | MB_WARNING, "%s", kNoSelection);
    return;
  }
  if (ShowMessage(client, MB_OKCANCEL | MB_QUERY, "Remove the selected URL(s)?") != MBID_OK) return;
  if (!StartListWorker(client, ListWorker::Delete))
    ShowMessage(client, MB_OK | MB_WARNING, "Another process is currently executing.");
}

// The selected records into a CacheUp list file through the agent library; 1 when
// at least one was written.
ULONG WriteCacheUpList(const char* path, HWND container) {
  auto writeEntry = FindCompanionEntry(sorbin::WriteCacheUpEntry, container);
  if (!writeEntry) return 0;
  std::FILE* file = std::fopen(path, "w");
  if (!file) {
    ShowMessage(container, MB_OK | MB_ERROR, "Error opening temp file (%s).  Could not  perform URL Cache.", path);
    return 0;
  }
  ULONG written = 0;
  for (UrlRecord* r : SelectedRecords(container))
    if (writeEntry(file, r->texts.title, r->texts.url, r->userId, r->password, 0)) ++written;
  std::fclose(file);
  if (!written) {
    ShowMessage(container, MB_OK | MB_ERROR, "No records were written to temp file (%s).  Could not  perform URL Cache.",
                path);
    return 0;
  }
  return 1;
}

// The CacheUp thread: with a browser there (or starting), the list file is
// written and handed to the window, which starts the CacheUp.
void CacheUpThread(ULONG param) {
  const HWND client = static_cast<HWND>(param);
  ThreadQueue queue;
  const HWND container = Container(client);
  const HWND status = WinWindowFromID(client, kListStatus);
  WinSetWindowText(status, "Caching selected URLs...");
  WinEnableWindow(container, FALSE);
  BrowserFrame = FindBrowser(1, "");
  if (BrowserFrame.load() || BrowserStartThreadId.Query()) {
    char list[kTempPathSize];
    if (MakeTempFileName(list, ProgramDir) && WriteCacheUpList(list, container))
      WinSendMsg(client, UM_STARTCACHEUP, MPFROMP(list), MPVOID);
  }
  WinEnableWindow(container, TRUE);
  WinSetWindowText(status, "");
  if (ListWindowState* state = ListState(client)) state->cacheUpThread = 0;
}

void CacheUp(HWND client) {
  ListWindowState* state = ListState(client);
  if (!state) return;
  if (HWND window = state->cacheUpWindow.load()) {
    ShowMessage(client, MB_OK | MB_WARNING, "Another CacheUp is currently running.");
    WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, window);
    return;
  }
  if (!FirstSelected(Container(client))) {
    ShowMessage(client, MB_OK | MB_WARNING, "%s", kNoSelection);
    return;
  }
  if (!state->cacheUpThread) {
    if (TID tid = StartProgramThread(CacheUpThread, client)) state->cacheUpThread = tid;
  }
}

// Bookmark URL: the chosen folder gets each selected record until the library
// refuses one; an open folder list shows the change.
void Bookmark(HWND client) {
  const std::vector<UrlRecord*> selected = SelectedRecords(Container(client));
  auto chooseFolder = FindCompanionEntry(pellimar::ChooseBookmarkFolder, client);
  if (!chooseFolder) return;
  FolderRequest request{};
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.programDir, ProgramDir);
  CopyField(request.folderDir, BooksDir);
  CopyField(request.booksDir, BooksDir);
  request.owner = client;
  const ULONG chosen = chooseFolder(&request, "Choose destination folder for bookmarks");
  if (chosen && !selected.empty()) {
    if (auto addBookmark = FindCompanionEntry(pellimar::AddBookmark, client))
      for (UrlRecord* r : selected)
        if (!addBookmark(client, r->texts.title, r->texts.url, r->texts.date, r->texts.time, request.folderDir,
                         request.folderName))
          break;
  }
  if (HWND folders = slots.folderList ? slots.folderList->load() : 0)
    WinSendMsg(WinWindowFromID(folders, FID_CLIENT), pellimar::kFolderChangedMessage, MPFROMP(request.folderDir),
               MPFROMP(request.folderName));
}

void CreateAgent(HWND client) {
  auto createAgent = FindCompanionEntry(pellimar::CreateAgentFromList, client);
  if (!createAgent) return;
  AgentRequest request{};
  request.client = client;
  request.slot = slots.agent;
  CopyField(request.programDir, ProgramDir);
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.agentDir, AgentDir);
  CopyField(request.cacheDir, CacheDir);
  // The agent window that the library opens for the new agent fetches with these.
  CopyAgentSettings(request);
  createAgent(MainClientWindow.load(), Container(client), &request);
}

void CreateNicknameOf(HWND client, const UrlRecord* record) {
  auto createNickname = FindCompanionEntry(pellimar::CreateNickname, client);
  if (!createNickname) return;
  NicknameRequest request{};
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.programDir, ProgramDir);
  CopyField(request.agentDir, AgentDir);
  CopyField(request.cacheDir, CacheDir);
  CopyField(request.logDir, LogDir);
  CopyField(request.title, record->texts.title);
  CopyField(request.url, record->texts.url);
  CopyField(request.userId, record->userId);
  CopyField(request.password, record->password);
  request.nicknameListSlot = slots.nicknameList;
  request.mainWindow = MainClientWindow.load();
  createNickname(client, &request);
}

}  // namespace

void OpenArchiveMonth(HWND owner) {
  // The initial name is the log directory's pattern; the dialog opens there.
  char path[kChosenPathSize];
  CopyText(path, sizeof path, LogDir);
  CopyText(path + std::strlen(path), sizeof path - std::strlen(path), "/*.log");
  if (ChooseFileWithTitle(owner, path, "Archive file", "*.log")) OpenLogWindow(path);
}

void SearchLogArchive(HWND client) {
  auto searchLogs = FindCompanionEntry(doventa::SearchLogs, client);
  if (!searchLogs) return;
  SearchRequest request{};
  request.window = client;
  CopyField(request.programDir, ProgramDir);
  CopyField(request.profilePath, ProfilePath);
  char result[kTempPathSize];
  if (!MakeTempFileName(result, LogDir)) return;
  CopyField(request.resultPath, result);
  if (searchLogs(&request))
    OpenLogWindow(result);
  else
    DosDelete(result);
}

void SetListWindowSlots(WindowSlot* agent, WindowSlot* nicknameList, WindowSlot* folderList) {
  slots = MainSlots{agent, nicknameList, folderList};
}

std::vector<UrlRecord*> SelectedRecords(HWND container) {
  std::vector<UrlRecord*> records;
  for (PRECORDCORE r =
           AsCore(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED)));
       r; r = AsCore(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(r), MPFROMSHORT(CRA_SELECTED))))
    records.push_back(reinterpret_cast<UrlRecord*>(r));
  return records;
}

void SelectOnly(HWND container, PRECORDCORE record) {
  ClearListSelection(container);
  WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

void OpenUrlInBrowser(HWND owner, const char* url) {
  if (UrlLoadThreadId.Query()) {
    ShowMessage(owner, MB_OK | MB_INFORMATION, "Sorry, busy loading another URL to the browser.");
    return;
  }
  UrlLoadThreadId.Start(UrlLoadThread, [url] { CopyText(urlToLoad, sizeof urlToLoad, url); });
}

void EndUrlLoadThread() {
  if (TID tid = UrlLoadThreadId.Query()) DosKillThread(tid);
}

ULONG FindInList(HWND container, const char* text) {
  HWND client = WinQueryWindow(container, QW_PARENT);
  if (!text || !text[0]) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    ShowMessage(client, MB_OK | MB_INFORMATION, "An invalid search argument was called.");
    return 0;
  }
  char search[100];
  CopyText(search, sizeof search, text);
  SEARCHSTRING query{sizeof(SEARCHSTRING), search, FALSE, FALSE, CV_DETAIL};
  UrlRecord* selected = FirstSelected(container);
  PRECORDCORE after = selected ? &selected->core : reinterpret_cast<PRECORDCORE>(CMA_FIRST);
  PRECORDCORE found = AsCore(WinSendMsg(container, CM_SEARCHSTRING, MPFROMP(&query), MPFROMP(after)));
  if (!found) {
    ShowMessage(client, MB_OK | MB_INFORMATION, "Find string (%s) was not found.", search);
    return 0;
  }
  ClearListSelection(container);
  ScrollIntoView(container, found);
  WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(found), MPFROM2SHORT(TRUE, CRA_SELECTED));
  return 1;
}

void ShowListPopup(HWND client) {
  const bool jump = ListState(client) && ListState(client)->isJumpList;
  auto item = [](int level, PopupItemKind kind, USHORT id, const char* text) {
    PopupItem entry{level, kind, id, FALSE, FALSE, ""};
    CopyText(entry.text, sizeof entry.text, text);
    return entry;
  };
  PopupItems items = {item(1, POPUP_COMMAND, CMD_SAVEAS, "~Save as..."),
                      item(1, POPUP_SEPARATOR, CMD_SEPARATOR, ""),
                      item(1, POPUP_COMMAND, CMD_OPENURL, "~Open URL in browser")};
  if (jump) {
    items.push_back(item(1, POPUP_SUBMENU, CMD_ARCHIVESUBMENU, "Open ~archive"));
    items.push_back(item(2, POPUP_COMMAND, CMD_OPENMONTH, "~Month..."));
    items.push_back(item(2, POPUP_COMMAND, CMD_SEARCHLOGS, "~Search..."));
    items.push_back(item(1, POPUP_SEPARATOR, CMD_SEPARATOR, ""));
  }
  const PopupItems rest = {item(1, POPUP_COMMAND, CMD_BOOKMARKURL, "~Bookmark URL  \tCtrl+B"),
                           item(1, POPUP_COMMAND, CMD_AGENTS, "~Create a Page Mining agent\tCtrl+P"),
                           item(1, POPUP_SEPARATOR, CMD_SEPARATOR, ""),
                           item(1, POPUP_COMMAND, CMD_DELETE, "~Delete selected URLs...\tDEL"),
                           item(1, POPUP_COMMAND, CMD_CACHEUP, "Cache~Up selected URLs...\tCtrl+U"),
                           item(1, POPUP_COMMAND, CMD_COPYURL, "~Copy URL to clipboard"),
                           item(1, POPUP_COMMAND, CMD_NICKNAME, "Create a ~nickname..."),
                           item(1, POPUP_SEPARATOR, CMD_SEPARATOR, ""),
                           item(1, POPUP_COMMAND, CMD_FIND, "~Find...\tCtrl+F")};
  items.insert(items.end(), rest.begin(), rest.end());
  ShowPopupMenu(client, items);
}

void ListCommand(HWND client, USHORT id) {
  const HWND container = Container(client);
  switch (id) {
    case CMD_ESCAPE:
      WinPostMsg(WinQueryWindow(client, QW_PARENT), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPVOID);
      break;
    case CMD_SAVEAS:
      SaveAs(client);
      break;
    case CMD_OPENURL:
      if (UrlRecord* record = FirstSelected(container))
        OpenUrlInBrowser(client, record->texts.url);
      else
        ShowMessage(client, MB_OK | MB_WARNING, "%s", kNoSelection);
      break;
    case CMD_FIND:
      Find(client);
      break;
    case CMD_DELETE:
      Delete(client);
      break;
    case CMD_CACHEUP:
      CacheUp(client);
      break;
    case CMD_COPYURL:
      if (UrlRecord* record = FirstSelected(container)) {
        if (auto copy = FindCompanionEntry(pellimar::CopyToClipboard, client)) copy(client, record->texts.url);
      } else {
        ShowMessage(client, MB_OK | MB_WARNING, "%s", kNoSelection);
      }
      break;
    case CMD_NICKNAME:
      if (UrlRecord* record = FirstSelected(container)) CreateNicknameOf(client, record);
      break;
    case CMD_BOOKMARKURL:
      Bookmark(client);
      break;
    case CMD_AGENTS:
      CreateAgent(client);
      break;
    case CMD_SEARCHLOGS:
      SearchLogArchive(client);
      break;
    case CMD_HELP_LISTS:
      ShowListHelp(false);
      break;
    case CMD_HELP_CONTENTS:
      ShowListHelp(true);
      break;
    case CMD_OPENMONTH:
      OpenArchiveMonth(client);
      break;
    case CMD_WINDOW_FOLDERLIST:
      if (HWND main = MainClientWindow.load()) WinSendMsg(main, WM_COMMAND, MPFROMSHORT(CMD_FOLDERLIST), MPVOID);
      break;
    case CMD_WINDOW_TOOLBAR:
      if (HWND main = MainClientWindow.load()) WinSetFocus(HWND_DESKTOP, main);
      break;
  }
}

MRESULT ListContainerNotice(HWND client, USHORT code, PVOID data) {
  const HWND container = Container(client);
  switch (code) {
    case CN_ENTER:
      WinPostMsg(client, WM_COMMAND, MPFROMSHORT(CMD_OPENURL), MPVOID);
      return 0;
    case CN_CONTEXTMENU: {
      auto* record = static_cast<PRECORDCORE>(data);
      if (!record) return 0;
      if (!(record->flRecordAttr & CRA_SELECTED)) SelectOnly(container, record);
      ShowListPopup(client);
      return 0;
    }
    case CN_INITDRAG: {
      auto* init = static_cast<PCNRDRAGINIT>(data);
      if (!init || !init->pRecord) return MRFROMLONG(FALSE);
      if (!(init->pRecord->flRecordAttr & CRA_SELECTED)) ClearListSelection(container);
      WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(init->pRecord), MPFROM2SHORT(TRUE, CRA_SELECTED));
      DragSelectedUrls(client);
      return MRFROMLONG(TRUE);
    }
  }
  return 0;
}

void StartCacheUp(HWND client, const char* listPath) {
  ListWindowState* state = ListState(client);
  if (!state || !listPath) return;
  auto startCacheUp = FindCompanionEntry(sorbin::StartCacheUp, client);
  if (!startCacheUp) return;
  AgentRequest request{};
  request.client = MainClientWindow.load();
  request.slot = &state->cacheUpWindow;
  CopyField(request.programDir, ProgramDir);
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.agentDir, CacheDir);
  CopyField(request.title, "Lumivane CacheUp of URLs");
  CopyField(request.url, listPath);
  CopyAgentSettings(request);  // the CacheUp fetches as the agents do
  state->cacheUpWindow = startCacheUp(&request);
}
