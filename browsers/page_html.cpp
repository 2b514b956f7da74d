#include "page_html.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace browser {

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
      if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c)))) return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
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

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Finds `needle` (lower case) in hay from pos without regard to case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t pos) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = pos; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && Lower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The tag's name in lower case, from text just after '<' (a leading '/' kept out).
std::string TagName(std::string_view tag) {
  size_t i = 0;
  if (i < tag.size() && tag[i] == '/') ++i;
  std::string name;
  while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])))) name.push_back(Lower(tag[i++]));
  return name;
}

bool IsBlockTag(const std::string& name) {
  static const char* const kBlocks[] = {"p", "br", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol",
                                        "tr", "table", "title", "pre", "blockquote", "hr", "dt", "dd", "dl",
                                        "section", "article", "header", "footer", "nav", "form", "body", "html"};
  for (const char* b : kBlocks) {
    if (name == b) return true;
  }
  return false;
}

}  // namespace

std::string DecodeEntities(std::string_view text) {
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

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  bool pending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A no-break space (U+00A0 in UTF-8) counts as a blank too.
    bool nbsp = static_cast<unsigned char>(c) == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    if (IsBlank(c) || nbsp) {
      if (nbsp) ++i;
      pending = !out.empty();
      continue;
    }
    if (pending) out.push_back(' ');
    pending = false;
    out.push_back(c);
  }
  return out;
}

std::string ExtractTitle(std::string_view html) {
  size_t open = FindNoCase(html, "<title", 0);
  while (open != std::string_view::npos && open + 6 < html.size() && !(html[open + 6] == '>' || IsBlank(html[open + 6]))) {
    open = FindNoCase(html, "<title", open + 6);
  }
  if (open == std::string_view::npos) return std::string();
  size_t start = html.find('>', open);
  if (start == std::string_view::npos) return std::string();
  ++start;
  size_t end = FindNoCase(html, "</title", start);
  std::string_view raw = html.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  return CollapseBlanks(DecodeEntities(raw));
}

std::string ExtractText(std::string_view html) {
  std::string lines;  // raw text with '\n' at block boundaries
  size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c != '<') {
      size_t next = html.find('<', i);
      if (next == std::string_view::npos) next = html.size();
      // Line ends of the source are blanks; only block elements start lines.
      for (char t : DecodeEntities(html.substr(i, next - i))) lines.push_back(t == '\n' || t == '\r' ? ' ' : t);
      i = next;
      continue;
    }
    if (html.substr(i, 4) == "<!--") {
      size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    size_t close = html.find('>', i);
    if (close == std::string_view::npos) break;  // a cut tag at the end shows nothing
    std::string name = TagName(html.substr(i + 1, close - i - 1));
    bool closing = i + 1 < html.size() && html[i + 1] == '/';
    i = close + 1;
    // Scripts, styles and the head's title are not page text.
    if (!closing && (name == "script" || name == "style" || name == "title")) {
      size_t end = FindNoCase(html, "</" + name, i);
      if (end == std::string_view::npos) {
        i = html.size();
      } else {
        size_t endClose = html.find('>', end);
        i = endClose == std::string_view::npos ? html.size() : endClose + 1;
      }
      continue;
    }
    if (IsBlockTag(name)) lines.push_back('\n');
  }
  // Collapse each line's blanks; drop empty lines.
  std::string out;
  size_t start = 0;
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    std::string line = CollapseBlanks(std::string_view(lines).substr(start, end - start));
    if (!line.empty()) {
      if (!out.empty()) out.push_back('\n');
      out += line;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace browser
