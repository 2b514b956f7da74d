#include "site_window.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "companion_loader.h"
#include "list_commands.h"
#include "list_window.h"
#include "message.h"
#include "pmprf.h"
#include "pmres.h"
#include "popup_menu.h"
#include "program_paths.h"
#include "site_window_internal.h"
#include "text.h"
#include "window_helpers.h"

std::atomic<SHORT> SigSort{0};

namespace {

const char kApp[] = "Lumivane";
const char kClass[] = "SigSiteWindow";
const char kTitle[] = "Lumivane Significant Sites List";
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                              FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;

WindowSlot* frameSlot = nullptr;
void (*helpContents)() = nullptr;
void (*helpPanel)(ULONG) = nullptr;

HWND Child(HWND client, ULONG id) { return WinWindowFromID(client, id); }
HWND FrameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }
HWND MenuOf(HWND client) { return WinWindowFromID(FrameOf(client), FID_MENU); }

// ---- Resources -----------------------------------------------------------------------

using Item = PmMenuTemplateItem;
Item Command(const char* text, USHORT id) { return Item{text, id, MIS_TEXT, 0, {}}; }
Item Submenu(const char* text, USHORT id, std::vector<Item> items) { return Item{text, id, MIS_SUBMENU, 0, std::move(items)}; }
constexpr USHORT kSortSubmenu = CMD_SITESORT_SUBMENU_FIRST;
constexpr USHORT kSort = CMD_SITESORT_FIRST;

PmMenuTemplate SiteMenu() {
  PmMenuTemplate menu{kSigSiteResources, {}};
  menu.items = {
      Submenu("~File", CMD_FILESUBMENU,
              {Command("~Open site in browser\tCtrl+O", CMD_OPENURL), Command("~Copy site to clipboard\tCtrl+C", CMD_COPYURL),
               Command("~Refresh window", CMD_REFRESH)}),
      Submenu("~Sort", CMD_SITESORTSUBMENU,
              {Submenu("~Count", kSortSubmenu, {Command("~Ascending\tCtrl+1", kSort + 3), Command("~Descending\tCtrl+2", kSort)}),
               Submenu("~Site", kSortSubmenu + 1,
                       {Command("~Ascending\tCtrl+3", kSort + 1), Command("~Descending\tCtrl+4", kSort + 4)}),
               Submenu("~Date", kSortSubmenu + 2,
                       {Command("~Ascending\tCtrl+5", kSort + 5), Command("~Descending\tCtrl+6", kSort + 2)})}),
      Submenu("~Window", CMD_WINDOWSUBMENU,
              {Command("~Jump list", CMD_WINDOW_JUMPLIST), Command("~List of bookmark folders", CMD_WINDOW_FOLDERLIST),
               Command("~Lumivane toolbar", CMD_WINDOW_TOOLBAR)}),
      Submenu("~Help", CMD_HELPSUBMENU,
              {Command("~Significant Sites\tF1", CMD_HELP_SIGSITES), Command("~Contents", CMD_HELP_CONTENTS)})};
  return menu;
}

PmAccelTemplate SiteAccelerators() {
  PmAccelTemplate table{kSigSiteResources, {{AF_VIRTUALKEY, VK_F1, CMD_HELP_SIGSITES}, {AF_VIRTUALKEY, VK_ESC, CMD_ESCAPE}}};
  const struct {
    char key;
    USHORT cmd;
  } keys[] = {{'O', CMD_OPENURL}, {'C', CMD_COPYURL}, {'1', kSort + 3}, {'2', kSort},
              {'3', kSort + 1},     {'4', kSort + 4},    {'5', kSort + 5}, {'6', kSort + 2}};
  for (const auto& k : keys) {
    table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key), k.cmd});
    if (k.key >= 'A' && k.key <= 'Z') table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key - 'A' + 'a'), k.cmd});
  }
  return table;
}

// The frame icon and the record icon take the image of the toolbar's browser button.
void CopyPointerImage(ULONG from, ULONG to) {
  if (const std::vector<unsigned char>* image = PmFindPointer(NULLHANDLE, from))
    PmRegisterPointer(NULLHANDLE, to, image->data(), image->size());
}

// ---- Sort order ------------------------------------------------------------------------

void SetCheck(HWND menu, USHORT id, bool on) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

void CheckSort(HWND menu, SHORT sort) {
  for (USHORT id = CMD_SITESORT_SUBMENU_FIRST; id <= CMD_SITESORT_LAST; ++id) SetCheck(menu, id, false);
  if (sort < 0 || sort > 5) return;
  SetCheck(menu, static_cast<USHORT>(CMD_SITESORT_SUBMENU_FIRST + sort % 3), true);
  SetCheck(menu, static_cast<USHORT>(CMD_SITESORT_FIRST + sort), true);
}

void ReadSort(HWND client) {
  HINI ini = PrfOpenProfile(WinQueryAnchorBlock(client), ProfilePath);
  if (!ini) {
    ShowMessage(client, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
    return;
  }
  // Written as four bytes, read back as its first two.
  unsigned char stored[4] = {0, 0, 0, 0};
  ULONG size = sizeof stored;
  if (PrfQueryProfileData(ini, kApp, "SigSort", stored, &size) && size >= 2)
    SigSort = static_cast<SHORT>(stored[0] | stored[1] << 8);
  else
    SigSort = 0;
  PrfCloseProfile(ini);
}

void WriteSort(HWND client) {
  HINI ini = PrfOpenProfile(WinQueryAnchorBlock(client), ProfilePath);
  if (!ini) {
    ShowMessage(client, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
    return;
  }
  const LONG value = SigSort.load();
  const unsigned char stored[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  PrfWriteProfileData(ini, kApp, "SigSort", const_cast<unsigned char*>(stored), sizeof stored);
  PrfCloseProfile(ini);
}

void SortCommand(HWND client, USHORT id) {
  SigSort = static_cast<SHORT>(id - CMD_SITESORT_FIRST);
  CheckSort(MenuOf(client), SigSort.load());
  WriteSort(client);
  SortSites(Child(client, kListContainer), SigSort.load());
}

// ---- The window ------------------------------------------------------------------------

void Create(HWND client) {
  ReadSort(client);
  CheckSort(MenuOf(client), SigSort.load());
  SitePointer(kSiteRecordIcon);
  CreateListChildren(client);
  WinRestoreWindowPos(kApp, "SigSiteWindowContPos", Child(client, kListContainer));
  WinRestoreWindowPos(kApp, "SigSiteWindowTextPos", Child(client, kListStatus));
}

void Close(HWND client) {
  if (SigSiteWindowState* state = SiteState(client)) {
    EndSiteLoad(state);
    WinSetWindowPtr(client, QWL_USER, nullptr);
    delete state;
  }
  WinStoreWindowPos(kApp, "SigSiteWindowPos", FrameOf(client));
  WinStoreWindowPos(kApp, "SigSiteWindowContPos", Child(client, kListContainer));
  WinStoreWindowPos(kApp, "SigSiteWindowTextPos", Child(client, kListStatus));
  ClearSites(Child(client, kListContainer));
  if (frameSlot) frameSlot->store(0);
  WinDestroyWindow(FrameOf(client));
}

SiteRecord* SelectedSite(HWND client) {
  auto* record = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(
      Child(client, kListContainer), CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
  if (!record || record == reinterpret_cast<PRECORDCORE>(-1)) return nullptr;
  return reinterpret_cast<SiteRecord*>(record);
}

void OpenSite(HWND client) {
  SiteRecord* record = SelectedSite(client);
  if (!record) {
    ShowMessage(client, MB_OK | MB_WARNING, "No URL is currently selected.");
    return;
  }
  char address[kSiteSize + 8];
  SiteAddress(record->site, address, sizeof address);
  OpenUrlInBrowser(client, address);
}

void CopySite(HWND client) {
  SiteRecord* record = SelectedSite(client);
  if (!record) {
    ShowMessage(client, MB_OK | MB_WARNING, "No URL is currently selected.");
    return;
  }
  if (auto copy = FindCompanionEntry(pellimar::CopyToClipboard, client)) copy(client, record->site);
}

void Refresh(HWND client) {
  SigSiteWindowState* state = SiteState(client);
  if (state && state->loadThread) {
    ShowMessage(client, MB_OK | MB_WARNING, "The Significant Site window is  currently loading.");
    return;
  }
  StartSiteLoad(client);
}

void ShowSitePopup(HWND client) {
  PopupItems items(3);
  const struct {
    USHORT id;
    const char* text;
  } commands[] = {{CMD_OPENURL, "~Open site in browser\tCtrl+O"},
                  {CMD_COPYURL, "~Copy site to clipboard\tCtrl+C"},
                  {CMD_REFRESH, "~Refresh window"}};
  for (size_t i = 0; i < 3; ++i) {
    items[i] = PopupItem{1, POPUP_COMMAND, commands[i].id, FALSE, FALSE, ""};
    CopyText(items[i].text, sizeof items[i].text, commands[i].text);
  }
  ShowPopupMenu(client, items);
}

void Command(HWND client, USHORT id) {
  if (id >= CMD_SITESORT_FIRST && id <= CMD_SITESORT_LAST) {
    SortCommand(client, id);
    return;
  }
  const HWND main = MainClientWindow.load();
  switch (id) {
    case CMD_ESCAPE:
      WinPostMsg(FrameOf(client), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
      break;
    case CMD_OPENURL:
      OpenSite(client);
      break;
    case CMD_COPYURL:
      CopySite(client);
      break;
    case CMD_HELP_CONTENTS:
      if (helpContents) helpContents();
      break;
    case CMD_HELP_SIGSITES:
      if (helpPanel) helpPanel(HELP_PANEL_SIGSITES);
      break;
    case CMD_REFRESH:
      Refresh(client);
      break;
    case CMD_WINDOW_JUMPLIST:
      if (main) WinSendMsg(main, WM_COMMAND, MPFROMSHORT(CMD_JUMPLIST), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      break;
    case CMD_WINDOW_FOLDERLIST:
      if (main) WinSendMsg(main, WM_COMMAND, MPFROMSHORT(CMD_FOLDERLIST), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      break;
    case CMD_WINDOW_TOOLBAR:
      if (main) WinSetFocus(HWND_DESKTOP, main);
      break;
    default:
      break;
  }
}

MRESULT ContainerNotice(HWND client, USHORT code, PVOID data) {
  const HWND container = Child(client, kListContainer);
  switch (code) {
    case CN_ENTER:
      WinPostMsg(client, WM_COMMAND, MPFROMSHORT(CMD_OPENURL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case CN_CONTEXTMENU: {
      auto* record = static_cast<PRECORDCORE>(data);
      if (!record) return 0;
      ClearListSelection(container);
      WinSendMsg(container, CM_SETRECORDEMPHASIS, MPFROMP(record), MPFROM2SHORT(TRUE, CRA_SELECTED));
      ShowSitePopup(client);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

void RegisterSigSiteResources() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    PmRegisterMenu(NULLHANDLE, SiteMenu());
    PmRegisterAccelTable(NULLHANDLE, SiteAccelerators());
    CopyPointerImage(206, kSigSiteResources);
    CopyPointerImage(206, kSiteRecordIcon);
  });
}

void SetSigSiteHelp(void (*showContents)(), void (*showPanel)(ULONG panel)) {
  helpContents = showContents;
  helpPanel = showPanel;
}

SigSiteWindowState* SiteState(HWND client) {
  return client ? static_cast<SigSiteWindowState*>(WinQueryWindowPtr(client, QWL_USER)) : nullptr;
}

HPOINTER SitePointer(ULONG id) {
  static std::mutex mutex;
  static HPOINTER icon = 0;
  std::lock_guard<std::mutex> lock(mutex);
  if (!icon && id == kSiteRecordIcon) icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
  return icon;
}

void SiteAddress(const char* site, char* address, size_t size) {
  if (StartsWithNoCase(site, "http"))
    CopyText(address, size, site);
  else
    std::snprintf(address, size, "http://%s", site);
}

HWND OpenSigSiteWindow(HWND, WindowSlot* slot) {
  frameSlot = slot;
  if (HWND frame = slot ? slot->load() : 0) {
    WinRestoreWindowPos(kApp, "SigSiteWindowPos", frame);
    EnsureWindowVisible(frame);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, frame);
    return frame;
  }
  RegisterSigSiteResources();
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, kClass, SigSiteWindowProc, CS_SIZEREDRAW, 10);
  ULONG flags = kFrameFlags;
  HWND client = 0;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, kTitle, 0, NULLHANDLE, kSigSiteResources, &client);
  if (!frame || !client) return 0;
  WinSetWindowPtr(client, QWL_USER, new SigSiteWindowState);
  if (slot) slot->store(frame);
  StartSiteLoad(client);
  WinRestoreWindowPos(kApp, "SigSiteWindowPos", frame);
  EnsureWindowVisible(frame);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
  return frame;
}

MRESULT EXPENTRY SigSiteWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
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
    case WM_COMMAND:
      Command(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kListContainer) return ContainerNotice(hwnd, SHORT2FROMMP(mp1), PVOIDFROMMP(mp2));
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
