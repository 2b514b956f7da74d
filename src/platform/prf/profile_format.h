// The profile file's contents in memory and its text form on disk:
//
//   # Lumivane profile
//   [application]
//   key="text"          a value written as text (stored with its closing NUL)
//   key=hex:0102ff      any other value, byte by byte
//
// Names and texts escape the backslash, control bytes and 0x7F as \xHH, '"' in texts
// as \", ']' in application names and '=' in keys; every other byte stands as it is,
// so every byte value round-trips. Blank lines and lines starting with '#' or ';'
// are comments.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pm {

struct ProfileApp {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in the order written
};

struct Profile {
  std::vector<ProfileApp> apps;

  const std::string* Find(const std::string& app, const std::string& key) const;
  const ProfileApp* FindApp(const std::string& app) const;
  void Set(const std::string& app, const std::string& key, const std::string& value);
  // Both return whether anything was removed; an application without keys goes.
  bool DeleteKey(const std::string& app, const std::string& key);
  bool DeleteApp(const std::string& app);
};

// False (and out unchanged) for text that is not a profile.
bool ParseProfile(const std::string& text, Profile& out);
std::string FormatProfile(const Profile& profile);

}  // namespace pm
