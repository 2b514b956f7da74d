// Response header blocks from web servers, and the redirect rule that follows
// them. The input is split at its first NUL into the address asked for and the
// server's bytes; the bytes are read whole and again in two pieces, which must
// give the same headers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "http_header_block.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t nul = all.find('\0');
  const std::string url = all.substr(0, nul);
  const std::string bytes = nul == std::string::npos ? std::string() : all.substr(nul + 1);

  HeaderBlockReader whole;
  const size_t taken = whole.Take(bytes.data(), bytes.size());
  Check(taken <= bytes.size());
  Check(whole.ended() || whole.overrun() || taken == bytes.size());
  if (whole.ended()) Check(taken > 0 && bytes[taken - 1] == '\n');

  const ResponseHeaders& h = whole.headers();
  Check(h.statusCode == 0 || (h.statusCode >= 100 && h.statusCode <= 999));
  Check(Terminated(h.location, sizeof h.location));
  Check(Terminated(h.lastModified, sizeof h.lastModified));
  Check(Terminated(h.headerText, sizeof h.headerText));
  Check(whole.complete() == (whole.ended() && h.statusCode != 0));

  // The same bytes in two pieces, cut where the first byte says.
  const size_t cut = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
  HeaderBlockReader pieces;
  size_t piecesTaken = pieces.Take(bytes.data(), cut);
  if (!pieces.ended() && !pieces.overrun()) piecesTaken += pieces.Take(bytes.data() + cut, bytes.size() - cut);
  const ResponseHeaders& p = pieces.headers();
  Check(piecesTaken == taken && pieces.ended() == whole.ended());
  Check(p.statusCode == h.statusCode && p.hasLastModified == h.hasLastModified);
  Check(std::strcmp(p.location, h.location) == 0 && std::strcmp(p.lastModified, h.lastModified) == 0);
  Check(std::strcmp(p.headerText, h.headerText) == 0);

  char next[800];
  const int step = NextAddressOf(url.c_str(), h.statusCode, h.location, next, sizeof next);
  Check(step >= -1 && step <= 1);
  if (step == 1) Check(Terminated(next, sizeof next));
  return 0;
}
