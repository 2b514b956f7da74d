// pmdemo: a frame with a menu bar, a dialog with each control the program uses, a
// product information dialog, a popup menu and a message box.
//   pmdemo              runs the demo
//   pmdemo --shots DIR  saves frame.png, dialog.png, product.png, popup.png,
//                       msgbox.png, container.png and notebook.png into DIR and ends
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_container.h"
#include "pmgpi.h"
#include "pmres.h"
#include "pmwin.h"

namespace {

enum : USHORT {
  kResources = 100,
  kControlsDialog = 200,
  kProductDialog = 390,
  kCmdDialog = 301,
  kCmdProduct = 296,
  kCmdExit = 210,
  kCmdBox = 302,
  kCmdRecord = 208,
};

bool recording = true;

void RegisterResources() {
  PmRegisterMenu(0, PmMenuTemplate{kResources,
                                   {{"~File", 1, MIS_TEXT, 0,
                                     {{"~Controls dialog...\tCtrl+D", kCmdDialog, MIS_TEXT, 0},
                                      {"~Message box...", kCmdBox, MIS_TEXT, 0},
                                      {"", 261, MIS_SEPARATOR, 0},
                                      {"E~xit\tAlt+F4", kCmdExit, MIS_TEXT, 0}}},
                                    {"~Help", 2, MIS_TEXT, 0, {{"~Product information\tF1", kCmdProduct, MIS_TEXT, 0}}}}});
  PmRegisterAccelTable(0, PmAccelTemplate{kResources,
                                          {{AF_CHAR | AF_CONTROL, 'D', kCmdDialog},
                                           {AF_CHAR | AF_CONTROL, 'd', kCmdDialog},
                                           {AF_VIRTUALKEY, VK_F1, kCmdProduct},
                                           {AF_VIRTUALKEY | AF_ALT, VK_F4, kCmdExit}}});

  PmDlgTemplate controls{kControlsDialog, "Load a new URL", 40, 40, 236, 158,
                         WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {}};
  controls.items = {
      {WC_STATIC, "Current URL in browser", 101, 8, 140, 120, 8, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
      {WC_ENTRYFIELD, "http://www.example.org/index.html", 341, 10, 128, 216, 10,
       WS_VISIBLE | ES_MARGIN | ES_READONLY | ES_AUTOSCROLL},
      {WC_STATIC, "URL to load", 102, 8, 112, 120, 8, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
      {WC_ENTRYFIELD, "http://www.", 342, 10, 100, 216, 10, WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL},
      {WC_BUTTON, "Enter a ~nickname", 431, 8, 84, 100, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
      {WC_STATIC, "Display style", 110, 120, 58, 106, 36, WS_VISIBLE | SS_GROUPBOX},
      {WC_BUTTON, "~Horizontal", 111, 126, 74, 90, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
      {WC_BUTTON, "~Vertical", 112, 126, 62, 90, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {WC_MLE, "HTTP/1.0 200 OK\r\nServer: demo\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n", 543, 8, 30,
       106, 48, WS_VISIBLE | MLS_BORDER | MLS_READONLY | MLS_VSCROLL | MLS_WORDWRAP},
      {WC_STATIC, "Right", 120, 120, 44, 48, 8, WS_VISIBLE | SS_TEXT | DT_RIGHT},
      {WC_STATIC, "Centre", 121, 172, 44, 54, 8, WS_VISIBLE | SS_TEXT | DT_CENTER},
      {WC_STATIC, "#1", 122, 120, 28, 20, 16, WS_VISIBLE | SS_ICON},
      {WC_BUTTON, "", 206, 146, 26, 23, 18, WS_VISIBLE | BS_PUSHBUTTON | BS_ICON | BS_NOBORDER | BS_NOPOINTERFOCUS},
      {WC_BUTTON, "~Load", 207, 8, 6, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
      {WC_BUTTON, "~Reload", 343, 64, 6, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
      {WC_BUTTON, "Cancel", DID_CANCEL, 176, 6, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
  };
  PmRegisterDialog(0, controls);

  PmDlgTemplate product{kProductDialog, "Product Information", 60, 60, 150, 50,
                        WS_VISIBLE | WS_SAVEBITS, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {}};
  product.pres.background = 0x000080;
  product.pres.foreground = 0xFFFFFF;
  product.pres.border = 0x0000FF;
  PmDlgItem name{WC_STATIC, "Quorrin Lumivane", 391, 0, 24, 150, 20, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER};
  name.pres = {"24.Helvetica Bold", 0xFFFFFF, 0x000080};
  PmDlgItem version{WC_STATIC, "", 392, 0, 8, 150, 12, WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER};
  version.pres = {"12.Helvetica Bold", 0x008000, 0x000080};
  product.items = {name, version};
  PmRegisterDialog(0, product);
}

MRESULT EXPENTRY ProductProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinSetDlgItemText(hwnd, 392, "Version 2.0");
    return MRFROMLONG(FALSE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ControlsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      WinSendDlgItemMsg(hwnd, 342, EM_SETTEXTLIMIT, MPFROMSHORT(150), MPVOID);
      WinSendDlgItemMsg(hwnd, 111, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
      HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, FALSE);
      WinSendDlgItemMsg(hwnd, 122, SM_SETHANDLE, MPFROMLONG(icon), MPVOID);
      // The icon button gets its image the way the toolbar builds its buttons.
      HWND old = WinWindowFromID(hwnd, 206);
      SWP swp;
      WinQueryWindowPos(old, &swp);
      WinDestroyWindow(old);
      BTNCDATA cd{sizeof(BTNCDATA), 0, 0, WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, FALSE)};
      WinCreateWindow(hwnd, WC_BUTTON, "", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_ICON | BS_NOBORDER | BS_NOPOINTERFOCUS,
                      swp.x, swp.y, swp.cx, swp.cy, hwnd, HWND_TOP, 206, &cd, nullptr);
      return MRFROMLONG(FALSE);
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == 431 && SHORT2FROMMP(mp1) == BN_CLICKED) {
        bool nick = LONGFROMMR(WinSendDlgItemMsg(hwnd, 431, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
        WinSetDlgItemText(hwnd, 342, nick ? "" : "http://www.");
      }
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == 207) {
        char url[151];
        WinQueryDlgItemText(hwnd, 342, sizeof(url), url);
        WinMessageBox(HWND_DESKTOP, hwnd, url, "Load", 0, MB_OK | MB_INFORMATION);
        return 0;
      }
      if (SHORT1FROMMP(mp1) == 206) return 0;
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

HWND BuildPopup(HWND owner) {
  HWND menu = WinCreateWindow(owner, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, 152, nullptr, nullptr);
  HWND open = WinCreateWindow(owner, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, 250, nullptr, nullptr);
  auto add = [](HWND m, USHORT id, USHORT style, const char* text, HWND sub = 0, USHORT attr = 0) {
    MENUITEM mi{static_cast<SHORT>(MIT_END), style, attr, id, sub, 0};
    WinSendMsg(m, MM_INSERTITEM, &mi, MPFROMP(text));
  };
  add(open, 202, MIS_TEXT, "~Jump list...\tCtrl+J");
  add(open, 252, MIS_TEXT, "W~eb page info...\tCtrl+E");
  add(menu, 250, MIS_SUBMENU, "~Open", open);
  add(menu, 203, MIS_TEXT, "~Bookmark current document\tCtrl+B");
  add(menu, 261, MIS_SEPARATOR, nullptr);
  add(menu, kCmdRecord, MIS_TEXT, "~Record URLs in log\tCtrl+R", 0, recording ? MIA_CHECKED : 0);
  add(menu, kCmdDialog, MIS_TEXT, "~Controls dialog...\tCtrl+D");
  add(menu, 261, MIS_SEPARATOR, nullptr);
  add(menu, kCmdExit, MIS_TEXT, "E~xit\tAlt+F4");
  return menu;
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      WinFillRect(hps, &r, CLR_PALEGRAY);
      GpiSetColor(hps, CLR_DARKBLUE);
      POINTL at{12, r.yTop - 24};
      const char* line1 = "Right-click: the popup menu.";
      GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(line1)), const_cast<PCH>(line1));
      at.y -= 20;
      const char* line2 = "Ctrl+D: the dialog.  F1: about.";
      GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(line2)), const_cast<PCH>(line2));
      WinEndPaint(hps);
      return 0;
    }
    case WM_BUTTON2CLICK: {
      HWND menu = BuildPopup(hwnd);
      WinPopupMenu(hwnd, hwnd, menu, SHORT1FROMMP(mp1) + 8, SHORT2FROMMP(mp1), 0,
                   PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD);
      WinDestroyWindow(menu);
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kCmdDialog: WinDlgBox(HWND_DESKTOP, hwnd, ControlsProc, 0, kControlsDialog, nullptr); break;
        case kCmdProduct: WinDlgBox(HWND_DESKTOP, hwnd, ProductProc, 0, kProductDialog, nullptr); break;
        case kCmdRecord: recording = !recording; break;
        case kCmdBox:
          WinMessageBox(HWND_DESKTOP, hwnd, "Create a Lumivane folder from the items found in your quick list?", "",
                        0, MB_OKCANCEL | MB_QUERY);
          break;
        case kCmdExit: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
        default: break;
      }
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND CreateMainFrame(HAB hab, HWND* client) {
  WinRegisterClass(hab, "DemoClient", ClientProc, CS_SIZEREDRAW, 8);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST | FCF_ACCELTABLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "DemoClient", "Window layer demo", 0, 0, kResources, client);
  if (frame) WinSetWindowPos(frame, HWND_TOP, 80, 200, 460, 260, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return frame;
}

int SaveShots(HAB hab, const std::string& dir) {
  HWND client = 0;
  HWND frame = CreateMainFrame(hab, &client);
  if (!frame) return 1;
  int failures = 0;
  auto save = [&](bool ok, const char* name) {
    if (!ok) {
      std::fprintf(stderr, "pmdemo: could not save %s\n", name);
      ++failures;
    }
  };
  save(PmSaveWindowImage(frame, (dir + "/frame.png").c_str()), "frame.png");
  HWND dlg = WinLoadDlg(HWND_DESKTOP, client, ControlsProc, 0, kControlsDialog, nullptr);
  save(dlg && PmSaveWindowImage(dlg, (dir + "/dialog.png").c_str()), "dialog.png");
  HWND product = WinLoadDlg(HWND_DESKTOP, client, ProductProc, 0, kProductDialog, nullptr);
  save(product && PmSaveWindowImage(product, (dir + "/product.png").c_str()), "product.png");
  HWND popup = BuildPopup(client);
  save(PmSavePopupMenuImage(popup, (dir + "/popup.png").c_str()), "popup.png");
  save(PmSaveMessageBoxImage(client, "Create a Lumivane folder from the items found in your quick list?", "",
                             MB_OKCANCEL | MB_QUERY, (dir + "/msgbox.png").c_str()),
       "msgbox.png");
  HWND list = DemoOpenContainerWindow(hab);
  save(list && PmSaveWindowImage(list, (dir + "/container.png").c_str()), "container.png");
  HWND book = DemoOpenNotebookWindow(hab);
  save(book && PmSaveWindowImage(book, (dir + "/notebook.png").c_str()), "notebook.png");
  if (list) WinDestroyWindow(list);
  if (book) WinDestroyWindow(book);
  WinDestroyWindow(frame);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  RegisterResources();
  int rc = 0;
  if (argc == 3 && std::strcmp(argv[1], "--shots") == 0) {
    rc = SaveShots(hab, argv[2]);
  } else {
    HWND client = 0;
    HWND frame = CreateMainFrame(hab, &client);
    if (!frame) return 1;
    DemoOpenContainerWindow(hab);
    DemoOpenNotebookWindow(hab);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyWindow(frame);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return rc;
}
