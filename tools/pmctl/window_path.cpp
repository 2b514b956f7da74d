#include "window_path.h"

#include <cctype>
#include <cstdlib>

#include "text.h"

namespace pmctl {

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return std::strtoul(s.c_str(), nullptr, 10) <= 0xFFFF;
}

}  // namespace

bool TitleMatches(const std::string& title, const std::string& prefix) { return StartsWithNoCase(title, prefix); }

bool ParseWindowPath(const std::string& text, WindowPath* winPath, std::string* reason) {
  *winPath = WindowPath();
  std::string head = text;
  // Trailing /ID steps; a title may itself hold "/" (an address in it).
  std::vector<USHORT> ids;
  for (size_t slash = head.rfind('/'); slash != std::string::npos; slash = head.rfind('/')) {
    std::string step = head.substr(slash + 1);
    if (!AllDigits(step)) break;
    ids.insert(ids.begin(), static_cast<USHORT>(std::strtoul(step.c_str(), nullptr, 10)));
    head.resize(slash);
  }
  winPath->ids = ids;
  if (head.rfind("title:", 0) == 0) {
    winPath->byTitle = true;
    winPath->titlePrefix = head.substr(6);
    return true;
  }
  std::string hex = head.rfind("0x", 0) == 0 || head.rfind("0X", 0) == 0 ? head.substr(2) : head;
  if (hex.empty() || hex.size() > 8) {
    *reason = "not a window: " + text;
    return false;
  }
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      *reason = "not a window: " + text;
      return false;
    }
  }
  winPath->hwnd = static_cast<HWND>(std::strtoul(hex.c_str(), nullptr, 16));
  return true;
}

bool KeyFromName(const std::string& name, std::vector<KeyParams>* keys) {
  keys->clear();
  struct Named {
    const char* name;
    USHORT vk;
    UCHAR ch;
  } named[] = {{"enter", VK_ENTER, 0}, {"esc", VK_ESC, 0x1B}, {"tab", VK_TAB, '\t'}};
  for (const Named& n : named) {
    if (name == n.name) {
      keys->push_back({KC_VIRTUALKEY | KC_LONEKEY, static_cast<ULONG>(n.ch) | (static_cast<ULONG>(n.vk) << 16)});
      return true;
    }
  }
  if (name.empty()) return false;
  // Characters are typed one after another.
  for (unsigned char c : name) keys->push_back({KC_CHAR, c});
  return true;
}

}  // namespace pmctl
