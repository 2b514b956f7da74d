#include "load_url.h"

#include <cstring>
#include <map>
#include <mutex>

#include "browser_drive.h"
#include "companion_loader.h"
#include "load_url_dialog.h"
#include "message.h"
#include "pmprf.h"
#include "program_paths.h"
#include "program_state.h"
#include "text.h"
#include "thread_queue.h"
#include "thread_start.h"
#include "url_field.h"
#include "url_record.h"

namespace {

// Posted by the load thread to its dialog as it ends; mp1: its id.
constexpr ULONG UM_LOADDONE = WM_USER + 0x340;

// The dialog's state, in its window words.
struct LoadDialogState {
  TID loadThread = 0;  // the load-thread marker
  HWND browser = 0;    // BrowserFrame as the main window left it at the opening
};
LoadDialogState* StateOf(HWND dialog) { return static_cast<LoadDialogState*>(WinQueryWindowPtr(dialog, QWL_USER)); }

constexpr const char* kPrefix = "http://www.";
constexpr size_t kPrefixLength = 11;
constexpr LONG kFieldLimit = 150;
constexpr size_t kLoadTextSize = 251;  // the thread holds at most 250 characters

// A load thread's arguments, each thread's own, handed over by a ticket (a
// thread's argument is 32 bits wide): two dialogs may start loads before the
// first thread runs. The browser is the one of the dialog's opening, so that a
// later dialog's browser never gets this load.
struct LoadRequest {
  HWND dialog;
  ULONG command;
  HWND browser;
};
std::mutex requestMutex;
std::map<ULONG, LoadRequest> waitingRequests;
ULONG nextTicket = 0;

LONG ReadNicknameMode(HWND dialog) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) {
    ShowMessage(dialog, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
    return 0;
  }
  LONG mode = 0;
  ULONG size = sizeof mode;
  if (!PrfQueryProfileData(ini, "Lumivane", "LoadNickname", &mode, &size) || size != sizeof mode) mode = 0;
  PrfCloseProfile(ini);
  return mode;
}

void WriteNicknameMode(HWND dialog, LONG mode) {
  HINI ini = PrfOpenProfile(MainAnchorBlock, ProfilePath);
  if (!ini) {
    ShowMessage(dialog, MB_OK | MB_INFORMATION, "Could not open %s, application may not execute correctly.", ProfilePath);
    return;
  }
  if (!PrfWriteProfileData(ini, "Lumivane", "LoadNickname", &mode, sizeof mode))
    ShowMessage(dialog, MB_OK | MB_INFORMATION, "Error writing nickname setting to %s, any changes made were lost.",
                ProfilePath);
  PrfCloseProfile(ini);
}

void InitDialog(HWND dialog) {
  auto* state = new LoadDialogState;
  state->browser = BrowserFrame;
  WinSetWindowPtr(dialog, QWL_USER, state);
  HAB hab = WinQueryAnchorBlock(dialog);
  WinSetAccelTable(hab, WinLoadAccelTable(hab, NULLHANDLE, IDD_LOADURL), dialog);
  WinSendDlgItemMsg(dialog, IDC_LOAD_CURRENT, EM_SETTEXTLIMIT, MPFROMSHORT(kFieldLimit), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_LOAD_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(kFieldLimit), MPVOID);
  LONG mode = ReadNicknameMode(dialog);
  WinSendDlgItemMsg(dialog, IDC_LOAD_NICKNAME, BM_SETCHECK, MPFROMSHORT(mode ? 1 : 0), MPVOID);
  if (mode) WinSetDlgItemText(dialog, IDC_LOAD_TEXT, "");
  char current[kFieldLimit] = "";
  if (ReadBrowserUrl(state->browser, current, kFieldLimit) > 0)
    WinSetDlgItemText(dialog, IDC_LOAD_CURRENT, current);
  else
    WinEnableWindow(WinWindowFromID(dialog, IDC_LOAD_RELOAD), FALSE);
}

void NicknameClicked(HWND dialog) {
  LONG mode = LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_LOAD_NICKNAME, BM_QUERYCHECK, MPVOID, MPVOID)) ? 1 : 0;
  WriteNicknameMode(dialog, mode);
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, mode ? "" : kPrefix);
}

// The URL to load from the typed text: a nickname is looked up in the bookmark
// library. False when nothing is to be loaded (the user has been told why).
bool ResolveText(HWND dialog, char* text) {
  if (!text[0]) {
    ShowMessage(dialog, MB_OK | MB_ERROR, "Please enter the new URL address.");
    return false;
  }
  if (!MayBeNickname(text)) return true;
  auto lookUp = FindCompanionEntry(pellimar::LookUpNickname, dialog);
  if (!lookUp) return true;  // without the library the text is loaded as typed
  char result[kUrlSize] = "";
  if (!lookUp(text, result, LogDir)) return true;
  result[kUrlSize - 1] = '\0';
  // A cut address would load some other page: refuse it whole.
  if (std::strlen(result) >= kLoadTextSize) {
    ShowMessage(dialog, MB_OK | MB_ERROR,
                "The URL of the nickname %s is longer than %d characters and cannot be loaded here.", text,
                static_cast<int>(kLoadTextSize - 1));
    return false;
  }
  CopyText(text, kLoadTextSize, result);
  WinSetDlgItemText(dialog, IDC_LOAD_TEXT, text);
  return true;
}

// Tells the dialog at the end of the thread, also when the thread is ended from
// outside and unwinds, that its marker is free.
class LoadDoneNotice {
 public:
  explicit LoadDoneNotice(HWND dialog) : dialog_(dialog) {}
  ~LoadDoneNotice() { WinPostMsg(dialog_, UM_LOADDONE, MPFROMLONG(DosQueryCurrentThreadId()), MPVOID); }
  LoadDoneNotice(const LoadDoneNotice&) = delete;
  LoadDoneNotice& operator=(const LoadDoneNotice&) = delete;

 private:
  HWND dialog_;
};

void LoadUrlThread(ULONG ticket) {
  LoadRequest request;
  {
    std::lock_guard<std::mutex> lock(requestMutex);
    request = waitingRequests.at(ticket);
    waitingRequests.erase(ticket);
  }
  const HWND dialog = request.dialog;
  ThreadQueue queue;
  LoadDoneNotice notice(dialog);
  bool loaded = false;
  if (request.command == IDC_LOAD_RELOAD) {
    ReloadBrowserPage(request.browser);
    loaded = true;
  } else {
    char text[kLoadTextSize] = "";
    WinQueryDlgItemText(dialog, IDC_LOAD_TEXT, sizeof text, text);
    loaded = ResolveText(dialog, text) && LoadUrlIntoBrowser(request.browser, text) != 0;
  }
  if (loaded)
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_LOAD_DONE), MPVOID);
  else
    EnableDialogControls(dialog, TRUE);
}

void StartLoad(HWND dialog, ULONG command) {
  LoadDialogState* state = StateOf(dialog);
  if (!state || state->loadThread) return;
  EnableDialogControls(dialog, FALSE);
  ULONG ticket;
  {
    std::lock_guard<std::mutex> lock(requestMutex);
    ticket = ++nextTicket;
    waitingRequests[ticket] = LoadRequest{dialog, command, state->browser};
  }
  state->loadThread = StartProgramThread(LoadUrlThread, ticket);
  if (state->loadThread) return;
  std::lock_guard<std::mutex> lock(requestMutex);
  waitingRequests.erase(ticket);
  EnableDialogControls(dialog, TRUE);
}

}  // namespace

void RegisterLoadUrlDialog() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    PmRegisterDialog(NULLHANDLE, LoadUrlDialogTemplate());
    PmRegisterAccelTable(NULLHANDLE, LoadUrlAccelerators());
  });
}

bool MayBeNickname(const char* text) {
  if (!std::strchr(text, '.')) return true;
  return StartsWithNoCase(text, kPrefix) && !std::strchr(text + kPrefixLength, '.');
}

void EnableDialogControls(HWND dialog, BOOL enable) {
  for (HWND child = WinQueryWindow(dialog, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    USHORT id = WinQueryWindowUShort(child, QWS_ID);
    if (id != IDC_LOAD_CANCEL && id != 153) WinEnableWindow(child, enable);
  }
}

TID RunningLoad(HWND dialog) {
  LoadDialogState* state = StateOf(dialog);
  return state ? state->loadThread : 0;
}

void OpenLoadUrlDialog(HWND owner) {
  RegisterLoadUrlDialog();
  WinDlgBox(HWND_DESKTOP, owner, LoadUrlDlgProc, NULLHANDLE, IDD_LOADURL, nullptr);
}

MRESULT LoadUrlDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      InitDialog(dialog);
      // The user types into the text to load at once.
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, IDC_LOAD_TEXT));
      return MRFROMLONG(TRUE);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDC_LOAD_NICKNAME && SHORT2FROMMP(mp1) == BN_CLICKED) {
        NicknameClicked(dialog);
        MRESULT result = WinDefDlgProc(dialog, msg, mp1, mp2);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, IDC_LOAD_TEXT));
        return result;
      }
      return WinDefDlgProc(dialog, msg, mp1, mp2);
    case WM_CHAR:
      // The main Enter key loads when the focus is in the text to load.
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP) && (SHORT1FROMMP(mp1) & KC_CHAR) && SHORT1FROMMP(mp2) == 13) {
        if (WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(dialog, IDC_LOAD_TEXT))
          WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_LOAD_LOAD), MPVOID);
        return MRFROMLONG(TRUE);
      }
      return WinDefDlgProc(dialog, msg, mp1, mp2);
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_LOAD_CANCEL:
          WinDismissDlg(dialog, 0);
          break;
        case IDC_LOAD_DONE:
          WinDismissDlg(dialog, 1);
          break;
        case IDC_LOAD_LOAD:
        case IDC_LOAD_RELOAD:
          StartLoad(dialog, SHORT1FROMMP(mp1));
          break;
        default:
          break;
      }
      return 0;
    case WM_CLOSE:
      WinDismissDlg(dialog, 0);
      return 0;
    case UM_LOADDONE:
      if (LoadDialogState* state = StateOf(dialog); state && state->loadThread == static_cast<TID>(LONGFROMMP(mp1)))
        state->loadThread = 0;
      return 0;
    case WM_DESTROY:
      delete StateOf(dialog);
      WinSetWindowPtr(dialog, QWL_USER, nullptr);
      return WinDefDlgProc(dialog, msg, mp1, mp2);
    default:
      return WinDefDlgProc(dialog, msg, mp1, mp2);
  }
}
