// Parser of help libraries. Any bytes are accepted as input: a fault in the file
// gives an error with its line, never a crash or a half-built library.
#include "help_library.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace hm {
namespace {

struct PendingLink {
  ULONG panel;
  size_t line;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A panel number: 1 to 65535, decimal digits only.
bool ParseNumber(std::string_view digits, ULONG* value) {
  if (digits.empty() || digits.size() > 5) return false;
  ULONG v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<ULONG>(c - '0');
  }
  if (v == 0 || v > kMaxPanelId) return false;
  *value = v;
  return true;
}

void AppendText(std::vector<HelpSpan>& spans, std::string_view text) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().panel == 0) {
    spans.back().text.append(text);
  } else {
    spans.push_back(HelpSpan{std::string(text), 0});
  }
}

// Splits a line of text into spans: "[200]" and "[200 shown text]" are links, "[["
// is a "[" of the text, any other "[" is text too.
void AddInline(std::vector<HelpSpan>& spans, std::string_view text, size_t line, std::vector<PendingLink>& links) {
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('[', i);
    if (open == std::string_view::npos) {
      AppendText(spans, text.substr(i));
      return;
    }
    AppendText(spans, text.substr(i, open - i));
    if (open + 1 < text.size() && text[open + 1] == '[') {
      AppendText(spans, "[");
      i = open + 2;
      continue;
    }
    size_t close = text.find(']', open);
    size_t digitsEnd = open + 1;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
    ULONG panel = 0;
    bool link = close != std::string_view::npos && ParseNumber(text.substr(open + 1, digitsEnd - open - 1), &panel) &&
                (digitsEnd == close || text[digitsEnd] == ' ');
    if (!link) {
      AppendText(spans, "[");
      i = open + 1;
      continue;
    }
    spans.push_back(HelpSpan{std::string(Trim(text.substr(digitsEnd, close - digitsEnd))), panel});
    links.push_back(PendingLink{panel, line});
    i = close + 1;
  }
}

std::string LineError(size_t line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

const HelpPanel* HelpLibrary::Find(ULONG id) const {
  for (const HelpPanel& panel : panels) {
    if (panel.id == id) return &panel;
  }
  return nullptr;
}

bool ParseHelpLibrary(std::string_view bytes, HelpLibrary* library, std::string* error) {
  HelpLibrary result;
  std::vector<PendingLink> links;
  std::set<ULONG> ids;
  HelpBlock* block = nullptr;  // the block that text lines continue, if any
  size_t lineNo = 0;
  size_t pos = 0;
  bool signature = false;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.find('\0') != std::string_view::npos) {
      *error = LineError(lineNo, "a NUL byte");
      return false;
    }
    if (!signature) {
      if (Trim(raw) != kSignature) {
        *error = LineError(lineNo, "not a help library (it must begin with \"" + std::string(kSignature) + "\")");
        return false;
      }
      signature = true;
      continue;
    }
    std::string_view line = Trim(raw);
    if (!raw.empty() && raw.front() == '#') continue;  // comment
    if (line.empty()) {
      block = nullptr;
      continue;
    }
    if (raw.front() == '=') {
      // Panel header: "=" repeated for the level, the number, the title.
      size_t level = 0;
      while (level < raw.size() && raw[level] == '=') ++level;
      std::string_view rest = Trim(raw.substr(level));
      size_t blank = rest.find_first_of(" \t");
      std::string_view number = rest.substr(0, blank);
      std::string_view title = blank == std::string_view::npos ? std::string_view() : Trim(rest.substr(blank));
      ULONG id = 0;
      if (!ParseNumber(number, &id)) {
        *error = LineError(lineNo, "a panel needs a number from 1 to 65535");
        return false;
      }
      if (title.empty()) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " has no title");
        return false;
      }
      if (!ids.insert(id).second) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " is defined twice");
        return false;
      }
      int previous = result.panels.empty() ? 0 : result.panels.back().level;
      if (level > static_cast<size_t>(previous) + 1 || level > 6) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " skips a level of the contents");
        return false;
      }
      result.panels.push_back(HelpPanel{id, static_cast<int>(level), std::string(title), {}});
      block = nullptr;
      continue;
    }
    if (result.panels.empty()) {
      *error = LineError(lineNo, "text before the first panel");
      return false;
    }
    std::vector<HelpBlock>& blocks = result.panels.back().blocks;
    bool item = line.size() >= 2 && line[0] == '-' && IsBlank(line[1]);
    if (item) {
      blocks.push_back(HelpBlock{HelpBlock::Kind::ListItem, {}});
      block = &blocks.back();
      line = Trim(line.substr(2));
    } else if (!block) {
      blocks.push_back(HelpBlock{HelpBlock::Kind::Paragraph, {}});
      block = &blocks.back();
    } else {
      AppendText(block->spans, " ");  // lines of one block are joined by a blank
    }
    AddInline(block->spans, line, lineNo, links);
  }
  if (!signature) {
    *error = "the file is empty";
    return false;
  }
  if (result.panels.empty()) {
    *error = "the library has no panels";
    return false;
  }
  for (const PendingLink& link : links) {
    if (!ids.count(link.panel)) {
      *error = LineError(link.line, "a link to panel " + std::to_string(link.panel) + ", which the library lacks");
      return false;
    }
  }
  // Links without their own text show the title of their panel.
  for (HelpPanel& panel : result.panels) {
    for (HelpBlock& b : panel.blocks) {
      for (HelpSpan& span : b.spans) {
        if (span.panel && span.text.empty()) span.text = result.Find(span.panel)->title;
      }
    }
  }
  *library = std::move(result);
  return true;
}

bool LoadHelpLibrary(const std::string& path, HelpLibrary* library, std::string* error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a file";
    return false;
  }
  if (static_cast<size_t>(st.st_size) > kMaxLibraryBytes) {
    *error = path + ": too large for a help library";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  if (!ParseHelpLibrary(bytes, library, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace hm
