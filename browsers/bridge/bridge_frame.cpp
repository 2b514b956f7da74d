#include "bridge_frame.h"

#include <cctype>
#include <utility>

#include "browser_window.h"
#include "pmres.h"

namespace bridge {

namespace {

// The session's state waits in pending_ for the main thread.
constexpr ULONG UM_TABCHANGED = WM_USER + 1;
constexpr LONG kBarHeight = 32;

BridgeFrame* theFrame = nullptr;

// The layout's menus, with only the items that the bridge carries out.
PmMenuTemplate BridgeMenu(const browser::Layout& layout) {
  PmMenuTemplate menu{1, {}};
  for (const browser::MenuEntry& m : layout.menu) {
    PmMenuTemplateItem top{m.text, m.id, MIS_TEXT | MIS_SUBMENU, 0};
    for (const browser::MenuEntry& i : m.items)
      if (i.id == browser::kCmdHalt || i.id == browser::kCmdReload) top.submenu.push_back({i.text, i.id, MIS_TEXT, 0});
    if (!top.submenu.empty()) menu.items.push_back(top);
  }
  return menu;
}

}  // namespace

std::string AddressToOpen(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  std::string address = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7f) return std::string();
  // A scheme is letters, digits, "+", "-" and "." after a first letter, then ":".
  size_t colon = address.find(':');
  bool scheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(address[0]));
  for (size_t i = 1; scheme && i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  // "host:port/path" has a number after its colon, not a scheme's "//" or name.
  if (scheme && colon + 1 < address.size() && std::isdigit(static_cast<unsigned char>(address[colon + 1])))
    scheme = false;
  return scheme ? address : "http://" + address;
}

bool IsBrowserOwnPage(const std::string& url) {
  for (const char* scheme : {"about:", "chrome:", "chrome-untrusted:", "chrome-search:", "devtools:"})
    if (url.rfind(scheme, 0) == 0) return true;
  return false;
}

std::string BridgeFrameTitle(const std::string& family, const browser::Layout& layout, const std::string& pageTitle) {
  if (pageTitle.empty()) return family;
  // The Navigator's title reads the page title between brackets, WebExplorer's
  // after the delimiter.
  return std::string(layout.barId == browser::NetscapeLayout().barId ? family + " - [" + pageTitle + "]"
                                                                      : family + " - " + pageTitle);
}

BridgeFrame::BridgeFrame(std::string family, const browser::Layout& layout)
    : family_(std::move(family)), layout_(layout) {}

BridgeFrame::~BridgeFrame() {
  if (frame_) WinDestroyWindow(frame_);
  if (theFrame == this) theFrame = nullptr;
}

bool BridgeFrame::Create(HAB hab, BrowserSession& session) {
  session_ = &session;
  theFrame = this;
  if (!WinRegisterClass(hab, "BridgeClient", ClientProc, 0, 0) ||
      !WinRegisterClass(hab, "BridgeUrlBar", WinDefWindowProc, 0, 0)) {
    return false;
  }
  PmRegisterMenu(NULLHANDLE, BridgeMenu(layout_));
  // Not visible: the frame stands for the browser's own window.
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_TASKLIST;
  frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "BridgeClient", family_.c_str(), 0, NULLHANDLE, 1, &client_);
  if (!frame_) return false;
  bar_ = WinCreateWindow(frame_, "BridgeUrlBar", "", WS_VISIBLE, 0, 0, 400, kBarHeight, frame_, HWND_TOP,
                         layout_.barId, nullptr, nullptr);
  // The field is the bar's only, so topmost, child.
  field_ = bar_ ? WinCreateWindow(bar_, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 4, 4, 392,
                                  kBarHeight - 8, bar_, HWND_TOP, layout_.fieldId, nullptr, nullptr)
                : 0;
  if (!field_) return false;
  WinSendMsg(field_, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
  fieldProc_ = WinSubclassWindow(field_, FieldProc);
  frameProc_ = WinSubclassWindow(frame_, FrameProc);
  return true;
}

void BridgeFrame::ActiveTabChanged(const TabState& state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_ = state;
  }
  WinPostMsg(client_, UM_TABCHANGED, MPVOID, MPVOID);
}

void BridgeFrame::BrowserClosed() { WinPostMsg(client_, WM_QUIT, MPVOID, MPVOID); }

// The field follows the tab's address at once; the title changes only once the
// page has loaded, so that the monitor never takes the address the browser shows
// as a title while the page's own title is still on its way.
void BridgeFrame::ShowTab() {
  TabState state;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state = pending_;
  }
  // The browser's own pages (a new tab, its settings) are no pages to record.
  if (IsBrowserOwnPage(state.url)) state.title.clear();
  // An address put into the field and not yet entered stays: Lumivane sets the
  // text and presses Enter in two steps, and the browser may speak in between.
  const bool entering = browser::WindowText(field_) != shown_.url;
  if (state.url != shown_.url && !entering) WinSetWindowText(field_, state.url.c_str());
  if (entering) state.url = shown_.url;
  if (!state.loading && state.title != shown_.title)
    WinSetWindowText(frame_, BridgeFrameTitle(family_, layout_, state.title).c_str());
  if (layout_.disableWhileLoading && state.loading != shown_.loading) WinEnableWindow(field_, !state.loading);
  if (state.loading) state.title = shown_.title;
  shown_ = state;
}

MRESULT EXPENTRY BridgeFrame::ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BridgeFrame* self = theFrame;
  if (!self || !self->session_) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case UM_TABCHANGED:
      self->ShowTab();
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == browser::kCmdReload) self->session_->Reload();
      if (SHORT1FROMMP(mp1) == browser::kCmdHalt) self->session_->Stop();
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Whatever would show or raise the frame raises the browser instead.
MRESULT EXPENTRY BridgeFrame::FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BridgeFrame* self = theFrame;
  if (!self) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_ADJUSTWINDOWPOS) {
    auto* swp = static_cast<PSWP>(PVOIDFROMMP(mp1));
    constexpr ULONG kForward = SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | SWP_RESTORE;
    if ((swp->fl & kForward) && self->session_) self->session_->Activate();
    swp->fl &= ~(kForward | SWP_MINIMIZE | SWP_MAXIMIZE);
  }
  return self->frameProc_(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY BridgeFrame::FieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BridgeFrame* self = theFrame;
  if (!self) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_CHAR && self->session_) {
    ULONG fs = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
      const std::string text = browser::WindowText(hwnd);
      // The field follows the tab again from here.
      self->shown_.url = text;
      std::string address = AddressToOpen(text);
      if (!address.empty()) self->session_->Navigate(address);
      return MRFROMLONG(TRUE);
    }
  }
  return self->fieldProc_(hwnd, msg, mp1, mp2);
}

}  // namespace bridge
