#include "http_address.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text.h"

namespace {

// Copies the whole of text into out (NUL-terminated); 0 when it does not fit.
int CopyWhole(std::string_view text, char* out, size_t size) {
  if (text.size() >= size) return 0;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return 1;
}

// Length of a scheme ("http:", "mailto:") at the start of text, 0 when none.
size_t SchemeLength(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ':') return i + 1;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

}  // namespace

std::string_view HostPartOf(const char* url) {
  std::string_view text = url ? url : "";
  if (StartsWithNoCase(text.data(), "http://")) return text.substr(7);
  if (StartsWithNoCase(text.data(), "https://")) return text.substr(8);
  if (StartsWithNoCase(text.data(), "http:")) return text.substr(5);
  return text;
}

bool IsHttpsAddress(const char* url) { return url && StartsWithNoCase(url, "https://"); }

void HostOf(const char* url, char* host, size_t size) {
  if (host == nullptr || size == 0) return;
  std::string_view text = url ? url : "";
  if (StartsWithNoCase(text.data(), "http://") || StartsWithNoCase(text.data(), "https://") ||
      StartsWithNoCase(text.data(), "file:")) {
    text.remove_prefix(text.find(':') + 1);
    if (!text.empty() && (text.front() == '/' || text.front() == '\\')) {
      while (!text.empty() && (text.front() == '/' || text.front() == '\\')) text.remove_prefix(1);
    }
  } else if (StartsWithNoCase(text.data(), "http:")) {
    text.remove_prefix(5);
  }
  text = text.substr(0, kHostValueLength);
  const size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    text = text.substr(0, slash);
  } else {
    const size_t backslash = text.rfind('\\');
    if (backslash != std::string_view::npos && backslash != 0) text = text.substr(0, backslash);
  }
  size_t n = 0;
  for (; n < text.size() && n + 1 < size; ++n)
    host[n] = LowerAscii(text[n]);
  host[n] = '\0';
}

void ServerOf(std::string_view hostPart, bool https, ServerAddress* server) {
  std::string_view name = hostPart.substr(0, hostPart.find('/'));
  server->port = https ? 443 : 80;
  const size_t colon = name.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view digits = name.substr(colon + 1);
    // Stops at the first byte that makes the port invalid, so no length of digits
    // can carry the number past its type.
    long port = 0;
    bool valid = !digits.empty() && digits.size() <= 5;
    for (size_t i = 0; valid && i < digits.size(); ++i) {
      const char c = digits[i];
      if (!std::isdigit(static_cast<unsigned char>(c))) valid = false;
      else port = port * 10 + (c - '0');
    }
    server->port = (valid && port >= 1 && port <= 65535) ? static_cast<int>(port) : 0;
    name = name.substr(0, colon);
  }
  name = name.substr(0, kHostValueLength);
  size_t n = 0;
  for (; n < name.size(); ++n)
    server->host[n] = LowerAscii(name[n]);
  server->host[n] = '\0';
}

std::string_view DirectTargetOf(std::string_view hostPart) {
  const size_t slash = hostPart.find('/');
  return slash == std::string_view::npos ? std::string_view("/") : hostPart.substr(slash);
}

bool HasControlCharacters(const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}

int ResolveRedirect(const char* url, const char* location, char* next, size_t size) {
  const std::string_view from = url ? url : "";
  const std::string_view to = location ? location : "";
  const std::string_view hostPart = HostPartOf(url);
  // scheme: what comes before the host part ("http://"); site: scheme and host.
  const std::string_view scheme = from.substr(0, from.size() - hostPart.size());
  const size_t pathStart = hostPart.find('/');
  const std::string_view site =
      from.substr(0, scheme.size() + (pathStart == std::string_view::npos ? hostPart.size() : pathStart));

  char joined[2048];
  if (to.size() >= 2 && to[0] == '/' && to[1] == '/') {
    const size_t colon = scheme.find(':');
    const std::string_view bare = colon == std::string_view::npos ? "http:" : scheme.substr(0, colon + 1);
    std::snprintf(joined, sizeof joined, "%.*s%.*s", static_cast<int>(bare.size()), bare.data(),
                  static_cast<int>(to.size()), to.data());
  } else if (!to.empty() && (to[0] == '/' || to[0] == '\\')) {
    std::snprintf(joined, sizeof joined, "%.*s%.*s", static_cast<int>(site.size()), site.data(),
                  static_cast<int>(to.size()), to.data());
  } else if (SchemeLength(to) > 0) {
    return CopyWhole(to, next, size);
  } else {
    // Relative to the directory of the current path ("a/b" from /x/y gives /x/a/b).
    std::string_view path = from.substr(site.size());
    path = path.substr(0, path.find('?'));
    const size_t lastSlash = path.rfind('/');
    const std::string_view dir = lastSlash == std::string_view::npos ? "/" : path.substr(0, lastSlash + 1);
    std::snprintf(joined, sizeof joined, "%.*s%.*s%.*s", static_cast<int>(site.size()), site.data(),
                  static_cast<int>(dir.size()), dir.data(), static_cast<int>(to.size()), to.data());
  }
  return CopyWhole(joined, next, size);
}
