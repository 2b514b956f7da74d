// The entries of SORBIN: agents, MinePage, CacheUp, the start-up check and the
// list helpers.
#include <string>

#include "agent_store.h"
#include "agent_window.h"
#include "cacheup_list.h"
#include "cacheup_window.h"
#include "companion_entries.h"
#include "text_list.h"

COMPANION_ENTRY(4, sorbin::MinePage)
ULONG PmOrdinal_4(HWND agentWindow, AgentRequest* request, ULONG) {
  return request && agentWindow ? sorbin::MinePageInWindow(agentWindow, *request) : 0;
}

COMPANION_ENTRY(5, sorbin::StartCacheUp)
HWND PmOrdinal_5(AgentRequest* request) { return request ? sorbin::StartCacheUpWindow(*request) : 0; }

COMPANION_ENTRY(10, sorbin::ClearSelection)
ULONG PmOrdinal_10(HWND container) {
  if (!container) return 0;
  sorbin::DeselectAll(container);
  return 1;
}

COMPANION_ENTRY(18, sorbin::WriteCacheUpEntry)
ULONG PmOrdinal_18(std::FILE* listFile, const char* title, const char* url, const char* text1, const char* text2,
                   ULONG) {
  return sorbin::WriteCacheUpLine(listFile, title, url, text1, text2) ? 1 : 0;
}

COMPANION_ENTRY(19, sorbin::OpenAgentWindow)
HWND PmOrdinal_19(AgentRequest* request) { return request ? sorbin::CreateAgentWindow(*request) : 0; }

COMPANION_ENTRY(20, sorbin::CheckAgentArgument)
ULONG PmOrdinal_20(const char* argument, const char* agentDir) {
  if (!argument || !agentDir) return 0;
  sorbin::Agent agent;
  std::string error;
  return sorbin::ReadAgent(agentDir, argument, agent, error) ? 1 : 0;
}
