#include "main_window.h"

#include "agent_commands.h"
#include "browser_drive.h"
#include "browser_find.h"
#include "command_line.h"
#include "converter_folder.h"
#include "deferred_load.h"
#include "folder_commands.h"
#include "help.h"
#include "korvessa.h"
#include "list_commands.h"
#include "list_load.h"
#include "list_window.h"
#include "page_info_window.h"
#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "quick_list.h"
#include "recorder.h"
#include "resource_ids.h"
#include "single_instance.h"
#include "site_totals.h"
#include "site_window.h"
#include "toolbar.h"
#include "url_monitor.h"
#include "window_placement.h"

WindowSlot ToolbarDialog{0};
WindowSlot JumpListFrame{0};
WindowSlot FolderListFrame{0};
WindowSlot NicknameListFrame{0};
WindowSlot SigSitesFrame{0};
WindowSlot AgentWindow{0};
WindowSlot UrlEditorWindow{0};
WindowSlot PageInfoWindow{0};

namespace {

const char kMainWindowClass[] = "MainWindow";

HWND FrameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }

// Agent mode ("ip" or "bp"), the folder command ("ci") or the browser companion.
void ChooseStartupMode(HWND hwnd) {
  if (OptionIp || OptionBp) {
    // The agent library checks the argument; an empty one is refused at once.
    if (!StartAgentMode(hwnd)) {
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      ExitCode = 5;
    }
    return;
  }
  if (OptionCi) {
    // The folder command window instead of the browser companion: no URL is
    // recorded during such a run.
    OpenFolderCommandWindow(hwnd);
    return;
  }
  // The browser companion: the monitor watches the browser, the visits of earlier
  // runs are totalled shortly after the start, and the web page information
  // window opens again when it was open at the last close.
  SetPageInfoSlot(&PageInfoWindow);
  StartUrlMonitor();
  StartSiteTotalling();
  if (PageInfoWasOpen == 1) OpenPageInfoWindow(hwnd, &PageInfoWindow);
}

// Ends a background thread of the program at once when it runs.
void EndThread(ThreadSlot& slot) {
  if (TID tid = slot.Query()) DosKillThread(tid);
}

// Sends WM_CLOSE to the client of a frame that must save its state before the end.
void CloseFrameClient(HWND frame) {
  if (frame) WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
}

// Set once the orderly close of this main window has run: a second close request
// (a second signal, Alt+F4 and a library's close request) finds the slots already
// cleared and would store them as closed.
bool closedOrderly;

void CloseOrderly(HWND hwnd) {
  if (closedOrderly) return;
  closedOrderly = true;
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  EndThread(BrowserStartThreadId);
  EndThread(DeferredLoadThreadId);
  EndThread(DeferredLoadDialogThreadId);
  EndThread(UrlMonitorThreadId);
  EndUrlLoadThread();
  EndThread(QuickListThreadId);
  EndThread(KorvessaThreadId);
  CloseFrameClient(JumpListFrame);
  CloseFrameClient(SigSitesFrame);
  CloseFrameClient(AgentWindow);
  CloseFrameClient(FolderListFrame);
  CloseFrameClient(NicknameListFrame);
  // Without the program's profile nothing is written: handle 0 names the user's
  // profile, which is not the place for this key.
  if (PageInfoWindow) {
    if (ini) PrfWriteProfileString(ini, "Lumivane", "ShowWebPageInfo", "1");
    WinSendMsg(PageInfoWindow, WM_CLOSE, MPVOID, MPVOID);
  } else if (ini) {
    PrfWriteProfileString(ini, "Lumivane", "ShowWebPageInfo", "0");
  }
  if (ini) PrfCloseProfile(ini);
  SaveWindowState();
  SaveFramePosition(FrameOf(hwnd));
  WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
}

void PaintMainWindow(HWND hwnd) {
  RECTL rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rect);
  WinQueryWindowRect(hwnd, &rect);
  WinFillRect(hps, &rect, CLR_PALEGRAY);
  WinEndPaint(hps);
}

}  // namespace

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      const HWND frame = FrameOf(hwnd);
      MainClientWindow = hwnd;
      closedOrderly = false;
      CreateHelp(frame);
      LoadWindowState();
      ApplyDisplayStyle(hwnd, DisplayStyle);
      ChooseStartupMode(hwnd);
      SubclassForToolbar(frame);
      return 0;
    }
    case WM_COMMAND:
      DispatchCommand(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case WM_PAINT:
      PaintMainWindow(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      DragToolbar(FrameOf(hwnd), HWND_DESKTOP);
      return 0;
    case WM_CLOSE:
      CloseOrderly(hwnd);
      return 0;
    case UM_LOADURL:
      if (const char* url = static_cast<const char*>(PVOIDFROMMP(mp1))) {
        BrowserFrame = FindBrowser(1, url);
        if (BrowserFrame) LoadUrlIntoBrowser(BrowserFrame, url);
      }
      return 0;
    case UM_SHOWBROWSER:
      BringBrowserForward(BrowserFrame);
      return 0;
    case UM_QUERYBROWSER:
      BrowserFrame = FindBrowser(1, "");
      return MRFROMLONG(BrowserFrame || BrowserStartThreadId.Query() ? 1 : 0);
    case UM_CLOSEWITHCODE:
      ExitCode = LONG(LONGFROMMP(mp1));
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void BringWindowForward(HWND hwnd) {
  WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, hwnd);
}

HWND CreateMainWindow(HAB hab) {
  RegisterPageInfoResources();
  SetPageInfoHelp(ShowHelpContents, ShowHelpPanel);
  RegisterListResources();
  SetListHelp(ShowHelpContents, ShowHelpPanel);
  RegisterSigSiteResources();
  SetSigSiteHelp(ShowHelpContents, ShowHelpPanel);
  SetJumpListSlot(&JumpListFrame);
  SetListWindowSlots(&AgentWindow, &NicknameListFrame, &FolderListFrame);
  SetConverterFolderListSlot(&FolderListFrame);
  // Each page the recorder appends to the jump list goes to its open window.
  SetJumpListRecordAdder([](const UrlRecord& record) { return AddJumpListRecord(record); });
  WinRegisterClass(hab, kMainWindowClass, MainWindowProc, CS_SIZEREDRAW, 10);
  ULONG flags = FCF_DLGBORDER | FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
  HWND client = NULLHANDLE;
  // The frame starts hidden and shows itself once the toolbar is built. It floats
  // above other windows, so the browser brought forward at each page never hides
  // it.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_TOPMOST, &flags, kMainWindowClass, kToolbarTitle, 0, NULLHANDLE,
                                  ID_MAINFRAME, &client);
  MainClientWindow = client;
  return frame;
}

void RunMessageLoop(HAB hab, HWND client) {
  QMSG qmsg;
  for (;;) {
    if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
      if (qmsg.hwnd == client) break;
      if (qmsg.hwnd == NULLHANDLE) {
        // The system's request to end: through the orderly close, which saves the
        // state and then quits with a WM_QUIT for the client.
        WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
        continue;
      }
      qmsg.msg = WM_CLOSE;  // only that window closes
    }
    WinDispatchMsg(hab, &qmsg);
  }
}
