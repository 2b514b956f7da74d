// Reading the links of a Navigator bookmark file (bookmark.htm), the HTML form in
// which browsers still export bookmarks: one <A HREF="..." ...>title</A> per link.
// Folder headings (<H3>) and separators (<HR>) give nothing. Display-free.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// A bookmark's title is cut to this many bytes, never inside a UTF-8 character.
constexpr size_t kBookmarkTitleMax = 100;
// The part of a line kept for reading (today's browsers write icons of many
// kilobytes as data: addresses on the link's line); the rest of a longer line is
// skipped.
constexpr size_t kBookmarkLineMax = 1 << 20;

struct NavigatorLink {
  std::string title;
  std::string url;
};

// Reads the next line of file into line without its line end (LF or CR LF),
// keeping its first kBookmarkLineMax bytes. false at the end of the file when no
// line was left.
bool ReadTextLine(FILE* file, std::string& line);

// Appends the links of one line (without its line end) by calling onLink for each:
// the tag is "<A HREF=" in upper case as Navigator writes it. The address is the
// text after the opening double quote up to the next double quote, or without
// one up to the next blank, or to the end of the line. The title is the text after
// the tag's closing ">" up to the next "<"; it is the address itself when the
// address runs to the end of the line or the link has no title. Character
// references of both are decoded.
void ReadNavigatorLine(std::string_view line, const std::function<void(const NavigatorLink&)>& onLink);

// Reads the file path line by line (LF or CR LF) and calls onLink for each link.
// false when the file cannot be opened.
bool ReadNavigatorFile(const char* path, const std::function<void(const NavigatorLink&)>& onLink);
