#include "page_html.h"

#include "character_references.h"
#include "text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace browser {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Finds `needle` (lower case) in hay from pos without regard to case.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t pos) {
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = pos; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && LowerAscii(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// The tag's name in lower case, from text just after '<' (a leading '/' kept out).
std::string TagName(std::string_view tag) {
  size_t i = 0;
  if (i < tag.size() && tag[i] == '/') ++i;
  std::string name;
  while (i < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[i])))) name.push_back(LowerAscii(tag[i++]));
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
  return CollapseBlanks(DecodeCharacterReferences(raw));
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
      for (char t : DecodeCharacterReferences(html.substr(i, next - i))) lines.push_back(t == '\n' || t == '\r' ? ' ' : t);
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
