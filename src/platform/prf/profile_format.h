// The profile file's contents in memory and its text form on disk:
//
//   # Lumivane profile
//   [application]
//   key="text"          a value written as text (stored with its closing NUL)
//   key=hex:0102ff      any other value, byte by byte
//
// Names and texts escape the backslash, control bytes, 0x7F and every byte that is
// not part of a well-formed UTF-8 character as \xHH, '"' in texts as \", ']' in
// application names, '=' in keys and blanks at either end of a key; every other
// byte stands as it is, so every byte value round-trips and the file stays UTF-8
// for a text editor. Blank lines and lines starting with '#' or ';' are comments.
//
// What people write by hand is read as well: blanks around '=' and the value are
// left out, and a value that is neither quoted nor hex is a plain text taken as it
// stands (ExploreExe=/usr/bin/firefox). A line that cannot be read (a broken
// escape, odd hex, a raw control byte, a key outside any application, a line under
// a broken application name) spoils only itself: it is kept byte for byte in its
// place when the file is rewritten, and its number is reported. Parsing never
// fails.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pm {

// A line of the file kept as it was read, without its '\n': a comment, a blank
// line, or a line that could not be read. before: the number of keys of its
// application that come before it, kAtEnd for lines after the last key.
struct KeptLine {
  static constexpr size_t kAtEnd = static_cast<size_t>(-1);
  size_t before;
  std::string text;
};

struct ProfileApp {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in the order written
  std::vector<KeptLine> kept;
  // A section whose "[name]" line could not be read: its lines are all kept,
  // under that line, and it is no application that can be found or written.
  std::string brokenHeader;
};

struct Profile {
  std::vector<KeptLine> leading;  // the lines before the first application
  std::vector<ProfileApp> apps;
  std::vector<size_t> unreadLines;  // numbers (from 1) of the lines that could not be read

  // Applications that hold no key are not found.
  const std::string* Find(const std::string& app, const std::string& key) const;
  const ProfileApp* FindApp(const std::string& app) const;
  void Set(const std::string& app, const std::string& key, const std::string& value);
  // Both return whether anything was removed; an application without keys goes,
  // unless it holds kept lines.
  bool DeleteKey(const std::string& app, const std::string& key);
  bool DeleteApp(const std::string& app);
};

Profile ParseProfile(const std::string& text);
std::string FormatProfile(const Profile& profile);

}  // namespace pm
