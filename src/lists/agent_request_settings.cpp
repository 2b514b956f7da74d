#include "agent_request_settings.h"

#include "settings.h"

void CopyAgentSettings(AgentRequest& request) {
  CopyField(request.likeHtm, ProgramSettings.PMLikeHtm);
  CopyField(request.likeZip, ProgramSettings.PMLikeZip);
  CopyField(request.proxyServer, ProgramSettings.ProxyServer);
  CopyField(request.proxyPort, ProgramSettings.ProxyPort);
  CopyField(request.proxyIgnore, ProgramSettings.ProxyIgnore);
  request.proxyEnabled = ProgramSettings.ProxyEnabled;
}
