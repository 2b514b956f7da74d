#include "bookmark_html.h"

#include <cstdio>
#include <ctime>

namespace pellimar {

namespace {

// Length of the well-formed UTF-8 sequence at text[i], 0 when there is none.
size_t Utf8Length(const std::string& text, size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  if (length > 1 && c < 0xC2) return 0;  // overlong
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// Seconds since 1970 of a YYYY/MM/DD date and hh:mmam time, local time; 0 without
// a year.
long long AddDate(const Bookmark& b) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  char half[3] = "";
  if (std::sscanf(b.date.c_str(), "%4d/%2d/%2d", &year, &month, &day) != 3 || year < 1970) return 0;
  if (std::sscanf(b.time.c_str(), "%2d:%2d%2s", &hour, &minute, half) == 3) {
    hour %= 12;
    if (half[0] == 'p' || half[0] == 'P') hour += 12;
  } else {
    hour = minute = 0;
  }
  std::tm tm{};
  tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  return t < 0 ? 0 : static_cast<long long>(t);
}

}  // namespace

std::string HtmlText(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    size_t length = Utf8Length(bytes, i);
    if (length > 1) {
      out.append(bytes, i, length);
      i += length;
      continue;
    }
    ++i;
    if (length == 0) {  // Latin-1
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string FormatBookmarkHtml(const std::vector<Folder>& folders) {
  std::string out =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<!-- This is an automatically generated file.\n"
      "     It will be read and overwritten.\n"
      "     DO NOT EDIT! -->\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<TITLE>Bookmarks</TITLE>\n"
      "<H1>Bookmarks</H1>\n"
      "<DL><p>\n";
  for (const Folder& folder : folders) {
    out += "    <DT><H3>" + HtmlText(folder.title) + "</H3>\n    <DL><p>\n";
    for (const Bookmark& b : folder.bookmarks) {
      out += "        <DT><A HREF=\"" + HtmlText(b.url) + "\"";
      if (long long added = AddDate(b)) out += " ADD_DATE=\"" + std::to_string(added) + "\"";
      out += ">" + HtmlText(b.title) + "</A>\n";
    }
    out += "    </DL><p>\n";
  }
  out += "</DL><p>\n";
  return out;
}

}  // namespace pellimar
