#include "browser_drive.h"

#include <cstring>

#include "browser_find.h"
#include "browser_profile.h"
#include "deferred_load.h"
#include "message.h"
#include "pmwin.h"
#include "program_state.h"
#include "text.h"
#include "url_field.h"
#include "url_record.h"

namespace {

constexpr ULONG kUrlBlockSize = 300;
constexpr ULONG kMenuTextBlockSize = 100;
constexpr ULONG kSharedFlags = PAG_COMMIT | OBJ_GIVEABLE | OBJ_GETTABLE | OBJ_TILE | PAG_READ | PAG_WRITE | PAG_EXECUTE;

// Giveable shared memory for one call into the browser's process, freed when the
// call is done (also when the calling thread is ended meanwhile).
class SharedBlock {
 public:
  SharedBlock(ULONG size, PID pid) {
    if (DosAllocSharedMem(&memory_, nullptr, size, kSharedFlags) != NO_ERROR) {
      memory_ = nullptr;
      return;
    }
    std::memset(memory_, 0, size);
    DosGiveSharedMem(memory_, pid, PAG_READ | PAG_WRITE);
  }
  ~SharedBlock() {
    if (memory_) DosFreeMem(memory_);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;
  char* text() const { return static_cast<char*>(memory_); }
  explicit operator bool() const { return memory_ != nullptr; }

 private:
  PVOID memory_ = nullptr;
};

// The URL entry field once it is enabled: located (else the message), then looked
// at every 2 seconds while the browser keeps it disabled. 0 after a message.
HWND ReadyUrlField(HWND frame) {
  HWND field = FindUrlField(frame);
  if (!field) {
    ShowUrlFieldNotFound();
    return 0;
  }
  for (ULONG tries = 0; tries < kFieldEnableTries && !WinIsWindowEnabled(field); ++tries) DosSleep(kFieldEnableWait);
  if (!WinIsWindowEnabled(field)) {
    ShowError("The URL entry field in %s is not active.", BrowserShortName.load());
    return 0;
  }
  return field;
}

// The id of the first item of menu whose text begins with prefix, or -1.
LONG FindMenuItem(HWND menu, const char* prefix, char* textBlock) {
  size_t prefixLength = std::strlen(prefix);
  LONG count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  for (LONG position = 0; position < count; ++position) {
    SHORT id = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID)));
    if (id == MIT_ERROR) continue;
    std::memset(textBlock, 0, kMenuTextBlockSize);
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, kMenuTextBlockSize), MPFROMP(textBlock));
    textBlock[kMenuTextBlockSize - 1] = '\0';
    if (std::strncmp(textBlock, prefix, prefixLength) == 0) return static_cast<USHORT>(id);
  }
  return -1;
}

}  // namespace

ULONG LoadUrlIntoBrowser(HWND frame, const char* url) {
  if (!frame && BrowserStartThreadId != 0) {
    QueueUrlLoad(url);
    return 0;
  }
  HWND field = ReadyUrlField(frame);
  if (!field) return 0;
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(frame, &pid, &tid);

  // The block takes the whole URL (the field holds up to 800 characters), never
  // less than the 300 bytes the browser expects.
  size_t length = std::strlen(url);
  if (length > kUrlSize - 1) length = kUrlSize - 1;
  ULONG size = length + 1 > kUrlBlockSize ? static_cast<ULONG>(length + 1) : kUrlBlockSize;
  {
    SharedBlock block(size, pid);
    if (!block) {
      ShowError("Error allocating shared memory for use with %s.", BrowserShortName.load());
      return 0;
    }
    CopyText(block.text(), size, url, length);
    WinSetWindowText(field, block.text());
  }
  // Enter as a lone virtual key: KC_VIRTUALKEY | KC_LONEKEY, repeat 0, scan code
  // 0; VK_ENTER with character 0.
  WinSendMsg(field, WM_CHAR, MPFROMLONG(KC_VIRTUALKEY | KC_LONEKEY), MPFROM2SHORT(0, VK_ENTER));
  BringBrowserForward(frame);
  return 1;
}

ULONG ReloadBrowserPage(HWND frame) {
  if (!ReadyUrlField(frame)) return 1;
  if (BrowserInUse() == 0)
    PressBrowserMenuItem(frame, "~View", "~Reload");
  else
    PressBrowserMenuItem(frame, "~Navigate", "~Reload");
  BringBrowserForward(frame);
  return 1;
}

void PressBrowserMenuItem(HWND frame, const char* menuText, const char* itemText) {
  HWND menuBar = WinWindowFromID(frame, FID_MENU);
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(menuBar, &pid, &tid);

  SharedBlock textBlock(kMenuTextBlockSize, pid);
  if (!textBlock) return;
  LONG menuId = FindMenuItem(menuBar, menuText, textBlock.text());
  if (menuId < 0) return;

  SharedBlock itemBlock(sizeof(MENUITEM), pid);
  if (!itemBlock) return;
  auto* item = reinterpret_cast<PMENUITEM>(itemBlock.text());
  WinSendMsg(menuBar, MM_QUERYITEM, MPFROM2SHORT(menuId, FALSE), MPFROMP(item));
  if (!item->hwndSubMenu) return;
  LONG itemId = FindMenuItem(item->hwndSubMenu, itemText, textBlock.text());
  if (itemId >= 0) WinSendMsg(client, WM_COMMAND, MPFROMSHORT(itemId), MPVOID);
}

void BringBrowserForward(HWND frame) {
  if (frame) {
    SWP swp;
    std::memset(&swp, 0, sizeof swp);
    WinQueryWindowPos(frame, &swp);
    ULONG flags = SWP_SHOW | SWP_ZORDER;
    if (swp.fl & SWP_MINIMIZE) flags |= SWP_RESTORE;
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, flags);
  }

  SHORT corner = LoadSetting(ProgramSettings.LoadPostion);
  HWND client = MainClientWindow.load();
  if (corner < 1 || corner > 4 || !client) return;
  HWND toolbar = WinQueryWindow(client, QW_PARENT);
  SWP swp;
  std::memset(&swp, 0, sizeof swp);
  if (!WinQueryWindowPos(toolbar, &swp)) return;
  LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  LONG right = width - swp.cx;
  LONG top = height - swp.cy;
  LONG x = corner == 1 || corner == 3 ? 0 : right;
  LONG y = corner == 1 || corner == 2 ? top : 0;
  WinSetWindowPos(toolbar, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ZORDER);
}
