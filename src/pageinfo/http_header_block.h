// The response header block of the HEAD client, read from bytes as they arrive:
// the status line, Location, Last-Modified and the header text the window shows,
// and the rule that decides whether the answer is final or leads on to another
// address. Nothing here touches the network, so any bytes can be fed to it.
#pragma once

#include <cstddef>

#include "pmtypes.h"

// A header block longer than this is given up like one that never ends.
constexpr size_t kMaxHeaderBytes = 4 * 1024 * 1024;
// A header line keeps at most this many bytes; the rest of it is dropped.
constexpr size_t kMaxHeaderLine = 1023;

// What a header block says.
struct ResponseHeaders {
  LONG statusCode;  // of the last "HTTP/" line, 0 when it had none or no number
  char location[800];
  char lastModified[101];
  bool hasLastModified;
  char headerText[1024];  // the lines joined with CR LF, the empty line adding the last
};

// Takes the bytes of one response up to the empty line that ends its header
// block. Lines end at LF, a CR before it is dropped; every byte counts against
// kMaxHeaderBytes.
class HeaderBlockReader {
 public:
  // Takes bytes until the block has ended or the bound is reached; returns how
  // many it took (the bytes after the empty line are left).
  size_t Take(const char* data, size_t length);
  // The empty line has been read.
  bool ended() const { return ended_; }
  // More bytes than kMaxHeaderBytes came without the empty line.
  bool overrun() const { return budget_ == 0 && !ended_; }
  // The block has ended and began a response (it held a status line).
  bool complete() const { return ended_ && headers_.statusCode != 0; }
  const ResponseHeaders& headers() const { return headers_; }

 private:
  void TakeLine();

  ResponseHeaders headers_{};
  char line_[kMaxHeaderLine + 1];
  size_t stored_ = 0;
  size_t budget_ = kMaxHeaderBytes;
  bool ended_ = false;
};

// The status code of a status line ("HTTP/1.0 302 Found" gives 302), 0 when the
// line has none or it lies outside 100 to 999.
LONG StatusOf(const char* line, size_t length);

// After a response to url with this status and location: 1 when it is a redirect
// to follow (301 or 302 with a location), with the address it leads to in next; 0
// when the response is final; -1 when the redirect's address does not fit next.
int NextAddressOf(const char* url, LONG statusCode, const char* location, char* next, size_t size);
