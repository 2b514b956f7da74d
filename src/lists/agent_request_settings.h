// The settings an agent fetches with, as every window that hands an agent request
// to the agent library fills them: PMLikeHtm, PMLikeZip and the proxy.
#pragma once

#include "companion_records.h"

void CopyAgentSettings(AgentRequest& request);
