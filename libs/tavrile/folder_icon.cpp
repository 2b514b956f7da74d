// TAVRILE, the folder-icon library. SetFolderIcon (entry 1) keeps a copy of the
// icon in the folder's own directory, "icon.ico" or "icon.png" by what the file
// holds, so the folder shows it from then on wherever the icon came from. Files
// the layer cannot read as an icon are refused with a message; the folder keeps
// the icon it had.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "companion_entries.h"
#include "pmdos.h"
#include "pmwin.h"

namespace {

void ShowError(const std::string& text) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "", 0, MB_OK | MB_ERROR);
}

// "png" or "ico" by the file's first bytes, "" for neither.
std::string IconKind(const char* path) {
  unsigned char head[8] = {};
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return "";
  size_t n = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (n >= 8 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return "png";
  if (n >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0) return "ico";
  return "";
}

}  // namespace

COMPANION_ENTRY(1, tavrile::SetFolderIcon)
ULONG PmOrdinal_1(FolderIconRequest* request) {
  if (!request || !request->iconPath || !request->folderDir) return 0;
  const std::string kind = IconKind(request->iconPath);
  HPOINTER icon = kind.empty() ? NULLHANDLE : WinLoadFileIcon(request->iconPath, TRUE);
  if (!icon) {
    ShowError(std::string("The file ") + request->iconPath + " is not an icon (ICO or PNG) that Lumivane can read.");
    return 0;
  }
  WinFreeFileIcon(icon);
  const std::string folder = request->folderDir;
  const std::string target = folder + "/icon." + kind;
  if (access(folder.c_str(), W_OK) != 0) {
    ShowError("The bookmark folder " + folder + " cannot take an icon.");
    return 0;
  }
  APIRET rc = DosCopy(request->iconPath, target.c_str(), DCPY_EXISTING);
  if (rc != NO_ERROR) {
    ShowError("The icon could not be copied to " + target + " (error " + std::to_string(rc) + ").");
    return 0;
  }
  // One icon per folder: the one of the other kind goes.
  unlink((folder + "/icon." + (kind == "png" ? "ico" : "png")).c_str());
  return 1;
}
