// The bytes of a folder file (bookmarks.txt): its parser and writer, and the escaping
// of its fields that the nickname file shares.
#include <cstdio>
#include <string>
#include <vector>

#include "folder_store.h"
#include "text.h"

namespace pellimar {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> NonEmptyLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::string KeptLine(const std::string& line) {
  // A reader takes one CR before the LF as part of the line end: a line that ends
  // in CR itself gets a second one.
  return line + (!line.empty() && line.back() == '\r' ? "\r\n" : "\n");
}

std::string EscapeField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

std::string UnescapeField(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\\' || i + 1 == field.size()) {
      out += c;
      continue;
    }
    char next = field[i + 1];
    if (next == '\\') out += '\\', ++i;
    else if (next == 't') out += '\t', ++i;
    else if (next == 'n') out += '\n', ++i;
    else if (next == 'r') out += '\r', ++i;
    else if (next == 'x' && i + 3 < field.size() && HexDigitValue(field[i + 2]) >= 0 && HexDigitValue(field[i + 3]) >= 0) {
      out += char(HexDigitValue(field[i + 2]) * 16 + HexDigitValue(field[i + 3]));
      i += 3;
    } else {
      out += c;  // not an escape of ours: kept as it is
    }
  }
  return out;
}

Folder ParseFolder(const std::string& bytes) {
  Folder folder;
  bool titleRead = false;  // a second title line is kept as it is
  for (std::string& line : NonEmptyLines(bytes)) {
    std::vector<std::string> fields = SplitTabs(line);
    if (fields[0] == "T" && fields.size() == 2 && !titleRead) {
      folder.title = UnescapeField(fields[1]);
      titleRead = true;
    } else if (fields[0] == "B" && fields.size() == 5) {
      folder.bookmarks.push_back(
          {UnescapeField(fields[1]), UnescapeField(fields[2]), UnescapeField(fields[3]), UnescapeField(fields[4])});
    } else {
      folder.otherLines.push_back(line);
    }
  }
  return folder;
}

std::string FormatFolder(const Folder& folder) {
  std::string out = "T\t" + EscapeField(folder.title) + "\n";
  for (const Bookmark& b : folder.bookmarks)
    out += "B\t" + EscapeField(b.title) + "\t" + EscapeField(b.url) + "\t" + EscapeField(b.date) + "\t" +
           EscapeField(b.time) + "\n";
  for (const std::string& line : folder.otherLines) out += KeptLine(line);
  return out;
}

}  // namespace pellimar
