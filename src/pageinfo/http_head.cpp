#include "http_head.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "http_address.h"
#include "http_connection.h"
#include "message.h"
#include "pmdos.h"
#include "text.h"
#include "pmwin.h"

namespace {

const char kRequestFormat[] =
    "HEAD %s HTTP/1.0\r\nHost: %s\r\nAccept: */*; q=0.300\r\nAccept: application/octet-stream; "
    "q=0.100\r\nAccept: text/plain\r\nAccept: text/html\r\nAccept: text/map\r\nAccept: "
    "application/rsu\r\nAccept: application/inf\r\nAccept: text/plain\r\nAccept: audio/x-wav\r\nAccept: "
    "audio/x-aiff\r\nAccept: audio/basic\r\nAccept: video/avs-video\r\nAccept: video/x-msvideo\r\nAccept: "
    "video/quicktime\r\nAccept: video/mpeg\r\nAccept: image/x-bitmap\r\nAccept: image/bmp\r\nAccept: "
    "image/tiff\r\nAccept: image/jpeg\r\nAccept: image/gif\r\nAccept: image/map\r\nAccept: "
    "application/editor\r\n";
const char kUserAgentLine[] = "User-Agent: Lumivane 2.0\r\n\r\n";

// True when requests for `key` go through the proxy: proxy support on, a proxy
// server named, and key not found anywhere in the exception text.
bool ThroughProxy(const HeadRequest& request, const char* key) {
  if (!request.proxyEnabled || !request.proxyServer || request.proxyServer[0] == '\0') return false;
  return !(request.proxyIgnore && std::strstr(request.proxyIgnore, key));
}

void CopyHost(std::string_view text, char* out, size_t size) {
  const size_t length = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// Where the connect step of this attempt goes: the server, or the proxy; an https
// server through the proxy is reached by a tunnel.
ConnectPlan PlanConnect(const HeadRequest& request, const ServerAddress& server, bool https) {
  ConnectPlan plan{};
  CopyHost(server.host, plan.host, sizeof plan.host);
  plan.port = server.port;
  plan.tls = https;
  if (!ThroughProxy(request, server.host)) return plan;
  char* proxyHost = https ? plan.proxyHost : plan.host;
  CopyHost(request.proxyServer, proxyHost, https ? sizeof plan.proxyHost : sizeof plan.host);
  for (char* p = proxyHost; *p; ++p) *p = LowerAscii(*p);
  int proxyPort = server.port;
  if (request.proxyPort && request.proxyPort[0] != '\0') {
    const long port = std::strtol(request.proxyPort, nullptr, 10);
    proxyPort = (port >= 1 && port <= 65535) ? static_cast<int>(port) : 0;
  }
  if (https) {
    plan.tunnel = true;
    plan.proxyPort = proxyPort;
  } else {
    plan.port = proxyPort;
  }
  return plan;
}

// Reads the response headers within the time-out. 1 when the block was complete
// and began a response; the request's statusCode, location, headerText and (when
// sent) lastModified then hold the response's.
int ReadHeaders(HeadRequest* request, HttpConnection& connection) {
  request->statusCode = 0;
  request->location[0] = '\0';
  request->headerText[0] = '\0';
  const WaitDeadline deadline(kHttpTimeoutMs);
  HeaderBlockReader reader;
  char buffer[4096];
  // The bytes after the empty line (a HEAD answer has none) are left unread.
  while (!reader.ended() && !reader.overrun()) {
    const size_t n = connection.Receive(buffer, sizeof buffer, deadline);
    if (n == 0) return 0;
    reader.Take(buffer, n);
  }
  if (!reader.complete()) return 0;
  const ResponseHeaders& headers = reader.headers();
  request->statusCode = headers.statusCode;
  std::memcpy(request->location, headers.location, sizeof request->location);
  std::memcpy(request->headerText, headers.headerText, sizeof request->headerText);
  if (headers.hasLastModified) std::memcpy(request->lastModified, headers.lastModified, sizeof request->lastModified);
  return 1;
}

// Sets request->socket while a connection is in use and back to 0 after it.
struct SocketInUse {
  HeadRequest* request;
  SocketInUse(HeadRequest* r, const HttpConnection& connection) : request(r) { r->socket = connection.socket(); }
  ~SocketInUse() { request->socket = 0; }
};

}  // namespace

size_t BuildHeadRequestText(const char* target, const char* host, char* text, size_t size) {
  const int length = std::snprintf(text, size, kRequestFormat, target, host);
  if (length < 0 || static_cast<size_t>(length) >= size) return 0;
  const int total = std::snprintf(text + length, size - static_cast<size_t>(length), "%s\r\n", kUserAgentLine);
  if (total < 0 || static_cast<size_t>(length + total) >= size) return 0;
  return static_cast<size_t>(length + total);
}

int HttpHead(HeadRequest* request) {
  if (request == nullptr) return 0;
  bool finalResponse = false;
  bool connected = true;
  for (int attempt = 0; attempt < 2 && request->url[0] != '\0' && !finalResponse; ++attempt) {
    // Control characters could add lines to the request: such an address (also
    // one reached by a redirect) is not asked for at all.
    if (HasControlCharacters(request->url)) return 0;
    const bool https = IsHttpsAddress(request->url);
    const std::string_view hostPart = HostPartOf(request->url);
    ServerAddress server;
    ServerOf(hostPart, https, &server);
    const ConnectPlan plan = PlanConnect(*request, server, https);

    std::unique_ptr<HttpConnection> connection;
    for (int tryNumber = 0; tryNumber < 2 && !connection; ++tryNumber) {
      if (tryNumber > 0) DosSleep(kHttpRetryPauseMs);
      connection = HttpConnection::Open(plan, kHttpTimeoutMs);
    }
    connected = connection != nullptr;
    if (!connected) continue;
    SocketInUse inUse(request, *connection);

    char host[kHostValueLength + 1];
    HostOf(request->url, host, sizeof host);
    std::string target;
    if (!https && ThroughProxy(*request, host)) {
      target = StartsWithNoCase(request->url, "htt") ? std::string(request->url)
                                                       : "http://" + std::string(request->url);
    } else {
      target = DirectTargetOf(hostPart);
    }
    char text[2048];
    const size_t length = BuildHeadRequestText(target.c_str(), host, text, sizeof text);
    if (length == 0 || !connection->Send(text, length, WaitDeadline(kHttpTimeoutMs))) continue;

    if (!ReadHeaders(request, *connection)) {
      DosSleep(kHttpRetryPauseMs);
      continue;
    }
    char next[sizeof request->url];
    const int step = NextAddressOf(request->url, request->statusCode, request->location, next, sizeof next);
    if (step < 0) return 0;
    if (step > 0) {
      std::memcpy(request->url, next, sizeof next);
      continue;
    }
    finalResponse = true;
  }
  if (finalResponse) return 1;
  if (!connected) {
    ShowMessage(request->ownerWindow ? request->ownerWindow : HWND_DESKTOP, MB_OK | MB_ERROR, "%s",
                kNoConnectionText);
  }
  return 0;
}
