#include "agent_commands.h"

#include <memory>

#include "agent_request_settings.h"
#include "command_line.h"
#include "companion_loader.h"
#include "main_window.h"
#include "mine_page.h"
#include "program_paths.h"
#include "program_state.h"
#include "settings.h"

namespace {

// The request of the start-up modes and of the commands: the window, the agent
// slot, the paths and PMLikeHtm and PMLikeZip.
void FillAgentRequest(HWND hwnd, AgentRequest& request) {
  request.client = hwnd;
  request.slot = &AgentWindow;
  CopyField(request.programDir, ProgramDir);
  CopyField(request.profilePath, ProfilePath);
  CopyField(request.agentDir, AgentDir);
  CopyField(request.likeHtm, ProgramSettings.PMLikeHtm);
  CopyField(request.likeZip, ProgramSettings.PMLikeZip);
}

}  // namespace

void OpenAgentCommand(HWND hwnd, bool mineCurrentPage) {
  auto request = std::make_unique<AgentRequest>();
  FillAgentRequest(hwnd, *request);
  CopyField(request->cacheDir, CacheDir);
  CopyAgentSettings(*request);
  HWND agentWindow = AgentWindow.load();
  if (agentWindow) {
    BringWindowForward(agentWindow);
    WinSetFocus(HWND_DESKTOP, agentWindow);
  } else if (auto open = FindCompanionEntry(sorbin::OpenAgentWindow, hwnd)) {
    agentWindow = open(request.get());
    AgentWindow = agentWindow;
  }
  if (!mineCurrentPage || !agentWindow) return;
  auto minePage = FindCompanionEntry(sorbin::MinePage, hwnd);
  if (!minePage) return;
  MineCurrentPage(agentWindow, BrowserFrame.load(), request.get(), AgentPageFields{request->title, request->url},
                  [minePage](HWND window, PVOID agentRequest, ULONG flag) {
                    minePage(window, static_cast<AgentRequest*>(agentRequest), flag);
                  });
}

bool StartAgentMode(HWND hwnd) {
  if (CommandArgument[0] == '\0') return false;
  auto check = FindCompanionEntry(sorbin::CheckAgentArgument, hwnd);
  if (!check || !check(CommandArgument, AgentDir)) return false;
  auto open = FindCompanionEntry(sorbin::OpenAgentWindow, hwnd);
  if (!open) return false;
  auto request = std::make_unique<AgentRequest>();
  FillAgentRequest(hwnd, *request);
  request->agentArgument = CommandArgument;
  request->optionIp = OptionIp;
  request->optionBp = OptionBp;
  AgentWindow = open(request.get());
  return true;
}
