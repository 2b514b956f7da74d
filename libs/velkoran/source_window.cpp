// The URL source editor: the URL, the page's HTML fetched through the request's
// proxy settings into an editor, Save to a file, and Load of the saved file into
// the browser. The main window's URL editor slot holds this window while it is open.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "companion_entries.h"
#include "companion_records.h"
#include "page_miner.h"
#include "pmwin.h"

namespace {

// The class name is registered in EditCurrentUrl, and the title goes on the frame.
const char kClass[] = "VelkoranSourceWindow";
const char kTitle[] = "Lumivane URL Source Editor";
// These child window ids are shared by Create, Layout and the WM_COMMAND switch.
constexpr ULONG kUrl = 10, kFetch = 11, kSource = 12, kSave = 13, kLoad = 14, kStatus = 15;
// The fetch thread posts this to hand its result back to the window thread.
constexpr ULONG UM_FETCHED = WM_USER + 3400;
// The 4 MiB cap is used both as the fetch's maxBytes and as the editor's text limit, so a page
// that passes the fetch also fits in the editor.
constexpr size_t kMaxSource = 4u << 20;

// Per-window state, kept in the client's QWL_USER pointer, made in EditCurrentUrl and deleted in
// Close. The fetch thread writes ok, body, error and fetchedUrl under lock, and Fetched reads them
// on the window thread. stop lets Close cut a running fetch short.
struct EditorState {
  SourceEditRequest request{};
  std::thread fetch;
  std::atomic<bool> stop{false};
  std::mutex lock;
  bool ok = false;
  std::string body, error, fetchedUrl;
  // Empty until the first save; after that, Load writes to this path without asking.
  std::string savedPath;
};

// Null before EditCurrentUrl sets the pointer and after Close clears it, which is why the window
// procedure checks it.
EditorState* State(HWND client) { return static_cast<EditorState*>(WinQueryWindowPtr(client, QWL_USER)); }
HWND Child(HWND client, ULONG id) { return WinWindowFromID(client, id); }

std::string WindowText(HWND window) {
  // One extra byte gives room for the NUL, and a negative length counts as 0. Example: 12
  // characters give a 13-byte buffer, which is resized to 12.
  std::string text(size_t(std::max<LONG>(0, WinQueryWindowTextLength(window))) + 1, '\0');
  LONG length = WinQueryWindowText(window, LONG(text.size()), text.data());
  text.resize(size_t(std::max<LONG>(0, length)));
  return text;
}

void Say(HWND client, const std::string& text) { WinSetWindowText(Child(client, kStatus), text.c_str()); }

// The request's proxy fields are fixed arrays that may fill up without a NUL, so each copy is
// bounded by strnlen to the array size. The other limits keep the FetchSettings defaults.
sorbin::FetchSettings SettingsOf(const SourceEditRequest& request) {
  sorbin::FetchSettings settings;
  settings.maxBytes = kMaxSource;
  settings.totalSeconds = 60;
  settings.proxyEnabled = request.proxyEnabled != 0;
  settings.proxyServer.assign(request.proxyServer, strnlen(request.proxyServer, sizeof request.proxyServer));
  settings.proxyPort.assign(request.proxyPort, strnlen(request.proxyPort, sizeof request.proxyPort));
  settings.proxyIgnore.assign(request.proxyIgnore, strnlen(request.proxyIgnore, sizeof request.proxyIgnore));
  return settings;
}

void StartFetch(HWND client) {
  EditorState* state = State(client);
  if (state->fetch.joinable()) return;  // one at a time; the button is off meanwhile
  std::string url = WindowText(Child(client, kUrl));
  if (url.empty()) {
    Say(client, "Type the URL of the page and press Fetch.");
    return;
  }
  WinEnableWindow(Child(client, kFetch), FALSE);
  Say(client, "Fetching " + url + " ...");
  state->stop = false;
  // The lambda copies url and client and keeps the state pointer, which stays valid because Close
  // joins this thread before deleting the state.
  state->fetch = std::thread([client, state, url] {
    std::string body, error;
    bool ok = sorbin::FetchPage(url, SettingsOf(state->request), body, error, &state->stop);
    // A page holding NUL bytes is no HTML source to edit.
    if (ok && body.find('\0') != std::string::npos) {
      ok = false;
      error = "The page is not text; it was not loaded into the editor.";
    }
    {
      // The results are stored under the lock before the post, so Fetched sees all four values
      // from the same fetch.
      std::lock_guard<std::mutex> hold(state->lock);
      state->ok = ok;
      state->body = std::move(body);
      state->error = error;
      state->fetchedUrl = url;
    }
    // A post rather than a send: a send would wait for the window thread, and that thread may be
    // in Close waiting to join this one.
    WinPostMsg(client, UM_FETCHED, MPVOID, MPVOID);
  });
}

void Fetched(HWND client) {
  EditorState* state = State(client);
  // The thread posted UM_FETCHED as its last step, so this join returns at once; afterwards
  // StartFetch can start a new thread.
  if (state->fetch.joinable()) state->fetch.join();
  WinEnableWindow(Child(client, kFetch), TRUE);
  std::lock_guard<std::mutex> hold(state->lock);
  if (!state->ok) {
    Say(client, state->fetchedUrl + ": " + state->error);
    return;
  }
  WinSetWindowText(Child(client, kSource), state->body.c_str());
  Say(client, state->fetchedUrl + ": " + std::to_string(state->body.size()) + " bytes.");
  // Swapping with an empty string frees the body's memory once the editor holds the text.
  std::string().swap(state->body);
}

void ShowError(HWND client, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, client, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

// Returns false when the dialog is cancelled or the write fails. The dialog opens on savedPath, or
// on source.htm in the request's logDir before the first save.
bool SaveSource(HWND client) {
  EditorState* state = State(client);
  FILEDLG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_SAVEAS_DIALOG | FDS_CENTER;
  dialog.pszTitle = const_cast<PSZ>("Save the source as");
  std::string initial = state->savedPath.empty()
                            ? std::string(state->request.logDir, strnlen(state->request.logDir, sizeof state->request.logDir)) + "/source.htm"
                            : state->savedPath;
  // Too long a starting path is cut to fit szFullFile.
  std::snprintf(dialog.szFullFile, sizeof dialog.szFullFile, "%s", initial.c_str());
  if (!WinFileDlg(HWND_DESKTOP, client, &dialog) || dialog.lReturn != DID_OK || !dialog.szFullFile[0]) return false;
  std::string error;
  // Saves the editor's current text, with any edits, and not the fetched body.
  if (!sorbin::SaveFileReplacing(dialog.szFullFile, WindowText(Child(client, kSource)), error)) {
    ShowError(client, std::string("The source could not be saved to ") + dialog.szFullFile + ": " + error);
    return false;
  }
  state->savedPath = dialog.szFullFile;
  Say(client, "Saved to " + state->savedPath + ".");
  return true;
}

void LoadIntoBrowser(HWND client) {
  EditorState* state = State(client);
  // With no saved path yet, the user is asked for one, and a cancel ends the load.
  if (state->savedPath.empty() && !SaveSource(client)) return;
  std::string error;
  // What the editor shows now is what the browser gets.
  if (!sorbin::SaveFileReplacing(state->savedPath, WindowText(Child(client, kSource)), error)) {
    ShowError(client, "The source could not be saved to " + state->savedPath + ": " + error);
    return;
  }
  std::string url = sorbin::FileUrl(state->savedPath);
  // Sent and not posted, so url.c_str() stays valid while the main window handles it; without a
  // mainWindow nothing is loaded.
  if (state->request.mainWindow) WinSendMsg(state->request.mainWindow, UM_LOADURL, MPFROMP(url.c_str()), MPVOID);
}

// The URL field and Fetch make the top row, Save, Load and the status line make the bottom row,
// and the editor fills the space between them. Example: a client 600 wide and 400 high gives a URL
// field 600-18-110 = 472 wide, Fetch at x = 484, and an editor 400-24-48 = 328 high.
void Layout(HWND client) {
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  constexpr LONG kMargin = 6, kLine = 24, kButton = 110;
  LONG cx = rect.xRight, cy = rect.yTop;
  WinSetWindowPos(Child(client, kUrl), HWND_TOP, kMargin, cy - kMargin - kLine, std::max<LONG>(40, cx - 3 * kMargin - kButton),
                  kLine, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(Child(client, kFetch), HWND_TOP, cx - kMargin - kButton, cy - kMargin - kLine, kButton, kLine,
                  SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(Child(client, kSave), HWND_TOP, kMargin, kMargin, kButton, kLine, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(Child(client, kLoad), HWND_TOP, 2 * kMargin + kButton, kMargin, kButton, kLine, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(Child(client, kStatus), HWND_TOP, 3 * kMargin + 2 * kButton, kMargin,
                  std::max<LONG>(0, cx - 4 * kMargin - 2 * kButton), kLine, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(Child(client, kSource), HWND_TOP, kMargin, 2 * kMargin + kLine, std::max<LONG>(0, cx - 2 * kMargin),
                  std::max<LONG>(0, cy - 4 * kMargin - 2 * kLine), SWP_MOVE | SWP_SIZE);
}

// The children are made with zero size, and Layout places them.
void Create(HWND client) {
  static const char kFont[] = "9.Courier";
  const struct {
    PCSZ cls;
    const char* text;
    ULONG style;
    ULONG id;
  } children[] = {
      {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, kUrl},
      {WC_BUTTON, "Fetch", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kFetch},
      {WC_MLE, "", WS_VISIBLE | WS_TABSTOP | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL, kSource},
      {WC_BUTTON, "Save...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kSave},
      {WC_BUTTON, "Load in browser", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kLoad},
      {WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, kStatus},
  };
  for (const auto& c : children)
    WinCreateWindow(client, c.cls, c.text, c.style, 0, 0, 0, 0, client, HWND_TOP, c.id, nullptr, nullptr);
  WinSendMsg(Child(client, kUrl), EM_SETTEXTLIMIT, MPFROMSHORT(799), MPVOID);
  WinSendMsg(Child(client, kSource), MLM_SETTEXTLIMIT, MPFROMLONG(LONG(kMaxSource)), MPVOID);
  WinSetPresParam(Child(client, kSource), PP_FONTNAMESIZE, sizeof kFont, const_cast<char*>(kFont));
}

// The order matters: stop and join end the fetch before the state is freed, and the pointer is
// cleared before the frame is destroyed, so messages that arrive during destruction find null
// state.
void Close(HWND client) {
  EditorState* state = State(client);
  if (!state) return;
  state->stop = true;
  if (state->fetch.joinable()) state->fetch.join();
  if (state->request.editorSlot) state->request.editorSlot->store(0);
  WinSetWindowPtr(client, QWL_USER, nullptr);
  WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
  delete state;
}

MRESULT EXPENTRY SourceWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EditorState* state = State(client);
  switch (msg) {
    case WM_SIZE:
      // WM_SIZE can come before the state is set while the frame is being made, so EditCurrentUrl
      // calls Layout itself once the children exist.
      if (state) Layout(client);
      return 0;
    case WM_PAINT: {
      RECTL rect;
      HPS ps = WinBeginPaint(client, NULLHANDLE, &rect);
      WinQueryWindowRect(client, &rect);
      WinFillRect(ps, &rect, SYSCLR_DIALOGBACKGROUND);
      WinEndPaint(ps);
      return 0;
    }
    case WM_COMMAND:
      if (!state) return 0;
      switch (SHORT1FROMMP(mp1)) {
        case kFetch: StartFetch(client); break;
        case kSave: SaveSource(client); break;
        case kLoad: LoadIntoBrowser(client); break;
      }
      return 0;
    case UM_FETCHED:
      if (state) Fetched(client);
      return 0;
    case WM_CLOSE:
      // WM_CLOSE is fully handled here and never reaches WinDefWindowProc; Close destroys the
      // frame.
      Close(client);
      return 0;
  }
  return WinDefWindowProc(client, msg, mp1, mp2);
}

}  // namespace

// Opens an editor window for the request's URL and starts its fetch at once. Returns the frame, or
// 0 when the request is null or the window cannot be made.
extern "C" __attribute__((visibility("default"))) HWND EditCurrentUrl(SourceEditRequest* request) {
  if (!request) return 0;
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, kClass, SourceWindowProc, CS_SIZEREDRAW, sizeof(void*));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST |
                FCF_SHELLPOSITION;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, kTitle, 0, NULLHANDLE, 0, &client);
  if (!frame || !client) return 0;
  auto* state = new EditorState;
  // The request is copied, so the caller's struct need not outlive the window.
  state->request = *request;
  WinSetWindowPtr(client, QWL_USER, state);
  Create(client);
  WinSetWindowPos(frame, HWND_TOP, 100, 100, 640, 480, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  Layout(client);
  // The slot holds this frame while the window is open, and Close stores 0 into it.
  if (request->editorSlot) request->editorSlot->store(frame);
  std::string url(request->url, strnlen(request->url, sizeof request->url));
  WinSetWindowText(Child(client, kUrl), url.c_str());
  StartFetch(client);
  return frame;
}
