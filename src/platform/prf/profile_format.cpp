// Parsing and writing the profile's text form.
#include "profile_format.h"

#include <algorithm>

namespace pm {
namespace {

const char kHeader[] = "# Lumivane profile\n";
const char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, const std::string& bytes, const char* special) {
  for (unsigned char c : bytes) {
    bool control = c < 0x20 || c == 0x7F;
    if (control || c == '\\' || (special && std::string(special).find(static_cast<char>(c)) != std::string::npos)) {
      if (!control && c != '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    } else {
      out += static_cast<char>(c);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped text from text[pos] up to (not including) the first unescaped
// stop byte, or to the end when stop is 0. Leaves pos at the stop byte.
bool ReadEscaped(const std::string& text, size_t& pos, char stop, std::string& out) {
  out.clear();
  while (pos < text.size()) {
    char c = text[pos];
    if (stop && c == stop) return true;
    if (c != '\\') {
      out += c;
      ++pos;
      continue;
    }
    if (pos + 1 >= text.size()) return false;
    char next = text[pos + 1];
    if (next == 'x') {
      if (pos + 3 >= text.size()) return false;
      int hi = HexDigit(text[pos + 2]), lo = HexDigit(text[pos + 3]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      pos += 4;
    } else {
      out += next;
      pos += 2;
    }
  }
  return stop == 0;
}

bool ParseValue(const std::string& text, size_t pos, std::string& value) {
  if (text.compare(pos, 4, "hex:") == 0) {
    pos += 4;
    if ((text.size() - pos) % 2 != 0) return false;
    value.clear();
    for (; pos < text.size(); pos += 2) {
      int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
      if (hi < 0 || lo < 0) return false;
      value += static_cast<char>(hi * 16 + lo);
    }
    return true;
  }
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  if (!ReadEscaped(text, pos, '"', value) || pos != text.size() - 1) return false;
  value += '\0';
  return true;
}

bool IsText(const std::string& value) {
  return !value.empty() && value.back() == '\0' && value.find('\0') == value.size() - 1;
}

}  // namespace

const ProfileApp* Profile::FindApp(const std::string& app) const {
  for (const auto& a : apps)
    if (a.name == app) return &a;
  return nullptr;
}

const std::string* Profile::Find(const std::string& app, const std::string& key) const {
  const ProfileApp* a = FindApp(app);
  if (!a) return nullptr;
  for (const auto& entry : a->keys)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

void Profile::Set(const std::string& app, const std::string& key, const std::string& value) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const ProfileApp& x) { return x.name == app; });
  if (a == apps.end()) {
    apps.push_back(ProfileApp{app, {}});
    a = apps.end() - 1;
  }
  for (auto& entry : a->keys) {
    if (entry.first == key) {
      entry.second = value;
      return;
    }
  }
  a->keys.emplace_back(key, value);
}

bool Profile::DeleteKey(const std::string& app, const std::string& key) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const ProfileApp& x) { return x.name == app; });
  if (a == apps.end()) return false;
  auto k = std::find_if(a->keys.begin(), a->keys.end(), [&](const auto& e) { return e.first == key; });
  if (k == a->keys.end()) return false;
  a->keys.erase(k);
  if (a->keys.empty()) apps.erase(a);
  return true;
}

bool Profile::DeleteApp(const std::string& app) {
  auto a = std::find_if(apps.begin(), apps.end(), [&](const ProfileApp& x) { return x.name == app; });
  if (a == apps.end()) return false;
  apps.erase(a);
  return true;
}

bool ParseProfile(const std::string& text, Profile& out) {
  Profile parsed;
  std::string app;
  bool inApp = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    size_t pos = 0;
    if (line[0] == '[') {
      pos = 1;
      if (!ReadEscaped(line, pos, ']', app) || pos != line.size() - 1) return false;
      inApp = true;
      continue;
    }
    if (!inApp) return false;
    std::string key, value;
    if (!ReadEscaped(line, pos, '=', key)) return false;
    if (!ParseValue(line, pos + 1, value)) return false;
    parsed.Set(app, key, value);
  }
  out = std::move(parsed);
  return true;
}

std::string FormatProfile(const Profile& profile) {
  std::string out = kHeader;
  for (const auto& app : profile.apps) {
    out += '[';
    AppendEscaped(out, app.name, "]");
    out += "]\n";
    for (const auto& [key, value] : app.keys) {
      // A key must not start like a section or a comment.
      if (!key.empty() && (key[0] == '[' || key[0] == '#' || key[0] == ';')) out += '\\';
      AppendEscaped(out, key, "=");
      out += '=';
      if (IsText(value)) {
        out += '"';
        AppendEscaped(out, value.substr(0, value.size() - 1), "\"");
        out += '"';
      } else {
        out += "hex:";
        for (unsigned char c : value) {
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace pm
