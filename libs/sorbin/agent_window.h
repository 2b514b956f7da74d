// The agent window: the agents of the agent directory, New, Edit, Delete, Run and
// Stop, and the run's progress and result list.
#pragma once

#include "companion_records.h"
#include "pmwin.h"

namespace sorbin {

HWND CreateAgentWindow(const AgentRequest& request);
// The page of the request (title, URL) to the open agent window: an agent for that
// address is made unless one exists, selected and run.
ULONG MinePageInWindow(HWND agentWindow, const AgentRequest& request);

}  // namespace sorbin
