#include "http_header_block.h"

#include <cstdlib>
#include <cstring>

#include "http_address.h"
#include "text.h"

namespace {

// Copies a header's value: the text after the colon, without the blanks around it.
void CopyValue(const char* value, char* out, size_t size) {
  while (*value == ' ' || *value == '\t') ++value;
  size_t length = std::strlen(value);
  while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
  if (length >= size) length = size - 1;
  std::memcpy(out, value, length);
  out[length] = '\0';
}

}  // namespace

LONG StatusOf(const char* line, size_t length) {
  if (length < 10 || !StartsWithNoCase(line, "HTTP/")) return 0;
  const long code = std::strtol(line + 9, nullptr, 10);
  return (code >= 100 && code <= 999) ? static_cast<LONG>(code) : 0;
}

size_t HeaderBlockReader::Take(const char* data, size_t length) {
  size_t taken = 0;
  while (taken < length && !ended_ && budget_ > 0) {
    const char byte = data[taken++];
    --budget_;
    if (byte != '\n') {
      if (stored_ < kMaxHeaderLine) line_[stored_++] = byte;
      continue;
    }
    if (stored_ > 0 && line_[stored_ - 1] == '\r') --stored_;
    line_[stored_] = '\0';
    TakeLine();
    stored_ = 0;
  }
  return taken;
}

void HeaderBlockReader::TakeLine() {
  // A NUL inside a line ends its text: the line is kept up to it.
  const char* line = line_;
  if (StartsWithNoCase(line, "HTTP/")) {
    headers_.statusCode = StatusOf(line, stored_);
  } else if (StartsWithNoCase(line, "location:")) {
    CopyValue(line + 9, headers_.location, sizeof headers_.location);
  } else if (StartsWithNoCase(line, "last-modified:")) {
    CopyValue(line + 14, headers_.lastModified, sizeof headers_.lastModified);
    headers_.hasLastModified = true;
  }
  char* text = headers_.headerText;
  const size_t kept = std::strlen(text);
  const size_t added = std::strlen(line);
  if (kept + added + 2 < sizeof headers_.headerText) {
    if (kept > 0) std::memcpy(text + kept, "\r\n", 2);
    std::memcpy(text + (kept > 0 ? kept + 2 : 0), line, added + 1);
  }
  if (stored_ == 0) ended_ = true;
}

int NextAddressOf(const char* url, LONG statusCode, const char* location, char* next, size_t size) {
  if ((statusCode != 301 && statusCode != 302) || location == nullptr || location[0] == '\0') return 0;
  return ResolveRedirect(url, location, next, size) ? 1 : -1;
}
