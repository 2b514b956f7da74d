// The parts of a web address that the HEAD client needs: the host part, the Host
// header value, the server and port to connect to, the request target, and the
// address a redirect leads to.
#pragma once

#include <cstddef>
#include <string_view>

// Longest Host value kept (characters).
constexpr size_t kHostValueLength = 251;

// What follows the scheme: "host:81/a/b?x=1" for http://host:81/a/b?x=1 (also after
// "https://" and "http:"); the whole address when it has none of these.
std::string_view HostPartOf(const char* url);

// True for an address that begins with "https://" (any case).
bool IsHttpsAddress(const char* url);

// The Host header value and the proxy-exception key: the host with its port as
// written, in lower case ("host:81"). host must hold kHostValueLength + 1 bytes.
void HostOf(const char* url, char* host, size_t size);

// The server to connect to for a host part: the text before the first "/", split
// at ":" into host (lower case) and port; without a port 80, or 443 for https.
// port is 0 when the written port is not a number from 1 to 65535.
struct ServerAddress {
  char host[kHostValueLength + 1];
  int port;
};
void ServerOf(std::string_view hostPart, bool https, ServerAddress* server);

// The request target of the direct form: the host part from its first "/" on, or "/".
std::string_view DirectTargetOf(std::string_view hostPart);

// True when the address holds a byte below 0x20 or 0x7F, which could add lines to
// the request.
bool HasControlCharacters(const char* text);

// The address a redirect to `location` leads to from `url`. A location that begins
// with "/" or "\" keeps the scheme and host of url; "//host/x" keeps only the scheme;
// a location with a scheme stands as it is; any other is taken relative to the
// directory of url's path. Returns 0 when the result does not fit `size`.
int ResolveRedirect(const char* url, const char* location, char* next, size_t size);
