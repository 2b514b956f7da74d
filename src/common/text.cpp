#include "text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Only the first 1,025 characters of a text can belong to a word.
constexpr size_t kWordReach = 1025;

}  // namespace

LONG FindCharFrom(LONG start, char ch, const char* text) {
  LONG length = static_cast<LONG>(std::strlen(text));
  if (start < 0 || start >= length) return -1;
  const char* hit = static_cast<const char*>(std::memchr(text + start, ch, static_cast<size_t>(length - start)));
  return hit ? static_cast<LONG>(hit - text) : -1;
}

LONG FindLastChar(char ch, const char* text) {
  const char* hit = std::strrchr(text, ch);
  if (ch == '\0') return -1;
  return hit ? static_cast<LONG>(hit - text) : -1;
}

char* LowerCaseAscii(char* text) {
  for (char* p = text; *p; ++p) *p = LowerAscii(*p);
  return text;
}

char* TrimBlanks(char* text) {
  size_t length = std::strlen(text);
  size_t first = 0;
  while (first < length && IsWordSeparator(text[first])) ++first;
  size_t end = length;
  while (end > first && IsWordSeparator(text[end - 1])) --end;
  std::memmove(text, text + first, end - first);
  text[end - first] = '\0';
  return text;
}

// For n = 1 out is always written. For a larger n with fewer words in text, out
// becomes empty only when text holds exactly n - 1 words followed by at least one
// separator, and is left as it was otherwise.
void GetWord(const char* text, char* out, LONG n) {
  size_t length = std::strlen(text);
  size_t reach = length < kWordReach ? length : kWordReach;
  LONG count = 0;
  size_t pos = 0;
  size_t lastWordEnd = 0;
  while (pos < reach) {
    while (pos < reach && IsWordSeparator(text[pos])) ++pos;
    if (pos >= reach) break;
    size_t begin = pos;
    while (pos < reach && !IsWordSeparator(text[pos])) ++pos;
    ++count;
    lastWordEnd = pos;
    if (count == n) {
      std::memmove(out, text + begin, pos - begin);
      out[pos - begin] = '\0';
      return;
    }
  }
  if (n == 1) {
    out[0] = '\0';
  } else if (n > 1 && count == n - 1 && lastWordEnd < length) {
    out[0] = '\0';
  }
}

char* FormatTime12(char* text) {
  int hours = std::atoi(text);
  int minutes = std::strlen(text) > 3 ? std::atoi(text + 3) : 0;
  int shown = hours % 12 == 0 ? 12 : hours % 12;
  std::snprintf(text, 8, hours < 12 ? "%02d:%02dam" : "%02d:%02dpm", shown, minutes);
  return text;
}

size_t CutLength(const char* src, size_t n) {
  // A byte 10xxxxxx at the cut continues a character begun before it: step back to
  // its lead byte, at most three bytes, and cut before it.
  const auto* bytes = reinterpret_cast<const unsigned char*>(src);
  if (bytes[n] == 0 || (bytes[n] & 0xC0) != 0x80) return n;
  size_t cut = n;
  for (int back = 0; back < 3 && cut > 0; ++back) {
    --cut;
    if ((bytes[cut] & 0xC0) != 0x80) {
      return (bytes[cut] & 0xC0) == 0xC0 ? cut : n;
    }
  }
  return n;
}

char* CopyText(char* dst, size_t size, const char* src, size_t maxBytes) {
  if (size == 0) return dst;
  size_t limit = size - 1 < maxBytes ? size - 1 : maxBytes;
  size_t length = strnlen(src, limit + 1);
  size_t n = length > limit ? CutLength(src, limit) : length;
  std::memmove(dst, src, n);
  dst[n] = '\0';
  return dst;
}

int EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (LowerAscii(*a) != LowerAscii(*b)) return 0;
  }
  return *a == *b ? 1 : 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

int StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (*text == '\0' || LowerAscii(*text) != LowerAscii(*prefix)) return 0;
  }
  return 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

std::string LowerCaseCopy(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

LONG TextToLong(const char* text) { return TextToLong(text, std::strlen(text)); }

LONG TextToLong(const char* text, size_t length) {
  const char* p = text;
  const char* end = text + length;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  ULONG value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<ULONG>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<LONG>(value);
}
