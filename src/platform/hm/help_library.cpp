// Parser of help libraries. Any bytes are accepted as input: a fault in the file
// gives an error with its line, never a crash or a half-built library.
#include "help_library.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hm {
namespace {

struct PendingLink {
  ULONG panel;
  size_t line;
};

using PanelSet = std::bitset<kMaxPanelId + 1>;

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

// Text between links becomes a span only when a link or the block's end closes it:
// one allocation of the final size for each span.
void FlushText(std::vector<HelpSpan>& spans, std::string& text) {
  if (text.empty()) return;
  spans.push_back(HelpSpan{text, 0});
  text.clear();
}

// Splits a line of text into spans: "[200]" and "[200 shown text]" are links, "[["
// is a "[" of the text, any other "[" is text too. Plain text goes to `pending`.
void AddInline(std::vector<HelpSpan>& spans, std::string& pending, std::string_view text, size_t line,
               const PanelSet& defined, std::vector<PendingLink>& links) {
  size_t i = 0;
  size_t close = 0;  // the first "]" at or after the last "[" looked at; found once for many "["
  bool closeKnown = false;
  while (i < text.size()) {
    size_t open = text.find('[', i);
    if (open == std::string_view::npos) {
      pending.append(text.substr(i));
      return;
    }
    pending.append(text.substr(i, open - i));
    if (open + 1 < text.size() && text[open + 1] == '[') {
      pending.push_back('[');
      i = open + 2;
      continue;
    }
    if (!closeKnown || (close != std::string_view::npos && close < open)) {
      close = text.find(']', open);
      closeKnown = true;
    }
    size_t digitsEnd = open + 1;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
    ULONG panel = 0;
    bool link = close != std::string_view::npos && ParseNumber(text.substr(open + 1, digitsEnd - open - 1), &panel) &&
                (digitsEnd == close || text[digitsEnd] == ' ');
    if (!link) {
      pending.push_back('[');
      i = open + 1;
      continue;
    }
    FlushText(spans, pending);
    spans.push_back(HelpSpan{std::string(Trim(text.substr(digitsEnd, close - digitsEnd))), panel});
    // A link back to a panel already read is good; one ahead is checked at the end.
    if (!defined[panel]) links.push_back(PendingLink{panel, line});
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
  std::vector<PendingLink> links;  // links to panels not defined yet where they stand
  PanelSet defined;
  HelpBlock* block = nullptr;  // the block that text lines continue, if any
  // The panel's blocks, the block's spans and its text since its last link are
  // gathered in buffers kept from panel to panel; each panel and block gets its
  // share in one allocation at its end.
  std::vector<HelpBlock> blocks;
  std::vector<HelpSpan> spans;
  std::string pending;
  const auto endBlock = [&] {
    if (!block) return;
    FlushText(spans, pending);
    block->spans.assign(std::make_move_iterator(spans.begin()), std::make_move_iterator(spans.end()));
    spans.clear();
    block = nullptr;
  };
  const auto endPanel = [&] {
    endBlock();
    if (result.panels.empty()) return;
    result.panels.back().blocks.assign(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    blocks.clear();
  };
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
      endBlock();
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
      endPanel();
      ULONG id = 0;
      if (!ParseNumber(number, &id)) {
        *error = LineError(lineNo, "a panel needs a number from 1 to 65535");
        return false;
      }
      if (title.empty()) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " has no title");
        return false;
      }
      if (defined[id]) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " is defined twice");
        return false;
      }
      int previous = result.panels.empty() ? 0 : result.panels.back().level;
      if (level > static_cast<size_t>(previous) + 1 || level > 6) {
        *error = LineError(lineNo, "panel " + std::to_string(id) + " skips a level of the contents");
        return false;
      }
      result.panels.push_back(HelpPanel{id, static_cast<int>(level), std::string(title), {}});
      defined[id] = true;
      continue;
    }
    if (result.panels.empty()) {
      *error = LineError(lineNo, "text before the first panel");
      return false;
    }
    bool item = line.size() >= 2 && line[0] == '-' && IsBlank(line[1]);
    if (item) {
      endBlock();
      blocks.push_back(HelpBlock{HelpBlock::Kind::ListItem, {}});
      block = &blocks.back();
      line = Trim(line.substr(2));
    } else if (!block) {
      blocks.push_back(HelpBlock{HelpBlock::Kind::Paragraph, {}});
      block = &blocks.back();
    } else {
      pending.push_back(' ');  // lines of one block are joined by a blank
    }
    AddInline(spans, pending, line, lineNo, defined, links);
  }
  endPanel();
  if (!signature) {
    *error = "the file is empty";
    return false;
  }
  if (result.panels.empty()) {
    *error = "the library has no panels";
    return false;
  }
  for (const PendingLink& link : links) {
    if (!defined[link.panel]) {
      *error = LineError(link.line, "a link to panel " + std::to_string(link.panel) + ", which the library lacks");
      return false;
    }
  }
  // Links without their own text show the title of their panel, found by number in
  // a sorted index of the panels.
  std::vector<std::pair<ULONG, const std::string*>> titles;
  titles.reserve(result.panels.size());
  for (const HelpPanel& panel : result.panels) titles.emplace_back(panel.id, &panel.title);
  std::sort(titles.begin(), titles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (HelpPanel& panel : result.panels) {
    for (HelpBlock& b : panel.blocks) {
      for (HelpSpan& span : b.spans) {
        if (span.panel && span.text.empty()) {
          const auto title = std::lower_bound(titles.begin(), titles.end(), span.panel,
                                              [](const auto& entry, ULONG id) { return entry.first < id; });
          span.text = *title->second;
        }
      }
    }
  }
  *library = std::move(result);
  return true;
}

bool LoadHelpLibrary(const std::string& path, HelpLibrary* library, std::string* error) {
  // One descriptor for the checks and the read, and the bytes read in one go into a
  // buffer of the file's size.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  const auto fail = [&](const char* why) {
    close(fd);
    *error = path + ": " + why;
    return false;
  };
  struct stat st {};
  if (fstat(fd, &st) != 0) return fail("cannot be read");
  if (!S_ISREG(st.st_mode)) return fail("not a file");
  if (static_cast<size_t>(st.st_size) > kMaxLibraryBytes) return fail("too large for a help library");
  // One byte more than the size shows a file that grew since; it is read to its end
  // within the limit.
  std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      if (bytes.size() > kMaxLibraryBytes) return fail("too large for a help library");
      bytes.resize(std::min(bytes.size() * 2, kMaxLibraryBytes + 1));
    }
    const ssize_t got = read(fd, bytes.data() + length, bytes.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("cannot be read");
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(length);
  if (!ParseHelpLibrary(bytes, library, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace hm
