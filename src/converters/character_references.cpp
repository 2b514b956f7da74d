#include "character_references.h"

#include <cstdint>

namespace {

struct NamedReference {
  std::string_view name;
  char value;
};

constexpr NamedReference kNamed[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point of the numeric reference body ("#39", "#x27"), 0 when it names
// no character.
uint32_t NumericCode(std::string_view body) {
  body.remove_prefix(1);
  int base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return 0;
  uint32_t code = 0;
  for (char c : body) {
    int digit = DigitValue(c, base);
    if (digit < 0) return 0;
    code = code * base + digit;
    if (code > 0x10FFFF) return 0;
  }
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  return code;
}

// Appends the character of the reference body (the text between & and ;); false
// when it is no reference we know.
bool AppendReference(std::string& out, std::string_view body) {
  if (!body.empty() && body[0] == '#') {
    uint32_t code = NumericCode(body);
    if (code == 0) return false;
    AppendUtf8(out, code);
    return true;
  }
  for (const NamedReference& named : kNamed) {
    if (named.name == body) {
      out += named.value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  // The longest reference we decode is "&#x10FFFF;" or "&#1114111;".
  constexpr size_t kLongestBody = 8;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      size_t end = text.find(';', i + 1);
      if (end != std::string_view::npos && end - i - 1 <= kLongestBody &&
          AppendReference(out, text.substr(i + 1, end - i - 1))) {
        i = end + 1;
        continue;
      }
    }
    out += text[i++];
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}
