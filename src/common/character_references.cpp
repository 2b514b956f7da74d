#include "character_references.h"

#include "text.h"

namespace {

struct Entity {
  const char* name;
  unsigned code;
};
const Entity kEntities[] = {
    {"amp", '&'},    {"lt", '<'},      {"gt", '>'},     {"quot", '"'},  {"apos", '\''},  {"nbsp", 0xA0},
    {"copy", 0xA9},  {"reg", 0xAE},    {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"laquo", 0xAB}, {"raquo", 0xBB},
    {"middot", 0xB7}, {"bull", 0x2022}, {"euro", 0x20AC}, {"pound", 0xA3}, {"yen", 0xA5}, {"cent", 0xA2},
    {"sect", 0xA7},  {"deg", 0xB0},    {"plusmn", 0xB1}, {"times", 0xD7}, {"divide", 0xF7}, {"auml", 0xE4},
    {"ouml", 0xF6},  {"uuml", 0xFC},   {"Auml", 0xC4},  {"Ouml", 0xD6}, {"Uuml", 0xDC},  {"szlig", 0xDF},
    {"eacute", 0xE9}, {"egrave", 0xE8}, {"agrave", 0xE0}, {"ccedil", 0xE7}, {"ntilde", 0xF1}, {"aring", 0xE5},
};

void AppendUtf8(std::string& out, unsigned cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes the reference at text[0] == '&'; the bytes used, or 0 when it is none.
size_t DecodeOne(std::string_view text, std::string& out) {
  // Only the first bytes can end a reference: searching further made a page of
  // "&" take time in the square of its size.
  size_t semi = text.substr(0, 13).find(';', 1);
  if (semi == std::string_view::npos) return 0;
  std::string_view name = text.substr(1, semi - 1);
  if (name.size() >= 2 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    unsigned long cp = 0;
    for (char c : digits) {
      const int digit = hex ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
      if (digit < 0) return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
      if (cp > 0x10FFFF) cp = 0x110000;
    }
    AppendUtf8(out, static_cast<unsigned>(cp));
    return semi + 1;
  }
  for (const Entity& e : kEntities) {
    if (name == e.name) {
      AppendUtf8(out, e.code);
      return semi + 1;
    }
  }
  return 0;
}

}  // namespace

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&') {
      size_t used = DecodeOne(text.substr(i), out);
      if (used) {
        i += used;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}
