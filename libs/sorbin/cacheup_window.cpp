#include "cacheup_window.h"

#include <string>

#include "cacheup_list.h"
#include "mine_run.h"

namespace sorbin {
namespace {

const char kClass[] = "SorbinCacheUpWindow";
constexpr ULONG kStop = 11, kStatus = 20, kResults = 21;

struct CacheUpState {
  AgentRequest request{};
  MineRun run;
  RunView view;
};

CacheUpState* State(HWND client) { return static_cast<CacheUpState*>(WinQueryWindowPtr(client, QWL_USER)); }

void Layout(HWND client) {
  CacheUpState* state = State(client);
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  constexpr LONG kMargin = 6, kButtonHeight = 24;
  WinSetWindowPos(WinWindowFromID(client, kStop), HWND_TOP, kMargin, kMargin, 80, kButtonHeight,
                  SWP_MOVE | SWP_SIZE);
  state->view.Layout(kMargin, 2 * kMargin + kButtonHeight, rect.xRight - 2 * kMargin,
                     std::max<LONG>(0, rect.yTop - 3 * kMargin - kButtonHeight));
}

void Close(HWND client) {
  CacheUpState* state = State(client);
  if (!state) return;
  state->run.End();
  state->view.Clear();
  if (state->request.slot) state->request.slot->store(0);
  WinSetWindowPtr(client, QWL_USER, nullptr);
  WinDestroyWindow(WinQueryWindow(client, QW_PARENT));
  delete state;
}

MRESULT EXPENTRY CacheUpWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  CacheUpState* state = State(client);
  switch (msg) {
    case WM_SIZE:
      if (state) Layout(client);
      return 0;
    case WM_PAINT:
      PaintRunWindow(client, state ? &state->view : nullptr, state ? &state->run.progress() : nullptr);
      return 0;
    case WM_COMMAND:
      // Stop while it runs; Close afterwards.
      if (state && SHORT1FROMMP(mp1) == kStop) {
        if (state->run.Running())
          state->run.Stop();
        else
          WinPostMsg(client, WM_CLOSE, MPVOID, MPVOID);
      }
      return 0;
    case WM_CONTROL:
      if (state && SHORT1FROMMP(mp1) == kResults && SHORT2FROMMP(mp1) == CN_ENTER)
        state->view.OpenSelected(state->request.client);
      return 0;
    case UM_RUNITEMS:
      if (state) {
        state->view.Add(state->run.TakeItems());
        state->view.ShowProgress(state->run.progress(), "Caching");
      }
      return 0;
    case UM_RUNPROGRESS:
      if (state && state->run.Running()) state->view.ShowProgress(state->run.progress(), "Caching");
      return 0;
    case UM_RUNDONE:
      if (state && state->run.Running()) {
        state->view.Add(state->run.TakeItems());
        MineResult result = state->run.Finish();
        std::string text = std::string(result.stopped ? "Stopped" : "Done") + ", " + std::to_string(result.failed) +
                           " failed";
        state->view.ShowProgress(state->run.progress(), text.c_str());
        WinSetWindowText(WinWindowFromID(client, kStop), "Close");
      }
      return 0;
    case WM_CLOSE:
      Close(client);
      return 0;
  }
  return WinDefWindowProc(client, msg, mp1, mp2);
}

}  // namespace

HWND StartCacheUpWindow(const AgentRequest& request) {
  std::string listPath(request.url, strnlen(request.url, sizeof request.url));
  std::vector<CacheUpEntry> entries;
  std::string error;
  if (!ReadCacheUpList(listPath, entries, error)) {
    WinMessageBox(HWND_DESKTOP, request.client, error.c_str(), "", 0, MB_OK | MB_ERROR);
    return 0;
  }
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, kClass, CacheUpWindowProc, CS_SIZEREDRAW, sizeof(void*));
  std::string title(request.title, strnlen(request.title, sizeof request.title));
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_TASKLIST | FCF_SHELLPOSITION;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, title.empty() ? "Lumivane CacheUp" : title.c_str(),
                                  0, NULLHANDLE, 0, &client);
  if (!frame || !client) return 0;
  auto* state = new CacheUpState;
  state->request = request;
  WinSetWindowPtr(client, QWL_USER, state);
  WinCreateWindow(client, WC_BUTTON, "Stop", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, client, HWND_TOP,
                  kStop, nullptr, nullptr);
  state->view.Create(client, kStatus, kResults);
  WinSetWindowPos(frame, HWND_TOP, 80, 80, 560, 380, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  Layout(client);
  if (request.slot) request.slot->store(frame);
  MineOrder order;
  for (const CacheUpEntry& entry : entries) order.urls.push_back(entry.url);
  // For a CacheUp the request's agent directory is the cache directory.
  order.folder.assign(request.agentDir, strnlen(request.agentDir, sizeof request.agentDir));
  state->run.Start(client, order, SettingsOf(request));
  return frame;
}

}  // namespace sorbin
