#include "alt_location.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "alt_location_dialog.h"
#include "message.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"

namespace {

constexpr LONG kWindowTextSize = 200;  // up to 199 characters of each window's text

// The request of the dialog that is open now. The search thread reaches the
// request only through here and under the lock: a search that the user stopped
// may still be between two window calls when FindAltLocation has returned, and
// must then write nowhere.
std::mutex requestMutex;
AltSearchRequest* activeRequest = nullptr;

void RegisterDialog() {
  static std::once_flag registered;
  std::call_once(registered, [] { PmRegisterDialog(NULLHANDLE, AltLocationDialogTemplate()); });
}

TID RunningSearch() {
  std::lock_guard<std::mutex> lock(requestMutex);
  return activeRequest ? activeRequest->thread : 0;
}

// The search thread: its window field (the dialog) comes as the thread's argument.
void AltSearchThread(ULONG dialogParam) {
  HWND dialog = static_cast<HWND>(dialogParam);
  ThreadQueue queue;

  WinSetDlgItemText(dialog, IDC_ALT_STATUS, "Searching for alternate URL window location...");
  char path[kIdPathSize] = "";
  ULONG found = BuildIdPath(dialog, HWND_DESKTOP, kAltLocationMarker, path);
  WinSetDlgItemText(dialog, IDC_ALT_STATUS, "Finished.");
  WinEnableWindow(WinWindowFromID(dialog, IDC_ALT_OK), TRUE);
  {
    std::lock_guard<std::mutex> lock(requestMutex);
    if (activeRequest) {
      if (found) std::memcpy(activeRequest->path, path, sizeof path);
      activeRequest->thread = 0;
    }
  }
  WinDismissDlg(dialog, found ? 1 : 0);
}

void StartSearch(HWND dialog) {
  WinEnableWindow(WinWindowFromID(dialog, IDC_ALT_OK), FALSE);
  std::lock_guard<std::mutex> lock(requestMutex);
  TID tid = StartProgramThread(AltSearchThread, dialog);
  if (activeRequest) activeRequest->thread = tid;
}

void CancelSearch(HWND dialog) {
  TID running = RunningSearch();
  if (!running) {
    WinDismissDlg(dialog, 0);
    return;
  }
  if (ShowMessage(dialog, MB_YESNO | MB_ICONQUESTION, "Stop searching for an alternate URL window location?") != MBID_YES)
    return;
  DosKillThread(running);
  WinDismissDlg(dialog, 0);
}

}  // namespace

ULONG FindAltLocation(HWND owner, char* path) {
  RegisterDialog();
  AltSearchRequest request;
  std::memset(&request, 0, sizeof request);
  {
    std::lock_guard<std::mutex> lock(requestMutex);
    activeRequest = &request;
  }
  ULONG result = WinDlgBox(HWND_DESKTOP, owner, AltLocationDlgProc, NULLHANDLE, IDD_ALTLOCATION, &request);
  {
    std::lock_guard<std::mutex> lock(requestMutex);
    activeRequest = nullptr;
  }
  if (result != 1) return 0;
  std::memcpy(path, request.path, kIdPathSize);
  return 1;
}

ULONG BuildIdPath(HWND owner, HWND root, const char* marker, char* path) {
  HWND window = FindWindowWithText(root, marker);
  if (!window) {
    ShowMessage(owner, MB_OK | MB_ERROR, "The URL window was not found.");
    return 0;
  }
  // From the found window up to the top-level one, each id in front of the path;
  // the desktop's own id is never written.
  while (window) {
    USHORT id = WinQueryWindowUShort(window, QWS_ID);
    char joined[kIdPathSize];
    if (!path[0])
      std::snprintf(joined, sizeof joined, "%d", id);
    else
      std::snprintf(joined, sizeof joined, "%d,%s", id, path);
    CopyText(path, kIdPathSize, joined);
    HWND parent = WinQueryWindow(window, QW_PARENT);
    if (!parent || parent == HWND_DESKTOP || !WinQueryWindow(parent, QW_PARENT)) break;
    window = parent;
  }
  return 1;
}

HWND FindWindowWithText(HWND window, const char* text) {
  char windowText[kWindowTextSize] = "";
  WinQueryWindowText(window, sizeof windowText, windowText);
  if (EqualNoCase(windowText, text)) return window;
  for (HWND child = WinQueryWindow(window, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    if (HWND found = FindWindowWithText(child, text)) return found;
  }
  return 0;
}

MRESULT AltLocationDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinSetWindowPtr(dialog, QWL_USER, mp2);
      WinSetDlgItemText(dialog, IDC_ALT_STATUS, "");
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_ALT_OK:
          StartSearch(dialog);
          break;
        case IDC_ALT_CANCEL:
          CancelSearch(dialog);
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      // Closing the window asks as Cancel does.
      CancelSearch(dialog);
      return 0;
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}
