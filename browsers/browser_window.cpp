#include "browser_window.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "pmres.h"

namespace browser {

namespace {

// A page finished loading (the page waits in BrowserState::finished).
constexpr ULONG UM_PAGELOADED = WM_USER + 1;
constexpr USHORT kIdLabel = 1017;
constexpr LONG kBarHeight = 32;

struct BrowserState {
  const Layout* layout = nullptr;
  HWND frame = 0, client = 0, bar = 0, field = 0, label = 0, page = 0;
  PFNWP frameProc = nullptr, fieldProc = nullptr;
  std::unique_ptr<PageLoader> loader;
  std::string currentUrl;
  std::vector<std::pair<std::string, std::string>> bookmarks;  // title, address
  std::mutex finishedMutex;
  std::unique_ptr<Page> finished;
};

BrowserState& State() {
  static BrowserState state;
  return state;
}

void ShowPage(const Page& page) {
  BrowserState& s = State();
  if (s.layout->disableWhileLoading) WinEnableWindow(s.field, TRUE);
  // A halted load leaves the page shown before it.
  if (page.halted) return;
  if (page.loaded) {
    s.currentUrl = page.finalUrl;
    WinSetWindowText(s.field, page.finalUrl.c_str());
  }
  WinSetWindowText(s.frame, FrameTitle(*s.layout, page.title).c_str());
  WinSetWindowText(s.page, page.text.c_str());
}

void AddBookmark() {
  BrowserState& s = State();
  if (s.currentUrl.empty()) return;
  std::string title = WindowText(s.frame);
  HWND menu = WinWindowFromID(s.frame, FID_MENU);
  MENUITEM bookmarks{};
  if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(12, FALSE), MPFROMP(&bookmarks)) || !bookmarks.hwndSubMenu) return;
  USHORT id = static_cast<USHORT>(kCmdFirstBookmark + s.bookmarks.size());
  s.bookmarks.emplace_back(title, s.currentUrl);
  MENUITEM item{static_cast<SHORT>(MIT_END), MIS_TEXT, 0, id, 0, 0};
  std::string text = s.bookmarks.back().first.empty() ? s.currentUrl : s.bookmarks.back().first;
  WinSendMsg(bookmarks.hwndSubMenu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BrowserState& s = State();
  switch (msg) {
    case WM_CREATE:
      s.page = WinCreateWindow(hwnd, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_WORDWRAP | MLS_VSCROLL, 0, 0, 0, 0,
                               hwnd, HWND_TOP, kIdPageText, nullptr, nullptr);
      return 0;
    case WM_SIZE:
      WinSetWindowPos(s.page, 0, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), SWP_MOVE | SWP_SIZE);
      return 0;
    case WM_COMMAND: {
      USHORT cmd = SHORT1FROMMP(mp1);
      if (cmd == kCmdHalt) {
        s.loader->Halt();
      } else if (cmd == kCmdReload) {
        LoadAddress(s.currentUrl);
      } else if (cmd == kCmdAddBookmark) {
        AddBookmark();
      } else if (cmd >= kCmdFirstBookmark && cmd < kCmdFirstBookmark + s.bookmarks.size()) {
        LoadAddress(s.bookmarks[cmd - kCmdFirstBookmark].second);
      }
      return 0;
    }
    case UM_PAGELOADED: {
      std::unique_ptr<Page> page;
      {
        std::lock_guard<std::mutex> lock(s.finishedMutex);
        page = std::move(s.finished);
      }
      if (page) ShowPage(*page);
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY BarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BrowserState& s = State();
  switch (msg) {
    case WM_SIZE: {
      LONG cx = SHORT1FROMMP(mp2), cy = SHORT2FROMMP(mp2);
      WinSetWindowPos(s.label, 0, 6, 4, 70, cy - 8, SWP_MOVE | SWP_SIZE);
      WinSetWindowPos(s.field, 0, 80, 4, cx > 86 ? cx - 86 : 0, cy - 8, SWP_MOVE | SWP_SIZE);
      return 0;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Enter in the field loads what it holds.
MRESULT EXPENTRY FieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BrowserState& s = State();
  if (msg == WM_CHAR) {
    ULONG fs = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
      LoadAddress(WindowText(hwnd));
      return MRFROMLONG(TRUE);
    }
  }
  return s.fieldProc(hwnd, msg, mp1, mp2);
}

// The frame lays out its menu and client; the bar then takes the client's top.
MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BrowserState& s = State();
  MRESULT r = s.frameProc(hwnd, msg, mp1, mp2);
  if (msg == WM_SIZE && s.client && s.bar) {
    SWP c{};
    WinQueryWindowPos(s.client, &c);
    LONG bar = c.cy > kBarHeight ? kBarHeight : c.cy;
    WinSetWindowPos(s.bar, 0, c.x, c.y + c.cy - bar, c.cx, bar, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(s.client, 0, c.x, c.y, c.cx, c.cy - bar, SWP_MOVE | SWP_SIZE);
  }
  return r;
}

}  // namespace

std::string WindowText(HWND hwnd) {
  LONG len = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, len + 1, text.data());
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

HWND CreateBrowserWindow(HAB hab, const Layout& layout, const FetchOptions& options) {
  BrowserState& s = State();
  s.layout = &layout;
  s.loader = std::make_unique<PageLoader>(options);
  if (!WinRegisterClass(hab, "BrowserClient", ClientProc, CS_SIZEREDRAW, 0) ||
      !WinRegisterClass(hab, "BrowserUrlBar", BarProc, CS_SIZEREDRAW, 0)) {
    return 0;
  }
  PmMenuTemplate menu{1, {}};
  for (const MenuEntry& m : layout.menu) {
    PmMenuTemplateItem top{m.text, m.id, MIS_TEXT | MIS_SUBMENU, 0};
    for (const MenuEntry& i : m.items) top.submenu.push_back({i.text, i.id, MIS_TEXT, 0});
    menu.items.push_back(top);
  }
  PmRegisterMenu(NULLHANDLE, menu);

  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
  s.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "BrowserClient", layout.emptyTitle, WS_VISIBLE, NULLHANDLE, 1,
                               &s.client);
  if (!s.frame) return 0;
  s.bar = WinCreateWindow(s.frame, "BrowserUrlBar", "", WS_VISIBLE, 0, 0, 0, 0, s.frame, HWND_TOP, layout.barId,
                          nullptr, nullptr);
  s.label = WinCreateWindow(s.bar, WC_STATIC, "Location:", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 0, 0,
                            s.bar, HWND_TOP, kIdLabel, nullptr, nullptr);
  // Created last and on top: the field is the bar's topmost child.
  s.field = WinCreateWindow(s.bar, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 0, 0, 0, 0, s.bar,
                            HWND_TOP, layout.fieldId, nullptr, nullptr);
  if (!s.bar || !s.field) return 0;
  WinSendMsg(s.field, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
  // The menu bar is shown with the frame.
  WinShowWindow(WinWindowFromID(s.frame, FID_MENU), TRUE);
  s.fieldProc = WinSubclassWindow(s.field, FieldProc);
  s.frameProc = WinSubclassWindow(s.frame, FrameProc);
  WinSetWindowPos(s.frame, HWND_TOP, 60, 60, 760, 520, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  WinSetFocus(HWND_DESKTOP, s.field);
  return s.frame;
}

void LoadAddress(const std::string& url) {
  BrowserState& s = State();
  if (url.empty()) return;
  s.currentUrl = url;
  WinSetWindowText(s.field, url.c_str());
  if (s.layout->disableWhileLoading) WinEnableWindow(s.field, FALSE);
  HWND client = s.client;
  s.loader->Load(url, [client](const Page& page) {
    {
      std::lock_guard<std::mutex> lock(State().finishedMutex);
      State().finished = std::make_unique<Page>(page);
    }
    WinPostMsg(client, UM_PAGELOADED, MPVOID, MPVOID);
  });
}

}  // namespace browser
