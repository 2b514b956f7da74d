#include "pmutf8_internal.h"

namespace pm {
namespace {

unsigned Byte(std::string_view bytes, size_t k) { return static_cast<unsigned char>(bytes[k]); }

bool Continues(std::string_view bytes, size_t k) { return k < bytes.size() && (Byte(bytes, k) & 0xC0) == 0x80; }

}  // namespace

char32_t Utf8CodePoint(std::string_view bytes, size_t i, size_t n) {
  static const unsigned leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = Byte(bytes, i) & leadMask[n];
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (Byte(bytes, i + k) & 0x3Fu);
  return cp;
}

size_t Utf8CharLength(std::string_view bytes, size_t i) {
  unsigned c = Byte(bytes, i);
  if (c < 0x80) return 1;
  size_t n = 0;
  if ((c & 0xE0) == 0xC0 && c >= 0xC2) n = 2;
  else if ((c & 0xF0) == 0xE0) n = 3;
  else if ((c & 0xF8) == 0xF0) n = 4;
  for (size_t k = 1; k < n; ++k)
    if (!Continues(bytes, i + k)) return 0;
  if (n == 3) {
    char32_t cp = Utf8CodePoint(bytes, i, 3);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  } else if (n == 4) {
    char32_t cp = Utf8CodePoint(bytes, i, 4);
    if (cp < 0x10000 || cp > 0x10FFFF) return 0;
  }
  return n;
}

}  // namespace pm
