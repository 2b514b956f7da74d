#include "toolbar.h"

#include <cstdio>
#include <map>

#include "files.h"
#include "main_window.h"
#include "menus.h"
#include "placement.h"
#include "program_paths.h"
#include "resource_ids.h"
#include "settings.h"
#include "toolbar_text.h"
#include "window_placement.h"

namespace {

const char kIconList[] = "myicons";  // in the directory the program started in
constexpr size_t kIconPathSize = 500;

// The icon each button shows, released when the button is built again. An icon
// from a file was loaded shared; a built-in one was made for the button.
struct ButtonIcon {
  HPOINTER icon;
  bool fromFile;
};
std::map<ULONG, ButtonIcon> buttonIcons;

void ReleaseButtonIcon(ULONG id) {
  auto it = buttonIcons.find(id);
  if (it == buttonIcons.end()) return;
  if (it->second.fromFile)
    WinFreeFileIcon(it->second.icon);
  else
    WinDestroyPointer(it->second.icon);
  buttonIcons.erase(it);
}

HPOINTER LoadIconFile(PCSZ path, bool* fromFile) {
  HPOINTER icon = WinLoadFileIcon(path, FALSE);
  if (icon) *fromFile = true;
  return icon;
}

HPOINTER FindToolbarIcon(ULONG id, bool* fromFile) {
  *fromFile = false;
  const SHORT browser = BrowserInUse();
  if (PCSZ name = ToolbarIconName(id, browser)) {
    // The browser search may have changed the current directory since the start.
    CHAR list[kStartDirectorySize + sizeof kIconList + 1];
    if (StartDirectory[0])
      std::snprintf(list, sizeof list, "%s/%s", StartDirectory, kIconList);
    else
      std::snprintf(list, sizeof list, "%s", kIconList);
    CHAR path[kIconPathSize];
    if (FindListedIconFile(list, name, path, sizeof path))
      if (HPOINTER icon = LoadIconFile(path, fromFile)) return icon;
  }
  if (id == CMD_SHOWBROWSER) {
    CHAR path[kProgramPathSize + 16];
    BrowserIconPath(ProgramDir, browser, path, sizeof path);
    if (FileReadable(path))
      if (HPOINTER icon = LoadIconFile(path, fromFile)) return icon;
  }
  // The built-in icon of the button itself; for the browser button that is the
  // globe, the image drawn for it.
  return WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
}

bool Vertical() { return DisplayStyle == DISPLAY_VERTICAL; }

// Replaces the template control `id` with an icon button at the same place.
HWND BuildButton(HWND dialog, ULONG id) {
  HWND old = WinWindowFromID(dialog, id);
  SWP swp{};
  WinQueryWindowPos(old, &swp);
  if (ProgramSettings.ToolBarDesc == 0 && !Vertical()) swp.y = 2;
  WinDestroyWindow(old);
  ReleaseButtonIcon(id);
  bool fromFile = false;
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, FindToolbarIcon(id, &fromFile)};
  if (data.hImage) buttonIcons[id] = ButtonIcon{data.hImage, fromFile};
  HWND button = WinCreateWindow(dialog, WC_BUTTON, "",
                                WS_VISIBLE | WS_TABSTOP | BS_ICON | BS_NOPOINTERFOCUS | BS_NOBORDER, swp.x, swp.y,
                                swp.cx, swp.cy, dialog, HWND_TOP, id, &data, nullptr);
  if (button) SubclassForToolbar(button);
  return button;
}

HWND FrameOfDialog(HWND dialog) { return WinQueryWindow(WinQueryWindow(dialog, QW_PARENT), QW_PARENT); }

}  // namespace

HPOINTER ToolbarIcon(ULONG id) {
  bool fromFile = false;
  return FindToolbarIcon(id, &fromFile);
}

void BuildToolbar(HWND dialog) {
  HWND last = NULLHANDLE;
  for (ULONG id = CMD_POPUPMENU; id <= CMD_LOADURL; ++id) last = BuildButton(dialog, id);

  HWND strip = WinWindowFromID(dialog, IDC_DESCSTRIP);
  if (ProgramSettings.ToolBarDesc == 1) {
    SWP swp{};
    WinQueryWindowPos(strip, &swp);
    WinDestroyWindow(strip);
    RegisterTextBoxClass(WinQueryAnchorBlock(dialog));
    HWND box = WinCreateWindow(dialog, WC_TEXTBOX, "", WS_VISIBLE | WS_TABSTOP, swp.x, swp.y, swp.cx, swp.cy, dialog,
                               HWND_TOP, IDC_DESCSTRIP, nullptr, nullptr);
    WinSendMsg(box, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(swp.cx, swp.cy));
    return;
  }
  WinDestroyWindow(strip);
  SWP button{};
  WinQueryWindowPos(last, &button);
  SWP size{};
  WinQueryWindowPos(dialog, &size);
  if (Vertical())
    size.cx = button.cx + 10;
  else
    size.cy = button.cy + 8;
  WinSetWindowPos(dialog, NULLHANDLE, 0, 0, size.cx, size.cy, SWP_SIZE);
}

void RebuildBrowserButton(HWND dialog) { BuildButton(dialog, CMD_SHOWBROWSER); }

void ShowDescription(ULONG id) {
  CHAR text[STRIP_TEXT_SIZE];
  FormatStripText(id, BrowserShortName, text);
  WinSetWindowText(WinWindowFromID(ToolbarDialog, IDC_DESCSTRIP), text);
}

void SubclassForToolbar(HWND hwnd) {
  PFNWP previous = WinSubclassWindow(hwnd, ToolbarSubclassProc);
  WinSetWindowPtr(hwnd, QWL_USER, reinterpret_cast<PVOID>(previous));
}

MRESULT ToolbarSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (msg == WM_BUTTON2CLICK && id == CMD_SHOWBROWSER) ShowSwitchMenu(WinQueryWindow(hwnd, QW_PARENT));
  if ((msg == WM_MOUSEMOVE || msg == WM_CONTROLPOINTER) && ProgramSettings.ToolBarDesc == 1) ShowDescription(id);
  PFNWP previous = reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWL_USER));
  return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT ToolbarDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      const HAB hab = WinQueryAnchorBlock(hwnd);
      WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, ID_MAINFRAME), hwnd);
      WinSetDlgItemText(hwnd, IDC_DESCSTRIP, "");
      BuildToolbar(hwnd);
      return 0;
    }
    case WM_BUTTON1DOWN:
      DragToolbar(FrameOfDialog(hwnd), HWND_DESKTOP);
      return 0;
    case WM_COMMAND:
      // Every command, Esc's DID_CANCEL too, goes to the main window.
      WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_COMMAND, mp1, mp2);
      return 0;
    case WM_DESTROY: {
      const HAB hab = WinQueryAnchorBlock(hwnd);
      if (HACCEL table = WinQueryAccelTable(hab, hwnd)) {
        WinSetAccelTable(hab, NULLHANDLE, hwnd);
        WinDestroyAccelTable(table);
      }
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
