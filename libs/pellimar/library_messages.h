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

// A folder's directory name: not empty, no "/", not "." or "..".
bool ValidFolderName(const std::string& name);

}  // namespace pellimar
