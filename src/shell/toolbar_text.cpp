#include "toolbar_text.h"

#include <cstdio>
#include <cstring>

#include "resource_ids.h"
#include "text.h"

namespace {
// Lines of the icon list are read 499 characters at a time.
constexpr int kIconListLine = 500;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void DescribeButton(ULONG id, PCSZ browserShortName, CHAR description[DESCRIPTION_SIZE]) {
  PCSZ text = "";
  switch (id) {
    case CMD_POPUPMENU: text = "Open the popup menu"; break;
    case CMD_JUMPLIST: text = "Open the jump list"; break;
    case CMD_BOOKMARK: text = "Add to a bookmark folder"; break;
    case CMD_FOLDERLIST: text = "Open the list of bookmark folders"; break;
    case CMD_FINDMENU: text = "Search URL logs"; break;
    case CMD_SHOWBROWSER:
      std::snprintf(description, DESCRIPTION_SIZE, "Switch to %s", browserShortName ? browserShortName : "");
      return;
    case CMD_LOADURL: text = "Load a new URL"; break;
    default: break;
  }
  std::snprintf(description, DESCRIPTION_SIZE, "%s", text);
}

void FormatStripText(ULONG id, PCSZ browserShortName, CHAR text[STRIP_TEXT_SIZE]) {
  CHAR description[DESCRIPTION_SIZE];
  DescribeButton(id, browserShortName, description);
  std::snprintf(text, STRIP_TEXT_SIZE, "Lumivane: %s", description);
}

PCSZ ToolbarIconName(ULONG id, SHORT browser) {
  switch (id) {
    case CMD_POPUPMENU: return "ICON1";
    case CMD_JUMPLIST: return "ICON2";
    case CMD_BOOKMARK: return "ICON4";
    case CMD_FOLDERLIST: return "ICON3";
    case CMD_FINDMENU: return "ICON5";
    case CMD_SHOWBROWSER: return browser == 0 ? "ICON7N" : "ICON7W";
    case CMD_LOADURL: return "ICON6";
    default: return nullptr;
  }
}

void BrowserIconPath(PCSZ programDirectory, SHORT browser, CHAR* path, size_t size) {
  std::snprintf(path, size, "%s/%s", programDirectory, browser == 0 ? "tavrile.ico" : "webicon.ico");
}

BOOL FindListedIconFile(PCSZ listPath, PCSZ name, CHAR* path, size_t size) {
  FILE* list = std::fopen(listPath, "r");
  if (!list) return FALSE;
  const size_t nameLength = std::strlen(name);
  CHAR line[kIconListLine];
  BOOL found = FALSE;
  while (std::fgets(line, sizeof line, list)) {
    if (!StartsWithNoCase(line, name) || !IsBlank(line[nameLength])) continue;
    line[std::strcspn(line, "\r\n")] = '\0';
    PCSZ file = line + nameLength;
    while (IsBlank(*file)) ++file;
    std::snprintf(path, size, "%s", file);
    found = TRUE;
    break;
  }
  std::fclose(list);
  return found;
}
