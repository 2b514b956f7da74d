#include "agent_window.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "agent_store.h"
#include "companion_entries.h"
#include "mine_run.h"
#include "pmres.h"
#include "text_list.h"

namespace sorbin {
namespace {

constexpr HMODULE kModule = 0x534F52;  // the library's own resources
const char kClass[] = "SorbinAgentWindow";
const char kTitle[] = "Lumivane Page Mining Agents";
constexpr ULONG kAgents = 10, kNew = 11, kEdit = 12, kDelete = 13, kRun = 14, kStop = 15, kStatus = 20,
                kResults = 21;
constexpr ULONG kEditDialog = 3300, kEditName = 3301, kEditUrls = 3302, kEditDepth = 3303, kEditSameSite = 3304,
                kEditImages = 3305, kEditOk = 3306, kEditCancel = 3307;
constexpr ULONG UM_RUNNAMED = WM_USER + 3210;  // run the agent selected at the start ("bp")

struct AgentWindowState {
  AgentRequest request{};
  std::string agentDir, cacheDir;
  std::vector<std::string> names;
  std::string runningAgent;
  bool exitWhenDone = false;  // "bp": the program ends with the run's code
  MineRun run;
  RunView view;
};

struct EditState {
  Agent agent;
  std::string agentDir;
  bool isNew;
};

AgentWindowState* State(HWND client) { return static_cast<AgentWindowState*>(WinQueryWindowPtr(client, QWL_USER)); }
HWND FrameOf(HWND client) { return WinQueryWindow(client, QW_PARENT); }
HWND ClientOf(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }

void ShowError(HWND owner, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

PmDlgTemplate EditDialogTemplate() {
  constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
  constexpr ULONG kEntry = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
  constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  constexpr ULONG kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  return PmDlgTemplate{
      kEditDialog,
      "Page mining agent",
      0, 0, 260, 130,
      WS_VISIBLE | FS_DLGBORDER,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      {PmDlgItem{WC_STATIC, "Name", 3320, 6, 114, 60, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "", kEditName, 70, 114, 182, 10, kEntry},
       PmDlgItem{WC_STATIC, "Start URLs", 3321, 6, 98, 60, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "", kEditUrls, 70, 98, 182, 10, kEntry},
       PmDlgItem{WC_STATIC, "Links deep (0-5)", 3322, 6, 82, 60, 9, kLabel},
       PmDlgItem{WC_ENTRYFIELD, "1", kEditDepth, 70, 82, 24, 10, kEntry},
       PmDlgItem{WC_BUTTON, "Stay on the start page's site", kEditSameSite, 6, 64, 240, 10, kCheck},
       PmDlgItem{WC_BUTTON, "Keep the images of the pages", kEditImages, 6, 50, 240, 10, kCheck},
       PmDlgItem{WC_BUTTON, "OK", kEditOk, 6, 6, 50, 14, kPush | BS_DEFAULT | WS_GROUP},
       PmDlgItem{WC_BUTTON, "Cancel", kEditCancel, 62, 6, 50, 14, kPush}}};
}

std::string DialogText(HWND dialog, ULONG id) {
  char text[1024] = "";
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  return text;
}

MRESULT EXPENTRY EditDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* state = static_cast<EditState*>(WinQueryWindowPtr(dialog, QWL_USER));
  switch (msg) {
    case WM_INITDLG: {
      state = static_cast<EditState*>(PVOIDFROMMP(mp2));
      WinSetWindowPtr(dialog, QWL_USER, state);
      WinSendDlgItemMsg(dialog, kEditName, EM_SETTEXTLIMIT, MPFROMSHORT(kMaxNameLength), MPVOID);
      WinSendDlgItemMsg(dialog, kEditUrls, EM_SETTEXTLIMIT, MPFROMSHORT(1000), MPVOID);
      WinSetDlgItemText(dialog, kEditName, state->agent.name.c_str());
      WinSetDlgItemText(dialog, kEditUrls, state->agent.url.c_str());
      WinSetDlgItemText(dialog, kEditDepth, std::to_string(state->agent.depth).c_str());
      WinSendDlgItemMsg(dialog, kEditSameSite, BM_SETCHECK, MPFROMSHORT(state->agent.sameSite), MPVOID);
      WinSendDlgItemMsg(dialog, kEditImages, BM_SETCHECK, MPFROMSHORT(state->agent.images), MPVOID);
      if (!state->isNew) WinEnableWindow(WinWindowFromID(dialog, kEditName), FALSE);
      return MRFROMLONG(0);
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kEditOk) {
        Agent agent;
        agent.name = DialogText(dialog, kEditName);
        agent.url = DialogText(dialog, kEditUrls);
        std::string depth = DialogText(dialog, kEditDepth);
        char* end = nullptr;
        long value = std::strtol(depth.c_str(), &end, 10);
        if (depth.empty() || *end || value < 0 || value > kMaxDepth) {
          ShowError(dialog, "The depth is a number from 0 to 5.");
          return MRFROMLONG(0);
        }
        agent.depth = int(value);
        agent.sameSite = LONGFROMMR(WinSendDlgItemMsg(dialog, kEditSameSite, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
        agent.images = LONGFROMMR(WinSendDlgItemMsg(dialog, kEditImages, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
        Agent existing;
        std::string error;
        if (state->isNew && ValidAgentName(agent.name) &&
            access(AgentFilePath(state->agentDir, agent.name).c_str(), F_OK) == 0) {
          ShowError(dialog, "There is an agent named " + agent.name + " already.");
          return MRFROMLONG(0);
        }
        if (!WriteAgent(state->agentDir, agent, error)) {
          ShowError(dialog, error);
          return MRFROMLONG(0);
        }
        state->agent = agent;
        WinDismissDlg(dialog, 1);
        return MRFROMLONG(0);
      }
      if (SHORT1FROMMP(mp1) == kEditCancel || SHORT1FROMMP(mp1) == DID_CANCEL) WinDismissDlg(dialog, 0);
      return MRFROMLONG(0);
  }
  return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void FillAgents(HWND client, const std::string& select) {
  AgentWindowState* state = State(client);
  HWND list = WinWindowFromID(client, kAgents);
  ClearTextLines(list);
  state->names = ListAgents(state->agentDir);
  for (size_t i = 0; i < state->names.size(); ++i) {
    AddTextLine(list, state->names[i], ULONG(i));
    if (state->names[i] == select) SelectTag(list, ULONG(i));
  }
}

bool SelectedAgent(HWND client, std::string& name) {
  AgentWindowState* state = State(client);
  ULONG tag = 0;
  if (!SelectedTag(WinWindowFromID(client, kAgents), &tag) || tag >= state->names.size()) {
    ShowError(client, "Please select an agent first.");
    return false;
  }
  name = state->names[tag];
  return true;
}

// Makes or changes an agent through the dialog; true when it was written.
bool EditAgent(HWND client, Agent& agent, bool isNew) {
  EditState edit{agent, State(client)->agentDir, isNew};
  if (!WinDlgBox(HWND_DESKTOP, client, EditDialogProc, kModule, kEditDialog, &edit)) return false;
  agent = edit.agent;
  FillAgents(client, agent.name);
  return true;
}

void EnableRunButtons(HWND client, bool running) {
  for (ULONG id : {kNew, kEdit, kDelete, kRun}) WinEnableWindow(WinWindowFromID(client, id), !running);
  WinEnableWindow(WinWindowFromID(client, kStop), running);
}

// The run's exit code for "bp": 0 when every start page was saved, 2 when one was
// not, 3 when the run was stopped, 4 when the agent could not be read.
ULONG RunCode(const MineResult& result, const std::vector<std::string>& starts) {
  if (result.stopped) return 3;
  if (starts.empty()) return 4;
  for (const std::string& start : starts) {
    bool saved = false;
    for (const MineItem& item : result.items) saved = saved || (item.state == ItemState::Saved && item.url.rfind(start, 0) == 0);
    if (!saved) return 2;
  }
  return 0;
}

bool RunAgent(HWND client, const std::string& name) {
  AgentWindowState* state = State(client);
  Agent agent;
  std::string error;
  if (!ReadAgent(state->agentDir, name, agent, error)) {
    if (!state->exitWhenDone) ShowError(client, error);
    return false;
  }
  MineOrder order{SplitUrls(agent.url), agent.depth, agent.sameSite, agent.images, state->cacheDir + "/sorbin/" + name};
  state->runningAgent = name;
  state->view.Clear();
  state->run.Start(client, order, SettingsOf(state->request));
  EnableRunButtons(client, true);
  state->view.ShowProgress(state->run.progress(), ("Running " + name).c_str());
  return true;
}

void Command(HWND client, USHORT id) {
  AgentWindowState* state = State(client);
  std::string name, error;
  switch (id) {
    case kNew: {
      Agent agent;
      EditAgent(client, agent, true);
      break;
    }
    case kEdit: {
      Agent agent;
      if (!SelectedAgent(client, name)) break;
      if (!ReadAgent(state->agentDir, name, agent, error)) {
        // A damaged file is shown as far as it reads; saving replaces it.
        ShowError(client, error);
        agent = Agent{};
        agent.name = name;
      }
      EditAgent(client, agent, false);
      break;
    }
    case kDelete:
      if (!SelectedAgent(client, name)) break;
      if (WinMessageBox(HWND_DESKTOP, client, ("Delete the agent " + name + "?").c_str(), "", 0,
                        MB_YESNO | MB_QUERY) != MBID_YES)
        break;
      if (!DeleteAgent(state->agentDir, name, error)) ShowError(client, error);
      FillAgents(client, "");
      break;
    case kRun:
      if (SelectedAgent(client, name)) RunAgent(client, name);
      break;
    case kStop:
      state->run.Stop();
      break;
  }
}

void Layout(HWND client) {
  AgentWindowState* state = State(client);
  RECTL rect;
  WinQueryWindowRect(client, &rect);
  constexpr LONG kMargin = 6, kButton = 80, kButtonHeight = 24;
  LONG cx = rect.xRight, cy = rect.yTop;
  LONG top = cy * 45 / 100;
  LONG listWidth = std::max<LONG>(40, cx - kButton - 3 * kMargin);
  WinSetWindowPos(WinWindowFromID(client, kAgents), HWND_TOP, kMargin, top, listWidth, cy - top - kMargin,
                  SWP_MOVE | SWP_SIZE);
  ULONG buttons[] = {kNew, kEdit, kDelete, kRun, kStop};
  for (size_t i = 0; i < 5; ++i)
    WinSetWindowPos(WinWindowFromID(client, buttons[i]), HWND_TOP, cx - kButton - kMargin,
                    cy - kMargin - LONG(i + 1) * (kButtonHeight + 4), kButton, kButtonHeight, SWP_MOVE | SWP_SIZE);
  state->view.Layout(kMargin, kMargin, cx - 2 * kMargin, std::max<LONG>(0, top - 2 * kMargin));
}

void Create(HWND client, AgentWindowState* state) {
  WinSetWindowPtr(client, QWL_USER, state);
  CreateTextList(client, kAgents);
  const struct {
    ULONG id;
    const char* text;
  } buttons[] = {{kNew, "New..."}, {kEdit, "Edit..."}, {kDelete, "Delete"}, {kRun, "Run"}, {kStop, "Stop"}};
  for (const auto& b : buttons)
    WinCreateWindow(client, WC_BUTTON, b.text, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, client, HWND_TOP,
                    b.id, nullptr, nullptr);
  state->view.Create(client, kStatus, kResults);
  EnableRunButtons(client, false);
  FillAgents(client, "");
}

void Close(HWND client) {
  AgentWindowState* state = State(client);
  if (!state) return;
  state->run.End();
  ClearTextLines(WinWindowFromID(client, kAgents));
  state->view.Clear();
  if (state->request.slot) state->request.slot->store(0);
  WinSetWindowPtr(client, QWL_USER, nullptr);
  WinDestroyWindow(FrameOf(client));
  delete state;
}

void RunDone(HWND client) {
  AgentWindowState* state = State(client);
  state->view.Add(state->run.TakeItems());
  MineResult result = state->run.Finish();
  EnableRunButtons(client, false);
  Agent agent;
  std::string error;
  std::vector<std::string> starts;
  if (ReadAgent(state->agentDir, state->runningAgent, agent, error)) starts = SplitUrls(agent.url);
  ULONG code = RunCode(result, starts);
  char text[80];
  std::snprintf(text, sizeof text, "%s, %d failed", result.stopped ? "Stopped" : "Done", result.failed);
  state->view.ShowProgress(state->run.progress(), text);
  if (state->exitWhenDone && state->request.client)
    WinPostMsg(state->request.client, UM_CLOSEWITHCODE, MPFROMLONG(code), MPVOID);
}

MRESULT EXPENTRY AgentWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
  AgentWindowState* state = State(client);
  switch (msg) {
    case WM_SIZE:
      if (state) Layout(client);
      return 0;
    case WM_PAINT:
      PaintRunWindow(client, state ? &state->view : nullptr, state ? &state->run.progress() : nullptr);
      return 0;
    case WM_COMMAND:
      if (state) Command(client, SHORT1FROMMP(mp1));
      return 0;
    case WM_CONTROL:
      if (state && SHORT2FROMMP(mp1) == CN_ENTER) {
        if (SHORT1FROMMP(mp1) == kResults) state->view.OpenSelected(state->request.client);
        if (SHORT1FROMMP(mp1) == kAgents && !state->run.Running()) Command(client, kRun);
      }
      return 0;
    case UM_RUNITEMS:
      if (state) {
        state->view.Add(state->run.TakeItems());
        state->view.ShowProgress(state->run.progress(), ("Running " + state->runningAgent).c_str());
      }
      return 0;
    case UM_RUNPROGRESS:
      if (state && state->run.Running())
        state->view.ShowProgress(state->run.progress(), ("Running " + state->runningAgent).c_str());
      return 0;
    case UM_RUNDONE:
      if (state && state->run.Running()) RunDone(client);
      return 0;
    case UM_RUNNAMED:
      if (state && !RunAgent(client, state->runningAgent) && state->exitWhenDone && state->request.client)
        WinPostMsg(state->request.client, UM_CLOSEWITHCODE, MPFROMLONG(4), MPVOID);
      return 0;
    case kAgentsChangedMessage:
      if (state) FillAgents(client, mp1 ? static_cast<const char*>(PVOIDFROMMP(mp1)) : "");
      return 0;
    case WM_CLOSE:
      Close(client);
      return 0;
  }
  return WinDefWindowProc(client, msg, mp1, mp2);
}

}  // namespace

HWND CreateAgentWindow(const AgentRequest& request) {
  static std::once_flag registered;
  std::call_once(registered, [] { PmRegisterDialog(kModule, EditDialogTemplate()); });
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  WinRegisterClass(hab, kClass, AgentWindowProc, CS_SIZEREDRAW, sizeof(void*));
  auto* state = new AgentWindowState;
  state->request = request;
  state->agentDir = Field(request.agentDir, sizeof request.agentDir);
  state->cacheDir = Field(request.cacheDir, sizeof request.cacheDir);
  if (state->cacheDir.empty()) state->cacheDir = Field(request.programDir, sizeof request.programDir) + "/cache";
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST |
                FCF_SHELLPOSITION;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClass, kTitle, 0, NULLHANDLE, 0, &client);
  if (!frame || !client) {
    delete state;
    return 0;
  }
  Create(client, state);
  WinSetWindowPos(frame, HWND_TOP, 60, 60, 620, 460, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  Layout(client);
  if (request.slot) request.slot->store(frame);
  // Started with an agent: "ip" selects it, "bp" runs it and ends the program after.
  std::string argument = request.agentArgument ? request.agentArgument : "";
  if (!argument.empty() && (request.optionIp || request.optionBp)) {
    FillAgents(client, argument);
    if (request.optionBp) {
      state->exitWhenDone = true;
      state->runningAgent = argument;
      WinPostMsg(client, UM_RUNNAMED, MPVOID, MPVOID);
    }
  }
  return frame;
}

ULONG MinePageInWindow(HWND agentWindow, const AgentRequest& request) {
  HWND client = ClientOf(agentWindow);
  AgentWindowState* state = client ? State(client) : nullptr;
  std::string url = Field(request.url, sizeof request.url);
  if (!state || url.empty()) return 0;
  if (state->run.Running()) {
    ShowError(client, "An agent is running; please wait or press Stop first.");
    return 0;
  }
  // An agent that starts at this address already is run again.
  for (const std::string& name : ListAgents(state->agentDir)) {
    Agent agent;
    std::string error;
    if (ReadAgent(state->agentDir, name, agent, error) && agent.url == url) {
      FillAgents(client, name);
      return RunAgent(client, name) ? 1 : 0;
    }
  }
  Agent agent;
  agent.url = url;
  agent.name = UnusedAgentName(state->agentDir, AgentNameFor(Field(request.title, sizeof request.title), url));
  std::string error;
  if (!WriteAgent(state->agentDir, agent, error)) {
    ShowError(client, error);
    return 0;
  }
  FillAgents(client, agent.name);
  return RunAgent(client, agent.name) ? 1 : 0;
}

}  // namespace sorbin
