#include "library_messages.h"

#include "pmwin.h"

namespace pellimar {

void ShowError(HWND owner, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

void ShowWarning(HWND owner, const std::string& text) {
  WinMessageBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, text.c_str(), "", 0, MB_OK | MB_WARNING);
}

bool AskYesNo(HWND owner, const std::string& text) {
  return WinMessageBox(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, text.c_str(), "", 0, MB_YESNO | MB_QUERY) ==
         MBID_YES;
}

bool ValidFolderName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace pellimar
