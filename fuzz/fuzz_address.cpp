// Web addresses and redirect locations from pages and servers: the host part, the
// Host value, the server and port, the request target and the joined redirect.
// The input is split at its first NUL into address and location.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "http_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string url = all.substr(0, nul);
  const std::string location = nul == std::string::npos ? std::string() : all.substr(nul + 1);
  char host[kHostValueLength + 1];
  HostOf(url.c_str(), host, sizeof host);
  ServerAddress server;
  const std::string_view hostPart = HostPartOf(url.c_str());
  ServerOf(hostPart, IsHttpsAddress(url.c_str()), &server);
  if (server.port < 0 || server.port > 65535) std::abort();
  DirectTargetOf(hostPart);
  HasControlCharacters(url.c_str());
  char next[800];
  if (ResolveRedirect(url.c_str(), location.c_str(), next, sizeof next) && std::strlen(next) >= sizeof next)
    std::abort();
  return 0;
}
