// How pmctl names a window: a hex handle or title:PREFIX, then /ID steps.
#pragma once

#include <string>
#include <vector>

#include "pmwin.h"

namespace pmctl {

struct WindowPath {
  HWND hwnd = 0;            // a handle given in hex, or 0
  bool byTitle = false;     // title:PREFIX
  std::string titlePrefix;  // compared without regard to case
  std::vector<USHORT> ids;  // child ids to follow, in order
};

// False with a reason when the text is not a window name.
bool ParseWindowPath(const std::string& text, WindowPath* winPath, std::string* reason);
// True when `title` begins with `prefix`, without regard to (ASCII) case.
bool TitleMatches(const std::string& title, const std::string& prefix);

// The WM_CHAR parameters of a key name: enter, esc, tab, or one character.
struct KeyParams {
  ULONG mp1;
  ULONG mp2;
};
bool KeyFromName(const std::string& name, std::vector<KeyParams>* keys);

}  // namespace pmctl
