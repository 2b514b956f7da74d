#include "page_info_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "current_page.h"
#include "page_info_request.h"
#include "page_title.h"
#include "pmprf.h"
#include "program_paths.h"
#include "resource_ids.h"
#include "settings.h"

// Posted by the worker's report: the result for request number mp1 is waiting.
#define UM_SHOWPAGEINFO (WM_USER + 363)

namespace {

constexpr const char* kApp = "Lumivane";

void (*helpContents)() = nullptr;
void (*helpPanel)(ULONG) = nullptr;

// The one window's state. The worker's report may run while the window thread
// starts the next request, so the waiting result is kept under a lock and tagged
// with the number of the request it belongs to.
struct WindowState {
  HWND dialog = 0;
  WindowSlot* slot = nullptr;
  HeadRequest settings{};
  PageInfoWork work;
  ULONG requestNumber = 0;  // of the current request, window thread only
  std::mutex mutex;
  ULONG resultNumber = 0;
  PageInfoResult result{};
};
WindowState windowState;

// On the worker thread, while the request is still current: keep the result and
// tell the window; a post never waits for the window's thread.
void ReportResult(void* context, const PageInfoResult& result) {
  const ULONG number = static_cast<ULONG>(reinterpret_cast<uintptr_t>(context));
  HWND dialog;
  {
    std::lock_guard<std::mutex> lock(windowState.mutex);
    windowState.result = result;
    windowState.resultNumber = number;
    dialog = windowState.dialog;
  }
  WinPostMsg(dialog, UM_SHOWPAGEINFO, MPFROMLONG(number), MPVOID);
}

void ShowResult(HWND dialog, ULONG number) {
  PageInfoResult result;
  {
    std::lock_guard<std::mutex> lock(windowState.mutex);
    if (number != windowState.resultNumber || number != windowState.requestNumber) return;
    result = windowState.result;
  }
  WinSetDlgItemText(dialog, kPageInfoAgeText, result.ageText);
  WinSetDlgItemText(dialog, kPageInfoHeaders, result.headerText);
  WinInvalidateRect(dialog, nullptr, TRUE);
}

void NewPageUrl(HWND dialog, const char* address) {
  char url[800];
  if (!AcceptPageUrl(address, url, sizeof url)) return;
  char title[sizeof url + 4];
  ShortenPageTitle(url, title, sizeof title);
  WinSetWindowText(dialog, title);
  WinSetDlgItemText(dialog, kPageInfoAgeText, "");
  WinSetDlgItemText(dialog, kPageInfoHeaders, "");
  // The running request is revoked before the number moves on, so a late report
  // can only carry the old number.
  StopPageInfoRequest(&windowState.work);
  const ULONG number = ++windowState.requestNumber;
  StartPageInfoRequest(&windowState.work, url, windowState.settings, ReportResult,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(number)));
}

ULONG DetailsChecked(HWND dialog) {
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, kPageInfoDetails, BM_QUERYCHECK, MPVOID, MPVOID));
}

// "Details" on: the dialog grows by the header field's height; off: it shrinks.
void ToggleDetails(HWND dialog) {
  const HWND check = WinWindowFromID(dialog, kPageInfoDetails);
  const HWND age = WinWindowFromID(dialog, kPageInfoAgeText);
  const HWND headers = WinWindowFromID(dialog, kPageInfoHeaders);
  SWP frame, box, text, field;
  WinQueryWindowPos(dialog, &frame);
  WinQueryWindowPos(check, &box);
  WinQueryWindowPos(age, &text);
  WinQueryWindowPos(headers, &field);
  const bool on = DetailsChecked(dialog) != 0;
  LONG cx = frame.cx, cy = frame.cy, shift = 0;
  if (on && frame.cy < field.cy) {
    cy = frame.cy + field.cy;
    cx = 2 * field.x + field.cx;
    shift = field.cy;
  } else if (!on && frame.cy > field.cy) {
    cy = frame.cy - field.cy;
    cx = box.x + box.cx + 2 * field.x;
    shift = -field.cy;
  }
  if (cx <= 0 || cy <= 0) return;
  // The top edge stays where it was.
  WinSetWindowPos(dialog, HWND_TOP, frame.x, frame.y + frame.cy - cy, cx, cy, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(check, HWND_TOP, box.x, box.y + shift, 0, 0, SWP_MOVE | SWP_ZORDER);
  WinSetWindowPos(age, HWND_TOP, text.x, text.y + shift, 0, 0, SWP_MOVE | SWP_ZORDER);
  WinShowWindow(headers, on);
}

void StorePositions(HWND dialog) {
  WinStoreWindowPos(kApp, "WebPageInfoWindowPos", dialog);
  WinStoreWindowPos(kApp, "WebPageDetailPos", WinWindowFromID(dialog, kPageInfoDetails));
  WinStoreWindowPos(kApp, "WebPageDatePos", WinWindowFromID(dialog, kPageInfoAgeText));
  WinStoreWindowPos(kApp, "WebPageInfoPos", WinWindowFromID(dialog, kPageInfoHeaders));
}

void RestorePositions(HWND dialog) {
  WinRestoreWindowPos(kApp, "WebPageInfoWindowPos", dialog);
  WinRestoreWindowPos(kApp, "WebPageDetailPos", WinWindowFromID(dialog, kPageInfoDetails));
  WinRestoreWindowPos(kApp, "WebPageDatePos", WinWindowFromID(dialog, kPageInfoAgeText));
  WinRestoreWindowPos(kApp, "WebPageInfoPos", WinWindowFromID(dialog, kPageInfoHeaders));
}

void InitDialog(HWND dialog) {
  const HAB hab = WinQueryAnchorBlock(dialog);
  WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, kPageInfoDialog), dialog);
  const HWND age = WinWindowFromID(dialog, kPageInfoAgeText);
  static const char kFont[] = "8.Helv";
  WinSetPresParam(age, PP_FONTNAMESIZE, sizeof kFont, const_cast<char*>(kFont));
  WinSetWindowText(age, "");
  RestorePositions(dialog);
  char detail[16] = "1";
  if (HINI ini = PrfOpenProfile(hab, ProfilePath)) {
    PrfQueryProfileString(ini, kApp, "ShowWebPageDetail", "1", detail, sizeof detail);
    PrfCloseProfile(ini);
  }
  if (std::atoi(detail) != 0)
    WinSendDlgItemMsg(dialog, kPageInfoDetails, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  else
    WinShowWindow(WinWindowFromID(dialog, kPageInfoHeaders), FALSE);
}

void CloseDialog(HWND dialog) {
  StorePositions(dialog);
  StopPageInfoRequest(&windowState.work);
  char detail[16];
  std::snprintf(detail, sizeof detail, "%lu", static_cast<unsigned long>(DetailsChecked(dialog)));
  if (HINI ini = PrfOpenProfile(WinQueryAnchorBlock(dialog), ProfilePath)) {
    PrfWriteProfileString(ini, kApp, "ShowWebPageDetail", detail);
    PrfCloseProfile(ini);
  }
  {
    std::lock_guard<std::mutex> lock(windowState.mutex);
    windowState.dialog = 0;
  }
  if (windowState.slot) windowState.slot->store(0);
  WinDismissDlg(dialog, 1);
  WinDestroyWindow(dialog);
}

MRESULT EXPENTRY PageInfoDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitDialog(dialog);
      return MRFROMLONG(FALSE);
    case UM_NEWPAGEURL:
      NewPageUrl(dialog, static_cast<const char*>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_SHOWPAGEINFO:
      ShowResult(dialog, LONGFROMMP(mp1));
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kPageInfoDetails &&
          (SHORT2FROMMP(mp1) == BN_CLICKED || SHORT2FROMMP(mp1) == BN_DBLCLICKED))
        ToggleDetails(dialog);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case CMD_ESCAPE:
        case CMD_EXIT:
          WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
          break;
        case CMD_HELP_CONTENTS:
          if (helpContents) helpContents();
          break;
        case CMD_HELP_PAGEINFO:
          if (helpPanel) helpPanel(HELP_PANEL_PAGEINFO);
          break;
      }
      return 0;
    case WM_CLOSE:
      CloseDialog(dialog);
      return 0;
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

}  // namespace

void SetPageInfoHelp(void (*showContents)(), void (*showPanel)(ULONG panel)) {
  helpContents = showContents;
  helpPanel = showPanel;
}

HWND OpenPageInfoWindow(HWND owner, WindowSlot* slot) {
  RegisterPageInfoResources();
  HeadRequest& settings = windowState.settings;
  settings = HeadRequest{};
  settings.proxyServer = ProgramSettings.ProxyServer;
  settings.proxyPort = ProgramSettings.ProxyPort;
  settings.proxyIgnore = ProgramSettings.ProxyIgnore;
  settings.proxyEnabled = ProgramSettings.ProxyEnabled;
  const HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, PageInfoDlgProc, NULLHANDLE, kPageInfoDialog, nullptr);
  if (!dialog) return 0;
  settings.ownerWindow = dialog;
  {
    std::lock_guard<std::mutex> lock(windowState.mutex);
    windowState.dialog = dialog;
  }
  windowState.slot = slot;
  if (slot) slot->store(dialog);
  const UrlTexts page = GetCurrentPage();
  if (page.url[0] != '\0') WinSendMsg(dialog, UM_NEWPAGEURL, MPFROMP(page.url), MPVOID);
  WinShowWindow(dialog, TRUE);
  return dialog;
}
