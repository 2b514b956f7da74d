// Parsing and writing the profile's text form.
#include "profile_format.h"

#include <algorithm>
#include <string_view>

#include "pmutf8_internal.h"

namespace pm {
namespace {

const char kHeaderLine[] = "# Lumivane profile";
const char kHex[] = "0123456789abcdef";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendHexEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// special: bytes escaped with a backslash before them. blankEdges: a blank at
// either end is escaped too, since a reader leaves out the blanks around a key.
void AppendEscaped(std::string& out, std::string_view bytes, std::string_view special, bool blankEdges = false) {
  for (size_t i = 0; i < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[i]);
    bool edge = blankEdges && (i == 0 || i + 1 == bytes.size());
    if (IsControl(c) || c == '\\' || (edge && c == ' ')) {
      AppendHexEscape(out, c);
      ++i;
    } else if (special.find(static_cast<char>(c)) != std::string_view::npos) {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (size_t n = Utf8CharLength(bytes, i)) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      AppendHexEscape(out, c);  // not UTF-8: a text editor would mangle it
      ++i;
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
bool ReadEscaped(std::string_view text, size_t& pos, char stop, std::string& out) {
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

std::string_view WithoutBlanksAround(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A value: hex:..., "escaped text", or a plain text taken as it stands.
bool ParseValue(std::string_view text, std::string& value) {
  value.clear();
  if (text.substr(0, 4) == "hex:") {
    text.remove_prefix(4);
    if (text.size() % 2 != 0) return false;
    for (size_t pos = 0; pos < text.size(); pos += 2) {
      int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
      if (hi < 0 || lo < 0) return false;
      value += static_cast<char>(hi * 16 + lo);
    }
    return true;
  }
  if (!text.empty() && text[0] == '"') {
    size_t pos = 1;
    if (!ReadEscaped(text, pos, '"', value) || pos != text.size() - 1) return false;
  } else {
    value.assign(text);
  }
  value += '\0';
  return true;
}

// key=value, with blanks around either left out.
bool ParseKeyLine(std::string_view line, std::string& key, std::string& value) {
  size_t equals = 0;
  if (!ReadEscaped(line, equals, '=', key) || equals == line.size()) return false;
  std::string_view rawKey = WithoutBlanksAround(line.substr(0, equals));
  size_t pos = 0;
  if (!ReadEscaped(rawKey, pos, 0, key)) return false;
  return ParseValue(WithoutBlanksAround(line.substr(equals + 1)), value);
}

// "[name]", with blanks around it left out.
bool ParseSectionLine(std::string_view line, std::string& name) {
  line = WithoutBlanksAround(line);
  size_t pos = 1;
  return ReadEscaped(line, pos, ']', name) && pos == line.size() - 1;
}

bool IsText(const std::string& value) {
  return !value.empty() && value.back() == '\0' && value.find('\0') == value.size() - 1;
}

template <typename Apps>
auto FindNamed(Apps& apps, const std::string& name) {
  return std::find_if(apps.begin(), apps.end(),
                      [&](const ProfileApp& a) { return a.brokenHeader.empty() && a.name == name; });
}

void AppendLine(std::string& out, const std::string& line) {
  out += line;
  out += '\n';
}

}  // namespace

const ProfileApp* Profile::FindApp(const std::string& app) const {
  auto a = FindNamed(apps, app);
  return a == apps.end() || a->keys.empty() ? nullptr : &*a;
}

const std::string* Profile::Find(const std::string& app, const std::string& key) const {
  const ProfileApp* a = FindApp(app);
  if (!a) return nullptr;
  for (const auto& entry : a->keys)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

void Profile::Set(const std::string& app, const std::string& key, const std::string& value) {
  auto a = FindNamed(apps, app);
  if (a == apps.end()) {
    apps.push_back(ProfileApp{app, {}, {}, {}});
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
  auto a = FindNamed(apps, app);
  if (a == apps.end()) return false;
  auto k = std::find_if(a->keys.begin(), a->keys.end(), [&](const auto& e) { return e.first == key; });
  if (k == a->keys.end()) return false;
  size_t index = static_cast<size_t>(k - a->keys.begin());
  a->keys.erase(k);
  for (KeptLine& line : a->kept)
    if (line.before != KeptLine::kAtEnd && line.before > index) --line.before;
  if (a->keys.empty() && a->kept.empty()) apps.erase(a);
  return true;
}

bool Profile::DeleteApp(const std::string& app) {
  auto a = FindNamed(apps, app);
  if (a == apps.end() || a->keys.empty()) return false;
  a->keys.clear();
  for (KeptLine& line : a->kept) line.before = KeptLine::kAtEnd;
  if (a->kept.empty()) apps.erase(a);
  return true;
}

Profile ParseProfile(const std::string& text) {
  Profile parsed;
  const size_t kNone = static_cast<size_t>(-1);
  size_t current = kNone;  // index of the section the lines belong to
  auto keep = [&](std::string_view raw) {
    if (current == kNone) {
      parsed.leading.push_back(KeptLine{0, std::string(raw)});
    } else {
      ProfileApp& app = parsed.apps[current];
      app.kept.push_back(KeptLine{app.keys.size(), std::string(raw)});
    }
  };
  size_t start = 0;
  for (size_t number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view raw(text.data() + start, end - start);
    start = end + 1;
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line == kHeaderLine) continue;  // written again at the top
    std::string_view body = WithoutBlanksAround(line);
    if (body.empty() || body[0] == '#' || body[0] == ';') {
      keep(raw);
      continue;
    }
    bool readable = std::none_of(line.begin(), line.end(), [](char c) { return c != '\t' && IsControl(static_cast<unsigned char>(c)); });
    std::string name, value;
    if (body[0] == '[') {
      if (readable && ParseSectionLine(line, name)) {
        auto a = FindNamed(parsed.apps, name);
        if (a == parsed.apps.end()) {
          parsed.apps.push_back(ProfileApp{name, {}, {}, {}});
          a = parsed.apps.end() - 1;
        }
        current = static_cast<size_t>(a - parsed.apps.begin());
      } else {
        // The lines below it belong to no application we can name.
        parsed.apps.push_back(ProfileApp{{}, {}, {}, std::string(raw)});
        current = parsed.apps.size() - 1;
        parsed.unreadLines.push_back(number);
      }
      continue;
    }
    if (readable && current != kNone && parsed.apps[current].brokenHeader.empty() && ParseKeyLine(line, name, value)) {
      parsed.Set(parsed.apps[current].name, name, value);
      continue;
    }
    keep(raw);
    parsed.unreadLines.push_back(number);
  }
  for (ProfileApp& app : parsed.apps)
    for (KeptLine& line : app.kept)
      if (line.before == app.keys.size()) line.before = KeptLine::kAtEnd;
  return parsed;
}

std::string FormatProfile(const Profile& profile) {
  std::string out = kHeaderLine;
  out += '\n';
  for (const KeptLine& line : profile.leading) AppendLine(out, line.text);
  for (const auto& app : profile.apps) {
    if (!app.brokenHeader.empty()) {
      AppendLine(out, app.brokenHeader);
      for (const KeptLine& line : app.kept) AppendLine(out, line.text);
      continue;
    }
    if (app.keys.empty() && app.kept.empty()) continue;
    out += '[';
    AppendEscaped(out, app.name, "]");
    out += "]\n";
    size_t kept = 0;
    for (size_t i = 0; i < app.keys.size(); ++i) {
      while (kept < app.kept.size() && app.kept[kept].before <= i) AppendLine(out, app.kept[kept++].text);
      const auto& [key, value] = app.keys[i];
      // A key must not start like a section or a comment.
      if (!key.empty() && (key[0] == '[' || key[0] == '#' || key[0] == ';')) out += '\\';
      AppendEscaped(out, key, "=", true);
      out += '=';
      if (IsText(value)) {
        out += '"';
        AppendEscaped(out, std::string_view(value).substr(0, value.size() - 1), "\"");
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
    while (kept < app.kept.size()) AppendLine(out, app.kept[kept++].text);
  }
  return out;
}

}  // namespace pm
