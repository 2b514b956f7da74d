// Entry 25: a page-mining agent of a list window's selected records. The agent
// starts at their addresses and is stored with the agent library's files; the
// agent window then shows it selected (it opens for it when it is not open).
#include <string>

#include "agent_store.h"
#include "companion_entries.h"
#include "companion_loader.h"
#include "library_messages.h"
#include "pmwin.h"
#include "url_record.h"

namespace {

std::string FieldText(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

COMPANION_ENTRY(25, pellimar::CreateAgentFromList)
ULONG PmOrdinal_25(HWND mainWindow, HWND container, AgentRequest* request) {
  if (!container || !request) return 0;
  HWND owner = request->client ? request->client : mainWindow;
  std::string urls, title;
  auto* record = static_cast<PRECORDCORE>(
      PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED))));
  while (record && record != reinterpret_cast<PRECORDCORE>(-1)) {
    const auto* url = reinterpret_cast<const UrlRecord*>(record);
    std::string address = FieldText(url->texts.url, sizeof url->texts.url);
    // Addresses hold no blanks; the agent file separates them with one.
    if (!address.empty() && address.find_first_of(" \t\r\n") == std::string::npos) {
      urls += (urls.empty() ? "" : " ") + address;
      if (title.empty()) title = FieldText(url->texts.title, sizeof url->texts.title);
    }
    record = static_cast<PRECORDCORE>(
        PVOIDFROMMR(WinSendMsg(container, CM_QUERYRECORDEMPHASIS, MPFROMP(record), MPFROMSHORT(CRA_SELECTED))));
  }
  if (urls.empty()) {
    pellimar::ShowWarning(owner, "No URL is currently selected.");
    return 0;
  }
  const std::string agentDir = FieldText(request->agentDir, sizeof request->agentDir);
  sorbin::Agent agent;
  agent.url = urls;
  agent.name = sorbin::UnusedAgentName(agentDir, sorbin::AgentNameFor(title, urls.substr(0, urls.find(' '))));
  std::string error;
  if (!sorbin::WriteAgent(agentDir, agent, error)) {
    pellimar::ShowError(owner, error);
    return 0;
  }
  if (HWND window = request->slot ? request->slot->load() : 0) {
    WinSendMsg(WinWindowFromID(window, FID_CLIENT), sorbin::kAgentsChangedMessage, MPFROMP(agent.name.c_str()), MPVOID);
    WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ZORDER | SWP_SHOW);
    WinSetFocus(HWND_DESKTOP, window);
    return 1;
  }
  auto open = FindCompanionEntryIn(FieldText(request->programDir, sizeof request->programDir), sorbin::OpenAgentWindow,
                                   owner);
  if (!open) return 1;  // the agent is stored; the loader said why the window is missing
  AgentRequest windowRequest = *request;
  windowRequest.client = mainWindow;
  std::string name = agent.name;
  windowRequest.agentArgument = name.data();
  windowRequest.optionIp = 1;
  HWND window = open(&windowRequest);
  if (request->slot && window) request->slot->store(window);
  return 1;
}
