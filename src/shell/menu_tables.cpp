#include "menu_tables.h"

#include <cstdio>

#include "pending_commands.h"
#include "resource_ids.h"

namespace {

struct ItemSpec {
  int level;
  PopupItemKind kind;
  USHORT id;
  PCSZ text;  // may hold one %s, filled with the menu's argument
};

const ItemSpec kMainMenu[] = {
    {1, POPUP_SUBMENU, CMD_OPENSUBMENU, "~Open"},
    {2, POPUP_COMMAND, CMD_JUMPLIST, "~Jump list...\tCtrl+J"},
    {2, POPUP_COMMAND, CMD_NICKNAMES, "~Nickname list...\tCtrl+N"},
    {2, POPUP_COMMAND, CMD_PAGEINFO, "W~eb page info...\tCtrl+E"},
    {2, POPUP_SUBMENU, CMD_ARCHIVESUBMENU, "~Archive list"},
    {3, POPUP_COMMAND, CMD_OPENMONTH, "Open ~month...\tCtrl+M"},
    {3, POPUP_COMMAND, CMD_SEARCHLOGS, "~Search...\tCtrl+S"},
    {2, POPUP_COMMAND, CMD_FOLDERLIST, "Bookmark folder ~list...\tCtrl+L"},
    {2, POPUP_COMMAND, CMD_SIGSITES, "S~ignificant site list...\tCtrl+I"},
    {1, POPUP_COMMAND, CMD_BOOKMARK, "~Bookmark current document\tCtrl+B"},
    {1, POPUP_COMMAND, CMD_MINEPAGE, "Page mine the ~current page"},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_COMMAND, CMD_AGENTS, "~Page mining agents..."},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_COMMAND, CMD_RECORD, "~Record URLs in log\tCtrl+R"},
    {1, POPUP_COMMAND, CMD_FLIP, "~Flip toolbar\tCtrl+F"},
    {1, POPUP_COMMAND, CMD_HIDE, "Hide ~toolbar\tCtrl+T"},
    {1, POPUP_COMMAND, CMD_PROPERTIES, "~Properties...\tCtrl+P"},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_SUBMENU, CMD_CONVERTSUBMENU, "~Convert"},
    {2, POPUP_COMMAND, CMD_CONVERT_QUICKLIST, "~IBM WebExplorer quick list..."},
    {2, POPUP_COMMAND, CMD_CONVERT_KORVESSA, "~Korvessa bookmarks..."},
    {2, POPUP_COMMAND, CMD_CONVERT_NAVIGATOR, "~Netscape Navigator bookmarks..."},
    {1, POPUP_SUBMENU, CMD_ADVANCEDSUBMENU, "~Advanced"},
    {2, POPUP_COMMAND, CMD_EDITSOURCE, "~Edit a URL's source file..."},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_COMMAND, CMD_SHOWBROWSER, "~%s\tCtrl+W"},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_SUBMENU, CMD_HELPSUBMENU, "~Help"},
    {2, POPUP_COMMAND, CMD_HELP_BUTTONS, "~Toolbar buttons"},
    {2, POPUP_COMMAND, CMD_HELP_MAINMENU, "~Main popup menu"},
    {2, POPUP_COMMAND, CMD_HELP_CONTENTS, "~Contents\tF1"},
    {2, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {2, POPUP_COMMAND, CMD_PRODUCTINFO, "~Product information"},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_COMMAND, CMD_EXIT, "E~xit\tAlt+F4"},
};

const ItemSpec kFindMenu[] = {
    {1, POPUP_COMMAND, CMD_OPENMONTH, "Open ~month...\tCtrl+M"},
    {1, POPUP_COMMAND, CMD_SEARCHLOGS, "~Search...\tCtrl+S"},
};

const ItemSpec kHelpMenu[] = {
    {1, POPUP_COMMAND, CMD_HELP_BUTTONS, "~Toolbar buttons"},
    {1, POPUP_COMMAND, CMD_HELP_CONTENTS, "~Contents"},
    {1, POPUP_SEPARATOR, CMD_SEPARATOR, ""},
    {1, POPUP_COMMAND, CMD_PRODUCTINFO, "~Product information"},
};

PopupItem MakeItem(const ItemSpec& itemSpec, PCSZ argument) {
  PopupItem item{itemSpec.level, itemSpec.kind, itemSpec.id, FALSE, FALSE, {}};
  item.disabled = itemSpec.kind == POPUP_COMMAND && PendingCommandName(itemSpec.id) ? TRUE : FALSE;
  // The tables are ours: a %s appears only where an argument is meant.
  std::snprintf(item.text, sizeof item.text, itemSpec.text, argument ? argument : "");
  return item;
}

template <size_t N>
PopupItems MakeItems(const ItemSpec (&specs)[N], PCSZ argument = nullptr) {
  PopupItems items;
  items.reserve(N);
  for (const ItemSpec& itemSpec : specs) items.push_back(MakeItem(itemSpec, argument));
  return items;
}

}  // namespace

PopupItems MainMenuItems(LONG record, PCSZ browserShortName) {
  PopupItems items = MakeItems(kMainMenu, browserShortName);
  for (PopupItem& item : items)
    if (item.id == CMD_RECORD) item.checked = record == 1;
  return items;
}

PopupItems FindMenuItems() { return MakeItems(kFindMenu); }

PopupItems SwitchMenuItems(SHORT browser) {
  const ItemSpec itemSpec{1, POPUP_COMMAND, CMD_SWITCHBROWSER,
                      browser == 0 ? "~Switch to the IBM WebExplorer\tF6" : "~Switch to Netscape Navigator\tF6"};
  return PopupItems{MakeItem(itemSpec, nullptr)};
}

PopupItems HelpMenuItems() { return MakeItems(kHelpMenu); }
