// Message boxes of the library: an empty title, an OK button, the icon of the kind
// (as the program's own), owned by the window where the user acted.
#pragma once

#include <string>

#include "pmtypes.h"

namespace pellimar {

void ShowError(HWND owner, const std::string& text);
void ShowWarning(HWND owner, const std::string& text);
// The query icon with Yes and No; true for Yes.
bool AskYesNo(HWND owner, const std::string& text);

// Equal texts without regard to the case of A to Z.
bool LowerAsciiEquals(const std::string& a, const std::string& b);

// A folder's directory name: not empty, no "/", not "." or "..".
bool ValidFolderName(const std::string& name);

}  // namespace pellimar
