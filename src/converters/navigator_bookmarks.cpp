#include "navigator_bookmarks.h"

#include <cstdio>
#include <memory>

#include "character_references.h"
#include "text.h"

namespace {

constexpr std::string_view kLinkTag = "<A HREF=";

// Index of the ">" that closes the tag from `from` on, passing over quoted
// attribute values (a title attribute may hold a ">"); npos when there is none.
size_t TagEnd(std::string_view line, size_t from) {
  bool quoted = false;
  for (size_t i = from; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == '>' && !quoted)
      return i;
  }
  // An unbalanced quote: the first ">" at all.
  return line.find('>', from);
}

std::string CutTitle(const std::string& title) {
  char cut[kBookmarkTitleMax + 1];
  CopyText(cut, sizeof cut, title.c_str());
  TrimBlanks(cut);
  return cut;
}

// A title or address with its character references decoded. It goes into
// line-based files, so control bytes, written or referenced, become blanks: a line
// break or separator would split a record.
std::string DecodeLinkText(std::string_view text) {
  std::string out = DecodeCharacterReferences(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}

}  // namespace

void ReadNavigatorLine(std::string_view line, const std::function<void(const NavigatorLink&)>& onLink) {
  size_t tag = line.find(kLinkTag);
  while (tag != std::string_view::npos) {
    size_t start = tag + kLinkTag.size();
    if (start < line.size() && line[start] == '"') ++start;
    size_t urlEnd = line.find('"', start);
    if (urlEnd == std::string_view::npos) urlEnd = line.find(' ', start);
    const bool urlToEnd = urlEnd == std::string_view::npos;
    if (urlToEnd) urlEnd = line.size();

    NavigatorLink link;
    link.url = DecodeLinkText(line.substr(start, urlEnd - start));
    size_t next = urlEnd;
    if (!urlToEnd) {
      size_t titleStart = TagEnd(line, urlEnd + 1);
      if (titleStart != std::string_view::npos) {
        ++titleStart;
        size_t titleEnd = line.find('<', titleStart);
        if (titleEnd == std::string_view::npos) titleEnd = line.size();
        link.title = CutTitle(DecodeLinkText(line.substr(titleStart, titleEnd - titleStart)));
        next = titleEnd;
      }
    }
    // A link without a title is named by its address.
    if (link.title.empty()) link.title = CutTitle(link.url);
    if (!link.url.empty()) onLink(link);
    tag = line.find(kLinkTag, next);
  }
}

bool ReadNavigatorFile(const char* path, const std::function<void(const NavigatorLink&)>& onLink) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return false;
  std::string line;
  while (ReadTextLine(file.get(), line)) ReadNavigatorLine(line, onLink);
  return true;
}

bool ReadTextLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n')
    if (line.size() < kBookmarkLineMax) line += static_cast<char>(c);
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
