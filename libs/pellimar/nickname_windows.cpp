// Nicknames: the nickname dialog of CreateNickname (entry 22) and the nickname list
// window (entry 21), which opens, makes, edits and deletes nicknames. The list keeps
// the slot it was given current.
#include <memory>

#include "companion_entries.h"
#include "library_messages.h"
#include "library_windows.h"
#include "nicknames.h"
#include "pmres.h"
#include "text.h"

namespace pellimar {

namespace {

constexpr char kNicknameListClass[] = "PellimarNicknameList";
constexpr ULONG kNicknameListFrame = 700;
enum : USHORT { CMD_OPEN = 711, CMD_NEW, CMD_EDIT, CMD_DELETE, CMD_CLOSE };

struct NicknameAsked {
  Nickname nickname;
  std::string logDir;
  std::string oldName;  // the nickname being edited, "" for a new one
};

MRESULT EXPENTRY NicknameDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* asked = static_cast<NicknameAsked*>(WinQueryWindowPtr(dialog, QWL_USER));
  const struct {
    ULONG id;
    std::string Nickname::*field;
    SHORT limit;
  } fields[] = {{kNicknameName, &Nickname::name, 40},
                {kNicknameUrl, &Nickname::url, 800},
                {kNicknameTitle, &Nickname::title, 100},
                {kNicknameUserId, &Nickname::userId, 30},
                {kNicknamePassword, &Nickname::password, 31}};
  if (msg == WM_INITDLG) {
    asked = static_cast<NicknameAsked*>(PVOIDFROMMP(mp2));
    WinSetWindowPtr(dialog, QWL_USER, asked);
    for (const auto& f : fields) {
      WinSendDlgItemMsg(dialog, f.id, EM_SETTEXTLIMIT, MPFROMSHORT(f.limit), MPVOID);
      WinSetDlgItemText(dialog, f.id, (asked->nickname.*f.field).c_str());
    }
    return 0;
  }
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
    Nickname nickname;
    for (const auto& f : fields) nickname.*f.field = WindowText(WinWindowFromID(dialog, f.id));
    if (!ValidNickname(nickname.name)) {
      ShowWarning(dialog, "A nickname is one word of at most 40 characters, without blanks.");
      return 0;
    }
    if (nickname.url.empty()) {
      ShowWarning(dialog, "The nickname needs a URL.");
      return 0;
    }
    NicknameFile file;
    std::string error;
    if (!ReadNicknames(asked->logDir, file, error)) {
      ShowError(dialog, error);
      return 0;
    }
    Nickname* existing = FindNickname(file, nickname.name);
    if (existing && EqualNoCase(existing->name, asked->oldName) == false &&
        !AskYesNo(dialog, "The nickname \"" + existing->name + "\" stands for " + existing->url + ".  Replace it?"))
      return 0;
    if (!asked->oldName.empty() && !EqualNoCase(asked->oldName, nickname.name) &&
        !RemoveNickname(asked->logDir, asked->oldName, error)) {
      ShowError(dialog, error);
      return 0;
    }
    if (!StoreNickname(asked->logDir, nickname, error)) {
      ShowError(dialog, error);
      return 0;
    }
    asked->nickname = nickname;
    WinDismissDlg(dialog, DID_OK);
    return 0;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

bool EditNickname(HWND owner, NicknameAsked& asked) {
  RegisterLibraryResources();
  return WinDlgBox(HWND_DESKTOP, owner, NicknameDialogProc, kModule, kNicknameDialog, &asked) == DID_OK;
}

struct NicknameList {
  std::string logDir;
  HWND mainWindow = NULLHANDLE;
  CompanionSlot* slot = nullptr;
  HWND frame = NULLHANDLE, client = NULLHANDLE;
  NicknameFile file;
};

NicknameList* pendingCreate = nullptr;

HWND ListBox(const NicknameList& list) { return WinWindowFromID(list.client, kListContainer); }

void Reload(NicknameList& list) {
  std::string error;
  if (!ReadNicknames(list.logDir, list.file, error)) ShowError(list.frame, error);
  std::vector<std::vector<const char*>> rows;
  for (const Nickname& n : list.file.nicknames) rows.push_back({n.name.c_str(), n.url.c_str(), n.title.c_str(), n.userId.c_str()});
  FillRows(ListBox(list), rows);
  WinSetWindowText(WinWindowFromID(list.client, kListStatus), list.logDir.c_str());
  const std::string count = std::to_string(rows.size()) + (rows.size() == 1 ? " nickname" : " nicknames");
  WinSetWindowText(WinWindowFromID(list.client, kListStatusRight), count.c_str());
}

const Nickname* Selected(NicknameList& list) {
  std::vector<ULONG> rows = SelectedRows(ListBox(list));
  if (!rows.empty() && rows[0] < list.file.nicknames.size()) return &list.file.nicknames[rows[0]];
  ShowWarning(list.frame, "No nickname is selected.");
  return nullptr;
}

void Command(NicknameList& list, USHORT id) {
  switch (id) {
    case CMD_OPEN:
      if (const Nickname* n = Selected(list)) WinSendMsg(list.mainWindow, UM_LOADURL, MPFROMP(n->url.c_str()), MPVOID);
      return;
    case CMD_NEW: {
      NicknameAsked asked{{}, list.logDir, ""};
      if (EditNickname(list.frame, asked)) Reload(list);
      return;
    }
    case CMD_EDIT:
      if (const Nickname* n = Selected(list)) {
        NicknameAsked asked{*n, list.logDir, n->name};
        if (EditNickname(list.frame, asked)) Reload(list);
      }
      return;
    case CMD_DELETE:
      if (const Nickname* n = Selected(list)) {
        const std::string name = n->name;
        if (!AskYesNo(list.frame, "Delete the nickname \"" + name + "\"?")) return;
        std::string error;
        if (!RemoveNickname(list.logDir, name, error)) ShowError(list.frame, error);
        Reload(list);
      }
      return;
    case CMD_CLOSE:
      WinPostMsg(list.client, WM_CLOSE, MPVOID, MPVOID);
      return;
    default:
      return;
  }
}

MRESULT EXPENTRY NicknameListProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* list = static_cast<NicknameList*>(WinQueryWindowPtr(client, QWL_USER));
  switch (msg) {
    case WM_CREATE: {
      list = pendingCreate;
      WinSetWindowPtr(client, QWL_USER, list);
      list->client = client;
      HWND box = WinCreateWindow(client, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL | CCS_READONLY, 0, 0, 0, 0, client,
                                 HWND_TOP, kListContainer, nullptr, nullptr);
      WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 0, 0, client, HWND_TOP,
                      kListStatus, nullptr, nullptr);
      WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER, 0, 0, 0, 0, client, HWND_TOP,
                      kListStatusRight, nullptr, nullptr);
      SetUpColumns(box, {"Nickname", "URL", "Title", "User id"});
      return 0;
    }
    case WM_SIZE:
      if (list) {
        RECTL rect;
        WinQueryWindowRect(client, &rect);
        const LONG width = rect.xRight, height = rect.yTop, status = 22;
        WinSetWindowPos(ListBox(*list), NULLHANDLE, 0, status, width, height - status, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(WinWindowFromID(client, kListStatus), NULLHANDLE, 4, 2, width * 2 / 3 - 8, status - 4, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(WinWindowFromID(client, kListStatusRight), NULLHANDLE, width * 2 / 3, 2, width / 3 - 4, status - 4,
                        SWP_MOVE | SWP_SIZE);
      }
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
      if (list && SHORT1FROMMP(mp1) == kListContainer && SHORT2FROMMP(mp1) == CN_ENTER) Command(*list, CMD_OPEN);
      return 0;
    case WM_COMMAND:
      if (list) Command(*list, SHORT1FROMMP(mp1));
      return 0;
    case WM_CLOSE:
      if (list) {
        StoreFramePosition(list->frame, "NicknameList");
        WinDestroyWindow(list->frame);
      }
      return 0;
    case WM_DESTROY:
      if (list) {
        if (list->slot) list->slot->store(NULLHANDLE);
        WinSetWindowPtr(client, QWL_USER, nullptr);
        delete list;
      }
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(client, msg, mp1, mp2);
}

void RegisterNicknameListResources() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterLibraryResources();
  using Item = PmMenuTemplateItem;
  auto text = [](const char* t, USHORT id) { return Item{t, id, MIS_TEXT, 0}; };
  PmRegisterMenu(kModule, PmMenuTemplate{kNicknameListFrame, {
      Item{"~Nickname", 0, MIS_SUBMENU, 0, {text("~Open in browser", CMD_OPEN), text("~New...", CMD_NEW), text("~Edit...", CMD_EDIT),
                                            text("~Delete", CMD_DELETE), Item{"", 0, MIS_SEPARATOR, 0}, text("~Close", CMD_CLOSE)}},
  }});
}

}  // namespace

}  // namespace pellimar

COMPANION_ENTRY(21, pellimar::OpenNicknameList)
HWND PmOrdinal_21(HWND mainWindow, NicknameListRequest* request) {
  if (!request) return NULLHANDLE;
  pellimar::RegisterNicknameListResources();
  auto* list = new pellimar::NicknameList;
  list->logDir = request->logDir;
  list->mainWindow = request->mainWindow ? request->mainWindow : mainWindow;
  list->slot = request->nicknameListSlot;
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, pellimar::kNicknameListClass, pellimar::NicknameListProc, CS_SIZEREDRAW, sizeof(void*));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_TASKLIST;
  HWND client = NULLHANDLE;
  pellimar::pendingCreate = list;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, pellimar::kNicknameListClass, "Nicknames", 0, pellimar::kModule,
                                  pellimar::kNicknameListFrame, &client);
  pellimar::pendingCreate = nullptr;
  if (!frame || !client) {
    if (frame) WinDestroyWindow(frame);
    else delete list;
    return NULLHANDLE;
  }
  list->frame = frame;
  pellimar::RestoreFramePosition(frame, "NicknameList", 620, 320);
  pellimar::Reload(*list);
  if (list->slot) list->slot->store(frame);
  WinShowWindow(frame, TRUE);
  return frame;
}

COMPANION_ENTRY(22, pellimar::CreateNickname)
ULONG PmOrdinal_22(HWND owner, NicknameRequest* request) {
  if (!request) return 0;
  pellimar::NicknameAsked asked;
  asked.logDir = request->logDir;
  asked.nickname.url = request->url;
  asked.nickname.title = request->title;
  asked.nickname.userId = request->userId;
  asked.nickname.password = request->password;
  if (!pellimar::EditNickname(owner ? owner : request->mainWindow, asked)) return 0;
  // An open nickname list shows the new nickname.
  if (request->nicknameListSlot)
    if (HWND frame = request->nicknameListSlot->load())
      if (auto* list = static_cast<pellimar::NicknameList*>(WinQueryWindowPtr(WinWindowFromID(frame, FID_CLIENT), QWL_USER)))
        pellimar::Reload(*list);
  return 1;
}
