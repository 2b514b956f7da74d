#include "list_window.h"

#include <cstdio>
#include <cstring>

#include "companion_loader.h"
#include "list_commands.h"
#include "list_load.h"
#include "list_remove.h"
#include "list_settings.h"
#include "pmdos.h"
#include "program_paths.h"
#include "resource_ids.h"
#include "settings.h"
#include "text.h"
#include "window_helpers.h"

namespace {

const char kApp[] = "Lumivane";
const char kJumpClass[] = "JumpWindow";
const char kLogClass[] = "LogWindow";
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                              FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;

WindowSlot* jumpListSlot = nullptr;
// Every list frame is subclassed from the same frame procedure.
PFNWP previousFrameProc = nullptr;

HWND Child(HWND client, ULONG id) { return WinWindowFromID(client, id); }
HWND FrameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }
HWND MenuOf(HWND client) { return WinWindowFromID(FrameOf(client), FID_MENU); }

void SetCheck(HWND menu, USHORT id, bool on) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

// The check marks of the sort order (its submenu and its item) and of the view.
void CheckSortAndView(HWND menu, SHORT sort, SHORT view) {
  for (USHORT id = CMD_SORT_SUBMENU_FIRST; id <= CMD_SORT_LAST; ++id) SetCheck(menu, id, false);
  if (sort >= 0 && sort < 8) {
    SetCheck(menu, static_cast<USHORT>(CMD_SORT_SUBMENU_FIRST + sort % 4), true);
    SetCheck(menu, static_cast<USHORT>(CMD_SORT_FIRST + sort), true);
  }
  SetCheck(menu, CMD_VIEW_FIRST, view == 0);
  SetCheck(menu, CMD_VIEW_FIRST + 1, view == 1);
}

MRESULT EXPENTRY ListFrameProc(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  ListWindowState* state = ListState(client);
  const bool jump = state && state->isJumpList;
  if ((msg == WM_SYSCOMMAND && SHORT1FROMMP(mp1) == SC_CLOSE && jump) || msg == WM_QUIT) {
    // The jump list only hides, so that it keeps receiving new pages.
    if (jump) WinStoreWindowPos(kApp, "JumpWindowPos", frame);
    WinSetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_HIDE | SWP_ZORDER);
    return 0;
  }
  return previousFrameProc ? previousFrameProc(frame, msg, mp1, mp2) : WinDefWindowProc(frame, msg, mp1, mp2);
}

void Create(HWND client) {
  ReadListSettings(client);
  CheckSortAndView(MenuOf(client), JumpSort.load(), JumpView.load());
  ListPointer(kJumpRecordIcon);
  ListPointer(kLogRecordIcon);
  CreateListChildren(client);
  WinRestoreWindowPos(kApp, "JumpWindowContPos", Child(client, kListContainer));
  WinRestoreWindowPos(kApp, "JumpWindowTextPos", Child(client, kListStatus));
  PFNWP previous = WinSubclassWindow(FrameOf(client), ListFrameProc);
  if (previous != ListFrameProc) previousFrameProc = previous;
}

// Ends a worker thread of the window and waits until it has unwound: it must not
// touch the window's state after it is freed, and its RAII guards give LogLock
// and its temporary file back on the way.
void EndThread(std::atomic<TID>& slot) {
  TID tid = slot.exchange(0);
  if (!tid) return;
  DosKillThread(tid);
  DosWaitThread(&tid, DCWW_WAIT);
}

void Close(HWND client) {
  ListWindowState* state = ListState(client);
  const HWND container = Child(client, kListContainer);
  bool jump = false;
  if (state) {
    if (HWND cacheUp = state->cacheUpWindow.load())
      WinSendMsg(WinWindowFromID(cacheUp, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
    EndThread(state->workerThread);
    EndThread(state->cacheUpThread);
    if (state->findDialog) WinDestroyWindow(state->findDialog);
    const char* slash = std::strrchr(state->filePath, '/');
    const char* name = slash ? slash + 1 : state->filePath;
    if (name[0] == '$') DosDelete(state->filePath);  // an archive search result
    jump = state->isJumpList != 0;
    WinSetWindowPtr(client, QWL_USER, nullptr);
    delete state;
  }
  if (jump) {
    CNRINFO info{};
    WinSendMsg(container, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
    if (info.xVertSplitbar > 0) StoreSplitPosition(info.xVertSplitbar);
    if (jumpListSlot) jumpListSlot->store(0);
  }
  WinStoreWindowPos(kApp, "JumpWindowPos", FrameOf(client));
  WinStoreWindowPos(kApp, "JumpWindowContPos", container);
  WinStoreWindowPos(kApp, "JumpWindowTextPos", Child(client, kListStatus));
  ClearList(container);
  WinDestroyWindow(FrameOf(client));
}

void SortCommand(HWND client, USHORT id) {
  JumpSort = static_cast<SHORT>(id - CMD_SORT_FIRST);
  CheckSortAndView(MenuOf(client), JumpSort.load(), JumpView.load());
  WriteListSetting(client, "JumpSort", JumpSort.load());
  SortList(Child(client, kListContainer), JumpSort.load());
}

void ViewCommand(HWND client, USHORT id) {
  JumpView = static_cast<SHORT>(id - CMD_VIEW_FIRST);
  CheckSortAndView(MenuOf(client), JumpSort.load(), JumpView.load());
  WriteListSetting(client, "JumpView", JumpView.load());
  SetUpColumns(Child(client, kListContainer));
}

// A page newly recorded while the jump list is open, on the window's thread. The
// result is the record's number when the jump list has grown past its maximum,
// 0 when it was added without more, -1 when it was left to a reload.
LONG AddRecord(HWND client, const UrlRecord* page) {
  ListWindowState* state = ListState(client);
  const HWND container = Child(client, kListContainer);
  if (!container || !state) return -1;
  CNRINFO info{};
  WinSendMsg(container, CM_QUERYCNRINFO, MPFROMP(&info), MPFROMSHORT(sizeof info));
  const LONG number = static_cast<LONG>(info.cRecords) + 1;
  if (state->workerThread) {
    // A running load or delete numbers the records itself: the new line is left to
    // a reload when the worker is done, so that every number stays its line's
    // position. A delete with the list over its maximum prunes and closes.
    if (state->workerKind == ListWorker::Delete && number > LoadSetting(ProgramSettings.JumpListMax)) return number;
    state->reloadPending = 1;
    return -1;
  }
  WinSetWindowText(Child(client, kListStatus), "Loading a new URL record...");
  WinEnableWindowUpdate(container, FALSE);
  auto* record = static_cast<UrlRecord*>(PVOIDFROMMR(WinSendMsg(
      container, CM_ALLOCRECORD, MPFROMLONG(sizeof(UrlRecord) - sizeof(RECORDCORE)), MPFROMSHORT(1))));
  if (record) {
    FillListRecord(page->texts, record, ListPointer(kJumpRecordIcon), ListDateKey(client));
    record->number = static_cast<ULONG>(number);
    RECORDINSERT insert{sizeof(RECORDINSERT), reinterpret_cast<PRECORDCORE>(CMA_END), nullptr, TRUE, CMZ_TOP, 1};
    WinSendMsg(container, CM_INSERTRECORD, MPFROMP(record), MPFROMP(&insert));
    SortList(container, JumpSort.load());
  }
  ListWindowChanged(client);
  if (number > LoadSetting(ProgramSettings.JumpListMax)) {
    WinSetWindowText(Child(client, kListStatus), "Pruning jump list...please wait.");
    return number;
  }
  WinShowWindow(container, TRUE);
  WinSetWindowText(Child(client, kListStatus), "");
  return 0;
}

// The focus given to the client goes on to the records, once they are shown.
void FocusRecords(HWND client) {
  const HWND container = Child(client, kListContainer);
  if (WinQueryFocus(HWND_DESKTOP) == client && WinIsWindowVisible(container)) WinSetFocus(HWND_DESKTOP, container);
}

void WorkerDone(HWND client, TID tid) {
  ListWindowState* state = ListState(client);
  if (!state || state->workerThread != tid) return;
  state->workerThread = 0;
  state->workerKind = ListWorker::None;
  // A window activated while its records were hidden for the load has the focus
  // on its client: the records take it, so that keys reach them.
  FocusRecords(client);
  if (state->reloadPending && state->isJumpList) {
    state->reloadPending = 0;
    StartListWorker(client, ListWorker::Load);
  }
}

HWND CreateListFrame(PCSZ cls, PCSZ title, ULONG resources, bool jump) {
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, cls, ListWindowProc, CS_SIZEREDRAW, 10);
  ULONG flags = kFrameFlags;
  HWND client = 0;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, cls, title, 0, NULLHANDLE, resources, &client);
  if (!frame || !client) return 0;
  auto* state = new ListWindowState;
  state->isJumpList = jump ? 1 : 0;
  WinSetWindowPtr(client, QWL_USER, state);
  return frame;
}

void ShowListFrame(HWND frame) {
  WinRestoreWindowPos(kApp, "JumpWindowPos", frame);
  EnsureWindowVisible(frame);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
}

void (*helpContents)() = nullptr;
void (*helpPanel)(ULONG) = nullptr;

}  // namespace

void CreateListChildren(HWND client) {
  static const char kFont[] = "8.Helv";
  const struct {
    PCSZ cls;
    ULONG style;
    ULONG id;
  } children[] = {{WC_CONTAINER, WS_VISIBLE | CCS_EXTENDSEL | CCS_READONLY, kListContainer},
                  {WC_STATIC, WS_VISIBLE | SS_TEXT, kListStatus},
                  {WC_STATIC, WS_VISIBLE | SS_TEXT | DT_RIGHT, kListRightStatus}};
  for (const auto& c : children) {
    HWND child = WinCreateWindow(client, c.cls, "", c.style, 0, 0, 0, 0, client, HWND_TOP, c.id, nullptr, nullptr);
    WinSetPresParam(child, PP_FONTNAMESIZE, sizeof kFont, const_cast<char*>(kFont));
  }
}

void LayoutListChildren(HWND client, LONG cx, LONG cy) {
  const LONG h = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const ULONG fl = SWP_MOVE | SWP_SIZE | SWP_ZORDER;
  WinSetWindowPos(Child(client, kListRightStatus), HWND_TOP, cx - 5 * h, 0, 5 * h, h, fl);
  WinSetWindowPos(Child(client, kListStatus), HWND_TOP, 0, 0, cx - 5 * h, h, fl);
  WinSetWindowPos(Child(client, kListContainer), HWND_TOP, 0, h, cx, cy - h, fl);
}

void PaintListClient(HWND client) {
  RECTL rect;
  HPS hps = WinBeginPaint(client, NULLHANDLE, &rect);
  WinQueryWindowRect(client, &rect);
  WinFillRect(hps, &rect, CLR_PALEGRAY);
  WinEndPaint(hps);
}

const char kJumpListTitle[] = "Lumivane Jump List";

void ListWindowChanged(HWND client) {
  if (auto changed = FindCompanionEntry(pellimar::ListWindowChanged, client)) changed(client);
}

void SetListHelp(void (*showContents)(), void (*showPanel)(ULONG panel)) {
  helpContents = showContents;
  helpPanel = showPanel;
}

void ShowListHelp(bool contents) {
  if (contents && helpContents) helpContents();
  if (!contents && helpPanel) helpPanel(400);
}

void SetJumpListSlot(WindowSlot* slot) { jumpListSlot = slot; }

HWND JumpListClient() {
  const HWND frame = jumpListSlot ? jumpListSlot->load() : 0;
  return frame ? WinWindowFromID(frame, FID_CLIENT) : 0;
}

ListWindowState* ListState(HWND client) {
  return client ? static_cast<ListWindowState*>(WinQueryWindowPtr(client, QWL_USER)) : nullptr;
}

void LogWindowTitle(const char* path, char* title, size_t size) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  char text[512];
  if (name[0] == '$')
    std::snprintf(text, sizeof text, "Lumivane Archive Search Results");
  else
    std::snprintf(text, sizeof text, "Lumivane Log File [%s]", name);
  CopyText(title, size, text, 100);
}

TID StartListWorker(HWND client, ListWorker kind) {
  ListWindowState* state = ListState(client);
  if (!state || state->workerThread) return 0;
  TID tid = 0;
  if (kind == ListWorker::Load) {
    const char* path = state->isJumpList ? JumpListPath : state->filePath;
    tid = StartListLoad(client, path);
  } else {
    tid = StartDeleteThread(client);
  }
  if (tid) {
    state->workerKind = kind;
    state->workerThread = tid;
  }
  return tid;
}

HWND OpenJumpList() {
  if (HWND frame = jumpListSlot ? jumpListSlot->load() : 0) {
    WinRestoreWindowPos(kApp, "JumpWindowPos", frame);
    EnsureWindowVisible(frame);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, frame);
    return frame;
  }
  const HWND frame = CreateListFrame(kJumpClass, kJumpListTitle, kJumpListResources, true);
  if (!frame) return 0;
  if (jumpListSlot) jumpListSlot->store(frame);
  StartListWorker(WinWindowFromID(frame, FID_CLIENT), ListWorker::Load);
  ShowListFrame(frame);
  return frame;
}

HWND OpenLogWindow(const char* path) {
  char title[128];
  LogWindowTitle(path, title, sizeof title);
  const HWND frame = CreateListFrame(kLogClass, title, kLogWindowResources, false);
  if (!frame) return 0;
  const HWND client = WinWindowFromID(frame, FID_CLIENT);
  ListWindowState* state = ListState(client);
  CopyText(state->filePath, sizeof state->filePath, path);
  StartListWorker(client, ListWorker::Load);
  ShowListFrame(frame);
  return frame;
}

MRESULT EXPENTRY ListWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      Create(hwnd);
      return 0;
    case WM_SIZE:
      LayoutListChildren(hwnd, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return 0;
    case WM_PAINT:
      PaintListClient(hwnd);
      return 0;
    case WM_DRAWITEM:
      return MRFROMLONG(SHORT1FROMMP(mp1) == kListContainer
                            ? DrawRecordIcon(static_cast<POWNERITEM>(PVOIDFROMMP(mp2)), Child(hwnd, kListContainer))
                            : FALSE);
    case WM_CLOSE:
      Close(hwnd);
      return 0;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      if (id >= CMD_SORT_FIRST && id <= CMD_SORT_LAST)
        SortCommand(hwnd, id);
      else if (id == CMD_VIEW_FIRST || id == CMD_VIEW_FIRST + 1)
        ViewCommand(hwnd, id);
      else
        ListCommand(hwnd, id);
      return 0;
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kListContainer) return ListContainerNotice(hwnd, SHORT2FROMMP(mp1), PVOIDFROMMP(mp2));
      return 0;
    case UM_FINDTEXT:
      return MRFROMLONG(FindInList(Child(hwnd, kListContainer), static_cast<const char*>(PVOIDFROMMP(mp1))));
    case UM_STARTCACHEUP:
      StartCacheUp(hwnd, static_cast<const char*>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_ADDRECORD:
      return MRFROMLONG(AddRecord(hwnd, static_cast<const UrlRecord*>(PVOIDFROMMP(mp1))));
    case UM_PRUNEDRELOAD: {
      ListWindowState* state = ListState(hwnd);
      if (!state || state->workerThread)
        Close(hwnd);
      else
        StartListWorker(hwnd, ListWorker::Load);
      return 0;
    }
    case UM_REMOVERECORDS:
      ApplyRemoval(Child(hwnd, kListContainer), *static_cast<const RemovalPlan*>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) FocusRecords(hwnd);
      return 0;
    case UM_WORKERDONE:
      WorkerDone(hwnd, static_cast<TID>(LONGFROMMP(mp1)));
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
