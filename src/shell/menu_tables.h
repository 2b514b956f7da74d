// The items of the toolbar's four popup menus, worked out from the settings of the
// moment: texts formatted, the record item's check mark set. menus.cpp turns them
// into menu windows.
#pragma once

#include <vector>

#include "pmtypes.h"

enum PopupItemKind { POPUP_COMMAND, POPUP_SEPARATOR, POPUP_SUBMENU };

struct PopupItem {
  int level;  // 1: the menu itself; 2, 3: the submenu above it at the level before
  PopupItemKind kind;
  USHORT id;
  BOOL checked;
  BOOL disabled;  // a command whose window comes later (pending_commands.h)
  CHAR text[128];
};

using PopupItems = std::vector<PopupItem>;

PopupItems MainMenuItems(LONG record, PCSZ browserShortName);
PopupItems FindMenuItems();
PopupItems SwitchMenuItems(SHORT browser);
PopupItems HelpMenuItems();
