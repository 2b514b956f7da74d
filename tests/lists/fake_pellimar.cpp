// A stand-in PELLIMAR for the list window's tests: entry 25 writes what the
// request it is handed carries into "agent-request" in the program directory.
#include <cstdio>
#include <string>

#include "companion_entries.h"

namespace {

std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

COMPANION_ENTRY(25, pellimar::CreateAgentFromList)
ULONG PmOrdinal_25(HWND, HWND, AgentRequest* request) {
  const std::string dir = Field(request->programDir, sizeof request->programDir);
  std::FILE* file = std::fopen((dir + "/agent-request").c_str(), "w");
  if (!file) return 0;
  std::fprintf(file, "agents=%s\ncache=%s\nhtm=%s\nzip=%s\nproxy=%s:%s %ld\nignore=%s\n",
               Field(request->agentDir, sizeof request->agentDir).c_str(),
               Field(request->cacheDir, sizeof request->cacheDir).c_str(),
               Field(request->likeHtm, sizeof request->likeHtm).c_str(),
               Field(request->likeZip, sizeof request->likeZip).c_str(),
               Field(request->proxyServer, sizeof request->proxyServer).c_str(),
               Field(request->proxyPort, sizeof request->proxyPort).c_str(), static_cast<long>(request->proxyEnabled),
               Field(request->proxyIgnore, sizeof request->proxyIgnore).c_str());
  std::fclose(file);
  return 1;
}
